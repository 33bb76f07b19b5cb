/*
 * Drives the NFC link against SimReader, a simulated reader, with a fixture that plays the
 * transaction owner. Each begin of a transaction plans a device-info read, each announced ID
 * queues the AfterID scenarios, and every end and progress report is recorded. The link works off
 * the main thread, so tests connect and then poll the recorded state with WaitUntil before
 * checking counts, info lines and downloads. Downloads are checked by rebuilding a measurement
 * list from the captured records and counting its rows. TearDown destroys the link and then
 * requires the simulated port to be closed and no call to have had bad arguments.
 */
#include "device/mSocket.Wyvex.h"

#include "SimReader.h"
#include "device/mPacket.Converter.h"
#include "framework/mUtils.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <deque>

namespace {

// The 16-byte ID code that tags get unless a test names another.
const char* IDCode = "00112233445566778899AABBCCDDEEFF";

// One transaction end as passed to OnEndTrans.
struct End
{
    TPacketScenario Scenario;
    bool Success;
    QByteArray Bytes;
};

// Plays the owner of the link the way the transaction controller does for NFC: every tag contact
// starts with the device information, a newly announced meter is read, then nothing.
class WyvexSocket : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The base options: no beep, and rejection of a meter whose ID was already reported.
        SetInfo(Options, ikBeep, false);
        SetInfo(Options, ikRejectSameDvcID, true);
    }
    void TearDown() override
    {
        // The link is destroyed before the checks, so its worker has stopped and released the port
        // by then.
        Link.reset();
        EXPECT_EQ(Sim.PortOpen(), 0);
        EXPECT_EQ(Sim.BadArguments(), 0);
    }

    void Create()
    {
        Link = std::make_unique<TWyvexSocket>();
        Link->SetOnBeginTrans([this] {
            ++Begins;
            // Each contact replaces the plan with just the device-info read, dropping anything
            // left from before.
            Plan = {psReadDvcInfo};
        });
        Link->SetOnScenarioReq([this](TPacketScenario& s) {
            // Once the plan is empty the link gets psNone.
            s = Plan.empty() ? psNone : Plan.front();
            if (!Plan.empty())
                Plan.pop_front();
        });
        Link->SetOnSendingID([this] {
            ++SendingIDs;
            // By default AfterID holds one measurement read, so an announced meter is downloaded
            // once.
            for (TPacketScenario s : AfterID)
                Plan.push_back(s);
        });
        Link->SetOnEndTrans([this](TPacketScenario s, bool ok, const QByteArray& bytes) {
            Ends.push_back({s, ok, bytes});
            // Only a successful measurement read is kept, copied from the link's buffer at the
            // moment the end is reported.
            if (s == psReadMeasurements && ok)
                Downloads.push_back(*Link->Bytes().Copy());
        });
        Link->SetOnRcvData([this](TPacketScenario, bool, const QByteArray&) { ++Answers; });
        // Only sends that carried bytes are counted. The counter is atomic because the main thread
        // loads it.
        Link->SetOnSndData([this](TPacketScenario, const QByteArray& bytes) {
            if (!bytes.isEmpty())
                ++Sent;
        });
        Link->SetOnMeasureProgress([this](bool total, qint64 value) { Progress.push_back({total, value}); });
    }

    int Tag(int kind, int count, const char* id = "0B0C0E", const char* idCode = IDCode)
    {
        // Creates a tag of the given kind with a kind-dependent byte (0x24 for Felica, 0x51
        // otherwise), fixed device-info bytes, the ID and the ID code. It then loads count
        // readings into the tag and returns its handle.
        const int tag = Sim.NewTag(kind, kind == SimReader::Felica ? 0x24 : 0x51, QByteArray::fromHex("1A03090E05"),
                                   id, idCode);
        Sim.Readings(tag, SimRecords(count));
        return tag;
    }

    int CountEnds(TPacketScenario s, bool ok) const
    {
        int n = 0;
        for (const End& e : Ends)
            n += e.Scenario == s && e.Success == ok;
        return n;
    }

    static int Rows(const TBytesList& bytes, TDvcChipset chipset)
    {
        // Felica records are parsed as an RX24 list and SIC4310 records as RX51, and SIC4310 loads
        // with 1 as the second argument.
        IMeasurementListPtr list = TMeasurementListFactory::Build(chipset == dcFelica ? RX24 : RX51, chipset);
        list->LoadFromBytes(bytes, chipset == dcSIC4310 ? 1 : 0);
        return list->Count();
    }

    SimReader Sim;
    TStringList Options;
    std::unique_ptr<TWyvexSocket> Link;
    std::deque<TPacketScenario> Plan;
    std::vector<TPacketScenario> AfterID = {psReadMeasurements};
    std::vector<End> Ends;
    std::vector<TBytesList> Downloads;
    std::vector<std::pair<bool, qint64>> Progress;
    int Begins = 0;
    int SendingIDs = 0;
    int Answers = 0;
    std::atomic<int> Sent{0};
};

TEST_F(WyvexSocket, DownloadsAFelicaMeterAndReadsItAgainAfterItLeft)
{
    Create();
    Link->Connect(&Options);
    EXPECT_TRUE(Link->Listen());
    EXPECT_TRUE(Link->Info(ikRejectSameDvcID));
    // An RF-refresh option missing from the options is still written to the info list, as False.
    EXPECT_TRUE(HasInfo(Link->Infos(), ikUseRFRefresh)) << "a missing option is copied as False";
    EXPECT_FALSE(Link->Info(ikUseRFRefresh));
    // With no tag present the link reports a lost RF signal and the tag as ntNone.
    ASSERT_TRUE(WaitUntil([&] { return Link->Info(ikLostRfSignal); }));
    EXPECT_EQ(Link->InfoStrs(ikNFCTag), "ntNone");

    Sim.Enter(Tag(SimReader::Felica, 300));
    ASSERT_TRUE(WaitUntil([&] { return !Downloads.empty(); }));
    EXPECT_EQ(SendingIDs, 1);
    EXPECT_EQ(Link->InfoStrs(ikNFCTag), "ntFelica");
    EXPECT_EQ(Link->InfoStrs(ikNfcIDm), "0102030405060708");
    EXPECT_EQ(Link->InfoStrs(ikChipset), "Felica");
    EXPECT_EQ(Link->InfoInts(ikCnt), 300);
    EXPECT_EQ(Link->InfoStrs(ikID), "0B0C0E");
    EXPECT_EQ(Link->InfoStrs(ikIDCode), IDCode);
    EXPECT_EQ(Link->Info(ikDate), EncodeDateTime(2026, 3, 9, 14, 5, 0, 0));
    EXPECT_FALSE(Link->Info(ikLostRfSignal));
    // 300 Felica readings arrive as 13 records. Progress first reports the total of 13, then steps
    // up to 13.
    EXPECT_EQ(Downloads[0].Count(), 13);
    EXPECT_EQ(Rows(Downloads[0], dcFelica), 300);
    ASSERT_FALSE(Progress.empty());
    EXPECT_EQ(Progress.front(), std::make_pair(true, qint64(13)));
    EXPECT_EQ(Progress.back(), std::make_pair(false, qint64(13)));
    EXPECT_GT(Sent.load(), 13);

    // Held in the field: read again about every 500 ms, not announced again, each read ends its
    // transaction.
    const int infoEnds = CountEnds(psReadDvcInfo, true);
    ASSERT_TRUE(WaitUntil([&] { return CountEnds(psReadDvcInfo, true) == infoEnds + 1; }));
    QElapsedTimer between;
    between.start();
    ASSERT_TRUE(WaitUntil([&] { return CountEnds(psReadDvcInfo, true) == infoEnds + 2; }));
    EXPECT_GE(between.elapsed(), 450);
    EXPECT_LT(between.elapsed(), 1500);
    EXPECT_EQ(SendingIDs, 1);
    EXPECT_EQ(Downloads.size(), 1u);

    Sim.Leave();
    ASSERT_TRUE(WaitUntil([&] { return Link->Info(ikLostRfSignal); }));
    EXPECT_EQ(Link->InfoStrs(ikNfcIDm), "");
    // Entering the tag again after it left announces it again and downloads it a second time.
    Sim.Enter(1);
    ASSERT_TRUE(WaitUntil([&] { return Downloads.size() == 2; }));
    EXPECT_EQ(SendingIDs, 2);
}

TEST_F(WyvexSocket, DownloadsAnSIC4310MeterInIntervalsOfSix)
{
    Create();
    Sim.Enter(Tag(SimReader::SIC4310, 7));
    Link->Connect(&Options);
    ASSERT_TRUE(WaitUntil([&] { return !Downloads.empty(); }));
    EXPECT_EQ(Link->InfoStrs(ikNFCTag), "ntSIC4310");
    EXPECT_EQ(Link->InfoStrs(ikChipset), "SIC4310");
    EXPECT_EQ(Link->InfoStrs(ikProductName), "RX51");
    EXPECT_FALSE(HasInfo(Link->Infos(), ikNfcIDm));
    // Seven SIC4310 readings in intervals of six make two records: a total of 2, then steps 1 and
    // 2. The final end carries the last record.
    const std::vector<std::pair<bool, qint64>> progress = {{true, 2}, {false, 1}, {false, 2}};
    EXPECT_EQ(Progress, progress);
    EXPECT_EQ(CountEnds(psReadMeasurements, true), 1);
    EXPECT_EQ(Ends.back().Bytes, Downloads[0][1]);
    EXPECT_EQ(Rows(Downloads[0], dcSIC4310), 7);
}

TEST_F(WyvexSocket, ALargeMeterDownloadsCompletelyWhileTheGuiKeepsAnswering)
{
    Create();
    int ticks = 0;
    QTimer gui;
    QObject::connect(&gui, &QTimer::timeout, [&] { ++ticks; });
    gui.start(5);
    // 3000 Felica readings make 125 records, 24 per record, the same rate as 300 readings giving
    // 13.
    Sim.Enter(Tag(SimReader::Felica, 3000));
    QElapsedTimer elapsed;
    elapsed.start();
    Link->Connect(&Options);
    ASSERT_TRUE(WaitUntil([&] { return !Downloads.empty() || CountEnds(psReadMeasurements, false) > 0; }));
    ASSERT_EQ(Downloads.size(), 1u);
    EXPECT_EQ(Downloads[0].Count(), 125);
    EXPECT_EQ(Rows(Downloads[0], dcFelica), 3000);
    // The 5 ms GUI timer must have ticked more than once per 50 ms of the run, so the main loop
    // kept being served while the worker downloaded.
    EXPECT_GT(ticks, elapsed.elapsed() / 50);
}

TEST_F(WyvexSocket, AFailedIntervalEndsTheDownloadAsFailed)
{
    Create();
    Sim.Fail("Measure", 5, 3, 1);
    Sim.Enter(Tag(SimReader::Felica, 300));
    Link->Connect(&Options);
    // The expected end is a failed measurement read after four Measure calls, with the buffer
    // emptied, nothing downloaded and no bytes passed with the end.
    ASSERT_TRUE(WaitUntil([&] { return CountEnds(psReadMeasurements, false) == 1; }));
    EXPECT_EQ(Sim.Calls("Measure"), 4);
    EXPECT_EQ(Link->BytesCount(), 0);
    EXPECT_TRUE(Downloads.empty());
    EXPECT_TRUE(Ends.back().Bytes.isEmpty());
}

// A read is whole only when every requested block came back in full: one block short fails the
// read, nothing of it is kept, the rest is not asked for, and the next contact reads it whole.
TEST_F(WyvexSocket, AnAnswerOneBlockShortFailsTheReadAndTheNextContactReadsItWhole)
{
    // skip is the number of Measure calls answered normally before the short one, and keepCount
    // tells Short whether the short answer keeps its block count. rows is what a whole reread must
    // yield. "last interval" shortens the second and last record of 30 Felica readings.
    struct Case { const char* name; int kind; int count; int skip; bool keepCount; int rows; };
    const std::vector<Case> cases = {
        {"felica, fewer blocks", SimReader::Felica, 300, 3, false, 300},
        {"felica, cut answer", SimReader::Felica, 300, 3, true, 300},
        {"felica, last interval", SimReader::Felica, 30, 1, false, 30},
        {"sic4310, fewer blocks", SimReader::SIC4310, 7, 0, false, 7},
        {"sic4310, cut last answer", SimReader::SIC4310, 7, 1, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the simulator and the recorded ends and builds a fresh link.
        Sim.Reset();
        Ends.clear();
        Downloads.clear();
        Create();
        const int tag = Tag(c.kind, c.count);
        Sim.Short("Measure", 1, c.keepCount, c.skip, 1);
        Sim.Enter(tag);
        Link->Connect(&Options);
        ASSERT_TRUE(WaitUntil([&] { return CountEnds(psReadMeasurements, false) == 1; }));
        // The failing call is the last one: skip normal calls plus the short one.
        EXPECT_EQ(Sim.Calls("Measure"), c.skip + 1) << "the rest of the read is not asked for";
        EXPECT_EQ(Link->BytesCount(), 0);
        EXPECT_TRUE(Downloads.empty());

        Sim.Leave();
        ASSERT_TRUE(WaitUntil([&] { return Link->Info(ikLostRfSignal); }));
        Sim.Enter(tag);
        ASSERT_TRUE(WaitUntil([&] { return Downloads.size() == 1; }));
        // The rereading after the tag returns is whole, and the single failed end from before is
        // the only one.
        EXPECT_EQ(Rows(Downloads[0], c.kind == SimReader::Felica ? dcFelica : dcSIC4310), c.rows);
        EXPECT_EQ(CountEnds(psReadMeasurements, false), 1);
        Link.reset();
        Sim.Leave();
    }
}

TEST_F(WyvexSocket, AMeterWithoutReadingsEndsTheReadAsFailedAndTheLinkGoesOn)
{
    Create();
    // A tag with no readings: the measurement read fails without any Measure call, and device-info
    // reads go on afterwards.
    const int tag = Tag(SimReader::Felica, 0);
    Sim.Enter(tag);
    Link->Connect(&Options);
    ASSERT_TRUE(WaitUntil([&] { return CountEnds(psReadMeasurements, false) == 1; }));
    EXPECT_EQ(Sim.Calls("Measure"), 0);
    const int reads = Sim.Calls("DvcInfo");
    ASSERT_TRUE(WaitUntil([&] { return Sim.Calls("DvcInfo") > reads; }));
}

TEST_F(WyvexSocket, WritesIDAndDateIntoTheTag)
{
    Create();
    // After the announcement, write the ID and then the date instead of downloading.
    AfterID = {psWriteID, psWriteDate};
    std::atomic<bool> offGuiThread{true};
    QThread* gui = QThread::currentThread();
    Link->SetOnDeviceIDReq([&](QString& id, QString& idCode) {
        // Stays true only if every ID request ran off the main thread.
        offGuiThread = offGuiThread && QThread::currentThread() != gui;
        id = "0B0C0F";
        idCode = "FEDCBA98765432100123456789ABCDEF";
    });
    Link->SetOnDateTimeReq([&](TDateTime& date) { date = EncodeDateTime(2026, 5, 6, 7, 8, 0, 0); });
    const int tag = Tag(SimReader::SIC4310, 3);
    Sim.Enter(tag);
    Link->Connect(&Options);
    ASSERT_TRUE(WaitUntil([&] { return CountEnds(psWriteDate, true) == 1; }));
    EXPECT_EQ(CountEnds(psWriteID, true), 1);
    EXPECT_TRUE(offGuiThread);
    const QByteArray info = Sim.DeviceInfo(tag);
    // The tag's 32 info bytes take the ID at 13..15 and the ID code at 16..31. Bytes 2..6 keep
    // their first byte and take the written date in the other four.
    ASSERT_EQ(info.size(), 32);
    EXPECT_EQ(BytesToHex(info.mid(13, 3)), "0B0C0F");
    EXPECT_EQ(BytesToHex(info.mid(16, 16)), "FEDCBA98765432100123456789ABCDEF");
    EXPECT_EQ(BytesToHex(info.mid(2, 5)), "1A05060708");
    EXPECT_EQ(Link->InfoStrs(ikID), "0B0C0F");
    EXPECT_EQ(Link->InfoStrs(ikIDCode), "FEDCBA98765432100123456789ABCDEF");
    EXPECT_EQ(Link->Info(ikDate), EncodeDateTime(2026, 5, 6, 7, 8, 0, 0));
    // The link already holds what it wrote, so the meter reporting it is the same meter.
    const int reads = CountEnds(psReadDvcInfo, true);
    ASSERT_TRUE(WaitUntil([&] { return CountEnds(psReadDvcInfo, true) > reads; }));
    // No second announcement follows later device-info reads, because the link's info already
    // holds the ID and code it wrote.
    EXPECT_EQ(SendingIDs, 1);
}

TEST_F(WyvexSocket, AcceptsEveryAnswerWhenSameMetersAreNotRejected)
{
    SetInfo(Options, ikBeep, true);
    SetInfo(Options, ikRejectSameDvcID, false);
    SetInfo(Options, ikUseRFRefresh, true);
    // With AfterID empty nothing is downloaded, and repeated answers from one tag are announced
    // again each time. The buzzer must sound exactly once over at least three announcements, and
    // RF off must be sent.
    AfterID = {};
    Create();
    Sim.Enter(Tag(SimReader::Felica, 24));
    Link->Connect(&Options);
    ASSERT_TRUE(WaitUntil([&] { return SendingIDs >= 3; }));
    EXPECT_EQ(Sim.Calls("DE_BuzzerOn"), 1);
    EXPECT_GT(Sim.Calls("DE_RFOff"), 0);
}

// An answer that does not parse fetched no device information: the owner must not go on with
// what an earlier meter left in the list.
TEST_F(WyvexSocket, AnUnreadableDeviceInformationAnswerEndsTheStepAsFailed)
{
    for (const bool reject : {true, false}) {
        SCOPED_TRACE(reject ? "same meters rejected" : "every answer taken");
        Ends.clear();
        SendingIDs = 0;
        SetInfo(Options, ikRejectSameDvcID, reject);
        Create();
        // These info bytes differ from the usual tag's in their second byte. Both option settings
        // must end the info read as failed at least twice, with no success, no announcement and no
        // count line.
        const int tag = Sim.NewTag(SimReader::Felica, 0x24, QByteArray::fromHex("1A0D090E05"), "0B0C0E", IDCode);
        Sim.Readings(tag, SimRecords(24));
        Sim.Enter(tag);
        Link->Connect(&Options);
        ASSERT_TRUE(WaitUntil([&] { return CountEnds(psReadDvcInfo, false) >= 2; }));
        EXPECT_EQ(CountEnds(psReadDvcInfo, true), 0);
        EXPECT_EQ(SendingIDs, 0);
        EXPECT_FALSE(HasInfo(Link->Infos(), ikCnt));
        Link.reset();
        Sim.Leave();
    }
}

TEST_F(WyvexSocket, AnotherMeterIsAnnouncedAtOnce)
{
    AfterID = {};
    Create();
    Sim.Enter(Tag(SimReader::Felica, 24));
    Link->Connect(&Options);
    ASSERT_TRUE(WaitUntil([&] { return SendingIDs == 1; }));
    // A tag with the same ID but another ID code is another meter and is announced at once.
    const int second = Tag(SimReader::Felica, 24, "0B0C0E", "0000000000000000000000000000AAAA");
    Sim.Enter(second);
    ASSERT_TRUE(WaitUntil([&] { return SendingIDs == 2; }));
    EXPECT_EQ(Link->InfoStrs(ikIDCode), "0000000000000000000000000000AAAA");
}

TEST_F(WyvexSocket, ConnectChecksOptionsOnceAndDisconnectHoldsTheWorker)
{
    Create();
    // Connect without options raises EInfosNotAssigned, and options lacking the beep key raise
    // EInfosKeyValueNotExists. Neither starts listening, and no polling happens within 150 ms.
    EXPECT_THROW(Link->Connect(nullptr), EInfosNotAssigned);
    TStringList noBeep;
    SetInfo(noBeep, ikRejectSameDvcID, true);
    try {
        Link->Connect(&noBeep);
        ADD_FAILURE();
    } catch (const EInfosKeyValueNotExists& e) {
        EXPECT_EQ(e.Message(), "AInfos Key/Value is not exists.");
    }
    EXPECT_FALSE(Link->Listen());
    QTest::qWait(150);
    EXPECT_EQ(Sim.Calls("DE_Polling"), 0);

    Link->Connect(&Options);
    ASSERT_TRUE(WaitUntil([&] { return Begins > 0; }));
    Link->Disconnect();
    EXPECT_FALSE(Link->Listen());
    // After 50 ms to settle, the poll count must not change over the next 250 ms once
    // disconnected.
    QTest::qWait(50);
    const int polls = Sim.Calls("DE_Polling");
    QTest::qWait(250);
    EXPECT_EQ(Sim.Calls("DE_Polling"), polls);

    TStringList other;
    SetInfo(other, ikBeep, true);
    SetInfo(other, ikRejectSameDvcID, false);
    // A later Connect resumes polling but keeps the first accepted options: rejection still reads
    // true, and the beep never sounds.
    Link->Connect(&other);
    EXPECT_TRUE(Link->Listen());
    EXPECT_TRUE(Link->Info(ikRejectSameDvcID));
    ASSERT_TRUE(WaitUntil([&] { return Sim.Calls("DE_Polling") > polls; }));
    EXPECT_EQ(Sim.Calls("DE_BuzzerOn"), 0);
}

TEST_F(WyvexSocket, NoScenarioHandlerDoesNotStopTheWorker)
{
    Create();
    // Without a scenario handler no device info is read, yet transactions keep beginning.
    Link->SetOnScenarioReq(nullptr);
    Sim.Enter(Tag(SimReader::Felica, 24));
    Link->Connect(&Options);
    ASSERT_TRUE(WaitUntil([&] { return Begins >= 3; }));
    EXPECT_EQ(Sim.Calls("DvcInfo"), 0);
}

TEST(WyvexSocketLife, DestroyingTheLinkEndsTheWorkerAndClosesThePort)
{
    SimReader sim;
    TStringList options;
    SetInfo(options, ikBeep, false);
    SetInfo(options, ikRejectSameDvcID, true);
    struct Case { const char* name; std::function<void(TWyvexSocket&)> before; };
    // Each state (idle, polling, disconnected, and mid-download with a 5 ms simulated delay) must
    // destroy the link within 500 ms and leave the port closed.
    const std::vector<Case> cases = {
        {"idle", [](TWyvexSocket&) {}},
        {"listening", [&](TWyvexSocket& l) { l.Connect(&options); WaitUntil([&] { return sim.Calls("DE_Polling") > 2; }); }},
        {"disconnected", [&](TWyvexSocket& l) { l.Connect(&options); QTest::qWait(30); l.Disconnect(); }},
        {"mid-download", [&](TWyvexSocket& l) {
             const int tag = sim.NewTag(SimReader::Felica, 0x24, QByteArray::fromHex("1A03090E05"), "0B0C0E", IDCode);
             sim.Readings(tag, SimRecords(3000));
             sim.Enter(tag);
             sim.SetDelay(5);
             bool measuring = false;
             // Set by the first non-total progress report, that is, once a record has arrived.
             l.SetOnMeasureProgress([&](bool total, qint64) { measuring = measuring || !total; });
             l.Connect(&options);
             ASSERT_TRUE(WaitUntil([&] { return measuring; }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto link = std::make_unique<TWyvexSocket>();
        std::deque<TPacketScenario> plan;
        link->SetOnBeginTrans([&] { plan = {psReadDvcInfo}; });
        link->SetOnSendingID([&] { plan.push_back(psReadMeasurements); });
        link->SetOnScenarioReq([&](TPacketScenario& s) {
            s = plan.empty() ? psNone : plan.front();
            if (!plan.empty())
                plan.pop_front();
        });
        c.before(*link);
        QElapsedTimer timer;
        timer.start();
        link.reset();
        EXPECT_LT(timer.elapsed(), 500);
        EXPECT_EQ(sim.PortOpen(), 0);
        // Runs events for 10 ms so anything the ended worker posted would run now. The delay is
        // then cleared for the next case.
        QTest::qWait(10);   // nothing posted by the ended worker runs
        sim.SetDelay(0);
    }
}

}   // namespace
