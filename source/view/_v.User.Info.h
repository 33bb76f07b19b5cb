#pragma once

#include "view/mvw.vForm.h"

class QGridLayout;
class QLabel;
class QListWidget;
class TvmUserInfo;

// The read-only card of one user, the side panel of the user list page.
class TvUserInfo : public Tv<TvmUserInfo>
{
    Q_OBJECT
public:
    explicit TvUserInfo(QWidget* AOwner = nullptr);
    ~TvUserInfo() override;

    void Load();
    void Clear();

private:
    void BuildLabels();
    void BuildDeviceList();
    void LayOut();
    void Retranslate();
    QLabel* Value(const char* AName);
    QLabel* Greyed(const char* AName);
    // A value of any length, cut to the card's width.
    QLabel* Elided(const char* AName);

    QLabel* FLabelLastUpdated;
    QLabel* FLabelLastSync;
    QLabel* FLabelUserName;
    QLabel* FCaptionEmail;
    QLabel* FCaptionGender;
    QLabel* FCaptionBirthDate;
    QLabel* FCaptionHeight;
    QLabel* FCaptionWeight;
    QLabel* FCaptionDiabeticType;
    QLabel* FCaptionDiabeticSince;
    QLabel* FCaptionTargetGlucose;
    QLabel* FLabelEmail;
    QLabel* FLabelGender;
    QLabel* FLabelBirthDate;
    QLabel* FLabelHeight;
    QLabel* FLabelWeight;
    QLabel* FLabelDiabeticType;
    QLabel* FLabelDiabeticSince;
    QLabel* FLabelTargetGlucose;
    QLabel* FLabelDeviceList;
    QListWidget* FListBoxDeviceList;
};

// The global of the unit, set while the card exists.
extern TvUserInfo* vUserInfo;
