/*
 * Tests of TWyvexThread, the worker that opens the reader port, searches for tags and sends queued
 * packets, driven through SimReader. The fixture records every search result, every answer and
 * each empty-queue signal; tests queue interval requests from the search callback once a tag is
 * found, then wait for answers. They check search pacing, that a failed or raising exchange drops
 * the packets queued behind it, a large queue, pausing, prompt destruction in each state, and
 * refusal to exist without a port.
 */
#include "device/mWyvex.Thread.h"

#include "SimReader.h"
#include "device/mWyvex.Dll.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <stdexcept>

namespace {

// The IDm the simulated FeliCa tag reports; each request carries it as well.
const char* FelicaIDm = "0102030405060708";
// The test's own line on a request, to tell the answers apart.
constexpr TInfoKey<int> tkIndex{"Index"};

// What one answer callback delivered, copied out so the test can inspect it after the worker moves
// on.
struct Received
{
    TWyvexPacketKind Kind;
    bool Success;
    QByteArray Bytes;
    int Index;
};

class WyvexThread : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creating the thread opens the port, and TearDown checks that destroying it closes the
        // port again.
        Thread = std::make_unique<TWyvexThread>();
        Thread->SetOnMakeConnection([this](bool ok, TNFCTag tag, const TStringList& infos) {
            // Of the search infos, only the IDm line is kept.
            Searches.push_back({ok, tag, InfoOf(infos, ikNfcIDm)});
            if (OnSearch)
                OnSearch(ok, tag);
        });
        Thread->SetOnRcv([this](const TWyvexPacket& p, bool ok, const QByteArray& bytes) {
            // Kind and tkIndex are taken from the answered packet, so each answer can be matched
            // to its request by index.
            Answers.push_back({p.Kind(), ok, bytes, InfoOf(p, tkIndex)});
            if (OnAnswer)
                OnAnswer(p, ok);
        });
        Thread->SetOnQueueEmpty([this] { ++Empties; });
    }
    void TearDown() override
    {
        // Destroying the thread first lets the port checks below see the result of its shutdown.
        Thread.reset();
        EXPECT_EQ(Sim.PortOpen(), 0);
        EXPECT_EQ(Sim.BadArguments(), 0);
    }
    int FelicaTag()
    {
        // A FeliCa tag holding 300 readings, enough for every interval these tests request.
        const int tag = Sim.NewTag(SimReader::Felica, 0x24, QByteArray::fromHex("1A03090E05"), "0B0C0E",
                                   "00112233445566778899AABBCCDDEEFF");
        Sim.Readings(tag, SimRecords(300));
        return tag;
    }
    // Builds a measurement request for readings first to last; the range line is their count, so 1
    // to 24 gives 24.
    static TWyvexPacketPtr Interval(int index, int first, int last)
    {
        auto p = std::make_shared<TWyvexPacket>(dpkReadMeasurement);
        SetInfo(*p, ikNfcIDm, FelicaIDm);
        SetInfo(*p, tkIndex, index);
        SetInfo(*p, rqIntervalRange, last - first + 1);
        SetInfo(*p, rqStrIdx, first);
        SetInfo(*p, rqEndIdx, last);
        return p;
    }

    struct Search { bool Ok; TNFCTag Tag; QString IDm; };
    SimReader Sim;
    std::unique_ptr<TWyvexThread> Thread;
    std::vector<Search> Searches;
    std::vector<Received> Answers;
    int Empties = 0;
    std::function<void(bool, TNFCTag)> OnSearch;
    std::function<void(const TWyvexPacket&, bool)> OnAnswer;
};

TEST_F(WyvexThread, ReportsWhatEachSearchFinds)
{
    Thread->Start(false, true);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(WaitUntil([&] { return Searches.size() >= 3; }));
    EXPECT_GE(timer.elapsed(), 190);   // about 100 ms between empty searches
    EXPECT_FALSE(Searches[0].Ok);
    EXPECT_EQ(Searches[0].Tag, ntNone);
    // Searching calls RF off at least once, even when nothing is found.
    EXPECT_GT(Sim.Calls("DE_RFOff"), 0);

    const int felica = FelicaTag();
    Sim.Enter(felica);
    ASSERT_TRUE(WaitUntil([&] { return Searches.back().Ok; }));
    EXPECT_EQ(Searches.back().Tag, ntFelica);
    EXPECT_EQ(Searches.back().IDm, FelicaIDm);

    const int sic = Sim.AddTag(SimReader::SIC4310);
    Sim.Enter(sic);
    // A SIC4310 tag is found as well, but reports no IDm.
    ASSERT_TRUE(WaitUntil([&] { return Searches.back().Tag == ntSIC4310; }));
    EXPECT_TRUE(Searches.back().Ok);
    EXPECT_EQ(Searches.back().IDm, "");
}

TEST_F(WyvexThread, AFailedIntervalDiscardsTheRest)
{
    Sim.Enter(FelicaTag());
    // The scripted failure hits the second interval, and the first still succeeds.
    Sim.Fail("Measure", 7, 1, 1);
    bool queued = false;
    OnSearch = [&](bool ok, TNFCTag) {
        // Requests are queued only once, on the first successful search, from inside the search
        // callback.
        if (ok && !queued) {
            queued = true;
            for (int i = 0; i < 5; ++i)
                Thread->Add(Interval(i, 1 + 24 * i, 24 * (i + 1)));
        }
    };
    Thread->Start(false, false);
    ASSERT_TRUE(WaitUntil([&] { return Answers.size() >= 2; }));
    // Gives any request that was wrongly kept time to be answered before the counts are checked.
    QTest::qWait(150);
    ASSERT_EQ(Answers.size(), 2u);
    EXPECT_TRUE(Answers[0].Success);
    // A 24-record answer: the 14-byte head plus 12 blocks of 16 bytes.
    EXPECT_EQ(Answers[0].Bytes.size(), 14 + 12 * 16);
    EXPECT_FALSE(Answers[1].Success);
    EXPECT_TRUE(Answers[1].Bytes.isEmpty());
    // After the failure the other three intervals are dropped unsent, and dropping them does not
    // count as the queue running empty.
    EXPECT_EQ(Sim.Calls("Measure"), 2);
    EXPECT_EQ(Empties, 0);
}

TEST_F(WyvexThread, AnExceptionEndsOnlyItsOwnExchange)
{
    Sim.Enter(FelicaTag());
    int before = 0;
    // The hook runs before each send; it raises on the first send and sets the IDm on every later
    // one.
    Thread->SetOnSndPacketBefore([&](TWyvexPacket& p) {
        if (++before == 1)
            throw std::runtime_error("no ID to write");
        SetInfo(p, ikNfcIDm, FelicaIDm);
    });
    int round = 0;
    OnSearch = [&](bool ok, TNFCTag) {
        if (ok && round == 0) {
            ++round;
            Thread->Add(Interval(0, 1, 24));   // the hook raises for this one
            Thread->Add(Interval(1, 25, 48));  // flushed with it
        }
    };
    // A failed answer queues two fresh intervals, and a raise from the second answer ends that
    // exchange, dropping interval 3.
    OnAnswer = [&](const TWyvexPacket&, bool ok) {
        if (!ok) {
            Thread->Add(Interval(2, 49, 72));
            Thread->Add(Interval(3, 73, 96));
        } else if (Answers.size() == 2) {
            throw std::runtime_error("handler failed");   // ends this exchange, the queued one goes too
        }
    };
    Thread->Start(false, false);
    ASSERT_TRUE(WaitUntil([&] { return Answers.size() >= 2; }));
    // The hook's raise is reported as a failed answer for interval 0, and interval 1, which was
    // queued with it, never gets an answer.
    EXPECT_FALSE(Answers[0].Success);
    EXPECT_EQ(Answers[0].Index, 0);
    EXPECT_TRUE(Answers[1].Success);
    EXPECT_EQ(Answers[1].Index, 2);
    const size_t searches = Searches.size();
    // Two more searches after the raises show that the worker survived both exceptions.
    ASSERT_TRUE(WaitUntil([&] { return Searches.size() > searches + 1; }));   // still working
    EXPECT_EQ(Answers.size(), 2u);
    EXPECT_EQ(Empties, 0);
}

TEST_F(WyvexThread, TakesMoreRequestsThanTheQueueHoldsWithoutBlocking)
{
    Sim.Enter(FelicaTag());
    bool queued = false;
    QElapsedTimer addTime;
    qint64 addMs = -1;
    OnSearch = [&](bool ok, TNFCTag) {
        if (ok && !queued) {
            queued = true;
            addTime.start();
            // 150 intervals of two readings each cover readings 1 to 300, and Add must return
            // quickly even when called from the search callback.
            for (int i = 0; i < 150; ++i)
                Thread->Add(Interval(i, 1 + 2 * i, 2 * (i + 1)));
            addMs = addTime.elapsed();
            EXPECT_EQ(Thread->QueuedCount(), 150);
        }
    };
    Thread->Start(false, false);
    // The queue-empty signal fires only after all 150 answers, which arrive in the order they were
    // added.
    ASSERT_TRUE(WaitUntil([&] { return Empties > 0; }));
    EXPECT_LT(addMs, 100);
    ASSERT_EQ(Answers.size(), 150u);
    for (int i = 0; i < 150; ++i) {
        EXPECT_TRUE(Answers[i].Success);
        EXPECT_EQ(Answers[i].Index, i);
    }
}

TEST_F(WyvexThread, PauseHoldsTheWorkerUntilReleased)
{
    Thread->SetPause(true);
    Thread->SetPause(false);   // a release before the worker ever waited is not lost
    Thread->Sleep(100);
    Thread->SetPause(true);    // a pause behind a queued wait still holds
    Thread->Start(false, false);
    // For 300 ms no search runs, although the queued Sleep of 100 ms has long ended.
    QTest::qWait(300);
    EXPECT_TRUE(Searches.empty());
    EXPECT_TRUE(Thread->Pause());
    Thread->SetPause(false);
    ASSERT_TRUE(WaitUntil([&] { return !Searches.empty(); }));
    EXPECT_FALSE(Thread->Pause());
}

TEST(WyvexThreadLife, EndsPromptlyWhateverItIsDoing)
{
    SimReader sim;
    struct Case { const char* name; std::function<void(TWyvexThread&)> before; };
    const std::vector<Case> cases = {
        {"never started", [](TWyvexThread&) {}},
        {"paused", [](TWyvexThread& t) { t.SetPause(true); t.Start(true, false); QTest::qWait(50); }},
        {"searching", [](TWyvexThread& t) { t.Start(false, false); QTest::qWait(50); }},
        // The GUI does not run its loop here, so the worker waits for it when it is destroyed.
        {"waiting for the GUI", [](TWyvexThread& t) { t.Start(false, false); QThread::msleep(50); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto thread = std::make_unique<TWyvexThread>();
        // Counts search callbacks; the count is read before and after a short wait.
        std::atomic<int> calls{0};
        thread->SetOnMakeConnection([&](bool, TNFCTag, const TStringList&) { ++calls; });
        // The version is read through the thread's reader before the case runs.
        EXPECT_EQ(thread->WyvexVersion(), "7");
        c.before(*thread);
        QElapsedTimer timer;
        timer.start();
        thread.reset();
        // In every state, destruction must finish within 500 ms and close the port.
        EXPECT_LT(timer.elapsed(), 500);
        EXPECT_EQ(sim.PortOpen(), 0);
        const int seen = calls;
        QTest::qWait(20);   // a cancelled hand-over that is still posted runs nothing
        EXPECT_EQ(calls, seen);
    }
}

TEST(WyvexThreadLife, RefusesToExistWithoutAReaderPort)
{
    SimReader sim;
    // The scripted failure makes the port open in the constructor fail, so construction raises
    // EWyvexDllInitFailed and no object is made.
    sim.Script("DE_InitPort", 0);
    try {
        TWyvexThread thread;
        ADD_FAILURE() << "created without a port";
    } catch (const EWyvexDllInitFailed& e) {
        EXPECT_EQ(e.Message(), "WyvexDll initailization filed");
    }
    // The failed construction leaves the port closed.
    EXPECT_FALSE(TWyvexDll::PortOpen());
}

}   // namespace
