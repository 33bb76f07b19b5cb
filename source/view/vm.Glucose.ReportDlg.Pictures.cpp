// The report view model's pictures. They are rendered by the views, so they are built with the
// view layer; the view model's own library knows no picture type.
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include "framework/mvw.Services.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.Report.BgImgDlg.h"
#include "viewmodel/vm.Glucose.ReportDlg.Chart.h"

#include <QImage>

namespace {

// One pie, rendered by the hidden chart form at ARect's size; none while no form renders them.
QImage Pie(TvmGlucoseReportDlgChart* APies, std::function<QImage()> (TvmGlucoseReportDlgChart::*AGetter)() const, const QRect& ARect)
{
    if (!APies || !(APies->*AGetter)())
        return QImage();
    APies->ExportRect = ARect;
    return (APies->*AGetter)()();
}

} // namespace

TChartDrawing TvmGlucoseReportDlg::ChartBmp(const QRect& ARect) const
{
    TvmGlucoseChart* chart = FGlucoseChart ? FGlucoseChart : Registered<TvmGlucoseChart>();
    if (!chart || !chart->OnChartDrawing())
        return TChartDrawing();
    chart->ExportRect = ARect;
    return chart->OnChartDrawing()();
}

namespace {
TvmGlucoseReportDlgChart* Pies(TvmGlucoseReportDlgChart* AFetched) { return AFetched ? AFetched : Registered<TvmGlucoseReportDlgChart>(); }
} // namespace

QImage TvmGlucoseReportDlg::HypoBmp(const QRect& ARect) const { return Pie(Pies(FGlucoseChartExport), &TvmGlucoseReportDlgChart::OnHypoBmp, ARect); }
QImage TvmGlucoseReportDlg::HyperBmp(const QRect& ARect) const { return Pie(Pies(FGlucoseChartExport), &TvmGlucoseReportDlgChart::OnHyperBmp, ARect); }
QImage TvmGlucoseReportDlg::MealBmp(const QRect& ARect) const { return Pie(Pies(FGlucoseChartExport), &TvmGlucoseReportDlgChart::OnMealBmp, ARect); }
QImage TvmGlucoseReportDlg::TotalBmp(const QRect& ARect) const { return Pie(Pies(FGlucoseChartExport), &TvmGlucoseReportDlgChart::OnTotalBmp, ARect); }

QImage TvmGlucoseReportDlg::ImgHeader() const
{
    const TvmBgImgDlg* bands = Registered<TvmBgImgDlg>();
    return bands ? bands->HeadImg() : QImage();
}

QImage TvmGlucoseReportDlg::ImgFooter() const
{
    const TvmBgImgDlg* bands = Registered<TvmBgImgDlg>();
    return bands ? bands->FootImg() : QImage();
}
