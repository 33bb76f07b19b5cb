/*
 * Checks the date and time functions that hold a moment as days since 1899-12-30, with the time of
 * day as the fraction. Text goes out as yyyy-mm-dd hh:nn:ss.zzz and is read back by position.
 * Encoding is compared with QDate for every day of years 1 to 9999, and decoding also beyond them.
 * DecodesTo is compared with a full DecodeDateTime, and the last test covers stepping and
 * differences.
 */
#include "platform/DateTime.h"

#include "platform/Exception.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

TEST(DateTimeTest, TextAndBack)
{
    struct Case { int y, mo, d, h, mi, s, ms; const char* text; };
    // Before the epoch the fraction still counts forward in the day, so 1899-12-29 06:00 is day -1
    // with a quarter day, stored as -1.25.
    const Case cases[] = {
        {2015, 9, 4, 7, 5, 9, 42, "2015-09-04 07:05:09.042"},
        {1899, 12, 30, 0, 0, 0, 0, "1899-12-30 00:00:00.000"},
        {2000, 2, 29, 23, 59, 59, 999, "2000-02-29 23:59:59.999"},
        {1899, 12, 29, 6, 0, 0, 0, "1899-12-29 06:00:00.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TDateTime v = EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_EQ(DateTimeToText(v), c.text);
        TDateTime back = 0;
        ASSERT_TRUE(TryTextToDateTime(c.text, back));
        EXPECT_EQ(back, v);
        EXPECT_EQ(FromQDateTime(ToQDateTime(v)), v);
    }
    // One day after the epoch is 1.0, and noon adds 0.5: 1900-01-01 12:00 is 2 + 0.5 = 2.5.
    EXPECT_EQ(EncodeDate(1899, 12, 31), 1.0);
    EXPECT_EQ(EncodeDateTime(1900, 1, 1, 12, 0, 0, 0), 2.5);
    EXPECT_THROW(EncodeDate(2015, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

// The stored text is read by position: separators are ignored, and a field that is not plain
// digits is read as a number would be; anything that does not make a date is unreadable.
TEST(DateTimeTest, TextIsReadByPosition)
{
    struct Case { const char* text; bool readable; const char* asText; };
    // A year written "+015" reads as 15, and a millisecond field may start with a space. A minus
    // sign, only two millisecond digits, a letter, year 0 or an impossible date make the text
    // unreadable.
    const Case cases[] = {
        {"2015-09-04 07:05:09.042", true, "2015-09-04 07:05:09.042"},
        {"2015/09/04T07-05-09,042 and more", true, "2015-09-04 07:05:09.042"},
        {"+015-09-04 07:05:09.042", true, "0015-09-04 07:05:09.042"},
        {"2015-09-04 07:05:09. 42", true, "2015-09-04 07:05:09.042"},
        {"2015-09-04 07:05:09.-42", false, ""},
        {"2015-02-29 07:05:09.042", false, ""},
        {"2015-09-04 24:00:00.000", false, ""},
        {"2015-09-04 07:05:0x.042", false, ""},
        {"2015-09-04 07:05:09.04", false, ""},
        {"0000-09-04 07:05:09.042", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TDateTime v = -1;
        EXPECT_EQ(TryTextToDateTime(QString::fromUtf8(c.text), v), c.readable);
        if (c.readable) {
            EXPECT_EQ(DateTimeToText(v), c.asText);
        }
    }
    // Digits of another script are no number here.
    TDateTime v = 0;
    EXPECT_FALSE(TryTextToDateTime(QString::fromUtf8("٢٠١٥-09-04 07:05:09.042"), v));
}

// The calendar is reckoned without QDate; every day it accepts must give what QDate gives, and
// every date QDate refuses in years 1 to 9999 must be refused.
TEST(DateTimeTest, EveryDayAsQDateHasIt)
{
    const QDate epoch(1899, 12, 30);
    // Walks every day from 0001-01-01 while QDate accepts it. Each day number must equal QDate's
    // count from the epoch and decode back to the same day.
    for (QDate d(1, 1, 1); d.isValid() && d.year() <= 9999; d = d.addDays(1)) {
        TDateTime v = -1;
        ASSERT_TRUE(TryEncodeDateTime(d.year(), d.month(), d.day(), 0, 0, 0, 0, v)) << d.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(v, static_cast<double>(epoch.daysTo(d))) << d.toString(Qt::ISODate).toStdString();
        const TDateTimeParts p = DecodeDateTime(v);
        ASSERT_EQ(QDate(p.Year, p.Month, p.Day), d) << d.toString(Qt::ISODate).toStdString();
        // A moment of the day, different from one day to the next.
        const int ms = static_cast<int>((epoch.daysTo(d) * 7919 % 86400000 + 86400000) % 86400000);
        ASSERT_TRUE(TryEncodeDateTime(d.year(), d.month(), d.day(), ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000, v));
        const TDateTimeParts q = DecodeDateTime(v);
        ASSERT_TRUE(DecodesTo(v, q)) << d.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(QDate(q.Year, q.Month, q.Day), d) << d.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(((q.Hour * 60 + q.Minute) * 60 + q.Second) * 1000 + q.MSec, ms) << d.toString(Qt::ISODate).toStdString();
        // Changing only the day must make DecodesTo fail, so it compares the date and not just the
        // time.
        ASSERT_FALSE(DecodesTo(v, {q.Year, q.Month, q.Day == 1 ? 2 : 1, q.Hour, q.Minute, q.Second, q.MSec}));
    }
    // Years around each leap rule, with months 0 to 13 and days -1 to 32, must be accepted exactly
    // when QDate accepts them.
    for (int y : {1, 4, 100, 400, 1600, 1899, 1900, 2000, 2023, 2024, 2100, 9996, 9999})
        for (int m = 0; m <= 13; ++m)
            for (int d = -1; d <= 32; ++d) {
                SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(y).arg(m).arg(d).toStdString());
                TDateTime v = 0;
                EXPECT_EQ(TryEncodeDateTime(y, m, d, 0, 0, 0, 0, v), QDate::isValid(y, m, d));
            }
}

// Moments with their times, on both sides of the epoch and at the ends of the accepted years,
// and days beyond them, which only decode.
TEST(DateTimeTest, EdgesOfTheCalendar)
{
    // The last millisecond of a day, as a fraction of a day.
    const double kLastMs = 86399999 / 86400000.0;
    struct Case { TDateTime value; const char* text; };
    // Day 60 is 1900-02-28 and day 61 is 1900-03-01, so 1900 has no 29 February; 2000 has one and
    // 2100 does not. Below zero the fraction counts forward, so -693593 - kLastMs is the last
    // millisecond of 0001-01-01.
    const Case cases[] = {
        {0, "1899-12-30 00:00:00.000"},
        {-1.5, "1899-12-29 12:00:00.000"},
        {-693593, "0001-01-01 00:00:00.000"},
        {-693593 - kLastMs, "0001-01-01 23:59:59.999"},
        {2958465 + kLastMs, "9999-12-31 23:59:59.999"},
        {60, "1900-02-28 00:00:00.000"},
        {61, "1900-03-01 00:00:00.000"},
        {36585, "2000-02-29 00:00:00.000"},
        {73109, "2100-02-28 00:00:00.000"},
        {73110, "2100-03-01 00:00:00.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DateTimeToText(c.value), c.text);
        TDateTime back = 0;
        ASSERT_TRUE(TryTextToDateTime(c.text, back));
        EXPECT_EQ(back, c.value);
    }
    TDateTime v = 0;
    // Years 0 and 10000 cannot be encoded.
    EXPECT_FALSE(TryEncodeDateTime(0, 12, 31, 0, 0, 0, 0, v));
    EXPECT_FALSE(TryEncodeDateTime(10000, 1, 1, 0, 0, 0, 0, v));
    // Days just outside, and far outside, the encodable years still decode, to the day QDate
    // reaches by adding days to the epoch.
    for (const qint64 days : {-693594LL, 2958466LL, -800000LL, 4000000LL}) {
        SCOPED_TRACE(days);
        const TDateTimeParts p = DecodeDateTime(static_cast<double>(days));
        EXPECT_EQ(QDate(p.Year, p.Month, p.Day), QDate(1899, 12, 30).addDays(days));
    }
}

// DecodesTo answers as comparing with DecodeDateTime would, for fields of any kind.
TEST(DateTimeTest, DecodesToAsDecodeHasIt)
{
    struct Case { TDateTime value; TDateTimeParts parts; bool decodes; };
    // Out-of-range fields such as minute 60, millisecond 1000 or 29 February 2015 never match.
    // -0.25 and 0.25 both give 06:00 on the epoch day.
    const Case cases[] = {
        {42251.5, {2015, 9, 4, 12, 0, 0, 0}, true},
        {42251.5, {2015, 9, 4, 12, 0, 0, 1}, false},
        {42251.5, {2015, 9, 5, 12, 0, 0, 0}, false},
        {42251.5, {2015, 9, 4, 0, 0, 0, 0}, false},
        {-0.25, {1899, 12, 30, 6, 0, 0, 0}, true},
        {0.25, {1899, 12, 30, 6, 0, 0, 0}, true},
        {-1.5, {1899, 12, 29, 12, 0, 0, 0}, true},
        {-1.5, {1899, 12, 28, 12, 0, 0, 0}, false},
        {-1.5, {1899, 12, 29, 11, 59, 59, 999}, false},
        {-693594, {-1, 12, 31, 0, 0, 0, 0}, true},   // before the first year: QDate's own reckoning
        {-693594, {0, 12, 31, 0, 0, 0, 0}, false},
        {2958466, {10000, 1, 1, 0, 0, 0, 0}, true},
        {42251.5, {2015, 9, 4, 11, 60, 0, 0}, false},
        {42251.5, {2015, 9, 4, 12, 0, 0, 1000}, false},
        {42251.5, {2015, 2, 29, 12, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        const TDateTimeParts& p = c.parts;
        SCOPED_TRACE(QStringLiteral("%1: %2-%3-%4 %5:%6:%7.%8").arg(c.value).arg(p.Year).arg(p.Month).arg(p.Day)
                         .arg(p.Hour).arg(p.Minute).arg(p.Second).arg(p.MSec).toStdString());
        EXPECT_EQ(DecodesTo(c.value, c.parts), c.decodes);
        const TDateTimeParts d = DecodeDateTime(c.value);
        EXPECT_EQ(d.Year == p.Year && d.Month == p.Month && d.Day == p.Day && d.Hour == p.Hour && d.Minute == p.Minute &&
                      d.Second == p.Second && d.MSec == p.MSec,
            c.decodes);
    }
}

TEST(DateTimeTest, Arithmetic)
{
    const TDateTime v = EncodeDateTime(2015, 12, 31, 23, 59, 59, 500);
    // One second past 23:59:59.500 on 31 December carries into the date: 2016-01-01 00:00:00.500.
    EXPECT_EQ(DateTimeToText(IncSecond(v, 1)), "2016-01-01 00:00:00.500");
    EXPECT_EQ(DateTimeToText(IncSecond(v, -86400)), "2015-12-30 23:59:59.500");
    // 60 days after 31 December 2015 lands on 29 February, since 2016 is a leap year.
    EXPECT_EQ(DateTimeToText(IncDay(v, 60)), "2016-02-29 23:59:59.500");
    EXPECT_EQ(SecondsBetween(v, IncSecond(v, 90)), 90);
    // Differences count whole seconds, so 999 ms gives 0.
    EXPECT_EQ(SecondsBetween(IncMilliSecond(v, 999), v), 0);
    // With the later date first the count is positive; February 2016 has 29 days.
    EXPECT_EQ(DaysBetween(EncodeDate(2016, 3, 1), EncodeDate(2016, 2, 1)), 29);
    EXPECT_EQ(DayOfWeek(EncodeDate(2015, 9, 6)), 1);   // Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2015, 9, 5)), 7);
    EXPECT_EQ(DateTimeToText(DateOf(v)), "2015-12-31 00:00:00.000");
}

} // namespace
