// The statistics view: the matrix of a hand-made week as the view model computes it, the period
// items with their dates, the counters, and the period a report forces.
#include "view/_v.Glucose.Analyser.h"

#include "GlucoseFormFixture.h"
#include "framework/mGrid.Model.h"
#include "view/_v.Glucose.Analyser.Grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableView>

namespace {

// March 4 to 10, 2024 is Monday to Sunday; the targets are 70 and 180.
std::vector<TFormReading> Week()
{
    // Eight readings from Monday to Sunday; Saturday, March 9, has none, which gives the all-zero
    // Sat row below.
    return {
        {MarchAt(4, 8), 60, 0x10},  {MarchAt(4, 10), 200, 0x20}, {MarchAt(5, 8), 100, 0x10}, {MarchAt(5, 20), 150},
        {MarchAt(6, 12), 250, 0x20}, {MarchAt(7, 7), 120, 2},     {MarchAt(8, 9), 90},        {MarchAt(10, 18), 50, 0x10},
    };
}

// Form is created only by Show, so a test can set the fixture's settings before the view exists.
class AnalyserForm : public ::testing::Test
{
protected:
    void Show()
    {
        Form = std::make_unique<TvGlucoseAnalyser>();
        // Fixed at 723 by 400; processEvents then lets the shown form lay itself out before it is
        // read.
        Form->resize(723, 400);
        Form->show();
        QApplication::processEvents();
    }
    TvmGlucoseAnalyser& Vm() const { return *Form->Getvm(); }
    // Reads a cell through the provider by field name, so the checks do not depend on column
    // order.
    QString Cell(int ARow, const char* AField) const { return Form->Provider()->Cell(ARow, QString::fromLatin1(AField)).toString(); }
    QComboBox* Combo() const { return Form->ComboBoxPeriodType(); }
    QLabel* Label(const char* AName) const { return Form->findChild<QLabel*>(AName); }

    TGlucoseFormFixture Fixture;
    std::unique_ptr<TvGlucoseAnalyser> Form;
};

TEST_F(AnalyserForm, BeforeAnyReadingsTheViewWaits)
{
    Show();
    EXPECT_FALSE(Combo()->isEnabled());
    EXPECT_FALSE(Label("LabelAnalysisWay")->isEnabled());
    EXPECT_EQ(Label("LabelAnalysisWay")->text(), "Analysis period: ");
    EXPECT_EQ(Combo()->itemText(0), "Total");
    EXPECT_EQ(Combo()->itemText(1), "Graph");
    EXPECT_EQ(Label("LabelTotalCnt")->text(), "-");
    EXPECT_EQ(Form->Grid()->model()->rowCount(), 0);
    auto* empty = Form->findChild<QLabel*>("EmptyText");
    ASSERT_NE(empty, nullptr);
    // With no readings the grid has no rows, and the EmptyText label shows instead.
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), "There is no data to display.");
}

TEST_F(AnalyserForm, MatrixOfAHandMadeWeekShowsWhatTheViewModelComputes)
{
    Fixture.SetSettings(0, 70, 180, 7);
    Show();
    std::vector<TFormReading> readings = Week();
    // The extra reading on March 1 widens the Total period to March 1 to 10, while the Graph
    // period stays on the 7-day chart page of March 4 to 10.
    readings.insert(readings.begin(), {MarchAt(1, 12), 400});   // before the chart's page
    Fixture.ShowUser(Fixture.StoreUser(readings));
    EXPECT_TRUE(Combo()->isEnabled());
    EXPECT_EQ(Combo()->itemText(0), "Total: 03/01/2024 ~03/10/2024");
    EXPECT_EQ(Combo()->itemText(1), "Graph: 03/04/2024 ~03/10/2024");
    // Row 3 is the Total row: 8 of the 9 readings fall in the Total period.
    EXPECT_EQ(Cell(3, "Count"), "8") << "Total: every reading but the control solution";

    Combo()->setCurrentIndex(1);
    EXPECT_EQ(Vm().PeriodType(), 1);
    // Graph mode has 11 rows: four kind rows (three kinds plus Total), then seven weekday rows,
    // Monday first.
    ASSERT_EQ(Form->Grid()->model()->rowCount(), 11);
    for (int row = 0; row < 11; ++row)
        for (int c = 0; c < TvmGlucoseAnalyser::ColAnalyserCnt; ++c) {
            // Rows 0 to 3 come from GetCells, and rows 4 to 10 come from GetCellDayStrs with day
            // row - 4, so every cell must equal what the view model computes.
            const QString want = row < 4 ? Vm().GetCells(TAnalyserRowHelper::Create(row), TAnalyserColHelper::Create(c))
                                         : Vm().GetCellDayStrs(TDayHelper::Create(row - 4), TAnalyserColHelper::Create(c));
            EXPECT_EQ(Form->Provider()->Cell(row, TvmGlucoseAnalyser::GetColStrs(c)).toString(), want) << row << "," << c;
        }

    // By hand, over March 4 to 10.
    struct Row { int Row; const char* Kind; const char* Avg; const char* Min; const char* Max; const char* Hypo; const char* Other; const char* Hyper; const char* Count; };
    // Worked with targets 70 and 180. Pre-meal averages (60 + 100 + 50) / 3 = 70, with 60 and 50
    // below 70. Post-meal averages (200 + 250) / 2 = 225, both above 180. Total has 7 readings: 2
    // low, 3 in range (100, 150, 90) and 2 high. Monday has 60 and 200, which average 130. The
    // Total average is not compared.
    const std::vector<Row> rows = {
        {0, "Pre-meal", "70", "50", "100", "2", "1", "0", "3"},
        {1, "Post-meal", "225", "200", "250", "0", "0", "2", "2"},
        {2, "Other", "120", "90", "150", "0", "2", "0", "2"},
        {3, "Total", nullptr, "50", "250", "2", "3", "2", "7"},
        {4, "Mon", "130", "60", "200", "1", "0", "1", "2"},
        {5, "Tue", "125", "100", "150", "0", "2", "0", "2"},
        {9, "Sat", "0", "0", "0", "0", "0", "0", "0"},
        {10, "Sun", "50", "50", "50", "1", "0", "0", "1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "row " << r.Row << " " << r.Kind);
        EXPECT_EQ(Cell(r.Row, "Kind"), r.Kind);
        if (r.Avg) {
            EXPECT_EQ(Cell(r.Row, "Avg"), r.Avg) << r.Kind;
        }
        EXPECT_EQ(Cell(r.Row, "Min"), r.Min) << r.Kind;
        EXPECT_EQ(Cell(r.Row, "Max"), r.Max) << r.Kind;
        EXPECT_EQ(Cell(r.Row, "Hypo"), r.Hypo) << r.Kind;
        EXPECT_EQ(Cell(r.Row, "Other"), r.Other) << r.Kind;
        EXPECT_EQ(Cell(r.Row, "Hyper"), r.Hyper) << r.Kind;
        EXPECT_EQ(Cell(r.Row, "Count"), r.Count) << r.Kind;
    }

    // The counters: all readings, those analysed, control solution.
    EXPECT_EQ(Label("LabelTotalCnt")->text(), "8");
    EXPECT_EQ(Label("LabelAvailableCnt")->text(), "7");
    EXPECT_EQ(Label("LabelCSCnt")->text(), "1");
    for (const char* name :
        {"ImageTotalCnt", "LabelTotalCnt", "ImageAvailableCnt", "LabelAvailableCnt", "ImageCSCnt", "LabelCSCnt"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Label(name)->isVisible());
    }
    SaveShot(Form->grab().toImage(), QStringLiteral("analyser-week"));
}

TEST_F(AnalyserForm, CountColumnsAreWrittenInTheirTargetColours)
{
    Fixture.SetSettings(0, 70, 180, 7);
    Show();
    Fixture.ShowUser(Fixture.StoreUser(Week()));
    QApplication::processEvents();
    // The grab follows processEvents, so the grid has painted its cells.
    const QImage shot = Form->grab().toImage();
    struct Case { const char* Field; int Column; QColor Color; };
    // For the Total row, the Hypo and Hyper columns must give their colour as the Foreground role
    // and also show it on screen.
    for (const Case& c : {Case{"Hypo", 5, QColor(0x1A, 0x6C, 0xD2)}, Case{"Hyper", 7, QColor(0xFA, 0x55, 0x35)}}) {
        SCOPED_TRACE(c.Field);
        const QModelIndex cell = Form->Grid()->model()->index(3, c.Column);
        EXPECT_EQ(cell.data(TGridRole::Foreground).value<quint32>(), c.Color.rgba()) << c.Field;
        // The cell rectangle is moved from viewport coordinates into form coordinates to match the
        // grab.
        const QRect rect = Form->Grid()->visualRect(cell).translated(Form->Grid()->viewport()->mapTo(Form.get(), QPoint(0, 0)));
        bool found = false;
        for (int y = rect.top(); y <= rect.bottom() && !found; ++y)
            for (int x = rect.left(); x <= rect.right() && !found; ++x)
                found = Near(shot.pixelColor(x, y), c.Color, 30);
        EXPECT_TRUE(found) << c.Field << " text in its colour";
    }
    auto* header = qobject_cast<TGroupedHeaderView*>(Form->Grid()->horizontalHeader());
    ASSERT_NE(header, nullptr);
    // The count columns share one group caption; header 6 reads Target and header 8 reads Sum.
    EXPECT_EQ(header->GroupCaption(), "Count of measurement");
    EXPECT_EQ(Form->Grid()->model()->headerData(6, Qt::Horizontal).toString(), "Target");
    EXPECT_EQ(Form->Grid()->model()->headerData(8, Qt::Horizontal).toString(), "Sum");
}

TEST_F(AnalyserForm, WithoutControlSolutionOnlyTheTotalCounterShows)
{
    Fixture.SetSettings(0, 70, 180, 7);
    Show();
    // Neither reading is control solution, so only the total counter has something to show.
    Fixture.ShowDownload({{MarchAt(4), 100}, {MarchAt(5), 60}});
    EXPECT_EQ(Label("LabelTotalCnt")->text(), "2");
    EXPECT_TRUE(Label("LabelTotalCnt")->isVisible());
    for (const char* name : {"ImageAvailableCnt", "LabelAvailableCnt", "ImageCSCnt", "LabelCSCnt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Label(name)->isVisible());
    }
}

TEST_F(AnalyserForm, AReportShowsGraphAndGivesThePersonsChoiceBack)
{
    Fixture.SetSettings(0, 70, 180, 7);
    Show();
    std::vector<TFormReading> readings = Week();
    readings.insert(readings.begin(), {MarchAt(1, 12), 400});
    Fixture.ShowUser(Fixture.StoreUser(readings));
    ASSERT_EQ(Combo()->currentIndex(), 0);
    // A report start forces Graph, so the grid shows the chart page's 7 readings; the report's end
    // restores the person's Total.
    Fixture.Send(enGlucoseReportDlgBegin);
    EXPECT_EQ(Combo()->currentIndex(), 1);
    EXPECT_EQ(Cell(3, "Count"), "7") << "the chart page's statistics";
    Fixture.Send(enGlucoseReportDlgEnd);
    EXPECT_EQ(Combo()->currentIndex(), 0);
    EXPECT_EQ(Cell(3, "Count"), "8");
    // The export's second end changes nothing.
    Combo()->setCurrentIndex(1);
    Combo()->setCurrentIndex(0);
    // With the person's choice already back on Total, a second end must not move it.
    Fixture.Send(enGlucoseReportDlgEnd);
    EXPECT_EQ(Combo()->currentIndex(), 0);
    EXPECT_EQ(Vm().PeriodType(), 0);
}

TEST_F(AnalyserForm, PersonWithoutReadingsShowsNoDates)
{
    Fixture.SetSettings(0, 70, 180, 7);
    Show();
    Fixture.ShowUser(Fixture.StoreUser(Week()));
    // Showing a person with no readings must drop the dates from both items and set the counters
    // to 0.
    Fixture.ShowUser(Fixture.StoreUser({}));
    EXPECT_EQ(Combo()->itemText(0), "Total");
    EXPECT_EQ(Combo()->itemText(1), "Graph");
    EXPECT_FALSE(Combo()->isEnabled());
    EXPECT_EQ(Label("LabelTotalCnt")->text(), "0");
    EXPECT_EQ(Cell(3, "Count"), "0");
}

} // namespace
