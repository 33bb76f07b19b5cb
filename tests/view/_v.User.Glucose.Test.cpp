// The readings page as a person sees it: the header for a stored person or a meter's download, the
// docked logbook and chart layout, and the confirmation before leaving unassigned readings.
#include "view/_v.User.Glucose.h"

#include "device/mDevice.InfoKeys.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/m.Preference.h"
#include "support/FixtureSubscriptions.h"
#include "support/UnitsFixture.h"
#include "view/_v.Glucose.Analyser.h"
#include "view/_v.Glucose.Chart.h"
#include "view/_v.Glucose.Logbook.h"
#include "view/_v.Glucose.SingleView.h"
#include "view/_v.Glucose.TabView.h"
#include "viewmodel/vm.Main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedLayout>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {


// The start-up forms the page docks, made in the program's order, and the page.
struct TPageFixture
{
    // The docked forms are made before the page, in the program's order, and destroyed in reverse,
    // so the page goes first while the forms it docks still exist.
    TPageFixture()
    {
        Tab = std::make_unique<TvGlucoseTabView>();
        Single = std::make_unique<TvGlucoseSingleView>();
        Logbook = std::make_unique<TvGlucoseLogbook>();
        Chart = std::make_unique<TvGlucoseChart>();
        Analyser = std::make_unique<TvGlucoseAnalyser>();
        Page = std::make_unique<TvUserGlucose>();
        // A fixed size so the header and docks are laid out the same in every run.
        Page->resize(1135, 621);
        Page->show();
    }
    ~TPageFixture()
    {
        Page.reset();
        Analyser.reset();
        Chart.reset();
        Logbook.reset();
        Single.reset();
        Tab.reset();
    }
    template <class W> W* Find(const char* AName) const { return Page->findChild<W*>(QString::fromLatin1(AName)); }
    bool Shown(const char* AName) const { return Find<QWidget>(AName)->isVisibleTo(Page.get()); }
    // Returns what a panel shows when its layout is a QStackedLayout, else null, so a comparison
    // with an expected form fails instead of crashing.
    QWidget* Docked(QWidget* APanel) const
    {
        auto* stack = qobject_cast<QStackedLayout*>(APanel->layout());
        return stack ? stack->currentWidget() : nullptr;
    }

    TUnitsFixture Units;
    std::unique_ptr<TvGlucoseTabView> Tab;
    std::unique_ptr<TvGlucoseSingleView> Single;
    std::unique_ptr<TvGlucoseLogbook> Logbook;
    std::unique_ptr<TvGlucoseChart> Chart;
    std::unique_ptr<TvGlucoseAnalyser> Analyser;
    std::unique_ptr<TvUserGlucose> Page;
};

// Stores a person with only a name and returns the ID the database gave it.
qint64 StoreUser()
{
    TUser user;
    user.SetFirstName(QStringLiteral("Mari"));
    user.SetLastName(QStringLiteral("Tamm"));
    DB->UserUpdate(user);
    return user.ID();
}

// Info list of a meter, set by info key, for building a download adapter in the tests.
TStringList Meter()
{
    TStringList info;
    SetInfo(info, ikType, 1);
    SetInfo(info, ikModel, 48);
    SetInfo(info, ikID, QStringLiteral("0123"));
    SetInfo(info, ikIDCode, QStringLiteral("4567"));
    return info;
}

// Presses a button of the question box once it is open, and keeps its text.
void AnswerQuestion(QMessageBox::StandardButton AButton, QString* AText)
{
    // Polls every 10 ms because the box is modal: the lambda runs inside the box's own event loop
    // once it appears. It stops and deletes its timer on the first visible box, and checks that No
    // is the box's default button before pressing the chosen one.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                timer->stop();
                timer->deleteLater();
                *AText = box->text();
                EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
                box->button(AButton)->click();
                return;
            }
    });
    timer->start();
}

} // namespace

TEST(UserGlucoseForm, HeaderFollowsWhetherAPersonOrADownloadIsShown)
{
    // With no person the assign buttons show and creating a user is off; a stored person's ID
    // brings in the person toolbars and name. A download without readings leaves creating off, and
    // an ID no one has (id + 1000) brings the assign buttons back.
    TPageFixture fixture;
    EXPECT_TRUE(fixture.Shown("ButtonGroupNewDevice"));
    EXPECT_FALSE(fixture.Find<QToolButton>("ButtonCreateNewUser")->isEnabled()) << "no download kept";

    const qint64 id = StoreUser();
    MsgRouter->Notify(enUserAssigned, id);
    EXPECT_FALSE(fixture.Shown("ButtonGroupNewDevice"));
    EXPECT_FALSE(fixture.Shown("ToolBarDeleteData"));
    EXPECT_TRUE(fixture.Shown("ToolBarUserList"));
    EXPECT_TRUE(fixture.Shown("PanelUserLabels"));
    EXPECT_TRUE(fixture.Find<QLabel>("LabelUserName")->text().contains("Mari"));
    EXPECT_TRUE(fixture.Shown("ToolBarExport"));

    MsgRouter->Notify(enGlucoseFromDevice,
                                         std::make_shared<TGlucoseDownloadAdater>(nullptr, Meter()));
    EXPECT_FALSE(fixture.Find<QToolButton>("ButtonCreateNewUser")->isEnabled()) << "a download without readings";

    // The real ID is assigned again first, so the switch that follows starts from a shown person.
    MsgRouter->Notify(enUserAssigned, id);
    MsgRouter->Notify(enUserAssigned, id + 1000);
    EXPECT_TRUE(fixture.Shown("ButtonGroupNewDevice")) << "an ID no one has";
    EXPECT_FALSE(fixture.Shown("ToolBarUserList"));
}

TEST(UserGlucoseForm, DocksTheLogbookAndTheLayoutInForce)
{
    // The logbook panel always docks the logbook; the view panel docks the single or tab view by
    // the chart layout preference. Switching to the other layout and back checks the panel
    // follows, and leaves the preference as found for later tests.
    TPageFixture fixture;
    EXPECT_EQ(fixture.Docked(fixture.Page->PanelLogBook()), fixture.Logbook.get());
    const QWidget* first = fixture.Docked(fixture.Page->PanelView());
    const TChartLayout start = ServiceList->Get<TPreferenceChart>()->Layout();
    EXPECT_EQ(first, start == TChartLayout::clSingle ? static_cast<QWidget*>(fixture.Single.get()) : fixture.Tab.get());

    const TChartLayout other = start == TChartLayout::clSingle ? TChartLayout::clTab : TChartLayout::clSingle;
    ServiceList->Get<TPreferenceChart>()->SetLayout(other);
    EXPECT_EQ(fixture.Docked(fixture.Page->PanelView()), other == TChartLayout::clSingle ? static_cast<QWidget*>(fixture.Single.get()) : fixture.Tab.get());
    ServiceList->Get<TPreferenceChart>()->SetLayout(start);
    EXPECT_EQ(fixture.Docked(fixture.Page->PanelView()), first);
}

TEST(UserGlucoseForm, LeavingUnassignedReadingsAsksFirst)
{
    TPageFixture fixture;
    int opened = 0;
    TFixtureSubscriptions counter;
    counter.On(enUserListFormOpen, [&] { ++opened; });

    // No first, then Yes: the list form opens only after Yes, so opened goes from 0 to 1.
    // AnswerQuestion is armed before the click because the click waits in the question's loop.
    for (const auto& [answer, expected] : {std::pair{QMessageBox::No, 0}, std::pair{QMessageBox::Yes, 1}}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        QString text;
        AnswerQuestion(answer, &text);
        fixture.Find<QToolButton>("ButtonDeleteData")->click();
        EXPECT_EQ(text, "There are unsaved changes on this logbook. Continue?");
        EXPECT_EQ(opened, expected);
    }
}

namespace {

// The messages the default handler put up, closed: how many.
int TakeShownErrors()
{
    // Counts and closes only visible boxes named ExceptionMessageBox, so other windows don't
    // change the count.
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w);
            box && box->isVisible() && box->objectName() == "ExceptionMessageBox") {
            ++shown;
            box->close();
        }
    return shown;
}

}   // namespace

// The target range and its unit lie on a panel that opens the targets too, and the name on the
// header: one click on any of them opens one dialog, and for a person deleted meanwhile one
// message says so.
TEST(UserGlucoseForm, OneClickOpensOneDialog)
{
    // The router's handlers for both open keys are replaced by counters returning false, so no
    // real dialog opens. Each clickable label and panel must count one open per click; once the
    // person is deleted it must count none and put up one error message instead.
    TPageFixture fixture;
    const qint64 id = StoreUser();
    MsgRouter->Notify(enUserSelect, id);
    QApplication::processEvents();
    int opened = 0;
    MsgRouter->RemoveHandler(enUserEditDlgOpen);
    MsgRouter->RemoveHandler(enUserEditHypoHyperDlgOpen);
    TFixtureSubscriptions standIns;
    for (const auto& key : {enUserEditDlgOpen, enUserEditHypoHyperDlgOpen})
        standIns.On(key, [&](TUser*) {
            ++opened;
            return false;
        });
    const char* const clicked[] = {"LabelTargetGlucose", "LabelGlucoseUnit", "PanelTargetGlucose", "LabelUserName"};
    for (const bool deleted : {false, true}) {
        if (deleted)
            DB->UserDelete(id);
        for (const char* name : clicked) {
            SCOPED_TRACE(std::string(name) + (deleted ? ", the person deleted" : ""));
            auto* target = fixture.Find<QWidget>(name);
            ASSERT_NE(target, nullptr);
            opened = 0;
            QTest::mouseClick(target, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(opened, deleted ? 0 : 1);
            EXPECT_EQ(TakeShownErrors(), deleted ? 1 : 0);
        }
    }
}

// "Lisää olemassa olevalle käyttäjälle" is far longer than the English caption the buttons were
// designed for: each button must still show its caption whole, inside the button group.
TEST(UserGlucoseForm, AssignButtonsShowTheirCaptionsWholeInEveryLanguage)
{
    // Each language is applied through enLanguageChanged and the event loop before measuring; each
    // caption must fit its button's size hint and stay inside the group. Language 1 is restored
    // afterwards.
    TPageFixture fixture;
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(language);
        DB->Option().SetLanguage(language);
        MsgRouter->Notify(enLanguageChanged);
        QApplication::processEvents();
        auto* group = fixture.Find<QWidget>("ButtonGroupNewDevice");
        for (const char* name : {"ButtonCreateNewUser", "ButtonAddExistsUser"}) {
            SCOPED_TRACE(name);
            auto* button = fixture.Find<QToolButton>(name);
            EXPECT_GE(button->width(), button->sizeHint().width()) << name << " " << button->text().toStdString();
            EXPECT_TRUE(group->rect().contains(button->geometry())) << name << " leaves its group";
        }
    }
    DB->Option().SetLanguage(1);
    MsgRouter->Notify(enLanguageChanged);
}
