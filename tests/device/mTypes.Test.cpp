/*
 * Tests for TPeriod's date containment and near-equality, and for TBytesList's copying and bounds
 * checks; each test builds its own values, so the tests share no state.
 */
#include "device/mTypes.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

TEST(Period, ContainCoversWholeFirstAndLastDays)
{
    // The period starts at 10:00 on 1 March and ends at 08:00 on 5 March, yet the rows expect
    // every moment of both days, from midnight to the last millisecond, to count as inside.
    const TPeriod p(EncodeDateTime(2024, 3, 1, 10, 0, 0, 0), EncodeDateTime(2024, 3, 5, 8, 0, 0, 0));
    struct Row { TDateTime at; bool in; };
    const Row rows[] = {
        {EncodeDateTime(2024, 3, 1, 0, 0, 0, 0), true},
        {EncodeDateTime(2024, 3, 5, 23, 59, 59, 999), true},
        {EncodeDateTime(2024, 3, 3, 12, 0, 0, 0), true},
        {EncodeDateTime(2024, 2, 29, 23, 59, 59, 999), false},
        {EncodeDateTime(2024, 3, 6, 0, 0, 0, 0), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(DateTimeToText(r.at).toStdString());
        EXPECT_EQ(p.Contain(r.at), r.in);
    }
}

TEST(Period, EqualWithinAMillisecond)
{
    const TDateTime a = EncodeDateTime(2024, 3, 1, 10, 0, 0, 0), b = EncodeDateTime(2024, 3, 5, 8, 0, 0, 0);
    const TPeriod p(a, b);
    EXPECT_TRUE(p.Equal(TPeriod(a, b)));
    // TDateTime counts days, so 0.4 / 86400000 adds 0.4 ms, which still compares equal, while 2 ms
    // in either end does not.
    EXPECT_TRUE(p.Equal(TPeriod(a + 0.4 / 86400000.0, b)));
    EXPECT_FALSE(p.Equal(TPeriod(IncMilliSecond(a, 2), b)));
    EXPECT_FALSE(p.Equal(TPeriod(a, IncMilliSecond(b, -2))));
    // Swapped ends are unequal, so Equal compares start with start and end with end.
    EXPECT_FALSE(p.Equal(TPeriod(b, a)));
}

TEST(BytesList, CopyIsIndependentAndOrdered)
{
    TBytesList list;
    list.Add(QByteArray("\x01\x02", 2));
    list.Add(QByteArray());
    list.Add(QByteArray("\xAA", 1));
    std::unique_ptr<TBytesList> copy = list.Copy();
    ASSERT_EQ(copy->Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((*copy)[i], list[i]);
    // Distinct data pointers show that Copy made new byte arrays rather than sharing the
    // originals' storage.
    EXPECT_NE((*copy)[0].constData(), list[0].constData());
    list.Clear();
    EXPECT_EQ(copy->Count(), 3);
    // After Clear, index 0 is out of range and raises EListError, as does a negative index on the
    // copy.
    EXPECT_THROW(list[0], EListError);
    EXPECT_THROW((*copy)[-1], EListError);
}
