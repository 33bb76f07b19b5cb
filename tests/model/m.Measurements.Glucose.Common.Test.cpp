/*
 * Checks the glucose unit conversions and event flags. TmgdL shows integer mg/dL values as text,
 * with Lo below 10 and Hi above 600, and as mmol/L with one decimal and a chosen separator. TmmolL
 * reads mmol/L text back to mg/dL. Malformed text raises EConvertError in both directions.
 * TGlucoseEventsHelper turns an event byte into a set holding only the known flags.
 */
#include "model/m.Measurements.Glucose.Common.h"

#include "model/_svc.i18n.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

TEST(GlucoseUnits, ValueStrShowsLoAndHiOutsideTheRange)
{
    // 10 and 600 are the last values shown as numbers. 9 and any negative value show Lo, and the
    // mmol/L text keeps the same words.
    const struct { int mgdl; const char* text; const char* mmol; } cases[] = {
        {9, "Lo", "Lo"}, {10, "10", "0.6"}, {70, "70", "3.9"}, {600, "600", "33.3"}, {601, "Hi", "Hi"}, {-5, "Lo", "Lo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mgdl);
        EXPECT_EQ(TmgdL::ValueStr(c.mgdl), QString::fromLatin1(c.text));
        EXPECT_EQ(TmgdL::ToMmolLStr(c.mgdl, u'.'), QString::fromLatin1(c.mmol));
    }
}

TEST(GlucoseUnits, ToMmolLRoundsToOneDecimalWithTheRequestedSeparator)
{
    // Each result is rounded to one decimal and uses the separator passed in. A negative input
    // keeps its sign.
    const struct { int mgdl; char16_t sep; const char* text; } cases[] = {
        {70, u'.', "3.9"},  {70, u',', "3,9"},  {200, u'.', "11.1"}, {600, u'.', "33.3"},
        {100, u'.', "5.6"}, {0, u'.', "0.0"},   {1, u'.', "0.1"},    {9, u',', "0,5"},
        {1000, u'.', "55.5"}, {-70, u'.', "-3.9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mgdl << " with " << char(c.sep));
        EXPECT_EQ(TmgdL::ToMmolL(c.mgdl, QChar(c.sep)), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(TmgdL::ToMmolL(QStringLiteral("200"), u','), QStringLiteral("11,1"));
    // A text that is not an integer raises before any conversion happens.
    EXPECT_THROW(TmgdL::ToMmolL(QStringLiteral("7o"), u'.'), EConvertError);
    // No localisation module: the separator of the process-wide settings.
    ASSERT_EQ(i18n, nullptr);
    EXPECT_EQ(TmgdL::ToMmolL(70), QStringLiteral("3.9"));
}

TEST(GlucoseUnits, ToMgdLIntTruncatesAfterTheOffset)
{
    // Reading back truncates after adding an offset, so 3.9 gives 71, and surrounding spaces are
    // accepted.
    const struct { const char* mmol; int mgdl; } cases[] = {
        {"3.9", 71}, {"11.1", 200}, {"33.3", 600}, {"0", 0}, {" 5.6 ", 101}, {"3", 54},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mmol);
        EXPECT_EQ(TmmolL::ToMgdLInt(QString::fromLatin1(c.mmol)), c.mgdl);
        EXPECT_EQ(TmmolL::ToMgdL(QString::fromLatin1(c.mmol)), QString::number(c.mgdl));
    }
    // 70 mg/dL shown in mmol/L and read back gives 71.
    EXPECT_EQ(TmmolL::ToMgdLInt(TmgdL::ToMmolL(70, u'.')), 71);
    // Lo and Hi pass through unchanged, but only spelled exactly so.
    EXPECT_EQ(TmmolL::ToMgdLStr(QStringLiteral("Lo")), QStringLiteral("Lo"));
    EXPECT_EQ(TmmolL::ToMgdLStr(QStringLiteral("Hi")), QStringLiteral("Hi"));
    EXPECT_EQ(TmmolL::ToMgdLStr(QStringLiteral("11.1")), QStringLiteral("200"));
    // Lowercase lo, empty text, a comma separator, letters and magnitudes such as 1e300 or -1e12
    // all raise.
    for (const char* bad : {"lo", "", "abc", "3,9", "1e300", "-1e12"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TmmolL::ToMgdLStr(QString::fromLatin1(bad)), EConvertError);
    }
}

TEST(GlucoseUnits, IntegerTextsAndLoHi)
{
    EXPECT_EQ(TmgdL::Value(123), QStringLiteral("123"));
    EXPECT_EQ(TmgdL::Value(QStringLiteral("123")), 123);
    EXPECT_THROW(TmgdL::Value(QStringLiteral("12.3")), EConvertError);
    // The message quotes the offending text.
    try {
        TmgdL::Value(QStringLiteral("x"));
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'x' is not a valid integer value"));
    }
    // The match is exact: case and trailing spaces both matter.
    EXPECT_TRUE(TGlucoseValue::IsLoHi(QStringLiteral("Lo")));
    EXPECT_TRUE(TGlucoseValue::IsLoHi(QStringLiteral("Hi")));
    EXPECT_FALSE(TGlucoseValue::IsLoHi(QStringLiteral("hi")));
    EXPECT_FALSE(TGlucoseValue::IsLoHi(QStringLiteral("Lo ")));
}

TEST(GlucoseEvents, FlagByteToSet)
{
    using enum TGlucoseEvent;
    // Only bits 0x02, 0x04, 0x10 and 0x20 map to flags. 0xC9 sets the bits 0x80, 0x40, 0x08 and
    // 0x01, so none of the four flags appears.
    const struct { int byte; bool cs, f4, pre, post; } cases[] = {
        {0x00, false, false, false, false}, {0x30, false, false, true, true}, {0x12, true, false, true, false},
        {0x04, false, true, false, false},  {0xC9, false, false, false, false},   // unknown bits ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        const TGlucoseEvents e = TGlucoseEventsHelper::Create(static_cast<std::uint8_t>(c.byte));
        EXPECT_EQ(e.contains(geCS), c.cs);
        EXPECT_EQ(e.contains(geFlag4), c.f4);
        EXPECT_EQ(e.contains(gePreMeal), c.pre);
        EXPECT_EQ(e.contains(gePostMeal), c.post);
    }
    EXPECT_EQ(TGlucoseEventHelper::ToInteger(geCS), 2);
    EXPECT_EQ(TGlucoseEventHelper::ToInteger(geFlag4), 4);
    EXPECT_EQ(TGlucoseEventHelper::ToInteger(gePreMeal), 16);
    EXPECT_EQ(TGlucoseEventHelper::ToInteger(gePostMeal), 32);
}
