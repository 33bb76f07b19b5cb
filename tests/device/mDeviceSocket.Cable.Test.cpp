// The device socket with its real cable link, against the scripted meter on a pseudo-terminal.
#include "device/mDeviceSocket.h"
#include "support/ScriptedMeter.h"
#include "support/TestDeviceSource.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

namespace {

struct TCableFixture
{
    TCableFixture()
    {
        EXPECT_TRUE(Meter.IsOpen()) << Meter.OpenError().toStdString();
        Socket.SetOnDeviceChange([this] { ++Changes; });
        Socket.SetOnScenarioReq([this](TPacketScenario& s) { s = Scenario; });
        Socket.SetOnEndTrans([this](TPacketScenario s, bool ok, const QByteArray&) {
            Ends.push_back({s, ok});
            RowsAtEnd = Socket.Packets() ? Socket.Packets()->Count() : -1;
        });
    }

    bool Run()
    {
        const size_t ends = Ends.size();
        Meter.StartTransaction();
        return ProcessEventsUntil([&] { return Ends.size() > ends; }, kTestWaitMs);
    }

    std::shared_ptr<TTestDeviceSource> Devices = std::make_shared<TTestDeviceSource>();
    TDeviceSocket Socket{Devices};
    TScriptedMeter Meter;
    TPacketScenario Scenario = psReadMeasurements;
    std::vector<std::pair<TPacketScenario, bool>> Ends;
    int Changes = 0;
    int RowsAtEnd = -1;
};

} // namespace

TEST(DeviceSocketCable, ArrivesConnectsAndDownloads)
{
    TCableFixture b;
    const QDateTime start(QDate(2024, 1, 1), QTime(6, 0));
    for (int i = 0; i < 5; ++i)
        b.Meter.AddGlucose(start.addSecs(i * 3600), 100 + i);

    const TDetectedDevice cable = b.Devices->AddCable(b.Meter.SlavePath());
    EXPECT_EQ(b.Changes, 1);
    ASSERT_EQ(b.Socket.Drv(), dcCP210x);
    b.Socket.Init(false);
    ASSERT_TRUE(b.Socket.Socket());
    EXPECT_TRUE(b.Socket.Enabled());

    ASSERT_TRUE(b.Run());
    ASSERT_EQ(b.Ends.size(), 1u);
    EXPECT_EQ(b.Ends[0], std::make_pair(psReadMeasurements, true));
    EXPECT_EQ(b.RowsAtEnd, 5) << "the list is built before the end is reported";
    EXPECT_EQ(b.Socket.Model(), RX30);
    EXPECT_EQ(b.Socket.DeviceIDCode(), b.Meter.ID() + b.Meter.IDCode());
    EXPECT_TRUE(b.Socket.IDAssigned());
    EXPECT_TRUE(b.Socket.Socket()->Listen()) << "connecting again kept the open port";

    // The same port serves the next transaction.
    b.Scenario = psNone;
    b.Meter.SetAnswerTimeoutMs(100);
    ASSERT_TRUE(b.Run());
    EXPECT_EQ(b.Ends.back(), std::make_pair(psNone, true));

    b.Devices->Remove(cable);
    EXPECT_EQ(b.Changes, 2);
    EXPECT_EQ(b.Socket.Drv(), dcNone);
    EXPECT_FALSE(b.Socket.Socket());
}

// A meter the cable cannot decode (RX51 reads over NFC only): the transaction ends failed, the
// last list stays, and the link goes on working.
TEST(DeviceSocketCable, UndecodableRecordsEndTheTransactionFailed)
{
    TCableFixture b;
    b.Meter.AddGlucose(QDateTime(QDate(2024, 1, 1), QTime(6, 0)), 120);
    b.Devices->AddCable(b.Meter.SlavePath(), false);
    b.Socket.FindDevices();
    b.Socket.Init(false);
    ASSERT_TRUE(b.Run());
    const IMeasurementListPtr kept = b.Socket.Packets();
    ASSERT_TRUE(kept);

    b.Meter.SetModel(0x51);
    ASSERT_TRUE(b.Run());
    EXPECT_EQ(b.Ends.back(), std::make_pair(psReadMeasurements, false));
    EXPECT_EQ(b.Socket.Packets(), kept);

    b.Meter.SetModel(0x30);
    ASSERT_TRUE(b.Run());
    EXPECT_EQ(b.Ends.back(), std::make_pair(psReadMeasurements, true));
    EXPECT_NE(b.Socket.Packets(), kept);
}
