// Paging of the readings into pages of calendar days, and the navigator's buttons and labels.
#include "viewmodel/vm.DateNavigator.PageList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a reading time on day d of March 2024, at noon unless an hour is given, so each case can
// name its readings by day number alone.
TDateTime Day(int d, int h = 12, int m = 0) { return EncodeDateTime(2024, 3, d, h, m, 0, 0); }

// The pages of a reload, oldest page first, each as the days of its readings (newest first).
std::vector<std::vector<int>> Pages(const TDateNavigator& n)
{
    std::vector<std::vector<int>> out;
    // Walks pages from 0 up to Count() - 1, so page 0 is the oldest. Keeping only the day means
    // several readings on one day show as a repeated number, such as {3, 3, 3}.
    for (int p = 0; p < n.List().Count(); ++p) {
        std::vector<int> days;
        for (const TPageItem& item : n.List().Items(p))
            days.push_back(DecodeDateTime(item.Date).Day);
        out.push_back(days);
    }
    return out;
}

// Wraps the Adds in BeginUpdate and EndUpdate, the order a reload needs, and passes the reading
// count to BeginUpdate. Each reading's index is its place in dates, not its date rank, so a test
// can see where an out-of-order reading landed. A reading with no value given gets 100.
void Load(TDateNavigator& n, int period, const std::vector<TDateTime>& dates, const std::vector<double>& values = {})
{
    n.BeginUpdate(period, static_cast<int>(dates.size()));
    for (size_t i = 0; i < dates.size(); ++i)
        n.Add(static_cast<int>(i), dates[i], i < values.size() ? values[i] : 100);
    n.EndUpdate();
}

} // namespace

TEST(DateNavigator, PagesCoverTheNewestReadingsDayAndThePeriodBeforeIt)
{
    // Pages are counted in calendar days, not elapsed hours. With 7 days and readings on days
    // 1/5/9/13, the newest page covers days 7 to 13 and holds 13 and 9, and the next page holds 5
    // and 1. For 23:59 on day 1 and 00:01 on day 8, day 8's page covers days 2 to 8, so day 1
    // falls out though little over six days passed.
    struct Case
    {
        const char* name;
        int period;
        std::vector<TDateTime> dates;
        std::vector<std::vector<int>> pages;
    } cases[] = {
        {"days 1/5/9/13, 7 days", 7, {Day(1), Day(5), Day(9), Day(13)}, {{5, 1}, {13, 9}}},
        {"days 1/7/13, 7 days", 7, {Day(1), Day(7), Day(13)}, {{1}, {13, 7}}},
        {"one day", 7, {Day(3, 6), Day(3, 12), Day(3, 23)}, {{3, 3, 3}}},
        {"23:59 then 00:01 a week on", 7, {Day(1, 23, 59), Day(8, 0, 1)}, {{1}, {8}}},
        {"00:01 then 23:59 six days on", 7, {Day(1, 0, 1), Day(7, 23, 59)}, {{7, 1}}},
        {"custom 10 days", 10, {Day(1), Day(3), Day(10), Day(11), Day(20), Day(21)}, {{1}, {11, 10, 3}, {21, 20}}},
        {"14 days", 14, {Day(1), Day(14), Day(15), Day(28)}, {{14, 1}, {28, 15}}},
        {"one-day pages", 1, {Day(1, 8), Day(1, 20), Day(2, 1)}, {{1, 1}, {2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDateNavigator n;
        Load(n, c.period, c.dates);
        EXPECT_EQ(Pages(n), c.pages) << c.name;
        // Index() of the page shown is Count() - 1 right after a reload.
        EXPECT_EQ(n.List().Index(), n.List().Count() - 1) << c.name << ": the newest page shows first";
    }
}

TEST(DateNavigator, ButtonsAndLabelsFollowThePage)
{
    TDateNavigator n;
    int changes = 0;
    // The handler is attached before the load, so the reload's own announcement is counted.
    n.OnChange = [&] { ++changes; };
    Load(n, 7, {Day(1), Day(5), Day(9), Day(13)});
    EXPECT_EQ(changes, 1) << "a reload announces its page once";
    EXPECT_EQ(n.UI().PagePosText, "2/2");
    EXPECT_TRUE(n.UI().First && n.UI().Prior);
    EXPECT_FALSE(n.UI().Next || n.UI().Last);
    // FirstPageItem is the page's newest reading (index 3, day 13) and LastPageItem its oldest
    // (index 2, day 9).
    EXPECT_EQ(n.FirstPageItem().Index, 3);
    EXPECT_EQ(n.LastPageItem().Index, 2);

    n.ButtonPriorClick();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(n.UI().PagePosText, "1/2");
    EXPECT_FALSE(n.UI().First || n.UI().Prior);
    EXPECT_TRUE(n.UI().Next && n.UI().Last);
    // On page 0, First and Prior move nothing, so neither announces a change.
    n.ButtonFirstClick();
    n.ButtonPriorClick();
    EXPECT_EQ(changes, 2) << "nothing before page 0";
    // Last goes to page 1, which is one change. Next on the last page adds none, so the count is
    // 3.
    n.ButtonLastClick();
    n.ButtonNextClick();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(n.List().Index(), 1);

    TDateNavigator single;
    Load(single, 7, {Day(3, 6), Day(3, 12)});
    EXPECT_EQ(single.UI().PagePosText, "1/1");
    EXPECT_FALSE(single.UI().First || single.UI().Prior || single.UI().Next || single.UI().Last);
    // With a single page all four move buttons are off, but the period controls stay on because
    // another period can still repage.
    EXPECT_TRUE(single.UI().PageDec && single.UI().PageInc && single.UI().TrackBar);
}

TEST(DateNavigator, TrackBarAndStepButtonsChooseFixedPeriods)
{
    TDateNavigator n;
    std::vector<int> saved;
    // Records every period the navigator reports. The reload's own 14 is the first entry.
    n.OnPagePeriodChange = [&](int days) { saved.push_back(days); };
    std::vector<TDateTime> dates;
    for (int d = 1; d <= 31; ++d)
        dates.push_back(Day(d));
    // Thirty-one daily readings at 14 days give days 18 to 31, 4 to 17 and 1 to 3, which is 3
    // pages. At 7 days they give 25 to 31, 18 to 24, 11 to 17, 4 to 10 and 1 to 3, which is 5
    // pages.
    Load(n, 14, dates);
    EXPECT_EQ(n.UI().TrackPosition, 1);
    EXPECT_EQ(n.List().Count(), 3);
    n.ButtonPageDecClick();
    EXPECT_EQ(n.PagePeriod(), 7);
    EXPECT_EQ(n.UI().PagePeriodText, "7");
    EXPECT_EQ(n.List().Count(), 5);
    EXPECT_EQ(n.List().Index(), 4) << "the newest page after a period change";
    // Dec at the lowest position reports nothing, so 7 is not saved twice.
    n.ButtonPageDecClick();
    EXPECT_EQ(n.PagePeriod(), 7) << "the track bar stops at 7";
    // Position 3 is 90 days, enough to hold all 31 days on one page. Inc there changes nothing.
    n.TrackBarChange(3);
    EXPECT_EQ(n.PagePeriod(), 90);
    EXPECT_EQ(n.List().Count(), 1);
    n.ButtonPageIncClick();
    EXPECT_EQ(n.PagePeriod(), 90);
    EXPECT_EQ(saved, (std::vector<int>{14, 7, 90}));
}

TEST(DateNavigator, PeriodDialogKeepsTheReadingUnderTheCallout)
{
    TDateNavigator n;
    std::vector<TDateTime> dates;
    for (int d = 1; d <= 31; ++d)
        dates.push_back(Day(d));
    Load(n, 7, dates);
    int after = -1;
    std::vector<int> saved;
    // The callout's reading is index 4. After a period change, the page shown must be the one that
    // holds it.
    n.OnAnnotationIdxReq = [] { return 4; };   // the reading of day 5
    n.OnPagePeriodDlgOpenAfter = [&](int idx) { after = idx; };
    n.OnPagePeriodChange = [&](int days) { saved.push_back(days); };

    // The dialog writes 10 but returns false, so the value must be ignored and the open-after hook
    // not called.
    n.OnPeriodDlg = [](int& period) { period = 10; return false; };
    n.LabelPagePeriodClick();
    EXPECT_EQ(n.PagePeriod(), 7) << "a cancelled dialog changes nothing";
    EXPECT_EQ(after, -1);

    // With 10-day pages the newest page covers days 22 to 31, then 12 to 21, then 2 to 11. Day 5
    // falls on the 2-to-11 page. Indexes rise with date here, so that page's first item is at
    // least 4 and its last at most 4.
    n.OnPeriodDlg = [](int& period) { period = 10; return true; };
    n.LabelPagePeriodClick();
    EXPECT_EQ(n.PagePeriod(), 10);
    EXPECT_EQ(n.UI().PagePeriodText, "10");
    EXPECT_EQ(n.UI().TrackPosition, 0) << "a custom period leaves the track bar where it was";
    EXPECT_LE(n.LastPageItem().Index, 4);
    EXPECT_GE(n.FirstPageItem().Index, 4);
    EXPECT_EQ(after, 4);
    EXPECT_EQ(saved, std::vector<int>{10});
}

TEST(DateNavigator, JumpsToThePageHoldingAnIndex)
{
    TDateNavigator n;
    Load(n, 7, {Day(1), Day(5), Day(9), Day(13)});
    // Index 1 is day 5 on page 0, and index 2 is day 9 on page 1.
    n.LoadPageFromIndex(1);
    EXPECT_EQ(n.List().Index(), 0);
    n.LoadPageFromIndex(2);
    EXPECT_EQ(n.List().Index(), 1);
    n.LoadPageFromIndex(99);
    EXPECT_EQ(n.List().Index(), 1) << "no page holds it: nothing moves";
}

TEST(DateNavigator, ReloadWithoutReadingsEmptiesIt)
{
    TDateNavigator n;
    Load(n, 7, {Day(1), Day(5), Day(9), Day(13)});
    int changes = 0;
    // The handler is attached after the first load, so only the empty reload and the later clicks
    // could count.
    n.OnChange = [&] { ++changes; };
    Load(n, 7, {});
    EXPECT_FALSE(n.HasPages());
    EXPECT_EQ(n.List().Count(), 0);
    // With no pages, FirstPageItem has index -1.
    EXPECT_EQ(n.FirstPageItem().Index, -1);
    EXPECT_FALSE(n.UI().TrackBar || n.UI().PageDec || n.UI().First || n.UI().Last);
    EXPECT_EQ(changes, 0);
    n.ButtonPriorClick();
    n.LoadPageFromIndex(0);
    EXPECT_EQ(changes, 0);
}

TEST(DateNavigator, PageMaximumIsTheHighestValueAndNeverBelowZero)
{
    TDateNavigator n;
    // The newest 7-day page covers days 7 to 13 and holds -5 and -3, so its maximum is held at 0.
    // The first page holds days 1 and 2, so 250.
    Load(n, 7, {Day(1), Day(2), Day(12), Day(13)}, {90, 250, -5, -3});
    EXPECT_EQ(n.MaxValue(), 0);
    n.ButtonFirstClick();
    EXPECT_EQ(n.MaxValue(), 250);
}

TEST(DateNavigator, ReadingsOutOfOrderArePagedByDate)
{
    TDateNavigator n;
    // The indexes keep the insertion order while the pages follow the dates.
    Load(n, 7, {Day(13), Day(1), Day(9), Day(5)});
    EXPECT_EQ(Pages(n), (std::vector<std::vector<int>>{{5, 1}, {13, 9}}));
}

TEST(DateNavigator, PeriodChangesRepageTheSameReadingsAndAReloadReplacesThem)
{
    const auto indexes = [](const TDateNavigator& n) {
        std::vector<std::vector<int>> out;
        for (int p = 0; p < n.List().Count(); ++p) {
            out.emplace_back();
            for (const TPageItem& item : n.List().Items(p))
                out.back().push_back(item.Index);
        }
        return out;
    };
    TDateNavigator n;
    // Indexes 0 to 4 are days 13, 1, 9 at 08:00, 5 and 9 at 20:00. The newest page (days 7 to 13)
    // runs newest first: 0, then 4 (20:00), then 2 (08:00).
    Load(n, 7, {Day(13), Day(1), Day(9, 8), Day(5), Day(9, 20)});
    const auto pages = indexes(n);
    EXPECT_EQ(pages, (std::vector<std::vector<int>> {{3, 1}, {0, 4, 2}}));
    // At 90 days all five readings share one page. Going back to 7 days gives the first paging
    // again, so a period change repages the readings it already holds.
    n.TrackBarChange(3);
    EXPECT_EQ(indexes(n), (std::vector<std::vector<int>> {{0, 4, 2, 3, 1}}));
    n.TrackBarChange(0);
    EXPECT_EQ(indexes(n), pages);
    // A reload with new dates leaves none of the earlier readings.
    Load(n, 7, {Day(20), Day(21)});
    EXPECT_EQ(Pages(n), (std::vector<std::vector<int>> {{21, 20}}));
}

// A reload reserves room for all its readings once: growing by doubling would copy a large
// person's readings again and again, and hold the old and the new copy at once.
TEST(DateNavigator, AReloadFillsTheRoomItReservedWhateverItsPeriod)
{
    struct Case { const char* Name; int Before; int Period; };
    const Case cases[] = {
        {"first load", 0, 14},
        {"same period", 14, 14},
        {"another period", 7, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDateNavigator n;
        // When Before is set, two readings are loaded first, so the case reloads a navigator that
        // already has pages, under the same or another period.
        if (c.Before > 0)
            Load(n, c.Before, {Day(1), Day(2)});
        const int count = 1000;
        n.BeginUpdate(c.Period, count);
        const TDateTime first = EncodeDateTime(2020, 1, 1, 0, 0, 0, 0);
        for (int i = 0; i < count; ++i)
            n.Add(i, first + i / 10.0, 100);
        // Capacity is exactly the count given to BeginUpdate both before and after EndUpdate, so
        // the paging in EndUpdate must not grow the storage.
        EXPECT_EQ(n.List().Capacity(), count);
        n.EndUpdate();
        EXPECT_EQ(n.List().Capacity(), count);
        // The newest page's first item is index 999, the latest reading.
        EXPECT_EQ(n.List().Items(n.List().Count() - 1).front().Index, count - 1);
    }
}
