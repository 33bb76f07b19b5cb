#pragma once

#include "model/m.Measurements.Glucose.Common.h"
#include "platform/FormatSettings.h"
#include "view/mvw.vForm.h"

#include <QChar>
#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TvmPreferencesDlg;

// The modal preferences dialog: glucose unit and targets, date format and language, the lockout
// password, and the chart layout. A new dialog is made for each opening and freed after it.
class TvPreferencesDlg : public TvDlg<TvmPreferencesDlg>
{
    Q_OBJECT
public:
    explicit TvPreferencesDlg(QWidget* AOwner = nullptr);
    ~TvPreferencesDlg() override;

    static bool Open();
    static bool OpenForTargetGlucose();

    // AShowPage: bring the page of the first error forward.
    bool Validate(bool AShowPage = true);

    // Replaceable in tests: the message of values that could not be stored.
    static std::function<void(QWidget*, const QString&)> ShowError;

    void done(int AResult) override;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    static bool Run(bool AForTarget);
    void BuildPages();
    void BuildGlucoseTab();
    void BuildLocalizationTab();
    void BuildAccountTab();
    void BuildGraphTab();
    void BuildButtons();
    void LoadOptions();
    void ConnectSignals();
    void Retranslate();
    void GlucoseUnitChange();
    void CultureBoxSelect();
    void DateFmtUpdate();
    void LocaleUIUpdate();
    void StoredCultureRestore();
    void CheckBoxPassClick();
    void ButtonOkClick();
    int CultureLCID() const;
    QChar CultureSeparator() const;
    // A target's text in the unit and separator shown.
    QString TargetText(int AMgdL) const;
    // The mg/dL value an edit was written from, while its text is still that value's text.
    std::optional<int> Untouched(const QLineEdit* AEdit, const std::optional<int>& AMgdL) const;
    void TargetUnitChange(QLineEdit* AEdit, std::optional<int>& AMgdL);

    TFormatSettings FOldFmt;
    bool FCanCloseQuery = false;
    TGlucoseUnit FShownUnit = TGlucoseUnit::guMgdL;   // the unit the target texts are written in
    // What each target edit shows, in mg/dL: a unit change writes it again rather than converting
    // its rounded text, so mg/dL -> mmol/L -> mg/dL gives back what was there.
    std::optional<int> FHypoMgdL;
    std::optional<int> FHyperMgdL;

    QTabWidget* FPageControl;
    QWidget* FTabGlucose;
    QWidget* FTabLocalization;
    QWidget* FTabAccount;
    QWidget* FTabGraph;
    QPushButton* FButtonOk;
    QPushButton* FButton1;
    QLabel* FLabel5;
    QLineEdit* FEditHypo;
    QLabel* FLabel6;
    QLineEdit* FEditHyper;
    QLabel* FLabelGlucoseUnit;
    QComboBox* FComboBoxGlucoseUnit;
    QLabel* FLabelTargetGlucoseInvaild;
    QLabel* FLabel8;
    QComboBox* FComboBoxDateFmt;
    QLabel* FLabel10;
    QComboBox* FCultureBox;
    QLabel* FLabel7;
    QCheckBox* FCheckBoxPass;
    QLabel* FLabel11;
    QLineEdit* FEditPw;
    QLabel* FLabel12;
    QLineEdit* FEditPwRe;
    QLabel* FLabelPwNotValid;
    QLabel* FLabel1;
    QLabel* FImageSingleView;
    QRadioButton* FRadioButtonSingleView;
    QLabel* FImageTabView;
    QRadioButton* FRadioButtonTabView;
    QLabel* FLabel2;
    QCheckBox* FCheckBoxChartXAutoRange;
};
