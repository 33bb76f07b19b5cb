// The cable link over a real QSerialPort on a pseudo-terminal, against the scripted meter.
#include "device/mSocket.CP210x.h"
#include "support/ScriptedMeter.h"
#include "support/TestWait.h"

#include <QProcess>
#include <QSerialPort>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TFixture
{
    // Every handler is installed before Connect opens the port, so each callback is in place for
    // any frame the port delivers.
    explicit TFixture(TPacketScenario scenario = psReadMeasurements) : Scenario(scenario)
    {
        Link.SetOnBeginTrans([this] { Events << "begin"; });
        Link.SetOnSendingID([this] { Events << "identity"; });
        // The scenario request is answered from the Scenario field, so a test chooses the scenario
        // by the constructor argument.
        Link.SetOnScenarioReq([this](TPacketScenario& s) { s = Scenario; });
        // These fixed values are what the meter should store in the write-ID test, which compares
        // its WrittenID and WrittenIDCode against them.
        Link.SetOnDeviceIDReq([](QString& id, QString& code) {
            id = "0B0C0F";
            code = "0123456789ABCDEF0123456789ABCDEF";
        });
        // In the write-date test the meter records this moment as the string "201509041305".
        Link.SetOnDateTimeReq([](TDateTime& when) { when = EncodeDateTime(2015, 9, 4, 13, 5, 0, 0); });
        // A non-zero direction marks a step the link sent and zero one it received; the text is
        // trimmed so expectations can name steps plainly, such as "rcv SearchingHOST".
        Link.SetOnStep([this](const QString& text, uint8_t direction, const QByteArray&) {
            Steps << QString(direction ? "snd " : "rcv ") + text.trimmed();
        });
        Link.SetOnSndData([this](TPacketScenario, const QByteArray&) { Steps << "sent"; });
        Link.SetOnRcvData([this](TPacketScenario, bool, const QByteArray&) { Steps << "received"; });
        // Ends counts every end the link reports, and Run and RunWithoutEnd compare it against a
        // snapshot; Success holds only the outcome of the latest end.
        Link.SetOnEndTrans([this](TPacketScenario s, bool ok, const QByteArray&) {
            Events << QString("end %1 %2").arg(ScenarioToStr(s)).arg(ok);
            ++Ends;
            Success = ok;
        });
        // A failed open is reported with the pseudo-terminal's error text, but construction goes
        // on, so the test then fails on its later checks.
        EXPECT_TRUE(Meter.IsOpen()) << Meter.OpenError().toStdString();
        TStringList options;
        SetInfo(options, ikComport, Meter.SlavePath());
        Link.Connect(&options);
    }

    // Runs one transaction; true when the link ended it.
    bool Run(int timeoutMs = kTestWaitMs)
    {
        // Snapshot of Ends, so that only an end caused by this transaction satisfies the wait, not
        // one counted earlier.
        const int ends = Ends;
        Meter.StartTransaction();
        // Returns false when the timeout passes before the link reports a new end.
        return ProcessEventsUntil([&] { return Ends > ends; }, timeoutMs);
    }

    // The meter has finished its part; the link stays without an end for a moment.
    bool RunWithoutEnd()
    {
        // Returns false if the meter is still busy after kTestWaitMs; otherwise it allows another
        // 100 ms for a late end and returns true only if none came.
        const int ends = Ends;
        Meter.StartTransaction();
        if (!ProcessEventsUntil([&] { return !Meter.Busy(); }, kTestWaitMs))
            return false;
        QTest::qWait(100);
        return Ends == ends;
    }

    // Readings are one hour apart, starting on 2024-01-01 at 06:00. A negative value gives varying
    // values 40 + (7·i mod 400), for example i = 0 gives 40, i = 1 gives 47 and i = 60 gives 40 +
    // 20 = 60, so values stay within 40..439.
    void AddReadings(int count, int value = 100)
    {
        const QDateTime start(QDate(2024, 1, 1), QTime(6, 0));
        for (int i = 0; i < count; ++i)
            Meter.AddGlucose(start.addSecs(i * 3600), value < 0 ? 40 + (i * 7) % 400 : value);
    }

    // The size check is fatal, so the loop below only indexes within both lists; the frames are
    // then compared one by one, and a mismatch reports its index.
    void ExpectAllReadings() const
    {
        ASSERT_EQ(Link.BytesCount(), Meter.Readings().size());
        for (int i = 0; i < Link.BytesCount(); ++i)
            EXPECT_EQ(Link.Bytes()[i], Meter.Readings()[i]) << i;
    }

    // Members are built in declaration order, so the meter and its slave path exist before Link is
    // built, and Link is destroyed before the meter.
    TScriptedMeter Meter;
    TCP210xComportSocket Link;
    TPacketScenario Scenario;
    QStringList Events, Steps;
    int Ends = 0;
    bool Success = false;
};

} // namespace

TEST(CP210xComportSocket, DownloadsThreeHundredReadingsOverAPseudoTerminal)
{
    TFixture fixture;
    // A value of -1 selects the varying values from AddReadings, so the link is not tested on
    // identical frames only.
    fixture.AddReadings(300, -1);
    ASSERT_TRUE(fixture.Link.Listen());
    ASSERT_TRUE(fixture.Run());
    EXPECT_TRUE(fixture.Success);
    EXPECT_EQ(fixture.Events, QStringList({"begin", "identity", "end psReadMeasurements 1"}));
    fixture.ExpectAllReadings();
    EXPECT_TRUE(fixture.Meter.Errors().isEmpty()) << fixture.Meter.Errors().join("\n").toStdString();

    const QList<QByteArray>& host = fixture.Meter.HostFrames();
    // 302 host frames: one answer to the search, one acknowledgement of the identity and one for
    // each of the 300 readings. From the second frame on, every one of them is the same
    // acknowledgement packet.
    ASSERT_EQ(host.size(), 302);
    EXPECT_EQ(host[0], QByteArray::fromHex("531004104050AA"));
    for (int i = 1; i < host.size(); ++i)
        ASSERT_EQ(host[i], QByteArray::fromHex("531004106070AA")) << i;
    // Within a frame: its step, the answer with its step, then the frame itself.
    EXPECT_EQ(fixture.Steps.mid(0, 8), QStringList({"rcv SearchingHOST", "sent", "snd Searched", "received",
                                                  "rcv SendingID", "sent", "snd Received", "received"}));
}

TEST(CP210xComportSocket, GetsTheSameReadingsHoweverThePortCutsTheStream)
{
    using C = TScriptedMeter::TChunking;
    // Each case sets how the meter cuts its byte stream; burst is set in the cases whose names put
    // all readings, or the whole stream, into one flow.
    struct Case { const char* name; C chunking; bool burst; int readings; int value; };
    const Case cases[] = {
        {"byte by byte", C::Bytes, false, 12, -1},
        {"random chunks", C::Random, false, 60, -1},
        {"chunks ending 0xAA inside readings of 170", C::SplitAfterAA, false, 40, 170},
        {"all readings and the end in one chunk", C::Frames, true, 100, 170},
        {"one stream in random chunks", C::Random, true, 100, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case gives each case its own pseudo-terminal and link, so no bytes
        // carry over between cases.
        TFixture fixture;
        fixture.AddReadings(c.readings, c.value);
        fixture.Meter.SetChunking(c.chunking, 7);
        fixture.Meter.SetBurst(c.burst);
        ASSERT_TRUE(fixture.Run()) << c.name;
        EXPECT_TRUE(fixture.Success) << c.name;
        fixture.ExpectAllReadings();
        // In burst cases the link can report its end before the meter has finished, so the test
        // waits for the meter before counting its acknowledgements.
        if (c.burst)
            (void)ProcessEventsUntil([&] { return !fixture.Meter.Busy(); }, kTestWaitMs);
        // One acknowledgement for the identity plus one per reading, for example 12 readings give
        // 13.
        EXPECT_EQ(fixture.Meter.Acks(), c.readings + 1) << c.name;
        EXPECT_TRUE(fixture.Meter.Errors().isEmpty()) << c.name << fixture.Meter.Errors().join("\n").toStdString();
    }
}

TEST(CP210xComportSocket, WritesTheIDAndTheDate)
{
    {
        // Each scope builds its own fixture, so the ID write and the date write each run on a
        // fresh pseudo-terminal and link.
        TFixture fixture(psWriteID);
        ASSERT_TRUE(fixture.Run());
        EXPECT_TRUE(fixture.Success);
        EXPECT_EQ(fixture.Meter.WrittenID(), "0B0C0F");
        EXPECT_EQ(fixture.Meter.WrittenIDCode(), "0123456789ABCDEF0123456789ABCDEF");
        // After a successful ID write, the link's own ID info takes the written ID.
        EXPECT_EQ(fixture.Link.InfoStrs(ikID), "0B0C0F");
        EXPECT_EQ(fixture.Meter.Acks(), 1);
        EXPECT_TRUE(fixture.Meter.Errors().isEmpty()) << fixture.Meter.Errors().join("\n").toStdString();
    }
    {
        TFixture fixture(psWriteDate);
        ASSERT_TRUE(fixture.Run());
        EXPECT_TRUE(fixture.Success);
        EXPECT_EQ(fixture.Meter.WrittenDate(), "201509041305");
        // Three host frames: the answer to the search, the date packet at index 1, and the
        // acknowledgement of the meter's update.
        ASSERT_EQ(fixture.Meter.HostFrames().size(), 3);
        EXPECT_EQ(fixture.Meter.HostFrames()[1].toHex().toUpper(), "5310134144415445323031353039303431333035" "59AA");
        EXPECT_TRUE(fixture.Meter.Errors().isEmpty()) << fixture.Meter.Errors().join("\n").toStdString();
    }
}

// Whatever a faulty transaction did, it never ends as a success, and the meter's next call is read
// whole: a stalled transaction is ended as failed by the meter's new search.
TEST(CP210xComportSocket, NeverPassesAFaultyReadAndServesTheNextTransaction)
{
    enum class Fault { MissingEnd, SilentMidFrame, StallBetweenReadings, BadHeaderFrame, FewerThanCount,
                       DamagedChecksum, FlippedBit, Resent, RestartedFrame, ByteLostOnTheWire };
    struct Case { const char* name; Fault fault; bool ends; };
    const Case cases[] = {
        {"missing end frame", Fault::MissingEnd, false},
        {"silent in the middle of a reading", Fault::SilentMidFrame, false},
        {"silent after two readings", Fault::StallBetweenReadings, false},
        {"a reading with a bad header byte", Fault::BadHeaderFrame, false},
        {"fewer readings than announced", Fault::FewerThanCount, true},
        {"a reading with a wrong checksum", Fault::DamagedChecksum, true},
        {"a flipped bit in a value", Fault::FlippedBit, true},
        {"a reading sent twice", Fault::Resent, true},
        {"the start of a reading, then the reading again", Fault::RestartedFrame, true},
        {"a byte of a reading lost on the wire", Fault::ByteLostOnTheWire, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFixture fixture;
        fixture.AddReadings(6, 340);
        // A 40 ms frame gap makes the link give up a partial frame quickly; the meter waits 150 ms
        // for answers before acting on a missing one.
        fixture.Link.SetFrameGapMs(40);
        fixture.Meter.SetAnswerTimeoutMs(150);
        switch (c.fault) {
        case Fault::MissingEnd: fixture.Meter.SetOmitEnd(true); break;
        case Fault::SilentMidFrame: fixture.Meter.SetStopInReading(3, 9); break;
        case Fault::StallBetweenReadings: fixture.Meter.SetStopInReading(2, 0); break;
        case Fault::BadHeaderFrame: fixture.Meter.SetDamage(2, 0, 0x7C); break;
        case Fault::FewerThanCount: fixture.Meter.SetCount(9); break;
        case Fault::DamagedChecksum: fixture.Meter.SetDamage(2, 17, 0x00); break;
        case Fault::FlippedBit: fixture.Meter.SetDamage(2, 10, 0x00); break;   // 340 would read 84
        case Fault::Resent: fixture.Meter.SetResend(3); break;
        case Fault::RestartedFrame: fixture.Meter.SetRestartReading(2, 10); break;
        case Fault::ByteLostOnTheWire: fixture.Meter.SetShortReading(2, 14, false); break;
        }
        fixture.Meter.StartTransaction();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !fixture.Meter.Busy(); }, kTestWaitMs)) << c.name;
        QTest::qWait(100);
        // In faults the link can recognise within a transaction, it ends that transaction as
        // failed; in silent or stalled cases no end comes until the next search.
        EXPECT_EQ(fixture.Ends, c.ends ? 1 : 0) << c.name;
        // No event contains " 1", which is the form of a successful end.
        EXPECT_TRUE(fixture.Events.filter(" 1").isEmpty()) << c.name;

        // The same meter, behaving again, calls anew.
        fixture.Meter.ClearFaults();
        fixture.Meter.SetCount(-1);
        const int before = fixture.Ends;
        fixture.Meter.StartTransaction();
        // An end alone is not enough, since in the cases left without an end the new search first
        // produces a failed one; the wait is for a successful end.
        ASSERT_TRUE(ProcessEventsUntil([&] { return fixture.Ends > before && fixture.Success; }, kTestWaitMs)) << c.name;
        // Across both transactions exactly one end succeeded, and it is the last event.
        EXPECT_EQ(fixture.Events.filter(" 1").size(), 1) << c.name << " " << fixture.Events.join(", ").toStdString();
        EXPECT_EQ(fixture.Events.last(), "end psReadMeasurements 1") << c.name;
        fixture.ExpectAllReadings();
    }
}

TEST(CP210xComportSocket, ReadsAnIdentityStartingWith0x6ASplitAfterItsSeventhByte)
{
    TFixture fixture;
    fixture.AddReadings(4, -1);
    fixture.Meter.SetID("6A0102");
    // The identity arrives in two chunks, split after its seventh byte; the link must join them
    // and read the ID set on the meter.
    fixture.Meter.SetChunking(TScriptedMeter::TChunking::SplitAfter7);
    ASSERT_TRUE(fixture.Run());
    EXPECT_TRUE(fixture.Success);
    EXPECT_EQ(fixture.Link.InfoStrs(ikID), "6A0102");
    fixture.ExpectAllReadings();
    EXPECT_TRUE(fixture.Meter.Errors().isEmpty()) << fixture.Meter.Errors().join("\n").toStdString();
}

// Connecting again while the port is open keeps it and what has arrived of a frame.
TEST(CP210xComportSocket, ConnectOnAnOpenPortKeepsTheBytesInFlight)
{
    TFixture fixture;
    fixture.AddReadings(3, -1);
    // The meter stops after the first 9 bytes of reading 0, so the link is left holding a partial
    // frame.
    fixture.Meter.SetStopInReading(0, 9);
    EXPECT_TRUE(fixture.RunWithoutEnd());

    TStringList options;
    SetInfo(options, ikComport, fixture.Meter.SlavePath());
    // The second Connect uses the same slave path while the port is still open.
    fixture.Link.Connect(&options);
    EXPECT_TRUE(fixture.Link.Listen());

    // The rest of the stream is sent from byte 9 of reading 0 on, so it parses only if the link
    // kept the 9 bytes it already had.
    QByteArray rest = fixture.Meter.Readings()[0].mid(9);
    for (int i = 1; i < 3; ++i)
        rest += fixture.Meter.Readings()[i];
    fixture.Meter.SendRaw(rest + fixture.Meter.EndFrame());
    ASSERT_TRUE(ProcessEventsUntil([&] { return fixture.Ends > 0; }, kTestWaitMs));
    EXPECT_TRUE(fixture.Success);
    fixture.ExpectAllReadings();
}

TEST(CP210xComportSocket, SendOnAClosedPortReportsFailure)
{
    TCP210xComportSocket link;
    int reported = 0;
    link.SetOnSndData([&](TPacketScenario, const QByteArray&) { ++reported; });
    link.SetOnStep([&](const QString&, uint8_t, const QByteArray&) { ++reported; });
    TCP210xPacketFactory factory;
    // Without a port, a real packet is refused and neither the send callback nor the step callback
    // is called.
    EXPECT_FALSE(link.Send(factory.Build(cpReceived, {0x53})));
    // A cpNone packet reports true even though there is no port.
    EXPECT_TRUE(link.Send(factory.Build(cpNone)));
    EXPECT_EQ(reported, 0);

    TScriptedMeter meter;
    TStringList options;
    SetInfo(options, ikComport, meter.SlavePath());
    link.Connect(&options);
    EXPECT_TRUE(link.Send(factory.Build(cpReceived, {0x53})));
    // One packet sent over an open port calls both callbacks once each, giving 2.
    EXPECT_EQ(reported, 2);
    link.Disconnect();
    // After Disconnect, sending fails again and the count stays at 2.
    EXPECT_FALSE(link.Send(factory.Build(cpReceived, {0x53})));
    EXPECT_EQ(reported, 2);
}

TEST(CP210xComportSocket, ConnectNeedsOptionsAndAPortThatOpens)
{
    TCP210xComportSocket link;
    try {
        // A null options pointer throws the base Exception with this message, before any port is
        // touched.
        link.Connect(nullptr);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "AInfos parameter is not assigned");
    }
    TStringList options;
    SetInfo(options, ikComport, "/nonexistent/ttyUSB9");
    // A path that does not exist throws EComPort and leaves the link not listening.
    EXPECT_THROW(link.Connect(&options), EComPort);
    EXPECT_FALSE(link.Listen());

    TScriptedMeter meter;
    SetInfo(options, ikComport, meter.SlavePath());
    link.Connect(&options);
    EXPECT_TRUE(link.Listen());
    link.Disconnect();
    EXPECT_FALSE(link.Listen());
    link.Connect(&options);   // the port opens again
    EXPECT_TRUE(link.Listen());
}

// A port that does not open says which port and why, in terms the person can act on.
TEST(CP210xComportSocket, APortThatDoesNotOpenSaysWhy)
{
    TScriptedMeter meter;
    ASSERT_TRUE(meter.IsOpen());
    // The holder opens the slave end first, so the link's own open finds the port in use.
    QSerialPort holder(meter.SlavePath());   // another program has the port
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << holder.errorString().toStdString();
    struct TCase
    {
        const char* Name;
        QString Port;
        TPortFailureReason Reason;
    };
    // A missing path is classified as pfrOther, and a port held elsewhere as pfrBusy.
    const TCase cases[] = {
        {"no such port", QStringLiteral("/nonexistent/ttyUSB9"), TPortFailureReason::pfrOther},
        {"held by another program", meter.SlavePath(), TPortFailureReason::pfrBusy},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCP210xComportSocket link;
        TStringList options;
        SetInfo(options, ikComport, c.Port);
        try {
            link.Connect(&options);
            ADD_FAILURE() << "opened";
        } catch (const EPortNotOpened& e) {
            // The failure names the device kind and the port as given, leaves Group empty and
            // always carries some Detail text.
            EXPECT_EQ(e.Failure().Kind, dcCP210x);
            EXPECT_EQ(e.Failure().Port, c.Port);
            EXPECT_EQ(e.Failure().Reason, c.Reason);
            EXPECT_TRUE(e.Failure().Group.isEmpty());
            EXPECT_FALSE(e.Failure().Detail.isEmpty());
        }
        EXPECT_FALSE(link.Listen());
    }
}

TEST(CP210xComportSocket, ServesTheScriptedMeterProgram)
{
    // The meter runs as a separate program for two transactions; its first output line names its
    // slave path, and its standard output reports each transaction.
    QProcess meter;
    meter.start(VELTRANA_SCRIPTED_METER, {"--readings", "5", "--value", "170", "--chunking", "aa",
                                          "--transactions", "2", "--gap-ms", "20", "--search-repeat-ms", "50"});
    ASSERT_TRUE(meter.waitForStarted(kTestWaitMs));
    ASSERT_TRUE(ProcessEventsUntil([&] { return meter.canReadLine(); }, kTestWaitMs));
    const QString first = QString::fromLocal8Bit(meter.readLine()).trimmed();
    ASSERT_TRUE(first.startsWith("slave /dev/")) << first.toStdString();

    TCP210xComportSocket link;
    int ends = 0;
    QList<bool> results;
    QList<int> counts;
    // The scenario depends on how many ends have come: the first transaction reads the
    // measurements, the second writes the date.
    link.SetOnScenarioReq([&](TPacketScenario& s) { s = ends == 0 ? psReadMeasurements : psWriteDate; });
    link.SetOnDateTimeReq([](TDateTime& when) { when = EncodeDateTime(2024, 2, 29, 23, 59, 0, 0); });
    link.SetOnEndTrans([&](TPacketScenario, bool ok, const QByteArray&) {
        ++ends;
        results << ok;
        counts << link.BytesCount();
    });
    TStringList options;
    // mid(6) drops the "slave " prefix, leaving the device path.
    SetInfo(options, ikComport, first.mid(6));
    QTest::qWait(300);        // the host opens the port late, as a program started after the meter does
    link.Connect(&options);   // the meter searches until it is answered
    ASSERT_TRUE(ProcessEventsUntil([&] { return ends == 2; }, kTestWaitMs));
    EXPECT_EQ(results, QList<bool>({true, true}));
    EXPECT_EQ(counts, QList<int>({5, 0}));   // the next identity starts a new download
    ASSERT_TRUE(ProcessEventsUntil([&] { return meter.state() == QProcess::NotRunning; }, kTestWaitMs));
    const QString report = QString::fromLocal8Bit(meter.readAllStandardOutput());
    // 6 acknowledgements in the read, that is the identity plus 5 readings, then 1 in the date
    // write, with the date recorded as given to the link.
    EXPECT_EQ(report, "acks 6\ndone 1 completed\ndate 202402292359\nacks 1\ndone 2 completed\n") << report.toStdString();
    EXPECT_EQ(meter.exitCode(), 0);
}

TEST(CP210xComportSocket, ClosesThePortWhenTheCableGoesAway)
{
    TCP210xComportSocket link;
    // Held by a pointer, so the meter can be destroyed while the link is still connected.
    auto meter = std::make_unique<TScriptedMeter>();
    TStringList options;
    SetInfo(options, ikComport, meter->SlavePath());
    link.Connect(&options);
    ASSERT_TRUE(link.Listen());
    meter.reset();   // the other end of the line is gone
    // Once the pseudo-terminal is gone, the link must notice by itself and stop listening.
    EXPECT_TRUE(ProcessEventsUntil([&] { return !link.Listen(); }, kTestWaitMs));
}
