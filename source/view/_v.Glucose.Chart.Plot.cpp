#include "view/_v.Glucose.Chart.Plot.h"

#include "model/_svc.i18n.h"
#include "platform/FormatSettings.h"
#include "view/_v.Glucose.Chart.Thinning.h"
#include "viewmodel/vm.Glucose.Chart.h"

#include <QCategoryAxis>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QResizeEvent>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

// The classes in drawing order: a control-solution point lies above the others.
constexpr quint32 kDotColors[] = {TvmGlucoseChart::ColorInRange, TvmGlucoseChart::ColorHypo, TvmGlucoseChart::ColorHyper,
                                  TvmGlucoseChart::ColorCS};
constexpr int kDotSize = 7;
// A point's stroke: long enough for every painter to give it its round ends, too short to show.
constexpr double kDotLength = 1.0 / 64;
const QMargins kMargins(2, 6, 8, 2);
// The axis draws a label a few pixels wider than its text.
constexpr double kLabelSlack = 4;
// The readings keep this far off the plot's ends.
constexpr double kEndOffset = 5;
// Readings closer together than this are shown over this much time round them: the axis holds at
// least two minutes to label, and Qt Charts takes the ends of a range of a few milliseconds, so far
// from day zero, for one value.
constexpr double kLeastSpan = 2.0 / (24 * 60);
// A label may fall this much short of its room before the dates are placed again for it.
constexpr double kShortTolerance = 0.5;
const QColor kBandColor(0xBF, 0xFF, 0xDF);
// The line is drawn 42 % transparent so that the points stand out on it.
const QColor kLineColor(0x70, 0x70, 0x70, 148);

double NiceStep(double ARange, int ATicks)
{
    const double raw = ARange / std::max(1, ATicks);
    if (raw <= 0)
        return 1;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double f : {1.0, 2.0, 5.0, 10.0})
        if (raw <= f * mag)
            return f * mag;
    return 10 * mag;
}

TDateTime Today() { return Date(); }

QString DayLabel(TDateTime ADay) { return i18n ? i18n->DateStr(ADay) : FormatDateTime(QStringLiteral("mm/dd/yyyy"), ADay); }

QString HourLabel(TDateTime ATime) { return i18n ? i18n->TimeStr(ATime) : FormatDateTime(QStringLiteral("hh:nn"), ATime); }

// A step between the date labels of a long page, on the calendar: days of a month counted from its
// first, months counted from January, or years counted from the year 0; with the fewest days it
// puts between two labels.
struct TDateStep
{
    int Days = 0;
    int Months = 0;
    long long Years = 0;
    double Least = 1;
};

TDateStep DateStepFor(double ASpan, double AMaxLabels)
{
    static constexpr TDateStep kSteps[] = {
        {1, 0, 0, 1}, {2, 0, 0, 2}, {7, 0, 0, 7}, {14, 0, 0, 14}, {0, 1, 0, 28}, {0, 2, 0, 59}, {0, 3, 0, 90}, {0, 6, 0, 181}};
    for (const TDateStep& step : kSteps)
        if (ASpan / step.Least <= AMaxLabels)
            return step;
    for (long long years = 1;; years *= 10)
        for (const long long f : {1, 2, 5})
            if (ASpan / (365.0 * f * years) <= AMaxLabels || years > 1000000)
                return {0, 0, f * years, 365.0 * f * years};
}

// Midnight of a calendar day; false outside the calendar (years 1 to 9999).
bool MidnightOf(long long AYear, long long AMonth, int ADay, TDateTime& AAt)
{
    return AYear >= 1 && AYear <= 9999 &&
        TryEncodeDateTime(static_cast<int>(AYear), static_cast<int>(AMonth), ADay, 0, 0, 0, 0, AAt);
}

// The midnights of a step's labels from AFrom to ATo, in order.
void CalendarDays(const TDateStep& AStep, TDateTime AFrom, TDateTime ATo, const std::function<void(TDateTime)>& AAdd)
{
    const TDateTimeParts from = DecodeDateTime(AFrom);
    const auto floorTo = [](long long AValue, long long AStep) { return AValue - ((AValue % AStep) + AStep) % AStep; };
    TDateTime at = 0;
    if (AStep.Years > 0) {
        for (long long year = floorTo(from.Year, AStep.Years); year <= 9999; year += AStep.Years) {
            if (!MidnightOf(year, 1, 1, at))
                continue;
            if (at > ATo)
                return;
            if (at >= AFrom)
                AAdd(at);
        }
        return;
    }
    // Months since the year 0, from the month before AFrom's (its date may be rounded into it).
    const long long first = from.Year * 12LL + from.Month - 2;
    for (long long month = AStep.Months > 0 ? floorTo(first, AStep.Months) : first;; month += std::max(1, AStep.Months)) {
        const long long year = month / 12;
        if (year > 9999)
            return;
        if (!MidnightOf(year, month % 12 + 1, 1, at))
            continue;
        if (at > ATo)
            return;
        if (AStep.Months > 0) {
            if (at >= AFrom)
                AAdd(at);
            continue;
        }
        TDateTime next = 0;
        const int length = MidnightOf((month + 1) / 12, (month + 1) % 12 + 1, 1, next) ? static_cast<int>(std::lround(next - at)) : 31;
        // Days a whole step apart from the first, none so late that the next month's first comes sooner.
        for (int day = 1; day + AStep.Days <= length + 1; day += AStep.Days) {
            const TDateTime d = at + day - 1;
            if (d > ATo)
                return;
            if (d >= AFrom)
                AAdd(d);
        }
    }
}

} // namespace

// The page's line and points, each class in its colour, the classes in drawing order. Drawn by the
// chart's own item rather than a series' items: a series draws its line a segment at a time, each a
// drawing operation (and, translucent, an outline) of its own in a PDF, and a point as a round;
// here the line is one path and a class's points one stroke of round ends.
class TChartDots : public QGraphicsItem
{
public:
    TChartDots(QChart* AChart, QLineSeries* AMapping, const QValueAxis* ADates)
        : QGraphicsItem(AChart), FChart(AChart), FMapping(AMapping), FDates(ADates)
    {
        // Over the series, under the legend.
        setZValue(5.5);
    }

    void SetPoints(const std::vector<TChartPoint>& APoints)
    {
        FLine.clear();
        FLine.reserve(APoints.size());
        for (std::vector<QPointF>& dots : FDots)
            dots.clear();
        for (const TChartPoint& p : APoints) {
            FLine.push_back(QPointF(p.Date, p.Value));
            const auto it = std::find(std::begin(kDotColors), std::end(kDotColors), p.Color);
            if (it != std::end(kDotColors))
                FDots[static_cast<size_t>(it - std::begin(kDotColors))].push_back(QPointF(p.Date, p.Value));
        }
        update();
    }
    void SetBand(double AHypo, double AHyper)
    {
        FHypo = AHypo;
        FHyper = AHyper;
    }
    void Changed()
    {
        prepareGeometryChange();
        update();
    }

    QRectF boundingRect() const override { return FChart->rect(); }

    void paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF area = FChart->plotArea();
        if (area.isEmpty() || FMapping->attachedAxes().size() < 2)
            return;
        // Values to the chart's pixels: the axes' ranges are linear. Dates are reckoned from the
        // axis' ends, not from day zero: a page of seconds has millions of pixels a day, and its
        // dates so far from zero came out whole pixels off, or off the plot.
        const double from = FDates->min(), to = FDates->max();
        if (!(to > from))
            return;
        const QPointF a = FChart->mapToPosition(QPointF(from, 0), FMapping);
        const QPointF b = FChart->mapToPosition(QPointF(to, 1), FMapping);
        const double perDay = (b.x() - a.x()) / (to - from);
        const auto pixels = [&](const std::vector<QPointF>& AValues) {
            std::vector<QPointF> at;
            at.reserve(AValues.size());
            for (const QPointF& v : AValues)
                at.push_back(QPointF(a.x() + (v.x() - from) * perDay, a.y() + v.y() * (b.y() - a.y())));
            return at;
        };
        APainter->save();
        APainter->setClipRect(area);
        // The target band across the plot, smoothed as the painter smooths (not on the screen).
        const double hyper = a.y() + FHyper * (b.y() - a.y()), hypo = a.y() + FHypo * (b.y() - a.y());
        APainter->fillRect(QRectF(QPointF(area.left(), hyper), QPointF(area.right(), hypo)).normalized(), kBandColor);
        APainter->setRenderHint(QPainter::Antialiasing);
        const std::vector<QPointF> line = pixels(FLine);
        QPainterPath path;
        for (const size_t i : LineThinned(line)) {
            if (path.elementCount() == 0)
                path.moveTo(line[i]);
            else
                path.lineTo(line[i]);
        }
        APainter->setPen(QPen(kLineColor, 1));
        APainter->setBrush(Qt::NoBrush);
        // A path without a segment (no reading, or one) would go into a PDF as a fill of no point.
        if (!path.isEmpty())
            APainter->drawPath(path);
        // On a screen a point alone is stamped from a drawing of it: stroking hundreds of rounds
        // anew on every page is most of a page change. Scaled output (a JPEG, a printer, a PDF)
        // strokes them at its own resolution.
        const bool stamp = APainter->paintEngine() && APainter->paintEngine()->type() == QPaintEngine::Raster &&
            APainter->worldTransform().type() <= QTransform::TxTranslate;
        std::vector<QPointF> stamps;
        for (size_t c = 0; c < FDots.size(); ++c) {
            // A point alone is a stroke too short to see, its round ends making the round: a PDF
            // holds a round as four curves, a stroke as two positions.
            QPainterPath strokes;
            const QPen pen(QColor::fromRgba(kDotColors[c]), kDotSize, Qt::SolidLine, Qt::RoundCap);
            stamps.clear();
            for (const TDotRun& run : DotRuns(pixels(FDots[c]))) {
                if (stamp && run.Top == run.Bottom) {
                    stamps.push_back(APainter->worldTransform().map(QPointF(run.X, run.Top)));
                    continue;
                }
                strokes.moveTo(run.X, run.Top);
                strokes.lineTo(run.X, std::max(run.Bottom, run.Top + kDotLength));
            }
            APainter->setPen(pen);
            if (!strokes.isEmpty())
                APainter->drawPath(strokes);
            StampAt(*APainter, c, pen, stamps);
        }
        APainter->restore();
    }

private:
    static constexpr double kStampHalf = kDotSize / 2.0 + 1;
    static constexpr int kPhases = 4;   // a quarter of a pixel each way

    // Points of class AClass at AAt (unscaled painter pixels), each stamped from a drawing of it
    // whose centre lies as far into a pixel as the point does, to a quarter of a pixel.
    void StampAt(QPainter& APainter, size_t AClass, const QPen& APen, const std::vector<QPointF>& AAt)
    {
        if (AAt.empty())
            return;
        const qreal ratio = APainter.device()->devicePixelRatioF();
        const auto phase = [](double AValue, double& AWhole) {
            AWhole = std::floor(AValue);
            const int p = static_cast<int>(std::lround((AValue - AWhole) * kPhases));
            if (p == kPhases)
                AWhole += 1;
            return p % kPhases;
        };
        APainter.save();
        APainter.resetTransform();
        for (const QPointF& at : AAt) {
            const QPointF corner = (at - QPointF(kStampHalf, kStampHalf)) * ratio;
            double x = 0, y = 0;
            const int px = phase(corner.x(), x), py = phase(corner.y(), y);
            APainter.drawPixmap(QPointF(x / ratio, y / ratio), Stamp(AClass, APen, px, py, ratio));
        }
        APainter.restore();
    }

    const QPixmap& Stamp(size_t AClass, const QPen& APen, int APhaseX, int APhaseY, qreal ARatio)
    {
        QPixmap& dot = FStamps[AClass][static_cast<size_t>(APhaseY * kPhases + APhaseX)];
        if (dot.isNull() || dot.devicePixelRatio() != ARatio) {
            const int side = static_cast<int>(std::ceil(2 * kStampHalf * ARatio)) + 1;
            dot = QPixmap(side, side);
            dot.setDevicePixelRatio(ARatio);
            dot.fill(Qt::transparent);
            QPainter p(&dot);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(APen);
            const QPointF centre(kStampHalf + APhaseX / (kPhases * ARatio), kStampHalf + APhaseY / (kPhases * ARatio));
            QPainterPath point;
            point.moveTo(centre);
            point.lineTo(centre + QPointF(0, kDotLength));
            p.drawPath(point);
        }
        return dot;
    }

    QChart* FChart;
    QLineSeries* FMapping;
    const QValueAxis* FDates;
    double FHypo = 0, FHyper = 0;
    std::vector<QPointF> FLine;   // every point of the page, in reading order
    std::array<std::vector<QPointF>, std::size(kDotColors)> FDots;
    std::array<std::array<QPixmap, kPhases * kPhases>, std::size(kDotColors)> FStamps;
};

TChartPage TChartPage::From(const TvmGlucoseChart& AVm)
{
    TChartPage page;
    page.Hypo = AVm.Hypo();
    page.Hyper = AVm.Hyper();
    page.ValueMax = AVm.XAxisMaxValue();
    if (!AVm.GlucosesAssigned() || !AVm.Navigator().HasPages())
        return page;
    const TPageList::TPage& items = AVm.Navigator().List().CurrentItem();
    if (items.empty())
        return page;
    page.Points.reserve(items.size());
    // The navigator holds a page newest first.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        page.Points.push_back({it->Index, it->Date, it->Value, AVm.PointColor(it->Index)});
    page.Min = page.Points.front().Date;
    page.Max = page.Points.back().Date;
    const int count = AVm.Count();
    for (const int i : {page.Points.front().Index - 1, page.Points.back().Index + 1})
        if (i >= 0 && i < count)
            page.Neighbours.push_back({i, AVm.GetDateTime(i), AVm.GetValueToChartX(i), AVm.PointColor(i)});
    return page;
}

TGlucoseChartPlot::TGlucoseChartPlot(QWidget* AParent) : QChartView(new QChart, AParent), FChart(chart())
{
    setObjectName(QStringLiteral("Chart"));
    // The points and the line smooth themselves; the axes, ticks and band are straight lines on
    // whole pixels, crisp without it and many times cheaper to draw on every page.
    setRenderHint(QPainter::Antialiasing, false);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    BuildChart();
    BuildAxes();
    BuildSeries();
    Assign(FPage);
}

// No legend, no animation, the wall shaded from blue-grey at the top to white.
void TGlucoseChartPlot::BuildChart()
{
    FChart->legend()->hide();
    FChart->setAnimationOptions(QChart::NoAnimation);
    FChart->setBackgroundRoundness(0);
    FChart->setBackgroundBrush(Qt::white);
    FChart->setMargins(kMargins);
    QLinearGradient wall(0, 0, 0, 1);
    wall.setCoordinateMode(QGradient::ObjectBoundingMode);
    wall.setColorAt(0, QColor(0xE4, 0xEA, 0xF2));
    wall.setColorAt(1, Qt::white);
    FChart->setPlotAreaBackgroundBrush(wall);
    FChart->setPlotAreaBackgroundVisible(true);
}

void TGlucoseChartPlot::BuildAxes()
{
    FDateAxis = new QCategoryAxis(FChart);
    FDateAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    FDateAxis->setGridLineVisible(false);
    FValueAxis = new QValueAxis(FChart);
    FValueAxis->setGridLineVisible(false);
    FValueAxis->setTickType(QValueAxis::TicksDynamic);
    FValueAxis->setTickAnchor(0);
    QFont small = font();
    small.setPointSizeF(8);
    FDateAxis->setLabelsFont(small);
    FValueAxis->setLabelsFont(small);
    FValueAxis->setTruncateLabels(false);
    FDateAxis->setTruncateLabels(false);
    FChart->addAxis(FDateAxis, Qt::AlignBottom);
    FChart->addAxis(FValueAxis, Qt::AlignLeft);
}

// The target band under the line, and the points over it, all drawn by the chart's own item.
void TGlucoseChartPlot::BuildSeries()
{
    // Holds no points: it maps values to the chart's pixels for the item that draws the page.
    FLine = new QLineSeries;
    FLine->setPen(Qt::NoPen);
    FChart->addSeries(FLine);
    for (QAbstractSeries* s : FChart->series()) {
        s->attachAxis(FDateAxis);
        s->attachAxis(FValueAxis);
    }
    FDots = new TChartDots(FChart, FLine, FDateAxis);
}

void TGlucoseChartPlot::Assign(const TChartPage& APage)
{
    // Qt Charts lays every series out again on each replace, also with the same points: a page
    // shown again (the same readings, a redraw) keeps the series it has.
    const bool samePoints = std::equal(APage.Points.begin(), APage.Points.end(), FPage.Points.begin(), FPage.Points.end(),
                                       [](const TChartPoint& a, const TChartPoint& b) {
                                           return a.Index == b.Index && a.Date == b.Date && a.Value == b.Value && a.Color == b.Color;
                                       });
    FPage = APage;
    if (!samePoints)
        Recolor(FPage);
    RangesChanged();
}

void TGlucoseChartPlot::Recolor(const TChartPage& APage)
{
    // The same readings with the colours of the new targets.
    if (APage.Points.size() == FPage.Points.size())
        for (size_t i = 0; i < FPage.Points.size(); ++i)
            FPage.Points[i].Color = APage.Points[i].Color;
    FDots->SetPoints(FPage.Points);
}

void TGlucoseChartPlot::SetBand(double AHypo, double AHyper)
{
    FPage.Hypo = AHypo;
    FPage.Hyper = AHyper;
    RangesChanged();
}

void TGlucoseChartPlot::SetValueMax(double AValue)
{
    if (FPage.ValueMax == AValue)
        return;
    FPage.ValueMax = AValue;
    RangesChanged();
}

void TGlucoseChartPlot::RangesChanged()
{
    // Shown, a chart is laid out at the size it then has (resizeEvent, showEvent): what a hidden
    // one would work out before would be worked out again.
    if (isVisible())
        ApplyRanges();
    else
        FRangesPending = true;
}

void TGlucoseChartPlot::RangesSettle() const
{
    if (FRangesPending)
        const_cast<TGlucoseChartPlot*>(this)->ApplyRanges();
}

void TGlucoseChartPlot::ApplyRanges()
{
    FRangesPending = false;
    ApplyDateRange();
    // A margin change moves the dates on the axis, so they are placed once more in the new room
    // (which may choose other labels); it settles in a step or two.
    for (int pass = 0; pass < 3 && FitDateLabels(); ++pass) {
        if (FChart->layout())
            FChart->layout()->activate();
        ApplyDateRange();
    }

    const QRectF area = FChart->plotArea();
    const double height = std::max(50.0, area.height() - 12);
    const double top = FPage.ValueMax > 0 ? FPage.ValueMax : 1;
    FValueAxis->setRange(-top * 2 / height, top + top * 10 / height);
    // As many value labels as fit whole at this height; the axis would shorten them to "..."
    // rather than leave one out.
    const double labelHeight = QFontMetricsF(FValueAxis->labelsFont()).height() * 1.6;
    const int ticks = std::clamp(static_cast<int>(height / labelHeight), 1, 6);
    const double step = NiceStep(top, ticks);
    // Only what changed: the axis lays the whole chart out again at each, whatever it is given.
    if (FValueAxis->tickInterval() != step)
        FValueAxis->setTickInterval(step);
    if (const QString format = step < 1 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"); FValueAxis->labelFormat() != format)
        FValueAxis->setLabelFormat(format);

    FDots->SetBand(FPage.Hypo, FPage.Hyper);
    FDots->Changed();
    // Laid out now, not on the request the axes posted: the chart would be painted with the old
    // layout first and then again with the new one.
    if (FChart->layout() && !FChart->layout()->isActivated())
        FChart->layout()->activate();
    // Value labels of another width move the plot's left end, and with it a first date near it.
    if (FirstDateMisplaced()) {
        ApplyDateRange();
        if (FChart->layout() && !FChart->layout()->isActivated())
            FChart->layout()->activate();
    }
}

void TGlucoseChartPlot::ApplyDateRange()
{
    // The axis runs from the page's oldest to its newest reading. Readings all at one moment give
    // no span, so they stand in the middle of their calendar day; without readings it shows today.
    TDateTime min, max;
    if (!FPage.HasPeriod()) {
        min = Today();
        max = min + 1;
    } else if (FPage.Max <= FPage.Min) {
        min = std::floor(FPage.Min);
        max = min + 1;
    } else {
        min = FPage.Min;
        max = FPage.Max;
        if (max - min < kLeastSpan) {
            const double middle = min + (max - min) / 2;
            min = middle - kLeastSpan / 2;
            max = middle + kLeastSpan / 2;
        }
    }
    const double width = FChart->plotArea().width();
    const auto place = [&](double ALeft) {
        const double perPixel = (max - min) / std::max(50.0, width - ALeft - kEndOffset);
        FAxisMin = min - ALeft * perPixel;
        FAxisMax = max + kEndOffset * perPixel;
    };
    FLeadIn = 0;
    place(kEndOffset);
    std::vector<TDateLabel> labels = DateLabels();
    // The axis leaves out a label that would begin left of the chart's content, whatever the
    // margin: a first date that near the plot's left end comes in until its label has the room.
    if (!labels.empty())
        if (const double shortBy = DateShort(labels.front().Text, labels.front().At); shortBy > 0) {
            // Of each pixel more on the left, the date moves by its share of the page after it.
            const double share = std::max(0.25, 1 - (labels.front().At - min) / (max - min));
            FLeadIn = std::min(std::max(0.0, width / 3), shortBy / share);
            place(kEndOffset + FLeadIn);
            labels = DateLabels();
        }
    // The labels before the range, so that a new range lays the new labels out, and not the old
    // ones. Labels at a range the axis keeps (as it judges it) are told once, not at each label: a
    // new range lays them out already, and the whole chart again should the axis need more room.
    const double wasMin = FDateAxis->min(), wasMax = FDateAxis->max();
    const bool relabelled = ApplyDateLabels(labels);
    FDateAxis->setRange(FAxisMin, FAxisMax);
    if (relabelled && FDateAxis->min() == wasMin && FDateAxis->max() == wasMax)
        Q_EMIT FDateAxis->categoriesChanged();
}

double TGlucoseChartPlot::DateShort(const QString& ALabel, double AAt) const
{
    const QRectF area = FChart->plotArea();
    const double span = FAxisMax - FAxisMin;
    if (span <= 0 || area.width() <= 0)
        return 0;
    qreal left = 0, other = 0;
    if (FChart->layout())
        FChart->layout()->getContentsMargins(&left, &other, &other, &other);
    const double x = area.left() + (AAt - FAxisMin) / span * area.width();
    const double half =
        QFontMetricsF(FDateAxis->labelsFont()).horizontalAdvance(QString(ALabel).remove(QChar(0x200B))) / 2 + kLabelSlack;
    return FChart->margins().left() + left + half - x;
}

bool TGlucoseChartPlot::FirstDateMisplaced() const
{
    // Placed from a layout before the last, the first date may have come in too little, or more
    // than it needed to.
    const QStringList labels = FDateAxis->categoriesLabels();
    const double shortBy = labels.isEmpty() ? 0 : DateShort(labels.front(), FDateAxis->endValue(labels.front()));
    return shortBy > kShortTolerance || (FLeadIn > 0 && shortBy < -kShortTolerance);
}

bool TGlucoseChartPlot::FitDateLabels()
{
    // Each date label is centred on its date, so the last may reach past the plot area's right
    // end: the chart's right margin gives it the room it needs, and no more. (The first gets its
    // room from the dates, ApplyDateRange.)
    const QMarginsF now = FChart->margins();
    QMarginsF want(kMargins);
    const QStringList labels = FDateAxis->categoriesLabels();
    const QRectF area = FChart->plotArea();
    const double span = FAxisMax - FAxisMin;
    if (!labels.isEmpty() && span > 0 && area.width() > 0) {
        const QFontMetricsF metrics(FDateAxis->labelsFont());
        const QString& last = labels.back();
        const double x = area.left() + (FDateAxis->endValue(last) - FAxisMin) / span * area.width();
        const double half = metrics.horizontalAdvance(QString(last).remove(QChar(0x200B))) / 2 + kLabelSlack;
        want.setRight(std::max<double>(kMargins.right(), std::ceil(now.right() + x + half - FChart->size().width())));
    }
    if (want == now)
        return FirstDateMisplaced();
    FChart->setMargins(want.toMargins());
    return true;
}

std::vector<TGlucoseChartPlot::TDateLabel> TGlucoseChartPlot::DateLabels() const
{
    std::vector<TDateLabel> labels;
    const double span = FAxisMax - FAxisMin;
    const double width = std::max(100.0, FChart->plotArea().width());
    QStringList used;
    const auto add = [&](const QString& ALabel, double AAt) {
        QString label = ALabel;
        while (used.contains(label))
            label += QChar(0x200B);   // the axis keys its labels by text
        used << label;
        labels.push_back({label, AAt});
    };
    if (span <= 1.5) {
        constexpr double kMinutesPerDay = 24 * 60;
        const int maxLabels = std::max(2, static_cast<int>(width / 60));
        int minutes = 1;
        for (const int m : {1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440})
            if (minutes = m; span * kMinutesPerDay / m <= maxLabels)
                break;
        const double first = std::ceil(FAxisMin * kMinutesPerDay / minutes - 1e-9) * minutes;
        for (double m = first; m / kMinutesPerDay <= FAxisMax; m += minutes) {
            const double at = std::round(m) / kMinutesPerDay;
            const bool midnight = std::llround(m) % static_cast<long long>(kMinutesPerDay) == 0;
            add(midnight ? DayLabel(std::round(at)) : HourLabel(at), at);
        }
        return labels;
    }
    // A label takes its text's width and a gap; the widest of a page is one of its ends' (a date
    // text has the same length all through, but for a year of more digits).
    const QFontMetricsF metrics(FDateAxis->labelsFont());
    const double pitch = std::max({85.0, metrics.horizontalAdvance(DayLabel(std::floor(FAxisMin))) + 20,
                                   metrics.horizontalAdvance(DayLabel(std::floor(FAxisMax))) + 20});
    const double maxLabels = std::max(2.0, std::floor(width / pitch));
    // Past a fortnight the steps go on in months and then in years, each label on the calendar's
    // first of a month or of January, so the labels thin out at any period and do not drift.
    CalendarDays(DateStepFor(span, maxLabels), FAxisMin, FAxisMax, [&](TDateTime ADay) { add(DayLabel(ADay), ADay); });
    return labels;
}

bool TGlucoseChartPlot::ApplyDateLabels(const std::vector<TDateLabel>& ALabels)
{
    const QStringList now = FDateAxis->categoriesLabels();
    const double start = FAxisMin - 1e-9;
    const bool same = FDateAxis->startValue() == start && now.size() == static_cast<qsizetype>(ALabels.size()) &&
        std::equal(ALabels.begin(), ALabels.end(), now.begin(), [&](const TDateLabel& ALabel, const QString& ANow) {
            return ALabel.Text == ANow && FDateAxis->endValue(ANow) == ALabel.At;
        });
    if (same)
        return false;
    // Quietly: the axis would lay all its labels out again at each one taken away or given.
    const QSignalBlocker quiet(FDateAxis);
    for (const QString& label : now)
        FDateAxis->remove(label);
    FDateAxis->setStartValue(start);
    for (const TDateLabel& label : ALabels)
        FDateAxis->append(label.Text, label.At);
    return true;
}

QPointF TGlucoseChartPlot::PositionOf(TDateTime ADate, double AValue) const
{
    RangesSettle();
    return mapFromScene(FChart->mapToPosition(QPointF(ADate, AValue), FLine));
}

int TGlucoseChartPlot::NearestIndex(const QPoint& APos) const
{
    int best = -1;
    long long bestDistance = std::numeric_limits<long long>::max();
    const auto consider = [&](const TChartPoint& p) {
        const QPointF at = PositionOf(p.Date, p.Value);
        const long long d = std::llround(std::hypot(at.x() - APos.x(), at.y() - APos.y()));
        if (d < bestDistance) {
            bestDistance = d;
            best = p.Index;
        }
    };
    // In reading order: the reading before the page, the page, the reading after it.
    for (const TChartPoint& p : FPage.Neighbours)
        if (!FPage.Points.empty() && p.Index < FPage.Points.front().Index)
            consider(p);
    for (const TChartPoint& p : FPage.Points)
        consider(p);
    for (const TChartPoint& p : FPage.Neighbours)
        if (!FPage.Points.empty() && p.Index > FPage.Points.back().Index)
            consider(p);
    return best;
}

bool TGlucoseChartPlot::OnPage(int AIndex) const
{
    return !FPage.Points.empty() && FPage.Points.front().Index <= AIndex && AIndex <= FPage.Points.back().Index;
}

bool TGlucoseChartPlot::PointOf(int AIndex, TChartPoint& APoint) const
{
    if (!OnPage(AIndex))
        return false;
    const size_t at = static_cast<size_t>(AIndex - FPage.Points.front().Index);
    if (at < FPage.Points.size() && FPage.Points[at].Index == AIndex) {
        APoint = FPage.Points[at];
        return true;
    }
    for (const TChartPoint& p : FPage.Points)
        if (p.Index == AIndex) {
            APoint = p;
            return true;
        }
    return false;
}

void TGlucoseChartPlot::Lay()
{
    // The chart lays itself out on a posted request; a picture taken at once needs it now.
    if (FChart->layout())
        FChart->layout()->activate();
    ApplyRanges();
    if (FChart->layout())
        FChart->layout()->activate();
}

namespace {

// A chart of its own, laid out at ASize and never shown.
std::unique_ptr<TGlucoseChartPlot> LaidOut(const TChartPage& APage, const QSize& ASize)
{
    auto plot = std::make_unique<TGlucoseChartPlot>();
    plot->setAttribute(Qt::WA_DontShowOnScreen);
    plot->resize(ASize);
    plot->Assign(APage);
    plot->grab();   // delivers the pending resize, which sizes the chart
    plot->Lay();
    return plot;
}

} // namespace

QImage TGlucoseChartPlot::Render(const TChartPage& APage, const QSize& ASize)
{
    if (ASize.width() <= 0 || ASize.height() <= 0)
        return QImage();
    const std::unique_ptr<TGlucoseChartPlot> plot = LaidOut(APage, ASize);
    QImage image(ASize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    plot->PaintOn(painter, QRectF(QPointF(0, 0), QSizeF(ASize)));
    return image;
}

TChartDrawing TGlucoseChartPlot::Drawing(const TChartPage& APage, const QSize& ASize)
{
    if (ASize.width() <= 0 || ASize.height() <= 0)
        return TChartDrawing();
    // Kept laid out for as long as the drawing is: a preview paints it again at every repaint.
    std::shared_ptr<TGlucoseChartPlot> plot = LaidOut(APage, ASize);
    plot->FChart->setBackgroundVisible(false);
    return TChartDrawing{ASize, [plot](QPainter& APainter, const QRectF& ATarget) { plot->PaintOn(APainter, ATarget); }};
}

void TGlucoseChartPlot::PaintOn(QPainter& APainter, const QRectF& ATarget)
{
    // The scene, not the widget: a widget rendered onto a painter of another resolution came out
    // cut, while the scene's items draw themselves at whatever resolution the painter has.
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    APainter.setRenderHint(QPainter::TextAntialiasing);
    scene()->render(&APainter, ATarget, sceneRect(), Qt::IgnoreAspectRatio);
    APainter.restore();
}

void TGlucoseChartPlot::mouseMoveEvent(QMouseEvent* AEvent)
{
    QChartView::mouseMoveEvent(AEvent);
    Q_EMIT MouseMoved(AEvent->position().toPoint());
}

void TGlucoseChartPlot::mouseReleaseEvent(QMouseEvent* AEvent)
{
    QChartView::mouseReleaseEvent(AEvent);
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
        Q_EMIT Clicked();
}

void TGlucoseChartPlot::resizeEvent(QResizeEvent* AEvent)
{
    QChartView::resizeEvent(AEvent);
    Lay();
    Q_EMIT Resized();
}

void TGlucoseChartPlot::showEvent(QShowEvent* AEvent)
{
    QChartView::showEvent(AEvent);
    // Shown at the size it had: no resize came to lay it out.
    RangesSettle();
}
