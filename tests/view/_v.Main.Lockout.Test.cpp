// The lockout as someone at the computer would try to pass it: while the password is asked for, a
// screen reader's actions, keys and clicks sent straight to the controls of the main window, the
// user list and the readings page open nothing; once the password is accepted they all work.
#include "view/_v.Main.h"

#include "Accessible.h"
#include "model/_svc.DB.h"
#include "support/DialogAnswer.h"
#include "support/ScriptedMeter.h"
#include "support/TestWait.h"
#include "support/UnitsFixture.h"
#include "support/UserFixture.h"
#include "view/_v.User.Glucose.h"
#include "view/_v.UserList.Form.h"
#include "view/mvw.Openers.h"
#include "view/mvw.StartupViews.h"
#include "view/mvw.vForm.Owner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Every window that opens besides the main window and the prompt is written down and closed again,
// so that a modal one does not hold the test.
class TWindowWatch
{
public:
    explicit TWindowWatch(const QWidget* AMain) : FMain(AMain)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Look(); });
        FTimer.start(20);
    }
    QStringList Opened() const { return FOpened; }
    void Forget() { FOpened.clear(); }

private:
    void Look()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w == FMain || w->objectName() == QLatin1String("PasswordDlg"))
                continue;
            FOpened << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
        }
    }
    const QWidget* FMain;
    QTimer FTimer;
    QStringList FOpened;
};

// The program's start-up windows with the dialog openers, password use on.
struct TLockedStart
{
    TLockedStart()
    {
        StorePerson({QStringLiteral("Maija"), QStringLiteral("Berg"), 20, {}, {}});
        DB->Option().SetPassword(QStringLiteral("Secret7"));
        DB->Option().SetPasswordUse(1);
        const TStartupViews views = AddStartupViews(Forms);
        Main = views.Main;
        List = views.List;
        Page = views.Page;
        InstallDialogOpeners();
    }
    ~TLockedStart()
    {
        RemoveDialogOpeners();
        Forms.Clear();
    }

    // The controls that open something or show a person's data, on the window each lives in.
    std::vector<QAbstractButton*> Controls() const
    {
        std::vector<QAbstractButton*> all;
        for (const char* name : {"ButtonSetting", "ButtonAbout", "ButtonsCp210x"})
            all.push_back(Main->findChild<QAbstractButton*>(QString::fromLatin1(name)));
        all.push_back(List->findChild<QAbstractButton*>(QStringLiteral("ButtonUserInfo")));
        for (const char* name : {"ButtonCreateNewUser", "ButtonAddExistsUser", "ButtonPrevious", "ButtonExportReport",
                                 "ButtonExportExcel", "ButtonExportCSV", "ButtonDeleteData"})
            all.push_back(Page->findChild<QAbstractButton*>(QString::fromLatin1(name)));
        return all;
    }

    TUnitsFixture Units;
    TvFormOwner Forms;
    TvMain* Main = nullptr;
    TvUserListForm* List = nullptr;
    TvUserGlucose* Page = nullptr;
};

// Runs AWhile once the prompt is open, then types APassword and presses OK.
TDialogAnswer WhileThePromptIsUp(std::function<void()> AWhile, const QString& APassword)
{
    return TDialogAnswer::Run<QInputDialog>([=](QInputDialog& prompt) {
        AWhile();
        prompt.setTextValue(APassword);
        prompt.accept();
    });
}

// Every way there is to set a control off, short of the window system's own input.
void PressEveryWay(QAbstractButton* AButton)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(AButton);
    ASSERT_TRUE(face && face->actionInterface()) << AButton->objectName().toStdString();
    for (const QString& action : face->actionInterface()->actionNames())
        face->actionInterface()->doAction(action);
    SendKey(AButton, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    SendKey(AButton, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QTest::mouseClick(AButton, Qt::LeftButton);
}

} // namespace

TEST(MainWindowLockout, NoControlOfAnyWindowCanBeReachedUntilThePasswordIsAccepted)
{
    TLockedStart start;
    TWindowWatch watch(start.Main);
    const std::vector<QAbstractButton*> controls = start.Controls();
    for (QAbstractButton* control : controls)
        ASSERT_TRUE(control);
    auto* userInfo = start.List->findChild<QAbstractButton*>(QStringLiteral("ButtonUserInfo"));

    const TDialogAnswer prompt = WhileThePromptIsUp([&] {
        for (QAbstractButton* control : controls) {
            SCOPED_TRACE(control->objectName().toStdString());
            PressEveryWay(control);
            // A press lands a moment later, from a timer.
            QTest::qWait(250);
            EXPECT_TRUE(watch.Opened().isEmpty()) << "opened behind the prompt: " << watch.Opened().join(", ").toStdString();
            watch.Forget();
        }
        EXPECT_FALSE(userInfo->isChecked()) << "the user card was shown";
        EXPECT_NE(start.List->parentWidget(), start.Main->PanelClient()) << "the user list was shown";
        EXPECT_NE(start.Page->parentWidget(), start.Main->PanelClient()) << "a readings page was shown";
    }, QStringLiteral("Secret7"));
    start.Main->show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return start.List->parentWidget() == start.Main->PanelClient(); }, kTestWaitMs));
    EXPECT_TRUE(prompt.Answered());

    // Logged in: everything works as it did.
    auto* setting = start.Main->findChild<QAbstractButton*>(QStringLiteral("ButtonSetting"));
    QAccessible::queryAccessibleInterface(setting)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.Opened().contains(QStringLiteral("vPreferencesDlg")); }, kTestWaitMs));
    EXPECT_TRUE(DoAccessibleAction(userInfo, QAccessibleActionInterface::toggleAction()));
    EXPECT_TRUE(start.Main->centralWidget()->isEnabled());
    EXPECT_TRUE(start.List->isEnabled());
    EXPECT_TRUE(start.Page->isEnabled());
}

// A refused login leaves every window out of reach until the program has ended.
TEST(MainWindowLockout, ARefusedLoginLeavesEveryWindowOutOfReach)
{
    TLockedStart start;
    start.Main->SetTerminate([] {});
    const TDialogAnswer prompt = WhileThePromptIsUp([] {}, QStringLiteral("secret7"));
    QSignalSpy refused(start.Main, &TvMain::LoginRefused);
    start.Main->show();
    ASSERT_TRUE(refused.wait(5000));
    TWindowWatch watch(start.Main);
    for (QAbstractButton* control : start.Controls())
        PressEveryWay(control);
    QTest::qWait(250);
    EXPECT_TRUE(watch.Opened().isEmpty()) << "opened: " << watch.Opened().join(", ").toStdString();
}
