/*
 * Checks TLogAnalysis. Clear sets the lower and upper target limits and empties everything, Add
 * feeds readings, and Calc fills the figures the tests read. For pre-meal, post-meal, other and
 * total there are minimum, maximum, truncated average, sample standard deviation and counts below,
 * within and above the range, plus one row per weekday. Readings flagged as control tests only
 * raise CSCnt. The expected numbers are hand-computed from nine readings. Further tests cover
 * empty input, values near the int limit, an inverted range, copying, the period bounds, an
 * invalid weekday and a 50000-reading benchmark.
 */
#include "model/m.Measurements.Glucose.Analyser.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <vector>

namespace {

// 2024-01-01 is a Monday.
TDateTime Day(int day, int hour = 8) { return EncodeDateTime(2024, 1, day, hour, 0, 0, 0); }

struct TReading { int Value; int Event; TDateTime Date; };

// Range 70-180. Pre-meal 100, 101 (Mon) and 70 with both meal flags (Sun, on the lower limit);
// other 50 (below) and 150 (Tue); post-meal 250 (above, Wed) and 180 (Sun, on the upper limit);
// two control tests, one of them with the pre-meal flag too.
const TReading kReadings[] = {
    {100, 0x10, Day(1, 8)}, {101, 0x10, Day(1, 12)}, {50, 0x00, Day(2)}, {150, 0x00, Day(2, 20)},
    {250, 0x20, Day(3)},    {180, 0x20, Day(7)},     {70, 0x30, Day(7, 9)}, {300, 0x12, Day(1)},
    {40, 0x02, Day(5)},
};

// Runs the three calls in the order the class needs: Clear, then every Add, then Calc.
TLogAnalysis Analysed(int hypo = 70, int hyper = 180)
{
    TLogAnalysis a;
    a.Clear(hypo, hyper);
    for (const TReading& r : kReadings)
        a.Add(r.Value, r.Event, r.Date);
    a.Calc();
    return a;
}

} // namespace

TEST(LogAnalysis, EmptyAnalysisReadsZeroEverywhere)
{
    TLogAnalysis a;
    a.Clear(70, 180);
    a.Calc();
    // Max and the other maxima are fields, while the minima and averages are methods. With no
    // readings every one must read 0, not a sentinel.
    const int values[] = {a.Min(), a.PreMealMin(), a.PostMealMin(), a.OtherMin(), a.Max, a.PreMealMax,
                          a.PostMealMax, a.OtherMax, a.TotalAvg(), a.PreMealTotalAvg(), a.PostMealTotalAvg(),
                          a.OhterTotalAvg(), a.TotalCnt(), a.PreMealTotalCnt(), a.PostMealTotalCnt(),
                          a.OtherTotalCnt(), a.CSCnt};
    for (int v : values)
        EXPECT_EQ(v, 0);
    for (float sd : {a.TotalStdDev, a.PreMealStdDev, a.PostMealStdDev, a.OtherStdDev})
        EXPECT_EQ(sd, 0.0f);
    // Every weekday row must be empty as well.
    for (int d = 0; d < TDayHelper::Count; ++d) {
        const TDayInfos& day = a.GetDayOf(TDayHelper::Create(d));
        EXPECT_EQ(day.Cnt(), 0);
        EXPECT_EQ(day.Min(), 0);
        EXPECT_EQ(day.Avg, 0);
        EXPECT_EQ(day.StdDev, 0.0f);
    }
}

TEST(LogAnalysis, MealAndTargetClassesMatchTheHandComputedTable)
{
    const TLogAnalysis a = Analysed();
    // The readings 300 (0x12) and 40 (0x02) carry the control flag and are left out of every meal
    // and total row below.
    EXPECT_EQ(a.CSCnt, 2);

    struct { const char* row; int avg, min, max, cnt, hypo, within, hyper; float sd; } const rows[] = {
        {"pre-meal", a.PreMealTotalAvg(), a.PreMealMin(), a.PreMealMax, a.PreMealTotalCnt(), a.Hypo.PreMealCnt,
         a.Others.PreMealCnt, a.Hyper.PreMealCnt, a.PreMealStdDev},
        {"post-meal", a.PostMealTotalAvg(), a.PostMealMin(), a.PostMealMax, a.PostMealTotalCnt(),
         a.Hypo.PostMealCnt, a.Others.PostMealCnt, a.Hyper.PostMealCnt, a.PostMealStdDev},
        {"other", a.OhterTotalAvg(), a.OtherMin(), a.OtherMax, a.OtherTotalCnt(), a.Hypo.OtherCnt,
         a.Others.OtherCnt, a.Hyper.OtherCnt, a.OtherStdDev},
        {"total", a.TotalAvg(), a.Min(), a.Max, a.TotalCnt(), a.Hypo.TotalCnt(), a.Others.TotalCnt(),
         a.Hyper.TotalCnt(), a.TotalStdDev},
    };
    // Averages drop the fraction: 271 / 3 = 90.33 reads as 90, and 901 / 7 = 128.71 reads as 128.
    // Deviations divide by n - 1. For post-meal, 250 and 180 each lie 35 from their mean of 215,
    // so the deviation is sqrt(2 * 35^2 / 1) = 49.497.
    struct { int avg, min, max, cnt, hypo, within, hyper; float sd; } const expected[] = {
        {90, 70, 101, 3, 0, 3, 0, 17.61628f},    // 271 / 3
        {215, 180, 250, 2, 0, 1, 1, 49.49747f},
        {100, 50, 150, 2, 1, 1, 0, 70.71068f},
        {128, 50, 250, 7, 1, 5, 1, 69.55744f},   // 901 / 7
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].row);
        EXPECT_EQ(rows[i].avg, expected[i].avg);
        EXPECT_EQ(rows[i].min, expected[i].min);
        EXPECT_EQ(rows[i].max, expected[i].max);
        EXPECT_EQ(rows[i].cnt, expected[i].cnt);
        EXPECT_EQ(rows[i].hypo, expected[i].hypo);
        EXPECT_EQ(rows[i].within, expected[i].within);
        EXPECT_EQ(rows[i].hyper, expected[i].hyper);
        EXPECT_NEAR(rows[i].sd, expected[i].sd, 1e-4);
    }
    // Each target class also sums its values per meal, so the three within-range pre-meal readings
    // add up to 100 + 101 + 70 = 271.
    EXPECT_EQ(a.Others.PreMeal, 271);
    EXPECT_EQ(a.Hyper.PostMeal, 250);
    EXPECT_EQ(a.Hypo.Other, 50);
}

TEST(LogAnalysis, WeekdayRowsMatchTheHandComputedTable)
{
    const TLogAnalysis a = Analysed();
    // Monday's 300 and Friday's 40 are control tests and drop out. Sunday's 70 and 180 lie on the
    // limits and count as within, with average 125 and deviation sqrt(2 * 55^2) = 77.78.
    struct { TDay day; int cnt, avg, min, max, hypo, other, hyper; float sd; } const expected[] = {
        {TDay::Mon, 2, 100, 100, 101, 0, 2, 0, 0.70711f},
        {TDay::Tue, 2, 100, 50, 150, 1, 1, 0, 70.71068f},
        {TDay::Wed, 1, 250, 250, 250, 0, 0, 1, 0.0f},
        {TDay::Thu, 0, 0, 0, 0, 0, 0, 0, 0.0f},
        {TDay::Fri, 0, 0, 0, 0, 0, 0, 0, 0.0f},   // only a control test
        {TDay::Sat, 0, 0, 0, 0, 0, 0, 0, 0.0f},
        {TDay::Sun, 2, 125, 70, 180, 0, 2, 0, 77.78175f},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(TDayHelper::ToInteger(e.day));
        const TDayInfos& d = a.GetDayOf(e.day);
        EXPECT_EQ(d.Cnt(), e.cnt);
        EXPECT_EQ(d.Avg, e.avg);
        EXPECT_EQ(d.Min(), e.min);
        EXPECT_EQ(d.Max, e.max);
        EXPECT_EQ(d.Hypo, e.hypo);
        EXPECT_EQ(d.Other, e.other);
        EXPECT_EQ(d.Hyper, e.hyper);
        EXPECT_NEAR(d.StdDev, e.sd, 1e-4);
    }
    // The lookups return references to the same per-day objects as the named accessors, so the
    // addresses compare equal.
    EXPECT_EQ(&a.GetDateTimeOf(Day(7)), &a.Sun());
    EXPECT_EQ(&a.GetDateTimeOf(Day(1)), &a.Mon());
    EXPECT_EQ(&a.GetDayOf(TDay::Thu), &a.Thr());
}

TEST(LogAnalysis, FractionIsDroppedAndSampleDeviationUsed)
{
    TLogAnalysis a;
    a.Clear(70, 180);
    a.Add(100, 0, Day(1));
    a.Add(101, 0, Day(1));
    a.Calc();
    // 100 and 101 average 100.5, kept as 100. Their sample deviation is sqrt(0.5) = 0.70711.
    EXPECT_EQ(a.TotalAvg(), 100);
    EXPECT_EQ(a.OhterTotalAvg(), 100);
    EXPECT_NEAR(a.TotalStdDev, 0.70711f, 1e-5);
    // With no value or a single value the deviation is 0, with no division by n - 1 = 0.
    EXPECT_EQ(StdDevOf({}), 0.0f);
    EXPECT_EQ(StdDevOf({42.0f}), 0.0f);
}

// Values at the edge of the reading's type add up beyond it: no sum, average or deviation wraps
// around.
TEST(LogAnalysis, SumsOfTheLargestValuesDoNotWrap)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case { std::vector<int> Values; int Avg; float StdDev; };
    // Each value is added once per meal class, on Monday, Tuesday and Wednesday, so every checked
    // row sees the same values. For {kMax, 1} the mean is 2^30 = kMax / 2 + 1, and the deviation
    // is (kMax - 1) / sqrt(2), about 1518500250.
    const std::vector<Case> cases = {
        {{kMax, kMax}, kMax, 0.0f},
        // Single-precision values: kMax - 1000 is held as 2^31 - 1024.
        {{kMax, kMax, kMax - 1000}, kMax - 334, 591.21f},
        {{kMax, 1}, kMax / 2 + 1, 1518500250.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Values.size());
        TLogAnalysis a;
        a.Clear(70, 180);
        for (int v : c.Values) {
            a.Add(v, 0x10, Day(1));
            a.Add(v, 0x20, Day(2));
            a.Add(v, 0x00, Day(3));
        }
        a.Calc();
        EXPECT_EQ(a.PreMealTotalAvg(), c.Avg);
        EXPECT_EQ(a.PostMealTotalAvg(), c.Avg);
        EXPECT_EQ(a.OhterTotalAvg(), c.Avg);
        EXPECT_EQ(a.TotalAvg(), c.Avg);
        EXPECT_EQ(a.Mon().Avg, c.Avg);
        EXPECT_EQ(a.Wed().Avg, c.Avg);
        EXPECT_EQ(a.Max, kMax);
        // The tolerance grows with the expected deviation, because large floats carry only about
        // seven significant digits.
        for (float sd : {a.PreMealStdDev, a.PostMealStdDev, a.OtherStdDev, a.Mon().StdDev})
            EXPECT_NEAR(sd, c.StdDev, c.StdDev * 1e-5 + 0.01);
        // Only checked to stay non-negative.
        EXPECT_GE(a.TotalStdDev, 0.0f);
    }
}

TEST(LogAnalysis, MisconfiguredRangeCountsNothingWithin)
{
    // A reading under the lower limit counts as below the range even when it is over the upper
    // one. So 101, 150 and 180 count as hypo, and only 250 lands above.
    const TLogAnalysis a = Analysed(200, 100);
    EXPECT_EQ(a.Others.TotalCnt(), 0);
    EXPECT_EQ(a.Hypo.TotalCnt(), 6);    // everything below 200
    EXPECT_EQ(a.Hyper.TotalCnt(), 1);   // 250
    EXPECT_EQ(a.TotalCnt(), 7);
}

TEST(LogAnalysis, ClearStartsAgain)
{
    TLogAnalysis a = Analysed();
    const TLogAnalysis copy = a;   // copies are independent
    a.Clear(70, 180);
    a.Calc();
    EXPECT_EQ(a.TotalCnt(), 0);
    EXPECT_EQ(a.CSCnt, 0);
    EXPECT_EQ(a.Min(), 0);
    EXPECT_EQ(a.Mon().Cnt(), 0);
    EXPECT_EQ(copy.TotalCnt(), 7);
    EXPECT_EQ(copy.Mon().Cnt(), 2);
}

// StartOfDay is the earliest reading and EndOfDay is the later of the present and the latest
// reading, so CntOfDay spans at least from the first reading to now.
TEST(LogAnalysis, PeriodEndsAtThePresentUnlessAReadingIsLater)
{
    TLogAnalysis a;
    a.Clear(70, 180);
    const TDateTime before = Now();
    a.Add(100, 0, Day(1));
    a.Add(120, 0, Day(3));
    EXPECT_DOUBLE_EQ(a.StartOfDay(), Day(1));
    EXPECT_GE(a.EndOfDay(), before);   // no reading after the present moment
    EXPECT_GE(a.CntOfDay(), DaysBetween(Day(1), before));

    // A reading three days ahead of now becomes the end, while the start stays on the earliest
    // reading.
    const TDateTime future = IncDay(Now(), 3);
    a.Add(110, 0, future);
    EXPECT_DOUBLE_EQ(a.EndOfDay(), future);
    EXPECT_DOUBLE_EQ(a.StartOfDay(), Day(1));
}

TEST(LogAnalysis, DayOutsideTheWeekRaises)
{
    TLogAnalysis a;
    try {
        // 7 lies outside the seven weekday ordinals, and the lookup raises Exception rather than
        // returning a row.
        a.GetDayOf(TDayHelper::Create(7));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can not find of day of instans"));
    }
}

TEST(LogAnalysis, Benchmark50000Readings)
{
    TLogAnalysis a;
    const auto start = std::chrono::steady_clock::now();
    a.Clear(70, 180);
    for (int i = 0; i < 50000; ++i)
        a.Add(40 + (i * 37) % 400, (i % 3) * 0x10, Day(1) + i / 24.0);
    a.Calc();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("milliseconds", static_cast<int>(ms));
    std::printf("TLogAnalysis over 50000 readings: %lld ms\n", static_cast<long long>(ms));
    EXPECT_EQ(a.TotalCnt(), 50000);
    // Clear, all the Adds and Calc together must finish in under one second.
    EXPECT_LT(ms, 1000);
}
