// The grid utility on a real table view: writes only on change, find-next, icon-cell hover,
// stretching a column.
#include "view/mGrid.Util.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Four rows, with names in column 0 and -1 in column 1. Cells is declared before Model, which
// takes it. Util is made only after the view is shown and exposed, and, being declared last, it is
// destroyed before the view.
struct TGrid
{
    TGrid()
    {
        Cells->SetRowCount(4);
        // "Anna" and "anna" differ only in case, and "nna" occurs in rows 0, 2 and 3, which the
        // search test relies on.
        const char* names[] = {"Anna", "Bert", "Hanna", "anna"};
        for (int r = 0; r < 4; ++r) {
            Cells->SetValue(r, 0, QString::fromLatin1(names[r]));
            Cells->SetValue(r, 1, -1);
        }
        View.setModel(&Model);
        View.resize(400, 200);
        View.show();
        (void)QTest::qWaitForWindowExposed(&View, kTestWaitMs);
        Util = std::make_unique<TSimpleGridUtil>(&View);
    }
    std::shared_ptr<TGridCells> Cells = std::make_shared<TGridCells>(QStringList{"Name", "Edit"});
    TGridDataModel Model{Cells};
    QTableView View;
    std::unique_ptr<TSimpleGridUtil> Util;
};

} // namespace

// Writing an equal value emits no dataChanged. The count goes to 1 for the case change, stays 1
// for the same -1, and becomes 2 for the first date on row 1; the second date, half a millisecond
// later, counts as equal.
TEST(GridUtil, WritesOnlyWhenTheValueChanges)
{
    TGrid g;
    QSignalSpy changed(&g.Model, &QAbstractItemModel::dataChanged);
    g.Util->SetS(0, "Name", "Anna");
    EXPECT_EQ(changed.count(), 0);
    g.Util->SetS(0, "Name", "anna");
    EXPECT_EQ(changed.count(), 1) << "a difference in case is a change";
    g.Util->SetI(0, "Edit", -1);
    EXPECT_EQ(changed.count(), 1);
    g.Util->SetD(1, "Name", 45000.0);
    g.Util->SetD(1, "Name", 45000.0 + 0.5 / 86400000.0);
    EXPECT_EQ(changed.count(), 2) << "half a millisecond is the same date-time";
    EXPECT_EQ(g.Util->GetS(0, "Name"), "anna");
}

TEST(GridUtil, SearchFindsTheNextMatchAndWraps)
{
    TGrid g;
    // Trace for "nna": starting at item 1, Bert misses and Hanna hits (2). The next search starts
    // at 3 and hits anna; the one after passes the end and wraps to Anna (0).
    EXPECT_TRUE(g.Util->Search({"Name"}, {"nna"}));
    EXPECT_EQ(g.Util->GetSearchIdx(), 2) << "right after creation the search starts at item 1";
    EXPECT_EQ(GridCurrentDataRow(&g.View), 2);
    EXPECT_TRUE(g.Util->Search({"Name"}, {"nna"}));
    EXPECT_EQ(g.Util->GetSearchIdx(), 3);
    EXPECT_TRUE(g.Util->Search({"Name"}, {"nna"}));
    EXPECT_EQ(g.Util->GetSearchIdx(), 0) << "wrapped to the first row";
    EXPECT_FALSE(g.Util->Search({"Name"}, {"Zed"}));
    EXPECT_EQ(g.Util->GetSearchIdx(), -1);
    EXPECT_TRUE(g.Util->Search({"Name"}, {"Anna"}));
    EXPECT_EQ(g.Util->GetSearchIdx(), 0) << "after a miss the next search starts at item 0";
}

TEST(GridUtil, IconCellsHoldMinusOneUnlessTheMouseIsOverThem)
{
    TGrid g;
    // The duplicate "Edit" is kept only once.
    g.Util->IconFieldsAssign({"Edit", "Edit"});
    EXPECT_EQ(g.Util->IconFields(), QStringList{"Edit"});
    const QRect cell = g.View.visualRect(g.Model.index(1, 1));
    const QRect name = g.View.visualRect(g.Model.index(1, 0));

    // Unfocused: nothing changes.
    g.View.clearFocus();
    // Hovering needs focus. Unfocused, the Edit cell keeps -1. Focused, hovering it sets 0 and
    // makes it the active cell, and moving to the Name cell puts -1 back and clears the active
    // cell.
    g.Util->MouseOver(cell.center().x(), cell.center().y());
    EXPECT_EQ(g.Util->GetI(1, "Edit"), -1);

    g.View.setCurrentIndex(g.Model.index(0, 0));
    g.View.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(g.View.hasFocus(), kTestWaitMs);
    g.Util->MouseOver(cell.center().x(), cell.center().y());
    EXPECT_EQ(g.Util->GetI(1, "Edit"), 0);
    EXPECT_TRUE(CellIndexValid(g.Util->GetActiveCell()));
    g.Util->MouseOver(name.center().x(), name.center().y());
    EXPECT_EQ(g.Util->GetI(1, "Edit"), -1);
    EXPECT_FALSE(CellIndexValid(g.Util->GetActiveCell()));

    // Leaving an active cell while unfocused still resets it.
    g.Util->MouseOver(cell.center().x(), cell.center().y());
    // Once a cell is active, leaving it resets it to -1 even without focus.
    g.View.clearFocus();
    g.Util->MouseOver(name.center().x(), name.center().y());
    EXPECT_EQ(g.Util->GetI(1, "Edit"), -1);
}

TEST(GridUtil, StretchedColumnNeverBelowItsMinimum)
{
    TGrid g;
    // Column 1 at 600 leaves column 0 no room, so StrechColumn gives it its minimum of 77.
    g.View.horizontalHeader()->resizeSection(1, 600);
    g.Util->StrechColumn(0, 77);
    EXPECT_EQ(g.View.horizontalHeader()->sectionSize(0), 77);
    g.View.horizontalHeader()->resizeSection(1, 100);
    g.Util->StrechColumn(0, 10);
    // With column 1 at 100, column 0 gets 400 - 30 - 50 - 100 = 220, well above its minimum of 10.
    EXPECT_EQ(g.View.horizontalHeader()->sectionSize(0), 400 - 30 - 50 - 100);
}
