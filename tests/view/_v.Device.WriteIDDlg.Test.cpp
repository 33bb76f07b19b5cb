/*
 * Exercises the two write windows through router keys. enDeviceWriteIDDlgOpen opens a non-modal
 * write-ID window, while enDeviceWriteDateDlgOpen, sent with Excute, runs a modal date dialog and
 * answers whether it ended with OK. The meter's confirmations enDeviceWriteID and
 * enDeviceWriteDate set the TgImgEnable ticks, enable OK and disable Cancel. Closing either window
 * sends one enDeviceWriteIDDlgClose, which the fixture counts. WriteIDWindows finds open write-ID
 * windows among the visible top-level widgets, and a QPointer read after TFormFixture::Flush shows
 * whether a closed window deleted itself.
 */
#include "view/_v.Device.WriteIDDlg.h"

#include "FormFixture.h"
#include "framework/mMsgRouter.Keys.h"
#include "support/DialogAnswer.h"
#include "support/FixtureSubscriptions.h"
#include "view/gImgEnable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {


// Only visible windows count, so a window hidden by closing drops out even before it is deleted.
QList<TvDeviceWriteIDDlg*> WriteIDWindows()
{
    QList<TvDeviceWriteIDDlg*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TvDeviceWriteIDDlg*>(w); d && d->isVisible())
            windows << d;
    return windows;
}

bool Tick(QWidget* form, const char* name) { return form->findChild<TgImgEnable*>(name)->Value(); }
QPushButton* ButtonOf(QWidget* form, const char* name) { return form->findChild<QPushButton*>(name); }

class WriteDialogs : public ::testing::Test
{
protected:
    WriteDialogs()
    {
        // Every close notification during the test bumps Closes.
        FSubscriptions.On(enDeviceWriteIDDlgClose, [this] { ++Closes; });
    }
    TFormFixture Fixture;
    int Closes = 0;

private:
    // Declared after Fixture, so it is destroyed before it.
    TFixtureSubscriptions FSubscriptions;
};

TEST_F(WriteDialogs, TheWriteIDWindowTicksAsTheMeterConfirmsAndFreesItselfOnClose)
{
    MsgRouter->Notify(enDeviceWriteIDDlgOpen);
    ASSERT_EQ(WriteIDWindows().size(), 1);
    // The QPointer becomes null when the window is deleted, which the end of the test checks.
    QPointer<TvDeviceWriteIDDlg> window = WriteIDWindows().first();
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(Tick(window, "EnableWriteDeviceID"));
    EXPECT_FALSE(ButtonOf(window, "ButtonOk")->isEnabled());
    EXPECT_TRUE(ButtonOf(window, "ButtonCancel")->isEnabled());
    EXPECT_FALSE(window->findChild<QLabel*>("LabelWritedDateTime")->isEnabled());
    EXPECT_EQ(ButtonOf(window, "ButtonOk")->accessibleName(), "Ok");

    // The ID confirmation ticks only the ID mark; OK becomes the way out, and Cancel is no longer
    // offered.
    MsgRouter->Notify(enDeviceWriteID);
    EXPECT_TRUE(Tick(window, "EnableWriteDeviceID"));
    EXPECT_FALSE(Tick(window, "EnableWriteDateTime"));
    EXPECT_TRUE(ButtonOf(window, "ButtonOk")->isEnabled());
    EXPECT_FALSE(ButtonOf(window, "ButtonCancel")->isEnabled());
    EXPECT_TRUE(window->findChild<QLabel*>("LabelWritedDateTime")->isEnabled());

    MsgRouter->Notify(enDeviceWriteDate);
    EXPECT_TRUE(Tick(window, "EnableWriteDateTime"));
    EXPECT_TRUE(window->isVisible()) << "the date tick does not close the window";
    EXPECT_EQ(Closes, 0);

    // OK sends exactly one close notification; the deletion itself waits for Flush.
    QTest::mouseClick(ButtonOf(window, "ButtonOk"), Qt::LeftButton);
    EXPECT_EQ(Closes, 1);
    TFormFixture::Flush();
    EXPECT_TRUE(window.isNull()) << "the window frees itself";
    // With the window gone, its view model holds no callbacks, so the later date confirmation
    // reaches no freed window.
    auto* vm = VMList->Get<TvmDeviceWriteInfoDlg>();
    EXPECT_FALSE(vm->OnIDWrited());
    EXPECT_FALSE(vm->OnDateWrited());
    MsgRouter->Notify(enDeviceWriteDate);   // nobody is called
}

TEST_F(WriteDialogs, ClosingTheWriteIDWindowBeforeTheIDStillResetsTheSteps)
{
    // Three ways out before any confirmation. Esc alone does nothing, so that window is then
    // closed by hand, and each pass still ends with one notification and a deleted window.
    for (const char* how : {"cancel", "close box", "esc"}) {
        SCOPED_TRACE(how);
        Closes = 0;
        MsgRouter->Notify(enDeviceWriteIDDlgOpen);
        QPointer<TvDeviceWriteIDDlg> window = WriteIDWindows().first();
        if (QByteArray(how) == "cancel")
            QTest::mouseClick(ButtonOf(window, "ButtonCancel"), Qt::LeftButton);
        else if (QByteArray(how) == "close box")
            window->close();
        else
            QTest::keyClick(window, Qt::Key_Escape);
        if (QByteArray(how) == "esc") {
            EXPECT_TRUE(window->isVisible()) << "the window has no Esc action";
            EXPECT_EQ(Closes, 0);
            window->close();
        }
        EXPECT_EQ(Closes, 1);
        TFormFixture::Flush();
        EXPECT_TRUE(window.isNull());
    }
}

TEST_F(WriteDialogs, ASecondWriteIDWindowKeepsTickingWhenTheOlderOneCloses)
{
    MsgRouter->Notify(enDeviceWriteIDDlgOpen);
    QPointer<TvDeviceWriteIDDlg> older = WriteIDWindows().first();
    MsgRouter->Notify(enDeviceWriteIDDlgOpen);
    ASSERT_EQ(WriteIDWindows().size(), 2);
    // The list order is not relied on: the newer window is whichever one is not the older.
    QPointer<TvDeviceWriteIDDlg> newer = WriteIDWindows().first() == older ? WriteIDWindows().last() : WriteIDWindows().first();
    // Closing the older window must leave the newer one's callbacks in place, as the ID
    // confirmation below shows.
    older->close();
    TFormFixture::Flush();
    ASSERT_TRUE(older.isNull());
    MsgRouter->Notify(enDeviceWriteID);
    EXPECT_TRUE(Tick(newer, "EnableWriteDeviceID")) << "the older window took the newer one's callbacks along";
    newer->close();
    TFormFixture::Flush();
}

TEST_F(WriteDialogs, TheDateDialogTicksAndClosesWithOkAfter1500ms)
{
    bool ticked = false;
    qint64 closedAfter = -1;
    QElapsedTimer clock;
    // Everything runs inside the modal dialog. Esc leaves it open, and the date confirmation ticks
    // EnableWriteDate and swaps the buttons. The clock starts right then, so the destroyed signal
    // records the delay until the dialog is gone.
    const TDialogAnswer answer = TDialogAnswer::Run([&](QWidget& opened) {
        QWidget* dialog = &opened;
        EXPECT_FALSE(ButtonOf(dialog, "ButtonOk")->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);   // no Esc action: stays
        EXPECT_TRUE(dialog->isVisible());
        MsgRouter->Notify(enDeviceWriteDate);
        ticked = Tick(dialog, "EnableWriteDate");
        EXPECT_TRUE(ButtonOf(dialog, "ButtonOk")->isEnabled());
        EXPECT_FALSE(ButtonOf(dialog, "ButtonCancel")->isEnabled());
        clock.start();
        QObject::connect(dialog, &QObject::destroyed, [&] { closedAfter = clock.elapsed(); });
    });
    // Excute returns once the dialog closes itself with OK, which answers true, after about 1.4
    // seconds or more.
    EXPECT_TRUE(MsgRouter->Excute(enDeviceWriteDateDlgOpen));
    EXPECT_TRUE(ticked);
    EXPECT_GE(closedAfter, 1400);
    EXPECT_EQ(Closes, 1);
    // The date dialog's view model keeps no callback afterwards.
    EXPECT_FALSE(VMList->Get<TvmDeviceWriteDateDlg>()->OnDateWrited());
}

TEST_F(WriteDialogs, TheDateDialogCancelledAnswersFalse)
{
    for (const char* how : {"cancel", "close box"}) {
        SCOPED_TRACE(how);
        Closes = 0;
        // Press clicks Cancel and Close shuts the window; either way Excute answers false, and one
        // close notification is sent.
        const TDialogAnswer answer =
            QByteArray(how) == "cancel" ? TDialogAnswer::Press(QStringLiteral("ButtonCancel")) : TDialogAnswer::Close();
        EXPECT_FALSE(MsgRouter->Excute(enDeviceWriteDateDlgOpen));
        EXPECT_EQ(Closes, 1);
    }
}

TEST_F(WriteDialogs, BothWindowsTickOnTheDateAndNothingHappensWithoutThem)
{
    // With no window open, a date confirmation sets and calls nothing.
    MsgRouter->Notify(enDeviceWriteDate);   // no window: nothing set, nothing called
    MsgRouter->Notify(enDeviceWriteIDDlgOpen);
    QPointer<TvDeviceWriteIDDlg> window = WriteIDWindows().first();
    bool dateTicked = false;
    const TDialogAnswer answer = TDialogAnswer::Run([&](QWidget& dialog) {
        // Sent while both windows are open, so it ticks the dialog as well as the write-ID
        // window's date mark checked below.
        MsgRouter->Notify(enDeviceWriteDate);
        dateTicked = Tick(&dialog, "EnableWriteDate");
    });
    EXPECT_TRUE(TvDeviceWriteDateDlg::Open());
    EXPECT_TRUE(dateTicked);
    EXPECT_TRUE(Tick(window, "EnableWriteDateTime"));
    // The write-ID window is closed and flushed so that nothing is left for the next test.
    window->close();
    TFormFixture::Flush();
}

} // namespace
