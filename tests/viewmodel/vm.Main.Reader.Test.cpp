// The meter-transaction controller against the simulated NFC reader library: the device socket
// with its real reader link and worker thread, a real database, the router.
#include "MainFixture.h"

#include "device/SimReader.h"
#include "framework/mUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>

namespace {

constexpr const char* kID = "0B0C0E";
constexpr const char* kIDCode = "00112233445566778899AABBCCDDEEFF";

// The tag's clock (year - 2000, month, day, hour, minute), minutes away from now.
QByteArray Clock(int minutesOff)
{
    const QDateTime t = QDateTime::currentDateTime().addSecs(60LL * minutesOff);
    QByteArray out;
    out.append(char(t.date().year() - 2000)).append(char(t.date().month())).append(char(t.date().day()));
    out.append(char(t.time().hour())).append(char(t.time().minute()));
    return out;
}

struct TReaderFixture
{
    explicit TReaderFixture(int minutesOff, int readings = 5)
    {
        Tag = Sim.NewTag(SimReader::Felica, 0x24, Clock(minutesOff), kID, kIDCode);
        Sim.Readings(Tag, SimRecords(readings));
    }
    QString DeviceIDCode() const { return QString::fromLatin1(kID) + QString::fromLatin1(kIDCode); }
    bool Ended(TPacketScenario s) const
    {
        return std::any_of(B.Ends.begin(), B.Ends.end(), [s](const auto& e) { return e.first == s; });
    }
    void Connect()
    {
        B.Devices->AddReader(false);
        B.Socket().FindDevices();
        B.Main().DeviceFind();
        ASSERT_EQ(B.Socket().Drv(), dcFelica);
    }

    SimReader Sim;   // before the fixture, so the link loads the simulated library
    TMainFixture B;
    int Tag = 0;
};

} // namespace

TEST(MainReader, ClockCloseEnoughReadsTheReadingsIntoTheUsersRecords)
{
    TReaderFixture r(0);
    const qint64 userID = r.B.AddUserWithDevice(r.DeviceIDCode(), 0x24);
    r.Connect();
    r.Sim.Enter(r.Tag);
    ASSERT_TRUE(WaitUntil([&] { return r.B.Sent.contains("enGlucoseFromUser"); }));
    EXPECT_EQ(r.B.StoredReadings(userID), 5);
    EXPECT_FALSE(r.Ended(psWriteDate));
    EXPECT_EQ(r.B.Ends.front(), std::make_pair(psReadDvcInfo, true));
    EXPECT_EQ(r.B.Sent.mid(r.B.Sent.indexOf("enUserAssigned"), 3),
              (QStringList{"enUserAssigned", "enGlucoseFromUser", "enGlucoseTimeLineDraw"}));
}

TEST(MainReader, ClockFarOffGetsTheDateWrittenBeforeTheReadingsAreRead)
{
    TReaderFixture r(-120);
    r.Connect();
    r.Sim.Enter(r.Tag);
    ASSERT_TRUE(WaitUntil([&] { return r.Ended(psWriteDate); }));
    EXPECT_FALSE(r.Ended(psReadMeasurements)) << "the date comes first";
    EXPECT_TRUE(r.B.Sent.contains("enDeviceWriteDate"));
    const auto dateEnd = std::find_if(r.B.Ends.begin(), r.B.Ends.end(), [](const auto& e) { return e.first == psWriteDate; });
    EXPECT_EQ(r.B.StepsAfterEnds[size_t(dateEnd - r.B.Ends.begin())], THcpSequence::hsNone);

    // At the next contact the clock is right and the readings are read (shown unassigned).
    r.Sim.Leave();
    ASSERT_TRUE(WaitUntil([&] { return InfoOf(r.B.Socket().Info(), ikLostRfSignal); }));
    r.Sim.Enter(r.Tag);
    ASSERT_TRUE(WaitUntil([&] { return r.Ended(psReadMeasurements); }));
    ASSERT_TRUE(WaitUntil([&] { return r.B.Sent.contains("enGlucoseFromDevice"); }));
    EXPECT_EQ(r.B.ShownCount, 5);
}

TEST(MainReader, NoReadingsGoesBackToReadingTheDeviceInformation)
{
    TReaderFixture r(0, 0);
    r.Sim.SetCount(r.Tag, 0);
    r.Connect();
    r.Sim.Enter(r.Tag);
    ASSERT_TRUE(WaitUntil([&] { return r.Ended(psReadDvcInfo); }));
    EXPECT_EQ(r.B.StepAfterEnd(psReadDvcInfo), THcpSequence::hsReadDvcInfo);
    EXPECT_FALSE(r.Ended(psReadMeasurements));
}

TEST(MainReader, StoreFailureReturnsToTheStartAndWritesNoID)
{
    TReaderFixture r(0);
    r.B.AddUserWithDevice(r.DeviceIDCode(), 0x24);
    r.Connect();
    r.B.BreakDatabase();
    r.Sim.Enter(r.Tag);
    ASSERT_TRUE(WaitUntil([&] { return r.Ended(psReadMeasurements); }));
    EXPECT_TRUE(r.B.ErrorLogged("EndTransProcess"));
    // As the end left it: the tag stays, and its next contact moves the step on at any moment.
    EXPECT_EQ(r.B.StepAfterEnd(psReadMeasurements), THcpSequence::hsNone);
    EXPECT_FALSE(r.Ended(psWriteID));
    EXPECT_EQ(BytesToHex(r.Sim.DeviceInfo(r.Tag).mid(16, 16)), kIDCode) << "the meter keeps its ID";
}

// A read that fails while the tag stays on the reader (an answer short of its blocks, or a failed
// exchange) is tried again; nothing of a failed try is stored. When the last try fails the person
// is told, the meter is not read again while it stays, and its next contact stores it whole.
TEST(MainReader, AFailedReadIsTriedAgainWhileTheTagStaysAndTheLastFailureIsShown)
{
    struct Case { const char* name; bool shortAnswer; int failures; };
    const std::vector<Case> cases = {
        {"one short answer", true, 1},
        {"two short answers", true, TvmMain::MeasureTries - 1},
        {"every try short", true, TvmMain::MeasureTries},
        {"a failed exchange", false, 1},
        {"every exchange failed", false, TvmMain::MeasureTries},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;   // a database of its own for each case
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder.path());
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        TReaderFixture r(0, 30);
        const qint64 userID = r.B.AddUserWithDevice(r.DeviceIDCode(), 0x24);
        QStringList failures;
        r.B.Main().SetOnFailure([&](const QString& text, const QString&) { failures << text; });
        // The second of the two intervals fails in each of the first tries. Rules are looked at in
        // order and a call that one of them takes skips the later ones, so rule k skips k + 1.
        for (int k = 0; k < c.failures; ++k) {
            if (c.shortAnswer)
                r.Sim.Short("Measure", 1, false, k + 1, 1);
            else
                r.Sim.Fail("Measure", 5, k + 1, 1);
        }
        r.Connect();
        r.Sim.Enter(r.Tag);
        const bool givesUp = c.failures >= TvmMain::MeasureTries;
        if (!givesUp) {
            ASSERT_TRUE(WaitUntil([&] { return r.B.Sent.contains("enGlucoseFromUser"); }));
            EXPECT_EQ(r.B.StoredReadings(userID), 30);
            EXPECT_TRUE(failures.isEmpty());
            EXPECT_EQ(r.Sim.Calls("Measure"), 2 * (c.failures + 1)) << "each try reads from the first interval";
            continue;
        }
        ASSERT_TRUE(WaitUntil([&] { return !failures.isEmpty(); }));
        EXPECT_EQ(failures, QStringList{TvmMain::ReadingsNotReadText()});
        EXPECT_EQ(r.B.StoredReadings(userID), 0);
        EXPECT_EQ(r.Sim.Calls("Measure"), 2 * TvmMain::MeasureTries);
        // The meter stays: its device information is read again, its readings are not.
        const int infoReads = r.Sim.Calls("DvcInfo");
        ASSERT_TRUE(WaitUntil([&] { return r.Sim.Calls("DvcInfo") >= infoReads + 2; }));
        EXPECT_EQ(r.Sim.Calls("Measure"), 2 * TvmMain::MeasureTries);
        EXPECT_EQ(failures.size(), 1);

        r.Sim.Leave();
        ASSERT_TRUE(WaitUntil([&] { return InfoOf(r.B.Socket().Info(), ikLostRfSignal); }));
        r.Sim.Enter(r.Tag);
        ASSERT_TRUE(WaitUntil([&] { return r.B.Sent.contains("enGlucoseFromUser"); }));
        EXPECT_EQ(r.B.StoredReadings(userID), 30);
    }
}
