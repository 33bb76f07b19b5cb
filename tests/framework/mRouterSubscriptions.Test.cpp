#include "framework/mRouterSubscriptions.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/m.Export.h"
#include "support/FixtureSubscriptions.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace {

// What an owner leaves on the router when it ends, and what it must not take with it.
TEST(RouterSubscriptionsTest, OwnerEndTakesItsOwnHandlersOnly)
{
    struct Case
    {
        const char* name;
        bool ownerFirst;   // the owner registers the executor of enHeadFootSettingDlgOpen before another does
        // Runs while the owner lives, after it has subscribed; AOther is the other owner.
        std::function<void(TRouterSubscriptions&, std::optional<TRouterSubscriptions>&)> during;
        bool executorAfter;   // the executor of enHeadFootSettingDlgOpen is there after the owner ended
    };
    const Case cases[] = {
        {"its handlers and its executor leave with it", true, [](TRouterSubscriptions&, std::optional<TRouterSubscriptions>&) {},
         false},
        // A second registration for a key is refused; the refused owner must not take the first
        // owner's executor with it when it ends.
        {"a refused executor is not its to remove", false,
         [](TRouterSubscriptions& AOwner, std::optional<TRouterSubscriptions>&) {
             EXPECT_THROW(AOwner.On(enHeadFootSettingDlgOpen, [] { return false; }), ERouterMethodIDAlreadyExists);
         },
         true},
        // Its executor was taken off and another put in its place: that one stays.
        {"an executor put in place of its own is not its to remove", true,
         [](TRouterSubscriptions&, std::optional<TRouterSubscriptions>& AOther) {
             MsgRouter->RemoveHandler(enHeadFootSettingDlgOpen);
             AOther.emplace();
             AOther->On(enHeadFootSettingDlgOpen, [] { return true; });
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServicesInitialize();
        int others = 0, mine = 0;
        const TMsgProc other = MakeProc([&] { ++others; });
        MsgRouter->On(enUserAssigned, other);
        std::optional<TRouterSubscriptions> first;
        {
            TRouterSubscriptions owner;
            if (c.ownerFirst)
                owner.On(enHeadFootSettingDlgOpen, [] { return true; });
            else {
                first.emplace();
                first->On(enHeadFootSettingDlgOpen, [] { return true; });
            }
            owner.On(enUserAssigned, [&] { ++mine; });
            owner.On({enGlucoseFromDevice, enGlucoseFromUser}, MakeProc([&] { ++mine; }));
            c.during(owner, first);
            MsgRouter->Notify(enUserAssigned, qint64{1});
            EXPECT_EQ(mine, 1);
        }
        MsgRouter->Notify(enUserAssigned, qint64{2});
        MsgRouter->Notify(enGlucoseFromDevice, nullptr);
        MsgRouter->Notify(enGlucoseFromUser, nullptr);
        EXPECT_EQ(mine, 1) << "no handler of the ended owner runs";
        EXPECT_EQ(others, 2) << "another's handler of the same key stays";
        EXPECT_EQ(MsgRouter->SubscriberCount(enUserAssigned), 1);
        EXPECT_EQ(MsgRouter->HasExecutor(enHeadFootSettingDlgOpen), c.executorAfter);
        EXPECT_EQ(MsgRouter->Excute(enHeadFootSettingDlgOpen), c.executorAfter);
        first.reset();
        ServicesFinalize();
    }
}

// A test's stand-in answers a key in place of the program's executor while the fixture lasts; then
// the program's answers again, unless its owner ended meanwhile.
TEST(RouterSubscriptionsTest, StandInGivesTheKeyBackToTheProgramsExecutor)
{
    struct Case
    {
        const char* name;
        bool program;       // the program has an executor of the key
        int standIns;       // stand-ins the fixture puts in, one after the other
        bool programEnds;   // the program's owner ends while stood in for
        const char* during;
        const char* after;
    };
    const Case cases[] = {
        {"the program's comes back", true, 1, false, "stand-in 1", "program"},
        {"a second stand-in of the same key", true, 2, false, "stand-in 2", "program"},
        {"its owner ended meanwhile", true, 1, true, "stand-in 1", ""},
        {"the program has none", false, 1, false, "stand-in 1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServicesInitialize();
        QStringList ran;
        const auto answer = [&] {
            ran.clear();
            MsgRouter->Excute(enHeadFootSettingDlgOpen);
            return ran.join(' ');
        };
        auto program = std::make_unique<TRouterSubscriptions>();
        if (c.program)
            program->On(enHeadFootSettingDlgOpen, [&] { ran << "program"; return true; });
        {
            TFixtureSubscriptions fixture;
            for (int i = 1; i <= c.standIns; ++i)
                fixture.StandIn(enHeadFootSettingDlgOpen, [&ran, i] { ran << QStringLiteral("stand-in %1").arg(i); return true; });
            if (c.programEnds)
                program.reset();
            EXPECT_EQ(answer(), c.during);
        }
        EXPECT_EQ(answer(), c.after);
        program.reset();
        EXPECT_FALSE(MsgRouter->HasExecutor(enHeadFootSettingDlgOpen));
        ServicesFinalize();
    }
}

// At shut-down the router may end before the owners that subscribed to it.
TEST(RouterSubscriptionsTest, OwnerOutlivingTheRouterEndsQuietly)
{
    ServicesInitialize();
    auto owner = std::make_unique<TRouterSubscriptions>();
    owner->On(enLanguageChanged, [] {});
    owner->On(enDeviceWriteDateDlgOpen, [] { return true; });
    ServicesFinalize();
    EXPECT_NO_THROW(owner.reset());
}

// A handler that takes the payload gets what the sender sent, also after an earlier handler of the
// same key has sent another key (which takes the shared slot over).
TEST(RouterSubscriptionsTest, HandlersGetThePayloadTheSenderSent)
{
    ServicesInitialize();
    {
        TRouterSubscriptions owner;
        std::vector<qint64> got;
        owner.On(enUserAssigned, [&](qint64 AUserID) {
            got.push_back(AUserID);
            MsgRouter->Notify(enUserUpdated, AUserID + 1);
        });
        owner.On(enUserUpdated, [&](qint64 AUserID) { got.push_back(AUserID); });
        owner.On(enUserAssigned, [&](qint64 AUserID) { got.push_back(AUserID); });
        owner.On(enGlucoseExportDlgOpen, [&](const TGlucoseExportInfo& AInfo) { return AInfo.PeriodType == 2; });
        MsgRouter->Notify(enUserAssigned, qint64{3000000000});
        EXPECT_EQ(got, (std::vector<qint64>{3000000000, 3000000001, 3000000000}));
        EXPECT_TRUE(MsgRouter->Excute(enGlucoseExportDlgOpen, TGlucoseExportInfo{TOutputFmt::ofCsv, 2}));
        EXPECT_FALSE(MsgRouter->Excute(enGlucoseExportDlgOpen, TGlucoseExportInfo{TOutputFmt::ofCsv, 0}));
    }
    ServicesFinalize();
}

// Every kind of handler an owner gives, pre-subscribers and pre-executors too, is off the router
// once it ends.
TEST(RouterSubscriptionsTest, EndTakesEveryKindOfHandlerOff)
{
    ServicesInitialize();
    {
        TRouterSubscriptions owner;
        int ran = 0;
        owner.On(enLanguageChanged, [&] { ++ran; });
        owner.OnBefore(enLanguageChanged, [&] { ++ran; });
        owner.OnBefore(enUserAssigned, [&](qint64) { ++ran; });
        owner.On(enDeviceWriteDateDlgOpen, [&] { return ++ran > 0; });
        owner.OnBefore(enDeviceWriteDateDlgOpen, [&] { return ++ran > 0; });
        EXPECT_TRUE(owner.OnRouter());
        owner.End();
        EXPECT_FALSE(owner.OnRouter());
        MsgRouter->Notify(enLanguageChanged);
        MsgRouter->Notify(enUserAssigned, qint64{1});
        EXPECT_FALSE(MsgRouter->Excute(enDeviceWriteDateDlgOpen));
        EXPECT_EQ(ran, 0);
    }
    ServicesFinalize();
}

} // namespace
