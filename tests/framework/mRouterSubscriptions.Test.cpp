#include "framework/mRouterSubscriptions.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"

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

} // namespace
