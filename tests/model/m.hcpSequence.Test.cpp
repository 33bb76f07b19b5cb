/*
 * Checks that the default THcpSequence list holds the five steps in enumerator order, and that
 * each step converts to its enumerator name.
 */
#include "model/m.hcpSequence.h"

#include <gtest/gtest.h>

TEST(HcpSequence, DefaultSequenceHoldsTheFiveStepsInOrder)
{
    const THcpSequenceArray steps = THcpSequenceHelper::DefaultSequence();
    ASSERT_EQ(steps.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Position i holds the step whose integer value is i, from hsNone up to hsWriteDate.
        EXPECT_EQ(THcpSequenceHelper::ToInteger(steps[i]), i);
    }
    EXPECT_EQ(steps.front(), THcpSequence::hsNone);
    EXPECT_EQ(steps.back(), THcpSequence::hsWriteDate);
}

TEST(HcpSequence, ToStringGivesTheEnumeratorName)
{
    const struct { THcpSequence step; const char* name; } cases[] = {
        {THcpSequence::hsNone, "hsNone"},
        {THcpSequence::hsReadDvcInfo, "hsReadDvcInfo"},
        {THcpSequence::hsReadMeasure, "hsReadMeasure"},
        {THcpSequence::hsWriteID, "hsWriteID"},
        {THcpSequence::hsWriteDate, "hsWriteDate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(THcpSequenceHelper::ToString(c.step), QString::fromLatin1(c.name));
    }
}
