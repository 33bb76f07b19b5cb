/*
 * Exercises TDeviceSocket, which picks a cable or a reader from a TTestDeviceSource, builds its
 * link through a factory callback and relays the link's events to its owner. Each test builds a
 * Fixture, seeds devices and calls Create so the factory hands out TFakeLink objects. It then
 * drives FindDevices, Init, and device arrival and removal, and fires the link's callbacks by
 * hand. Weak pointers to every link made let the tests see when the socket lets go of a link. Two
 * tests swap the global Log for an observed sink to read what the socket logs.
 */
#include "device/mDeviceSocket.h"

#include "framework/mLog.CodeSite.h"
#include "framework/mUtils.h"
#include "support/TestDeviceSource.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <thread>

namespace {

// A link the test drives by hand: it records connects and fires the events a real link would.
class TFakeLink : public TSocket
{
public:
    explicit TFakeLink(TDvcChipset kind) : Kind(kind) {}
    // AInfos may be null, and then the recorded options are an empty text; otherwise LastOptions
    // keeps the list's whole text so tests can compare the exact option lines the socket passed.
    void Connect(const TStringList* AInfos) override
    {
        // Throwing before any counter moves lets a test show that the socket passes connect
        // failures up to its caller.
        if (FailConnect)
            throw Exception("port not opened");
        ++Connects;
        LastOptions = AInfos ? AInfos->Text() : QString();
        SetListen(true);
    }
    void Disconnect() override
    {
        ++Disconnects;
        SetListen(false);
    }
    void ClearBuffer() override { ++Clears; }
    // Fills the link's byte buffer the way incoming data would, so a later end-of-transfer event
    // has something to decode.
    void AddBytes(const QByteArray& b) { BytesBuffer().Add(b); }

    // The chipset the socket asked the factory for, which tells the tests which device it chose.
    TDvcChipset Kind;
    bool FailConnect = false;
    int Connects = 0, Disconnects = 0, Clears = 0;
    QString LastOptions;
};

// socket is declared last so it is destroyed first, before made, which its factory lambda writes
// to through this.
struct Fixture
{
    std::shared_ptr<TTestDeviceSource> devices = std::make_shared<TTestDeviceSource>();
    // Weak, so holding them does not keep a link alive; expired() turning true proves the socket
    // released it.
    std::vector<std::weak_ptr<TFakeLink>> made;
    std::unique_ptr<TDeviceSocket> socket;

    // The factory runs each time the socket needs a new link, records it in made and returns it as
    // the socket's link.
    void Create()
    {
        socket = std::make_unique<TDeviceSocket>(devices, [this](TDvcChipset kind) {
            auto link = std::make_shared<TFakeLink>(kind);
            made.push_back(link);
            return link;
        });
    }
    // Valid only while the socket's link came from this fixture's factory; it returns null when
    // the socket has no link.
    TFakeLink* Link() const { return static_cast<TFakeLink*>(socket->Socket().get()); }
};

// Builds a reader response from offset leading bytes plus 13 more, then the block count, then each
// 8-byte record. The count rounds the records up in pairs, two records to a block: two records
// give 1, three give 2.
QByteArray NfcResponse(int offset, const std::vector<std::array<uint8_t, 8>>& records)
{
    QByteArray r(offset + 14, '\0');
    r[offset + 13] = char((records.size() + 1) / 2);
    for (const auto& rec : records)
        r.append(reinterpret_cast<const char*>(rec.data()), 8);
    return r;
}

} // namespace

// Runs one case per mix of cable and reader. In each case a USB entry naming a CP210x bridge is
// also present, and with no cable the choice still stays dcNone.
TEST(DeviceSocket, ChoosesTheDeviceAtStart)
{
    struct Case { bool cable, reader; TDvcChipset drv; TDvcChipset link; };
    const Case cases[] = {
        {false, false, dcNone, dcNone},
        {true, false, dcCP210x, dcCP210x},
        {false, true, dcFelica, dcFelica},
        {true, true, dcFelica, dcFelica},   // the reader wins
    };
    for (const Case& c : cases) {
        // Names the case in each failure message, since the loop body repeats for every row.
        SCOPED_TRACE(
            testing::Message() << (c.cable ? "cable" : "no cable") << ", " << (c.reader ? "reader" : "no reader"));
        Fixture f;
        if (c.cable)
            f.devices->AddCable("/dev/pts/9", false);
        if (c.reader)
            f.devices->AddReader(false);
        f.devices->Add(TDeviceClass::dvcUSB, "Silicon Labs CP210x UART Bridge", "/dev/bus/usb/001/002", false);
        f.Create();
        EXPECT_EQ(f.socket->Drv(), dcNone) << "creating does not decide";
        f.socket->FindDevices();
        EXPECT_EQ(f.socket->Drv(), c.drv);
        EXPECT_FALSE(f.socket->Socket()) << "finding does not connect";
        // The reader's option text shows the argument as Beep=True here, against Beep=False after
        // Init(false) in AReaderReplacesALeftoverCableLink.
        f.socket->Init(true);
        if (c.link == dcNone) {
            EXPECT_FALSE(f.socket->Socket());
            continue;
        }
        ASSERT_TRUE(f.socket->Socket());
        EXPECT_EQ(f.Link()->Kind, c.link);
        EXPECT_EQ(f.Link()->Connects, 1);
        EXPECT_TRUE(f.socket->Enabled());
        if (c.link == dcCP210x) {
            EXPECT_EQ(f.Link()->LastOptions, "Comport=/dev/pts/9\r\n");
            EXPECT_EQ(f.socket->Drv(), dcCP210x);
        } else {
            EXPECT_EQ(f.Link()->LastOptions, "Beep=True\r\nRejectSameDvcID=True\r\n");
        }
    }
}

// Counts OnDeviceChange calls while cables and readers come and go. The count rises only when the
// device the socket uses, or would use, appears or goes, and for any reader removal.
TEST(DeviceSocket, ArrivalAndRemoval)
{
    Fixture f;
    f.Create();
    int changes = 0;
    f.socket->SetOnDeviceChange([&] { ++changes; });

    f.devices->Remove(f.devices->AddCable("/dev/pts/3", false), true);
    EXPECT_EQ(changes, 0) << "a removal while nothing is in use changes nothing";

    const TDetectedDevice cable = f.devices->AddCable("/dev/ttyUSB0");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.socket->Drv(), dcCP210x);
    // The cable's device node becomes the Comport entry of the socket's connect options.
    EXPECT_EQ(InfoOf(f.socket->ComportInfos(), ikComport), "/dev/ttyUSB0") << "the device node is the port";

    const TDetectedDevice reader = f.devices->AddReader();
    f.devices->AddCable("/dev/ttyUSB1");
    EXPECT_EQ(changes, 1) << "a reader or a second cable while a cable is listed is ignored";
    EXPECT_EQ(f.socket->Drv(), dcCP210x);

    f.devices->Remove(reader, false);
    f.devices->Remove(f.devices->Present()[1], false);   // only the first cable stays
    // Init(false) connects to the one cable left, which the factory builds as a dcCP210x link.
    f.socket->Init(false);
    ASSERT_TRUE(f.Link());
    EXPECT_EQ(f.Link()->Kind, dcCP210x);
    // Taken before the removal, so expired() below can show the link was destroyed and not just
    // disconnected.
    std::weak_ptr<TFakeLink> link = f.made.back();

    f.devices->Remove(cable);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(f.socket->Drv(), dcNone);
    EXPECT_TRUE(link.expired()) << "the link is released";
    EXPECT_FALSE(f.socket->Enabled());

    f.devices->AddCable("/dev/ttyUSB0");
    EXPECT_EQ(changes, 3) << "the cable comes back";

    const TDetectedDevice again = f.devices->AddReader();
    EXPECT_EQ(changes, 3);
    f.devices->Remove(again);
    EXPECT_EQ(changes, 4) << "a reader's removal releases whatever is in use";
    EXPECT_EQ(f.socket->Drv(), dcNone);

    // The cable pulled now is not in use, but it is forgotten, so plugging it in again counts.
    f.devices->Remove(f.devices->Present()[0]);
    EXPECT_EQ(changes, 4);
    f.devices->AddCable("/dev/ttyUSB0");
    EXPECT_EQ(changes, 5);
}

// The reader is chosen over the cable at Init. Reporting the SIC4310 tag through the link makes
// the next Init switch Drv to dcSIC4310 while connecting the same link a second time. Removing the
// cable, which is not in use, then still drops the reader's link and resets Drv.
TEST(DeviceSocket, CableRemovedWhileTheReaderIsInUse)
{
    Fixture f;
    const TDetectedDevice cable = f.devices->AddCable("/dev/pts/1", false);
    f.devices->AddReader(false);
    f.Create();
    f.socket->Init(false);
    ASSERT_EQ(f.Link()->Kind, dcFelica);
    // The socket reads this link info back on its next Init, as the Drv check after it shows.
    f.Link()->WriteInfo(ikNFCTag, "ntSIC4310");
    f.socket->Init(false);
    EXPECT_EQ(f.socket->Drv(), dcSIC4310);
    EXPECT_EQ(f.made.size(), 1u) << "later connects reuse the link";
    EXPECT_EQ(f.Link()->Connects, 2);

    std::weak_ptr<TFakeLink> link = f.made.back();
    f.devices->Remove(cable);
    EXPECT_TRUE(link.expired());
    EXPECT_EQ(f.socket->Drv(), dcNone);
}

// A link built for the cable is destroyed once a reader appears and Init runs, and a fresh reader
// link takes its place.
TEST(DeviceSocket, AReaderReplacesALeftoverCableLink)
{
    Fixture f;
    f.devices->AddCable("/dev/pts/1", false);
    f.Create();
    f.socket->Init(false);
    ASSERT_EQ(f.Link()->Kind, dcCP210x);
    std::weak_ptr<TFakeLink> cableLink = f.made.back();
    f.devices->AddReader(false);
    f.socket->Init(false);
    EXPECT_TRUE(cableLink.expired());
    ASSERT_TRUE(f.Link());
    EXPECT_EQ(f.Link()->Kind, dcFelica);
    EXPECT_EQ(f.Link()->LastOptions, "Beep=False\r\nRejectSameDvcID=True\r\n");
}

TEST(DeviceSocket, ConnectErrorsReachTheCaller)
{
    Fixture f;
    f.devices->AddCable("/dev/pts/1", false);
    // Bypasses the fixture's factory so every link fails to connect; Init must let the Exception
    // through rather than swallow it.
    f.socket = std::make_unique<TDeviceSocket>(f.devices, [](TDvcChipset kind) {
        auto link = std::make_shared<TFakeLink>(kind);
        link->FailConnect = true;
        return link;
    });
    EXPECT_THROW(f.socket->Init(false), Exception);
}

// Sets every owner handler, then fires each of the link's callbacks directly. It checks that the
// socket forwards them in order with itself as sender, and logs received and sent bytes tagged
// with the scenario name. Log is reset at the end so later tests do not write to this sink.
TEST(DeviceSocket, RelaysTheLinksEvents)
{
    auto sink = std::make_shared<TLogCodeSite>();
    QStringList logged;
    sink->SetObserver([&](int, const QString& text) { logged << text; });
    Log = sink;

    Fixture f;
    f.devices->AddReader(false);
    f.Create();
    QStringList seen;
    f.socket->SetOnBeginTrans([&] { seen << "begin"; });
    f.socket->SetOnSendingID([&] { seen << "id"; });
    f.socket->SetOnRcvData([&](TSender s, const QByteArray& b) { seen << "rcv " + BytesToHex(b); EXPECT_EQ(s, f.socket.get()); });
    f.socket->SetOnSndData([&](TSender s, const QByteArray& b) { seen << "snd " + BytesToHex(b); EXPECT_EQ(s, f.socket.get()); });
    f.socket->SetOnMeasureProgress([&](bool t, qint64 v) { seen << QString("progress %1 %2").arg(t).arg(v); });
    f.socket->Init(false);
    TFakeLink& link = *f.Link();
    // The socket gives the link a device-ID or date request handler only once the owner has set
    // one, and none is set here.
    EXPECT_FALSE(link.OnDeviceIDReq()) << "handed over only when set";
    EXPECT_FALSE(link.OnDateTimeReq());

    link.OnBeginTrans()();
    link.OnSendingID()();
    link.OnRcvData()(psReadDvcInfo, true, QByteArray("\x0a\xff", 2));
    link.OnSndData()(psWriteDate, QByteArray("\x01", 1));
    link.OnMeasureProgress()(true, 3);
    EXPECT_EQ(seen, QStringList({"begin", "id", "rcv 0AFF", "snd 01", "progress 1 3"}));
    EXPECT_TRUE(logged.contains("[rcv.psReadDvcInfo]0AFF"));
    EXPECT_TRUE(logged.contains("[snd.psWriteDate]01"));

    // The scenario request: psNone without a handler, the handler's answer with one.
    TPacketScenario s = psReadMeasurements;
    // With no owner handler the answer is psNone; the socket stores it as its Scenario and clears
    // the link's buffer once.
    link.OnScenarioReq()(s);
    EXPECT_EQ(s, psNone);
    EXPECT_EQ(f.socket->Scenario(), psNone);
    EXPECT_EQ(link.Clears, 1);
    f.socket->SetOnScenarioReq([](TPacketScenario& v) { v = psWriteID; });
    link.OnScenarioReq()(s);
    EXPECT_EQ(s, psWriteID);
    EXPECT_EQ(f.socket->Scenario(), psWriteID);

    // OnError: the link is initialised again before the owner hears of it.
    int connectsBefore = link.Connects;
    int errors = 0;
    f.socket->SetOnError([&](TSender, int code, const QString& msg) {
        ++errors;
        EXPECT_EQ(code, 7);
        EXPECT_EQ(msg, "lost");
        EXPECT_EQ(link.Connects, connectsBefore + 1);
    });
    link.OnError()(&link, 7, "lost");
    EXPECT_EQ(errors, 1);
    Log.reset();
}

// Each row sets model, ID and ID code on the link and checks whether the socket counts the ID as
// assigned. The same 32-character A pattern fails for model 0x30 but passes for 0x40, so the
// factory pattern depends on the model. DeviceIDCode is ID followed by ID code, whatever the
// outcome.
TEST(DeviceSocket, IDAssigned)
{
    const QString A32(32, 'A'), F32(32, 'F');
    struct Case { int model; QString id, idCode; bool assigned; };
    const Case cases[] = {
        {0x30, "", "", false},                               // no ID at all
        {0x30, "AAAAAA", A32, false},                        // glucose factory ID
        {0x30, "0B0C0F", "1234" + A32.left(28), true},
        {0x30, "0B0C0F", "12" + A32, false},                 // ends with 32 "A"
        {0x11, "0B0C0E", "00112233445566778899AABBCCDDEEFF", true},
        {0x40, "FFFFFF", F32, false},                        // HbA1c factory ID
        {0x40, "0B0C10", "F" + F32.left(31) + "0", true},
        {0x40, "0B0C10", A32, true},
        {0x50, "0B0C11", "00112233445566778899AABBCCDDEEFF", false},   // lipid analyzer
        {0x13, "0B0C11", "00112233445566778899AABBCCDDEEFF", false},   // unknown model byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.idCode.toStdString());
        Fixture f;
        f.devices->AddCable("/dev/pts/1", false);
        f.Create();
        f.socket->Init(false);
        f.Link()->WriteInfo(ikModel, c.model);
        f.Link()->WriteInfo(ikID, c.id);
        f.Link()->WriteInfo(ikIDCode, c.idCode);
        EXPECT_EQ(f.socket->IDAssigned(), c.assigned) << c.model << " " << c.idCode.toStdString();
        EXPECT_EQ(f.socket->DeviceIDCode(), c.id + c.idCode);
    }
}

// After the switch to dcSIC4310, the end of a measurement read must do three things in order. It
// decodes the buffered bytes into Packets before the owner's OnEndTrans runs, reports convert
// progress with the socket as sender, and then connects the reader again.
TEST(DeviceSocket, BuildsTheMeasurementListBeforeTheEnd)
{
    Fixture f;
    f.devices->AddReader(false);
    f.Create();
    f.socket->Init(false);
    TFakeLink& link = *f.Link();
    link.WriteInfo(ikModel, 0x51);   // RX51, an NFC meter
    link.WriteInfo(ikNFCTag, "ntSIC4310");
    f.socket->Init(false);
    ASSERT_EQ(f.socket->Drv(), dcSIC4310);

    // SIC4310 answers carry one byte more in front.
    link.AddBytes(NfcResponse(1, {{{24, 3, 5, 8, 30, 0, 120, 0x10}}, {{24, 3, 5, 12, 0, 0, 95, 0x20}}}));
    int rowsAtEnd = -1;
    QList<std::pair<bool, qint64>> progress;
    f.socket->SetOnConvertProgress([&](TSender s, bool t, qint64 v) { progress.append({t, v}); EXPECT_EQ(s, f.socket.get()); });
    f.socket->SetOnEndTrans([&](TPacketScenario s, bool ok, const QByteArray&) {
        EXPECT_EQ(s, psReadMeasurements);
        EXPECT_TRUE(ok);
        rowsAtEnd = f.socket->Packets() ? f.socket->Packets()->Count() : -1;
    });
    const int connects = link.Connects;
    link.OnEndTrans()(psReadMeasurements, true, QByteArray());
    EXPECT_EQ(rowsAtEnd, 2);
    ASSERT_TRUE(f.socket->Packets());
    EXPECT_EQ(f.socket->Packets()->Datas(0).GetS("Value"), "120");
    // One total report plus one per response, and there is one response here.
    EXPECT_EQ(progress.size(), 2);
    EXPECT_EQ(link.Connects, connects + 1) << "the reader resumes once decoded";

    // A failed read, and a read of another scenario, leave the list as it was.
    const IMeasurementListPtr kept = f.socket->Packets();
    f.socket->SetOnEndTrans(nullptr);
    link.OnEndTrans()(psReadMeasurements, false, QByteArray());
    link.OnEndTrans()(psReadDvcInfo, true, QByteArray());
    EXPECT_EQ(f.socket->Packets(), kept);
}

// Over the cable, a 19-byte zero frame decodes for model 0x30. Switching the model to one with no
// cable decoder turns the end into a failure without throwing and keeps the earlier list. A
// progress handler that throws still lets the next decode finish with a new list.
TEST(DeviceSocket, AnUndecodableDownloadEndsFailedAndKeepsTheLastList)
{
    Fixture f;
    f.devices->AddCable("/dev/pts/1", false);
    f.Create();
    f.socket->Init(false);
    TFakeLink& link = *f.Link();
    link.WriteInfo(ikModel, 0x30);   // RX30 over the cable
    link.AddBytes(QByteArray(19, '\0'));
    link.OnEndTrans()(psReadMeasurements, true, QByteArray());
    const IMeasurementListPtr kept = f.socket->Packets();
    ASSERT_TRUE(kept);
    EXPECT_EQ(link.Connects, 1) << "connecting again on an open cable port does nothing";

    link.WriteInfo(ikModel, 0x51);   // RX51 has no cable decoder
    std::vector<bool> ends;
    f.socket->SetOnEndTrans([&](TPacketScenario, bool ok, const QByteArray&) { ends.push_back(ok); });
    EXPECT_NO_THROW(link.OnEndTrans()(psReadMeasurements, true, QByteArray()));
    // The owner hears the end as failed, not as the success the link reported.
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_EQ(f.socket->Packets(), kept);

    // A throwing progress handler does not cost the download.
    link.WriteInfo(ikModel, 0x30);
    f.socket->SetOnConvertProgress([](TSender, bool, qint64) { throw std::runtime_error("view failed"); });
    EXPECT_NO_THROW(link.OnEndTrans()(psReadMeasurements, true, QByteArray()));
    EXPECT_EQ(ends, (std::vector<bool>{false, true}));
    EXPECT_NE(f.socket->Packets(), kept);
}

// The link's callbacks run on a separate thread, as a reader's worker would, while the owner's
// handlers throw. No exception may leave those callbacks, and the request values must come back
// unchanged.
TEST(DeviceSocket, NoExceptionReachesTheReadersWorker)
{
    Fixture f;
    f.devices->AddReader(false);
    f.Create();
    // Writes "half" into the ID before throwing, so the unchanged ID below shows that a partial
    // answer is not written back.
    f.socket->SetOnDeviceIDReq([](QString& id, QString&) { id = "half"; throw std::runtime_error("store failed"); });
    f.socket->SetOnDateTimeReq([](TDateTime&) { throw 42; });
    f.socket->SetOnSndData([](TSender, const QByteArray&) { throw std::runtime_error("log failed"); });
    f.socket->Init(false);
    TFakeLink& link = *f.Link();
    bool escaped = false;
    QString id = "0B0C0E", code = "old";
    TDateTime when = 5;
    std::thread worker([&] {
        try {
            link.OnDeviceIDReq()(id, code);
            link.OnDateTimeReq()(when);
            link.OnSndData()(psWriteID, QByteArray("\x01", 1));
        } catch (...) {
            escaped = true;
        }
    });
    worker.join();
    EXPECT_FALSE(escaped);
    EXPECT_EQ(id, "0B0C0E") << "a failed request leaves the values as they were";
    EXPECT_EQ(code, "old");
    EXPECT_EQ(when, 5);

    // The owner's handlers go away before the link does: the link's copy must not call them.
    int calls = 0;
    f.socket->SetOnDeviceIDReq([&](QString&, QString&) { ++calls; });
    f.socket->Init(false);
    f.socket->SetOnDeviceIDReq(nullptr);
    link.OnDeviceIDReq()(id, code);
    EXPECT_EQ(calls, 0);

    // Owner handlers on the GUI thread do not unwind into the link either.
    f.socket->SetOnEndTrans([](TPacketScenario, bool, const QByteArray&) { throw std::runtime_error("x"); });
    f.socket->SetOnBeginTrans([] { throw std::runtime_error("x"); });
    EXPECT_NO_THROW(link.OnEndTrans()(psReadDvcInfo, true, QByteArray()));
    EXPECT_NO_THROW(link.OnBeginTrans()());
}
