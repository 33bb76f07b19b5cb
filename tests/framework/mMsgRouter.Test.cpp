/*
 * Tests TMsgRouter with typed notify and execute keys. On and OnBefore register subscribers,
 * pre-subscribers, executors and pre-executors; Notify runs every pre-subscriber and then every
 * subscriber, while Excute runs the pre-executor and then the executor and returns the executor's
 * result. A send is synchronous and may nest, and an exception from a handler stops the send and
 * reaches the sender. The payload slot can be read through Payload only while a send runs, whereas
 * an answer set by SetAnswer outlives the send. The router owns its handlers until it is
 * destroyed, and refuses a second executor for a key as well as an empty handler.
 */
#include "framework/mMsgRouter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>

namespace {

using TRouter = TMsgRouter<QString>;

// Passed by raw pointer as a payload; the "borrowed object" case reads ID 7 back through it.
struct TUser
{
    int ID = 7;
};

// The keys of these cases, declared as the program's are.
inline constexpr TNotifyKey<TNoPayload> enK{"k"};
inline constexpr TExcuteKey<TNoPayload> exK{"k"};   // the same text, sent as an executor
inline constexpr TNotifyKey<TNoPayload> enK1{"k1"};
inline constexpr TNotifyKey<TNoPayload> enK2{"k2"};
inline constexpr TNotifyKey<TNoPayload> enK3{"k3"};
inline constexpr TNotifyKey<TNoPayload> enOther{"other"};
inline constexpr TNotifyKey<TNoPayload> enInner{"inner"};
inline constexpr TNotifyKey<TNoPayload> enNone{"none"};
inline constexpr TExcuteKey<TNoPayload> exNone{"none"};
// Keys named as the program's own, used where a case mirrors a real flow; enUserEditDlgOpen
// carries a TUser*.
inline constexpr TNotifyKey<TNoPayload> enGlucoseReportDlgEnd{"enGlucoseReportDlgEnd"};
inline constexpr TExcuteKey<TNoPayload> enGlucoseExportDlgOpen{"enGlucoseExportDlgOpen"};
inline constexpr TExcuteKey<TUser*> enUserEditDlgOpen{"enUserEditDlgOpen"};

// Handlers append their names to the journal, so a case can compare what ran and in which order.
struct Journal
{
    QStringList entries;
    // Each call wraps a new closure, and removal matches the closure rather than its code, so two
    // Proc("a") calls make two different handlers.
    TMsgProc Proc(const QString& name) { return MakeProc([this, name] { entries << name; }); }
    TMsgFunc Func(const QString& name, bool result)
    {
        // Records the name and returns a fixed result, so the value of Excute shows whose answer
        // counted.
        return MakeFunc([this, name, result] { entries << name; return result; });
    }
    // Names joined by single spaces, or an empty string when nothing ran.
    QString Text() const { return entries.join(' '); }
};

TEST(MsgRouterTest, SubscriptionsAndSends)
{
    struct Case
    {
        const char* name;
        std::function<void(TRouter&, Journal&)> setup;
        std::function<bool(TRouter&)> send;   // the result of an Excute, or true
        const char* ran;
        bool result;
    };
    const Case cases[] = {
        {"key nobody subscribed to", [](TRouter&, Journal&) {},
         [](TRouter& r) { r.Notify(enNone); return true; }, "", true},
        {"same closure twice on one key runs once",
         [](TRouter& r, Journal& j) { TMsgProc p = j.Proc("a"); r.On(enK, p); r.On(enK, p); },
         [](TRouter& r) { r.Notify(enK); return true; }, "a", true},
        {"one closure on several keys",
         [](TRouter& r, Journal& j) { TMsgProc p = j.Proc("a"); r.On(enK1, p); r.On(enK2, p); },
         [](TRouter& r) { r.Notify(enK1); r.Notify(enK2); r.Notify(enK3); return true; }, "a a", true},
        {"subscribers in subscription order, every pre-subscriber first",
         [](TRouter& r, Journal& j) {
             // Registration order is interleaved, yet both OnBefore handlers run before both On
             // handlers, each group in its own order; "x" on another key does not run.
             r.On(enK, j.Proc("s1"));
             r.OnBefore(enK, j.Proc("p1"));
             r.On(enK, j.Proc("s2"));
             r.OnBefore(enK, j.Proc("p2"));
             r.On(enOther, j.Proc("x"));
         },
         [](TRouter& r) { r.Notify(enK); return true; }, "p1 p2 s1 s2", true},
        {"executor runs after a False pre-executor",
         [](TRouter& r, Journal& j) { r.OnBefore(exK, j.Func("pre", false)); r.On(exK, j.Func("exec", true)); },
         [](TRouter& r) { return r.Excute(exK); }, "pre exec", false},
        {"pre-executor True and executor True",
         [](TRouter& r, Journal& j) { r.OnBefore(exK, j.Func("pre", true)); r.On(exK, j.Func("exec", true)); },
         [](TRouter& r) { return r.Excute(exK); }, "pre exec", true},
        {"only an executor: its True", [](TRouter& r, Journal& j) { r.On(exK, j.Func("exec", true)); },
         [](TRouter& r) { return r.Excute(exK); }, "exec", true},
        {"only an executor: its False", [](TRouter& r, Journal& j) { r.On(exK, j.Func("exec", false)); },
         [](TRouter& r) { return r.Excute(exK); }, "exec", false},
        {"no executor is not confirmed", [](TRouter& r, Journal& j) { r.OnBefore(exK, j.Func("pre", true)); },
         [](TRouter& r) { return r.Excute(exK); }, "pre", false},
        {"executors and subscribers of one key are apart",
         [](TRouter& r, Journal& j) { r.On(enK, j.Proc("s")); r.On(exK, j.Func("exec", true)); },
         [](TRouter& r) { r.Notify(enK); return r.Excute(exK); }, "s exec", true},
        {"Clear keeps pre-subscribers and pre-executors",
         [](TRouter& r, Journal& j) {
             // Clear removes only the On handlers, so "p" and "pre" still run, and Excute returns
             // false because no executor is left.
             r.OnBefore(enK, j.Proc("p"));
             r.On(enK, j.Proc("s"));
             r.OnBefore(exK, j.Func("pre", true));
             r.On(exK, j.Func("exec", true));
             r.Clear();
         },
         [](TRouter& r) { r.Notify(enK); return r.Excute(exK); }, "p pre", false},
        {"RemoveHandler takes one subscriber off one key",
         [](TRouter& r, Journal& j) {
             TMsgProc a = j.Proc("a");
             r.On(enK, a);
             r.On(enK, j.Proc("b"));
             r.On(enOther, a);
             // Only the enK entry of a is removed, so the enK send runs b and the enOther send
             // still runs a, giving "b a".
             r.RemoveHandler(enK, a);
             r.RemoveHandler(enK, j.Proc("a"));   // equal code, another closure: nothing
             // Removing from a key with no handlers does nothing and does not throw.
             r.RemoveHandler(enNone, a);
         },
         [](TRouter& r) { r.Notify(enK); r.Notify(enOther); return true; }, "b a", true},
        {"RemoveHandler of a key takes the executor, not the pre-executor",
         [](TRouter& r, Journal& j) {
             r.OnBefore(exK, j.Func("pre", true));
             r.On(exK, j.Func("exec", true));
             // The key-only overload removes the executor and leaves the pre-executor; on a key
             // with no executor it does nothing.
             r.RemoveHandler(exK);
             r.RemoveHandler(exNone);
         },
         [](TRouter& r) { return r.Excute(exK); }, "pre", false},
        {"a handler's send runs to its end before the next handler",
         [](TRouter& r, Journal& j) {
             r.On(enK, j.Proc("a"));
             // The nested Notify finishes before the next handler, giving "a i b".
             r.On(enK, MakeProc([&r] { r.Notify(enInner); }));
             r.On(enInner, j.Proc("i"));
             r.On(enK, j.Proc("b"));
         },
         [](TRouter& r) { r.Notify(enK); return true; }, "a i b", true},
        {"export: the end handler runs for the executor's send and the sender's",
         [](TRouter& r, Journal& j) {
             r.On(enGlucoseReportDlgEnd, j.Proc("end"));
             // The executor itself notifies the end key, and the sender then notifies it again, so
             // "end" runs twice.
             r.On(enGlucoseExportDlgOpen, MakeFunc([&r] { r.Notify(enGlucoseReportDlgEnd); return true; }));
         },
         [](TRouter& r) {
             const bool ok = r.Excute(enGlucoseExportDlgOpen);
             r.Notify(enGlucoseReportDlgEnd);
             return ok;
         },
         "end end", true},
        {"a handler subscribing during a send joins the next send",
         [](TRouter& r, Journal& j) {
             // Traced: the first send adds one "late" handler that does not run in that send; the
             // second send runs it once and adds another that does not run, so the journal shows
             // "late" once.
             r.On(enK, MakeProc([&r, &j] { r.On(enK, j.Proc("late")); }));
         },
         [](TRouter& r) { r.Notify(enK); r.Notify(enK); return true; }, "late", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh router and journal per case, so no handler leaks between cases.
        TRouter router;
        Journal journal;
        c.setup(router, journal);
        EXPECT_EQ(c.send(router), c.result);
        EXPECT_EQ(journal.Text(), c.ran);
    }
}

TEST(MsgRouterTest, HandlerExceptionReachesTheSenderAndStopsTheRest)
{
    // Each case checks which journal entries were written before the throw; the handlers after the
    // thrower must not run.
    struct Case { const char* name; std::function<void(TRouter&, Journal&)> setup; std::function<void(TRouter&)> send; const char* ran; };
    const Case cases[] = {
        {"subscriber",
         [](TRouter& r, Journal& j) {
             r.On(enK, j.Proc("a"));
             r.On(enK, MakeProc([] { throw EConvertError("bad"); }));
             r.On(enK, j.Proc("b"));
         },
         [](TRouter& r) { r.Notify(enK); }, "a"},
        {"pre-subscriber",
         [](TRouter& r, Journal& j) {
             r.OnBefore(enK, MakeProc([] { throw EConvertError("bad"); }));
             r.On(enK, j.Proc("s"));
         },
         [](TRouter& r) { r.Notify(enK); }, ""},
        {"pre-executor",
         [](TRouter& r, Journal& j) {
             // The explicit bool return type is needed because a lambda whose body only throws
             // would otherwise deduce void.
             r.OnBefore(exK, MakeFunc([]() -> bool { throw EConvertError("bad"); }));
             r.On(exK, j.Func("exec", true));
         },
         [](TRouter& r) { r.Excute(exK); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRouter router;
        Journal journal;
        c.setup(router, journal);
        EXPECT_THROW(c.send(router), EConvertError);
        EXPECT_EQ(journal.Text(), c.ran);
    }
}

TEST(MsgRouterTest, SecondExecutorOfAKeyIsRefused)
{
    // The one-executor rule is checked for pre-executors as well as executors.
    for (const bool pre : {false, true}) {
        SCOPED_TRACE(pre ? "pre-executor" : "executor");
        TRouter router;
        Journal journal;
        auto reg = [&](const TMsgFunc& f) { pre ? router.OnBefore(enUserEditDlgOpen, f) : router.On(enUserEditDlgOpen, f); };
        reg(journal.Func("first", true));
        try {
            reg(journal.Func("second", false));
            ADD_FAILURE() << "no exception";
        } catch (const ERouter& e) {
            // The refusal is checked by class name and by a message that embeds the key text in
            // brackets.
            EXPECT_STREQ(e.ClassName(), "ERouterMethodIDAlreadyExists");
            EXPECT_EQ(e.Message(), "[enUserEditDlgOpen]Method ID is already exists");
        }
        // The refused handler was not stored, so only "first" runs, whether it is the executor or
        // the pre-executor.
        router.Excute(enUserEditDlgOpen, nullptr);
        EXPECT_EQ(journal.Text(), "first");
    }
}

// An interface held through shared_ptr, standing for the counted payloads the views send.
struct IAdapter
{
    virtual ~IAdapter() = default;
    virtual int GetCount() = 0;
};
struct TAdapter : IAdapter
{
    int GetCount() override { return 3; }
};
// A plain record payload, read back field by field.
struct TPeriod
{
    double Min, Max;
};

// Keys of the payload kinds the views send.
inline constexpr TNotifyKey<int> enUserAssigned{"enUserAssigned"};
inline constexpr TNotifyKey<bool> enDeviceChange{"enDeviceChange"};
inline constexpr TNotifyKey<QString> enFileWorkCompleteDlgOpen{"enFileWorkCompleteDlgOpen"};
inline constexpr TNotifyKey<std::shared_ptr<IAdapter>> enGlucoseFromDevice{"enGlucoseFromDevice"};
inline constexpr TNotifyKey<std::shared_ptr<IAdapter>> enGlucoseFromUser{"enGlucoseFromUser"};
inline constexpr TNotifyKey<TPeriod> enGlucoseChartPeriodChange{"enGlucoseChartPeriodChange"};
inline constexpr TNotifyKey<TNoPayload> enGlucoseTimeLineDraw{"enGlucoseTimeLineDraw"};
inline constexpr TExcuteKey<TNoPayload, int> enUserListSelectDlgOpen{"enUserListSelectDlgOpen"};
// Reads the slot as a V, whichever key left it there.
template <class V>
inline constexpr TNotifyKey<V> As{"as"};

// Every payload kind the views send: written by the send, read by the handler, refused when read as
// another type, and let go of once the send is over.
TEST(MsgRouterTest, PayloadSlot)
{
    // Lives for the whole test; the router only borrows its address during the send.
    TUser user;
    auto adapter = std::make_shared<TAdapter>();
    struct Case
    {
        const char* name;
        std::function<void(TRouter&)> send;
        std::function<QString(const TRouter&)> read;
        QString expected;
        std::function<void(const TRouter&)> wrongRead;
    };
    // Each wrong read uses a type close to the one sent, such as qint64 for int or const TUser*
    // for TUser*, so the slot must match the type exactly, with no conversion.
    const Case cases[] = {
        {"integer", [](TRouter& r) { r.Notify(enUserAssigned, 42); },
         [](const TRouter& r) { return QString::number(r.Payload(As<int>)); }, "42",
         [](const TRouter& r) { r.Payload(As<qint64>); }},
        {"boolean", [](TRouter& r) { r.Notify(enDeviceChange, true); },
         [](const TRouter& r) { return QString(r.Payload(As<bool>) ? "True" : "False"); }, "True",
         [](const TRouter& r) { r.Payload(As<int>); }},
        {"text", [](TRouter& r) { r.Notify(enFileWorkCompleteDlgOpen, QString("a.csv")); },
         [](const TRouter& r) { return r.Payload(As<QString>); }, "a.csv",
         [](const TRouter& r) { r.Payload(As<QByteArray>); }},
        {"interface", [&](TRouter& r) { r.Notify(enGlucoseFromDevice, adapter); },
         [](const TRouter& r) { return QString::number(r.Payload(As<std::shared_ptr<IAdapter>>)->GetCount()); }, "3",
         [](const TRouter& r) { r.Payload(As<TPeriod>); }},
        {"borrowed object", [&](TRouter& r) { r.Excute(enUserEditDlgOpen, &user); },
         [](const TRouter& r) { return QString::number(r.Payload(As<TUser*>)->ID); }, "7",
         [](const TRouter& r) { r.Payload(As<const TUser*>); }},
        {"record", [](TRouter& r) { r.Notify(enGlucoseChartPeriodChange, TPeriod{1.5, 2.5}); },
         [](const TRouter& r) { return QString::number(r.Payload(As<TPeriod>).Max); }, "2.5",
         [](const TRouter& r) { r.Payload(As<std::shared_ptr<IAdapter>>); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRouter router;
        QString seen, refused;
        // Reads twice around a payload-free send, then tries the wrong type and records the
        // EInvalidCast message.
        const auto read = [&] {
            seen = c.read(router);
            // A send without payload in between leaves the slot as it is.
            router.Notify(enGlucoseTimeLineDraw);
            seen += ' ' + c.read(router);
            try {
                c.wrongRead(router);
                // A sentinel value, so a missing exception fails the comparison at 527 with a
                // readable result.
                refused = "no exception";
            } catch (const EInvalidCast& e) {
                refused = e.Message();
            }
        };
        // One closure serves every notify key; the executor key needs a bool-returning MakeFunc
        // instead.
        const TMsgProc proc = MakeProc(read);
        router.On(enUserAssigned, proc);
        router.On(enDeviceChange, proc);
        router.On(enFileWorkCompleteDlgOpen, proc);
        router.On(enGlucoseFromDevice, proc);
        router.On(enGlucoseChartPeriodChange, proc);
        router.On(enUserEditDlgOpen, MakeFunc([&] { read(); return true; }));
        c.send(router);
        EXPECT_EQ(seen, c.expected + ' ' + c.expected);
        EXPECT_EQ(refused, "Invalid class typecast");
        // After the send returns the slot is empty, so even the correct read throws.
        EXPECT_THROW(c.read(router), EInvalidCast) << "let go of after the send";
    }
}

inline constexpr TNotifyKey<std::shared_ptr<TAdapter>> enHeld{"held"};
inline constexpr TExcuteKey<std::shared_ptr<TAdapter>> exHeld{"held"};
inline constexpr TExcuteKey<std::shared_ptr<TAdapter>, int> exAnswered{"answered"};

// However a send ends, returned or thrown, the router lets go of its payload: no borrowed object
// stays in the slot and no counted one is kept alive by it. An executor's answer stays for its caller.
TEST(MsgRouterTest, ASendLetsGoOfItsPayloadOnEveryWayOut)
{
    const auto fail = [] { throw EConvertError("bad"); };
    struct Case
    {
        const char* name;
        std::function<void(TRouter&)> setup;
        // The payload is taken by value and moved in, so after the send only the router could
        // still hold a reference.
        std::function<void(TRouter&, std::shared_ptr<TAdapter>)> send;
        bool throws;
    };
    const Case cases[] = {
        {"Notify returns", [](TRouter& r) { r.On(enHeld, MakeProc([] {})); },
         [](TRouter& r, std::shared_ptr<TAdapter> p) { r.Notify(enHeld, p); }, false},
        {"a subscriber throws", [&](TRouter& r) { r.On(enHeld, MakeProc(fail)); },
         [](TRouter& r, std::shared_ptr<TAdapter> p) { r.Notify(enHeld, p); }, true},
        {"a pre-subscriber throws", [&](TRouter& r) { r.OnBefore(enHeld, MakeProc(fail)); },
         [](TRouter& r, std::shared_ptr<TAdapter> p) { r.Notify(enHeld, p); }, true},
        {"nobody subscribed", [](TRouter&) {}, [](TRouter& r, std::shared_ptr<TAdapter> p) { r.Notify(enHeld, p); },
         false},
        {"a handler sends another payload", [](TRouter& r) { r.On(enHeld, MakeProc([&r] { r.Notify(enUserAssigned, 1); })); },
         [](TRouter& r, std::shared_ptr<TAdapter> p) { r.Notify(enHeld, p); }, false},
        {"Excute confirms", [](TRouter& r) { r.On(exHeld, MakeFunc([] { return true; })); },
         [](TRouter& r, std::shared_ptr<TAdapter> p) { EXPECT_TRUE(r.Excute(exHeld, p)); }, false},
        {"Excute cancels", [](TRouter& r) { r.On(exHeld, MakeFunc([] { return false; })); },
         [](TRouter& r, std::shared_ptr<TAdapter> p) { EXPECT_FALSE(r.Excute(exHeld, p)); }, false},
        {"the executor throws", [&](TRouter& r) { r.On(exHeld, MakeFunc([&]() -> bool { fail(); return true; })); },
         [](TRouter& r, std::shared_ptr<TAdapter> p) { r.Excute(exHeld, p); }, true},
        {"the pre-executor throws", [&](TRouter& r) { r.OnBefore(exHeld, MakeFunc([&]() -> bool { fail(); return true; })); },
         [](TRouter& r, std::shared_ptr<TAdapter> p) { r.Excute(exHeld, p); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRouter router;
        c.setup(router);
        auto payload = std::make_shared<TAdapter>();
        // The weak pointer expires only when every copy is gone, so a copy kept by the router
        // would keep it alive.
        const std::weak_ptr<TAdapter> sent = payload;
        if (c.throws)
            EXPECT_THROW(c.send(router, std::move(payload)), EConvertError);
        else
            c.send(router, std::move(payload));
        EXPECT_TRUE(sent.expired()) << "the router still holds the payload";
        EXPECT_THROW(router.Payload(enHeld), EInvalidCast);
    }

    TRouter router;
    // The executor stores its answer through SetAnswer, and that answer survives the end of the
    // send while the payload does not.
    router.On(exAnswered, MakeFunc([&router] {
        router.SetAnswer(exAnswered, 5);
        return true;
    }));
    auto payload = std::make_shared<TAdapter>();
    const std::weak_ptr<TAdapter> sent = payload;
    EXPECT_TRUE(router.Excute(exAnswered, std::move(payload)));
    EXPECT_TRUE(sent.expired());
    EXPECT_EQ(router.Answer(exAnswered), 5) << "the answer stays for the caller";
}

TEST(MsgRouterTest, EmptySlotAndSetValue)
{
    TRouter router;
    // Reading an answer before any has been set throws rather than returning a default.
    EXPECT_THROW(router.Answer(enUserListSelectDlgOpen), EInvalidCast);
    bool ran = false;
    router.On(enUserListSelectDlgOpen, MakeFunc([&] { router.SetAnswer(enUserListSelectDlgOpen, 5); return true; }));
    router.On(enK, MakeProc([&] { ran = true; }));
    router.SetAnswer(enUserListSelectDlgOpen, 1);   // runs nothing
    EXPECT_FALSE(ran);
    EXPECT_TRUE(router.Excute(enUserListSelectDlgOpen));
    // The executor's 5 overwrote the 1 set before the send.
    EXPECT_EQ(router.Answer(enUserListSelectDlgOpen), 5);
}

TEST(MsgRouterTest, RouterHoldsItsHandlersUntilDestroyed)
{
    std::weak_ptr<int> captured;
    {
        TRouter router;
        auto owner = std::make_shared<int>(1);
        captured = owner;
        // Both closures copy owner, so the router's stored handlers hold the count until the
        // router itself is destroyed.
        router.On(enK, MakeProc([owner] {}));
        router.OnBefore(exK, MakeFunc([owner] { return true; }));
        owner.reset();
        // The local reference is gone, but the stored closures still keep the int alive.
        EXPECT_FALSE(captured.expired());
    }
    EXPECT_TRUE(captured.expired());
}

TEST(MsgRouterTest, NilHandlerIsRefused)
{
    TRouter router;
    // Empty handler objects are refused with EArgumentNilException for both kinds of registration.
    EXPECT_THROW(router.On(enK, TMsgProc()), EArgumentNilException);
    EXPECT_THROW(router.On(exK, TMsgFunc()), EArgumentNilException);
    // Nothing was registered, so the send runs no handler and does not throw.
    EXPECT_NO_THROW(router.Notify(enK));
}

} // namespace
