#include "framework/mRouterSubscriptions.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/m.Export.h"

#include <gtest/gtest.h>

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
        // Runs while the owner lives, after it has subscribed.
        std::function<void(TRouterSubscriptions&)> during;
        bool executorAfter;   // the executor of enHeadFootSettingDlgOpen is there after the owner ended
    };
    const Case cases[] = {
        {"its handlers and its executor leave with it", [](TRouterSubscriptions&) {}, false},
        // A second registration for a key is refused; the refused owner must not take the first
        // owner's executor with it when it ends.
        {"a refused executor is not its to remove",
         [](TRouterSubscriptions& AOwner) {
             EXPECT_THROW(AOwner.On(enHeadFootSettingDlgOpen, [] { return false; }), ERouterMethodIDAlreadyExists);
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
            if (c.executorAfter) {
                first.emplace();
                first->On(enHeadFootSettingDlgOpen, [] { return true; });
            } else
                owner.On(enHeadFootSettingDlgOpen, [] { return true; });
            owner.On(enUserAssigned, [&] { ++mine; });
            owner.On({enGlucoseFromDevice, enGlucoseFromUser}, MakeProc([&] { ++mine; }));
            c.during(owner);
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
        first.reset();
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
