/*
 * Checks TSimpleRepeator, a list with one cursor, using THcpSequence step lists and counted
 * objects. Init replaces the list and puts the cursor on the first item, and Next moves it on and
 * returns the new item. Eof is true on the last item and false on an empty list. Lookups by value
 * find the first match, and positions out of range are ignored. A repeator built with true deletes
 * each held pointer once its last copy leaves.
 */
#include "framework/mRepeator.h"
#include "model/m.hcpSequence.h"

#include <gtest/gtest.h>

using enum THcpSequence;

namespace {
// Loads four steps with hsNone first, and hands back the same repeator so a test can go on using
// it.
TSimpleRepeator<THcpSequence>& CableSteps(TSimpleRepeator<THcpSequence>& r)
{
    r.Init({hsNone, hsReadMeasure, hsWriteID, hsWriteDate});
    return r;
}
}

TEST(SimpleRepeator, WalksTheCableStepsToTheLast)
{
    TSimpleRepeator<THcpSequence> r;
    CableSteps(r);
    EXPECT_EQ(r.Count(), 4);
    EXPECT_EQ(r.Current(), hsNone);
    EXPECT_FALSE(r.Eof());
    EXPECT_EQ(r.Next(), hsReadMeasure);
    EXPECT_EQ(r.Next(), hsWriteID);
    EXPECT_FALSE(r.Eof());
    EXPECT_EQ(r.Next(), hsWriteDate);
    EXPECT_TRUE(r.Eof());
    EXPECT_EQ(r.PosBy(), hsWriteDate);
    // Past the last item the read raises the list's range error.
    EXPECT_THROW(r.Next(), EArgumentOutOfRangeException);
    // After the failed read Eof is false again, although no item was returned.
    EXPECT_FALSE(r.Eof());
}

TEST(SimpleRepeator, EmptyListRaisesOnCurrentAndIsNotEof)
{
    TSimpleRepeator<THcpSequence> r;
    EXPECT_EQ(r.Count(), 0);
    EXPECT_FALSE(r.Eof());
    EXPECT_THROW(r.Current(), EArgumentOutOfRangeException);
    // With no items, the index reads back as 0 whether the call was taken or ignored.
    r.SetPosByIdx(0);
    EXPECT_EQ(r.PosByIdx(), 0);
}

TEST(SimpleRepeator, AddRemoveAndPositioning)
{
    TSimpleRepeator<THcpSequence> r;
    CableSteps(r);
    r.SetPosByIdx(2);

    EXPECT_EQ(r.Add(hsReadMeasure), 3);   // present: Count - 1, list unchanged
    EXPECT_EQ(r.Count(), 4);
    EXPECT_EQ(r.Add(hsReadDvcInfo), 4);   // appended after the last
    EXPECT_EQ(r.Count(), 5);
    EXPECT_EQ(r.PosByIdx(), 2);

    // 9 is not among the steps, so TryPosBy reports false and leaves the cursor on index 2.
    EXPECT_FALSE(r.TryPosBy(static_cast<THcpSequence>(9)));
    EXPECT_EQ(r.PosByIdx(), 2);
    EXPECT_TRUE(r.TryPosBy(hsReadDvcInfo));
    EXPECT_EQ(r.PosByIdx(), 4);
    EXPECT_TRUE(r.Eof());

    r.SetPosByIdx(r.Count());   // ignored
    EXPECT_EQ(r.PosByIdx(), 4);
    r.SetPosByIdx(-1);          // ignored
    EXPECT_EQ(r.PosByIdx(), 4);

    // Remove gives the index the item had, 1 here, and -1 once the item is gone.
    EXPECT_EQ(r.Remove(hsReadMeasure), 1);
    EXPECT_EQ(r.Remove(hsReadMeasure), -1);
    EXPECT_EQ(r.Count(), 4);
    EXPECT_EQ(r.PosByIdx(), 4);   // the cursor does not follow a removal
    EXPECT_FALSE(r.Exists(hsReadMeasure));

    r.SetPosBy(hsWriteID);
    EXPECT_EQ(r.Current(), hsWriteID);
    r.SetPosBy(hsReadMeasure);    // absent: cursor stays
    EXPECT_EQ(r.Current(), hsWriteID);
}

TEST(SimpleRepeator, DuplicatesStayAndPositioningFindsTheFirst)
{
    TSimpleRepeator<THcpSequence> r;
    r.Init({hsReadDvcInfo, hsReadMeasure, hsReadDvcInfo});
    EXPECT_EQ(r.Count(), 3);
    r.SetPosByIdx(2);
    r.SetPosBy(hsReadDvcInfo);
    EXPECT_EQ(r.PosByIdx(), 0);
    r.Init({hsWriteDate});
    EXPECT_EQ(r.Count(), 1);
    EXPECT_EQ(r.PosByIdx(), 0);
    EXPECT_TRUE(r.Eof());
}

namespace {
// Counts its live instances in a caller's int, one up on construction and one down on destruction,
// so the test can see each delete.
struct TCounted
{
    explicit TCounted(int& alive) : FAlive(alive) { ++FAlive; }
    ~TCounted() { --FAlive; }
    int& FAlive;
};
}

TEST(SimpleRepeator, OwnedObjectsAreFreedOnceWhenTheyLeave)
{
    int alive = 0;
    {
        TSimpleRepeator<TCounted*> r(true);
        auto* a = new TCounted(alive);
        auto* b = new TCounted(alive);
        auto* c = new TCounted(alive);
        r.Init({a, b, a});   // a held twice
        EXPECT_EQ(r.Remove(a), 0);
        EXPECT_EQ(alive, 3);  // a still held once
        r.Init({b, c});      // b stays, a goes
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(r.Remove(c), 1);
        EXPECT_EQ(alive, 1);
    }
    // Ending the owning repeator deletes b, the last object it still held.
    EXPECT_EQ(alive, 0);

    // Built without true it does not own, so removing d, which lives on the stack, must not delete
    // it.
    TSimpleRepeator<TCounted*> notOwning;
    TCounted d(alive);
    notOwning.Init({&d});
    notOwning.Remove(&d);
    EXPECT_EQ(alive, 1);
}
