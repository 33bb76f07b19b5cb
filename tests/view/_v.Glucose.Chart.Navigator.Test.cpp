// The chart's page navigator as the program has it: docked in the chart's bar in both layouts of
// the readings page, its buttons, period choices and logbook clicks move the chart page, and the
// statistics' "Graph" item follows; the value axis keeps its labels whole at every height.
#include "view/_v.Glucose.Chart.h"

#include "GlucoseFormFixture.h"
#include "TextsFit.h"
#include "framework/mGrid.Model.h"
#include "model/m.Preference.h"
#include "support/DialogAnswer.h"
#include "view/_frDateNavigator.h"
#include "view/_v.Glucose.Analyser.h"
#include "view/_v.Glucose.Chart.Callout.h"
#include "view/_v.Glucose.Chart.Plot.h"
#include "view/_v.Glucose.Logbook.h"
#include "view/_v.Glucose.Logbook.Grid.h"
#include "view/_v.Glucose.SingleView.h"
#include "view/_v.Glucose.TabView.h"
#include "view/_v.User.Glucose.h"
#include "viewmodel/vm.Glucose.Logbook.Provider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>

namespace {

// The start-up forms in the program's order, with the readings page that docks them.
struct TProgramForms
{
    // The fixture is the first member, so it is built before any form and, being destroyed last,
    // outlives every form torn down in the destructor.
    TGlucoseFormFixture Fixture;
    // Every form exists before Open builds the readings page. The tests then find the chart form
    // inside the single view's panel or the tab view's sheet, so these forms have to be there
    // first.
    std::unique_ptr<TvGlucoseTabView> Tab = std::make_unique<TvGlucoseTabView>();
    std::unique_ptr<TvGlucoseSingleView> Single = std::make_unique<TvGlucoseSingleView>();
    std::unique_ptr<TvGlucoseLogbook> Logbook = std::make_unique<TvGlucoseLogbook>();
    std::unique_ptr<TvGlucoseChart> Chart = std::make_unique<TvGlucoseChart>();
    std::unique_ptr<TvGlucoseAnalyser> Analyser = std::make_unique<TvGlucoseAnalyser>();
    std::unique_ptr<TvUserGlucose> Page;

    // Open is called after the settings and the layout preference are set, so the page is built
    // with them. processEvents lets the shown page finish its pending layout and painting before
    // any check reads positions or texts.
    void Open()
    {
        Page = std::make_unique<TvUserGlucose>();
        // The fixed size makes every run lay the page and the navigator out the same way.
        Page->resize(1135, 700);
        Page->show();
        QApplication::processEvents();
    }
    // The explicit resets fix the teardown order: the page first, then the forms from the last
    // created to the first. The fixture goes after them, as the first-declared member.
    ~TProgramForms()
    {
        Page.reset();
        Analyser.reset();
        Chart.reset();
        Logbook.reset();
        Single.reset();
        Tab.reset();
    }
    // The navigator frame comes from the chart form. Every lookup below searches the frame's
    // descendants by object name, so a renamed control makes InFrame return null.
    TfrDateNavigator* Frame() const { return Chart->DateNavigator(); }
    template <class W> W* InFrame(const char* AName) const { return Frame()->findChild<W*>(QString::fromLatin1(AName)); }
    // Press requires the button to exist and be enabled before it clicks. As in any gtest helper
    // returning void, the ASSERT leaves only this helper, so the calling test goes on after a
    // failure.
    void Press(const char* AButton) const
    {
        QToolButton* b = InFrame<QToolButton>(AButton);
        ASSERT_TRUE(b && b->isEnabled()) << AButton;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The position label reads "current/count", for example "2/3". It is read without a null
    // check.
    QString Pos() const { return InFrame<QLabel>("LabelPagePos")->text(); }
    // The start of the chart's current period. The tests compare it with the date of the page's
    // first reading.
    TDateTime Oldest() const { return Chart->Getvm()->Period().Min; }
    // Entry 1 of the statistics' period combo. The tests expect its text to start with "Graph: "
    // and the chart page's first date.
    QString GraphItem() const { return Analyser->ComboBoxPeriodType()->itemText(1); }
    // The logbook grid is walked as a two-level tree: top-level rows group child rows. The child
    // whose time cell carries ADataRow under the DataRow role is the one clicked.
    void ClickLogbookRow(int ADataRow) const
    {
        QTreeView* grid = Logbook->Grid();
        const QAbstractItemModel* m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex top = m->index(r, 0);
            for (int c = 0; c < m->rowCount(top); ++c) {
                const QModelIndex at = m->index(c, TGlucoseLogbookProvider::fTime, top);
                if (at.data(TGridRole::DataRow).toInt() != ADataRow)
                    continue;
                // The row is scrolled into view and events are processed so its visual rect lies
                // inside the viewport when the click is sent there.
                grid->scrollTo(at);
                QApplication::processEvents();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
                return;
            }
        }
        // Reached only when no child row carries that data row. The test is marked failed and goes
        // on.
        ADD_FAILURE() << "no logbook row " << ADataRow;
    }
};

// The layout is kept in the chart preference reached through the service list. The tests set it
// before Open so the page is built in that layout.
void SetLayout(TChartLayout ALayout) { ServiceList->Get<TPreferenceChart>()->SetLayout(ALayout); }

} // namespace

TEST(ChartNavigator, DockedInTheChartsBarInBothLayoutsAndPagesTheChartAndTheGraphPeriod)
{
    for (const TChartLayout layout : {TChartLayout::clSingle, TChartLayout::clTab}) {
        SCOPED_TRACE(layout == TChartLayout::clSingle ? "single" : "tab");
        // A fresh set of forms for each layout, so no page, period or docking carries over from
        // the previous pass.
        TProgramForms f;
        // Unit 0, target range 70 to 180, page period 7 days.
        f.Fixture.SetSettings(0, 70, 180, 7);
        SetLayout(layout);
        f.Open();
        // With 7-day pages counted back from the newest reading: page 3 holds March 17 and 18,
        // page 2 holds March 9, page 1 holds March 1. Hence "3/3" and an oldest date of March 17
        // at first.
        f.Fixture.ShowUser(f.Fixture.StoreUser({{MarchAt(1), 100}, {MarchAt(9), 110}, {MarchAt(17), 120}, {MarchAt(18), 130}}));
        QApplication::processEvents();

        ASSERT_NE(f.Frame(), nullptr);
        // The frame must sit in the chart form's own host, whichever view hosts the chart form.
        EXPECT_EQ(f.Frame()->parentWidget(), f.Chart->NavigatorHost());
        EXPECT_TRUE(f.Frame()->isVisible()) << "the frame is on screen";
        // The frame and the chart's view model must share one navigator object, not two copies
        // kept in step.
        EXPECT_EQ(&f.Frame()->Navigator(), &f.Chart->Getvm()->Navigator());
        EXPECT_EQ(f.InFrame<QLabel>("LabelDayUnit")->text(), "Day ");
        const QWidget* sheet = layout == TChartLayout::clSingle ? f.Single->PanelChart() : f.Tab->TabSheetChart();
        EXPECT_TRUE(f.Chart->isVisible() && f.Chart->parentWidget() == sheet);

        // Each step gives the button to press, the position expected after it, and the March day
        // expected as the page's oldest.
        struct Step { const char* Button; const char* Pos; int OldestDay; };
        EXPECT_EQ(f.Pos(), "3/3") << "the newest page first";
        EXPECT_EQ(f.Oldest(), MarchAt(17));
        EXPECT_EQ(f.GraphItem(), "Graph: 03/17/2024 ~03/18/2024");
        // Prior goes from 3 to 2 (March 9), First to 1 (March 1), Next back to 2, and Last to 3
        // (March 17). Each step checks the label, the view model's period, the first point the
        // plot draws and the Graph item.
        for (const Step& s : {Step{"ButtonPrior", "2/3", 9}, Step{"ButtonFirst", "1/3", 1}, Step{"ButtonNext", "2/3", 9},
                              Step{"ButtonLast", "3/3", 17}}) {
            SCOPED_TRACE(s.Button);
            f.Press(s.Button);
            EXPECT_EQ(f.Pos(), s.Pos) << s.Button;
            EXPECT_EQ(f.Oldest(), MarchAt(s.OldestDay)) << s.Button;
            EXPECT_EQ(f.Chart->Chart()->Page().Points.front().Date, MarchAt(s.OldestDay)) << "the chart draws that page";
            // The Graph item shows the day with two digits, so day 9 has to appear as
            // "03/09/2024".
            EXPECT_TRUE(f.GraphItem().startsWith(QStringLiteral("Graph: 03/%1/2024").arg(s.OldestDay, 2, 10, QChar('0'))))
                << f.GraphItem().toStdString();
        }

        // "+" gives 14 days: {18, 17, 9} and {1}; the period is kept in the settings.
        f.Press("ButtonPageInc");
        // At 14 days, pages run back from March 18: one holds March 18, 17 and 9, the other March
        // 1. The position is then "2/2" with March 9 oldest.
        EXPECT_EQ(f.Pos(), "2/2");
        EXPECT_EQ(f.Oldest(), MarchAt(9));
        EXPECT_EQ(f.Chart->Getvm()->PagePariod(), 14);

        // The period dialog: 30 days hold every reading on one page.
        f.Frame()->PeriodDlg = [](int& APeriod) { APeriod = 30; return true; };
        QTest::mouseClick(f.InFrame<QLabel>("LabelPagePeriod"), Qt::LeftButton);
        // Thirty days reach back past March 1, so one page starts at the oldest reading.
        EXPECT_EQ(f.Pos(), "1/1");
        EXPECT_EQ(f.Oldest(), MarchAt(1));
        EXPECT_EQ(f.InFrame<QLabel>("LabelPagePeriod")->text(), "30");
        EXPECT_EQ(f.Chart->Getvm()->PagePariod(), 30);
    }
}

TEST(ChartNavigator, SwitchingTheLayoutKeepsTheFrameAndThePageShown)
{
    TProgramForms f;
    f.Fixture.SetSettings(0, 70, 180, 7);
    SetLayout(TChartLayout::clSingle);
    f.Open();
    f.Fixture.ShowUser(f.Fixture.StoreUser({{MarchAt(1), 100}, {MarchAt(9), 110}, {MarchAt(17), 120}}));
    // Page 2 of 3 is shown before the switch, so the check after it can tell a kept page from a
    // reset to the newest.
    f.Press("ButtonPrior");
    ASSERT_EQ(f.Pos(), "2/3");

    // The chart form's own tab-view button changes the layout. Afterwards the chart form must sit
    // on the tab sheet, and the frame must still be in the chart's host with the same page.
    QTest::mouseClick(f.Chart->findChild<QToolButton*>("ButtonTabView"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(f.Chart->parentWidget(), f.Tab->TabSheetChart());
    EXPECT_EQ(f.Frame()->parentWidget(), f.Chart->NavigatorHost());
    EXPECT_TRUE(f.Frame()->isVisible());
    EXPECT_EQ(f.Pos(), "2/3");
    EXPECT_EQ(f.Oldest(), MarchAt(9));
    // Next from page 2 must reach page 3, whose oldest reading is March 17, so the navigator still
    // drives the chart after the move.
    f.Press("ButtonNext");
    EXPECT_EQ(f.Oldest(), MarchAt(17));
}

TEST(ChartNavigator, ALogbookRowMovesTheChartToItsPageWithTheCalloutAndTheGraphItemFollows)
{
    TProgramForms f;
    // A 14-day page period for this test.
    f.Fixture.SetSettings(0, 70, 180, 14);
    f.Open();
    // About three months, one reading a day at varying hours.
    std::vector<TFormReading> readings;
    // Ninety daily readings from January 1. The hour is 8 + d % 10 and the value 60 + (d * 37) %
    // 200, which stays within 60..259. With 14-day pages back from the newest, 6 × 14 = 84 days
    // leave 6 more, so there are 7 pages.
    for (int d = 0; d < 90; ++d)
        readings.push_back({EncodeDateTime(2024, 1, 1, 8 + d % 10, 0, 0, 0) + d, 60 + (d * 37) % 200});
    f.Fixture.ShowUser(f.Fixture.StoreUser(readings));
    QApplication::processEvents();
    ASSERT_EQ(f.Pos(), "7/7");
    const QString newest = f.GraphItem();

    // Data row 3 is the reading of January 4, among the first six days, so clicking it must move
    // the chart from the newest page to "1/7".
    f.ClickLogbookRow(3);
    EXPECT_EQ(f.Pos(), "1/7");
    EXPECT_TRUE(f.Chart->Chart()->OnPage(3));
    ASSERT_TRUE(f.Chart->CalloutActive());
    // The callout has to name that reading: its text begins with the view model's date string for
    // index 3.
    EXPECT_TRUE(f.Chart->Callout()->Text().startsWith(f.Chart->Getvm()->GetDateStr(3)));
    // The anchor is kept in scene coordinates. Mapped into the plot, it must lie within 1.5 pixels
    // of where reading 3 is drawn.
    const QPointF anchor = f.Chart->Chart()->mapFromScene(f.Chart->Callout()->Anchor());
    const QPointF point = f.Chart->Chart()->PositionOf(f.Chart->Getvm()->GetDateTime(3), f.Chart->Getvm()->GetValueToChartX(3));
    EXPECT_LE(std::abs(anchor.x() - point.x()), 1.5);
    EXPECT_LE(std::abs(anchor.y() - point.y()), 1.5);
    // The statistics follow the page change made from the logbook: the Graph item differs from the
    // newest page's text and begins with the chart's new period start.
    EXPECT_NE(f.GraphItem(), newest);
    EXPECT_TRUE(f.GraphItem().startsWith(QStringLiteral("Graph: ") + f.Chart->Getvm()->PeriodMinStr())) << f.GraphItem().toStdString();
}

TEST(ChartNavigator, ValueAxisLabelsStayWholeAtEveryHeight)
{
    TGlucoseFormFixture fixture;
    for (const int unit : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "unit " << unit);
        // Each unit in turn, with targets 70 and 180 and a 14-day page.
        fixture.SetSettings(unit, 70, 180, 14);
        // Readings of 90, 243 and 120 set the highest value the axis must hold.
        fixture.ShowUser(fixture.StoreUser({{MarchAt(1), 90}, {MarchAt(2), 243}, {MarchAt(3), 120}}));
        for (const int height : {90, 120, 150, 200, 260, 400, 700}) {
            SCOPED_TRACE(testing::Message() << "height " << height);
            // A new form for each height, so each size starts from a fresh layout.
            TvGlucoseChart form;
            form.resize(700, height + 23);
            form.show();
            // The timeline message is sent after show, so the newly built form draws the current
            // person's readings.
            fixture.Send(enGlucoseTimeLineDraw);
            QApplication::processEvents();
            // The plot gets the height: the bar above it may have taken a second line for the period.
            form.resize(700, height + form.height() - form.Chart()->height());
            QApplication::processEvents();
            ASSERT_TRUE(form.Chart()->isVisible());
            const auto* axis = qobject_cast<QValueAxis*>(form.Chart()->chart()->axes(Qt::Vertical).value(0));
            ASSERT_NE(axis, nullptr);
            EXPECT_FALSE(axis->labelsTruncated()) << "unit " << unit << " height " << height;
            EXPECT_LE(axis->tickInterval(), axis->max()) << "at least two labels, height " << height;
            // Labels one above the other, never over each other.
            const double spacing = axis->tickInterval() * form.Chart()->chart()->plotArea().height() / (axis->max() - axis->min());
            EXPECT_GE(spacing, QFontMetricsF(axis->labelsFont()).height()) << "height " << height;
        }
        // The report's bitmaps are drawn by a chart of their own.
        for (const QSize size : {QSize(480, 100), QSize(700, 160), QSize(1000, 300)}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
            TChartPage page;
            // A page with no points and only a value top: the fixed top of each unit, 600 for unit
            // 0 and 33.314827 for unit 1.
            page.ValueMax = unit == 0 ? 600 : 33.314827;
            TGlucoseChartPlot plot;
            // With WA_DontShowOnScreen, show() sizes and lays the plot out without a window
            // appearing.
            plot.setAttribute(Qt::WA_DontShowOnScreen);
            plot.resize(size);
            plot.show();
            plot.Assign(page);
            QApplication::processEvents();
            const auto* axis = qobject_cast<QValueAxis*>(plot.chart()->axes(Qt::Vertical).value(0));
            EXPECT_FALSE(axis->labelsTruncated()) << "unit " << unit << " bitmap " << size.width() << "x" << size.height();
        }
    }
}

// In every language and layout no control of the navigator overlaps another (the track bar included, which has no
// caption) or leaves the frame, or runs past an end of the chart's bar.
TEST(ChartNavigator, NoTwoControlsOverlapInAnyLanguage)
{
    const TextsFit::TProgramStyle style;
    for (const TChartLayout layout : {TChartLayout::clSingle, TChartLayout::clTab}) {
        SCOPED_TRACE(layout == TChartLayout::clTab ? "tabs" : "single");
        TProgramForms f;
        SetLayout(layout);
        f.Open();
        f.Fixture.ShowUser(f.Fixture.StoreUser({{MarchAt(1), 100}, {MarchAt(9), 110}, {MarchAt(17), 120}}));
        // All six languages of TextsFit::kLanguages, switched one after another on the same page.
        for (int language = 0; language < 6; ++language) {
            SCOPED_TRACE(TextsFit::kLanguages[language]);
            TextsFit::SwitchLanguage(language);
            for (const int width : {1106}) {
                SCOPED_TRACE(width);
                f.Page->resize(width, 700);
                // Several rounds of event processing, since handling one round of layout work
                // after a language switch and a resize can post more.
                for (int i = 0; i < 3; ++i)
                    QApplication::processEvents();
                const TfrDateNavigator* frame = f.Frame();
                ASSERT_TRUE(frame->isVisible());
                std::vector<const QWidget*> shown;
                // Only the frame's direct children that are visible relative to the frame are
                // compared. Nested widgets lie inside their parents by design.
                for (const QWidget* w : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                    if (w->isVisibleTo(frame))
                        shown.push_back(w);
                QWidget* bar = f.Chart->findChild<QWidget*>(QStringLiteral("PanelNavigator"));
                for (size_t i = 0; i < shown.size(); ++i) {
                    EXPECT_TRUE(frame->rect().contains(shown[i]->geometry())) << shown[i]->objectName().toStdString() << " leaves the frame";
                    // Each control's left edge is mapped into the bar's coordinates. Left at 0 or
                    // more and right at the bar's width or less means the bar does not clip it.
                    const int left = shown[i]->mapTo(bar, QPoint(0, 0)).x();
                    EXPECT_TRUE(left >= 0 && left + shown[i]->width() <= bar->width())
                        << shown[i]->objectName().toStdString() << " is cut by the chart's bar";
                    // Each pair of controls is compared once, since j always starts after i.
                    for (size_t j = i + 1; j < shown.size(); ++j)
                        EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                            << shown[i]->objectName().toStdString() << " overlaps " << shown[j]->objectName().toStdString();
                }
                SaveShot(bar->grab().toImage(), QStringLiteral("navigator-%1-%2-%3").arg(QString::fromLatin1(TextsFit::kLanguages[language])).arg(width).arg(layout == TChartLayout::clTab ? "tab" : "single"));
            }
        }
        // Language 1 is restored after each layout, so the next pass and later tests start in it.
        TextsFit::SwitchLanguage(1);
    }
}

// Leaving the period dialog without OK, with "Total" chosen in the statistics, changes nothing:
// the statistics still count every reading, the chart keeps its page and period.
TEST(ChartNavigator, LeavingThePeriodDialogWithoutOkChangesNothing)
{
    TProgramForms f;
    f.Fixture.SetSettings(0, 70, 180, 7);
    SetLayout(TChartLayout::clTab);
    f.Open();
    std::vector<TFormReading> readings;
    // Two thousand readings, ten a day (i / 10.0 days apart) over 200 days, with values from 80 to
    // 199.
    for (int i = 0; i < 2000; ++i)
        readings.push_back({EncodeDateTime(2024, 1, 1, 0, 0, 0, 0) + i / 10.0, 80 + i % 120});
    f.Fixture.ShowUser(f.Fixture.StoreUser(readings));
    QApplication::processEvents();
    // The statistics must start on entry 0 and count all 2000 readings. That is the state each
    // dialog case must leave unchanged.
    ASSERT_EQ(f.Analyser->ComboBoxPeriodType()->currentIndex(), 0);
    auto* total = f.Analyser->findChild<QLabel*>(QStringLiteral("LabelTotalCnt"));
    ASSERT_EQ(total->text(), "2000");
    const QString pos = f.Pos();
    const TDateTime oldest = f.Oldest();

    // Each case has a title, the object name of a radio button to pick first (or nullptr for
    // none), and whether Esc or the Cancel button leaves the dialog.
    struct TCase
    {
        const char* Title;
        const char* Choose;
        bool Esc;
    };
    for (const TCase& c : {TCase {"Esc", nullptr, true}, TCase {"Esc after 90 Day", "RadioButton3", true},
             TCase {"Cancel after 30 Day", "RadioButton2", false}}) {
        SCOPED_TRACE(c.Title);
        bool shown = false;
        // The answer gets the widget that opens. It records whether that is the period dialog,
        // optionally picks a radio button, and then leaves by Esc or Cancel. If the dialog is
        // still visible, it is closed here so it does not stay open.
        const TDialogAnswer answer = TDialogAnswer::Run([&](QWidget& opened) {
            QWidget* dialog = &opened;
            shown = dialog->objectName() == "fmDatePelkoPeriodDlg";
            if (c.Choose)
                dialog->findChild<QRadioButton*>(c.Choose)->click();
            if (c.Esc)
                QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
            else
                dialog->findChild<QPushButton*>("ButtonCancel")->click();
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed";
                dialog->close();
            }
        });
        // Clicking the period label opens the dialog.
        QTest::mouseClick(f.InFrame<QLabel>("LabelPagePeriod"), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(shown);
        // After every case, the statistics keep entry 0 and the 2000-reading total, and the chart
        // keeps its 7-day period, label, page position and oldest date from before the dialog.
        EXPECT_EQ(f.Analyser->ComboBoxPeriodType()->currentIndex(), 0);
        EXPECT_EQ(f.Analyser->Getvm()->PeriodType(), 0);
        EXPECT_EQ(total->text(), "2000") << "the statistics left the whole period";
        EXPECT_EQ(f.Analyser->Getvm()->LogAnalysis().TotalCnt(), 2000);
        EXPECT_EQ(f.Chart->Getvm()->PagePariod(), 7);
        EXPECT_EQ(f.InFrame<QLabel>("LabelPagePeriod")->text(), "7");
        EXPECT_EQ(f.Pos(), pos);
        EXPECT_EQ(f.Oldest(), oldest);
    }
}
