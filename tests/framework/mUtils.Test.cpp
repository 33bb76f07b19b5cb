/*
 * Tests the hex and text conversion helpers, Swap16 and CeilDiv, each through a table of inputs
 * and expected results.
 */
#include "framework/mUtils.h"

#include <gtest/gtest.h>

namespace {

// Builds bytes from ints, each cut to a char, so a value like 0xFF fits.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

TEST(UtilsTest, BytesToHex)
{
    struct Case { QByteArray data; int start, count; const char* whole; const char* range; };
    // In the second row, start 1 and count 2 take AA and 00, giving "AA00". A count of 0 or below,
    // or a range past empty data, gives an empty string.
    const Case cases[] = {
        {Bytes({0x0A, 0xFF}), 0, 2, "0AFF", "0AFF"},
        {Bytes({0x10, 0xAA, 0x00, 0x5c}), 1, 2, "10AA005C", "AA00"},
        {Bytes({0x01, 0x02}), 1, 0, "0102", ""},
        {Bytes({0x01, 0x02}), 0, -1, "0102", ""},
        {QByteArray(), 0, 1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whole);
        EXPECT_EQ(BytesToHex(c.data), c.whole);
        EXPECT_EQ(BytesToHexRange(c.data, c.start, c.count), c.range);
    }
}

TEST(UtilsTest, HexToBytes)
{
    struct Case { const char* text; QByteArray bytes; };
    // Letters of either case parse, and an unpaired last digit is dropped, so "ABC" gives one byte
    // and "A" gives none.
    const Case cases[] = {
        {"0aFf", Bytes({0x0A, 0xFF})},
        {"ABC", Bytes({0xAB})},
        {"A", QByteArray()},
        {"", QByteArray()},
        {"00ff7E", Bytes({0x00, 0xFF, 0x7E})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexToBytes(c.text), c.bytes);
    }
    // Signs, spaces and a 0x prefix are all rejected, and the error message names the bad text
    // after a $.
    for (const char* bad : {"ZZ", "0G", "+1", "-1", " 1", "\t1", "1 ", "0x"}) {
        SCOPED_TRACE(bad);
        try {
            HexToBytes(bad);
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.Message().contains(QString("$") + bad));
        }
    }
}

TEST(UtilsTest, TextAndNumberConversions)
{
    EXPECT_EQ(HexToStr("414243"), "ABC");
    EXPECT_EQ(StrToHex("AB\n"), "41420A");
    EXPECT_EQ(StrToHex(QString(QChar(0x0141))), "41");   // the low byte of a wide character
    EXPECT_EQ(BytesToStr(QByteArray("xHELLOx"), 1, 5), "HELLO");
    EXPECT_EQ(Swap16(0x1234), 0x3412);
    EXPECT_EQ(Swap16(0x00FF), 0xFF00);

    struct Div { int a, b, result; };
    // CeilDiv rounds up: 10/4 is 2.5, giving 3, and 25/24 gives 2.
    for (const Div& d : {Div{10, 4, 3}, Div{8, 4, 2}, Div{0, 4, 0}, Div{1, 24, 1}, Div{24, 24, 1}, Div{25, 24, 2}}) {
        SCOPED_TRACE(QString("%1/%2").arg(d.a).arg(d.b).toStdString());
        EXPECT_EQ(CeilDiv(d.a, d.b), d.result);
    }
}

} // namespace
