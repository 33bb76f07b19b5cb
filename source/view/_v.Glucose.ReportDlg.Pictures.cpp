#include "view/_v.Glucose.ReportDlg.Pictures.h"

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

TChartDrawing TReportPictures::ChartBmp(const QRect& ARect)
{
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

QImage TReportPictures::HypoBmp(const QRect& ARect) { return Pie(Pies(), &TvmGlucoseReportDlgChart::OnHypoBmp, ARect); }
QImage TReportPictures::HyperBmp(const QRect& ARect) { return Pie(Pies(), &TvmGlucoseReportDlgChart::OnHyperBmp, ARect); }
QImage TReportPictures::MealBmp(const QRect& ARect) { return Pie(Pies(), &TvmGlucoseReportDlgChart::OnMealBmp, ARect); }
QImage TReportPictures::TotalBmp(const QRect& ARect) { return Pie(Pies(), &TvmGlucoseReportDlgChart::OnTotalBmp, ARect); }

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
    if (auto* report = Registered<TvmGlucoseReportDlg>())
        report->SetPictures(std::make_shared<TReportPictures>(*report));
}

void ReportPicturesFinalize()
{
    if (auto* report = Registered<TvmGlucoseReportDlg>())
        report->SetPictures(nullptr);
}
