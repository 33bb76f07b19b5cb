// The meter-transaction controller against the scripted cable meter on a pseudo-terminal: the
// device socket with its real cable link, a real database in the test's folder, the router.
#include "MainFixture.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "platform/SQLite.h"
#include "support/FixtureSubscriptions.h"

#include <gtest/gtest.h>

namespace {

const QStringList kUserShown = {"enUserAssigned", "enGlucoseFromUser", "enGlucoseTimeLineDraw"};
const QStringList kUnassignedShown = {"enGlucoseFromDevice", "enGlucoseTimeLineDraw"};

void AddReadings(TScriptedMeter& meter, int first, int count)
{
    const QDateTime start(QDate(2024, 3, 1), QTime(7, 0));
    for (int i = first; i < first + count; ++i)
        meter.AddGlucose(start.addSecs(i * 3600), 90 + i, i % 2 ? 0x10 : 0x20);
}

} // namespace

TEST(MainCable, KnownDeviceStoresOnlyNewReadingsAndShowsTheUser)
{
    TMainFixture fixture;
    AddReadings(fixture.Meter, 0, 5);
    const qint64 userID = fixture.AddUserWithDevice(fixture.MeterDeviceIDCode());
    fixture.AttachCable();
    EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsNone);

    ASSERT_TRUE(fixture.RunCable());
    EXPECT_EQ(fixture.Ends.back(), std::make_pair(psReadMeasurements, true));
    EXPECT_EQ(fixture.Sent, kUserShown);
    EXPECT_EQ(fixture.AssignedUser, userID);
    EXPECT_EQ(fixture.StoredReadings(userID), 5);
    EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsNone);

    // The same meter again, with two readings more: only those two are stored.
    AddReadings(fixture.Meter, 5, 2);
    fixture.Sent.clear();
    ASSERT_TRUE(fixture.RunCable());
    EXPECT_EQ(fixture.Sent, kUserShown);
    EXPECT_EQ(fixture.StoredReadings(userID), 7);

    // Nothing new: nothing stored twice.
    ASSERT_TRUE(fixture.RunCable());
    EXPECT_EQ(fixture.StoredReadings(userID), 7);
    EXPECT_TRUE(fixture.Meter.WrittenID().isEmpty());
}

TEST(MainCable, DeviceOfADeletedUserIsRemovedAndItsReadingsShownUnassigned)
{
    TMainFixture fixture;
    AddReadings(fixture.Meter, 0, 3);
    fixture.AddOrphanDevice(fixture.MeterDeviceIDCode());
    fixture.AttachCable();

    ASSERT_TRUE(fixture.RunCable());
    EXPECT_EQ(fixture.Sent, kUnassignedShown);
    EXPECT_EQ(fixture.ShownCount, 3);
    std::unique_ptr<TDevice> device;
    EXPECT_FALSE(DB->DeviceExists(fixture.MeterDeviceIDCode(), device)) << "the orphan device is deleted";
    EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsNone);
}

TEST(MainCable, UnknownMeterIsShownUnassigned)
{
    TMainFixture fixture;
    AddReadings(fixture.Meter, 0, 4);
    fixture.AttachCable();

    ASSERT_TRUE(fixture.RunCable());
    EXPECT_EQ(fixture.Sent, kUnassignedShown);
    EXPECT_EQ(fixture.ShownCount, 4);
    EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsNone);
}

// A meter with its factory ID: the write-ID window opens, the next transaction writes an ID and
// shows the readings unassigned, the one after writes the date and time.
TEST(MainCable, FactoryIDIsReplacedThenTheDateWritten)
{
    TMainFixture fixture;
    AddReadings(fixture.Meter, 0, 2);
    fixture.Meter.SetIDCode(QString(32, 'A'));
    fixture.AttachCable();

    ASSERT_TRUE(fixture.RunCable());
    EXPECT_EQ(fixture.Sent, QStringList{"enDeviceWriteIDDlgOpen"});
    EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsReadMeasure);

    fixture.Sent.clear();
    ASSERT_TRUE(fixture.RunCable());
    EXPECT_EQ(fixture.Ends.back(), std::make_pair(psWriteID, true));
    EXPECT_EQ(fixture.Sent, (QStringList{"enDeviceWriteID", "enGlucoseFromDevice", "enGlucoseTimeLineDraw"}));
    EXPECT_EQ(fixture.Meter.WrittenIDCode().size(), 32);
    EXPECT_NE(fixture.Meter.WrittenIDCode(), QString(32, 'A'));
    EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsWriteDate);

    fixture.Sent.clear();
    ASSERT_TRUE(fixture.RunCable());
    EXPECT_EQ(fixture.Ends.back(), std::make_pair(psWriteDate, true));
    EXPECT_EQ(fixture.Sent, QStringList{"enDeviceWriteDate"});
    EXPECT_EQ(fixture.Meter.WrittenDate().size(), 12);
    EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsNone);
}

TEST(MainCable, FactoryIDOfAnNfcModelShowsNothing)
{
    TMainFixture fixture;
    fixture.Meter.SetModel(0x51);   // RX51 reads over NFC; its cable records are not decoded either
    fixture.Meter.SetIDCode(QString(32, 'A'));
    fixture.AttachCable();
    ASSERT_TRUE(fixture.RunCable());
    EXPECT_FALSE(fixture.Sent.contains("enDeviceWriteIDDlgOpen"));
    EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsNone);
}

// A store failure in the measurement step must put the steps back to the start, or the next
// transaction would go on to write a fresh ID over the meter's valid one.
TEST(MainCable, StoreFailureReturnsToTheStartAndWritesNoID)
{
    TMainFixture fixture;
    AddReadings(fixture.Meter, 0, 3);
    fixture.AddUserWithDevice(fixture.MeterDeviceIDCode());
    fixture.AttachCable();
    fixture.BreakDatabase();

    QStringList failures;
    fixture.Main().SetOnFailure([&](const QString& text, const QString& reason) {
        EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsNone) << "told before the steps were reset";
        failures << text + " | " + reason;
    });

    ASSERT_TRUE(fixture.RunCable());
    EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsNone);
    EXPECT_TRUE(fixture.ErrorLogged("EndTransProcess"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(TvmMain::ReadingsNotSavedText())) << failures[0].toStdString();
    EXPECT_TRUE(fixture.Sent.isEmpty()) << "nothing shown as if stored";

    ASSERT_TRUE(fixture.RunCable());
    EXPECT_NE(fixture.Ends.back().first, psWriteID);
    EXPECT_TRUE(fixture.Meter.WrittenID().isEmpty());
}

// The disk fills while the readings are written: the person is told why, nothing is stored, the
// device keeps its last values, and the next download stores the whole set once.
TEST(MainCable, StoreThatFailsIsToldAndTheNextDownloadStoresTheWholeSet)
{
    TMainFixture fixture;
    AddReadings(fixture.Meter, 0, 6);
    const qint64 userID = fixture.AddUserWithDevice(fixture.MeterDeviceIDCode());
    fixture.AttachCable();
    QStringList reasons;
    fixture.Main().SetOnFailure([&](const QString&, const QString& reason) { reasons << reason; });
    TSQLiteDatabase("db.s3db").ExecSQL(
        "CREATE TRIGGER full BEFORE INSERT ON glucoses WHEN NEW.Value > 94 BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");

    ASSERT_TRUE(fixture.RunCable());
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_TRUE(reasons[0].contains("database or disk is full")) << reasons[0].toStdString();
    EXPECT_EQ(fixture.StoredReadings(userID), 0) << "the readings before the failure are not kept";
    std::unique_ptr<TDevice> device;
    ASSERT_TRUE(DB->DeviceExists(fixture.MeterDeviceIDCode(), device));
    EXPECT_TRUE(device->LastValues().isEmpty());
    EXPECT_TRUE(device->SyncDate().isEmpty());
    EXPECT_FALSE(fixture.Sent.contains("enUserAssigned"));

    TSQLiteDatabase("db.s3db").ExecSQL("DROP TRIGGER full");
    ASSERT_TRUE(fixture.RunCable());
    EXPECT_EQ(fixture.StoredReadings(userID), 6);
    EXPECT_EQ(fixture.Sent, kUserShown);
    ASSERT_TRUE(fixture.RunCable());
    EXPECT_EQ(fixture.StoredReadings(userID), 6);
    EXPECT_EQ(reasons.size(), 1);
}

// A failing handler of the date announcement does not leave the cable on the date step, which
// would write the date at every later call.
TEST(MainCable, FailingAnnouncementReturnsTheStepsToTheStart)
{
    TMainFixture fixture;
    AddReadings(fixture.Meter, 0, 2);
    fixture.Meter.SetIDCode(QString(32, 'A'));
    fixture.AttachCable();
    QStringList failures;
    fixture.Main().SetOnFailure([&](const QString& text, const QString& reason) {
        EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsNone);
        failures << text + " | " + reason;
    });
    TFixtureSubscriptions broken;
    for (const auto& key : {enDeviceWriteDate, enDeviceWriteID})
        broken.On(key, [] { throw Exception("dialog failed"); });

    ASSERT_TRUE(fixture.RunCable());   // the write-ID window opens
    ASSERT_TRUE(fixture.RunCable());   // the ID is written; its announcement fails
    EXPECT_EQ(fixture.Ends.back(), std::make_pair(psWriteID, true));
    EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsNone);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("dialog failed"));

    fixture.Main().OpenDateSyncDlg();
    ASSERT_TRUE(fixture.RunCable());   // the date is written; its announcement fails
    EXPECT_EQ(fixture.Ends.back(), std::make_pair(psWriteDate, true));
    EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsNone);
    EXPECT_EQ(failures.size(), 2);

    ASSERT_TRUE(fixture.RunCable());
    EXPECT_EQ(fixture.Ends.back().first, psReadMeasurements) << "the date is not written again";
}

TEST(MainCable, WriteIDWindowClosedStartsTheStepsAgain)
{
    TMainFixture fixture;
    fixture.Meter.SetIDCode(QString(32, 'A'));
    AddReadings(fixture.Meter, 0, 1);
    fixture.AttachCable();
    ASSERT_TRUE(fixture.RunCable());
    ASSERT_EQ(fixture.Main().Sequence(), THcpSequence::hsReadMeasure);
    MsgRouter->Notify(enDeviceWriteIDDlgClose);
    EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsNone);
}

// A cable whose port cannot be opened arrives through the device notification: the failure is
// logged, nothing escapes into the event loop, and a working cable is used later.
TEST(MainCable, CableThatCannotBeOpenedIsLoggedNotThrown)
{
    TMainFixture fixture;
    QList<bool> bar, announced;
    fixture.Main().SetOnDeviceChange([&] { bar << fixture.Main().CP210xConnected(); });
    TFixtureSubscriptions change;
    change.On(enDeviceChange, [&](bool ACable) { announced << ACable; });
    const TDetectedDevice broken = fixture.Devices->AddCable(QStringLiteral("/dev/veltrana-no-such-port"));
    EXPECT_TRUE(fixture.ErrorLogged("OnSocketDeviceChange"));
    EXPECT_FALSE(bar.contains(true)) << "a cable that did not open shows no cable bar";
    EXPECT_FALSE(announced.contains(true));
    EXPECT_EQ(fixture.Main().Sequence(), THcpSequence::hsNone);
    fixture.Devices->Remove(broken);
    change.End();

    AddReadings(fixture.Meter, 0, 2);
    fixture.AttachCable();
    ASSERT_TRUE(fixture.RunCable());
    EXPECT_EQ(fixture.Sent, kUnassignedShown);
}
