#include "framework/mMsgRouter.Keys.h"
#include "framework/mMsgRouter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

namespace {

using TRouter = TMsgRouter<QString>;

template <class K, class... V>
concept CanNotify = requires(TRouter& r, const K& k, V&&... v) { r.Notify(k, std::forward<V>(v)...); };
template <class K, class... V>
concept CanExcute = requires(TRouter& r, const K& k, V&&... v) { r.Excute(k, std::forward<V>(v)...); };
template <class K, class H>
concept CanOn = requires(TRouter& r, const K& k, const H& h) { r.On(k, h); };
template <class K, class V>
concept CanAnswer = requires(TRouter& r, const K& k, V&& v) { r.SetAnswer(k, std::forward<V>(v)); };
template <class K>
concept CanReadPayload = requires(const TRouter& r, const K& k) { r.Payload(k); };

// A key takes the payload and the call of its declaration, and nothing else.
// Row keys are 64-bit: a key narrowed to an int does not go out.
static_assert(CanNotify<decltype(enUserAssigned), qint64>);
static_assert(!CanNotify<decltype(enUserAssigned), int>);
static_assert(!CanNotify<decltype(enUserAssigned), QString>);
static_assert(!CanNotify<decltype(enUserAssigned), bool>);
static_assert(!CanNotify<decltype(enUserAssigned)>);
static_assert(!CanNotify<decltype(enDeviceChange), int>);
static_assert(CanNotify<decltype(enGlucoseTimeLineDraw)>);
static_assert(!CanNotify<decltype(enGlucoseTimeLineDraw), int>);
static_assert(CanNotify<decltype(enGlucoseFromDevice), std::nullptr_t>);
static_assert(!CanNotify<decltype(enFileWorkCompleteDlgOpen), int>);
static_assert(!CanReadPayload<decltype(enGlucoseTimeLineDraw)>);

static_assert(CanExcute<decltype(enUserEditDlgOpen), TUser*>);
static_assert(!CanExcute<decltype(enUserEditDlgOpen)>);
static_assert(!CanExcute<decltype(enUserEditDlgOpen), int>);
static_assert(!CanNotify<decltype(enUserEditDlgOpen), TUser*>);
static_assert(!CanExcute<decltype(enUserAssigned), int>);
static_assert(!CanExcute<decltype(enHeadFootSettingDlgOpen), int>);

static_assert(CanOn<decltype(enUserAssigned), TMsgProc>);
static_assert(!CanOn<decltype(enUserAssigned), TMsgFunc>);
static_assert(CanOn<decltype(enUserEditDlgOpen), TMsgFunc>);
static_assert(!CanOn<decltype(enUserEditDlgOpen), TMsgProc>);

static_assert(CanAnswer<decltype(enUserListSelectDlgOpen), qint64>);
static_assert(!CanAnswer<decltype(enUserListSelectDlgOpen), int>);
static_assert(!CanAnswer<decltype(enUserListSelectDlgOpen), QString>);
static_assert(!CanAnswer<decltype(enUserEditDlgOpen), int>);

// A key's text is no key: a mistyped one does not compile.
static_assert(!CanNotify<QString>);
static_assert(!CanNotify<const char*>);
static_assert(!CanNotify<QString, qint64>);
static_assert(!CanExcute<QString>);
static_assert(!CanOn<QString, TMsgProc>);
static_assert(!CanOn<QString, TMsgFunc>);

// Other declarations of the same texts, as a second layer would make them.
inline constexpr TNotifyKey<qint64> assigned{"enUserAssigned"};
inline constexpr TExcuteKey<TNoPayload, qint64> selectDlgOpen{"enUserListSelectDlgOpen"};
inline constexpr TExcuteKey<TUser*> editDlgOpen{"enUserEditDlgOpen"};

// Typed sends reach what is subscribed under the key's text, and the slot reads back as the key's type.
TEST(RouterKeyTest, TypedCallsUseTheKeysText)
{
    TRouter router;
    QStringList ran;
    router.On(assigned, MakeProc([&] { ran << QString::number(router.Payload(enUserAssigned)); }));
    router.On(selectDlgOpen, MakeFunc([&] {
                  router.SetAnswer(enUserListSelectDlgOpen, qint64{7});
                  return true;
              }));
    router.Notify(enUserAssigned, qint64{42});
    EXPECT_EQ(ran, QStringList{"42"});
    EXPECT_TRUE(router.Excute(enUserListSelectDlgOpen));
    EXPECT_EQ(router.Answer(enUserListSelectDlgOpen), 7);

    router.On(enUserEditDlgOpen, MakeFunc([] { return true; }));
    EXPECT_TRUE(router.HasExecutor(editDlgOpen));
    router.RemoveHandler(enUserEditDlgOpen);
    EXPECT_FALSE(router.HasExecutor(enUserEditDlgOpen));
}

} // namespace
