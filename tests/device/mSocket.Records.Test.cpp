/*
 * Tests the record types that parse cable frames: the packet header, the identity answer, and the
 * glucose, HbA1c and lipid readings. Each record loads from a byte array and reads fields at fixed
 * offsets. The header, identity, glucose and HbA1c records raise an Exception on a short array,
 * and MessageOf turns that into text to compare. The lipid record instead reads missing bytes as
 * zero and reports through Complete whether enough arrived. Frames are built from hex text, and
 * single bytes are patched in by offset.
 */
#include "device/mSocket.Records.h"

#include "framework/mUtils.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

// Returns the message of the Exception that f raises, or "no exception" when f returns normally.
// Any other exception type passes through.
QString MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no exception";
}

// A glucose reading frame of 19 bytes.
QByteArray GlucoseFrame(uint8_t setting, uint8_t valueHi, uint8_t valueLo, uint8_t tempLo, uint8_t tempHi)
{
    // 19 bytes: four header bytes with message 0x20 at 3, the setting at 4, five date bytes at
    // 5..9, the value at 10..11 high byte first, the event at 12, and the temperature at 15..16
    // low byte first.
    QByteArray f = HexToBytes("5330102000" "180307090F" "0000" "05" "0000" "0000" "0000");
    f[4] = char(setting);
    f[10] = char(valueHi);
    f[11] = char(valueLo);
    f[15] = char(tempLo);
    f[16] = char(tempHi);
    return f;
}

} // namespace

TEST(CableRecords, HeaderAndIdentity)
{
    // Three bytes are one short of the four-byte header.
    EXPECT_EQ(MessageOf([] { TPacketHeader::Load(HexToBytes("533010")); }),
              "ABytes Length is shoter then TPacketHeader");
    // The header bytes come in order: header mark, model, length, message.
    const TPacketHeader h = TPacketHeader::Load(HexToBytes("53301930"));
    EXPECT_EQ(h.Header, 0x53);
    EXPECT_EQ(h.Model, 0x30);
    EXPECT_EQ(h.Length, 0x19);
    EXPECT_EQ(h.Message, 0x30);

    // 27 bytes: a 4-byte header, the count at 4..5 high byte first (012C is 300), a 3-byte ID, a
    // 16-byte ID code and 2 trailing bytes. IDs come back as uppercase hex whatever the input
    // case.
    const QByteArray frame = HexToBytes("53301930" "012C" "0a0b0c" "00112233445566778899aabbccddeeff" "00AA");
    ASSERT_EQ(frame.size(), 27);
    const TCP210xIdentity id = TCP210xIdentity::Load(frame);
    EXPECT_EQ(id.Cnt, 300);
    EXPECT_EQ(id.ID, "0A0B0C");
    EXPECT_EQ(id.IDCode, "00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(id.Head.Model, 0x30);
    // The identity needs exactly 27 bytes: empty, one short and one over all raise the same
    // message.
    for (int size : {0, 26, 28}) {
        SCOPED_TRACE(size);
        QByteArray other = frame.left(size);
        // left(28) of a 27-byte array is still 27 bytes, so a zero byte is appended to reach 28.
        if (size > 27)
            other.append('\0');
        EXPECT_EQ(MessageOf([&] { TCP210xIdentity::Load(other); }), "ABytes Length is not match");
    }
}

TEST(CableRecords, GlucoseReading)
{
    struct Row { uint8_t setting, hi, lo, tLo, tHi; int value, temp; };
    // Row one: 0x012C is 300, and 0x0019 is a temperature of 25. Row two: setting 0x04 converts 25
    // degrees Celsius to 77.0 Fahrenheit, reported in tenths as 770. Row three: 0xFB sets every
    // bit except 0x04, so 0x0100 stays 256.
    const Row rows[] = {
        {0x00, 0x01, 0x2C, 0x19, 0x00, 300, 25},
        {0x04, 0x00, 0xAA, 0x19, 0x00, 170, 770},     // Fahrenheit tenths
        {0xFB, 0xFF, 0xFF, 0x00, 0x01, 65535, 256},   // temperature low byte first; only bit 0x04 converts
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        const TRX30Measure m(GlucoseFrame(r.setting, r.hi, r.lo, r.tLo, r.tHi));
        EXPECT_EQ(m.Value(), r.value);
        EXPECT_EQ(m.Temperature(), r.temp);
        EXPECT_EQ(m.Event(), 5);
        // The date is the same in every row, because GlucoseFrame never changes bytes 5..9.
        EXPECT_EQ(m.Date(), EncodeDateTime(2024, 3, 7, 9, 15, 0, 0));
    }
    QByteArray longer = GlucoseFrame(0, 0, 100, 0, 0) + QByteArray(10, '\x7F');
    // Bytes after the nineteenth are ignored.
    EXPECT_EQ(TRX30Measure(longer).Value(), 100);
    EXPECT_EQ(MessageOf([] { TRX30Measure(GlucoseFrame(0, 0, 1, 0, 0).left(18)); }),
              "ABytes Length is shoter then TRX30Measure");

    QByteArray badDate = GlucoseFrame(0, 0, 1, 0, 0);
    // Byte 6 holds the month, and 13 is not a month: TryDate returns false and Date raises
    // EConvertError.
    badDate[6] = 13;
    const TRX30Measure bad(badDate);
    TDateTime d = 0;
    EXPECT_FALSE(bad.TryDate(d));
    EXPECT_THROW(bad.Date(), EConvertError);
}

TEST(CableRecords, HbA1cReading)
{
    // The model byte 0x42 is at 1, the date at 5..9, the value at 10..11 high byte first (0x234),
    // the event at 12, the data reference at 13 and the standard error at 14..15. The 16 appended
    // bytes hold the barcode field, expected to read as "LOT-42 A" with neither its two leading
    // bytes nor its trailing zeros.
    QByteArray f = HexToBytes("734222" "20" "00" "1801020304" "0234" "11" "04" "0056" "0000" "00");
    f += QByteArray(" \x01LOT-42 A\x00\x00\x00\x00\x00\x00\x00", 16);
    ASSERT_EQ(f.size(), 35);
    const TKT10Measure m(f);
    EXPECT_EQ(m.Value(), 0x234);
    EXPECT_EQ(m.ValueSE(), 0x56);
    EXPECT_EQ(m.Event(), 0x11);
    EXPECT_EQ(m.DataReference(), 4);
    EXPECT_EQ(m.Model(), 0x42);
    EXPECT_EQ(m.BarCode(), "LOT-42 A");
    EXPECT_EQ(m.Date(), EncodeDateTime(2024, 1, 2, 3, 4, 0, 0));
    // 34 bytes are one short.
    EXPECT_EQ(MessageOf([&] { TKT10Measure(f.left(34)); }), "ABytes Length is shoter then TKT10Measure");
}

TEST(CableRecords, LipidReadingsByKind)
{
    // header, model, length, message, setting, date, words at 10 12 14 16, byte 18, ..., event at 25
    auto frame = [](uint8_t length, uint8_t message) {
        // 28 bytes with four words at 10, 12, 14 and 16, and the event 09 at 25. The length byte
        // at 2 and the message at 3 are patched per row.
        QByteArray f = HexToBytes("7350" "00" "00" "00" "1805060708" "0011" "0022" "0033" "0044" "55"
                                  "000000000000" "09" "00" "AA");
        f[2] = char(length);
        f[3] = char(message);
        return f;
    };
    struct Row { uint8_t length, message; TFennovaTestedKind kind; int bg, tc, tg, hdl; };
    // Messages 0x20 to 0x24 select the kind, and 0x21 is multi, reading all four words. 0x25 gives
    // ltkNone and no values. Length 0x17 instead of 0x19 means multi without glucose, so total
    // cholesterol is read from offset 10.
    const Row rows[] = {
        {0x19, 0x21, ltkMulti, 0x11, 0x22, 0x33, 0x44},
        {0x17, 0x21, ltkMulti, 0, 0x11, 0x22, 0x33},   // multi without glucose: words one place early
        {0x19, 0x20, ltkBG, 0x11, 0, 0, 0},
        {0x19, 0x22, ltkTC, 0, 0x11, 0, 0},
        {0x19, 0x23, ltkTG, 0, 0, 0x11, 0},
        {0x19, 0x24, ltkHDL, 0, 0, 0, 0x11},
        {0x19, 0x25, ltkNone, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.length) << "/" << int(r.message));
        const TFennovaMeasure m(frame(r.length, r.message));
        EXPECT_EQ(m.Kind(), r.kind);
        EXPECT_EQ(m.BloodGlucose(), r.bg);
        EXPECT_EQ(m.TotalCholesterol(), r.tc);
        EXPECT_EQ(m.Triglycerides(), r.tg);
        EXPECT_EQ(m.HDLCholesterol(), r.hdl);
        EXPECT_EQ(m.Event(), 9);
        EXPECT_TRUE(m.Complete());
    }

    // A short frame reads nothing past its end: what is missing reads as zero.
    const TFennovaMeasure single(frame(0x13, 0x20).left(22));
    EXPECT_EQ(single.BloodGlucose(), 0x11);
    EXPECT_EQ(single.Event(), 0);
    EXPECT_TRUE(single.Complete());
    // 17 bytes end inside the words of a multi reading and 11 bytes end inside the first word:
    // both are incomplete, as is an empty array.
    EXPECT_FALSE(TFennovaMeasure(frame(0x19, 0x21).left(17)).Complete());
    EXPECT_FALSE(TFennovaMeasure(frame(0x19, 0x20).left(11)).Complete());
    EXPECT_FALSE(TFennovaMeasure(QByteArray()).Complete());
}
