/*
 * Tests the CP210x serial side in four parts: the packet factory's host frames and XOR checksums,
 * the simple buffer that cuts a byte stream into frames, the frame integrity check, and the parser
 * that sends each frame to its events. Reading, search and identity frames come from
 * TScriptedMeter helpers, so the expected bytes follow the scripted meter's own encoding. Each
 * table-driven test makes fresh objects per case under SCOPED_TRACE, so a failure names its case.
 * The last test attaches a log observer between LogInitialize and LogFinalize to read the
 * bad-header text, then checks the exception messages with the same parser.
 */
#include "device/mComport.Buffer.h"
#include "device/mComport.CP210xParser.h"
#include "device/mPacket.Factory.h"
#include "framework/mUtils.h"
#include "framework/mLog.CodeSite.h"
#include "platform/Exception.h"
#include "support/ScriptedMeter.h"

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Upper-case hex text makes a byte mismatch readable in the gtest failure output.
QString HexOf(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Header, model and time are fixed, so two readings differ only in their value bytes; the tests
// below rely on those sitting at positions 10 and 11.
QByteArray Glucose(int value)
{
    return TScriptedMeter::GlucoseReading(0x53, 0x30, QDateTime(QDate(2024, 3, 5), QTime(7, 30)), value);
}

} // namespace

TEST(CP210xPacketFactory, BuildsHostFramesByteExact)
{
    // A fixed time keeps the write-date frame byte-exact from run to run.
    const TDateTime when = EncodeDateTime(2015, 9, 4, 13, 5, 42, 0);
    // An empty data string marks a kind for which Build is expected to give no bytes at all, while
    // Kind must still be set.
    struct Case { const char* name; int kind; QVariantList values; QString data; };
    const Case cases[] = {
        {"acknowledge", cpReceived, {0x53}, "531004106070AA"},
        {"searched", cpSearched, {0x83}, "831004104050AA"},
        {"write date", cpWriteDate, {0x53, when}, "53101341444154453230313530393034313330355" "9AA"},
        {"write id", cpWriteID, {0x53, "123456", "00112233445566778899aabbccddeeff"},
         "5310164012345600112233445566778899AABBCCDDEEFF30AA"},
        {"none", cpNone, {}, ""},
        {"test data", cpTestData, {0x53}, ""},
        {"updated", cpUpdated, {0x53}, ""},
        {"end", cpEndComm, {}, ""},
    };
    TCP210xPacketFactory factory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPacket packet = factory.Build(c.kind, c.values);
        EXPECT_EQ(packet.Kind, c.kind);
        EXPECT_EQ(packet.Data, c.data);
    }
    // WriteDate, decoded from hex, must give 22 bytes, matching the 44 hex digits of the
    // write-date case in the table.
    EXPECT_EQ(HexToBytes(factory.WriteDate(0x53, when)).size(), 22);
    // With no values passed, cpEndComm still gives empty data.
    EXPECT_EQ(factory.Build(cpEndComm).Data, "");
}

TEST(CP210xPacketFactory, RefusesValuesThatWouldMakeABadFrame)
{
    TCP210xPacketFactory factory;
    // Without the header value that the table case passes, the searched frame is expected to be
    // refused as out of range.
    EXPECT_THROW(factory.Build(cpSearched), EArgumentOutOfRangeException);
    EXPECT_THROW(factory.Build(cpWriteDate, {0x53}), EArgumentOutOfRangeException);
    // A five-character ID instead of six, then a two-byte key instead of sixteen, must both be
    // refused.
    EXPECT_THROW(factory.Build(cpWriteID, {0x53, "12345", "00112233445566778899AABBCCDDEEFF"}), EArgumentException);
    EXPECT_THROW(factory.Build(cpWriteID, {0x53, "123456", "0011"}), EArgumentException);
    // 300 does not fit in one byte.
    EXPECT_THROW(factory.Build(cpReceived, {300}), EArgumentException);
}

TEST(CP210xPacketFactory, ChecksumsAreTheXorOfMessageAndData)
{
    EXPECT_EQ(TCP210xPacketFactory::CalcMsgDataChkSum(0x41, "DATE201509041305"), "414441544532303135303930343133303559");
    // Worked XOR: 0x40 ^ 0x01 ^ 0x02 = 0x43, appended after the message byte and the data.
    EXPECT_EQ(TCP210xPacketFactory::CalcIDDataChkSum(0x40, Hex("0102")), "40010243");
    // With no data the checksum equals the message byte, so 0x40 appears twice.
    EXPECT_EQ(TCP210xPacketFactory::CalcIDDataChkSum(0x40, {}), "4040");
}

TEST(CP210xSimpleBuffer, CutsFramesByLengthHoweverTheBytesArrive)
{
    const QByteArray g170 = Glucose(170);          // value bytes 00 AA at 10 and 11
    // This guarantees that the first case really puts an end-like 0xAA inside a frame rather than
    // at its end.
    ASSERT_EQ(quint8(g170[11]), 0xAA);
    const QByteArray g120 = Glucose(120);
    const QByteArray search = Hex("5330041030" "20AA");
    const QByteArray ack = Hex("531004106070AA");
    TScriptedMeter meter;
    meter.SetID("6A0102");   // byte 6 of the identity is 0x6A
    const QByteArray identity = meter.IdentityFrame();
    ASSERT_EQ(quint8(identity[6]), 0x6A);

    // Fed one byte per chunk in the byte-by-byte case below.
    const QByteArray plainIdentity = TScriptedMeter().IdentityFrame();
    QList<QByteArray> identityBytes;
    for (char c : plainIdentity)
        identityBytes.append(QByteArray(1, c));

    struct Case {
        const char* name;
        QList<QByteArray> chunks;
        QList<QByteArray> frames;
        // held is the BufferSize expected once every chunk is in: bytes that wait for the rest of
        // a frame.
        qint64 held;
    };
    // Taken together, the cases expect the buffer to cut frames by length and never at a stray end
    // byte. A zero byte is dropped only where a frame would start. Fewer than three bytes wait, as
    // the length byte at offset 2 has not yet arrived. A seven-byte chunk ending 0x6A is delivered
    // while an eight-byte one is held.
    const Case cases[] = {
        {"a chunk ending 0xAA inside a reading", {g170.left(12), g170.mid(12)}, {g170}, 0},
        {"two frames in one chunk", {search + g120}, {search, g120}, 0},
        {"three frames and a part", {search + ack + g170 + g120.left(5)}, {search, ack, g170}, 5},
        {"a frame byte by byte", identityBytes, {plainIdentity}, 0},
        {"a frame across chunks joined with the next", {g120.left(3), g120.mid(3, 10), g120.mid(13) + g170.left(11), g170.mid(11)},
         {g120, g170}, 0},
        {"0x6A at byte 7 inside a longer chunk is no end", {identity}, {identity}, 0},
        {"0x6A at byte 7 ending a chunk is no end either", {identity.left(7), identity.mid(7)}, {identity}, 0},
        {"seven bytes ending a chunk with 0x6A", {Hex("53300410203F6A")}, {Hex("53300410203F6A")}, 0},
        {"eight bytes ending with 0x6A are held", {Hex("53301010203F116A")}, {}, 8},
        {"a lone zero is dropped", {Hex("00")}, {}, 0},
        {"a zero before a frame is dropped", {Hex("00") + search}, {search}, 0},
        {"a zero inside a frame stays", {Hex("533010"), Hex("00")}, {}, 4},
        {"fewer than three bytes wait", {Hex("53AA")}, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh buffer per case keeps bytes held from one case out of the next.
        TSimpleBuffer buffer(Hex("5383"));
        QList<QByteArray> got;
        buffer.SetOnData([&](TSender sender, const uint8_t* value, qint64 length) {
            EXPECT_EQ(sender, &buffer);
            // The pointer is only read inside the callback, so its bytes are copied out here.
            got.append(QByteArray(reinterpret_cast<const char*>(value), qsizetype(length)));
        });
        for (const QByteArray& chunk : c.chunks)
            buffer.Add(chunk.constData(), chunk.size());
        ASSERT_EQ(got.size(), c.frames.size()) << c.name;
        for (int i = 0; i < got.size(); ++i)
            EXPECT_EQ(HexOf(got[i]), HexOf(c.frames[i])) << c.name << " frame " << i;
        EXPECT_EQ(buffer.BufferSize(), c.held) << c.name;
    }
}

TEST(CP210xFrame, IntactNeedsLengthChecksumAndEndByte)
{
    const QByteArray good = Glucose(340);
    // Returns a copy of the good frame with the byte at offset replaced, so each case breaks
    // exactly one thing.
    auto with = [&](int offset, int value) {
        QByteArray f = good;
        f[offset] = char(value);
        return f;
    };
    struct Case { const char* name; QByteArray frame; bool intact; };
    // In a reading, offset 2 is the length byte, 17 the checksum and 18 the end byte. "One byte
    // short" therefore keeps the end byte but lacks byte 17.
    const Case cases[] = {
        {"a reading", good, true},
        {"the search", TScriptedMeter().SearchFrame(), true},
        {"one flipped bit in the value", with(10, quint8(good[10]) ^ 0x01), false},
        {"a wrong checksum", with(17, quint8(good[17]) ^ 0x80), false},
        {"no end byte", with(18, 0x6A), false},
        {"a length byte that does not fit", with(2, 0x0F), false},
        {"the start of a frame and the frame again", good.left(10) + good.left(9), false},
        {"one byte short", good.left(17) + good.right(1), false},
        {"too short for a frame", Hex("533004AA"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CP210xFrameIntact(c.frame), c.intact);
    }
}

TEST(CP210xSimpleBuffer, ClearInsideTheHandlerKeepsFramesAlreadyCut)
{
    const QByteArray a = Glucose(100), b = Glucose(101);
    TSimpleBuffer buffer;
    int frames = 0;
    // Clearing inside the handler must not lose the second full frame, which was already cut from
    // the same chunk.
    buffer.SetOnData([&](TSender, const uint8_t*, qint64) {
        ++frames;
        buffer.Clear();
    });
    const QByteArray chunk = a + b + b.left(4);
    buffer.Add(chunk.constData(), chunk.size());
    EXPECT_EQ(frames, 2);
    // The four trailing bytes of b were cleared, so nothing is held.
    EXPECT_EQ(buffer.BufferSize(), 0);
    // A null pointer with a length, and a valid pointer with length zero, are both expected to add
    // nothing.
    buffer.Add(nullptr, 5);
    buffer.Add(a.constData(), 0);
    EXPECT_EQ(buffer.BufferSize(), 0);
}

TEST(CP210xParser, DispatchesEachMessageToItsEvent)
{
    TScriptedMeter lipid;
    lipid.SetHeader(0x73);
    lipid.SetModel(0x50);
    lipid.SetLipidEnd(true);
    TScriptedMeter meter;

    struct Case { const char* name; QByteArray frame; QStringList events; };
    // Every frame whose header is accepted logs one step, fires its own event if it has one, and
    // then always fires OnData. The step text is padded to a fixed width. The lipid meter's end
    // fires the end event but logs step None. A bad header gives only the error, with no step and
    // no data.
    const Case cases[] = {
        {"search", meter.SearchFrame(), {"step SearchingHOST", "searched", "data"}},
        {"identity", meter.IdentityFrame(), {"step SendingID    ", "id", "data"}},
        {"reading 0x20", Glucose(90), {"step SendData     ", "measure", "data"}},
        {"reading 0x24", TScriptedMeter::Frame(0x73, 0x50, 0x24, Hex("0018")), {"step None         ", "measure", "data"}},
        {"updated", meter.UpdatedFrame(), {"step Updated      ", "updated", "data"}},
        {"end", meter.EndFrame(), {"step End_Comm     ", "end", "data"}},
        {"lipid end", lipid.EndFrame(), {"step None         ", "end", "data"}},
        {"0x01/0x70 of another meter", TScriptedMeter::Frame(0x53, 0x30, 0x01, Hex("70")), {"step None         ", "data"}},
        {"unknown message", TScriptedMeter::Frame(0x53, 0x30, 0x02, Hex("70")), {"step None         ", "data"}},
        {"0x10 without a sub-code", Hex("53300110"), {"step None         ", "data"}},
        {"bad header", TScriptedMeter::Frame(0x7C, 0x30, 0x10, Hex("30")), {"error 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCP210xParser parser;
        QStringList events;
        parser.SetOnStepLog([&](const QString& text, uint8_t direction, const QByteArray& bytes) {
            // Direction 0 is expected for every frame the parser receives, and the logged bytes
            // are the whole frame.
            EXPECT_EQ(direction, 0);
            EXPECT_EQ(bytes, c.frame);
            events << "step " + text;
        });
        parser.SetOnSearched([&](TSender, const QByteArray&) { events << "searched"; });
        parser.SetOnSendingID([&](TSender, const QByteArray&) { events << "id"; });
        parser.SetOnMeasureData([&](TSender, const QByteArray&) { events << "measure"; });
        parser.SetOnUpdated([&](TSender) { events << "updated"; });
        parser.SetOnEndComm([&](TSender) { events << "end"; });
        // "error 0" means code 0 with an empty message.
        parser.SetOnError([&](TSender, int code, const QString& msg) { events << QString("error %1%2").arg(code).arg(msg); });
        parser.SetOnData([&](TSender, const QByteArray& f) {
            EXPECT_EQ(f, c.frame);
            events << "data";
        });
        parser.Parse(c.frame);
        EXPECT_EQ(events, c.events) << c.name;
    }
}

TEST(CP210xParser, LogsABadHeaderAndRaisesOnShortFramesAndUnknownModels)
{
    LogInitialize();
    QStringList logged;
    // The observer only works while the log exists, so it is installed after LogInitialize and
    // dropped by LogFinalize below.
    static_cast<TLogCodeSite*>(Log.get())->SetObserver([&](int, const QString& text) { logged << text; });
    TCP210xParser parser;
    parser.Parse(TScriptedMeter::Frame(0x8C, 0x30, 0x10, Hex("30")));
    // Header 0x8C is 140 in decimal. Unlike 0x7C in the test above, this header is expected to be
    // logged rather than reported through OnError.
    EXPECT_TRUE(logged.join("|").contains("not LHeader.Header: 140")) << logged.join("|").toStdString();
    LogFinalize();

    struct Case { QByteArray frame; QString message; };
    // A three-byte frame is too short for a packet header, and an unknown model byte is echoed in
    // hex in the message.
    const Case cases[] = {
        {Hex("533004"), "ABytes Length is shoter then TPacketHeader"},
        {TScriptedMeter::Frame(0x73, 0x99, 0x10, Hex("30")), "This model(99) is not supported"},
        {TScriptedMeter::Frame(0x53, 0x00, 0x10, Hex("30")), "This model(00) is not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        bool fired = false;
        parser.SetOnData([&](TSender, const QByteArray&) { fired = true; });
        try {
            parser.Parse(c.frame);
            ADD_FAILURE() << c.message.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // Each exception must come before OnData fires.
        EXPECT_FALSE(fired);
    }
}
