#include "platform/DateTime.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTimeTest, TextAndBack)
{
    struct Case { int y, mo, d, h, mi, s, ms; const char* text; };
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
        if (c.readable)
            EXPECT_EQ(DateTimeToText(v), c.asText);
    }
    // Digits of another script are no number here.
    TDateTime v = 0;
    EXPECT_FALSE(TryTextToDateTime(QString::fromUtf8("٢٠١٥-09-04 07:05:09.042"), v));
}

TEST(DateTimeTest, Arithmetic)
{
    const TDateTime v = EncodeDateTime(2015, 12, 31, 23, 59, 59, 500);
    EXPECT_EQ(DateTimeToText(IncSecond(v, 1)), "2016-01-01 00:00:00.500");
    EXPECT_EQ(DateTimeToText(IncSecond(v, -86400)), "2015-12-30 23:59:59.500");
    EXPECT_EQ(DateTimeToText(IncDay(v, 60)), "2016-02-29 23:59:59.500");
    EXPECT_EQ(SecondsBetween(v, IncSecond(v, 90)), 90);
    EXPECT_EQ(SecondsBetween(IncMilliSecond(v, 999), v), 0);
    EXPECT_EQ(DaysBetween(EncodeDate(2016, 3, 1), EncodeDate(2016, 2, 1)), 29);
    EXPECT_EQ(DayOfWeek(EncodeDate(2015, 9, 6)), 1);   // Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2015, 9, 5)), 7);
    EXPECT_EQ(DateTimeToText(DateOf(v)), "2015-12-31 00:00:00.000");
}

} // namespace
