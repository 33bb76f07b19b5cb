/*
 * Shows one shared, stay-on-top progress window for a device download and for the conversion of
 * that download into the database that follows it. The view model drives the window through three
 * bound callbacks: each downloaded measurement calls DownloadStep, each conversion step calls
 * ConvertStep, and a download that breaks off calls DownloadStopped. Position and maximum are kept
 * as 64-bit counts and clamped into the bar's int range. The view model's Total says when a call
 * starts a new phase, and its Value gives that phase's length. When the conversion reaches its
 * maximum, Close is disabled and a single-shot timer closes the window 1.5 seconds later.
 */
#include "view/_v.Device.DownloadMgrDlg.h"

#include "view/_v.Main.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.Device.DownloadMgrDlg.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// Held as a QPointer so that Open and Instance see null once the window has been deleted, for
// example by Free.
QPointer<TvDeviceDownloadMgrDlg> vDeviceDownloadMgrDlg;

// Lets the window repaint in the middle of a step. Input and the serial port wait: a click or a
// frame handled inside the controller's own handler would run it twice at once.
void ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

int ToInt(qint64 AValue)
{
    // QProgressBar takes int, so negative counts show as 0 and larger counts as INT_MAX; for
    // example, 5000000000 shows as 2147483647.
    return static_cast<int>(std::clamp<qint64>(AValue, 0, std::numeric_limits<int>::max()));
}

} // namespace

TvDeviceDownloadMgrDlg::TvDeviceDownloadMgrDlg(QWidget* AOwner)
    : Tv(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vDeviceDownloadMgrDlg"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(548, 246);
    BuildStatus();
    BuildClose();
    LayOut();
    ConnectSignals();

    FollowLanguage(this, [this] { Retranslate(); });
    Bind(&TvmDeviceDownloadMgrDlg::OnDeviceDownloadMeasure, &TvmDeviceDownloadMgrDlg::SetOnDeviceDownloadMeasure,
        std::function<void()>([this] { DownloadStep(); }));
    Bind(&TvmDeviceDownloadMgrDlg::OnDeviceDataConvert, &TvmDeviceDownloadMgrDlg::SetOnDeviceDataConvert,
        std::function<void()>([this] { ConvertStep(); }));
    Bind(&TvmDeviceDownloadMgrDlg::OnDeviceDownloadStopped, &TvmDeviceDownloadMgrDlg::SetOnDeviceDownloadStopped,
        std::function<void()>([this] { DownloadStopped(); }));
}

void TvDeviceDownloadMgrDlg::BuildStatus()
{
    FImage1 = new QLabel(this);
    FImage1->setObjectName(QStringLiteral("Image1"));
    FImage1->setFixedSize(32, 32);
    FImage1->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    FLabel2 = new QLabel(this);
    FLabel2->setObjectName(QStringLiteral("Label2"));
    FLabel2->setWordWrap(true);
    FLabel1 = new QLabel(this);
    FLabel1->setObjectName(QStringLiteral("Label1"));
    // The placeholder text is replaced when FormShow calls DownloadBegin.
    FLabelStatus = new QLabel(QStringLiteral("LabelStatus"), this);
    FLabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    FProgressBar = new QProgressBar(this);
    FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // The minimum stays 0; the maximum is set again at the start of each phase.
    FProgressBar->setFixedWidth(417);
    FProgressBar->setMinimum(0);
    FProgressBar->setTextVisible(false);
}

// Close, by hand or by the timer once the download is done.
void TvDeviceDownloadMgrDlg::BuildClose()
{
    FButtonClose = new QPushButton(this);
    FButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    FTimerClose = new QTimer(this);
    FTimerClose->setObjectName(QStringLiteral("TimerClose"));
    FTimerClose->setInterval(1500);
    // A single shot: after each start, the timer fires once, 1.5 seconds later.
    FTimerClose->setSingleShot(true);
}

// The picture beside the text, status and progress; Close below.
void TvDeviceDownloadMgrDlg::LayOut()
{
    auto* status = new QHBoxLayout;
    status->addWidget(FLabel1);
    status->addWidget(FLabelStatus, 1);
    auto* text = new QVBoxLayout;
    text->addWidget(FLabel2);
    text->addSpacing(12);
    text->addLayout(status);
    text->addWidget(FProgressBar);
    text->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(FImage1, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FButtonClose);
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(16, 16, 16, 12);
    form->addLayout(top, 1);
    form->addLayout(buttons);
}

void TvDeviceDownloadMgrDlg::ConnectSignals()
{
    // Closing only hides the window; it is shown again by the next download.
    connect(FButtonClose, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(FTimerClose, &QTimer::timeout, this, [this] {
        FTimerClose->stop();
        done(mrOk);
    });
}

void TvDeviceDownloadMgrDlg::Retranslate()
{
    setWindowTitle(vTr("Device Download Manager"));
    FLabel2->setText(vTr("The measurement data from connected devivce synchronizes to the application's database.  "
                         "This process will take some time."));
    FLabel1->setText(vTr("Status :"));
    FButtonClose->setText(vTr("Close"));
    AccessibleNamesFromCaptions(this);
}

void TvDeviceDownloadMgrDlg::Open()
{
    if (!vDeviceDownloadMgrDlg)
        vDeviceDownloadMgrDlg = new TvDeviceDownloadMgrDlg();
    // A window that is already visible is not recentred or shown again, only raised.
    if (!vDeviceDownloadMgrDlg->isVisible()) {
        CenterOn(vDeviceDownloadMgrDlg, vMain);
        vDeviceDownloadMgrDlg->show();
    }
    vDeviceDownloadMgrDlg->raise();
}

TvDeviceDownloadMgrDlg* TvDeviceDownloadMgrDlg::Instance() { return vDeviceDownloadMgrDlg.data(); }

void TvDeviceDownloadMgrDlg::Free() { delete vDeviceDownloadMgrDlg.data(); }

// For example, with FMaximum at 40, a value of 41 gives 40 and -1 gives 0.
void TvDeviceDownloadMgrDlg::SetPosition(qint64 AValue)
{
    // The bar stops at its maximum, as a progress bar does.
    FPosition = std::clamp<qint64>(AValue, 0, FMaximum);
    FProgressBar->setValue(ToInt(FPosition));
}

void TvDeviceDownloadMgrDlg::FormShow()
{
    // Each showing starts the bar over for a new download.
    DownloadBegin();
}

void TvDeviceDownloadMgrDlg::DownloadBegin()
{
    FStopped = false;
    FLabelStatus->setText(vTr("Downloading data from connected device..."));
    // Value gives the number of steps in the phase that begins; the bar gets the same count
    // clamped to int.
    FMaximum = Getvm()->Value();
    FProgressBar->setMaximum(ToInt(FMaximum));
    SetPosition(0);
    FButtonClose->setEnabled(true);
}

// A Total that is set after a stop marks the first measurement of the next download, so the count
// is reset before this step adds one.
void TvDeviceDownloadMgrDlg::DownloadStep()
{
    // A download after one that broke off starts afresh, even while the window still shows it.
    if (FStopped && Getvm()->Total())
        DownloadBegin();
    // Each measurement adds one step. Since the position cannot pass the maximum, extra calls
    // leave the bar full.
    SetPosition(FPosition + 1);
    // The bar repaints here, in the middle of the view model's handler, instead of only after the
    // whole download.
    ProcessMessages();
}

void TvDeviceDownloadMgrDlg::DownloadStopped()
{
    // Only DownloadStep reads FStopped; ConvertStep does not.
    FStopped = true;
    // Stopping a pending close keeps the stop message on screen until the user closes the window.
    FTimerClose->stop();
    FLabelStatus->setText(vTr("Download stopped before it ended; nothing was saved."));
    FButtonClose->setEnabled(true);
}

void TvDeviceDownloadMgrDlg::ConvertStep()
{
    // A set Total marks the start of the conversion: the bar is reset to the conversion's count.
    // Any other call moves it one step.
    if (Getvm()->Total()) {
        FLabelStatus->setText(vTr("Download data synchronization to database..."));
        FMaximum = Getvm()->Value();
        FProgressBar->setMaximum(ToInt(FMaximum));
        SetPosition(0);
    } else {
        SetPosition(FPosition + 1);
        // For example, with FMaximum 3, the third step after the reset reaches 3 and ends the
        // phase. A later step stays at 3 and starts the timer again.
        if (FPosition == FMaximum) {
            FLabelStatus->setText(vTr("Synchronization finished."));
            // With Close greyed, the window closes only through the timer, until DownloadBegin
            // enables Close again.
            FButtonClose->setEnabled(false);
            FTimerClose->start();
        }
    }
    ProcessMessages();
}
