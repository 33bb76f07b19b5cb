/*
 * Tests TLogCodeSite through its ILog overloads. The observer set with SetObserver receives each
 * entry as a (type, text) pair. Data appears as uppercase hex, and a caption or formatted caption
 * appears in brackets, prefixed with "snd." or "rcv." for sends and receives. A false flag changes
 * the entry type, and Error with data produces two entries. Other cases check that format
 * mismatches throw in the caller, that output to the "veltrana.log" category only appears when
 * that category's debug level is enabled, that two threads can log concurrently, and the lifetime
 * of the global Log sink.
 */
#include "framework/mLog.CodeSite.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QObject>

#include <functional>
#include <thread>
#include <vector>

namespace {

// One observer callback, compared as a whole, so both the order and the count of entries matter.
struct Entry
{
    int type;
    QString text;
    bool operator==(const Entry&) const = default;
};

// Lets gtest print a readable entry when a vector comparison fails.
std::ostream& operator<<(std::ostream& os, const Entry& e) { return os << e.type << " " << e.text.toStdString(); }

// Two bytes given with an explicit length; the expected rendering is "10AA", uppercase hex with no
// separators.
const QByteArray kData("\x10\xAA", 2);

TEST(LogCodeSiteTest, EntryTextsAndTypes)
{
    QObject sender;
    struct Case
    {
        const char* name;
        std::function<void(ILog&)> call;
        std::vector<Entry> entries;
    };
    // The expected types are compared as bare numbers, for example 30 for Snd, 27 for Rcv, and 2
    // for Error or any overload whose flag is false.
    const Case cases[] = {
        {"Snd(Data)", [](ILog& l) { l.Snd(kData); }, {{30, "[snd]10AA"}}},
        {"Snd(empty)", [](ILog& l) { l.Snd(QByteArray()); }, {{30, "[snd]"}}},
        {"Snd(Caption, Data)", [](ILog& l) { l.Snd(QString("psRead"), kData); }, {{30, "[snd.psRead]10AA"}}},
        {"Snd(Fmt, Args, Data)", [](ILog& l) { l.Snd("%s", {QString("psWriteID")}, kData); }, {{30, "[snd.psWriteID]10AA"}}},
        {"Snd(True, Data)", [](ILog& l) { l.Snd(true, kData); }, {{30, "[snd]10AA"}}},
        {"Snd(False, Data)", [](ILog& l) { l.Snd(false, kData); }, {{2, "[snd]10AA"}}},
        {"Snd(False, Caption, Data)", [](ILog& l) { l.Snd(false, QString("c"), kData); }, {{2, "[snd.c]10AA"}}},
        {"Snd(False, Fmt, Args, Data)", [](ILog& l) { l.Snd(false, "%d", {5}, kData); }, {{2, "[snd.5]10AA"}}},
        {"Rcv(Data)", [](ILog& l) { l.Rcv(kData); }, {{27, "[rcv]10AA"}}},
        {"Rcv(empty)", [](ILog& l) { l.Rcv(QByteArray()); }, {{27, "[rcv]"}}},
        {"Rcv(Caption, Data)", [](ILog& l) { l.Rcv(QString("c"), kData); }, {{27, "[rcv.c]10AA"}}},
        {"Rcv(Fmt, Args, Data)", [](ILog& l) { l.Rcv("%s", {QString("psReadDvcInfo")}, kData); }, {{27, "[rcv.psReadDvcInfo]10AA"}}},
        {"Rcv(True, Caption, Data)", [](ILog& l) { l.Rcv(true, QString("c"), kData); }, {{27, "[rcv.c]10AA"}}},
        {"Rcv(False, Data)", [](ILog& l) { l.Rcv(false, kData); }, {{2, "[rcv]10AA"}}},
        {"Rcv(False, Caption, Data)", [](ILog& l) { l.Rcv(false, QString("c"), kData); }, {{2, "[rcv.c]10AA"}}},
        {"Rcv(False, Fmt, Args, Data)", [](ILog& l) { l.Rcv(false, "%s", {QString("x")}, kData); }, {{2, "[rcv.x]10AA"}}},
        {"Msg(True, Msg)", [](ILog& l) { l.Msg(true, QString("m")); }, {{26, "m"}}},
        {"Msg(False, Msg)", [](ILog& l) { l.Msg(false, QString("m")); }, {{24, "m"}}},
        {"Msg(False, Fmt, Args)", [](ILog& l) { l.Msg(false, "n=%d", {3}); }, {{24, "n=3"}}},
        {"Msg(Caption, Data)", [](ILog& l) { l.Msg(QString("cap"), kData); }, {{0, "[cap]10AA"}}},
        {"Msg(Fmt, Args, Data)", [](ILog& l) { l.Msg("%s%d", {QString("c"), 1}, kData); }, {{0, "[c1]10AA"}}},
        {"Msg(Data)", [](ILog& l) { l.Msg(kData); }, {{0, "10AA"}}},
        {"Msg(Fmt, Args)", [](ILog& l) { l.Msg("%.2x", {10}); }, {{0, "0A"}}},
        {"Error(Msg)", [](ILog& l) { l.Error("bad header"); }, {{2, "bad header"}}},
        {"Error(Fmt, Args)", [](ILog& l) { l.Error("hdr %.2x", {0xAB}); }, {{2, "hdr AB"}}},
        {"Error(Msg, Data)", [](ILog& l) { l.Error(QString("e"), kData); }, {{2, "e"}, {2, "10AA"}}},
        {"Error(Fmt, Args, Data)", [](ILog& l) { l.Error("e%d", {1}, kData); }, {{2, "e1"}, {2, "10AA"}}},
        {"Error(Sender, Msg)", [&](ILog& l) { l.Error(&sender, QString("e")); }, {{2, "e"}}},
        {"Error(Sender, Fmt, Args)", [&](ILog& l) { l.Error(&sender, "e%d", {2}); }, {{2, "e2"}}},
        {"Error(Sender, Msg, Data)", [&](ILog& l) { l.Error(&sender, QString("e"), kData); }, {{2, "e"}, {2, "10AA"}}},
        {"Error(Sender, Fmt, Args, Data)", [&](ILog& l) { l.Error(&sender, "e%d", {3}, kData); }, {{2, "e3"}, {2, "10AA"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh log per case, so no observer or entry carries over from the previous case.
        TLogCodeSite log;
        std::vector<Entry> seen;
        log.SetObserver([&](int type, const QString& text) { seen.push_back({type, text}); });
        c.call(log);
        EXPECT_EQ(seen, c.entries);
    }
}

TEST(LogCodeSiteTest, FormatMismatchRaisesInTheCaller)
{
    TLogCodeSite log;
    // A %d given a QString argument, and a %s given no argument, must both throw EConvertError out
    // of the logging call.
    EXPECT_THROW(log.Error("%d", {QString("x")}), EConvertError);
    EXPECT_THROW(log.Snd("%s", {}, kData), EConvertError);
    // When the arguments match the format, DebugTrace must not throw.
    EXPECT_NO_THROW(DebugTrace("%s: %s", {QString("EConvertError"), QString("bad")}));
}

QStringList gWritten;
void Capture(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    // Messages without a category have a null category pointer, so that is checked before
    // comparing the name.
    if (context.category && QByteArray(context.category) == "veltrana.log")
        gWritten << text;
}

TEST(LogCodeSiteTest, WritesNothingUnlessTheCategoryIsOn)
{
    gWritten.clear();
    // The previous handler is restored afterwards, so later tests do not route their output into
    // Capture.
    const QtMessageHandler previous = qInstallMessageHandler(Capture);
    {
        TLogCodeSite log;
        log.Snd(kData);
        log.Error("quiet");
        // With the category off by default, neither Snd nor Error wrote anything.
        EXPECT_TRUE(gWritten.isEmpty());
        // Only the Rcv between enabling the debug rule and clearing the rules is written, hence
        // exactly one captured line.
        QLoggingCategory::setFilterRules("veltrana.log.debug=true");
        log.Rcv(kData);
        QLoggingCategory::setFilterRules(QString());
        log.Rcv(kData);
    }
    qInstallMessageHandler(previous);
    ASSERT_EQ(gWritten.size(), 1);
    EXPECT_TRUE(gWritten[0].contains("[rcv]10AA"));
}

TEST(LogCodeSiteTest, TwoThreadsAtOnce)
{
    TLogCodeSite log;
    int count = 0;
    log.SetObserver([&](int, const QString&) { ++count; });   // runs under the sink's lock
    auto work = [&] {
        for (int i = 0; i < 500; ++i)
            log.Snd(QString("psRead"), kData);
    };
    // The worker and this thread each send 500 entries at once, so any lost entry leaves count
    // below 1000.
    std::thread worker(work);
    work();
    worker.join();
    EXPECT_EQ(count, 1000);
}

TEST(LogCodeSiteTest, GlobalSinkIsCreatedOnceAndReleased)
{
    // Finalizing first makes the test independent of whatever global sink earlier tests left
    // behind.
    LogFinalize();
    LogInitialize();
    ASSERT_TRUE(Log);
    ILog* first = Log.get();
    // A second initialize keeps the existing sink rather than replacing it.
    LogInitialize();
    EXPECT_EQ(Log.get(), first);
    LogFinalize();
    EXPECT_FALSE(Log);
}

} // namespace
