// The grid layer's models: stored cells, dynamic styles, filters, sorting by value, grouping and
// find-next.
#include "framework/mGrid.Model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

using TRows = std::vector<std::tuple<QString, int, int>>;

// Rows of (Name, Day, Value): Day is the group key, Value an integer.
template <class TCells>
std::shared_ptr<TCells> Filled(std::shared_ptr<TCells> cells, const TRows& rows)
{
    cells->SetRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        cells->SetValue(r, 0, std::get<0>(rows[r]));
        cells->SetValue(r, 1, std::get<1>(rows[r]));
        cells->SetValue(r, 2, std::get<2>(rows[r]));
    }
    return cells;
}

std::shared_ptr<TGridCells> Cells(const TRows& rows) { return Filled(std::make_shared<TGridCells>(QStringList{"Name", "Day", "Value"}), rows); }

QStringList Column(const QAbstractItemModel& m, int column, const QModelIndex& parent = QModelIndex())
{
    QStringList out;
    for (int r = 0; r < m.rowCount(parent); ++r)
        out << m.index(r, column, parent).data().toString();
    return out;
}

} // namespace

TEST(GridModel, CellsAreReadAndWrittenByRowAndField)
{
    TGridDataModel model(Cells({{"Anna", 1, 60}, {"Bert", 2, 250}}));
    EXPECT_EQ(model.Cell(1, "Name").toString(), "Bert");
    EXPECT_EQ(model.Cell(1, "Value").toInt(), 250);
    EXPECT_TRUE(model.SetCell(0, "Name", "anna"));
    EXPECT_EQ(model.index(0, 0).data().toString(), "anna");
    EXPECT_FALSE(model.SetCell(5, "Name", "x")) << "no such row";
    EXPECT_FALSE(model.SetCell(0, "Nope", "x")) << "no such field";
    EXPECT_FALSE(model.index(0, 0).data(TGridRole::Foreground).isValid());
}

TEST(GridModel, DynamicStylesColourRowsAndSetIcons)
{
    TGridDataModel model(Cells({{"Anna", 1, 60}, {"Bert", 2, 250}, {"Cleo", 3, 16}}));
    model.SetDynamicStyles({
        {"Value", QRegularExpression("^[0-6][0-9]$"), QString(), "foreground=#FF1A6CD2"},
        {"Value", QRegularExpression("^2[5-9][0-9]$"), QString(), "foreground=#FFFA5535"},
        {"Value", QRegularExpression("^16$"), "Day", "IconIndex=0"},
    });
    EXPECT_EQ(model.index(0, 0).data(TGridRole::Foreground).toUInt(), 0xFF1A6CD2u);
    EXPECT_EQ(model.index(0, 2).data(TGridRole::Foreground).toUInt(), 0xFF1A6CD2u) << "a body style colours the whole row";
    EXPECT_EQ(model.index(1, 1).data(TGridRole::Foreground).toUInt(), 0xFFFA5535u);
    EXPECT_EQ(model.index(2, 1).data(TGridRole::IconIndex).toInt(), 0);
    EXPECT_FALSE(model.index(2, 0).data(TGridRole::IconIndex).isValid()) << "a column style stays in its column";
    EXPECT_FALSE(model.index(1, 1).data(TGridRole::IconIndex).isValid());
}

TEST(GridModel, FiltersOrWithinAFieldAndAndAcrossFields)
{
    TGridDataModel model(Cells({{"Anna", 1, 60}, {"Bert", 2, 250}, {"Cleo", 2, 120}, {"Dora", 3, 65}}));
    TGridFilterProxy proxy;
    proxy.setSourceModel(&model);
    proxy.SetFilters({{"low", "Value", QRegularExpression("^[0-6][0-9]$")},
                      {"high", "Value", QRegularExpression("^2[0-9][0-9]$")},
                      {"day 2", "Day", QRegularExpression("^2$")}});
    EXPECT_EQ(proxy.rowCount(), 4);
    proxy.SetFilterActive("Value", 0, true);
    EXPECT_EQ(Column(proxy, 0), QStringList({"Anna", "Dora"}));
    proxy.SetFilterActive("Value", 1, true);
    EXPECT_EQ(Column(proxy, 0), QStringList({"Anna", "Bert", "Dora"}));
    proxy.SetFilterActive("Day", 0, true);
    EXPECT_EQ(Column(proxy, 0), QStringList({"Bert"}));
    proxy.ClearFilters();
    EXPECT_EQ(proxy.rowCount(), 4);
}

TEST(GridModel, SortsByValueNotByText)
{
    TGridDataModel model(Cells({{"a", 1, 9}, {"b", 1, 100}, {"c", 1, 25}}));
    TGridFilterProxy proxy;
    proxy.setSourceModel(&model);
    proxy.sort(2, Qt::AscendingOrder);
    EXPECT_EQ(Column(proxy, 2), QStringList({"9", "25", "100"}));
    proxy.sort(2, Qt::DescendingOrder);
    EXPECT_EQ(Column(proxy, 2), QStringList({"100", "25", "9"}));
}

TEST(GridModel, GroupsByAFieldWithCountsAndKeepsTheDataRow)
{
    TGridDataModel model(Cells({{"a", 2, 1}, {"b", 1, 2}, {"c", 2, 3}, {"d", 3, 4}, {"e", 1, 5}}));
    TGridFilterProxy proxy;
    proxy.setSourceModel(&model);
    TGridGroupModel groups;
    groups.setSourceModel(&proxy);
    groups.SetGroupColumn(1);
    groups.SetCaptionColumn(0);
    ASSERT_EQ(groups.rowCount(), 3);
    EXPECT_EQ(Column(groups, 0), QStringList({"1: 2", "2: 2", "3: 1"}));
    const QModelIndex day2 = groups.index(1, 0);
    EXPECT_TRUE(groups.IsGroup(day2));
    EXPECT_EQ(Column(groups, 0, day2), QStringList({"a", "c"}));
    EXPECT_EQ(groups.index(1, 0, day2).data(TGridRole::DataRow).toInt(), 2);
    EXPECT_EQ(groups.parent(groups.index(1, 0, day2)), day2);
    EXPECT_EQ(day2.data(TGridRole::DataRow).toInt(), -1);
    EXPECT_EQ(groups.rowCount(groups.index(0, 0, day2)), 0);

    // Sorting the group field downwards turns the groups round; the rows follow the source order.
    groups.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(Column(groups, 0), QStringList({"3: 1", "2: 2", "1: 2"}));
    groups.sort(2, Qt::DescendingOrder);
    EXPECT_EQ(Column(groups, 0, groups.index(0, 0)), QStringList({"e", "b"}));

    // Filtering regroups.
    proxy.SetFilters({{"odd", "Value", QRegularExpression("^[135]$"), true}});
    EXPECT_EQ(Column(groups, 0), QStringList({"1: 1", "2: 2"}));

    // Mapping both ways.
    const QModelIndex src = proxy.index(0, 0);
    const QModelIndex mapped = groups.mapFromSource(src);
    EXPECT_EQ(groups.mapToSource(mapped), src);

    groups.SetGroupColumn(-1);
    EXPECT_EQ(groups.rowCount(), 3);
    EXPECT_FALSE(groups.IsGroup(groups.index(0, 0)));
}

// Every other reading matches, so a filter change touches 25,000 separate runs of rows: the
// groups are still built once per change, and the view sees one reset.
TEST(GridModel, AFilterChangeOnManyRowsRegroupsOnce)
{
    constexpr int kRows = 50000;
    auto cells = std::make_shared<TGridCells>(QStringList{"Name", "Day", "Value"});
    cells->SetRowCount(kRows);
    for (int r = 0; r < kRows; ++r) {
        cells->SetValue(r, 0, QString::number(r));
        cells->SetValue(r, 1, r / 100);
        cells->SetValue(r, 2, r % 2);
    }
    TGridDataModel model(cells);
    TGridFilterProxy proxy;
    proxy.setSourceModel(&model);
    proxy.SetFilters({{"odd", "Value", QRegularExpression("^1$"), false}, {"even", "Value", QRegularExpression("^0$"), false}});
    TGridGroupModel groups;
    groups.setSourceModel(&proxy);
    groups.SetGroupColumn(1);
    groups.SetCaptionColumn(0);
    ASSERT_EQ(groups.rowCount(), kRows / 100);

    struct { const char* Why; std::function<void()> Change; QString FirstCaption; QString SecondRow; } steps[] = {
        {"odd on", [&] { proxy.SetFilterActive("Value", 0, true); }, "0: 50", "3"},
        {"even too", [&] { proxy.SetFilterActive("Value", 1, true); }, "0: 100", "1"},
        {"odd off", [&] { proxy.SetFilterActive("Value", 0, false); }, "0: 50", "2"},
        {"all off", [&] { proxy.ClearFilters(); }, "0: 100", "1"},
        {"replaced", [&] { proxy.SetFilters({{"odd", "Value", QRegularExpression("^1$"), true}}); }, "0: 50", "3"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Why);
        const int before = groups.RebuildCount();
        QSignalSpy resets(&groups, &QAbstractItemModel::modelReset);
        s.Change();
        EXPECT_EQ(groups.RebuildCount() - before, 1);
        EXPECT_EQ(resets.count(), 1);
        ASSERT_EQ(groups.rowCount(), kRows / 100);
        EXPECT_EQ(groups.index(0, 0).data().toString(), s.FirstCaption);
        EXPECT_EQ(groups.index(1, 0, groups.index(0, 0)).data().toString(), s.SecondRow);
    }
}

TEST(GridModel, ChangedCellsReachTheGroupedView)
{
    auto cells = Cells({{"a", 1, 1}, {"b", 1, 2}});
    TGridDataModel model(cells);
    TGridFilterProxy proxy;
    proxy.setSourceModel(&model);
    TGridGroupModel groups;
    groups.setSourceModel(&proxy);
    groups.SetGroupColumn(1);
    model.SetCell(1, "Name", "B");
    EXPECT_EQ(groups.index(1, 0, groups.index(0, 0)).data().toString(), "B");
    model.SetCell(1, "Day", 2);
    EXPECT_EQ(Column(groups, 0), QStringList({"1: 1", "2: 1"})) << "a changed group key regroups";
}

TEST(GridModel, FindNextWrapsToTheFirstRow)
{
    TGridDataModel model(Cells({{"Anna", 1, 1}, {"Bert", 1, 2}, {"Hanna", 1, 3}, {"anna", 1, 4}}));
    const QList<int> name{0};
    struct Case { int start; const char* text; int found; } cases[] = {
        {1, "nna", 2},    // a search right after creation starts at item 1
        {3, "nna", 3},
        {4, "nna", 0},    // from past the end back to the first row
        {3, "Anna", 0},   // case-sensitive
        {0, "Zed", -1},
        {1, "Bert", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " from " << c.start);
        EXPECT_EQ(GridSearch(model, name, {QString(c.text)}, c.start), c.found);
    }
}

namespace {

// Cells whose sort values are also given as plain numbers, and whose "Value" texts carry a prefix
// from outside the cells (as a unit does) while their value key is the number alone.
class TKeyedCells : public TGridCells
{
public:
    TKeyedCells() : TGridCells({"Name", "Day", "Value"}) {}
    QString Prefix;
    mutable int ValueReads = 0;
    QVariant Value(int ARow, int AField) const override
    {
        const QVariant v = TGridCells::Value(ARow, AField);
        if (AField != 2)
            return v;
        ++ValueReads;
        return Prefix + v.toString();
    }
    QVariant SortValue(int ARow, int AField) const override { return TGridCells::Value(ARow, AField); }
    std::optional<double> PlainSortKey(int ARow, int AField) const override
    {
        return AField == 0 ? std::nullopt : std::optional<double>(TGridCells::Value(ARow, AField).toDouble());
    }
    std::optional<qint64> ValueKey(int ARow, int AField) const override
    {
        return AField == 2 ? std::optional<qint64>(TGridCells::Value(ARow, AField).toLongLong()) : std::nullopt;
    }
};

std::shared_ptr<TKeyedCells> Keyed(const TRows& rows) { return Filled(std::make_shared<TKeyedCells>(), rows); }

// Rows named by their number, ten a day, with the values 0, 1 and 2 in turn.
TRows Numbered(int ACount)
{
    TRows rows;
    for (int r = 0; r < ACount; ++r)
        rows.emplace_back(QString::number(r), r / 10, r % 3);
    return rows;
}

// A filter that counts the rows it was asked about.
class TCountingFilter : public TGridFilterProxy
{
public:
    mutable int Asked = 0;

protected:
    bool filterAcceptsRow(int ASourceRow, const QModelIndex& ASourceParent) const override
    {
        ++Asked;
        return TGridFilterProxy::filterAcceptsRow(ASourceRow, ASourceParent);
    }
};

// Cells, filters and groups stacked as the grids stack them; groups captioned by the name.
template <class TFilter = TGridFilterProxy> struct TChainOf
{
    explicit TChainOf(std::shared_ptr<IGridDataProvider> ACells) : Model(std::move(ACells))
    {
        Proxy.setSourceModel(&Model);
        Groups.setSourceModel(&Proxy);
        Groups.SetCaptionColumn(0);
    }
    TGridDataModel Model;
    TFilter Proxy;
    TGridGroupModel Groups;
};
using TChain = TChainOf<>;

} // namespace

// Sorting and grouping on plain numbers give what sorting the stored values gives: ties keep the
// source's order, groups follow their key, and every row maps back to its own source row.
TEST(GridModel, PlainKeysSortAndGroupAsTheStoredValues)
{
    const TRows mixed{{"a", 2, 5}, {"b", 1, 7}, {"c", 2, 5}, {"d", 3, 1}, {"e", 1, 7}, {"f", 2, 9}};
    // Already in the order of their groups, as readings by date grouped by day come.
    const TRows byDay{{"a", 1, 5}, {"b", 1, 7}, {"c", 2, 6}, {"d", 2, 1}, {"e", 2, 7}, {"f", 4, 9}};
    struct { const TRows* Rows; int Group; int Column; Qt::SortOrder Order; bool Odd; QStringList Top; QStringList SecondGroupRows; } cases[] = {
        {&mixed, -1, 2, Qt::AscendingOrder, false, {"d", "a", "c", "b", "e", "f"}, {}},
        {&mixed, -1, 2, Qt::DescendingOrder, false, {"f", "b", "e", "a", "c", "d"}, {}},
        {&mixed, 1, 2, Qt::DescendingOrder, false, {"1: 2", "2: 3", "3: 1"}, {"f", "a", "c"}},
        {&mixed, 1, 1, Qt::DescendingOrder, false, {"3: 1", "2: 3", "1: 2"}, {"a", "c", "f"}},
        {&mixed, 1, -1, Qt::AscendingOrder, false, {"1: 2", "2: 3", "3: 1"}, {"a", "c", "f"}},
        {&mixed, 1, -1, Qt::AscendingOrder, true, {"1: 2", "2: 1", "3: 1"}, {"f"}},
        {&byDay, 1, -1, Qt::AscendingOrder, false, {"1: 2", "2: 3", "4: 1"}, {"c", "d", "e"}},
        {&byDay, 1, 1, Qt::AscendingOrder, false, {"1: 2", "2: 3", "4: 1"}, {"c", "d", "e"}},
        {&byDay, 1, 1, Qt::DescendingOrder, false, {"4: 1", "2: 3", "1: 2"}, {"c", "d", "e"}},
        {&byDay, 1, 2, Qt::AscendingOrder, false, {"1: 2", "2: 3", "4: 1"}, {"d", "c", "e"}},
        {&byDay, 1, -1, Qt::AscendingOrder, true, {"1: 1", "2: 2", "4: 1"}, {"d", "e"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.Rows == &byDay ? "by day, " : "mixed, ") << "group " << c.Group << ", column "
                                        << c.Column << (c.Order == Qt::AscendingOrder ? " ascending" : " descending")
                                        << (c.Odd ? ", odd values only" : ""));
        const TRows& rows = *c.Rows;
        for (const bool plain : {true, false}) {
            SCOPED_TRACE(plain ? "plain" : "variant");
            std::shared_ptr<IGridDataProvider> cells;
            if (plain)
                cells = Keyed(rows);
            else
                cells = Cells(rows);
            TChain chain(cells);
            TGridFilterProxy& proxy = chain.Proxy;
            TGridGroupModel& groups = chain.Groups;
            groups.SetGroupColumn(c.Group);
            groups.sort(c.Column, c.Order);
            if (c.Odd)
                proxy.SetFilters({{"odd", "Value", QRegularExpression("^[179]$"), true}});
            const char* how = plain ? "plain" : "variant";
            EXPECT_EQ(Column(groups, 0), c.Top) << how << " column " << c.Column;
            if (c.Group >= 0) {
                EXPECT_EQ(Column(groups, 0, groups.index(1, 0)), c.SecondGroupRows) << how << " column " << c.Column;
            }
            for (int r = 0; r < proxy.rowCount(); ++r) {
                const QModelIndex src = proxy.index(r, 0);
                const QModelIndex shown = groups.mapFromSource(src);
                EXPECT_EQ(shown.data().toString(), src.data().toString()) << how << " row " << r;
                EXPECT_EQ(groups.mapToSource(shown), src) << how << " row " << r;
                if (c.Group >= 0) {
                    EXPECT_EQ(groups.index(shown.row(), 0, shown.parent()), shown.siblingAtColumn(0)) << how << " row " << r;
                }
            }
            // A cell of the data model beyond the filter has no place among the groups.
            if (c.Odd) {
                EXPECT_FALSE(groups.mapFromSource(proxy.mapFromSource(chain.Model.index(2, 0))).isValid()) << how;
            }
        }
    }
}

// Changes made between BeginUpdate and EndUpdate (cells, styles, filters, grouping) build the
// rows once and reach the view as one reset, also when the update ends after an error.
TEST(GridModel, AnUpdateBuildsTheRowsOnceAsOneReset)
{
    TChain chain(Keyed({{"a", 1, 60}, {"b", 1, 250}, {"c", 2, 65}}));
    TGridDataModel& model = chain.Model;
    TGridFilterProxy& proxy = chain.Proxy;
    TGridGroupModel& groups = chain.Groups;
    const int before = groups.RebuildCount();
    QSignalSpy resets(&groups, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&groups, &QAbstractItemModel::dataChanged);
    try {
        TGridGroupUpdate update(&groups);
        model.Reload();
        model.SetDynamicStyles({{"Value", QRegularExpression("^6[0-9]$"), QString(), "foreground=#FF1A6CD2"}});
        proxy.SetFilters({{"low", "Value", QRegularExpression("^6[0-9]$"), true}});
        model.Refresh();
        groups.SetGroupColumn(1);
        EXPECT_EQ(resets.count(), 0) << "nothing shown before the update ends";
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(groups.RebuildCount() - before, 1);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(Column(groups, 0), QStringList({"1: 1", "2: 1"}));
    EXPECT_EQ(groups.index(0, 0, groups.index(0, 0)).data(TGridRole::Foreground).toUInt(), 0xFF1A6CD2u);
}

// A filter matches each distinct value key once per pass, and forgets what it matched once the
// cells change: texts that now read differently are matched again.
TEST(GridModel, FilterMatchesEachValueKeyOnceAndNotAcrossChanges)
{
    auto cells = Keyed(Numbered(300));
    TGridDataModel model(cells);
    TGridFilterProxy proxy;
    proxy.setSourceModel(&model);
    cells->ValueReads = 0;
    proxy.SetFilters({{"one", "Value", QRegularExpression("^1$"), true}});
    EXPECT_EQ(proxy.rowCount(), 100);
    EXPECT_EQ(cells->ValueReads, 3) << "three distinct values";

    // The same numbers now read "x0", "x1", "x2": a reload filters them again.
    cells->Prefix = "x";
    model.Reload();
    EXPECT_EQ(proxy.rowCount(), 0);
    proxy.SetFilters({{"x one", "Value", QRegularExpression("^x1$"), true}});
    EXPECT_EQ(proxy.rowCount(), 100);
}

// A style matches each distinct value key once, however often the cells are painted, and again
// once the cells change.
TEST(GridModel, StyleMatchesEachValueKeyOnceAndNotAcrossChanges)
{
    auto cells = Keyed(Numbered(300));
    TGridDataModel model(cells);
    model.SetDynamicStyles({{"Value", QRegularExpression("^1$"), QString(), "foreground=#FF1A6CD2"}});
    const auto coloured = [&] {
        int n = 0;
        for (int r = 0; r < model.rowCount(); ++r)
            n += model.index(r, 0).data(TGridRole::Foreground).isValid();
        return n;
    };
    cells->ValueReads = 0;
    EXPECT_EQ(coloured(), 100);
    EXPECT_EQ(coloured(), 100);
    EXPECT_EQ(cells->ValueReads, 3) << "three distinct values, painted twice";

    // The same numbers now read "x0", "x1", "x2": none matches "1" any more.
    cells->Prefix = "x";
    model.Refresh();
    EXPECT_EQ(coloured(), 0);
    model.SetDynamicStyles({{"Value", QRegularExpression("^x1$"), QString(), "foreground=#FF1A6CD2"}});
    EXPECT_EQ(coloured(), 100);
}

// While no filter is on, the groups read the cells straight from the data model: the filter never
// maps a large person's rows for nothing. With a filter on they read through it, and back again.
TEST(GridModel, GroupsReadAroundAFilterThatLetsEveryRowThrough)
{
    TChainOf<TCountingFilter> chain(Keyed(Numbered(40)));
    TGridDataModel& model = chain.Model;
    TCountingFilter& filter = chain.Proxy;
    TGridGroupModel& groups = chain.Groups;
    groups.SetGroupColumn(1);
    const auto shown = [&] {
        QStringList out;
        for (int g = 0; g < groups.rowCount(); ++g) {
            const QModelIndex group = groups.index(g, 0);
            out << group.data().toString() + "=" + Column(groups, 0, group).join(',');
        }
        return out;
    };
    struct Step { const char* Name; bool Filtered; QStringList Groups; int DataRow; bool Found; };
    const Step steps[] = {
        {"no filter", false, {"0: 10=0,1,2,3,4,5,6,7,8,9", "1: 10=10,11,12,13,14,15,16,17,18,19",
                              "2: 10=20,21,22,23,24,25,26,27,28,29", "3: 10=30,31,32,33,34,35,36,37,38,39"}, 13, true},
        {"value 0 only", true, {"0: 4=0,3,6,9", "1: 3=12,15,18", "2: 3=21,24,27", "3: 4=30,33,36,39"}, 13, false},
        {"value 0 only, a row it lets through", true, {"0: 4=0,3,6,9", "1: 3=12,15,18", "2: 3=21,24,27", "3: 4=30,33,36,39"}, 15, true},
        {"filter off again", false, {"0: 10=0,1,2,3,4,5,6,7,8,9", "1: 10=10,11,12,13,14,15,16,17,18,19",
                                     "2: 10=20,21,22,23,24,25,26,27,28,29", "3: 10=30,31,32,33,34,35,36,37,38,39"}, 15, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Name);
        filter.SetFilters({{"zero", "Value", QRegularExpression("^0$"), s.Filtered}});
        filter.Asked = 0;
        model.Reload();
        EXPECT_EQ(shown(), s.Groups);
        EXPECT_EQ(groups.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Value"));
        const QModelIndex at = groups.MapFromDataRow(s.DataRow, 0);
        EXPECT_EQ(at.isValid(), s.Found);
        if (s.Found) {
            EXPECT_EQ(at.data().toString(), QString::number(s.DataRow));
            EXPECT_EQ(at.data(TGridRole::DataRow).toInt(), s.DataRow);
        }
        if (s.Filtered) {
            EXPECT_GT(filter.Asked, 0);
        } else {
            EXPECT_EQ(filter.Asked, 0) << "the filter mapped rows that it lets through unasked";
        }
    }
}

// Cells that end before the groups over them (a window's models end in the order they were made)
// leave nothing behind that the groups would still read.
TEST(GridModel, GroupsOverCellsThatEndedReadNothingOfThem)
{
    auto* model = new TGridDataModel(Keyed(Numbered(20)));
    TGridFilterProxy filter;
    filter.setSourceModel(model);
    TGridGroupModel groups;
    groups.setSourceModel(&filter);
    groups.SetGroupColumn(1);
    ASSERT_EQ(groups.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    delete model;
    EXPECT_FALSE(groups.headerData(0, Qt::Horizontal).isValid());
    EXPECT_FALSE(groups.index(0, 0, groups.index(0, 0)).data().isValid());
}

// A view reads all the roles of a cell at once: each comes back as the cell gives it alone, for
// reading rows and day rows, grouped or not, with a filter on or off.
TEST(GridModel, RolesReadAtOnceAreTheRolesReadOneByOne)
{
    TChain chain(Keyed(Numbered(30)));
    chain.Model.SetDynamicStyles({{"Value", QRegularExpression("^1$"), QString(), "foreground=#FF1A6CD2"},
        {"Value", QRegularExpression("^2$"), "Day", "IconIndex=0"}});
    const int roles[] = {Qt::DisplayRole, Qt::FontRole, Qt::TextAlignmentRole, Qt::ForegroundRole, Qt::CheckStateRole,
        Qt::DecorationRole, Qt::BackgroundRole, TGridRole::Value, TGridRole::Sort, TGridRole::DataRow,
        TGridRole::Foreground, TGridRole::IconIndex, TGridRole::GroupRowCount};
    struct { const char* Name; int Group; bool Filtered; } cases[] = {
        {"ungrouped", -1, false}, {"by day", 1, false}, {"by day, value 0 only", 1, true}, {"ungrouped, value 0 only", -1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        chain.Proxy.SetFilters({{"zero", "Value", QRegularExpression("^0$"), c.Filtered}});
        chain.Groups.SetGroupColumn(c.Group);
        const std::function<void(const QModelIndex&)> check = [&](const QModelIndex& AParent) {
            for (int r = 0; r < chain.Groups.rowCount(AParent); ++r)
                for (int col = 0; col < chain.Groups.columnCount(); ++col) {
                    const QModelIndex at = chain.Groups.index(r, col, AParent);
                    std::vector<QModelRoleData> span;
                    for (const int role : roles)
                        span.emplace_back(role);
                    at.multiData(span);
                    for (const QModelRoleData& d : span)
                        EXPECT_EQ(d.data(), at.data(d.role())) << "row " << r << ", column " << col << ", role " << d.role();
                    if (col == 0)
                        check(at);
                }
        };
        check(QModelIndex());
    }
}
