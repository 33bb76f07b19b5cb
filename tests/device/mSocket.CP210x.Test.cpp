// The cable protocol without a port: frames go in through Receive, host packets are recorded.
#include "device/mSocket.CP210x.h"
#include "framework/mUtils.h"
#include "support/ScriptedMeter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Stands in for the port: Connect only marks the socket as listening, and Send either records the
// packet in Sent or, while FailSends is set, logs it as lost and returns false. Feed passes a
// chunk to the protected Receive. Events is shared with TLink's handlers, so sends and callbacks
// appear interleaved in the order they happened.
class TRecordingSocket : public TCP210xSocket
{
public:
    void Connect(const TStringList*) override { SetListen(true); }
    bool Send(const TPacket& APacket) override
    {
        if (FailSends) {
            Events << "lost " + CP210xPacketKindToStr(APacket.Kind);
            return false;
        }
        Sent.append(APacket);
        Events << "send " + CP210xPacketKindToStr(APacket.Kind);
        return true;
    }
    void Feed(const QByteArray& frame) { Receive(frame); }

    QList<TPacket> Sent;
    QStringList Events;
    bool FailSends = false;
};

// A link with every event recorded, answering the scenario request with `scenario`.
struct TLink
{
    // The handlers keep this and a reference into Socket, so a TLink must stay where it was built.
    explicit TLink(TPacketScenario scenario = psReadMeasurements)
    {
        QStringList& ev = Socket.Events;
        Socket.SetOnBeginTrans([&ev] { ev << "begin"; });
        Socket.SetOnSendingID([&ev] { ev << "identity"; });
        // "scenario" is logged each time the link asks, which shows when in the exchange the
        // question comes.
        Socket.SetOnScenarioReq([&ev, this](TPacketScenario& s) {
            ev << "scenario";
            s = Scenario;
        });
        // A total of true reports the announced count and false the running reading number, for
        // example "progress 1 3" followed by "progress 0 1".
        Socket.SetOnMeasureProgress([&ev](bool total, qint64 value) { ev << QString("progress %1 %2").arg(total).arg(value); });
        Socket.SetOnDeviceIDReq([&ev, this](QString& id, QString& code) {
            ev << "id request";
            id = NewID;
            code = NewIDCode;
        });
        Socket.SetOnDateTimeReq([&ev, this](TDateTime& when) {
            ev << "date request";
            when = NewDate;
        });
        // Logs byte 3 of each received frame in hex; the expectations show "10" for the search and
        // end frames, "30" for the identity and "20" for the readings. Each one follows the link's
        // reaction to that frame.
        Socket.SetOnRcvData([&ev](TPacketScenario, bool, const QByteArray& f) { ev << "rcv " + QString::number(quint8(f[3]), 16); });
        Socket.SetOnEndTrans([&ev, this](TPacketScenario s, bool ok, const QByteArray& bytes) {
            ev << QString("end %1 %2").arg(ScenarioToStr(s)).arg(ok);
            // In these tests every end comes with an empty byte array.
            EXPECT_TRUE(bytes.isEmpty());
            ++Ends;
            LastSuccess = ok;
        });
        // Scenario is set after the handlers, which read it only when they are called.
        Scenario = scenario;
    }
    TRecordingSocket Socket;
    TPacketScenario Scenario;
    QString NewID = "654321", NewIDCode = "FFEEDDCCBBAA99887766554433221100";
    TDateTime NewDate = EncodeDateTime(2015, 9, 4, 13, 5, 0, 0);
    int Ends = 0;
    bool LastSuccess = false;
};

// A single meter is built on the first call and shared by the tests; it has three readings, 100,
// 101 and 102, at 08:00, 09:00 and 10:00 on 2024-01-01.
TScriptedMeter& Meter()
{
    static TScriptedMeter* meter = [] {
        auto* m = new TScriptedMeter;   // frames only; no transaction is run
        for (int i = 0; i < 3; ++i)
            m->AddGlucose(QDateTime(QDate(2024, 1, 1), QTime(8 + i, 0)), 100 + i);
        return m;
    }();
    return *meter;
}

} // namespace

TEST(CP210xSocket, ReadsMeasurementsInTheMeterLedOrder)
{
    TScriptedMeter& m = Meter();
    TLink link;
    link.Socket.Feed(m.SearchFrame());
    link.Socket.Feed(m.IdentityFrame());
    for (const QByteArray& r : m.Readings())
        link.Socket.Feed(r);
    link.Socket.Feed(m.EndFrame());

    // The identity causes the scenario request before its acknowledgement is sent; the end frame's
    // own "rcv 10" comes after the end it triggers.
    const QStringList expected = {
        "begin", "send cpSearched", "rcv 10",
        "identity", "scenario", "send cpReceived", "progress 1 3", "rcv 30",
        "send cpReceived", "progress 0 1", "rcv 20",
        "send cpReceived", "progress 0 2", "rcv 20",
        "send cpReceived", "progress 0 3", "rcv 20",
        "end psReadMeasurements 1", "rcv 10"};
    EXPECT_EQ(link.Socket.Events, expected);
    // Every host packet starts with the meter's header.
    for (const TPacket& p : link.Socket.Sent)
        EXPECT_TRUE(p.Data.startsWith("53")) << p.Data.toStdString();
    EXPECT_EQ(link.Socket.Sent[0].Data, "531004104050AA");
    EXPECT_EQ(link.Socket.Sent[1].Data, "531004106070AA");

    const TStringList infos = link.Socket.Infos();
    EXPECT_EQ(InfoOf(infos, ikChipset), "CP210x");
    EXPECT_EQ(InfoOf(infos, ikType), 0x53);
    EXPECT_EQ(InfoOf(infos, ikModel), 0x30);
    EXPECT_EQ(InfoOf(infos, ikCnt), 3);
    EXPECT_EQ(InfoOf(infos, ikID), "123456");
    EXPECT_EQ(InfoOf(infos, ikIDCode), "00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(InfoOf(infos, ikProductName), "RX30");
    ASSERT_EQ(link.Socket.BytesCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(link.Socket.Bytes()[i], m.Readings()[i]);
}

TEST(CP210xSocket, EndsADownloadShortOfTheCountWithFailure)
{
    // count is what the identity announces and readings is how many are fed; a read succeeds only
    // when they match.
    struct Case { const char* name; TPacketScenario scenario; int count; int readings; bool success; };
    const Case cases[] = {
        {"all readings", psReadMeasurements, 3, 3, true},
        {"one missing", psReadMeasurements, 3, 2, false},
        {"none of three", psReadMeasurements, 3, 0, false},
        {"empty meter", psReadMeasurements, 0, 0, true},
        {"more than counted", psReadMeasurements, 2, 3, false},
        {"no scenario", psNone, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedMeter m;
        m.SetCount(c.count);
        TLink link(c.scenario);
        link.Socket.Feed(m.SearchFrame());
        link.Socket.Feed(m.IdentityFrame());
        for (int i = 0; i < c.readings; ++i)
            link.Socket.Feed(Meter().Readings()[i]);
        link.Socket.Feed(m.EndFrame());
        EXPECT_EQ(link.Ends, 1);
        EXPECT_EQ(link.LastSuccess, c.success);
    }
}

TEST(CP210xSocket, WritesIDAndDateAndAcknowledgesTheUpdate)
{
    struct Case { TPacketScenario scenario; QString packet; QStringList events; };
    const Case cases[] = {
        {psWriteID, "53101640654321FFEEDDCCBBAA9988776655443322110047AA",
         {"identity", "scenario", "id request", "send cpWriteID", "rcv 30"}},
        {psWriteDate, "53101341444154453230313530393034313330355" "9AA",
         {"identity", "scenario", "date request", "send cpWriteDate", "rcv 30"}},
        {psNone, "", {"identity", "scenario", "rcv 30"}},
        {psReadDvcInfo, "", {"identity", "scenario", "rcv 30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ScenarioToStr(c.scenario).toStdString());
        TScriptedMeter& m = Meter();
        TLink link(c.scenario);
        link.Socket.Feed(m.SearchFrame());
        // The search's events and packets are cleared, so only the identity's reaction is
        // compared.
        link.Socket.Events.clear();
        link.Socket.Sent.clear();
        link.Socket.Feed(m.IdentityFrame());
        EXPECT_EQ(link.Socket.Events, c.events) << ScenarioToStr(c.scenario).toStdString();
        // The last packet sent, or an empty string when the link sent none.
        EXPECT_EQ(link.Socket.Sent.isEmpty() ? QString() : link.Socket.Sent.last().Data, c.packet);
        const bool writes = c.scenario == psWriteID || c.scenario == psWriteDate;
        link.Socket.Sent.clear();
        link.Socket.Feed(m.UpdatedFrame());
        // The update frame is acknowledged only in the two write scenarios.
        ASSERT_EQ(link.Socket.Sent.size(), writes ? 1 : 0);
        if (writes) {
            EXPECT_EQ(link.Socket.Sent[0].Data, "531004106070AA");
        }
        link.Socket.Feed(m.EndFrame());
        EXPECT_TRUE(link.LastSuccess);
        if (c.scenario == psWriteID) {
            EXPECT_EQ(link.Socket.InfoStrs(ikID), "654321");
            EXPECT_EQ(link.Socket.InfoStrs(ikIDCode), "FFEEDDCCBBAA99887766554433221100");
        }
    }
}

TEST(CP210xSocket, DropsAnIdentityOfTheWrongLengthAndKeepsThePreviousInfos)
{
    TScriptedMeter& m = Meter();
    TLink link;
    link.Socket.Feed(m.SearchFrame());
    link.Socket.Feed(m.IdentityFrame());
    link.Socket.Feed(m.Readings()[0]);
    const TStringList before = link.Socket.Infos();
    // Each size builds a frame from the real identity, cut or padded with 0x11 bytes, ending in 00
    // AA, with byte 2 set to size − 3 so the frame agrees with its own length byte; for example,
    // 26 gives 23.
    for (int size : {26, 28}) {
        SCOPED_TRACE(size);
        QByteArray identity = m.IdentityFrame().left(size - 2);
        identity = identity.leftJustified(size - 2, char(0x11)) + QByteArray::fromHex("00AA");
        identity[2] = char(size - 3);
        link.Socket.Events.clear();
        link.Socket.Feed(identity);
        // The frame is dropped whole: the infos, the stored readings and the events are all
        // unchanged.
        EXPECT_EQ(link.Socket.Infos(), before);
        EXPECT_EQ(link.Socket.BytesCount(), 1);
        EXPECT_FALSE(link.Socket.Events.contains("identity"));
    }
}

TEST(CP210xSocket, ClearBufferKeepsTheReadingsAndDropsAHalfFrame)
{
    TScriptedMeter& m = Meter();
    TLink link;
    link.Socket.Feed(m.SearchFrame());
    link.Socket.Feed(m.IdentityFrame());
    link.Socket.Feed(m.Readings()[0]);
    link.Socket.Feed(m.Readings()[1].left(9));
    // Only the 9 buffered bytes of reading 1 are discarded; reading 0 stays stored, so reading 2
    // becomes the second one stored.
    link.Socket.ClearBuffer();
    EXPECT_EQ(link.Socket.BytesCount(), 1);
    link.Socket.Feed(m.Readings()[2]);
    ASSERT_EQ(link.Socket.BytesCount(), 2);
    EXPECT_EQ(link.Socket.Bytes()[1], m.Readings()[2]);
}

TEST(CP210xSocket, GivesUpAFrameWhoseRestDoesNotCome)
{
    TScriptedMeter& m = Meter();
    for (int gap : {-1, 60000}) {
        SCOPED_TRACE(gap);
        TLink link;
        // A gap of -1 means any later chunk already falls after it, so the partial frame is given
        // up; 60000 keeps it waiting.
        link.Socket.SetFrameGapMs(gap);
        link.Socket.Feed(m.Readings()[0].left(10));   // the meter stopped mid-frame
        link.Socket.Feed(m.SearchFrame());
        link.Socket.Feed(m.IdentityFrame());
        // Within the gap the bytes are taken as the rest of the frame; after it, as a new frame.
        EXPECT_EQ(link.Socket.Events.contains("begin"), gap < 0);
        EXPECT_EQ(link.Socket.Events.contains("identity"), gap < 0);
    }
}

TEST(CP210xSocket, AnswersWithTheHeaderOfEachTransactionsSearch)
{
    TLink link;
    // The same link serves both headers, so the second search must replace the header taken from
    // the first.
    for (quint8 header : {quint8(0x53), quint8(0x83)}) {
        SCOPED_TRACE(int(header));
        TScriptedMeter m;
        m.SetHeader(header);
        link.Socket.Sent.clear();
        link.Socket.Feed(m.SearchFrame());
        link.Socket.Feed(m.IdentityFrame());
        link.Socket.Feed(TScriptedMeter::GlucoseReading(header, 0x30, QDateTime(QDate(2024, 1, 1), QTime(1, 0)), 99));
        link.Socket.Feed(m.UpdatedFrame());
        link.Socket.Feed(m.EndFrame());
        EXPECT_EQ(link.Socket.Header(), header);
        // Three packets: the answer to the search, the identity acknowledgement and the reading
        // acknowledgement; in a read, the update frame gets no answer.
        ASSERT_EQ(link.Socket.Sent.size(), 3);
        for (const TPacket& p : link.Socket.Sent)
            EXPECT_EQ(HexToBytes(p.Data)[0], char(header));
    }
}

TEST(CP210xSocket, SwallowsAFrameThatDoesNotParse)
{
    TScriptedMeter& m = Meter();
    TLink link;
    link.Socket.Feed(m.SearchFrame());
    link.Socket.Feed(m.IdentityFrame());
    // An unknown model in one chunk with the start of the next frame: both are lost, the link goes on.
    link.Socket.Feed(TScriptedMeter::Frame(0x53, 0x99, 0x20, QByteArray(13, 0)) + m.Readings()[0].left(5));
    link.Socket.Feed(m.Readings()[1]);
    ASSERT_EQ(link.Socket.BytesCount(), 1);
    EXPECT_EQ(link.Socket.Bytes()[0], m.Readings()[1]);
}

TEST(CP210xSocket, FailsAReadWithADamagedOrRepeatedReading)
{
    const QByteArray good = Meter().Readings()[1];
    // Returns a copy of the good reading with one byte replaced.
    auto with = [&](int offset, int value) {
        QByteArray f = good;
        f[offset] = char(value);
        return f;
    };
    struct Case { const char* name; QList<QByteArray> middle; bool success; };
    const Case cases[] = {
        {"intact", {good}, true},
        {"one flipped bit", {with(11, quint8(good[11]) ^ 0x04)}, false},
        {"a wrong checksum", {with(17, quint8(good[17]) ^ 0x01)}, false},
        {"no end byte", {with(18, 0x00)}, false},
        {"the reading resent", {good, good}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLink link;
        link.Socket.Feed(Meter().SearchFrame());
        link.Socket.Feed(Meter().IdentityFrame());
        link.Socket.Feed(Meter().Readings()[0]);
        for (const QByteArray& f : c.middle)
            link.Socket.Feed(f);
        link.Socket.Feed(Meter().Readings()[2]);
        link.Socket.Feed(Meter().EndFrame());
        EXPECT_EQ(link.Ends, 1);
        EXPECT_EQ(link.LastSuccess, c.success);
        // Every reading is answered, so the meter goes on to its end.
        EXPECT_EQ(link.Socket.Sent.size(), 2 + 1 + c.middle.size() + 1);
        // Only intact frames are ever stored, whatever was fed.
        for (const QByteArray& kept : link.Socket.Bytes())
            EXPECT_TRUE(CP210xFrameIntact(kept));
    }
}

TEST(CP210xSocket, ANewSearchEndsTheUnfinishedTransactionAsFailed)
{
    TScriptedMeter& m = Meter();
    TLink link;
    link.Socket.Feed(m.SearchFrame());
    link.Socket.Feed(m.IdentityFrame());
    link.Socket.Feed(m.Readings()[0]);
    link.Socket.Feed(m.Readings()[1]);   // then the meter falls silent
    link.Socket.Events.clear();

    link.Socket.Feed(m.SearchFrame());
    EXPECT_EQ(link.Socket.Events, QStringList({"end psReadMeasurements 0", "begin", "send cpSearched", "rcv 10"}));
    // After the new search the scenario is back to psNone until the identity asks for one.
    EXPECT_EQ(link.Socket.Scenario(), psNone);

    // The new transaction runs whole, from its identity on.
    link.Socket.Feed(m.IdentityFrame());
    // The identity starts the download afresh, so nothing from the failed read remains.
    EXPECT_EQ(link.Socket.BytesCount(), 0);
    for (const QByteArray& r : m.Readings())
        link.Socket.Feed(r);
    link.Socket.Feed(m.EndFrame());
    EXPECT_EQ(link.Ends, 2);
    EXPECT_TRUE(link.LastSuccess);

    // A search after a finished transaction ends nothing; neither does an end without a search.
    link.Socket.Events.clear();
    link.Socket.Feed(m.SearchFrame());
    link.Socket.Feed(m.EndFrame());
    link.Socket.Feed(m.EndFrame());
    // The search after a finished transaction begins a new one, and the first end frame ends it,
    // taking Ends from 2 to 3.
    EXPECT_EQ(link.Ends, 3);
    EXPECT_EQ(link.Socket.Events.filter(QRegularExpression("^end ")).size(), 1);
}

TEST(CP210xSocket, SearchesQueuedBeforeTheIdentityAreOneTransaction)
{
    // A meter searching while the port was still closed leaves several searches waiting.
    TScriptedMeter& m = Meter();
    TLink link;
    for (int i = 0; i < 3; ++i)
        link.Socket.Feed(m.SearchFrame());
    EXPECT_EQ(link.Socket.Events.filter("begin").size(), 1);
    // Each search is answered, even though only the first one begins a transaction.
    EXPECT_EQ(link.Socket.Events.filter("send cpSearched").size(), 3);
    EXPECT_EQ(link.Ends, 0);

    link.Socket.Feed(m.IdentityFrame());
    for (const QByteArray& r : m.Readings())
        link.Socket.Feed(r);
    link.Socket.Feed(m.EndFrame());
    EXPECT_EQ(link.Ends, 1);
    EXPECT_TRUE(link.LastSuccess);
    EXPECT_EQ(link.Socket.BytesCount(), 3);
}

TEST(CP210xSocket, AnAnswerThatIsNotSentEndsTheTransactionAsFailed)
{
    struct Case { const char* name; int framesBeforeFailure; QString end; };
    const Case cases[] = {
        {"the search answer", 0, "end psNone 0"},
        {"the identity acknowledge", 1, "end psReadMeasurements 0"},
        {"a reading acknowledge", 2, "end psReadMeasurements 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedMeter& m = Meter();
        const QList<QByteArray> frames = {m.SearchFrame(), m.IdentityFrame(), m.Readings()[0], m.Readings()[1],
                                          m.Readings()[2], m.EndFrame()};
        TLink link;
        for (int i = 0; i < frames.size(); ++i) {
            // Sends fail from frame index framesBeforeFailure onward, so the earlier frames are
            // answered normally.
            link.Socket.FailSends = i >= c.framesBeforeFailure;
            link.Socket.Feed(frames[i]);
        }
        // The unsent answer ends the transaction as failed, and the frames that follow cause no
        // further end.
        EXPECT_EQ(link.Ends, 1);
        EXPECT_FALSE(link.LastSuccess);
        // When the search answer fails, no scenario has been asked for yet, so the end carries
        // psNone.
        EXPECT_EQ(link.Socket.Events.filter(QRegularExpression("^end ")).value(0), c.end);
    }
}
