#pragma once
// The drawing of one chart page: the target band, the readings' line and their points coloured by
// target class, a date axis and a value axis. Only the page's points are handed to Qt Charts, so a
// page change costs the same with 50 readings in the list as with 50,000; and of a page's points
// only what shows on its pixels is drawn (see _v.Glucose.Chart.Thinning.h).
#include "platform/DateTime.h"

#include <QChartView>

#include <QImage>
#include <QPointF>
#include <QSize>

#include <vector>

class QChart;
class QCategoryAxis;
class QLineSeries;
class QValueAxis;
class TChartDots;
class TvmGlucoseChart;
struct TChartDrawing;

struct TChartPoint
{
    int Index = -1;        // in the reading list
    TDateTime Date = 0;
    double Value = 0;      // display unit
    quint32 Color = 0;     // ARGB
};

// What one page shows, taken from the view model so that the screen and the bitmap draw the same.
struct TChartPage
{
    std::vector<TChartPoint> Points;       // the page's readings, oldest first
    std::vector<TChartPoint> Neighbours;   // the readings just before and after the page (not drawn)
    TDateTime Min = 0, Max = 0;            // the page's oldest and newest reading; both 0 without one
    double Hypo = 0, Hyper = 0;
    double ValueMax = 600;

    bool HasPeriod() const { return Min != 0 || Max != 0; }
    static TChartPage From(const TvmGlucoseChart& AVm);
};

class TGlucoseChartPlot : public QChartView
{
    Q_OBJECT
public:
    explicit TGlucoseChartPlot(QWidget* AParent = nullptr);

    // The points, band and both axes of a page.
    void Assign(const TChartPage& APage);
    // Only the band (a target change) or only the value axis' top (automatic range).
    void SetBand(double AHypo, double AHyper);
    void SetValueMax(double AValue);
    // Point colours again, for the same readings (a target change).
    void Recolor(const TChartPage& APage);

    const TChartPage& Page() const { return FPage; }
    double ValueMax() const { return FPage.ValueMax; }
    // The date range the bottom axis spans, offsets included.
    TDateTime AxisMin() const
    {
        RangesSettle();
        return FAxisMin;
    }
    TDateTime AxisMax() const
    {
        RangesSettle();
        return FAxisMax;
    }

    // Where a value sits on the widget.
    QPointF PositionOf(TDateTime ADate, double AValue) const;
    // The reading drawn nearest to APos: the first with the smallest distance in whole pixels,
    // readings just beyond the page included; -1 without readings.
    int NearestIndex(const QPoint& APos) const;
    bool OnPage(int AIndex) const;
    // The point of reading AIndex on the page; false when it is not on it.
    bool PointOf(int AIndex, TChartPoint& APoint) const;

    // The page drawn into a new picture of that size, white behind, without anything but the chart.
    static QImage Render(const TChartPage& APage, const QSize& ASize);
    // The same page laid out at that size once, then drawn on any painter into a rectangle: its
    // lines and texts at the painter's resolution, nothing behind them.
    static TChartDrawing Drawing(const TChartPage& APage, const QSize& ASize);
    // The chart as laid out at its size, on APainter into ATarget (painter units).
    void PaintOn(QPainter& APainter, const QRectF& ATarget);
    // Lays the chart out now at the size it has (it would on a posted request).
    void Lay();

Q_SIGNALS:
    void Clicked();
    void MouseMoved(const QPoint& APos);
    void Resized();

protected:
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void BuildChart();
    void BuildAxes();
    void BuildSeries();
    // The axes and the band for the page; a hidden chart takes them when it is shown (or asked).
    void RangesChanged();
    void RangesSettle() const;
    void ApplyRanges();
    void ApplyDateRange();
    struct TDateLabel
    {
        QString Text;
        double At;
    };
    std::vector<TDateLabel> DateLabels() const;
    // Whether the labels changed.
    bool ApplyDateLabels(const std::vector<TDateLabel>& ALabels);
    // Sets the right margin the last date label needs; true when it changed, or when the first
    // date is not where its label wants it (the dates are to be placed again).
    bool FitDateLabels();
    // The pixels a date label at AAt lacks on the left: the axis leaves out a label that would
    // begin left of the chart's content (its margins and its layout's). 0 or less when it has them.
    double DateShort(const QString& ALabel, double AAt) const;
    bool FirstDateMisplaced() const;

    QChart* FChart;
    QLineSeries* FLine;   // no points: the values' mapping to pixels
    TChartDots* FDots;   // the band, the line and the points
    QCategoryAxis* FDateAxis;
    QValueAxis* FValueAxis;
    TChartPage FPage;
    TDateTime FAxisMin = 0, FAxisMax = 1;
    double FLeadIn = 0;   // pixels the first date came in for its label, beyond the readings' offset
    bool FRangesPending = false;
};
