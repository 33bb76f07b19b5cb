#pragma once

#include "view/mvw.vForm.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TvmDeviceDownloadMgrDlg;

// The stay-on-top window that follows a download and its merge into the database. One instance,
// created the first time it is needed and shown again for every later download.
class TvDeviceDownloadMgrDlg : public Tv<TvmDeviceDownloadMgrDlg, TvFormDialog>
{
    Q_OBJECT
public:
    explicit TvDeviceDownloadMgrDlg(QWidget* AOwner = nullptr);

    // Creates the window when there is none, then shows it non-modally.
    static void Open();
    // The one instance while it exists.
    static TvDeviceDownloadMgrDlg* Instance();
    // Frees the instance (at the end of the run).
    static void Free();

protected:
    void FormShow() override;

private:
    void BuildStatus();
    void BuildClose();
    void LayOut();
    void ConnectSignals();
    void Retranslate();
    // The status, bar and Close of a download that begins.
    void DownloadBegin();
    void DownloadStep();
    void DownloadStopped();
    void ConvertStep();
    void SetPosition(qint64 AValue);

    QLabel* FImage1;
    QLabel* FLabel1;
    QLabel* FLabel2;
    QLabel* FLabelStatus;
    QProgressBar* FProgressBar;
    QPushButton* FButtonClose;
    QTimer* FTimerClose;
    qint64 FPosition = 0;
    qint64 FMaximum = 0;
    bool FStopped = false;   // the download shown broke off
};
