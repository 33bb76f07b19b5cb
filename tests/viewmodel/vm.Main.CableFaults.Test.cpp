// The controller against a cable meter that misbehaves: a download that is not whole and intact
// stores nothing and changes nothing, and the meter's next call is read whole, never given a new ID.
#include "MainFixture.h"

#include "device/mSocket.CP210x.h"
#include "framework/mMsgRouter.Keys.h"
#include "model/m.db.h"
#include "support/TestWait.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kReadings = 30;
constexpr int kValue = 340;   // 0x0154: one flipped bit reads 84, a restarted frame 21296

void AddReadings(TScriptedMeter& meter, int count)
{
    const QDateTime start(QDate(2024, 3, 1), QTime(7, 0));
    for (int i = 0; i < count; ++i)
        meter.AddGlucose(start.addSecs(i * 3600), kValue);
}

// A database of its own for each case of a table.
struct TOwnFolder
{
    TOwnFolder() : Saved(QDir::currentPath()) { QDir::setCurrent(Dir.path()); }
    ~TOwnFolder() { QDir::setCurrent(Saved); }
    QTemporaryDir Dir;
    QString Saved;
};

// A fixture with a stored user for the meter; the link gives up a silent half frame quickly.
struct TFaultFixture
{
    TFaultFixture()
    {
        AddReadings(B.Meter, kReadings);
        UserID = B.AddUserWithDevice(B.MeterDeviceIDCode());
        B.AttachCable();
        auto* link = dynamic_cast<TCP210xSocket*>(B.Socket().Socket().get());
        EXPECT_TRUE(link);
        if (link)
            link->SetFrameGapMs(40);
        B.Meter.SetAnswerTimeoutMs(150);
    }

    // Runs the meter's part of one transaction, whether or not the link sees it end.
    void RunMeter()
    {
        B.Meter.StartTransaction();
        EXPECT_TRUE(ProcessEventsUntil([&] { return !B.Meter.Busy(); }, kTestWaitMs));
        QTest::qWait(100);
    }

    // Runs one transaction of the meter; true once a transaction has ended with success.
    bool RunUntilSuccess()
    {
        const size_t before = B.Ends.size();
        B.Meter.StartTransaction();
        return ProcessEventsUntil([&] {
            for (size_t i = before; i < B.Ends.size(); ++i)
                if (B.Ends[i].second)
                    return true;
            return false;
        }, kTestWaitMs);
    }

    QList<int> StoredValues() const
    {
        QList<int> values;
        for (const auto& g : TDB::ListByUser<TGlucose>(UserID))
            values << g->Value();
        return values;
    }

    TOwnFolder Folder;
    TMainFixture B;
    int UserID = 0;
};

} // namespace

TEST(MainCableFaults, AReadThatIsNotWholeAndIntactStoresNothingAndTheNextReadsAll)
{
    enum class Fault { Stall, StallMidFrame, Checksum, FlippedBit, Resent, Restarted, OneByteShort, ByteLost, Fewer };
    struct Case { const char* name; Fault fault; };
    const Case cases[] = {
        {"the meter stops after 12 of 30 readings", Fault::Stall},
        {"the meter stops inside a reading", Fault::StallMidFrame},
        {"a reading with a wrong checksum", Fault::Checksum},
        {"a reading with a flipped bit", Fault::FlippedBit},
        {"a reading sent twice", Fault::Resent},
        {"the start of a reading, then the whole reading", Fault::Restarted},
        {"a reading one byte short", Fault::OneByteShort},
        {"a byte of a reading lost on the wire", Fault::ByteLost},
        {"one reading fewer than announced", Fault::Fewer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFaultFixture f;
        TScriptedMeter& m = f.B.Meter;
        switch (c.fault) {
        case Fault::Stall: m.SetStopInReading(12, 0); break;
        case Fault::StallMidFrame: m.SetStopInReading(12, 9); break;
        case Fault::Checksum: m.SetDamage(5, 17, 0x00); break;
        case Fault::FlippedBit: m.SetDamage(5, 10, 0x00); break;
        case Fault::Resent: m.SetResend(5); break;
        case Fault::Restarted: m.SetRestartReading(5, 10); break;
        case Fault::OneByteShort: m.SetShortReading(5, 14, true); break;
        case Fault::ByteLost: m.SetShortReading(5, 14, false); break;
        case Fault::Fewer: m.SetCount(kReadings + 1); break;
        }
        int stopped = 0;
        TFixtureSubscriptions stops;
        stops.On(enDeviceDownloadStopped, [&] { ++stopped; });
        f.RunMeter();
        EXPECT_TRUE(f.StoredValues().isEmpty()) << c.name;
        EXPECT_FALSE(f.B.Sent.contains("enUserAssigned")) << c.name;
        for (const auto& end : f.B.Ends)
            EXPECT_FALSE(end.second) << c.name << " " << ScenarioToStr(end.first).toStdString();
        // The download window hears of every read that ended without its readings.
        EXPECT_EQ(stopped, std::count(f.B.Ends.begin(), f.B.Ends.end(), std::make_pair(psReadMeasurements, false)))
            << c.name;

        // The meter calls again and behaves: everything is read, once, and no ID is written.
        m.ClearFaults();
        m.SetCount(-1);
        m.ClearHost();
        ASSERT_TRUE(f.RunUntilSuccess()) << c.name;
        EXPECT_EQ(f.B.Ends.back(), std::make_pair(psReadMeasurements, true)) << c.name;
        EXPECT_EQ(f.StoredValues(), QList<int>(kReadings, kValue)) << c.name;
        EXPECT_TRUE(m.WrittenID().isEmpty()) << c.name;
        EXPECT_EQ(f.B.Main().Sequence(), THcpSequence::hsNone) << c.name;
    }
}

// After a stall the meter's new search ends the unfinished download as failed and the steps start
// again, so its identity is acknowledged, never answered with a write-ID frame; the same holds for
// another person's meter plugged into the cable.
TEST(MainCableFaults, AMeterCallingAgainAfterAStallIsReadNotGivenANewID)
{
    for (bool otherMeter : {false, true}) {
        SCOPED_TRACE(otherMeter ? "another meter" : "the same meter");
        TFaultFixture f;
        TScriptedMeter& m = f.B.Meter;
        m.SetStopInReading(12, 0);
        f.RunMeter();
        ASSERT_TRUE(f.B.Ends.empty());

        int otherUser = 0;
        if (otherMeter) {
            m.SetID("0B0C0F");
            m.SetIDCode("0123456789ABCDEF0123456789ABCDEF");
            otherUser = f.B.AddUserWithDevice(f.B.MeterDeviceIDCode());
        }
        m.ClearFaults();
        m.ClearHost();
        ASSERT_TRUE(f.RunUntilSuccess());
        ASSERT_EQ(f.B.Ends.size(), 2u);
        EXPECT_EQ(f.B.Ends[0], std::make_pair(psReadMeasurements, false));
        EXPECT_EQ(f.B.Ends[1], std::make_pair(psReadMeasurements, true));
        EXPECT_TRUE(m.WrittenID().isEmpty());
        ASSERT_GE(m.HostFrames().size(), 2);
        EXPECT_EQ(m.HostFrames()[1], TScriptedMeter::HostAck(m.Header())) << "the identity is acknowledged";
        EXPECT_TRUE(m.Errors().isEmpty()) << m.Errors().join("\n").toStdString();
        EXPECT_EQ(f.B.AssignedUser, otherMeter ? otherUser : f.UserID);
        EXPECT_EQ(f.B.StoredReadings(otherMeter ? otherUser : f.UserID), kReadings);
        if (otherMeter) {
            EXPECT_EQ(f.B.StoredReadings(f.UserID), 0);
        }
    }
}

// The cable pulled out while the readings come in: the person is told within moments that the meter
// went away and nothing was saved, the download window hears that the download stopped, and the
// cable plugged in again reads every reading, once. A cable pulled between downloads tells nothing.
TEST(MainCableFaults, ACablePulledMidDownloadIsToldAndTheNextPlugReadsAll)
{
    TFaultFixture f;
    TScriptedMeter& m = f.B.Meter;
    QStringList told;
    f.B.Main().SetOnFailure([&](const QString& text, const QString& reason) { told << text + " | " + reason; });
    int stopped = 0, steps = 0;
    TFixtureSubscriptions recorders;
    recorders.On(enDeviceDownloadStopped, [&] { ++stopped; });
    recorders.On(enDeviceDownloadMeasure, [&](const TProgressInfo& AInfo) { steps += AInfo.Total ? 0 : 1; });
    const QString cable = DeviceFriendlyName(QString::fromLatin1(TTestDeviceSource::CableDescription), m.SlavePath());

    m.SetStopInReading(5, 0);
    f.RunMeter();
    ASSERT_EQ(steps, 5);
    EXPECT_TRUE(told.isEmpty());
    ASSERT_TRUE(f.B.Devices->Remove(cable));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], TvmMain::DownloadBrokenText() + " | " + TvmMain::ReadingsNotSavedText());
    EXPECT_EQ(stopped, 1);
    EXPECT_TRUE(f.B.Ends.empty());
    EXPECT_TRUE(f.StoredValues().isEmpty());
    EXPECT_EQ(f.B.Main().Sequence(), THcpSequence::hsNone);

    m.ClearFaults();
    m.ClearHost();
    f.B.AttachCable();
    ASSERT_TRUE(f.RunUntilSuccess());
    EXPECT_EQ(f.B.Ends.back(), std::make_pair(psReadMeasurements, true));
    EXPECT_EQ(f.StoredValues(), QList<int>(kReadings, kValue));
    EXPECT_TRUE(m.WrittenID().isEmpty());

    ASSERT_TRUE(f.B.Devices->Remove(cable));
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(stopped, 1);
}
