/*
 * Tests the base link class through a minimal subclass. It covers the start state, the typed keys
 * that read and write the info list, snapshots and grouped changes to that list, the buffer of
 * received records, the handler setters, and one worker writing while another thread reads.
 * Compile-time concepts check which key and value types the info accessors accept, so misuse fails
 * to build rather than at run time. The list stores "Name=Value" lines, and typed keys convert
 * values to and from that text.
 */
#include "device/mSocket.ISocket.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A bare concrete link: Connect and Disconnect only flip the listen flag, and Receive appends one
// record to the byte buffer. This lets the tests drive the base class without any port.
class TTestSocket : public TSocket
{
public:
    // The options list is ignored.
    void Connect(const TStringList*) override { SetListen(true); }
    void Disconnect() override { SetListen(false); }
    void Receive(const QByteArray& bytes) { BytesBuffer().Add(bytes); }
};

// Each concept holds only when the expression inside compiles, so asserting its negation proves
// the call is rejected.
template <class K>
concept ReadsText = requires(const ISocket& s, const K& k) { s.InfoStrs(k); };
template <class K>
concept ReadsNumber = requires(const ISocket& s, const K& k) { s.InfoInts(k); };
template <class K, class V>
concept Writes = requires(TSocket& s, const K& k, V v) { s.WriteInfo(k, v); };
// Checks whether a braced one-element list of S can be passed as the key, which would let raw text
// convert to a key implicitly.
template <class S>
concept BracedTextReads = requires(const ISocket& s, S text) { s.InfoStrs({text}); };

// The link's information is read and written through keys of the value's type: a key's text, in
// braces or not, or a key of another type does not compile.
static_assert(ReadsText<TInfoKey<QString>>);
static_assert(!ReadsText<QString>);
static_assert(!ReadsText<const char*>);
static_assert(!BracedTextReads<const char*>);
static_assert(!ReadsText<TInfoKey<int>>);
static_assert(ReadsNumber<TInfoKey<int>>);
static_assert(!ReadsNumber<QString>);
// A bool key cannot be read as a number, even though bool converts to int.
static_assert(!ReadsNumber<TInfoKey<bool>>);
static_assert(Writes<TInfoKey<QString>, const char*>);
static_assert(!Writes<QString, QString>);
// A date key does not accept a text value.
static_assert(!Writes<TInfoKey<TDateTime>, QString>);
static_assert(Writes<TInfoKey<int>, int>);
// Writing through an int key takes exactly int: bool here and qint64 on the next line do not
// compile, so values are neither widened nor narrowed silently.
static_assert(!Writes<TInfoKey<int>, bool>);
static_assert(!Writes<TInfoKey<int>, qint64>);
static_assert(!Writes<const char*, int>);

} // namespace

TEST(Socket, StartsClosedAndEmpty)
{
    auto s = std::make_shared<TTestSocket>();
    EXPECT_FALSE(s->Listen());
    // A fresh link has no scenario, no info lines, no records and no handlers. The handler getters
    // are tested as booleans, so an unset handler comes back as an empty callable.
    EXPECT_EQ(s->Scenario(), psNone);
    EXPECT_EQ(s->Infos().Count(), 0);
    EXPECT_EQ(s->BytesCount(), 0);
    EXPECT_FALSE(s->OnBeginTrans());
    EXPECT_FALSE(s->OnStep());
    // Calls go through the ISocket pointer to show that Connect and Disconnect dispatch to the
    // subclass.
    std::shared_ptr<ISocket> link = s;
    link->Connect(nullptr);
    EXPECT_TRUE(link->Listen());
    link->Disconnect();
    EXPECT_FALSE(link->Listen());
}

// One line read through a key of each type, as the links read it.
TEST(Socket, InfoReadsByTheTypeOfItsKey)
{
    // All four keys name the same line, so each case reads one stored text through every type.
    constexpr TInfoKey<QString> text{"Line"};
    constexpr TInfoKey<int> number{"Line"};
    constexpr TInfoKey<bool> flag{"Line"};
    constexpr TInfoKey<TDateTime> date{"Line"};
    struct TCase
    {
        const char* Name;
        const char* Stored;   // nullptr: no line
        int Number;
        bool Flag;
        // A date of 0 means conversion is expected to fail and the read to fall back to the
        // current time. That result is checked against Now within two seconds.
        TDateTime Date;   // 0: the present moment
    };
    // Only "True" reads as true; "true" and "False" read as false. "abc" reads as the number 0. A
    // day that does not exist, such as the 30th of February, falls back to now.
    const TCase cases[] = {
        {"no line", nullptr, 0, false, 0},
        {"a count", "300", 300, false, 0},
        {"no number", "abc", 0, false, 0},
        {"true", "True", 0, true, 0},
        {"another spelling of true", "true", 0, false, 0},
        {"false", "False", 0, false, 0},
        {"a date", "2026-03-09 14:05:33.250", 0, false, EncodeDateTime(2026, 3, 9, 14, 5, 33, 250)},
        {"no such day", "2026-02-30 14:05:33.250", 0, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestSocket s;
        if (c.Stored)
            s.WriteInfo(text, c.Stored);
        // HasInfo matches by name only, so a number key finds a line written through the text key.
        EXPECT_EQ(HasInfo(s.Infos(), number), c.Stored != nullptr);
        // A missing line reads as empty text.
        EXPECT_EQ(s.InfoStrs(text), c.Stored ? c.Stored : "");
        EXPECT_EQ(s.InfoInts(number), c.Number);
        EXPECT_EQ(s.Info(flag), c.Flag);
        const TDateTime read = s.Info(date);
        if (c.Date != 0) {
            EXPECT_EQ(read, c.Date);
        } else {
            EXPECT_LE(SecondsBetween(read, Now()), 2);
        }
    }
}

// A typed write leaves the text the readers of the list expect, and reads back as written.
TEST(Socket, InfoWritesItsValuesAsText)
{
    constexpr TInfoKey<QString> text{"Text"};
    constexpr TInfoKey<int> number{"Count"};
    constexpr TInfoKey<bool> flag{"Flag"};
    constexpr TInfoKey<bool> other{"Other"};
    constexpr TInfoKey<TDateTime> date{"When"};
    const TDateTime when = EncodeDateTime(2015, 9, 4, 7, 5, 9, 42);
    TTestSocket s;
    s.WriteInfo(number, -12);
    // ModifyInfos passes the list itself to the callback, so several writes land as one change.
    s.ModifyInfos([&](TStringList& infos) {
        SetInfo(infos, flag, true);
        SetInfo(infos, other, false);
        SetInfo(infos, date, when);
        SetInfo(infos, text, "x");
    });
    // Lines keep the order they were written in. Bools are written as "True" or "False", and dates
    // as year-month-day hour:minute:second with milliseconds padded to three digits, so 42 ms
    // becomes ".042".
    EXPECT_EQ(s.Infos().Lines(),
              QStringList({"Count=-12", "Flag=True", "Other=False", "When=2015-09-04 07:05:09.042", "Text=x"}));
    EXPECT_EQ(s.InfoInts(number), -12);
    EXPECT_TRUE(s.Info(flag));
    EXPECT_EQ(s.Info(date), when);

    constexpr TInfoKey<int> lowerCase{"count"};
    // Name lookup ignores case: "count" finds the line written as "Count".
    EXPECT_EQ(s.InfoInts(lowerCase), -12);   // names ignore case

    s.WriteInfo(text, "");
    // Writing an empty text removes the line instead of storing "Text=".
    EXPECT_FALSE(HasInfo(s.Infos(), text)) << "an empty text removes the line";

    // A copy carries the line as it stands, and no line where there is none.
    TStringList kept;
    SetInfo(kept, text, "stale");
    // Copying the number key brings the Count line across. Copying the text key, whose source line
    // is gone, removes the stale line from the target, so only Count remains.
    CopyInfo(s.Infos(), kept, number);
    CopyInfo(s.Infos(), kept, text);
    EXPECT_EQ(kept.Lines(), QStringList({"Count=-12"}));
}

TEST(Socket, InfoSnapshotsAndChangesInOneStep)
{
    TTestSocket s;
    // Infos returns a copy, so this snapshot keeps the state from before the change.
    TStringList snapshot = s.Infos();
    s.ModifyInfos([](TStringList& infos) {
        SetInfo(infos, ikID, "0B0C0E");
        SetInfo(infos, ikIDCode, QString(32, 'A'));
    });
    EXPECT_FALSE(HasInfo(snapshot, ikID));   // a snapshot does not follow later writes
    EXPECT_EQ(s.InfoStrs(ikIDCode), QString(32, 'A'));
    // ClearInfos removes every line.
    s.ClearInfos();
    EXPECT_EQ(s.Infos().Count(), 0);
}

TEST(Socket, ClearBufferEmptiesReceivedRecords)
{
    TTestSocket s;
    // Each Receive adds one record, so two one-byte calls give a count of two, and Bytes is
    // indexed by record.
    s.Receive(QByteArray("\x01", 1));
    s.Receive(QByteArray("\x02", 1));
    EXPECT_EQ(s.BytesCount(), 2);
    EXPECT_EQ(s.Bytes()[1], QByteArray("\x02", 1));
    s.ClearBuffer();
    EXPECT_EQ(s.BytesCount(), 0);
}

TEST(Socket, SettingAHandlerReplacesTheFormer)
{
    TTestSocket s;
    int first = 0, second = 0;
    s.SetOnBeginTrans([&] { ++first; });
    // Each setter holds one handler: the second replaces the first, which never runs.
    s.SetOnBeginTrans([&] { ++second; });
    s.OnBeginTrans()();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    TPacketScenario got = psNone;
    s.SetOnScenarioReq([](TPacketScenario& sc) { sc = psWriteDate; });
    s.OnScenarioReq()(got);
    EXPECT_EQ(got, psWriteDate);
    // Setting nullptr clears the handler, and the getter then tests false.
    s.SetOnScenarioReq(nullptr);
    EXPECT_FALSE(s.OnScenarioReq());

    // the released handler's captures go with it
    auto token = std::make_shared<int>(1);
    // The token's use count rises to two while the handler holds a copy of it. It falls back to
    // one once an empty handler replaces it, which shows the old callable was destroyed.
    s.SetOnEndTrans([token](TPacketScenario, bool, const QByteArray&) {});
    EXPECT_EQ(token.use_count(), 2);
    s.SetOnEndTrans({});
    EXPECT_EQ(token.use_count(), 1);
}

TEST(Socket, WorkerWritesWhileGuiReads)
{
    TTestSocket s;
    s.WriteInfo(ikModel, 49);
    std::atomic<bool> done{false};
    // The worker writes the ID and ID code together 2000 times and replaces a handler each time,
    // while the main thread keeps taking snapshots and reading.
    std::thread worker([&] {
        for (int i = 0; i < 2000; ++i) {
            s.ModifyInfos([i](TStringList& infos) {
                SetInfo(infos, ikID, QString::number(i));
                SetInfo(infos, ikIDCode, QString::number(i));
            });
            s.SetOnDateTimeReq([](TDateTime&) {});
        }
        done = true;
    });
    int torn = 0;
    while (!done) {
        const TStringList infos = s.Infos();
        // A snapshot whose ID and ID code differ caught one write of a ModifyInfos without the
        // other. That counts as torn, and no torn snapshot is expected.
        torn += InfoOf(infos, ikID) != InfoOf(infos, ikIDCode);
        (void)s.InfoInts(ikModel);
        (void)s.OnDateTimeReq();
    }
    worker.join();
    EXPECT_EQ(torn, 0);
    // After the join, the last write (i = 1999) stays in place.
    EXPECT_EQ(s.InfoStrs(ikID), "1999");
}
