#pragma once

#include "view/mvw.Images.h"
#include "view/mvw.vForm.h"

class QLabel;
class QLayout;
class QPushButton;
class QTimer;
class TgImgEnable;
class TvmDeviceWriteDateDlg;
class TvmDeviceWriteInfoDlg;

// The pictures of the ticks: off and on.
QPixmap WriteTickPicture(bool AOn, qreal ARatio = ScreenRatio());

// The non-modal, stay-on-top window that asks for the meter's power button so that a meter
// without ID receives one, and ticks the ID and then the date as the meter confirms them.
// Every opening makes a new window, which frees itself when closed.
class TvDeviceWriteIDDlg : public Tv<TvmDeviceWriteInfoDlg, TvFormDialog>
{
    Q_OBJECT
public:
    explicit TvDeviceWriteIDDlg(QWidget* AOwner = nullptr);

    static void Opne();
    // Frees the windows still open (at the end of the run).
    static void FreeAll();

protected:
    void FormClose() override;

private:
    QLayout* BuildSteps();
    void Retranslate();
    void IDWrited();
    void DateWrited();

    QLabel* FLabelSubject;
    TgImgEnable* FEnableWriteDeviceID;
    QLabel* FLabelWriteDeviceID;
    TgImgEnable* FEnableWriteDateTime;
    QLabel* FLabelWritedDateTime;
    QPushButton* FButtonOk;
    QPushButton* FButtonCancel;
};

// The modal dialog of the time synchronisation: ticks when the meter has written the date and
// closes itself with OK 1500 ms later.
class TvDeviceWriteDateDlg : public Tv<TvmDeviceWriteDateDlg, TvFormDialog>
{
    Q_OBJECT
public:
    explicit TvDeviceWriteDateDlg(QWidget* AOwner = nullptr);

    // Shows a new dialog modally and frees it; True when it closed with OK.
    static bool Open();

protected:
    void FormClose() override;

private:
    QLayout* BuildStep();
    void BuildCloseTimer();
    void Retranslate();
    void DateWrited();

    QLabel* FLabelSubject;
    TgImgEnable* FEnableWriteDate;
    QLabel* FLabelWriteDeviceID;
    QPushButton* FButtonOk;
    QPushButton* FButtonCancel;
    QTimer* FTimerClose;
};
