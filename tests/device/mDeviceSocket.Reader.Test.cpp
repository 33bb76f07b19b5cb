// The device socket with its real NFC reader link, against the simulated reader library.
#include "device/mDeviceSocket.h"
#include "device/mWyvex.Thread.h"

#include "SimReader.h"
#include "framework/mUtils.h"
#include "support/ScriptedMeter.h"
#include "support/TestDeviceSource.h"
#include "support/TestWait.h"

#include <QDir>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Plays the owner the way the transaction controller does for NFC: every tag contact reads the
// device information, a newly announced meter is read.
class DeviceSocketReader : public ::testing::Test
{
protected:
    // The socket is destroyed first, so the check confirms that tearing down its link closes the
    // reader port.
    void TearDown() override
    {
        Socket.reset();
        EXPECT_EQ(Sim.PortOpen(), 0) << "the reader port is closed with its link";
    }

    void Create()
    {
        Socket = std::make_unique<TDeviceSocket>(Devices);
        // Each transaction starts by reading device information; the ID announcement then queues a
        // measurement read.
        Socket->SetOnBeginTrans([this] { Plan = {psReadDvcInfo}; });
        Socket->SetOnScenarioReq([this](TPacketScenario& s) {
            // With the plan used up, the socket is told psNone.
            s = Plan.empty() ? psNone : Plan.front();
            if (!Plan.empty())
                Plan.pop_front();
        });
        Socket->SetOnSendingID([this] { Plan.push_back(psReadMeasurements); });
        Socket->SetOnEndTrans([this](TPacketScenario s, bool ok, const QByteArray&) {
            // Only measurement reads are recorded, with their outcome and the list size at that
            // moment.
            if (s != psReadMeasurements)
                return;
            Reads.push_back(ok);
            RowsAtEnd.push_back(Socket->Packets() ? Socket->Packets()->Count() : -1);
        });
    }

    int Tag(int kind, int count)
    {
        const int tag = Sim.NewTag(kind, kind == SimReader::Felica ? 0x24 : 0x51, QByteArray::fromHex("1A03090E05"),
                                   "0B0C0E", "00112233445566778899AABBCCDDEEFF");
        // The tag gets count simulated readings, so the expected row count equals count.
        Sim.Readings(tag, SimRecords(count));
        return tag;
    }

    SimReader Sim;
    std::shared_ptr<TTestDeviceSource> Devices = std::make_shared<TTestDeviceSource>();
    std::unique_ptr<TDeviceSocket> Socket;
    std::deque<TPacketScenario> Plan;
    std::vector<bool> Reads;
    std::vector<int> RowsAtEnd;
};

} // namespace

TEST_F(DeviceSocketReader, TheReaderWinsAndAnSIC4310ReadIsDecodedWithItsOffset)
{
    // Both a cable and a reader are listed, and the reader is expected to be the chosen driver.
    Devices->AddCable("/dev/pts/99", false);
    const TDetectedDevice reader = Devices->AddReader(false);
    Create();
    Socket->FindDevices();
    ASSERT_EQ(Socket->Drv(), dcFelica);
    Sim.Enter(Tag(SimReader::SIC4310, 7));
    Socket->Init(false);
    ASSERT_TRUE(Socket->Socket());
    EXPECT_TRUE(Socket->Enabled());

    ASSERT_TRUE(WaitUntil([&] { return !Reads.empty(); }));
    EXPECT_EQ(Reads[0], true);
    EXPECT_EQ(RowsAtEnd[0], 7) << "decoded before the end was reported";
    EXPECT_EQ(Socket->Model(), RX51);
    // The first decoded value of the SIC4310 read is expected to be 100.
    EXPECT_EQ(Socket->Packets()->Datas(0).GetS("Value"), "100");

    // A failed read leaves the list of the last one.
    const IMeasurementListPtr kept = Socket->Packets();
    // The scripted failure makes the next measurement read end with ok false.
    Sim.Fail("Measure", 5, 0, 1);
    Sim.Leave();
    // After the tag leaves, the socket's info must report the lost RF signal before the tag is
    // presented again.
    ASSERT_TRUE(WaitUntil([&] { return InfoOf(Socket->Info(), ikLostRfSignal); }));
    Sim.Enter(1);
    ASSERT_TRUE(WaitUntil([&] { return Reads.size() == 2; }));
    EXPECT_EQ(Reads[1], false);
    // The failed read must not replace the list from the successful one.
    EXPECT_EQ(Socket->Packets(), kept);

    // Pulling the reader out releases its link.
    int changes = 0;
    Socket->SetOnDeviceChange([&] { ++changes; });
    Devices->Remove(reader);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Socket->Drv(), dcNone);
    EXPECT_FALSE(Socket->Socket());
    EXPECT_EQ(Sim.PortOpen(), 0);
}

TEST_F(DeviceSocketReader, ReaderRequestsOnTheWorkerNeverThrowIntoIt)
{
    Devices->AddReader(false);
    Create();
    Socket->FindDevices();
    Socket->SetOnSendingID([this] { Plan.push_back(psWriteID); });
    // The ID request throws on the worker thread; the write transaction must still end, and the
    // test would not get there if the exception escaped.
    Socket->SetOnDeviceIDReq([](QString&, QString&) { throw std::runtime_error("no ID today"); });
    int writes = 0;
    Socket->SetOnEndTrans([&](TPacketScenario s, bool, const QByteArray&) { writes += s == psWriteID; });
    const int tag = Tag(SimReader::Felica, 3);
    Sim.Enter(tag);
    Socket->Init(false);
    ASSERT_TRUE(WaitUntil([&] { return writes > 0; }));
    // Bytes 16 to 31 of the device info hold the ID given to NewTag, which must be left unchanged.
    EXPECT_EQ(BytesToHex(Sim.DeviceInfo(tag).mid(16, 16)), "00112233445566778899AABBCCDDEEFF")
        << "the meter keeps its own ID";
}

// A listed reader that cannot be used (its library missing, its port not opening) leaves the cable
// to be used; without a cable the failure reaches the caller and nothing counts as connected.
TEST_F(DeviceSocketReader, AReaderThatCannotBeUsedLeavesTheCableWorking)
{
    struct Case
    {
        const char* name;
        std::function<void()> breakReader;
        // told says whether the failure must appear in PortFailures: only for a port the library
        // could not open, not for a missing library.
        bool told;
    };
    const std::vector<Case> cases = {
        {"library missing", [] { TWyvexDll::SetLibraryFile(QDir::current().absoluteFilePath("no/libDualCardDll.so")); },
            false},
        {"port failing", [this] { Sim.Script("DE_InitPort", 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool withCable : {true, false}) {
            SCOPED_TRACE(withCable ? "with a cable" : "without a cable");
            // Each pass resets the simulator and the library path, because the previous pass broke
            // one of them.
            Sim.Reset();
            TWyvexDll::SetLibraryFile(VELTRANA_SIMREADER);
            c.breakReader();
            Devices = std::make_shared<TTestDeviceSource>();
            TScriptedMeter meter;
            ASSERT_TRUE(meter.IsOpen());
            meter.AddGlucose(QDateTime(QDate(2024, 1, 1), QTime(6, 0)), 120);
            Devices->AddReader(false);
            if (withCable)
                Devices->AddCable(meter.SlavePath(), false);
            Create();
            // Every request asks for measurements, so a transaction started by the meter downloads
            // at once.
            Socket->SetOnScenarioReq([](TPacketScenario& s) { s = psReadMeasurements; });
            Socket->FindDevices();
            // The reader is chosen before Init even when it is broken; the cable is only used once
            // Init fails on the reader.
            ASSERT_EQ(Socket->Drv(), dcFelica);
            Reads.clear();
            // Only a port the library could not open is for the person to mend.
            const auto expectToldOfReader = [&] {
                ASSERT_EQ(Socket->PortFailures().size(), c.told ? 1u : 0u);
                if (!c.told)
                    return;
                const TPortFailure& failure = Socket->PortFailures().front();
                EXPECT_EQ(failure.Kind, dcFelica);
                EXPECT_EQ(failure.Port, "/dev/bus/usb/001/004");
                EXPECT_EQ(failure.Plug, 1);
                EXPECT_TRUE(failure.Detail.contains("code 0"))
                    << "the library's own words: " << failure.Detail.toStdString();
            };
            // Without a cable, Init throws and leaves no driver, socket or enabled state behind.
            if (!withCable) {
                EXPECT_THROW(Socket->Init(false), EWyvexDllInitFailed);
                expectToldOfReader();
                EXPECT_EQ(Socket->Drv(), dcNone);
                EXPECT_FALSE(Socket->Socket());
                EXPECT_FALSE(Socket->Enabled());
                continue;
            }
            ASSERT_NO_THROW(Socket->Init(false));
            expectToldOfReader();
            EXPECT_EQ(Socket->Drv(), dcCP210x);
            EXPECT_TRUE(Socket->Enabled());
            meter.StartTransaction();
            ASSERT_TRUE(ProcessEventsUntil([&] { return !Reads.empty(); }, kTestWaitMs));
            EXPECT_TRUE(Reads[0]);
            EXPECT_EQ(RowsAtEnd[0], 1);

            // Connecting again tries the reader again and keeps the cable's link.
            const ISocketPtr cable = Socket->Socket();
            c.breakReader();
            ASSERT_NO_THROW(Socket->Init(false));
            EXPECT_EQ(Socket->Socket(), cable);
            // The socket is destroyed before the next pass resets the simulator it may still be
            // using.
            Socket.reset();
        }
    }
    // Restores the simulated library for any test that runs later.
    TWyvexDll::SetLibraryFile(VELTRANA_SIMREADER);
}
