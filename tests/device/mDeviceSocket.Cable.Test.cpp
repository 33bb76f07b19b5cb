// The device socket with its real cable link, against the scripted meter on a pseudo-terminal.
#include "device/mDeviceSocket.h"
#include "support/ScriptedMeter.h"
#include "support/TestDeviceSource.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

namespace {

// Records what the socket reports: device changes, ended transactions with their outcome, and the
// list size at each end.
struct TCableFixture
{
    TCableFixture()
    {
        EXPECT_TRUE(Meter.IsOpen()) << Meter.OpenError().toStdString();
        Socket.SetOnDeviceChange([this] { ++Changes; });
        // Answers every scenario request with the Scenario field, so a test switches scenario
        // between runs by assigning it.
        Socket.SetOnScenarioReq([this](TPacketScenario& s) { s = Scenario; });
        Socket.SetOnEndTrans([this](TPacketScenario s, bool ok, const QByteArray&) {
            Ends.push_back({s, ok});
            // The row count is taken inside the end handler, so it shows whether the list was
            // built before the end was reported; -1 means there was no list.
            RowsAtEnd = Socket.Packets() ? Socket.Packets()->Count() : -1;
        });
    }

    // Starts a transaction on the meter side and spins the event loop until one more end is
    // recorded. Returns false when kTestWaitMs passes first.
    bool Run()
    {
        const size_t ends = Ends.size();
        Meter.StartTransaction();
        return ProcessEventsUntil([&] { return Ends.size() > ends; }, kTestWaitMs);
    }

    std::shared_ptr<TTestDeviceSource> Devices = std::make_shared<TTestDeviceSource>();
    // Devices is declared before Socket, so it is initialized first and the socket gets a live
    // source.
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
    TCableFixture fixture;
    const QDateTime start(QDate(2024, 1, 1), QTime(6, 0));
    for (int i = 0; i < 5; ++i)
        fixture.Meter.AddGlucose(start.addSecs(i * 3600), 100 + i);

    // Adding the cable is expected to fire one device change at once, selecting the CP210x driver
    // before Init.
    const TDetectedDevice cable = fixture.Devices->AddCable(fixture.Meter.SlavePath());
    EXPECT_EQ(fixture.Changes, 1);
    ASSERT_EQ(fixture.Socket.Drv(), dcCP210x);
    fixture.Socket.Init(false);
    ASSERT_TRUE(fixture.Socket.Socket());
    EXPECT_TRUE(fixture.Socket.Enabled());

    ASSERT_TRUE(fixture.Run());
    ASSERT_EQ(fixture.Ends.size(), 1u);
    EXPECT_EQ(fixture.Ends[0], std::make_pair(psReadMeasurements, true));
    EXPECT_EQ(fixture.RowsAtEnd, 5) << "the list is built before the end is reported";
    EXPECT_EQ(fixture.Socket.Model(), RX30);
    EXPECT_EQ(fixture.Socket.DeviceIDCode(), fixture.Meter.ID() + fixture.Meter.IDCode());
    EXPECT_TRUE(fixture.Socket.IDAssigned());
    EXPECT_TRUE(fixture.Socket.Socket()->Listen()) << "connecting again kept the open port";

    // The same port serves the next transaction.
    fixture.Scenario = psNone;
    // A short answer timeout keeps the psNone transaction quick.
    fixture.Meter.SetAnswerTimeoutMs(100);
    ASSERT_TRUE(fixture.Run());
    EXPECT_EQ(fixture.Ends.back(), std::make_pair(psNone, true));

    // Removing the cable fires a second change and releases the socket.
    fixture.Devices->Remove(cable);
    EXPECT_EQ(fixture.Changes, 2);
    EXPECT_EQ(fixture.Socket.Drv(), dcNone);
    EXPECT_FALSE(fixture.Socket.Socket());
}

// A meter the cable cannot decode (RX51 reads over NFC only): the transaction ends failed, the
// last list stays, and the link goes on working.
TEST(DeviceSocketCable, UndecodableRecordsEndTheTransactionFailed)
{
    TCableFixture fixture;
    fixture.Meter.AddGlucose(QDateTime(QDate(2024, 1, 1), QTime(6, 0)), 120);
    fixture.Devices->AddCable(fixture.Meter.SlavePath(), false);
    fixture.Socket.FindDevices();
    fixture.Socket.Init(false);
    ASSERT_TRUE(fixture.Run());
    const IMeasurementListPtr kept = fixture.Socket.Packets();
    ASSERT_TRUE(kept);

    // Model 0x51 cannot be decoded over the cable, so this run must end failed and keep the list
    // from the first run.
    fixture.Meter.SetModel(0x51);
    ASSERT_TRUE(fixture.Run());
    EXPECT_EQ(fixture.Ends.back(), std::make_pair(psReadMeasurements, false));
    EXPECT_EQ(fixture.Socket.Packets(), kept);

    // With the model back, the link still works and a new list replaces the kept one.
    fixture.Meter.SetModel(0x30);
    ASSERT_TRUE(fixture.Run());
    EXPECT_EQ(fixture.Ends.back(), std::make_pair(psReadMeasurements, true));
    EXPECT_NE(fixture.Socket.Packets(), kept);
}
