#include "framework/mMsgRouter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace {

using TRouter = TMsgRouter<QString>;

// Handlers append their names to the journal, so a case can compare what ran and in which order.
struct Journal
{
    QStringList entries;
    TMsgProc Proc(const QString& name) { return MakeProc([this, name] { entries << name; }); }
    TMsgFunc Func(const QString& name, bool result)
    {
        return MakeFunc([this, name, result] { entries << name; return result; });
    }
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
         [](TRouter& r) { r.Notify("enUserDelted"); return true; }, "", true},
        {"same closure twice on one key runs once",
         [](TRouter& r, Journal& j) { TMsgProc p = j.Proc("a"); r.On("k", p); r.On("k", p); },
         [](TRouter& r) { r.Notify("k"); return true; }, "a", true},
        {"one closure on several keys",
         [](TRouter& r, Journal& j) { r.On({QString("k1"), QString("k2")}, j.Proc("a")); },
         [](TRouter& r) { r.Notify("k1"); r.Notify("k2"); r.Notify("k3"); return true; }, "a a", true},
        {"subscribers in subscription order, every pre-subscriber first",
         [](TRouter& r, Journal& j) {
             r.On("k", j.Proc("s1"));
             r.OnBefore("k", j.Proc("p1"));
             r.On("k", j.Proc("s2"));
             r.OnBefore("k", j.Proc("p2"));
             r.On("other", j.Proc("x"));
         },
         [](TRouter& r) { r.Notify("k"); return true; }, "p1 p2 s1 s2", true},
        {"executor runs after a False pre-executor",
         [](TRouter& r, Journal& j) { r.OnBefore("k", j.Func("pre", false)); r.On("k", j.Func("exec", true)); },
         [](TRouter& r) { return r.Excute("k"); }, "pre exec", false},
        {"pre-executor True and executor True",
         [](TRouter& r, Journal& j) { r.OnBefore("k", j.Func("pre", true)); r.On("k", j.Func("exec", true)); },
         [](TRouter& r) { return r.Excute("k"); }, "pre exec", true},
        {"only an executor: its True", [](TRouter& r, Journal& j) { r.On("k", j.Func("exec", true)); },
         [](TRouter& r) { return r.Excute("k"); }, "exec", true},
        {"only an executor: its False", [](TRouter& r, Journal& j) { r.On("k", j.Func("exec", false)); },
         [](TRouter& r) { return r.Excute("k"); }, "exec", false},
        {"no executor is not confirmed", [](TRouter& r, Journal& j) { r.OnBefore("k", j.Func("pre", true)); },
         [](TRouter& r) { return r.Excute("k"); }, "pre", false},
        {"executors and subscribers of one key are apart",
         [](TRouter& r, Journal& j) { r.On("k", j.Proc("s")); r.On("k", j.Func("exec", true)); },
         [](TRouter& r) { r.Notify("k"); return r.Excute("k"); }, "s exec", true},
        {"Clear keeps pre-subscribers and pre-executors",
         [](TRouter& r, Journal& j) {
             r.OnBefore("k", j.Proc("p"));
             r.On("k", j.Proc("s"));
             r.OnBefore("k", j.Func("pre", true));
             r.On("k", j.Func("exec", true));
             r.Clear();
         },
         [](TRouter& r) { r.Notify("k"); return r.Excute("k"); }, "p pre", false},
        {"RemoveHandler takes one subscriber off one key",
         [](TRouter& r, Journal& j) {
             TMsgProc a = j.Proc("a");
             r.On("k", a);
             r.On("k", j.Proc("b"));
             r.On("other", a);
             r.RemoveHandler("k", a);
             r.RemoveHandler("k", j.Proc("a"));   // equal code, another closure: nothing
             r.RemoveHandler("none", a);
         },
         [](TRouter& r) { r.Notify("k"); r.Notify("other"); return true; }, "b a", true},
        {"RemoveHandler of a key takes the executor, not the pre-executor",
         [](TRouter& r, Journal& j) {
             r.OnBefore("k", j.Func("pre", true));
             r.On("k", j.Func("exec", true));
             r.RemoveHandler("k");
             r.RemoveHandler("none");
         },
         [](TRouter& r) { return r.Excute("k"); }, "pre", false},
        {"a handler's send runs to its end before the next handler",
         [](TRouter& r, Journal& j) {
             r.On("k", j.Proc("a"));
             r.On("k", MakeProc([&r] { r.Notify("inner"); }));
             r.On("inner", j.Proc("i"));
             r.On("k", j.Proc("b"));
         },
         [](TRouter& r) { r.Notify("k"); return true; }, "a i b", true},
        {"export: the end handler runs for the executor's send and the sender's",
         [](TRouter& r, Journal& j) {
             r.On("enGlucoseReportDlgEnd", j.Proc("end"));
             r.On("enGlucoseExportDlgOpen", MakeFunc([&r] { r.Notify("enGlucoseReportDlgEnd"); return true; }));
         },
         [](TRouter& r) {
             const bool ok = r.Excute("enGlucoseExportDlgOpen");
             r.Notify("enGlucoseReportDlgEnd");
             return ok;
         },
         "end end", true},
        {"a handler subscribing during a send joins the next send",
         [](TRouter& r, Journal& j) {
             r.On("k", MakeProc([&r, &j] { r.On("k", j.Proc("late")); }));
         },
         [](TRouter& r) { r.Notify("k"); r.Notify("k"); return true; }, "late", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRouter router;
        Journal journal;
        c.setup(router, journal);
        EXPECT_EQ(c.send(router), c.result);
        EXPECT_EQ(journal.Text(), c.ran);
    }
}

TEST(MsgRouterTest, HandlerExceptionReachesTheSenderAndStopsTheRest)
{
    struct Case { const char* name; std::function<void(TRouter&, Journal&)> setup; std::function<void(TRouter&)> send; const char* ran; };
    const Case cases[] = {
        {"subscriber",
         [](TRouter& r, Journal& j) {
             r.On("k", j.Proc("a"));
             r.On("k", MakeProc([] { throw EConvertError("bad"); }));
             r.On("k", j.Proc("b"));
         },
         [](TRouter& r) { r.Notify("k"); }, "a"},
        {"pre-subscriber",
         [](TRouter& r, Journal& j) {
             r.OnBefore("k", MakeProc([] { throw EConvertError("bad"); }));
             r.On("k", j.Proc("s"));
         },
         [](TRouter& r) { r.Notify("k"); }, ""},
        {"pre-executor",
         [](TRouter& r, Journal& j) {
             r.OnBefore("k", MakeFunc([]() -> bool { throw EConvertError("bad"); }));
             r.On("k", j.Func("exec", true));
         },
         [](TRouter& r) { r.Excute("k"); }, ""},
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
    for (const bool pre : {false, true}) {
        SCOPED_TRACE(pre ? "pre-executor" : "executor");
        TRouter router;
        Journal journal;
        auto reg = [&](const TMsgFunc& f) { pre ? router.OnBefore("enUserEditDlgOpen", f) : router.On("enUserEditDlgOpen", f); };
        reg(journal.Func("first", true));
        try {
            reg(journal.Func("second", false));
            ADD_FAILURE() << "no exception";
        } catch (const ERouter& e) {
            EXPECT_STREQ(e.ClassName(), "ERouterMethodIDAlreadyExists");
            EXPECT_EQ(e.Message(), "[enUserEditDlgOpen]Method ID is already exists");
        }
        router.Excute("enUserEditDlgOpen");
        EXPECT_EQ(journal.Text(), "first");
    }
}

struct IAdapter
{
    virtual ~IAdapter() = default;
    virtual int GetCount() = 0;
};
struct TAdapter : IAdapter
{
    int GetCount() override { return 3; }
};
struct TUser
{
    int ID = 7;
};
struct TPeriod
{
    double Min, Max;
};

// Every payload kind the views send: written by Notify<V>, read by the handler, still there after the
// send and after a send of another key without payload, and refused when read as another type.
TEST(MsgRouterTest, PayloadSlot)
{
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
    const Case cases[] = {
        {"integer", [](TRouter& r) { r.Notify<int>("enUserAssigned", 42); },
         [](const TRouter& r) { return QString::number(r.Value<int>()); }, "42",
         [](const TRouter& r) { r.Value<qint64>(); }},
        {"boolean", [](TRouter& r) { r.Notify<bool>("enDeviceChange", true); },
         [](const TRouter& r) { return QString(r.Value<bool>() ? "True" : "False"); }, "True",
         [](const TRouter& r) { r.Value<int>(); }},
        {"text", [](TRouter& r) { r.Notify<QString>("enFileWorkCompleteDlgOpen", "a.csv"); },
         [](const TRouter& r) { return r.Value<QString>(); }, "a.csv",
         [](const TRouter& r) { r.Value<QByteArray>(); }},
        {"interface", [&](TRouter& r) { r.Notify<std::shared_ptr<IAdapter>>("enGlucoseFromDevice", adapter); },
         [](const TRouter& r) { return QString::number(r.Value<std::shared_ptr<IAdapter>>()->GetCount()); }, "3",
         [](const TRouter& r) { r.Value<TPeriod>(); }},
        {"borrowed object", [&](TRouter& r) { r.Excute<TUser*>("enUserEditDlgOpen", &user); },
         [](const TRouter& r) { return QString::number(r.Value<TUser*>()->ID); }, "7",
         [](const TRouter& r) { r.Value<const TUser*>(); }},
        {"record", [](TRouter& r) { r.Notify<TPeriod>("enGlucoseChartPeriodChange", {1.5, 2.5}); },
         [](const TRouter& r) { return QString::number(r.Value<TPeriod>().Max); }, "2.5",
         [](const TRouter& r) { r.Value<std::shared_ptr<IAdapter>>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRouter router;
        QString seen;
        router.On({QString("enUserAssigned"), QString("enDeviceChange"), QString("enFileWorkCompleteDlgOpen"),
                   QString("enGlucoseFromDevice"), QString("enGlucoseChartPeriodChange")},
                  MakeProc([&] { seen = c.read(router); }));
        router.On("enUserEditDlgOpen", MakeFunc([&] { seen = c.read(router); return true; }));
        c.send(router);
        EXPECT_EQ(seen, c.expected);
        router.Notify("enGlucoseTimeLineDraw");
        EXPECT_EQ(c.read(router), c.expected);
        try {
            c.wrongRead(router);
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidCast& e) {
            EXPECT_EQ(e.Message(), "Invalid class typecast");
        }
    }
}

TEST(MsgRouterTest, EmptySlotAndSetValue)
{
    TRouter router;
    EXPECT_THROW(router.Value<int>(), EInvalidCast);
    bool ran = false;
    router.On("enUserListSelectDlgOpen", MakeFunc([&] { router.SetValue<int>(5); return true; }));
    router.On("k", MakeProc([&] { ran = true; }));
    router.SetValue<int>(1);   // runs nothing
    EXPECT_FALSE(ran);
    EXPECT_TRUE(router.Excute("enUserListSelectDlgOpen"));
    EXPECT_EQ(router.Value<int>(), 5);
}

TEST(MsgRouterTest, RouterHoldsWhatItWasGivenUntilReplacedOrDestroyed)
{
    std::weak_ptr<TAdapter> payload;
    std::weak_ptr<int> captured;
    {
        TRouter router;
        auto adapter = std::make_shared<TAdapter>();
        payload = adapter;
        router.Notify<std::shared_ptr<IAdapter>>("enGlucoseFromUser", adapter);
        adapter.reset();
        EXPECT_FALSE(payload.expired());
        router.Notify<int>("enUserAssigned", 1);
        EXPECT_TRUE(payload.expired());

        auto owner = std::make_shared<int>(1);
        captured = owner;
        router.On("k", MakeProc([owner] {}));
        router.OnBefore("k", MakeFunc([owner] { return true; }));
        owner.reset();
        EXPECT_FALSE(captured.expired());
    }
    EXPECT_TRUE(captured.expired());
}

TEST(MsgRouterTest, NilHandlerIsRefused)
{
    TRouter router;
    EXPECT_THROW(router.On("k", TMsgProc()), EArgumentNilException);
    EXPECT_THROW(router.On("k", TMsgFunc()), EArgumentNilException);
    EXPECT_NO_THROW(router.Notify("k"));
}

} // namespace
