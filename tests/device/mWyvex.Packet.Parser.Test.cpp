/*
 * Tests of the packet parsers that read a tag's device-information and preference answers into
 * info lines, and of the factory that picks a parser per tag kind. The SIC4310 answers are built
 * as the FeliCa layout shifted by one leading byte, so the helpers take that lead as a parameter.
 * A final group checks MeasurementAnswerWhole, which decides whether a measurement answer holds
 * every block its records need.
 */
#include "device/mWyvex.Packet.Parser.h"

#include "device/mDevice.InfoKeys.h"

#include <gtest/gtest.h>

namespace {

// A device-information answer: `lead` extra leading bytes, then the FeliCa layout.
QByteArray InfoAnswer(int lead, int length, QByteArray clock = QByteArray::fromHex("1A03090E05"))
{
    // Bytes not set below stay zero; the ID and ID-code loops stop at length, so a 45-byte answer
    // lacks the last code byte.
    QByteArray a(length, '\0');
    const int o = lead;
    a[14 + o] = 0x07;
    a[15 + o] = 0x21;
    for (int i = 0; i < 5 && i < clock.size(); ++i)
        a[16 + o + i] = clock[i];
    a[21 + o] = 0x01;
    // 01 2C is 300, which the parser reads back as Cnt=300.
    a[22 + o] = 0x2C;
    const QByteArray id = QByteArray::fromHex("0B0C0E");
    const QByteArray code = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    for (int i = 0; i < 3 && 27 + o + i < length; ++i)
        a[27 + o + i] = id[i];
    for (int i = 0; i < 16 && 30 + o + i < length; ++i)
        a[30 + o + i] = code[i];
    return a;
}

TEST(WyvexPacketParser, ReadsDeviceInformationOfBothTagKinds)
{
    struct Case { const char* name; IWyvexGlucosePacketParserPtr parser; int lead; const char* chipset; };
    const std::vector<Case> cases = {
        {"felica", std::make_shared<TFLCGlucosePacketParser>(), 0, "Felica"},
        {"sic4310", std::make_shared<TSIC4310GlucosePacketParser>(), 1, "SIC4310"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList infos;
        // An answer of 46 bytes after the lead is accepted, while the 45-byte case below is
        // refused.
        ASSERT_TRUE(c.parser->DeviceInfo(InfoAnswer(c.lead, 46 + c.lead), infos));
        // Header 7 and Model 33 come from bytes 0x07 and 0x21, and the clock bytes 1A 03 09 0E 05
        // read as 2026-03-09 14:05; only the Chipset line differs between the two kinds.
        EXPECT_EQ(infos.Text(), "Header=7\r\nModel=33\r\nDate=2026-03-09 14:05:00.000\r\nCnt=300\r\nID=0B0C0E\r\n"
                                "IDCode=00112233445566778899AABBCCDDEEFF\r\nChipset=" + QString(c.chipset)
                                + "\r\nProductName=RX21\r\n");
    }
}

TEST(WyvexPacketParser, ShortOrMalformedAnswersWriteNothing)
{
    struct Case { const char* name; IWyvexGlucosePacketParserPtr parser; QByteArray answer; };
    // Answers one byte short of the lead plus 46 are refused, as are clocks with month 0, hour 24
    // (0x18) or 30 February (0x1E in the day byte).
    const std::vector<Case> cases = {
        {"felica 45 bytes", std::make_shared<TFLCGlucosePacketParser>(), InfoAnswer(0, 45)},
        {"sic4310 46 bytes", std::make_shared<TSIC4310GlucosePacketParser>(), InfoAnswer(1, 46)},
        {"empty", std::make_shared<TSIC4310GlucosePacketParser>(), QByteArray()},
        {"month 0", std::make_shared<TFLCGlucosePacketParser>(), InfoAnswer(0, 46, QByteArray::fromHex("1A00090E05"))},
        {"hour 24", std::make_shared<TSIC4310GlucosePacketParser>(), InfoAnswer(1, 47, QByteArray::fromHex("1A0309180A"))},
        {"30 February", std::make_shared<TFLCGlucosePacketParser>(), InfoAnswer(0, 46, QByteArray::fromHex("1A021E0000"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList infos;
        // A line set beforehand must survive unchanged, so a refused answer writes nothing, not
        // even the lines it could have read.
        SetInfo(infos, ikID, "AAAAAA");
        EXPECT_FALSE(c.parser->DeviceInfo(c.answer, infos));
        EXPECT_EQ(infos.Text(), "ID=AAAAAA\r\n");
    }
}

TEST(WyvexPacketParser, ReadsPreferencesOnlyOfMetersThatHaveThem)
{
    // 22 bytes: 17 zero bytes followed by the five preference bytes that the factory test builds.
    const QByteArray answer = QByteArray(17, '\0') + QByteArray::fromHex("01460000B4");

    TSIC4310GlucosePacketParser sic;
    TStringList infos;
    SetInfo(infos, ikModel, 0x21);
    // Model 0x21 has no preferences, so the answer is refused and no preference line appears; the
    // FeliCa parser refuses the answer too.
    EXPECT_FALSE(sic.DevicePreference(answer, infos));
    EXPECT_FALSE(HasInfo(infos, ikHypoEnable));
    EXPECT_FALSE(TFLCGlucosePacketParser().DevicePreference(answer, infos));

    // With model 0x51 the length is checked, and a 21-byte answer raises an error instead of
    // returning false.
    SetInfo(infos, ikModel, 0x51);
    try {
        sic.DevicePreference(answer.left(21), infos);
        ADD_FAILURE() << "a 21-byte answer was taken";
    } catch (const EPreferencePacketLengthNotMatched& e) {
        EXPECT_EQ(e.Message(), "Expect: 22, Length: 21");
    }
    ASSERT_TRUE(sic.DevicePreference(answer, infos));
    EXPECT_TRUE(InfoOf(infos, ikHypoEnable));
    EXPECT_EQ(InfoOf(infos, ikHypoValue), 70);
    // A false flag is still written as a line, so HasInfo is true while its value is false.
    EXPECT_TRUE(HasInfo(infos, ikHyperEnable));
    EXPECT_FALSE(InfoOf(infos, ikHyperEnable));
    EXPECT_EQ(InfoOf(infos, ikHyperValue), 180);
}

TEST(WyvexPacketParser, FactoryGivesAFreshParserPerTagKind)
{
    IWyvexGlucosePacketParserPtr parser;
    // ntNone leaves the pointer empty here, unlike the packet factory provider.
    TWyvexGlucosePacketParserFactory::Build(ntNone, parser);
    EXPECT_FALSE(parser);
    TWyvexGlucosePacketParserFactory::Build(ntFelica, parser);
    auto first = parser;
    ASSERT_TRUE(dynamic_cast<TFLCGlucosePacketParser*>(parser.get()));
    TWyvexGlucosePacketParserFactory::Build(ntFelica, parser);
    // Each Build makes a new parser, even for the kind already held.
    EXPECT_NE(parser, first);
    TWyvexGlucosePacketParserFactory::Build(ntSIC4310, parser);
    auto sic = parser;
    EXPECT_TRUE(dynamic_cast<TSIC4310GlucosePacketParser*>(parser.get()));
    // ntNone keeps whatever parser was already there.
    TWyvexGlucosePacketParserFactory::Build(ntNone, parser);
    EXPECT_EQ(parser, sic);
}

}   // namespace

namespace {

// A measurement answer: `lead` extra leading bytes, 13 bytes of head, the block count, then `data`
// bytes of records.
QByteArray MeasureAnswer(int lead, int blockCount, int data)
{
    // Every byte is 0x1A except the block count, so only the lengths and the count matter.
    QByteArray a(lead + 14 + data, '\x1A');
    a[lead + 13] = static_cast<char>(blockCount);
    return a;
}

TEST(MeasurementAnswerWhole, EveryBlockOfTheRequestedRecordsMustBeThere)
{
    struct Case { const char* name; QByteArray answer; int lead; int records; bool whole; };
    // Records take 16-byte blocks after a 14-byte head, two records per block rounded up, so 24
    // records need 12 blocks and 11 records need 6. An answer naming more blocks than needed
    // passes. An answer fails if it names fewer blocks or is shorter than its count times 16. A
    // head without the count byte fails, as do an empty answer and a request for zero records.
    const std::vector<Case> cases = {
        {"24 records in 12 blocks", MeasureAnswer(0, 12, 192), 0, 24, true},
        {"one record in the three blocks asked", MeasureAnswer(0, 3, 48), 0, 1, true},
        {"odd count rounds up", MeasureAnswer(0, 6, 96), 0, 11, true},
        {"sic4310 offset", MeasureAnswer(1, 1, 16), 1, 1, true},
        {"one block fewer", MeasureAnswer(0, 11, 176), 0, 24, false},
        {"count as asked, last block cut", MeasureAnswer(0, 12, 176), 0, 24, false},
        {"last record cut by one byte", MeasureAnswer(0, 12, 191), 0, 24, false},
        {"head only", MeasureAnswer(0, 0, 0).left(13), 0, 1, false},
        {"empty", QByteArray(), 0, 1, false},
        {"no records asked", MeasureAnswer(0, 3, 48), 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MeasurementAnswerWhole(c.answer, c.lead, c.records), c.whole);
    }
}

}   // namespace
