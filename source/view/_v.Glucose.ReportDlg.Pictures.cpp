/*
 * Supplies the report view model with its pictures. Chart and pie drawings come from chart view
 * models, preferring the ones the report holds and falling back to the registered instances. The
 * header and footer images come from the registered background-image view model. Each drawing
 * request sets the model's ExportRect first and only then calls its drawing callback, so the
 * drawing is made for the requested rectangle. ReportPicturesInitialize gives the registered
 * report a TReportPictures bound to it, and ReportPicturesFinalize removes it again.
 */
#include "view/_v.Glucose.ReportDlg.Pictures.h"

#include "framework/mvw.Services.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.Report.BgImgDlg.h"
#include "viewmodel/vm.Glucose.ReportDlg.Chart.h"

#include <QImage>

namespace {

// One pie, drawn by the hidden chart form at ARect's size; none while no form draws them.
TChartDrawing Pie(TvmGlucoseReportDlgChart* APies, TReportPie APie, const QRect& ARect)
{
    // A missing model or an unset callback yields an empty drawing, not an error.
    if (!APies || !APies->OnPieDrawing())
        return TChartDrawing();
    APies->ExportRect = ARect;
    return APies->OnPieDrawing()(APie);
}

} // namespace

TChartDrawing TReportPictures::ChartBmp(const QRect& ARect)
{
    // The report's own chart model is used when it has one; otherwise the registered one is used.
    TvmGlucoseChart* chart = FReport.Chart() ? FReport.Chart() : Registered<TvmGlucoseChart>();
    if (!chart || !chart->OnChartDrawing())
        return TChartDrawing();
    chart->ExportRect = ARect;
    return chart->OnChartDrawing()();
}

TvmGlucoseReportDlgChart* TReportPictures::Pies() const
{
    return FReport.ReportCharts() ? FReport.ReportCharts() : Registered<TvmGlucoseReportDlgChart>();
}

// Crossed, as the report's picture names are: its hypo picture shows the readings above the range.
TChartDrawing TReportPictures::HypoBmp(const QRect& ARect)
{
    return Pie(Pies(), TReportPie::rpHyper, ARect);
}
TChartDrawing TReportPictures::HyperBmp(const QRect& ARect)
{
    return Pie(Pies(), TReportPie::rpHypo, ARect);
}
TChartDrawing TReportPictures::MealBmp(const QRect& ARect)
{
    return Pie(Pies(), TReportPie::rpMeal, ARect);
}
TChartDrawing TReportPictures::TotalBmp(const QRect& ARect)
{
    return Pie(Pies(), TReportPie::rpTotal, ARect);
}

QImage TReportPictures::ImgHeader()
{
    const TvmBgImgDlg* bands = Registered<TvmBgImgDlg>();
    return bands ? bands->HeadImg() : QImage();
}

QImage TReportPictures::ImgFooter()
{
    const TvmBgImgDlg* bands = Registered<TvmBgImgDlg>();
    return bands ? bands->FootImg() : QImage();
}

void ReportPicturesInitialize()
{
    // TReportPictures keeps a reference to this report, and Finalize drops the report's pointer to
    // it. Both functions do nothing when no report is registered.
    if (auto* report = Registered<TvmGlucoseReportDlg>())
        report->SetPictures(std::make_shared<TReportPictures>(*report));
}

void ReportPicturesFinalize()
{
    if (auto* report = Registered<TvmGlucoseReportDlg>())
        report->SetPictures(nullptr);
}
