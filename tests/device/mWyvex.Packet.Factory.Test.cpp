/*
 * Tests of the packet factories that turn a TWyvexPacket's info lines into a frame for a FeliCa or
 * SIC4310 tag, compared as hex text. Each case sets the tag's IDm, fills the lines its kind needs,
 * builds, and checks either the bytes or the exception raised for lines that cannot be framed.
 * Further tests cover the command and timeout codes per packet kind, how a packet stores its kind,
 * the 256-item cap of TBlockList, TPacketBuilder, and the provider that replaces its factory only
 * when the tag kind changes.
 */
#include "device/mWyvex.Packet.Factory.h"

#include "framework/mUtils.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Sixteen hex characters, eight bytes; the FeliCa frames below carry them verbatim, and the
// SIC4310 frames do not.
const QString IDm = "0102030405060708";
// Thirty-two hex characters, sixteen bytes, which appear verbatim in both write-ID frames.
const QString IDCode = "00112233445566778899AABBCCDDEEFF";

QString Hex(const QByteArray& bytes) { return BytesToHex(bytes); }

// Runs f and returns the message of any E it throws, or "<no exception>" so that a missing throw
// shows up as a plain mismatch; exceptions of other types pass through.
template <typename E>
QString MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return "<no exception>";
}

// One frame case: felica chooses the factory, fill sets the lines for the packet's kind, and
// expected is the whole frame in hex.
struct FrameCase
{
    const char* name;
    bool felica;
    std::function<void(TWyvexPacket&)> fill;
    TWyvexPacketKind kind;
    QString expected;
};

TEST(WyvexPacketFactory, BuildsFramesByteForByte)
{
    // Zero padding as hex text: 13 and 11 zero bytes, and a 16-byte block of zeros.
    const QString zeros13 = QString(26, '0');
    const QString zeros11 = QString(22, '0');
    const QString block0 = QString(32, '0');
    // Worked values from the cases: start and end indices go out as two bytes each, so 1 and 24
    // become 0001 and 0018, and 296 and 300 become 0128 and 012C. The date 2099-12-31 23:59
    // becomes 63 0C 1F 17 3B, one byte each for the year within the century, month, day, hour and
    // minute. The SIC4310 device-information frame carries the same bytes that FeliCa builds from
    // 16 and 64, even though 1 and 2 are set.
    const std::vector<FrameCase> cases = {
        {"felica device information", true,
         [](TWyvexPacket& p) { SetInfo(p, rqMsgCmd, 16); SetInfo(p, rqDataCmd, 64); }, dpkReadDvcInfo,
         "5012060102030405060708" "01000B" "0206021040" "C0"},
        {"felica readings 1 to 24", true,
         [](TWyvexPacket& p) { SetInfo(p, rqIntervalRange, 24); SetInfo(p, rqStrIdx, 1); SetInfo(p, rqEndIdx, 24); },
         dpkReadMeasurement, "5014060102030405060708" "01000B" "0C060C00010018" "C0"},
        {"felica one reading", true,
         [](TWyvexPacket& p) { SetInfo(p, rqIntervalRange, 1); SetInfo(p, rqStrIdx, 25); SetInfo(p, rqEndIdx, 25); },
         dpkReadMeasurement, "5014060102030405060708" "01000B" "03060100190019" "C0"},
        {"felica five readings", true,
         [](TWyvexPacket& p) { SetInfo(p, rqIntervalRange, 5); SetInfo(p, rqStrIdx, 296); SetInfo(p, rqEndIdx, 300); },
         dpkReadMeasurement, "5014060102030405060708" "01000B" "030603012801" "2C" "C0"},
        {"felica write id", true,
         [](TWyvexPacket& p) { SetInfo(p, rqDvcID, "0B0C0E"); SetInfo(p, rqDvcIDCode, IDCode); }, dpkWriteIDCode,
         "5032080102030405060708" "01000B" "0208024000" "0B0C0E" + zeros13 + IDCode + "F0"},
        {"felica write date", true,
         [](TWyvexPacket& p) { SetInfo(p, rqDvcDateTime, EncodeDateTime(2099, 12, 31, 23, 59, 0, 0)); },
         dpkWriteDateTime,
         "5032080102030405060708" "01000B" "0208024100" "630C1F173B" + zeros11 + block0 + "F0"},
        {"sic4310 device information ignores the command lines", false,
         [](TWyvexPacket& p) { SetInfo(p, rqMsgCmd, 1); SetInfo(p, rqDataCmd, 2); }, dpkReadDvcInfo,
         "41B31306431011223344556601000B0206021040AAC0"},
        {"sic4310 preference", false, [](TWyvexPacket&) {}, dpkReadDvcPreference,
         "41B31306431011223344556601000B0206021041AAC0"},
        {"sic4310 readings 7 to 7", false,
         [](TWyvexPacket& p) { SetInfo(p, rqIntervalRange, 1); SetInfo(p, rqStrIdx, 7); SetInfo(p, rqEndIdx, 7); },
         dpkReadMeasurement, "41B31506431011223344556601000B03060200070007AAC0"},
        {"sic4310 write id", false,
         [](TWyvexPacket& p) { SetInfo(p, rqDvcID, "0b0c0e"); SetInfo(p, rqDvcIDCode, IDCode); }, dpkWriteIDCode,
         "41B33308431011223344556601000B" "0208024000" "0B0C0E" + zeros13 + IDCode + "AAC0"},
        {"sic4310 write date", false,
         [](TWyvexPacket& p) { SetInfo(p, rqDvcDateTime, EncodeDateTime(2026, 3, 9, 14, 5, 33, 0)); }, dpkWriteDateTime,
         "41B33308431011223344556601000B" "0208024100" "1A03090E05" + zeros11 + block0 + "AAC0"},
        {"sic4310 write preference", false,
         [](TWyvexPacket& p) {
             // 70 + 256 = 326 is 0x146, yet the frame holds only 46, the low byte; the parser test
             // reads the same five bytes back as 70.
             SetInfo(p, ikHypoEnable, true); SetInfo(p, ikHypoValue, 70 + 256);
             // A false flag goes out as 00, and 180 as B4.
             SetInfo(p, ikHyperEnable, false); SetInfo(p, ikHyperValue, 180);
         },
         dpkWriteDvcPreference,
         "41B33308431011223344556601000B" "0208024101" "01460000B4" + zeros11 + block0 + "AAC0"},
        {"sic4310 block read has no frame", false, [](TWyvexPacket& p) { SetInfo(p, rqBlockNo, 53); }, dpkRead, ""},
        {"sic4310 block write sends the block", false,
         [](TWyvexPacket& p) { SetInfo(p, rqBlockNo, 53); SetInfo(p, rqBlock, "00000004000118087276000000070100"); },
         dpkWrite, "00000004000118087276000000070100"},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh packet whose IDm line is set before the case's own lines, so a
        // case can overwrite it.
        TWyvexPacket packet(c.kind);
        SetInfo(packet, ikNfcIDm, IDm);
        c.fill(packet);
        std::unique_ptr<IWyvexGlucosePacketFactory> factory;
        if (c.felica)
            factory = std::make_unique<TFLCGlucosePacketFactory>();
        else
            factory = std::make_unique<TSIC4310GlucosePacketFactory>();
        // Seeding the output with junk checks that Build replaces it instead of appending to it.
        QByteArray bytes("stale");
        factory->Build(packet, bytes);
        // Expected is upper-cased, so cases may be written in either case; the lower-case ID in
        // the SIC4310 write-id case gives the same bytes as upper case.
        EXPECT_EQ(Hex(bytes).toStdString(), c.expected.toUpper().toStdString());
    }
}

TEST(WyvexPacketFactory, DiscoveryFramesAndDateBytes)
{
    // The base factory builds the polling and clear-flag frames but no request frames.
    TWyvexGlucosePacketFactory base;
    EXPECT_EQ(Hex(base.Polling()), "50060012FC0000C0");
    EXPECT_EQ(Hex(base.ClearFlag()), "41B4FFC0");
    QByteArray bytes("x");
    // Building a request with the base factory leaves the output empty.
    base.Build(TWyvexPacket(dpkReadDvcInfo), bytes);
    EXPECT_TRUE(bytes.isEmpty());
    // 2026-03-09 14:05 becomes 1A 03 09 0E 05, that is 26, 3, 9, 14 and 5 as one byte each;
    // seconds are not sent.
    EXPECT_EQ(TWyvexGlucosePacketFactory::DatePacketFmt(EncodeDateTime(2026, 3, 9, 14, 5, 0, 0)), "1A03090E05");
    // FillHexStr pads on the right with zero bytes up to the given byte count, so AB padded to
    // three bytes is AB0000.
    EXPECT_EQ(TWyvexGlucosePacketFactory::FillHexStr("AB", 3), "AB0000");
}

TEST(WyvexPacketFactory, RefusesWhatItCannotFrame)
{
    TFLCGlucosePacketFactory felica;
    // The FeliCa factory has no block read, block write or preference frames, and each of these
    // kinds raises an error naming the kind.
    for (TWyvexPacketKind kind : {dpkRead, dpkWrite, dpkReadDvcPreference, dpkWriteDvcPreference}) {
        SCOPED_TRACE(TWyvexPacketKindHelper::ToString(kind).toStdString());
        TWyvexPacket packet(kind);
        SetInfo(packet, ikNfcIDm, IDm);
        QByteArray bytes;
        EXPECT_EQ(MessageOf<ECanNotFindFLCBuildProcess>([&] { felica.Build(packet, bytes); }),
                  "Packet \"" + TWyvexPacketKindHelper::ToString(kind) + "\" can not find Bytes FLC build process. ");
    }

    // Lines that would shift or corrupt the frame's bytes are refused instead of sent.
    struct Bad { const char* name; bool felica; TWyvexPacketKind kind; std::function<void(TWyvexPacket&)> fill; };
    // Each case breaks one line: an IDm that is empty or shorter than eight bytes, a device ID of
    // five hex characters, an ID code that is not hex, a record number above 65535, or an interval
    // of zero records.
    const std::vector<Bad> bad = {
        {"felica without IDm", true, dpkReadDvcInfo, [](TWyvexPacket& p) { SetInfo(p, ikNfcIDm, ""); }},
        {"felica short IDm", true, dpkReadDvcInfo, [](TWyvexPacket& p) { SetInfo(p, ikNfcIDm, "01020304"); }},
        {"short device id", false, dpkWriteIDCode,
         [](TWyvexPacket& p) { SetInfo(p, rqDvcID, "0B0C0"); SetInfo(p, rqDvcIDCode, IDCode); }},
        {"id code not hex", true, dpkWriteIDCode,
         [](TWyvexPacket& p) { SetInfo(p, rqDvcID, "0B0C0E"); SetInfo(p, rqDvcIDCode, QString(32, 'G')); }},
        {"record number beyond two bytes", false, dpkReadMeasurement,
         [](TWyvexPacket& p) {
             SetInfo(p, rqIntervalRange, 1);
             SetInfo(p, rqStrIdx, 70000);
             SetInfo(p, rqEndIdx, 70000);
         }},
        {"empty interval", true, dpkReadMeasurement,
         [](TWyvexPacket& p) { SetInfo(p, rqIntervalRange, 0); SetInfo(p, rqStrIdx, 1); SetInfo(p, rqEndIdx, 1); }},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        TWyvexPacket packet(b.kind);
        SetInfo(packet, ikNfcIDm, IDm);
        b.fill(packet);
        QByteArray bytes;
        // Only the base Exception type is checked, so any subtype of it satisfies these
        // expectations.
        if (b.felica) {
            EXPECT_THROW(TFLCGlucosePacketFactory().Build(packet, bytes), Exception);
        } else {
            EXPECT_THROW(TSIC4310GlucosePacketFactory().Build(packet, bytes), Exception);
        }
    }
}

TEST(WyvexPacketKind, CodesAndStoredKind)
{
    struct Codes { TWyvexPacketKind kind; const char* command; const char* timeout; };
    // Read kinds share command 06 and timeout C0, and write kinds share 08 and F0.
    for (const Codes& c : std::vector<Codes>{{dpkReadDvcInfo, "06", "C0"},
                                             {dpkReadDvcPreference, "06", "C0"},
                                             {dpkReadMeasurement, "06", "C0"},
                                             {dpkWriteIDCode, "08", "F0"},
                                             {dpkWriteDateTime, "08", "F0"},
                                             {dpkWriteDvcPreference, "08", "F0"}}) {
        SCOPED_TRACE(TWyvexPacketKindHelper::ToString(c.kind).toStdString());
        EXPECT_EQ(TWyvexPacketKindHelper::CommandCode(c.kind), c.command);
        EXPECT_EQ(TWyvexPacketKindHelper::TimeoutCode(c.kind), c.timeout);
    }
    // A block read has no command code and a block write has no timeout code; the messages name
    // the kind.
    EXPECT_EQ(MessageOf<ECommandCodeNotExists>([] { TWyvexPacketKindHelper::CommandCode(dpkRead); }),
              "WyvexPacketKind \"dpkRead\" does not support CommandCode.");
    EXPECT_EQ(MessageOf<ETimeoutCodeNotExists>([] { TWyvexPacketKindHelper::TimeoutCode(dpkWrite); }),
              "WyvexPacketKind \"dpkWrite\" does not support TimeoutCode.");

    TWyvexPacket packet(dpkWriteDateTime);
    // The kind is kept as its ordinal in the rqKind line, 6 for dpkWriteDateTime, and Kind()
    // converts it back.
    EXPECT_EQ(InfoOf(packet, rqKind), 6);
    EXPECT_EQ(packet.Kind(), dpkWriteDateTime);
    SetInfo(packet, rqKind, 8);
    // Kind() range-checks the stored number: 8 lies past dpkWriteDvcPreference and -1 lies below
    // the first kind, and both raise EParamOverflow.
    EXPECT_EQ(MessageOf<EParamOverflow>([&] { packet.Kind(); }), "Avalue is large then dpkWriteDvcPreference");
    SetInfo(packet, rqKind, -1);
    EXPECT_THROW(packet.Kind(), EParamOverflow);
}

TEST(WyvexBlockList, HoldsAtMost256ItemsThroughAddAndInsert)
{
    TBlockList list;
    for (int i = 0; i < 256; ++i)
        list.Add("00");
    // Add and Insert refuse a 257th item with this message.
    EXPECT_EQ(MessageOf<Exception>([&] { list.Add("01"); }), "The count of items can not be exceeded 256");
    EXPECT_THROW(list.Insert(0, "01"), Exception);
    // AddFmt bypasses the cap, so the list grows to 257.
    list.AddFmt("%.2x", {1});   // the formatted forms do not count
    EXPECT_EQ(list.Count(), 257);
    list.Clear();
    // Traced: the two Add calls give 0602 and 1040, InsertFmt puts 02 in front, and SetBlocksFmt
    // replaces item 2, which is 1040, with 1041, giving 02 0602 1041.
    list.Add("0602").Add("1040").InsertFmt(0, "%.2x", {2}).SetBlocksFmt(2, "%.2x%.2x", {0x10, 0x41});
    EXPECT_EQ(list.ToHexStr(), "0206021041");
    EXPECT_EQ(Hex(list.ToBytes()), "0206021041");
    // Only items 0 to 2 exist, so index 3 raises EListError.
    EXPECT_THROW(list.SetBlocks(3, "00"), EListError);

    TPacketBuilder builder;
    // Text, a single byte, raw bytes and formatted text are appended in order; %.4x turns 300 into
    // 012c, which Str shows in upper case.
    builder.Append("41").Append(static_cast<uint8_t>(0xB3)).Append(QByteArray("\x0a\xff", 2)).AppendFormat("%.4x", {300});
    EXPECT_EQ(builder.Str(), "41B30AFF012C");
    EXPECT_EQ(Hex(builder.Bytes()), "41B30AFF012C");
}

TEST(WyvexPacketFactoryProvider, ReplacesOnlyForAnotherTagKind)
{
    IWyvexGlucosePacketFactoryPtr factory;
    // Starting from an empty pointer, ntNone still yields the base factory.
    TWyvexGlucosePacketFactoryProvider::Assign(ntNone, factory);
    ASSERT_TRUE(factory);
    EXPECT_EQ(typeid(*factory), typeid(TWyvexGlucosePacketFactory));

    TWyvexGlucosePacketFactoryProvider::Assign(ntFelica, factory);
    auto* felica = dynamic_cast<TFLCGlucosePacketFactory*>(factory.get());
    ASSERT_TRUE(felica);
    // Asking again for FeliCa, or asking for ntNone, keeps the same object.
    TWyvexGlucosePacketFactoryProvider::Assign(ntFelica, factory);
    TWyvexGlucosePacketFactoryProvider::Assign(ntNone, factory);
    EXPECT_EQ(factory.get(), felica);

    // A different tag kind replaces the factory, and ntNone then keeps the SIC4310 factory.
    TWyvexGlucosePacketFactoryProvider::Assign(ntSIC4310, factory);
    auto* sic = dynamic_cast<TSIC4310GlucosePacketFactory*>(factory.get());
    ASSERT_TRUE(sic);
    TWyvexGlucosePacketFactoryProvider::Assign(ntNone, factory);
    EXPECT_EQ(factory.get(), sic);
}

}   // namespace
