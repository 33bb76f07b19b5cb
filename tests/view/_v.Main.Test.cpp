/*
 * Tests the main window end to end against the fixture's model and view models. The window
 * registers itself as vMain and installs the OnFailure and OnModalActive callbacks of TvmMain for
 * as long as it lives. On its first show it runs the login, which is the only point where the user
 * list is docked and the cable is looked for. The login tests arm a TDialogAnswer before the show
 * so that it meets the prompt that opens during ShowAndLogin, and they swap in a no-op terminate
 * so that a refused login does not end the test's event loops.
 */
#include "view/_v.Main.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "support/DialogAnswer.h"
#include "support/FixtureSubscriptions.h"
#include "support/ScriptedMeter.h"
#include "support/UnitsFixture.h"
#include "view/mvw.Openers.h"
#include "viewmodel/vm.Main.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// A page registered under the user list's class name, to see where it is docked.
class TStubPage : public TvFormWidget
{
public:
    // The stub has no parent, so a later docking into the window shows up as a change of its
    // parentWidget.
    explicit TStubPage(const char* AClassName) : TvFormWidget(nullptr, QString::fromLatin1(AClassName)) {}
};

// Answers the password prompt once it is open: types the text and presses OK, or cancels.
TDialogAnswer AnswerPassword(const QString& AText, bool AOk, QString* ATitle = nullptr, QString* ALabel = nullptr)
{
    // The handler acts on the QInputDialog once it opens; callers keep the returned answer in a
    // local across ShowAndLogin, which is when the prompt opens.
    return TDialogAnswer::Run<QInputDialog>([=](QInputDialog& dialog) {
        // Checks that the dialog really is the password prompt with masked echo before typing into
        // it.
        EXPECT_EQ(dialog.objectName(), "PasswordDlg");
        EXPECT_EQ(dialog.textEchoMode(), QLineEdit::Password);
        // Title and label are copied out only when the caller passes pointers, so they can be
        // checked after the dialog has closed.
        if (ATitle)
            *ATitle = dialog.windowTitle();
        if (ALabel)
            *ALabel = dialog.labelText();
        dialog.setTextValue(AText);
        if (AOk)
            dialog.accept();
        else
            dialog.reject();
    });
}

void UsePassword(const QString& APassword)
{
    // Both the password text and the use flag 1 are set; the tests that call this expect the first
    // show to prompt.
    DB->Option().SetPassword(APassword);
    DB->Option().SetPasswordUse(1);
}

// Shows the window and lets its first-show work (the login) run.
void ShowAndLogin(TvMain& AMain)
{
    AMain.show();
    // Five rounds let the queued first-show work run: the prompt, its answer and whatever the
    // login sets off after it.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(MainWindowTest, MainWindowIsATopLevelWindowWithTheProgramsCaption)
{
    {
        TvMain main;
        EXPECT_EQ(vMain, &main);
        EXPECT_TRUE(main.isWindow());
        EXPECT_EQ(main.windowTitle(), "Veltrana DMS");
        EXPECT_EQ(main.windowType(), Qt::Window);   // not a tool window, which would stay off the task bar
    }
    EXPECT_EQ(vMain, nullptr);
}

// A failure the controller reports reaches the person in a message box with its reason; a window
// that is gone is no longer called.
TEST(MainWindowTest, ControllerFailureIsShownInAMessageBox)
{
    TUnitsFixture fixture;
    TvmMain& vm = *VMList->Get<TvmMain>();
    {
        TvMain main;
        ASSERT_TRUE(vm.OnFailure());
        // Called the way the view model calls it: the main text first, the technical reason
        // second, which ends up as the informative text.
        vm.OnFailure()(TvmMain::ReadingsNotSavedText(), "attempt to write a readonly database");
        auto* box = main.findChild<QMessageBox*>("FailureMessage");
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->text(), TvmMain::ReadingsNotSavedText());
        EXPECT_EQ(box->informativeText(), "attempt to write a readonly database");
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->close();
    }
    EXPECT_FALSE(vm.OnFailure());
}

TEST(MainWindowTest, HeaderFooterAndCableBarAreLaidOutAsDesigned)
{
    TUnitsFixture fixture;
    TvMain main;
    main.show();
    // One event round after show applies the layout, so the heights and sizes read below are the
    // laid-out ones.
    QCoreApplication::processEvents();
    EXPECT_EQ(main.findChild<QWidget*>("PanelPelko")->height(), 60);
    EXPECT_EQ(main.findChild<QWidget*>("Panel1")->height(), 43);
    auto* setting = main.findChild<QToolButton*>("ButtonSetting");
    auto* about = main.findChild<QToolButton*>("ButtonAbout");
    EXPECT_EQ(setting->text(), "Preferences");
    EXPECT_EQ(about->text(), "About");
    EXPECT_EQ(setting->size(), QSize(110, 59));
    EXPECT_FALSE(main.findChild<QToolButton*>("ButtonUpdate")->isVisible());
    EXPECT_FALSE(main.findChild<QWidget*>("PanelCP210x")->isVisible()) << "hidden at start";
    EXPECT_EQ(main.findChild<QToolButton*>("ButtonsCp210x")->text(), "Time Sync");
    EXPECT_EQ(main.findChild<QLabel*>("PanelCP210xNoti")->text(),
              "Please press the power button, after checking the power of glucose meter is turned off.");
    auto* home = main.findChild<QToolButton*>("ButtonKVBHome");
    auto* video = main.findChild<QToolButton*>("ButtonKVBYoutube");
    ASSERT_TRUE(home->isVisible() && video->isVisible());
    // The video button starts one pixel past the home button's right edge; with home at x 10 and
    // width 100, video must be at x 111.
    EXPECT_EQ(video->x(), home->x() + home->width() + 1);
    EXPECT_EQ(setting->accessibleName(), "Preferences");
}

// The About and Preferences buttons send their keys.
TEST(MainWindowTest, HeaderButtonsSendTheirKeys)
{
    TUnitsFixture fixture;
    TvMain main;
    QStringList sent;
    // The recorders subscribe to router keys for the test's life; Preferences is clicked first, so
    // "prefs" must come before "about" in the list.
    TFixtureSubscriptions recorders;
    recorders.On(id_open_about_dlg, [&] { sent << "about"; });
    recorders.On(enPreferencesDlgOpen, [&] { sent << "prefs"; });
    main.findChild<QToolButton*>("ButtonSetting")->click();
    main.findChild<QToolButton*>("ButtonAbout")->click();
    EXPECT_EQ(sent, (QStringList{"prefs", "about"}));
}

TEST(MainWindowTest, WithoutPasswordUseTheUserListIsShownAtOnce)
{
    TUnitsFixture fixture;
    TvMain main;
    TStubPage list("TvUserListForm");   // after the window: it goes first, out of its host
    ShowAndLogin(main);
    // Password use is off in the default fixture, so no modal prompt may be open after the show.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no prompt";
    EXPECT_EQ(list.parentWidget(), main.PanelClient());
    EXPECT_TRUE(list.isVisible());
}

// One try: the right password lets the program go on; the same letters in another case, a wrong
// one or Cancel end it, and no meter is served in either case.
TEST(MainWindowTest, LoginHasOneCaseSensitiveTry)
{
    // typed is the text entered, ok whether OK or Cancel is pressed, and accepted whether the
    // login must pass; only "Secret7" with OK passes.
    struct TCase { const char* typed; bool ok; bool accepted; };
    const TCase cases[] = {
        {"Secret7", true, true},
        {"secret7", true, false},
        {"Secret", true, false},
        {"Secret7", false, false},   // Cancel
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.ok ? " OK" : " Cancel"));
        // A fresh meter, fixture and window for each case, so nothing a refused case did carries
        // into the next one.
        TScriptedMeter meter;
        TUnitsFixture fixture;
        UsePassword(QStringLiteral("Secret7"));
        TvMain main;
        TStubPage list("TvUserListForm");
        QSignalSpy refused(&main, &TvMain::LoginRefused);
        // A refused login calls the terminate hook; the no-op keeps the test process and its loops
        // running.
        main.SetTerminate([] {});   // the test's own loops must go on
        QString title, label;
        const TDialogAnswer answer = AnswerPassword(QString::fromLatin1(c.typed), c.ok, &title, &label);
        // The cable is present before the login, so the bar and CP210xConnected below prove the
        // cable is looked for only after an accepted password.
        fixture.Devices->AddCable(meter.SlavePath());   // plugged in behind the prompt
        ShowAndLogin(main);
        EXPECT_EQ(title, "Login to Veltrana DMS");
        EXPECT_EQ(label, "Password:");
        // LoginRefused is emitted once for a refused or cancelled try and never for an accepted
        // one.
        EXPECT_EQ(refused.count(), c.accepted ? 0 : 1);
        EXPECT_EQ(list.parentWidget() == main.PanelClient(), c.accepted) << "the user list only after the login";
        EXPECT_EQ(main.findChild<QWidget*>("PanelCP210x")->isVisible(), c.accepted)
            << "the cable is looked for only after the login";
        EXPECT_EQ(VMList->Get<TvmMain>()->CP210xConnected(), c.accepted);
    }
}

TEST(MainWindowTest, CableNoticeBarFollowsTheCable)
{
    TScriptedMeter meter;
    TUnitsFixture fixture;
    TvMain main;
    ShowAndLogin(main);
    auto* bar = main.findChild<QWidget*>("PanelCP210x");
    EXPECT_FALSE(bar->isVisible());
    const TDetectedDevice cable = fixture.Devices->AddCable(meter.SlavePath());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->height(), 37);
    fixture.Devices->Remove(cable);
    EXPECT_FALSE(bar->isVisible());
    // A reader (added with false) is a device too, but the bar must stay hidden for it.
    fixture.Devices->AddReader(false);
    EXPECT_FALSE(bar->isVisible()) << "a reader never shows the bar";
}

TEST(MainWindowTest, VideoButtonIsHiddenForChinese)
{
    TUnitsFixture fixture;
    TvMain main;
    main.show();
    QCoreApplication::processEvents();
    auto* video = main.findChild<QToolButton*>("ButtonKVBYoutube");
    ASSERT_TRUE(video->isVisible());
    // Setting the option alone is not enough: the window reacts on the enLanguageChanged
    // notification. Language 2 hides the video button and 1 shows it again.
    DB->Option().SetLanguage(2);
    MsgRouter->Notify(enLanguageChanged);
    EXPECT_FALSE(video->isVisible());
    DB->Option().SetLanguage(1);
    MsgRouter->Notify(enLanguageChanged);
    EXPECT_TRUE(video->isVisible());
}

TEST(MainWindowTest, NarrowPrimaryScreenMakesTheWindowNarrower)
{
    TUnitsFixture fixture;
    TvMain main;
    const int screen = QGuiApplication::primaryScreen()->geometry().width();
    main.resize(screen + 200, 684);
    // A window wider than the primary screen is cut to the screen width less 10: on a 1920 screen
    // it becomes 1910 wide.
    main.FitToScreen();
    EXPECT_EQ(main.width(), screen - 10);
    main.resize(screen - 100, 684);
    main.FitToScreen();
    EXPECT_EQ(main.width(), screen - 100) << "a screen wide enough leaves the width";
}

// The window tells its view model whether a modal dialog is open, so a download waits for it.
TEST(MainWindowTest, ModalDialogIsReportedToTheController)
{
    TUnitsFixture fixture;
    TvMain main;
    TvmMain& vm = *VMList->Get<TvmMain>();
    // The window has installed the callback, and it reads false while no modal dialog is open.
    ASSERT_TRUE(vm.OnModalActive());
    EXPECT_FALSE(vm.OnModalActive()());
    bool seen = false;
    QDialog dialog(&main);
    // The answer runs while exec is inside its modal loop, so seen records the callback's value
    // during the modality; reject then ends exec.
    const TDialogAnswer answer = TDialogAnswer::Run<QDialog>([&](QDialog& d) {
        seen = vm.OnModalActive()();
        d.reject();
    });
    dialog.exec();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(vm.OnModalActive()());
}

TEST(MainWindowTest, FailureMessageScreenshots)
{
    // Pictures for a person to look at, only when asked for.
    const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR");
    // Runs only when the environment variable names a folder for the pictures.
    if (folder.isEmpty()) {
        GTEST_SKIP() << "VELTRANA_SHOT_DIR not set";
    }
    TUnitsFixture fixture;
    TvmMain& vm = *VMList->Get<TvmMain>();
    TvMain main;
    main.show();
    // Each language number comes with the short name that goes into the file names.
    for (const auto& [language, name] : {std::pair{0, "ko"}, std::pair{3, "fi"}, std::pair{5, "it"}}) {
        SCOPED_TRACE(name);
        DB->Option().SetLanguage(language);
        MsgRouter->Notify(enLanguageChanged);
        // A port failure for lack of permission with a group name; PortFailureText and
        // PortFailureAdvice build the message and the advice from these fields.
        TPortFailure port;
        port.Kind = dcCP210x;
        port.Port = QStringLiteral("/dev/ttyUSB0");
        port.Reason = TPortFailureReason::pfrPermission;
        port.Group = QStringLiteral("dialout");
        const std::pair<QString, QString> messages[] = {
            {TvmMain::ReadingsNotReadText(), QString()},
            {TvmMain::PortFailureText(port), TvmMain::PortFailureAdvice(port)},
            {TvmMain::DownloadBrokenText(), i18n->Localizer().Translate(TvmMain::ReadingsNotSavedText())},
        };
        const char* const shots[] = {"/failure-not-read-", "/failure-port-", "/failure-pulled-"};
        for (size_t i = 0; i < std::size(messages); ++i) {
            // Each pair goes through the same OnFailure callback the view model uses, so the box
            // is the one a user would see.
            vm.OnFailure()(messages[i].first, messages[i].second);
            auto* box = main.findChild<QMessageBox*>("FailureMessage");
            ASSERT_NE(box, nullptr);
            (void)QTest::qWaitForWindowExposed(box, kTestWaitMs);
            // The file name is folder, prefix, language and .png, for example folder +
            // "/failure-port-fi.png".
            box->grab().save(folder + shots[i] + name + ".png");
            // QPointer turns null once the box is deleted; after the posted deferred deletes are
            // run, delete on data() frees the box only if it is still there, so the next findChild
            // meets only the next box.
            const QPointer<QMessageBox> gone = box;
            box->close();   // deletes itself
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete gone.data();
        }
    }
}
