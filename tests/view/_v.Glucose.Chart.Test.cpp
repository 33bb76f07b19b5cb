// The chart page as a person sees it: pictures sampled at the points and in the band, the callout,
// clicks that name a reading, the value range and the report's bitmap.
#include "view/_v.Glucose.Chart.h"
#include "framework/mMsgRouter.Keys.h"
#include "model/_svc.i18n.h"

#include "Accessible.h"
#include "GlucoseFormFixture.h"
#include "view/_v.Glucose.Chart.Callout.h"
#include "view/_v.Glucose.Chart.Plot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCategoryAxis>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>

#include <algorithm>
#include <limits>
#include <memory>
#include <tuple>

namespace {

// The colours the tests expect for points by class and for the target band. They are always
// compared through Near with a tolerance, never exactly.
const QColor kHypo(0x1A, 0x6C, 0xD2);
const QColor kHyper(0xFA, 0x55, 0x35);
const QColor kInRange(0x70, 0x70, 0x70);
const QColor kCS(0xB9, 0xB5, 0x82);   // the Windows colour value 0x82B5B9
const QColor kBand(0xBF, 0xFF, 0xDF);

// The date labels of a laid-out chart, each with its left and right edge in pixels, left to right.
std::vector<std::pair<double, double>> DateLabelEdges(const TGlucoseChartPlot& APlot)
{
    // The dates are on the chart's first horizontal axis, read as a QCategoryAxis. If it is
    // missing or of another type, no edges are returned, and ExpectDateLabelsApart then fails its
    // count check.
    auto* dates = qobject_cast<QCategoryAxis*>(APlot.chart()->axes(Qt::Horizontal).value(0));
    std::vector<std::pair<double, double>> edges;
    if (!dates)
        return edges;
    const QFontMetricsF metrics(dates->labelsFont());
    for (const QString& label : dates->categoriesLabels()) {
        // A category's end value is the date it marks. PositionOf turns that date into the x pixel
        // the label is centred on.
        const double x = APlot.PositionOf(dates->endValue(label), 0).x();
        // Zero-width spaces (U+200B) keep otherwise equal category labels distinct. They are
        // removed before measuring, and half the width goes on each side of the centre.
        const double half = metrics.horizontalAdvance(QString(label).remove(QChar(0x200B))) / 2;
        edges.emplace_back(x - half, x + half);
    }
    // Sorting by left edge makes neighbours in the vector neighbours on the axis, so only
    // consecutive pairs need checking.
    std::sort(edges.begin(), edges.end());
    return edges;
}

void ExpectDateLabelsApart(const TGlucoseChartPlot& APlot)
{
    const auto edges = DateLabelEdges(APlot);
    EXPECT_GE(edges.size(), 2u) << "the axis keeps dates to read";
    // At least 4 px must separate one label's right edge from the next one's left. For example,
    // edges (100, 140) and (142, 180) fail with a gap of 2.
    for (size_t i = 1; i < edges.size(); ++i)
        EXPECT_GE(edges[i].first - edges[i - 1].second, 4) << "labels " << i - 1 << " and " << i << " run into each other";
}

// Form is built only in Show, so the settings a test sets beforehand apply when the form is
// created. Form is declared after Fixture and so is destroyed first.
class ChartForm : public ::testing::Test
{
protected:
    void Show()
    {
        Form = std::make_unique<TvGlucoseChart>();
        Form->resize(800, 400);
        Form->show();
        QApplication::processEvents();
    }
    // Vm dereferences the form's view model, so it is valid only after Show.
    TvmGlucoseChart& Vm() const { return *Form->Getvm(); }
    // Where a reading is drawn, in the form's coordinates.
    QPoint At(int AIndex) const
    {
        const QPointF p = Form->Chart()->PositionOf(Vm().GetDateTime(AIndex), Vm().GetValueToChartX(AIndex));
        return Form->Chart()->mapTo(Form.get(), p.toPoint());
    }
    // The reverse mapping, into plot coordinates, of the already rounded form point. This is what
    // ChartMouseMove and the anchor checks expect.
    QPoint InChart(int AIndex) const { return Form->Chart()->mapFrom(Form.get(), At(AIndex)); }
    QColor Pixel(const QImage& AImage, const QPoint& AAt) const { return AImage.pixelColor(AAt); }
    QImage Picture() const
    {
        // Pending events are processed first so the grab shows the latest page and callout.
        QApplication::processEvents();
        return Form->grab().toImage();
    }
    // Calls the chart's mouse-move handler directly with plot coordinates. No real mouse event is
    // sent.
    void Hover(int AIndex) { Form->ChartMouseMove(InChart(AIndex).x(), InChart(AIndex).y()); }

    TGlucoseFormFixture Fixture;
    std::unique_ptr<TvGlucoseChart> Form;
};

TEST_F(ChartForm, PointsTakeTheColourOfTheirTargetClassAndTheBandLiesBetweenTheTargets)
{
    Fixture.SetSettings(0, 70, 180, 7);
    Show();
    // Each case gives the hour on March 5, the value, the event flags, the colour expected at its
    // point and a description.
    struct Case { int Hour; int Value; int Event; QColor Expected; const char* What; };
    const std::vector<Case> cases = {
        {1, 50, 0, kHypo, "below target"},
        {4, 70, 0, kInRange, "at the low target"},
        {7, 120, 0x10, kInRange, "in range"},
        {10, 180, 0x20, kInRange, "at the high target"},
        {13, 320, 0, kHyper, "above target"},
        {16, 400, 2, kCS, "control solution, whatever its value"},
        {19, 30, 0x12, kHypo, "0x12 is coloured by its value"},
    };
    std::vector<TFormReading> readings;
    for (const Case& c : cases)
        readings.push_back({MarchAt(5, c.Hour), c.Value, c.Event});
    readings.push_back({MarchAt(1), 100});
    // After sorting by date, March 1 is index 0 and the cases take indexes 1 to 7 in hour order.
    // This is what the idx = i + 1 below relies on.
    std::sort(readings.begin(), readings.end(), [](const auto& a, const auto& b) { return a.Date < b.Date; });
    Fixture.ShowUser(Fixture.StoreUser(readings));
    ASSERT_TRUE(Form->Chart()->isVisible());

    const QImage shot = Picture();
    SaveShot(shot, QStringLiteral("chart-classes"));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].What);
        const int idx = static_cast<int>(i) + 1;   // March 1st comes first
        const QColor got = Pixel(shot, At(idx));
        EXPECT_TRUE(Near(got, cases[i].Expected)) << cases[i].What << ": " << ColorText(got).toStdString();
    }

    // The band between 70 and 180, away from the points; none above it.
    const TDateTime between = MarchAt(3);
    // March 3 at 125 lies inside the 70..180 band and must show the band colour. At 400 and at 40,
    // the band colour must not show even with the looser tolerance of 12.
    const QPoint band = Form->Chart()->mapTo(Form.get(), Form->Chart()->PositionOf(between, 125).toPoint());
    EXPECT_TRUE(Near(Pixel(shot, band), kBand, 6)) << ColorText(Pixel(shot, band)).toStdString();
    const QPoint above = Form->Chart()->mapTo(Form.get(), Form->Chart()->PositionOf(between, 400).toPoint());
    EXPECT_FALSE(Near(Pixel(shot, above), kBand, 12));
    const QPoint below = Form->Chart()->mapTo(Form.get(), Form->Chart()->PositionOf(between, 40).toPoint());
    EXPECT_FALSE(Near(Pixel(shot, below), kBand, 12));
}

TEST_F(ChartForm, OneReadingStandsOnAUsableAxis)
{
    Fixture.SetSettings(0, 70, 180, 14);
    Show();
    // A single downloaded reading of 250 at 8:30 on March 9.
    Fixture.ShowDownload({{MarchAt(9, 8, 30), 250}});
    TGlucoseChartPlot* chart = Form->Chart();
    ASSERT_TRUE(chart->isVisible());
    // One reading has no span. The axis must still reach from before March 9's midnight to after
    // 23:59, with the point inside the middle half of the width.
    EXPECT_LT(chart->AxisMin(), MarchAt(9, 0, 0));
    EXPECT_GT(chart->AxisMax(), MarchAt(9, 23, 59));
    const QPoint at = InChart(0);
    EXPECT_GT(at.x(), chart->width() / 4);
    EXPECT_LT(at.x(), chart->width() * 3 / 4);
    // 250 is above the high target of 180, so the point has the above-target colour.
    EXPECT_TRUE(Near(Pixel(Picture(), At(0)), kHyper));
    // With one reading, the period label shows the same date at both ends.
    EXPECT_EQ(Form->findChild<QLabel*>("LabelPeriod")->text(), "03/09/2024 ~ 03/09/2024");
}

// Ink of text or points in a column range of a picture.
bool InkIn(const QImage& AImage, int AFromX, int AToX)
{
    // Columns are clamped to the image, so a range of −2..1 scans 0..1. Any pixel with a gray
    // level below 160 counts as ink.
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = std::max(0, AFromX); x <= std::min(AImage.width() - 1, AToX); ++x)
            if (qGray(AImage.pixel(x, y)) < 160)
                return true;
    return false;
}

// The first and the last date label are centred on their dates near the chart's ends: both stay
// whole on the screen and in the report's bitmap, in the languages' date formats, at every size.
TEST_F(ChartForm, OuterDateLabelsStayWholeOnTheScreenAndInTheBitmap)
{
    struct TCase { int Language; TDateTime From, To; const char* What; };
    const TCase cases[] = {
        {1, MarchAt(1, 0, 5), MarchAt(3, 0, 10), "days, English, a midnight at both ends"},
        {0, MarchAt(1, 0, 5), MarchAt(8, 0, 10), "days, Korean"},
        {3, MarchAt(2, 0, 5), MarchAt(16, 0, 10), "two weeks, Finnish"},
        {5, MarchAt(9, 23, 55), MarchAt(10, 0, 30), "minutes round a midnight, Italian"},
        {4, MarchAt(9, 0, 0), MarchAt(9, 23, 0), "hours from a midnight, Swedish"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The language is set and the change announced, so the forms redraw their dates in that
        // language's format.
        DB->Option().SetLanguage(c.Language);
        MsgRouter->Notify(enLanguageChanged);
        Fixture.SetSettings(0, 70, 180, 14);
        Show();
        // Three readings: at both ends of the span and at its midpoint.
        Fixture.ShowDownload({{c.From, 100}, {(c.From + c.To) / 2, 150}, {c.To, 200}});
        for (const QSize size : {QSize(800, 400), QSize(718, 200), QSize(300, 140)}) {
            SCOPED_TRACE(size.width());
            Form->resize(size.width(), size.height() + 23);
            QApplication::processEvents();
            // ExportRect sets the report bitmap's size. OnChartBmp returns a function that renders
            // it, called here at once.
            Vm().ExportRect = QRect(QPoint(0, 0), size);
            const QImage pictures[] = {Form->Chart()->grab().toImage(), Vm().OnChartBmp()()};
            for (const QImage& picture : pictures) {
                SaveShot(picture, QStringLiteral("chart-dates-%1-%2").arg(c.Language).arg(picture.width()));
                // The two left columns and the three right columns must stay blank. A label cut at
                // an edge would leave ink there.
                EXPECT_FALSE(InkIn(picture, 0, 1)) << "the first label is cut";
                EXPECT_FALSE(InkIn(picture, picture.width() - 3, picture.width() - 1)) << "the last label is cut";
            }
        }
    }
    // Language 1 is restored so later tests see the default texts.
    DB->Option().SetLanguage(1);
    MsgRouter->Notify(enLanguageChanged);
}

// Over any page period the date labels thin out to fit the axis, on the screen and in the report's
// picture: a page of 13,000 days, and the longest period the period dialog takes.
TEST_F(ChartForm, DateLabelsStayApartOverAnyPeriod)
{
    // Each case gives the days spanned and the page period: days + 2, so one page holds all three
    // readings. The last case uses the largest int as the period.
    struct TCase { int Days, Period; const char* What; };
    const TCase cases[] = {
        {90, 92, "a quarter"},
        {365, 367, "a year"},
        {13000, 13002, "13,000 days"},
        {13000, std::numeric_limits<int>::max(), "the longest period"},
    };
    for (const int language : {1, 0, 3}) {
        DB->Option().SetLanguage(language);
        MsgRouter->Notify(enLanguageChanged);
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.What) + ", language " + std::to_string(language));
            Fixture.SetSettings(0, 70, 180, c.Period);
            Show();
            const TDateTime last = MarchAt(30);
            // Readings at the start, the middle and the end of the span, which ends March 30.
            Fixture.ShowDownload({{last - c.Days, 100}, {last - c.Days / 2.0, 150}, {last, 200}});
            ASSERT_NEAR(Form->Chart()->Page().Max - Form->Chart()->Page().Min, c.Days, 1) << "one page holds them all";
            for (const QSize size : {QSize(800, 400), QSize(1024, 500), QSize(521, 164)}) {
                SCOPED_TRACE(size.width());
                Form->resize(size.width(), size.height() + 23);
                QApplication::processEvents();
                ExpectDateLabelsApart(*Form->Chart());
            }
            // The report's picture is the page laid out on a chart of its own at the frame's size.
            TGlucoseChartPlot report;
            report.setAttribute(Qt::WA_DontShowOnScreen);
            report.resize(521, 164);
            report.Assign(Form->Chart()->Page());
            const QImage picture = report.grab().toImage();
            // The picture is grabbed first, and the plot is laid out before its labels are
            // measured, in the same order as ReportSized.
            report.Lay();
            SaveShot(picture, QStringLiteral("chart-long-%1-%2").arg(language).arg(c.Days));
            ExpectDateLabelsApart(report);
        }
    }
    DB->Option().SetLanguage(1);
    MsgRouter->Notify(enLanguageChanged);
}

// Readings less than a day apart: the time axis runs from the oldest to the newest, not over the
// calendar days around them.
TEST_F(ChartForm, ShortSpanRunsFromTheOldestToTheNewestReading)
{
    Fixture.SetSettings(0, 70, 180, 14);
    Show();
    struct TCase { TDateTime From, To; };
    // Three spans: within one day, across a midnight, and only twenty minutes.
    for (const TCase& c : {TCase{MarchAt(9, 8, 0), MarchAt(9, 20, 0)}, TCase{MarchAt(9, 22, 0), MarchAt(10, 1, 0)},
                           TCase{MarchAt(9, 8, 0), MarchAt(9, 8, 20)}}) {
        SCOPED_TRACE(DateTimeToText(c.From).toStdString() + " to " + DateTimeToText(c.To).toStdString());
        Fixture.ShowDownload({{c.From, 100}, {c.To, 200}});
        TGlucoseChartPlot* chart = Form->Chart();
        // pad is the time that 6 pixels of the plot cover. For example, a 12-hour span on an
        // 800-px plot gives 0.5 × 6 / 800 = 0.00375 day, about 5.4 minutes. Each axis end must lie
        // beyond its reading by less than that.
        const double pad = (c.To - c.From) * 6 / chart->width();
        EXPECT_LT(chart->AxisMin(), c.From);
        EXPECT_GT(chart->AxisMin(), c.From - pad);
        EXPECT_GT(chart->AxisMax(), c.To);
        EXPECT_LT(chart->AxisMax(), c.To + pad);
        EXPECT_GE(chart->PositionOf(c.From, 100).x(), 0);
        EXPECT_LE(chart->PositionOf(c.To, 200).x(), chart->width());
        // The two readings must spread across more than half the plot, not sit in a small part of
        // a wider day.
        EXPECT_GT(chart->PositionOf(c.To, 200).x() - chart->PositionOf(c.From, 100).x(), chart->width() / 2);
    }
}

// The colour a point is drawn in, sampled at its centre in a picture; the tolerance covers the
// smoothing of an output at another resolution.
bool PointShows(const QImage& AImage, const QPointF& AAt, const QColor& AColor)
{
    // A tolerance of 30 allows for the smoothing of a picture drawn at another resolution.
    return Near(AImage.pixelColor(AAt.toPoint()), AColor, 30);
}

// A chart laid out at the report's size, as the report's picture and drawing are.
std::unique_ptr<TGlucoseChartPlot> ReportSized(const TChartPage& APage, const QSize& ASize = QSize(521, 164))
{
    // The plot is built off screen at the asked size and given the page, then grabbed once and
    // laid out. The report's picture and drawing are made at this size.
    auto plot = std::make_unique<TGlucoseChartPlot>();
    plot->setAttribute(Qt::WA_DontShowOnScreen);
    plot->resize(ASize);
    plot->Assign(APage);
    plot->grab();
    plot->Lay();
    return plot;
}

// Measured again at once: a reading of 250 and one of 120 close together in time (on a last page
// of their own) are each drawn at their value, inside the plot, however little time lies between
// them: on the screen, in the report's picture and in its drawing at a printer's resolution.
TEST_F(ChartForm, ReadingsCloseTogetherAreEachDrawnAtTheirValue)
{
    // One millisecond as a fraction of a day, since TDateTime counts days.
    constexpr double kMs = 1.0 / 86400000;
    struct TCase { TDateTime First; double Apart; const char* What; };
    const TCase cases[] = {
        {MarchAt(9, 8, 30), 0, "at one moment"},
        {MarchAt(9, 8, 30), kMs, "a millisecond apart"},
        {MarchAt(9, 8, 30), 4 * kMs, "a few milliseconds apart"},
        {MarchAt(9, 8, 30), 1000 * kMs, "a second apart"},
        {MarchAt(9, 8, 30), 7000 * kMs, "seven seconds apart"},
        {MarchAt(9, 8, 30), 60000 * kMs, "a minute apart"},
        {MarchAt(9, 8, 30), 2.0 / 24, "two hours apart"},
        {MarchAt(9, 8, 30), 1, "a day apart"},
        {MarchAt(10, 0, 0) - 2 * kMs, 4 * kMs, "either side of a midnight"},
    };
    Fixture.SetSettings(0, 70, 180, 7);
    Show();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A reading 20 days before falls on a page of its own under the 7-day period. The last
        // page therefore holds only the two close readings, at indexes 1 and 2.
        Fixture.ShowUser(Fixture.StoreUser({{c.First - 20, 100}, {c.First, 250}, {c.First + c.Apart, 120}}));
        TGlucoseChartPlot* chart = Form->Chart();
        ASSERT_EQ(chart->Page().Points.size(), 2u) << "the last page holds the two";
        // 250 lies above the 180 target and 120 inside the range, so the two expected colours
        // differ.
        const QColor colors[] = {kHyper, kInRange};
        const QImage shot = Picture();
        SaveShot(shot, QStringLiteral("chart-close-%1").arg(&c - cases));
        // The plot area is shrunk 3 px on each side, so a point drawn on its border counts as
        // outside.
        const QRectF area = chart->mapFromScene(chart->chart()->plotArea()).boundingRect().adjusted(3, 3, -3, -3);
        for (const int i : {1, 2}) {
            SCOPED_TRACE(i == 1 ? "250" : "120");
            EXPECT_TRUE(area.contains(InChart(i))) << InChart(i).x() << "," << InChart(i).y();
            EXPECT_TRUE(PointShows(shot, At(i), colors[i - 1])) << ColorText(Pixel(shot, At(i))).toStdString();
        }

        // A report-sized plot gives the positions at which the points must appear in the 521×164
        // bitmap.
        const std::unique_ptr<TGlucoseChartPlot> report = ReportSized(chart->Page());
        Vm().ExportRect = QRect(0, 0, 521, 164);
        const QImage bitmap = Vm().OnChartBmp()();
        // The drawing is painted at 300/96 times the report's size. A point at report x 100 is
        // then sampled at 312.5 in the printed image.
        constexpr double kScale = 300.0 / 96;
        QImage printed(QSize(521 * kScale, 164 * kScale), QImage::Format_RGB32);
        printed.fill(Qt::white);
        {
            QPainter painter(&printed);
            // The drawing is laid out for 521×164 and painted into the larger rectangle, so it is
            // scaled and not laid out again.
            TGlucoseChartPlot::Drawing(chart->Page(), QSize(521, 164))
                .Paint(painter, QRectF(QPointF(0, 0), QSizeF(printed.size())));
        }
        SaveShot(printed, QStringLiteral("chart-close-printed-%1").arg(&c - cases));
        const QRectF reportArea = report->chart()->plotArea().adjusted(3, 3, -3, -3);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "250 in the report" : "120 in the report");
            const TChartPoint& p = chart->Page().Points[i];
            const QPointF at = report->PositionOf(p.Date, p.Value);
            EXPECT_TRUE(reportArea.contains(at)) << at.x() << "," << at.y();
            EXPECT_TRUE(PointShows(bitmap, at, colors[i])) << "the picture";
            EXPECT_TRUE(PointShows(printed, at * kScale, colors[i])) << "the drawing";
        }
    }
}

// The visible texts under a laid-out chart's plot, without the marks that keep equal labels apart.
QStringList DateTexts(const TGlucoseChartPlot& APlot)
{
    // Only visible texts whose scene position lies below the plot area's bottom count, which
    // leaves the dates and drops the value labels.
    QStringList shown;
    const double bottom = APlot.chart()->plotArea().bottom();
    for (const QGraphicsItem* item : APlot.scene()->items())
        if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
            text && text->isVisible() && text->scenePos().y() > bottom)
            if (const QString plain = text->toPlainText().remove(QChar(0x200B)); !plain.isEmpty())
                shown << plain;
    return shown;
}

// Every date the axis marks is labelled, the page's first day included, in every language and in
// both units (mmol/L's narrower value labels leave the first date closer to the chart's left
// edge), at the widths the chart has on the screens and in the report.
TEST_F(ChartForm, EveryDateOnTheAxisHasItsLabel)
{
    // Each case gives the page period, the first reading's time and the span in days the readings
    // cover.
    struct TCase { int Period; TDateTime From; double Span; };
    const TCase cases[] = {
        {7, MarchAt(1, 8), 6.1}, {7, MarchAt(1, 0, 20), 6.5}, {14, MarchAt(1, 1), 13.2}, {30, MarchAt(1, 23), 29}};
    for (int language = 0; language < 6; ++language)
        for (const int unit : {0, 1}) {
            DB->Option().SetLanguage(language);
            MsgRouter->Notify(enLanguageChanged);
            for (const TCase& c : cases) {
                SCOPED_TRACE(
                    testing::Message() << "language " << language << ", unit " << unit << ", " << c.Period << " days");
                Fixture.SetSettings(unit, 70, 180, c.Period);
                Show();
                std::vector<TFormReading> readings;
                // Nine readings spaced evenly over the span, valued 60 to 300.
                for (int i = 0; i <= 8; ++i)
                    readings.push_back({c.From + c.Span * i / 8, 60 + 30 * i});
                Fixture.ShowDownload(readings);
                // Every category label, with its U+200B marks removed, must be among the texts
                // visible below the plot. A hidden first date fails here.
                const auto check = [](const TGlucoseChartPlot& APlot) {
                    auto* dates = qobject_cast<QCategoryAxis*>(APlot.chart()->axes(Qt::Horizontal).value(0));
                    ASSERT_TRUE(dates);
                    const QStringList shown = DateTexts(APlot);
                    EXPECT_GE(dates->categoriesLabels().size(), 2);
                    for (const QString& label : dates->categoriesLabels())
                        EXPECT_TRUE(shown.contains(QString(label).remove(QChar(0x200B))))
                            << "no label at " << label.toStdString() << ", width " << APlot.width() << ", shown "
                            << shown.join(QLatin1Char(' ')).toStdString();
                };
                for (const int width : {496, 640, 1000, 1024, 1260}) {
                    SCOPED_TRACE(width);
                    Form->resize(width, 400);
                    QApplication::processEvents();
                    check(*Form->Chart());
                }
                // The same check runs on a report-sized plot of the same page.
                check(*ReportSized(Form->Chart()->Page()));
            }
        }
    DB->Option().SetLanguage(1);
    MsgRouter->Notify(enLanguageChanged);
}

// Over a long page the dates are labelled on the calendar, not at multiples of a number of days:
// by months, each label on the first of a month, the months a whole step apart from January; by
// years, on the first of January of years a whole step apart. Each label is its date's text.
TEST_F(ChartForm, LongPeriodsAreLabelledOnTheCalendar)
{
    // Spans from 45 days to 40 years. The page period is the span plus 3, so one page holds them
    // all.
    const double spans[] = {45, 100, 200, 400, 800, 3 * 365.25, 10 * 365.25, 40 * 365.25};
    for (const double span : spans) {
        SCOPED_TRACE(testing::Message() << span << " days");
        Fixture.SetSettings(0, 70, 180, static_cast<int>(span) + 3);
        Show();
        const TDateTime last = EncodeDateTime(2024, 12, 24, 13, 0, 0, 0);
        Fixture.ShowDownload({{last - span, 100}, {last - span / 3, 150}, {last, 200}});
        for (const QSize size : {QSize(800, 400), QSize(1260, 500), QSize(521, 164)}) {
            SCOPED_TRACE(size.width());
            std::unique_ptr<TGlucoseChartPlot> report;
            const TGlucoseChartPlot* plot = Form->Chart();
            // The report size is laid out on a separate plot. The screen sizes resize the form.
            if (size == QSize(521, 164)) {
                report = ReportSized(Form->Chart()->Page(), size);
                plot = report.get();
            } else {
                Form->resize(size.width(), size.height() + 23);
                QApplication::processEvents();
            }
            auto* dates = qobject_cast<QCategoryAxis*>(plot->chart()->axes(Qt::Horizontal).value(0));
            ASSERT_TRUE(dates);
            std::vector<TDateTime> at;
            for (const QString& label : dates->categoriesLabels()) {
                at.push_back(dates->endValue(label));
                // Each label must mark a midnight, so its date equals its floor.
                EXPECT_EQ(at.back(), std::floor(at.back())) << "at a midnight";
                EXPECT_EQ(QString(label).remove(QChar(0x200B)), i18n->DateStr(at.back()));
            }
            ASSERT_GE(at.size(), 2u);
            // The smallest distance between labels decides which calendar rule applies below.
            double gap = at[1] - at[0];
            for (size_t i = 2; i < at.size(); ++i)
                gap = std::min(gap, at[i] - at[i - 1]);
            // monthOf counts months from year 0. For example, March 2024 gives 2024 × 12 + 2 =
            // 24290.
            const auto monthOf = [](const TDateTimeParts& AParts) { return AParts.Year * 12 + AParts.Month - 1; };
            // The step in months between the first two labels. Every later pair must keep it.
            const int months = monthOf(DecodeDateTime(at[1])) - monthOf(DecodeDateTime(at[0]));
            for (size_t i = 0; i < at.size(); ++i) {
                const TDateTimeParts d = DecodeDateTime(at[i]);
                SCOPED_TRACE(testing::Message() << d.Year << "-" << d.Month << "-" << d.Day);
                // For gaps of 7 to 27 days, labels fall on days 1, 8, 15 and so on with a step of
                // 7, or on days 1, 15 and 29 with a step of 14.
                if (gap >= 7 && gap < 28) {
                    EXPECT_EQ((d.Day - 1) % (gap >= 14 ? 14 : 7), 0)
                        << "on a day of the month a whole step from the first";
                }
                // For gaps of 28 days or more, each label is on the 1st. Its month count is a
                // multiple of the step, for example January, April, July and October for a step of
                // 3. Consecutive labels must be exactly one step apart.
                if (gap >= 28) {
                    EXPECT_EQ(d.Day, 1);
                    EXPECT_EQ(monthOf(d) % months, 0) << "a whole number of steps from January";
                    if (i > 0) {
                        EXPECT_EQ(monthOf(d) - monthOf(DecodeDateTime(at[i - 1])), months);
                    }
                }
            }
        }
    }
}

TEST_F(ChartForm, NoReadingsHideTheChartAndKeepNothingOfThePreviousPerson)
{
    Fixture.SetSettings(0, 70, 180, 7);
    Show();
    auto* period = Form->findChild<QLabel*>("LabelPeriod");
    auto* none = Form->findChild<QLabel*>("PanelDataNotAssigned");
    // With no person shown, the plot is hidden and the no-data panel and disabled period label
    // take its place.
    EXPECT_FALSE(Form->Chart()->isVisible());
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), "There is no data to display.");
    EXPECT_FALSE(period->isEnabled());
    EXPECT_EQ(period->text(), "No data to view");

    Fixture.ShowUser(Fixture.StoreUser({{MarchAt(1), 100}, {MarchAt(2), 200}}));
    EXPECT_TRUE(Form->Chart()->isVisible());
    EXPECT_FALSE(none->isVisible());
    EXPECT_TRUE(period->isEnabled());
    EXPECT_EQ(period->text(), "03/01/2024 ~ 03/02/2024");
    Hover(1);
    ASSERT_TRUE(Form->CalloutActive());

    // An empty list shows a person with no readings. The callout, the period text and the page of
    // the previous person must all be gone.
    Fixture.ShowUser(Fixture.StoreUser({}));
    EXPECT_FALSE(Form->Chart()->isVisible());
    EXPECT_TRUE(none->isVisible());
    EXPECT_FALSE(period->isEnabled());
    EXPECT_EQ(period->text(), "No data to view");
    EXPECT_FALSE(Form->CalloutActive());
    EXPECT_TRUE(Form->Chart()->Page().Points.empty());

    // The report may still ask for a picture: it gets one of the asked size.
    Vm().ExportRect = QRect(0, 0, 320, 160);
    const QImage bmp = Vm().OnChartBmp()();
    EXPECT_EQ(bmp.size(), QSize(320, 160));
}

TEST_F(ChartForm, HoverShowsTheCalloutWithTheReadingsTwoLines)
{
    Fixture.SetSettings(0, 70, 180, 7);
    Show();
    // Event flag 0x20 on the second reading is shown as "Post-meal" on its callout's second line.
    Fixture.ShowUser(Fixture.StoreUser({{MarchAt(4, 7, 5), 95, 0x10}, {MarchAt(6, 13, 40), 230, 0x20}, {MarchAt(8, 21, 0), 60}}));
    EXPECT_FALSE(Form->CalloutActive());
    Hover(1);
    TGlucoseChartCallout* callout = Form->Callout();
    ASSERT_TRUE(Form->CalloutActive());
    EXPECT_EQ(callout->Text(), "03/06/2024 1:40 PM\n230 Post-meal");
    EXPECT_EQ(Vm().AnnotationIdx(), 1);
    const QPointF anchor = Form->Chart()->mapFromScene(callout->Anchor());
    EXPECT_LE(std::abs(anchor.x() - InChart(1).x()), 1);
    EXPECT_LE(std::abs(anchor.y() - InChart(1).y()), 1);
    // By default the box sits at (45, 10) in plot coordinates, 190 × 40 in size.
    EXPECT_EQ(Form->Chart()->mapFromScene(callout->Box().topLeft()), QPoint(45, 10));
    EXPECT_EQ(callout->Box().size(), QSizeF(190, 40));

    // Nearest wins: a little off the point still names it.
    Form->ChartMouseMove(InChart(2).x() - 6, InChart(2).y() + 5);
    EXPECT_EQ(callout->Text(), "03/08/2024 9:00 PM\n60 ");
    EXPECT_EQ(Vm().AnnotationIdx(), 2);
    const QImage shot = Picture();
    SaveShot(shot, QStringLiteral("chart-callout"));
    const QPoint box = Form->Chart()->mapTo(Form.get(), QPoint(45, 10));
    // One pixel right and 20 down from the box's corner lies on its left border, which is drawn
    // dark.
    EXPECT_TRUE(Near(Pixel(shot, box + QPoint(1, 20)), QColor(0x30, 0x30, 0x30), 30)) << "the box's dark frame";

    // Into the top-left corner: the box moves to the top right.
    Form->ChartMouseMove(100, 20);
    const QPointF right = Form->Chart()->mapFromScene(callout->Box().topLeft());
    EXPECT_EQ(right.y(), 10);
    EXPECT_EQ(right.x() + 190 + 10, Form->Chart()->width());
    // Over reading 1 again, away from the corner, the box returns to its default place.
    Form->ChartMouseMove(InChart(1).x(), InChart(1).y());
    EXPECT_EQ(Form->Chart()->mapFromScene(callout->Box().topLeft()), QPoint(45, 10));
}

TEST_F(ChartForm, HoverNearAReadingOfAnotherPageShowsNoCallout)
{
    Fixture.SetSettings(0, 70, 180, 7);
    Show();
    // The page spans March 6 to 12; March 5 at 23:59 is on the page before, two minutes away.
    Fixture.ShowUser(Fixture.StoreUser({{MarchAt(5, 23, 59), 500}, {MarchAt(6, 0, 1), 100}, {MarchAt(12), 150}}));
    ASSERT_EQ(Form->Chart()->Page().Points.size(), 2u);
    const QPointF other = Form->Chart()->PositionOf(MarchAt(5, 23, 59), 500);
    // Hovering where the previous page's reading would be drawn shows no callout, and the
    // annotation index stays on the page's oldest reading.
    Form->ChartMouseMove(qRound(other.x()), qRound(other.y()));
    EXPECT_FALSE(Form->CalloutActive());
    EXPECT_EQ(Vm().AnnotationIdx(), 1) << "still the page's oldest";
}

TEST_F(ChartForm, ClickNamesTheHoveredReadingOrThePagesOldest)
{
    Fixture.SetSettings(0, 70, 180, 7);
    Show();
    // With 7-day pages, the last page holds March 9, 10 and 12 (indexes 1 to 3) and the page
    // before holds March 1 (index 0).
    Fixture.ShowUser(Fixture.StoreUser({{MarchAt(1), 100}, {MarchAt(9), 110}, {MarchAt(10), 120}, {MarchAt(12), 130}}));
    Hover(3);
    QTest::mouseClick(Form->Chart()->viewport(), Qt::LeftButton, {}, InChart(3));
    // ChartIdx collects each index the chart's click reports.
    ASSERT_EQ(Fixture.ChartIdx.size(), 1u);
    EXPECT_EQ(Fixture.ChartIdx.back(), 3);

    Vm().Navigator().ButtonPriorClick();
    // Moving to another page clears the callout, so the next click has no hovered reading and
    // reports the page's oldest.
    EXPECT_FALSE(Form->CalloutActive()) << "a new page starts without a callout";
    Form->ChartClick();
    EXPECT_EQ(Fixture.ChartIdx.back(), 0) << "the oldest reading of the page shown";

    Vm().Navigator().ButtonNextClick();
    // Back on the last page, hovering index 2 (March 10) makes the click report 2.
    Hover(2);
    Form->ChartClick();
    EXPECT_EQ(Fixture.ChartIdx.back(), 2);
}

TEST_F(ChartForm, ALogbookIndexShowsItsPageAndPointsTheCalloutAtIt)
{
    Fixture.SetSettings(0, 70, 180, 7);
    Show();
    // The last 7-day page holds March 12 and 13 only, so index 1 (March 2) is on another page at
    // first.
    Fixture.ShowUser(Fixture.StoreUser({{MarchAt(1, 9), 100}, {MarchAt(2, 18), 260}, {MarchAt(12), 130}, {MarchAt(13), 140}}));
    ASSERT_FALSE(Form->Chart()->OnPage(1));
    // A logbook index change moves the chart to the page starting at March 1 9:00 and points the
    // callout at reading 1.
    MsgRouter->Notify(enGlucoseLogbookIdxChange, 1);
    EXPECT_TRUE(Form->Chart()->OnPage(1));
    EXPECT_EQ(Vm().Period().Min, MarchAt(1, 9));
    ASSERT_TRUE(Form->CalloutActive());
    EXPECT_EQ(Form->Callout()->Text(), "03/02/2024 6:00 PM\n260 ");
    const QPointF anchor = Form->Chart()->mapFromScene(Form->Callout()->Anchor());
    EXPECT_LE(std::abs(anchor.x() - InChart(1).x()), 1);
    Form->ChartClick();
    EXPECT_EQ(Fixture.ChartIdx.back(), 1);
}

TEST_F(ChartForm, ValueAxisEndsAtTheUnitsMaximumOrThePagesHighest)
{
    struct Case { int Unit; bool Auto; double Top; const char* Target; const char* UnitText; };
    // With a fixed range, the top is the unit's maximum. With auto range, it is the highest
    // reading: 243, or 243 / 18.01 in unit 1.
    for (const Case& c : {Case{0, false, 600, "70 ~ 180", "mg/dL"}, Case{1, false, 33.314827, "3.9 ~ 10.0", "mmol/L"},
                          Case{0, true, 243, "70 ~ 180", "mg/dL"}, Case{1, true, 243 / 18.01, "3.9 ~ 10.0", "mmol/L"}}) {
        SCOPED_TRACE(testing::Message() << "unit " << c.Unit << (c.Auto ? ", auto range" : ", fixed range"));
        Fixture.SetSettings(c.Unit, 70, 180, 14);
        Show();
        auto* button = Form->findChild<QToolButton*>("ButtonXAxisAutoRange");
        // The auto-range button is toggled only when its state differs from the case.
        if (button->isChecked() != c.Auto)
            button->click();
        Fixture.ShowUser(Fixture.StoreUser({{MarchAt(1), 90}, {MarchAt(2), 243}, {MarchAt(3), 120}}));
        EXPECT_NEAR(Form->Chart()->ValueMax(), c.Top, 1e-3) << c.Unit << c.Auto;
        EXPECT_EQ(Form->findChild<QLabel*>("LabelTargetGlucose")->text(), c.Target);
        EXPECT_EQ(Form->findChild<QLabel*>("LabelGlucoseUnit")->text(), c.UnitText);
        // The highest reading stays inside the plot.
        EXPECT_GT(InChart(1).y(), 0);
        // The form is dropped after each case, so the next Show builds one with the new unit.
        Form.reset();
    }
}

TEST_F(ChartForm, BitmapOfAnySizeLeavesTheCalloutOut)
{
    Fixture.SetSettings(0, 70, 180, 7);
    Show();
    Fixture.ShowUser(Fixture.StoreUser({{MarchAt(4), 50}, {MarchAt(6), 120}, {MarchAt(8), 300}}));
    // The callout is activated on screen first, so the bitmaps below show whether it leaks into
    // the export.
    Hover(0);
    ASSERT_TRUE(Form->CalloutActive());
    for (const QSize size : {QSize(1000, 300), QSize(240, 120)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        Vm().ExportRect = QRect(QPoint(0, 0), size);
        const QImage bmp = Vm().OnChartBmp()();
        ASSERT_EQ(bmp.size(), size);
        SaveShot(bmp, QStringLiteral("chart-bitmap-%1").arg(size.width()));
        // The bitmap must contain the below-target colour (the reading of 50) and the above-target
        // colour (300). It must have no dark frame in the region of the callout's default place,
        // 40..240 by 5..55.
        bool hypo = false, hyper = false, frame = false;
        for (int y = 0; y < bmp.height(); ++y)
            for (int x = 0; x < bmp.width(); ++x) {
                const QColor c = bmp.pixelColor(x, y);
                hypo = hypo || Near(c, kHypo, 8);
                hyper = hyper || Near(c, kHyper, 8);
                frame = frame || (x > 40 && x < 240 && y > 5 && y < 55 && Near(c, QColor(0x30, 0x30, 0x30), 6));
            }
        EXPECT_TRUE(hypo && hyper) << "the page's points are drawn";
        EXPECT_FALSE(frame) << "no callout box";
    }
    EXPECT_TRUE(Form->CalloutActive()) << "the screen's callout is as it was";
}

TEST_F(ChartForm, TabViewButtonSwitchesTheLayoutPreference)
{
    Show();
    auto* tab = Form->findChild<QToolButton*>("ButtonTabView");
    // The tab button's checked state mirrors the layout preference. Two clicks restore the
    // starting layout.
    const bool before = Vm().ChartLayout() == TChartLayout::clTab;
    EXPECT_EQ(tab->isChecked(), before);
    tab->click();
    EXPECT_EQ(Vm().ChartLayout() == TChartLayout::clTab, !before);
    tab->click();
    EXPECT_EQ(Vm().ChartLayout() == TChartLayout::clTab, before);
}

TEST_F(ChartForm, ScreenReaderActionsSwitchTheLayoutAndTheValueRange)
{
    Fixture.SetSettings(0, 70, 180, 14);
    Show();
    Fixture.ShowUser(Fixture.StoreUser({{MarchAt(1), 90}, {MarchAt(2), 243}, {MarchAt(3), 120}}));
    auto* tab = Form->findChild<QToolButton*>("ButtonTabView");
    auto* range = Form->findChild<QToolButton*>("ButtonXAxisAutoRange");
    // Each accessible toggle action name is tried. It must flip the layout and the value range
    // each time.
    for (const QString& action : ToggleActions()) {
        SCOPED_TRACE(action.toStdString());
        const bool tabs = Vm().ChartLayout() == TChartLayout::clTab;
        ASSERT_TRUE(DoAccessibleAction(tab, action));
        EXPECT_EQ(Vm().ChartLayout() == TChartLayout::clTab, !tabs);
        const bool automatic = Vm().XAxisAutoRange();
        ASSERT_TRUE(DoAccessibleAction(range, action));
        EXPECT_EQ(Vm().XAxisAutoRange(), !automatic);
        // If auto range was on, the action turns it off and the top jumps to 600. If it was off,
        // the action turns it on and the top drops to the highest reading, 243.
        EXPECT_NEAR(Form->Chart()->ValueMax(), automatic ? 600 : 243, 1e-3) << "the axis follows at once";
        ASSERT_TRUE(DoAccessibleAction(range, action));
        EXPECT_NEAR(Form->Chart()->ValueMax(), automatic ? 243 : 600, 1e-3);
    }
}

TEST_F(ChartForm, TheTargetRangeIsAnnouncedByTheRangeShown)
{
    // Unit 1 shows the targets 70 and 180 as "3.9 ~ 10.0".
    Fixture.SetSettings(1, 70, 180, 14);
    Show();
    auto* label = Form->findChild<QLabel*>("LabelTargetGlucose");
    EXPECT_EQ(label->text(), "3.9 ~ 10.0");
    // The accessible name is the range shown, and the description gives the label's meaning
    // separately.
    EXPECT_EQ(AccessibleName(label), "3.9 ~ 10.0");
    EXPECT_EQ(label->accessibleDescription(), "Target glucose");
}

// A chart given a page while hidden (readings arriving behind another tab, or after a list without
// any) shows that page's dates and values once shown, at its old size or at a new one.
TEST(ChartPlot, APageGivenWhileHiddenIsShownWithItsOwnRange)
{
    // Three points a day apart from AFirstDay, valued 100, 140 and 180, with ATop as the page's
    // value top.
    const auto page = [](int AFirstDay, double ATop) {
        std::vector<TChartPoint> points;
        for (int d = 0; d < 3; ++d)
            points.push_back({d, MarchAt(AFirstDay + d), 100.0 + 40 * d, TvmGlucoseChart::ColorInRange});
        return ChartPageOf(std::move(points), ATop);
    };
    for (const bool resized : {false, true}) {
        SCOPED_TRACE(resized ? "resized while hidden" : "same size");
        TGlucoseChartPlot plot;
        plot.resize(600, 300);
        plot.show();
        // The first page (March 1 to 3, top 600) is given while the plot is shown. The second
        // (March 20 to 22, top 250) is given while it is hidden.
        plot.Assign(page(1, 600));
        QApplication::processEvents();
        plot.hide();
        const TChartPage later = page(20, 250);
        plot.Assign(later);
        if (resized)
            plot.resize(640, 320);
        plot.show();
        QApplication::processEvents();
        const auto* dates = qobject_cast<QCategoryAxis*>(plot.chart()->axes(Qt::Horizontal).value(0));
        const auto* values = qobject_cast<QValueAxis*>(plot.chart()->axes(Qt::Vertical).value(0));
        ASSERT_NE(dates, nullptr);
        ASSERT_NE(values, nullptr);
        // Once shown, the date axis must frame the later page within a day on each side, and the
        // value top must lie between 250 and 300, not stay at the old 600.
        EXPECT_LT(dates->min(), later.Min);
        EXPECT_GT(dates->min(), later.Min - 1);
        EXPECT_GT(dates->max(), later.Max);
        EXPECT_LT(dates->max(), later.Max + 1);
        EXPECT_GT(values->max(), 250);
        EXPECT_LT(values->max(), 300);
    }
}

// On a screen the points alone are stamped from one drawing of a point; painted anywhere else they
// are stroked. Both show the same points at the same places.
TEST(ChartPlot, PointsStampedOnAScreenLookAsTheStrokedOnes)
{
    std::vector<TChartPoint> points;
    const quint32 colors[] = {TvmGlucoseChart::ColorInRange, TvmGlucoseChart::ColorHypo, TvmGlucoseChart::ColorHyper,
        TvmGlucoseChart::ColorCS};
    // Fifty-six points over seven days, eight a day at hours 1, 4, … 22, with values from 50 to
    // 349 and the four colours in turn.
    for (int i = 0; i < 56; ++i)
        points.push_back(
            {i, MarchAt(1 + i / 8, 1 + (i % 8) * 3, (i * 7) % 60), 50.0 + (i * 37) % 300, colors[i % 4]});
    const TChartPage page = ChartPageOf(std::move(points));
    const TChartDrawing drawing = TGlucoseChartPlot::Drawing(page, QSize(521, 164));
    ASSERT_TRUE(drawing);
    const QRectF target(0, 0, 521, 164);
    QImage stamped(target.size().toSize(), QImage::Format_RGB32), stroked(stamped.size(), QImage::Format_RGB32);
    stamped.fill(Qt::white);
    stroked.fill(Qt::white);
    {
        // The drawing is painted straight into an image. A second copy is recorded into a QPicture
        // and replayed onto another image, and the two results are compared.
        QPainter painter(&stamped);
        drawing.Paint(painter, target);
    }
    QPicture recorded;
    {
        QPainter painter(&recorded);
        drawing.Paint(painter, target);
    }
    {
        QPainter painter(&stroked);
        recorded.play(&painter);
    }
    int apart = 0, inked = 0;
    for (int y = 0; y < stamped.height(); ++y)
        for (int x = 0; x < stamped.width(); ++x) {
            const QRgb a = stamped.pixel(x, y), b = stroked.pixel(x, y);
            // A pixel counts as ink when red is below 200 or green or blue is below 120. More than
            // 56 × 20 such pixels means about twenty per point.
            inked += qRed(b) < 200 || qGreen(b) < 120 || qBlue(b) < 120;
            apart += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                         std::abs(qBlue(a) - qBlue(b))}) > 48;
        }
    EXPECT_GT(inked, 56 * 20) << "the points are drawn";
    // Fewer than 1/500 of the pixels may differ by more than 48 in any channel. For 521 × 164 =
    // 85444 pixels, that is fewer than 170.
    EXPECT_LT(apart, stamped.width() * stamped.height() / 500) << apart << " pixels differ";
}

// A chart paged along shows what a chart given that page at once shows: the axes' texts at their
// places and the plot's picture are those of the page, whatever the chart showed before.
TEST(ChartPlot, APagedChartShowsWhatAChartGivenThatPageShows)
{
    // ACount points spread evenly over ASpanDays, with every third one in the above-target colour.
    // ACount must be at least 2, since the step divides by ACount − 1.
    const auto page = [](TDateTime AFrom, double ASpanDays, int ACount, double ATop) {
        std::vector<TChartPoint> points;
        for (int i = 0; i < ACount; ++i)
            points.push_back({i, AFrom + ASpanDays * i / (ACount - 1), 60.0 + (i * 37) % 200,
                i % 3 ? TvmGlucoseChart::ColorInRange : TvmGlucoseChart::ColorHyper});
        return ChartPageOf(std::move(points), ATop);
    };
    // Every text the chart shows (the axes' labels), with where it stands.
    const auto texts = [](const TGlucoseChartPlot& APlot) {
        std::vector<std::tuple<QString, double, double>> shown;
        for (const QGraphicsItem* item : APlot.scene()->items())
            if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item); text && text->isVisible())
                if (const QString plain = text->toPlainText(); !plain.isEmpty())
                    shown.emplace_back(plain, text->scenePos().y(), text->scenePos().x());
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    // The same texts, each within a pixel of the other's place (a label's place is rounded).
    const auto same = [](const auto& AShown, const auto& AFresh) {
        return std::equal(AShown.begin(), AShown.end(), AFresh.begin(), AFresh.end(), [](const auto& a, const auto& b) {
            return std::get<0>(a) == std::get<0>(b) && std::abs(std::get<1>(a) - std::get<1>(b)) <= 1 &&
                std::abs(std::get<2>(a) - std::get<2>(b)) <= 1;
        });
    };
    struct TStep { TChartPage Page; QSize Size; const char* What; };
    // Each step changes one thing from the step before (the dates, the time unit, the value range,
    // the size or the number of points) and ends back on the first page.
    const TStep steps[] = {
        {page(MarchAt(1), 13.5, 60, 600), QSize(640, 300), "two weeks"},
        {page(MarchAt(15), 13.5, 60, 600), QSize(640, 300), "the next two weeks"},
        {page(MarchAt(20, 6), 0.5, 12, 600), QSize(640, 300), "half a day, labelled in hours"},
        {page(MarchAt(2), 90, 40, 250), QSize(640, 300), "a quarter, another value range"},
        {page(MarchAt(2), 90, 40, 250), QSize(420, 260), "the same page, narrower"},
        {page(MarchAt(2), 90, 41, 250), QSize(420, 260), "the same range, one reading more"},
        {page(MarchAt(1), 13.5, 60, 600), QSize(640, 300), "back to the first"},
    };
    // One plot is paged through every step. A fresh plot built per step is the reference it must
    // match.
    TGlucoseChartPlot paged;
    paged.show();
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.What);
        paged.resize(step.Size);
        paged.Assign(step.Page);
        QApplication::processEvents();
        TGlucoseChartPlot fresh;
        fresh.resize(step.Size);
        fresh.Assign(step.Page);
        fresh.show();
        QApplication::processEvents();
        const auto shown = texts(paged);
        EXPECT_GT(shown.size(), 4u) << "the axes are labelled";
        const auto expected = texts(fresh);
        EXPECT_TRUE(same(shown, expected)) << "the axes' texts are not those of the page";
        const QRectF area = paged.chart()->plotArea();
        // The plot areas must match exactly before their pixels are compared.
        ASSERT_EQ(area, fresh.chart()->plotArea());
        const QImage a = paged.grab(area.toAlignedRect()).toImage(), b = fresh.grab(area.toAlignedRect()).toImage();
        int apart = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                // The points' smoothing may fall a shade apart; a point out of place is ink
                // against the band or the wall.
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                // A pixel counts as different when any channel differs by more than 64, which
                // smoothing alone does not reach.
                apart += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))}) > 64;
            }
        SaveShot(paged.grab().toImage(), QStringLiteral("chart-paged-%1").arg(&step - steps));
        EXPECT_EQ(apart, 0) << "pixels of the plot differ from the chart given the page at once";
    }
}

} // namespace
