/*
 * Drives the download progress window only through router notifications. Measure and Convert send
 * a TProgressInfo whose flag marks a total rather than a step, and TView reads the status, bar and
 * Close button off the single window that TvDeviceDownloadMgrDlg::Instance returns. A download
 * total creates and shows that window, while merge messages never create it and only update it.
 * Once the merge reaches its maximum, a timer hides the window, and the next download total reuses
 * the same hidden window. A stop message ends a download early, and the view model must drop its
 * window callbacks once the window is freed.
 */
#include "view/_v.Device.DownloadMgrDlg.h"

#include "FormFixture.h"
#include "TextsFit.h"
#include "device/mTypes.h"
#include "framework/mMsgRouter.Keys.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

void Measure(bool total, qint64 value) { MsgRouter->Notify(enDeviceDownloadMeasure, TProgressInfo(total, value)); }
void Convert(bool total, qint64 value) { MsgRouter->Notify(enDeviceDataConvert, TProgressInfo(total, value)); }

// Constructed only after the first download total, because Instance is nullptr until then.
struct TView
{
    TvDeviceDownloadMgrDlg* Form = TvDeviceDownloadMgrDlg::Instance();
    QString Status() const { return Form->findChild<QLabel*>("LabelStatus")->text(); }
    int Position() const { return Form->findChild<QProgressBar*>("ProgressBar")->value(); }
    int Maximum() const { return Form->findChild<QProgressBar*>("ProgressBar")->maximum(); }
    bool CloseEnabled() const { return Form->findChild<QPushButton*>("ButtonClose")->isEnabled(); }
};

TEST(DownloadProgressWindow, FollowsTheDownloadThenTheMergeAndHidesAfterTheEnd)
{
    TFormFixture fixture;
    EXPECT_EQ(TvDeviceDownloadMgrDlg::Instance(), nullptr);
    Convert(true, 3);   // the merge key never opens the window
    EXPECT_EQ(TvDeviceDownloadMgrDlg::Instance(), nullptr);

    Measure(true, 4);
    TView view;
    ASSERT_NE(view.Form, nullptr);
    EXPECT_TRUE(view.Form->isVisible());
    EXPECT_TRUE(view.Form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(view.Status(), "Downloading data from connected device...");
    EXPECT_EQ(view.Maximum(), 4);
    // The four steps below make five counted messages against a maximum of 4, and the bar ends on
    // 4.
    EXPECT_EQ(view.Position(), 1) << "the total's own message is a step";
    for (int i = 0; i < 4; ++i)
        Measure(false, i);
    EXPECT_EQ(view.Position(), 4);

    // The merge total sets a new maximum of 3 and puts the bar back to 0; merge steps set the bar
    // to their own value.
    Convert(true, 3);
    EXPECT_EQ(view.Status(), "Download data synchronization to database...");
    EXPECT_EQ(view.Maximum(), 3);
    EXPECT_EQ(view.Position(), 0);
    Convert(false, 1);
    Convert(false, 2);
    EXPECT_TRUE(view.CloseEnabled());
    // Reaching the maximum disables Close and starts the close timer; the window is still visible
    // right after.
    Convert(false, 3);
    EXPECT_EQ(view.Status(), "Synchronization finished.");
    EXPECT_FALSE(view.CloseEnabled());
    EXPECT_TRUE(view.Form->isVisible());
    QElapsedTimer clock;
    clock.start();
    // The window hides after about 1.4 seconds or more, within kTestWaitMs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.Form->isVisible(); }, kTestWaitMs));
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_FALSE(view.Form->findChild<QTimer*>("TimerClose")->isActive()) << "the timer fires once";

    // The next download reuses the window, reset by its show.
    Measure(true, 2);
    EXPECT_EQ(TvDeviceDownloadMgrDlg::Instance(), view.Form);
    EXPECT_TRUE(view.Form->isVisible());
    EXPECT_EQ(view.Status(), "Downloading data from connected device...");
    EXPECT_EQ(view.Maximum(), 2);
    EXPECT_EQ(view.Position(), 1);
    EXPECT_TRUE(view.CloseEnabled());
}

TEST(DownloadProgressWindow, ATotalWhileVisibleResetsNothingAndAShortMergeStaysOpen)
{
    TFormFixture fixture;
    Measure(true, 10);
    TView view;
    Measure(false, 0);
    // 10 stays the maximum, and the three messages count as three steps.
    Measure(true, 50);   // a second total while visible: only a step
    EXPECT_EQ(view.Maximum(), 10);
    EXPECT_EQ(view.Position(), 3);

    Convert(true, 5);
    Convert(false, 1);
    Convert(false, 2);   // never reaches its maximum
    // This wait is longer than the close delay above, so a window still open shows that the timer
    // never started.
    QTest::qWait(1700);
    EXPECT_TRUE(view.Form->isVisible());
    EXPECT_TRUE(view.CloseEnabled());
    QTest::mouseClick(view.Form->findChild<QPushButton*>("ButtonClose"), Qt::LeftButton);
    EXPECT_FALSE(view.Form->isVisible());
    EXPECT_EQ(TvDeviceDownloadMgrDlg::Instance(), view.Form) << "closing hides, it does not free";
    // Hidden, the steps still move the bar.
    Convert(false, 3);
    EXPECT_EQ(view.Position(), 3);
}

// A download that broke off (the cable pulled out) no longer says it is downloading; the next
// download starts afresh, though the window stayed open.
TEST(DownloadProgressWindow, ADownloadThatStopsSaysSoAndTheNextStartsAfresh)
{
    TFormFixture fixture;
    Measure(true, 20);
    TView view;
    for (int i = 1; i <= 5; ++i)
        Measure(false, i);
    MsgRouter->Notify(enDeviceDownloadStopped);
    EXPECT_TRUE(view.Form->isVisible());
    EXPECT_EQ(view.Status(), "Download stopped before it ended; nothing was saved.");
    EXPECT_TRUE(view.CloseEnabled());
    EXPECT_FALSE(view.Form->findChild<QTimer*>("TimerClose")->isActive());

    // The stop left the bar at its old position, yet this total resets it, unlike a total sent
    // while a download is running.
    Measure(true, 20);
    EXPECT_EQ(view.Status(), "Downloading data from connected device...");
    EXPECT_EQ(view.Maximum(), 20);
    EXPECT_EQ(view.Position(), 1);
}

// The stopped download's status fits in every language.
TEST(DownloadProgressWindow, TheStoppedStatusFitsInEveryLanguage)
{
    TFormFixture fixture(true);
    TextsFit::ExpectFitsInEveryLanguage([] {
        Measure(true, 20);
        MsgRouter->Notify(enDeviceDownloadStopped);
        // The unique_ptr takes ownership of the instance, so the helper deletes it.
        return std::unique_ptr<QWidget>(TvDeviceDownloadMgrDlg::Instance());
    });
}

TEST(DownloadProgressWindow, ItsViewModelNeverCallsAFreedWindow)
{
    TFormFixture fixture;
    Measure(true, 2);
    // Frees the window while its view model lives on; the callbacks must be cleared, yet the view
    // model keeps tracking progress: a merge step still sets Total to false and Value to 1.
    TvDeviceDownloadMgrDlg::Free();
    auto* vm = VMList->Get<TvmDeviceDownloadMgrDlg>();
    EXPECT_FALSE(vm->OnDeviceDownloadMeasure());
    EXPECT_FALSE(vm->OnDeviceDataConvert());
    Convert(false, 1);
    EXPECT_FALSE(vm->Total());
    EXPECT_EQ(vm->Value(), 1);
}

} // namespace
