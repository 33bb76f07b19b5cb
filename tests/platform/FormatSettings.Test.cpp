/*
 * Tests TFormatSettings tables built from a locale number and the functions that read them:
 * FormatDateTime with explicit or process-wide settings, DateTimeToStr and TryStrToFloat. Each
 * TFormatSettings::Create call yields a fixed table of separators, formats and names.
 * SetProcessFormatSettings replaces the table that the calls without settings use, and that change
 * outlasts the test that makes it.
 */
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

TEST(FormatSettings, FormatDateTimeFollowsTheLibraryLetters)
{
    const TFormatSettings en = TFormatSettings::Create(1033);
    const TFormatSettings fi = TFormatSettings::Create(1035);
    const TFormatSettings ko = TFormatSettings::Create(1042);
    const TFormatSettings zh = TFormatSettings::Create(2052);
    const TDateTime friday = EncodeDateTime(2024, 3, 1, 13, 5, 9, 7);
    const TDateTime midnight = EncodeDate(2024, 3, 1);
    // Letters are read as in the runtime library: m after h means minutes, AMPM takes the
    // settings' own am/pm words, and quoted text is copied. ddddd and t expand to the short date
    // and time formats, and c joins both but drops a time of exactly midnight. On the 12-hour
    // clock, hour 0 shows as 12 with the morning word and hour 12 as 12 with the afternoon word.
    const struct { const char* fmt; const TFormatSettings* s; TDateTime v; const char* text; } cases[] = {
        {"dd/mm/yyyy", &fi, friday, "01.03.2024"},
        {"yyyy/mm/dd", &en, friday, "2024/03/01"},
        {"d/m/yy", &en, friday, "1/3/24"},
        {"hh:nn:ss.zzz", &en, friday, "13:05:09.007"},
        {"hh:mm", &en, friday, "13:05"},             // m after h is the minute
        {"h:mm AMPM", &en, friday, "1:05 PM"},
        {"h:mm am/pm", &en, friday, "1:05 pm"},
        {"AMPM h:mm", &ko, friday, "오후 1:05"},
        {"AMPM h:mm", &zh, friday, "下午 1:05"},
        {"AMPM h:mm", &ko, EncodeDateTime(2024, 3, 1, 0, 30, 0, 0), "오전 12:30"},   // the hour after midnight
        {"AMPM h:mm", &ko, EncodeDateTime(2024, 3, 1, 12, 0, 0, 0), "오후 12:00"},   // noon
        {"ddd dddd", &en, friday, "Fri Friday"},
        {"dddd d. mmmm", &fi, friday, "perjantai 1. maaliskuu"},
        {"mmm", &en, friday, "Mar"},
        {"'day' d \"of\" m", &en, friday, "day 1 of 3"},
        {"ddddd", &fi, friday, "1.3.2024"},
        {"t", &fi, friday, "13.05"},
        {"c", &en, friday, "3/1/2024 1:05:09 PM"},
        {"c", &en, midnight, "3/1/2024"},           // midnight shows no time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.fmt), c.v, *c.s), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(DateTimeToStr(friday), QStringLiteral("3/1/2024 1:05:09 PM"));   // process-wide: English
}

// The formats of a language are read with that language's table: the Korean short time format
// puts the Korean am/pm word first, never the English one.
TEST(FormatSettings, TheProcessWideSettingsFollowTheLanguageThatSetsThem)
{
    const TDateTime afternoon = EncodeDateTime(2024, 3, 1, 14, 7, 0, 0);
    const TDateTime morning = EncodeDateTime(2024, 3, 1, 9, 30, 0, 0);
    const TFormatSettings ko = TFormatSettings::Create(1042);
    // Sets the process-wide table, so the FormatDateTime calls without settings below read ko's
    // am/pm words and date separator.
    SetProcessFormatSettings(ko);
    EXPECT_EQ(FormatDateTime(ko.ShortTimeFormat, afternoon), QString::fromUtf8("오후 2:07"));
    EXPECT_EQ(FormatDateTime(ko.ShortTimeFormat, morning), QString::fromUtf8("오전 9:30"));
    EXPECT_EQ(ProcessFormatSettings().DateSeparator, QChar(u'-'));
    // Putting the 1033 table back leaves English for DateTimeToStr and the other calls without
    // settings in later tests.
    SetProcessFormatSettings(TFormatSettings::Create(1033));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h:mm AMPM"), afternoon), QStringLiteral("2:07 PM"));
}

TEST(FormatSettings, FixedTablePerLanguage)
{
    // Each row is a locale with its decimal, date and time separators; the last row is a locale
    // without a table of its own.
    const struct { int lcid; char16_t dec, date, time; } cases[] = {
        {1042, u'.', u'-', u':'}, {1033, u'.', u'/', u':'}, {2052, u'.', u'/', u':'},
        {1035, u',', u'.', u'.'}, {1053, u',', u'-', u':'}, {1040, u',', u'/', u':'},
        {1031, u'.', u'/', u':'},   // any other locale: English
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcid);
        const TFormatSettings s = TFormatSettings::Create(c.lcid);
        EXPECT_EQ(s.DecimalSeparator, QChar(c.dec)) << c.lcid;
        EXPECT_EQ(s.DateSeparator, QChar(c.date)) << c.lcid;
        EXPECT_EQ(s.TimeSeparator, QChar(c.time)) << c.lcid;
        EXPECT_FALSE(s.ShortTimeFormat.isEmpty());
        for (const QString& n : s.LongDayNames)
            EXPECT_FALSE(n.isEmpty());
    }
}

TEST(FormatSettings, TryStrToFloatTakesOnlyTheSettingsSeparator)
{
    const TFormatSettings en = TFormatSettings::Create(1033);
    const TFormatSettings fi = TFormatSettings::Create(1035);
    // Only the settings' decimal separator is taken, and blanks around the number are skipped; the
    // other separator, a thousands separator, empty text and nan all fail.
    const struct { const char* text; const TFormatSettings* s; bool ok; double value; } cases[] = {
        {"3,9", &fi, true, 3.9}, {" 11,1 ", &fi, true, 11.1}, {"3.9", &fi, false, 0},
        {"3.9", &en, true, 3.9}, {"3,9", &en, false, 0},      {"1,000.5", &en, false, 0},
        {"", &en, false, 0},     {"abc", &en, false, 0},      {"nan", &en, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // v is compared only when parsing succeeds.
        double v = -1;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), v, *c.s), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
}
