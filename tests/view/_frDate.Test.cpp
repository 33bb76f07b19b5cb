/*
 * Tests for the date picker frame TfrDate. They check that the year, month and day lists are
 * placed in the order the short date format gives, that the frame is valid only for a date that
 * exists, and that SetDate either shows a date or clears all three lists. Each test makes a
 * TFormFixture before any frame. Choose fills the lists as a person would: year and day by their
 * text, and month by its index.
 */
#include "view/_frDate.h"

#include "FormFixture.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "view/mvw.vForm.Helpers.h"

#include <gtest/gtest.h>

namespace {

// Only the short date format and its separator are overridden, so the cases differ in those two
// fields alone.
TFormatSettings WithShortDate(const QString& AFormat, QChar ASeparator)
{
    TFormatSettings s = TFormatSettings::Create(1033);
    s.ShortDateFormat = AFormat;
    s.DateSeparator = ASeparator;
    return s;
}

void Choose(TfrDate& AFrame, const QString& AYear, int AMonthIndex, const QString& ADay)
{
    // An empty year or day leaves that list unchosen, which is how the cases build incomplete
    // dates. The month is a zero-based index, so 1 is February.
    if (!AYear.isEmpty())
        ComboBoxTextSelect(AFrame.ComboBoxY(), AYear);
    AFrame.ComboBoxM()->setCurrentIndex(AMonthIndex);
    if (!ADay.isEmpty())
        ComboBoxTextSelect(AFrame.ComboBoxD(), ADay);
}

} // namespace

TEST(DatePicker, ListsFollowTheShortDateFormat)
{
    TFormFixture fixture;
    // leftToRight names the lists in the order in which their x positions must rise.
    struct TCase { QString format; QChar separator; std::vector<const char*> leftToRight; };
    const TCase cases[] = {
        {"dd/mm/yyyy", u'/', {"ComboBoxD", "ComboBoxM", "ComboBoxY"}},
        {"yyyy-mm-dd", u'-', {"ComboBoxY", "ComboBoxM", "ComboBoxD"}},
        {"mm.dd.yyyy", u'.', {"ComboBoxM", "ComboBoxD", "ComboBoxY"}},
        // Two parts: nothing is rearranged.
        {"yyyy/mm", u'/', {"ComboBoxY", "ComboBoxM", "ComboBoxD"}},
        // A format naming the day twice would hide the month list: nothing is rearranged.
        {"m/d/yyyy", u'/', {"ComboBoxY", "ComboBoxM", "ComboBoxD"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        TfrDate frame;
        frame.SetDateFmt(WithShortDate(c.format, c.separator));
        // Starting below zero lets the first list pass even at x 0. Each later list must sit
        // strictly to the right of the one before it.
        int left = -1;
        for (const char* name : c.leftToRight) {
            SCOPED_TRACE(name);
            auto* list = frame.findChild<TCombobox*>(name);
            ASSERT_TRUE(list);
            EXPECT_FALSE(list->isHidden());
            EXPECT_GT(list->x(), left);
            left = list->x();
        }
    }
}

TEST(DatePicker, ValidOnlyForADateThatExists)
{
    TFormFixture fixture;
    TfrDate frame;
    EXPECT_FALSE(frame.Validate());
    EXPECT_EQ(frame.Date(), TfrDate::NoDate);
    // The year list holds 101 entries, the first being the current year.
    EXPECT_EQ(frame.ComboBoxY()->count(), 101);
    EXPECT_EQ(frame.ComboBoxY()->itemText(0), QString::number(YearOf(Date())));
    EXPECT_EQ(frame.ComboBoxD()->count(), 31);
    EXPECT_EQ(frame.ComboBoxY()->TextHint(), "Year");

    // The month is zero-based, so the trace adds 1: {"2020", 1, "29"} reads 2020-2-29. complete
    // means all three lists are chosen; valid means the date exists.
    struct TCase { QString year; int month; QString day; bool complete; bool valid; };
    const TCase cases[] = {
        {"2020", 1, "", false, false},       // year and month only
        {"2020", 1, "29", true, true},       // a leap day
        {"2021", 1, "29", true, false},      // no 29 February in 2021
        {"2020", 1, "31", true, false},      // 31 February
        {"2020", 3, "31", true, false},      // 31 April
        {"2020", 11, "31", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.year + "-" + QString::number(c.month + 1) + "-" + c.day).toStdString());
        TfrDate f;
        Choose(f, c.year, c.month, c.day);
        EXPECT_EQ(f.Complete(), c.complete);
        EXPECT_EQ(f.Validate(), c.valid);
        TDateTime date = 0;
        // TryGetDate reports validity without throwing. Date throws EConvertError for a complete
        // date that does not exist; no throw is checked for an incomplete one.
        EXPECT_EQ(f.TryGetDate(date), c.valid);
        if (c.valid) {
            EXPECT_EQ(f.Date(), EncodeDate(c.year.toInt(), c.month + 1, c.day.toInt()));
        } else if (c.complete) {
            EXPECT_THROW(f.Date(), EConvertError);
        }
    }
}

TEST(DatePicker, SetDateShowsTheDateOrNothing)
{
    TFormFixture fixture;
    TfrDate frame;
    int changes = 0;
    frame.SetOnChange([&] { ++changes; });
    frame.SetDate(EncodeDate(2020, 2, 29));
    // Setting the same date twice must not fill the day list again, so it still holds 31 entries.
    frame.SetDate(EncodeDate(2020, 2, 29));
    EXPECT_EQ(frame.ComboBoxD()->count(), 31) << "each day once";
    EXPECT_EQ(frame.Date(), EncodeDate(2020, 2, 29));
    EXPECT_GT(changes, 0);
    // A year 101 before the current one lies outside the 101-entry year list. All three lists are
    // left with no choice, and the frame is invalid.
    frame.SetDate(EncodeDate(YearOf(Date()) - 101, 5, 5));
    EXPECT_EQ(frame.ComboBoxY()->currentIndex(), -1);
    EXPECT_EQ(frame.ComboBoxM()->currentIndex(), -1);
    EXPECT_EQ(frame.ComboBoxD()->currentIndex(), -1);
    EXPECT_FALSE(frame.Validate());
}
