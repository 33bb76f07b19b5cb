#pragma once

#include "view/mvw.Images.h"
#include "view/mvw.vForm.h"

#include <QPixmap>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TfrDate;
class TfrDeviceList;
class TgImgEnable;
class TvmUserEditDlg;
struct TUserEditValues;

// The pictures of the validity marks: invalid and valid.
QPixmap ValidityPicture(bool AValid, qreal ARatio = ScreenRatio());

// The modal dialog in which a user is created or edited. Every validated field has a mark beside
// it; OK is enabled only while every mark shows valid.
class TvUserEdigDlg : public TvDlg<TvmUserEditDlg>
{
    Q_OBJECT
public:
    explicit TvUserEdigDlg(QWidget* AOwner = nullptr);

    // Shows a new dialog modally and frees it; True when it closed with OK.
    static bool CreateNewUser();
    // The same with the focus in the low target.
    static bool EditTargetGlucose();
    // The opener the view model calls.
    static bool Open(bool AFocusTarget);

    // Checks every field, sets the marks and OK; True when all are valid.
    bool Validation();
    // What the fields hold, as the view model takes it.
    TUserEditValues Values() const;

    void SetFocusControl(QWidget* AValue) { FFocusControl = AValue; }

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void BuildCaptions();
    void BuildFields();
    void BuildButtons();
    void TuneFields();
    void LayOutFields();
    void FitFieldHeights();
    void Retranslate();
    void LoadFromViewModel();
    // The deferred check: runs after the current event has taken effect; AClick presses OK then.
    void PostValidate(bool AClick = false);
    void WmValidate(bool AClick);
    void ButtonOkClick();
    void EditHeightKeyHandlerAssign();
    void EditWeightKeyHandlerAssign();

    QLabel* Caption(const char* AName);
    QLineEdit* Edit(const char* AName, int AMaxLength = 0);
    QComboBox* Combo(const char* AName);
    TgImgEnable* Mark(const char* AName);

    QWidget* FFocusControl = nullptr;
    bool FValidatePosted = false;
    bool FClickPosted = false;

    QLabel* FLabelFirstName;
    QLabel* FLabelLastName;
    QLabel* FLabelEmail;
    QLabel* FLabelPhone;
    QLabel* FLabelGender;
    QLabel* FLabelBirth;
    QLabel* FLabelHeight;
    QLabel* FLabelWeight;
    QLabel* FLabelDiabeticType;
    QLabel* FLabelDiabeticSince;
    QLabel* FLabelTarget;
    QLabel* FLabelDeviceList;
    QLabel* FLabelDash;
    QLabel* FLabelGlucoseUnit;

    QLineEdit* FEditFirstName;
    QLineEdit* FEditLastName;
    QLineEdit* FEditEmail;
    QLineEdit* FeditPhonenumber;
    QComboBox* FComboBoxGender;
    TfrDate* FfrDateBirth;
    QLineEdit* FEditHeight;
    QComboBox* FComboBoxHeightUnit;
    QLineEdit* FEditWeight;
    QComboBox* FComboBoxWeightUnit;
    QComboBox* FComboBoxDiabesType;
    TfrDate* FfrDateDiabeticSince;
    QLineEdit* FEditHypo;
    QLineEdit* FEditHyper;
    TfrDeviceList* FfrDeviceList;

    TgImgEnable* FEnableFirstName;
    TgImgEnable* FEnableLastName;
    TgImgEnable* FEnableEmail;
    TgImgEnable* FEnableBirth;
    TgImgEnable* FEnableHeight;
    TgImgEnable* FEnableWeight;
    TgImgEnable* FEnableDiabeticSince;
    TgImgEnable* FEnableGlucose;

    QPushButton* FButtonOk;
    QPushButton* FButton1;
    QHBoxLayout* FButtonsRow;   // laid out under the fields
};
