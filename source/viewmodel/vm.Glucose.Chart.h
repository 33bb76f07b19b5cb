#pragma once

#include "device/mTypes.h"
#include "model/m.Preference.h"
#include "viewmodel/vm.DateNavigator.PageList.h"
#include "viewmodel/vm.Glucose.h"

class QImage;   // drawn by the view; the view model only hands it on
class QPainter;
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

// A picture that draws itself on any painter into a rectangle of its proportions, at the
// painter's resolution: vectors in a PDF, the printer's dots on paper.
struct TChartDrawing
{
    QSize Size;   // the size it was laid out at
    std::function<void(QPainter&, const QRectF&)> Paint;
    explicit operator bool() const { return static_cast<bool>(Paint); }
};

// The chart: one page of days of the readings, the target band, the period of the page shown
// (which the statistics, the report and the export take over) and the bitmap of the chart.
class TvmGlucoseChart : public TvmGlucose
{
public:
    TvmGlucoseChart();

    // Target class colours as ARGB.
    static constexpr quint32 ColorInRange = 0xFF707070;
    static constexpr quint32 ColorHypo = 0xFF1A6CD2;
    static constexpr quint32 ColorHyper = 0xFFFA5535;
    static constexpr quint32 ColorCS = 0xFFB9B582;

    int AnnotationIdx() const { return FAnnotationIdx; }
    void SetAnnotationIdx(int AValue) { FAnnotationIdx = AValue; }
    const TPeriod& Period() const { return FPeriod; }
    void SetPeriod(const TPeriod& AValue);
    // Empty while no period is shown (no readings).
    QString PeriodMinStr() const;
    QString PeriodMaxStr() const;
    bool PeriodAssigned() const { return FPeriod.Min != 0 || FPeriod.Max != 0; }

    float Hypo() const;
    float Hyper() const;
    int PagePariod() const { return GlucoseCntPerPeriod(); }
    void SetPagePariod(int AValue);
    int DateNavigatorCapacity() const { return Count() > 0 ? Count() : 0; }
    bool XAxisAutoRange() const { return XAxisAutorange(); }
    void SetXAxisAutoRange(bool AValue) { SetXAxisAutorange(AValue); }
    float GetValueToChartX(int i) const;
    // The colour a reading's point is drawn in; 0 for an index outside the list.
    quint32 PointColor(int i) const;
    // The value axis' top: the unit's maximum, or the page's highest value with automatic range.
    double XAxisMaxValue() const;

    // The paging of the readings; the chart's frame mirrors it.
    TDateNavigator& Navigator() { return FNavigator; }
    const TDateNavigator& Navigator() const { return FNavigator; }

    std::function<void(int)> OnFindIdx() const { return FOnFindIdx; }
    void SetOnFindIdx(std::function<void(int)> AValue) { FOnFindIdx = std::move(AValue); }
    // Run after the page shown changed (period and annotation index already set).
    std::function<void()> OnPageChanged() const { return FOnPageChanged; }
    void SetOnPageChanged(std::function<void()> AValue) { FOnPageChanged = std::move(AValue); }
    // Set by the form: renders the chart, without the callout, into a new picture of ExportRect's size.
    std::function<QImage()> OnChartBmp() const { return FOnChartBmp; }
    void SetOnChartBmp(std::function<QImage()> AValue) { FOnChartBmp = std::move(AValue); }
    // Set by the form: the same chart laid out at ExportRect's size, drawn by whichever painter
    // it is handed to.
    std::function<TChartDrawing()> OnChartDrawing() const { return FOnChartDrawing; }
    void SetOnChartDrawing(std::function<TChartDrawing()> AValue) { FOnChartDrawing = std::move(AValue); }
    std::function<void()> OnExport() const { return FOnExport; }
    void SetOnExport(std::function<void()> AValue) { FOnExport = std::move(AValue); }
    QRect ExportRect;

    void FindInLogbook();
    void OpenTargetGlucoseDlg();

protected:
    void DataAssigned() override;

private:
    void PageAssign();

    int FAnnotationIdx = 0;
    TPeriod FPeriod;
    TDateNavigator FNavigator;
    std::function<void(int)> FOnFindIdx;
    std::function<void()> FOnPageChanged;
    std::function<QImage()> FOnChartBmp;
    std::function<TChartDrawing()> FOnChartDrawing;
    std::function<void()> FOnExport;
};

void vmGlucoseChartInitialize();
void vmGlucoseChartFinalize();
