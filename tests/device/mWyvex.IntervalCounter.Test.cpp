/*
 * Tests of TIntervalCounter, which splits an inclusive index range into intervals of a set size,
 * with a shorter last interval; SetInterval must come before Init, and both reject zero or
 * negative input.
 */
#include "device/mWyvex.IntervalCounter.h"

#include <gtest/gtest.h>

namespace {

TEST(WyvexIntervalCounter, SplitsRangesWithAShortLastInterval)
{
    // Each case gives the interval size, the range, the expected number of intervals and some
    // spans, each keyed by its first index.
    struct Case { int interval, begin, end, count; std::vector<std::pair<int, int>> spans; };
    const std::vector<Case> cases = {
        {24, 1, 300, 13, {{1, 24}, {25, 48}, {265, 288}, {289, 300}}},
        {6, 1, 6, 1, {{1, 6}}},
        {6, 1, 7, 2, {{1, 6}, {7, 7}}},
        {24, 1, 1, 1, {{1, 1}}},
        {24, 1, 3000, 125, {{1, 24}, {2977, 3000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        TIntervalCounter counter;
        counter.SetInterval(c.interval);
        counter.Init(c.begin, c.end);
        EXPECT_EQ(counter.Count(), c.count);
        // The range is inclusive: 1 to 300 gives 300.
        EXPECT_EQ(counter.Range(), c.end - c.begin + 1);
        int total = 0;
        for (int i = 0; i < counter.Count(); ++i)
            total += counter.GetIntervalRange(i);
        // Interval lengths must add up to the range, so no index is lost or counted twice.
        EXPECT_EQ(total, counter.Range());
        EXPECT_EQ(counter.GetEndIdx(counter.Count() - 1), c.end);
        for (const auto& [first, last] : c.spans) {
            SCOPED_TRACE(testing::Message() << "span from " << first);
            // An interval's position follows from its start: from 289 with interval 24, (289 - 1)
            // / 24 = 12.
            const int i = (first - c.begin) / c.interval;
            EXPECT_EQ(counter.GetStrIdx(i), first);
            EXPECT_EQ(counter.GetEndIdx(i), last);
        }
    }
    TIntervalCounter counter;
    counter.SetInterval(24);
    counter.Init(1, 300);
    // Steps of 24 from 1 give twelve full intervals ending at 288, so interval 12 holds 289 to
    // 300, twelve indices.
    EXPECT_EQ(counter.GetIntervalRange(12), 12);
}

TEST(WyvexIntervalCounter, RefusesBadIntervalsAndRanges)
{
    TIntervalCounter counter;
    // Without SetInterval the interval is zero, so Init raises the zero-interval error.
    EXPECT_THROW(counter.Init(1, 5), EIntervalAssignedByZero);   // no interval yet
    EXPECT_THROW(counter.SetInterval(0), EIntervalAssignedByZero);
    EXPECT_THROW(counter.SetInterval(-3), EIntervalAssignedByNegative);
    counter.SetInterval(6);
    EXPECT_THROW(counter.Init(0, 5), ERangeParamsAssignedByZero);
    EXPECT_THROW(counter.Init(1, 0), ERangeParamsAssignedByZero);
    EXPECT_THROW(counter.Init(-1, 5), ERangeParamsAssignedByNegative);
    // An end before its begin raises ERangeParamsOutOfRange with exactly this message.
    try {
        counter.Init(5, 4);
        ADD_FAILURE();
    } catch (const ERangeParamsOutOfRange& e) {
        EXPECT_EQ(e.Message(), "AEnd parameter is always greater then or equal to ABegin parameter");
    }
}

}   // namespace
