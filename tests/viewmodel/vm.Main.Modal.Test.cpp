// A download that ends while a modal dialog is open is stored and shown only once it has closed,
// with the meter and readings it had when it ended.
#include "MainFixture.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "support/FixtureSubscriptions.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

namespace {

void AddReadings(TScriptedMeter& meter, int first, int count)
{
    const QDateTime start(QDate(2024, 4, 1), QTime(7, 0));
    for (int i = first; i < first + count; ++i)
        meter.AddGlucose(start.addSecs(i * 3600), 100 + i, 0x20);
}

} // namespace

TEST(MainModal, KnownMetersDownloadWaitsForTheModalDialog)
{
    TMainFixture fixture;
    AddReadings(fixture.Meter, 0, 4);
    const qint64 userID = fixture.AddUserWithDevice(fixture.MeterDeviceIDCode());
    bool modal = true;
    fixture.Main().SetOnModalActive([&] { return modal; });
    fixture.AttachCable();

    ASSERT_TRUE(fixture.RunCable());
    EXPECT_TRUE(fixture.Sent.isEmpty()) << fixture.Sent.join(",").toStdString();
    EXPECT_EQ(fixture.StoredReadings(userID), 0) << "nothing stored under an open dialog";
    EXPECT_EQ(fixture.Main().PendingDownloads(), 1);
    EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsNone) << "the meter is served on meanwhile";

    modal = false;
    fixture.Main().DeliverPending();   // as the main window does once the dialog has closed
    ASSERT_TRUE(ProcessEventsUntil([&] { return !fixture.Sent.isEmpty(); }, kTestWaitMs));
    EXPECT_EQ(fixture.Sent, (QStringList{"enUserAssigned", "enGlucoseFromUser", "enGlucoseTimeLineDraw"}));
    EXPECT_EQ(fixture.StoredReadings(userID), 4);
    EXPECT_EQ(fixture.Main().PendingDownloads(), 0);
}

// Two downloads of different meters under one open dialog: each is handed on with its own meter
// and readings, in the order they ended, after the dialog has closed.
TEST(MainModal, KeptDownloadsKeepTheirOwnMeterAndReadings)
{
    TMainFixture fixture;
    bool modal = true;
    fixture.Main().SetOnModalActive([&] { return modal; });
    QList<std::shared_ptr<TGlucoseDownloadAdater>> shown;
    TFixtureSubscriptions recorder;
    recorder.On(enGlucoseFromDevice,
        [&](const IGlucoseAdaterPtr& AShown) { shown << std::dynamic_pointer_cast<TGlucoseDownloadAdater>(AShown); });
    fixture.AttachCable();

    AddReadings(fixture.Meter, 0, 3);
    const QString firstID = fixture.Meter.ID();
    ASSERT_TRUE(fixture.RunCable());
    fixture.Meter.SetID(QStringLiteral("00A1B2"));
    fixture.Meter.SetReadings({});
    AddReadings(fixture.Meter, 10, 2);
    ASSERT_TRUE(fixture.RunCable());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(fixture.Main().PendingDownloads(), 2);

    modal = false;
    fixture.Main().DeliverPending();
    ASSERT_TRUE(ProcessEventsUntil([&] { return shown.size() == 2; }, kTestWaitMs));
    ASSERT_TRUE(shown[0] && shown[1]) << "the readings travel with their meter";
    EXPECT_EQ(InfoOf(shown[0]->DeviceInfo(), ikID), firstID);
    EXPECT_EQ(shown[0]->GetCount(), 3);
    EXPECT_EQ(InfoOf(shown[1]->DeviceInfo(), ikID), "00A1B2");
    EXPECT_EQ(shown[1]->GetCount(), 2);
    EXPECT_EQ(InfoOf(shown[1]->DeviceInfo(), ikIDCode), fixture.Meter.IDCode());
}
