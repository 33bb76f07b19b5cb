// The logbook window as a person sees it: day groups, colours, icons, filters, sorting, and the
// reading picked on either side between logbook and chart.
#include "view/_v.Glucose.Logbook.h"

#include "framework/mGrid.Model.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "TextsFit.h"
#include "view/GlucoseViewFixture.h"
#include "view/_v.Glucose.Chart.Callout.h"
#include "view/_v.Glucose.Chart.Plot.h"
#include "view/_v.Glucose.Chart.h"
#include "view/_v.Glucose.Logbook.Grid.h"
#include "view/mGrid.Util.h"
#include "model/_svc.DB.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.ExportDlg.h"
#include "viewmodel/vm.Glucose.Logbook.Provider.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace {

using F = TGlucoseLogbookProvider;

const QColor kBlue(0x1A, 0x6C, 0xD2);
const QColor kRed(0xFA, 0x55, 0x35);

QStringList GroupCaptions(const TvGlucoseLogbook& form)
{
    QStringList out;
    const QAbstractItemModel* m = form.Grid()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, F::fDate).data().toString();
    return out;
}

// The readings the grid shows, as data rows, in the order shown.
std::vector<int> ShownRows(const TvGlucoseLogbook& form)
{
    std::vector<int> out;
    const QAbstractItemModel* m = form.Grid()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex top = m->index(r, 0);
        if (m->rowCount(top) == 0 && top.data(TGridRole::DataRow).toInt() >= 0)
            out.push_back(top.data(TGridRole::DataRow).toInt());
        for (int c = 0; c < m->rowCount(top); ++c)
            out.push_back(m->index(c, 0, top).data(TGridRole::DataRow).toInt());
    }
    return out;
}

QModelIndex ShownIndexOf(const TvGlucoseLogbook& form, int ADataRow, int AColumn)
{
    const QAbstractItemModel* m = form.Grid()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex top = m->index(r, 0);
        for (int c = 0; c < m->rowCount(top); ++c)
            if (m->index(c, 0, top).data(TGridRole::DataRow).toInt() == ADataRow)
                return m->index(c, AColumn, top);
        if (top.data(TGridRole::DataRow).toInt() == ADataRow)
            return m->index(r, AColumn);
    }
    return QModelIndex();
}

void ClickRow(TvGlucoseLogbook& form, int ADataRow)
{
    const QModelIndex at = ShownIndexOf(form, ADataRow, F::fTime);
    ASSERT_TRUE(at.isValid());
    form.Grid()->scrollTo(at);
    QApplication::processEvents();   // the view lays its rows out late
    QTest::mouseClick(form.Grid()->viewport(), Qt::LeftButton, {}, form.Grid()->visualRect(at).center());
}

void ClickHeader(TvGlucoseLogbook& form, int ASection)
{
    QHeaderView* h = form.Grid()->header();
    const QPoint at(h->sectionViewportPosition(ASection) + 12, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

struct TLogbookFixture
{
    TGlucoseViewFixture Fixture;
    TvGlucoseLogbook Form;
    TLogbookFixture() { Form.resize(520, 700); }
};

} // namespace

// Hypo 70, hyper 180: below in blue, above in red, in range neither; event icons per flag value.
TEST(GlucoseLogbookForm, RowsGroupedByDayColouredAndWithEventIcons)
{
    TLogbookFixture f;
    f.Fixture.SetSettings(0, 70, 200);
    const qint64 id = f.Fixture.StoreUser({{March(1, 7), 65, 16},
                                      {March(1, 12), 120, 32},
                                      {March(1, 19), 250, 2},
                                      {March(2, 8), 5, 0},
                                      {March(2, 13), 181, 48},
                                      {March(2, 20), 180, 4}},
                                     70, 180);
    f.Fixture.ShowUser(id);
    const QImage shot = Shown(&f.Form);
    ASSERT_FALSE(shot.isNull());

    EXPECT_EQ(GroupCaptions(f.Form), QStringList({"03/01/2024: 3", "03/02/2024: 3"}));
    EXPECT_EQ(f.Form.findChild<QLabel*>("GroupPanelCaption")->text(), "Date");

    const QImage grid = f.Form.Grid()->viewport()->grab().toImage();
    const auto cell = [&](int row, int column) { return f.Form.Grid()->visualRect(ShownIndexOf(f.Form, row, column)); };
    struct { int Row; int Blue; int Red; const char* Why; } colours[] = {
        {0, 1, 0, "65 below 70"}, {1, 0, 0, "120 in range"}, {2, 0, 1, "250 above 180"},
        {3, 1, 0, "Lo"},          {4, 0, 1, "181 above 180"}, {5, 0, 0, "180 at the target"},
    };
    for (const auto& c : colours) {
        SCOPED_TRACE(c.Why);
        const QRect value = cell(c.Row, F::fValue);
        ASSERT_TRUE(value.isValid());
        EXPECT_EQ(PixelsNear(grid, value, kBlue, 30) > 3, c.Blue == 1);
        EXPECT_EQ(PixelsNear(grid, value, kRed, 30) > 3, c.Red == 1);
    }
    // The whole row takes the colour: the date and time texts too.
    EXPECT_GT(PixelsNear(grid, cell(0, F::fTime), kBlue, 30), 3);
    EXPECT_EQ(PixelsNear(grid, cell(1, F::fTime), kBlue, 30), 0);

    // Icons for exactly 16, 32 and 2; none for 0, 48 or 4, and never the event's number.
    struct { int Row; bool Icon; } icons[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}, {5, false}};
    for (const auto& i : icons) {
        SCOPED_TRACE(testing::Message() << "row " << i.Row);
        EXPECT_EQ(InkPixels(grid, cell(i.Row, F::fEvent).adjusted(2, 2, -2, -2)) > 40, i.Icon);
    }
    EXPECT_GT(PixelsNear(grid, cell(0, F::fEvent), QColor(0xE5, 0x48, 0x3E), 20), 20) << "the pre-meal apple";
}

// Each day's caption row shows "date: count" across the row, though the first column (the
// hidden index) is the one a spanned row paints.
TEST(GlucoseLogbookForm, DayCaptionsArePainted)
{
    TLogbookFixture f;
    f.Fixture.SetSettings(0, 70, 180);
    f.Fixture.ShowUser(f.Fixture.StoreUser({{March(1, 7), 100}, {March(1, 12), 120}, {March(2, 8), 90}}));
    Shown(&f.Form);
    ASSERT_TRUE(f.Form.Grid()->isColumnHidden(F::fIdx));
    const QImage grid = f.Form.Grid()->viewport()->grab().toImage();
    const QAbstractItemModel* m = f.Form.Grid()->model();
    ASSERT_EQ(m->rowCount(), 2);
    const int width = f.Form.Grid()->viewport()->width();
    const int dateLeft = f.Form.Grid()->columnViewportPosition(F::fDate);
    const int timeLeft = f.Form.Grid()->columnViewportPosition(F::fTime);
    for (int g = 0; g < m->rowCount(); ++g) {
        const QRect row = f.Form.Grid()->visualRect(m->index(g, F::fTime));
        ASSERT_TRUE(row.isValid()) << "group " << g;
        EXPECT_GT(InkPixels(grid, QRect(dateLeft, row.top(), timeLeft - dateLeft, row.height())), 40) << "group " << g;
        // Only the caption: the columns further right stay blank.
        const int valueLeft = f.Form.Grid()->columnViewportPosition(F::fValue);
        EXPECT_EQ(InkPixels(grid, QRect(valueLeft, row.top(), width - valueLeft, row.height())), 0) << "group " << g;
    }
}

// A person without readings after one with readings: no rows remain, and the grid says so.
TEST(GlucoseLogbookForm, AnEmptyListEmptiesTheGrid)
{
    TLogbookFixture f;
    f.Fixture.SetSettings(0, 70, 180);
    f.Fixture.ShowUser(f.Fixture.StoreUser({{March(1), 100}, {March(2), 90}}));
    Shown(&f.Form);
    ASSERT_EQ(ShownRows(f.Form).size(), 2u);
    f.Fixture.ShowDownload({});
    QApplication::processEvents();
    const QImage grid = f.Form.Grid()->viewport()->grab().toImage();
    EXPECT_TRUE(ShownRows(f.Form).empty());
    EXPECT_EQ(f.Form.Grid()->EmptyText(), "There is no data to display.");
    EXPECT_GT(InkPixels(grid, QRect(0, 0, grid.width(), 60)), 30) << "the empty text is painted";
}

// The five filters: below, above (on the value), pre-meal, post-meal, CS (on the event); or-ed
// within a column, and-ed across columns; "(All)" lifts a column's filters.
TEST(GlucoseLogbookForm, FiltersNarrowTheRows)
{
    TLogbookFixture f;
    f.Fixture.SetSettings(0, 70, 180);
    f.Fixture.ShowUser(f.Fixture.StoreUser({{March(1, 7), 60, 16},
                                        {March(1, 9), 100, 32},
                                        {March(1, 12), 200, 16},
                                        {March(2, 7), 190, 2},
                                        {March(2, 9), 65, 0}}));
    Shown(&f.Form);

    QMenu* value = f.Form.FilterMenu("Value");
    QStringList names;
    for (QAction* a : value->actions())
        if (a->isCheckable())
            names << a->text();
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names[0].contains("70")) << names[0].toStdString();
    EXPECT_TRUE(names[1].contains("180")) << names[1].toStdString();
    QMenu* event = f.Form.FilterMenu("Event");
    names.clear();
    for (QAction* a : event->actions())
        if (a->isCheckable())
            names << a->text();
    EXPECT_EQ(names, QStringList({"Pre-meal", "Post-meal", "CS"}));

    const auto toggle = [&](const QString& field, int n) { f.Form.FilterMenu(field)->findChild<QAction*>(QStringLiteral("Filter%1").arg(n))->trigger(); };
    struct { const char* Field; int Filter; std::vector<int> Rows; const char* Why; } steps[] = {
        {"Value", 0, {0, 4}, "below 70"},
        {"Value", 1, {0, 2, 3, 4}, "below or above"},
        {"Event", 0, {0, 2}, "and pre-meal"},
        {"Event", 2, {0, 2, 3}, "and pre-meal or CS"},
        {"Value", 0, {2, 3}, "above only, pre-meal or CS"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Why);
        toggle(s.Field, s.Filter);
        EXPECT_EQ(ShownRows(f.Form), s.Rows);
    }
    f.Form.FilterMenu("Event")->findChild<QAction*>("FilterAll")->trigger();
    EXPECT_EQ(ShownRows(f.Form), std::vector<int>({2, 3})) << "the value filter stays";
    f.Form.FilterMenu("Value")->findChild<QAction*>("FilterAll")->trigger();
    EXPECT_EQ(ShownRows(f.Form).size(), 5u);

    // A filter stays on when the rows are drawn again.
    toggle("Value", 0);
    MsgRouter->Notify(enGlucoseTimeLineDraw);
    EXPECT_EQ(ShownRows(f.Form), std::vector<int>({0, 4}));
}

// A header click sorts by the value behind the text: 12/31/2014 before 01/02/2015.
TEST(GlucoseLogbookForm, HeaderClickSortsByTheCalendarAndRowsKeepTheirIndex)
{
    TLogbookFixture f;
    f.Fixture.SetSettings(0, 70, 180);
    f.Fixture.ShowDownload({{EncodeDateTime(2014, 12, 31, 21, 0, 0, 0), 100},
                          {EncodeDateTime(2015, 1, 2, 7, 30, 0, 0), 250, 16},
                          {EncodeDateTime(2015, 1, 10, 8, 0, 0, 0), 90}});
    Shown(&f.Form);
    EXPECT_EQ(GroupCaptions(f.Form), QStringList({"12/31/2014: 1", "01/02/2015: 1", "01/10/2015: 1"}));

    // Ungrouped (the panel's caption), then sorted by a click on "Date".
    QTest::mouseClick(f.Form.findChild<QLabel*>("GroupPanelCaption"), Qt::LeftButton);
    EXPECT_EQ(f.Form.Groups()->GroupColumn(), -1);
    EXPECT_TRUE(f.Form.findChild<QLabel*>("GroupPanelPrompt")->isVisibleTo(&f.Form));
    ClickHeader(f.Form, F::fDate);
    const Qt::SortOrder first = f.Form.Grid()->header()->sortIndicatorOrder();
    const std::vector<int> ascending{0, 1, 2}, descending{2, 1, 0};
    EXPECT_EQ(ShownRows(f.Form), first == Qt::AscendingOrder ? ascending : descending);
    ClickHeader(f.Form, F::fDate);
    EXPECT_EQ(ShownRows(f.Form), first == Qt::AscendingOrder ? descending : ascending);

    // By value: 90 < 100 < 250, whatever the texts.
    ClickHeader(f.Form, F::fValue);
    const bool up = f.Form.Grid()->header()->sortIndicatorOrder() == Qt::AscendingOrder;
    EXPECT_EQ(ShownRows(f.Form), up ? std::vector<int>({2, 0, 1}) : std::vector<int>({1, 0, 2}));

    // A click on the filter button opens no sort.
    const QRect button = static_cast<TGridFilterHeader*>(f.Form.Grid()->header())->FilterButtonRect(F::fEvent);
    ASSERT_TRUE(button.isValid());
    const int sorted = f.Form.Grid()->header()->sortIndicatorSection();
    QTest::mouseClick(f.Form.Grid()->header()->viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_EQ(f.Form.Grid()->header()->sortIndicatorSection(), sorted);
    auto* menu = f.Form.findChild<QMenu*>("GridFilterMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible()) << "the filter menu of the Event column";
    menu->close();

    // After sorting, a click still announces the reading's own index.
    ClickRow(f.Form, 1);
    ASSERT_FALSE(f.Fixture.LogbookIdx.empty());
    EXPECT_EQ(f.Fixture.LogbookIdx.back(), 1);
}

// Logbook to chart: a click moves the chart to the reading's page. Chart to logbook: the reading
// becomes the selected row, scrolled into view, whatever the grouping.
TEST(GlucoseLogbookForm, IndexTravelsBothWaysBetweenLogbookAndChart)
{
    TLogbookFixture f;
    f.Fixture.SetSettings(0, 70, 180, 14);
    const std::vector<TViewReading> readings = Months(3, 4);
    f.Fixture.ShowUser(f.Fixture.StoreUser(readings));
    Shown(&f.Form);
    TvmGlucoseChart& chart = *VMList->Get<TvmGlucoseChart>();
    ASSERT_GT(chart.Navigator().List().Count(), 1);
    const int newestPage = chart.Navigator().List().Index();

    // The row chosen as a click leaves it: current, selected, then the click.
    const QModelIndex row10 = ShownIndexOf(f.Form, 10, F::fTime);
    ASSERT_TRUE(row10.isValid());
    f.Form.Grid()->setCurrentIndex(row10);
    f.Form.Grid()->selectionModel()->select(row10, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Q_EMIT f.Form.Grid()->clicked(row10);
    ASSERT_FALSE(f.Fixture.LogbookIdx.empty());
    EXPECT_EQ(f.Fixture.LogbookIdx.back(), 10);
    EXPECT_EQ(chart.AnnotationIdx(), 10);
    EXPECT_EQ(chart.Navigator().List().Index(), 0) << "the oldest page holds reading 10";
    EXPECT_NE(newestPage, 0);
    EXPECT_TRUE(chart.Period().Contain(readings[10].Date));

    const int last = static_cast<int>(readings.size()) - 1;
    MsgRouter->Notify(enGlucoseChartIdxChange, last);
    EXPECT_EQ(GridCurrentDataRow(f.Form.Grid()), last);
    const QModelIndex current = f.Form.Grid()->currentIndex();
    EXPECT_TRUE(f.Form.Grid()->selectionModel()->isRowSelected(current.row(), current.parent()));
    EXPECT_TRUE(f.Form.Grid()->viewport()->rect().intersects(f.Form.Grid()->visualRect(current))) << "scrolled into view";

    // An index outside the list changes nothing.
    MsgRouter->Notify(enGlucoseChartIdxChange, last + 5);
    EXPECT_EQ(GridCurrentDataRow(f.Form.Grid()), last);
}

// A time reads the same in the logbook, the chart's callout and axis, and the exported file, with
// the morning and afternoon words of the language (Chinese writes the day's 24 hours).
TEST(GlucoseLogbookForm, TimesReadAsTheLanguageWritesThemInEveryWindowAndTheExport)
{
    struct TCase { int Language; const char* Morning; const char* Night; };
    const TCase cases[] = {{0, "오전 8:05", "오후 11:59"}, {2, "8:05", "23:59"}, {1, "8:05 AM", "11:59 PM"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Language);
        TLogbookFixture f;
        TvGlucoseChart chart;
        chart.resize(800, 400);
        chart.show();
        f.Fixture.SetSettings(0, 70, 180, 7);
        DB->Option().SetLanguage(c.Language);
        MsgRouter->Notify(enLanguageChanged);
        f.Fixture.ShowUser(f.Fixture.StoreUser({{March(1, 8, 5), 100, 0}, {March(1, 23, 59), 120, 0}}));
        Shown(&f.Form);
        const QString morning = QString::fromUtf8(c.Morning), night = QString::fromUtf8(c.Night);

        EXPECT_EQ(ShownIndexOf(f.Form, 0, F::fTime).data().toString(), morning);
        EXPECT_EQ(ShownIndexOf(f.Form, 1, F::fTime).data().toString(), night);

        ClickRow(f.Form, 1);
        ASSERT_TRUE(chart.CalloutActive());
        EXPECT_TRUE(chart.Callout()->Text().section(u'\n', 0, 0).endsWith(u' ' + night)) << chart.Callout()->Text().toStdString();

        // Less than a day of readings: the axis shows hours, written as the logbook writes them.
        auto* axis = qobject_cast<QCategoryAxis*>(chart.Chart()->chart()->axes(Qt::Horizontal).value(0));
        ASSERT_NE(axis, nullptr);
        QStringList hours;
        for (int h = 1; h < 24; ++h)
            hours << i18n->TimeStr(March(1, h, 0));
        int hourLabels = 0;
        for (QString label : axis->categoriesLabels()) {
            label.remove(QChar(0x200B));
            hourLabels += hours.contains(label);
            EXPECT_TRUE(hours.contains(label) || label == i18n->DateStr(March(1, 0, 0)) || label == i18n->DateStr(March(2, 0, 0)))
                << label.toStdString();
        }
        EXPECT_GT(hourLabels, 2);

        auto* vm = VMList->Get<TvmGlucoseExportDlg>();
        const QString file = f.Fixture.DataFolder() + QStringLiteral("/times.xls");
        vm->SetOnOpen([vm, file] {
            vm->SetExportFileName(file);
            vm->Export(TExportKind::ekFile, TExportPeriod::epComplete, TOutputFmt::ofExcel);
            return false;
        });
        MsgRouter->Excute(enGlucoseExportDlgOpen, TGlucoseExportInfo{TOutputFmt::ofExcel, 0});
        vm->SetOnOpen(nullptr);
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(written.readAll());
        for (const QString& time : {morning, night}) {
            SCOPED_TRACE(time.toStdString());
            EXPECT_TRUE(xml.contains(QStringLiteral("<Data ss:Type=\"String\">%1</Data>").arg(time)));
        }
    }
}

// A day's caption row answers for the whole row: it spans the grid, any point of it is the day's
// row, and a press on its open/closed mark closes and opens the day.
TEST(GlucoseLogbookForm, DayRowsSpanTheGridAndCloseFromTheirMark)
{
    TLogbookFixture f;
    f.Fixture.SetSettings(0, 70, 180);
    f.Fixture.ShowUser(f.Fixture.StoreUser({{March(1, 7), 100}, {March(1, 12), 120}, {March(2, 8), 90}}));
    Shown(&f.Form);
    TGridTreeView* grid = f.Form.Grid();
    const QAbstractItemModel* m = grid->model();
    const QModelIndex day = m->index(0, 0);
    ASSERT_TRUE(grid->isExpanded(day));
    const QRect caption = grid->visualRect(m->index(0, F::fTime));
    EXPECT_EQ(caption.left(), 0);
    EXPECT_EQ(caption.width(), grid->header()->length()) << "the caption row spans every column";
    EXPECT_EQ(grid->indexAt(caption.center()), day);

    const QPoint mark(grid->columnViewportPosition(F::fDate) + grid->indentation() / 2, caption.center().y());
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, mark);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, mark);
    EXPECT_FALSE(grid->isExpanded(day));
    EXPECT_EQ(ShownRows(f.Form).size(), 3u) << "the rows stay, only hidden";
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, mark);
    EXPECT_TRUE(grid->isExpanded(day));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, caption.center());
    EXPECT_TRUE(grid->isExpanded(day)) << "a click beside the mark leaves the day open";
    EXPECT_TRUE(f.Fixture.LogbookIdx.empty()) << "a caption row is no reading";
}

TEST(GlucoseLogbookForm, Screenshot)
{
    // Pictures for a person to look at, only when asked for: grouped, sorted by value, a filter
    // on, in Korean, Finnish and Italian.
    const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "VELTRANA_SHOT_DIR not set";
    }
    TLogbookFixture f;
    f.Fixture.SetSettings(1, 70, 180);
    f.Fixture.ShowUser(f.Fixture.StoreUser(Months(1, 4)));
    for (const auto& [language, name] : {std::pair{0, "ko"}, std::pair{3, "fi"}, std::pair{5, "it"}}) {
        DB->Option().SetLanguage(language);
        MsgRouter->Notify(enLanguageChanged);
        MsgRouter->Notify(enPreferencesChanged);
        f.Form.Groups()->sort(F::fValue, Qt::DescendingOrder);
        f.Form.Grid()->header()->setSortIndicator(F::fValue, Qt::DescendingOrder);
        f.Form.FilterMenu("Event")->findChild<QAction*>("Filter0")->trigger();
        Shown(&f.Form).save(QStringLiteral("%1/logbook-%2.png").arg(folder, QString::fromLatin1(name)));
        f.Form.FilterMenu("Event")->findChild<QAction*>("FilterAll")->trigger();
    }
}

// At the page's width and at the narrowest the logbook allows, in a language with short captions
// and one with long ones: the columns, captions and filter buttons whole, fit the list side by
// side, so there is no horizontal scroll bar, and a list that fits shows its last row whole.
TEST(GlucoseLogbookForm, ColumnsFitTheListWithoutAHorizontalScrollBar)
{
    const TextsFit::TProgramStyle style;
    TLogbookFixture f;
    f.Fixture.SetSettings(0, 70, 180);
    std::vector<TFixtureReading> few, many;
    for (int i = 0; i < 40; ++i)
        (i < 4 ? few : many).push_back({March(1 + i / 3, 7 + 5 * (i % 3)), 100 + i, 16});
    many.insert(many.begin(), few.begin(), few.end());
    QTreeView* grid = f.Form.Grid();
    for (const int language : {1, 3}) {
        SCOPED_TRACE(TextsFit::kLanguages[language]);
        TextsFit::SwitchLanguage(language);
        for (const std::vector<TFixtureReading>* readings : {&few, &many}) {
            SCOPED_TRACE(readings->size());
            f.Fixture.ShowUser(f.Fixture.StoreUser(*readings));
            for (const int width : {373, f.Form.minimumSizeHint().width()}) {
                SCOPED_TRACE(width);
                f.Form.resize(width, 420);
                Shown(&f.Form);
                EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
                EXPECT_LE(grid->header()->length(), grid->viewport()->width());
                for (int c = F::fDate; c <= F::fValue; ++c)
                    EXPECT_GE(grid->header()->sectionSize(c), grid->header()->sectionSizeHint(c)) << c;
                if (readings == &few) {
                    const QAbstractItemModel* m = grid->model();
                    const QModelIndex lastDay = m->index(m->rowCount() - 1, 0);
                    const QModelIndex last = m->index(m->rowCount(lastDay) - 1, F::fValue, lastDay);
                    EXPECT_LE(grid->visualRect(last).bottom(), grid->viewport()->height()) << "the last row is cut";
                }
            }
        }
    }
    TextsFit::SwitchLanguage(1);
}
