/*
 * Checks the language code helpers and the per-language defaults built on them: locale names and
 * identifiers mapped to codes 0 to 5, the unit, date and time formats each language gets, and the
 * text forms of small enumerations. A name or identifier that matches no language ends at code 1,
 * as "en" does.
 */
#include "model/m.Measurements.Glucose.Analyser.h"
#include "model/m.Measurements.Glucose.Common.h"
#include "model/m.i18n.Common.h"

#include <gtest/gtest.h>

TEST(TI18nCodeHelper, LocaleNamesAreTestedInOrder)
{
    // Names are tried against the languages in a fixed order, so "fit" gives Finnish (3) rather
    // than Italian, "kit" gives Italian, and "nb", "cnx" or an empty name fall to 1.
    const struct { const char* name; int code; } cases[] = {
        {"ko", 0}, {"KR", 0}, {"en", 1}, {"zh", 2}, {"cn", 2}, {"chn", 2}, {"zh-CN", 2}, {"fi", 3},
        {"sv", 4}, {"it", 5}, {"nb", 1}, {"", 1}, {"fit", 3}, {"cnx", 1}, {"kor", 0}, {"kit", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            TI18nCodeHelper::ToInteger(TI18nCodeHelper::CreateFromLocaleName(QString::fromLatin1(c.name))), c.code);
    }
}

TEST(TI18nCodeHelper, LocaleIdentifiersBothWays)
{
    // Indexed by language code, so each identifier is checked in both directions against its code.
    const int lcids[] = {1042, 1033, 2052, 1035, 1053, 1040};
    for (int code = 0; code < 6; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(TI18nCodeHelper::ToLCID(TI18nCodeHelper::Create(code)), lcids[code]);
        EXPECT_EQ(TI18nCodeHelper::ToInteger(TI18nCodeHelper::CreateFromLCID(lcids[code])), code);
    }
    // A code outside 0..5 gives the same identifier as code 1.
    EXPECT_EQ(TI18nCodeHelper::ToLCID(TI18nCodeHelper::Create(7)), 1033);
    EXPECT_EQ(TI18nCodeHelper::ToLCID(TI18nCodeHelper::Create(-1)), 1033);
    EXPECT_EQ(TI18nCodeHelper::CreateFromLCID(1031), TI18nCode::icEnglish);
}

TEST(TI18nCodeHelper, SystemCodeIsAlwaysALanguage)
{
    const int code = SystemI18nLocalCode();
    EXPECT_GE(code, 0);
    EXPECT_LE(code, 5);
}

TEST(LanguageDefaults, EveryLanguageGetsAUnitADateAndATimeFormat)
{
    const struct { TI18nCode code; TGlucoseUnit unit; TDateFormat date; } cases[] = {
        {TI18nCode::icKorean, TGlucoseUnit::guMgdL, TDateFormat::dfYMD},
        {TI18nCode::icEnglish, TGlucoseUnit::guMgdL, TDateFormat::dfMDY},
        {TI18nCode::icChinese, TGlucoseUnit::guMgdL, TDateFormat::dfMDY},
        {TI18nCode::icFinnish, TGlucoseUnit::guMmolL, TDateFormat::dfDMY},
        {TI18nCode::icSwedish, TGlucoseUnit::guMmolL, TDateFormat::dfDMY},
        {TI18nCode::icItalian, TGlucoseUnit::guMgdL, TDateFormat::dfMDY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_EQ(TGlucoseUnitHelper::CreateFromI18nCode(c.code), c.unit);
        EXPECT_EQ(TDateFormatHelper::CreateFromI18nCode(c.code), c.date);
        EXPECT_EQ(TTimeFormatHelper::CreateI18nCode(c.code), TTimeFormat::tfDefault);
    }
}

TEST(TDateFormatHelper, FormatTexts)
{
    EXPECT_EQ(TDateFormatHelper::ToString(TDateFormat::dfDMY, QLatin1Char('.')), "dd.mm.yyyy");
    EXPECT_EQ(TDateFormatHelper::ToString(TDateFormat::dfYMD, QLatin1Char('-')), "yyyy-mm-dd");
    // With a null separator, the month-first form uses a slash.
    EXPECT_EQ(TDateFormatHelper::ToString(TDateFormat::dfMDY, QChar()), "mm/dd/yyyy");
    // Indices outside the formats, above or below, give dfYMD.
    EXPECT_EQ(TDateFormatHelper::Create(3), TDateFormat::dfYMD);
    EXPECT_EQ(TDateFormatHelper::Create(-1), TDateFormat::dfYMD);
    EXPECT_EQ(TDateFormatHelper::Create(2), TDateFormat::dfDMY);
}

TEST(SmallHelpers, NamesAndWeekdays)
{
    EXPECT_EQ(TGlucoseUnitHelper::ToString(TGlucoseUnit::guMgdL), "mg/dL");
    EXPECT_EQ(TGlucoseUnitHelper::ToString(TGlucoseUnit::guMmolL), "mmol/L");
    EXPECT_EQ(THeightUnitHelper::ToString(THeightUnit::ft), "ft");
    EXPECT_EQ(TWeightUnitHelper::ToString(TWeightUnit::kg), "kg");
    // Index 0 maps to 2, and the last index wraps round to 1.
    const int weekdays[] = {2, 3, 4, 5, 6, 7, 1};
    for (int d = 0; d < TDayHelper::Count; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(TDayHelper::DayOfWeek(TDayHelper::Create(d)), weekdays[d]);
    }
    EXPECT_EQ(TAnalyserColHelper::ToString(TAnalyserCol::acKind), "Kind");
    EXPECT_EQ(TAnalyserColHelper::ToString(TAnalyserCol::acSD), "SD");
    EXPECT_EQ(TAnalyserColHelper::ToString(TAnalyserCol::acCount), "Count");
}
