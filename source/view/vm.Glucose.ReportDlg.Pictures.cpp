// The report view model's pictures. They are rendered by the views, so they are built with the
// view layer; the view model's own library knows no picture type.
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include "framework/mvw.Services.h"
#include "viewmodel/vm.Glucose.Chart.h"

#include <QImage>

namespace {
template <class T>
T* Registered()
{
    return VMList && VMList->Contains(TGenericClassList::KeyOf<T>()) ? VMList->Get<T>() : nullptr;
}
} // namespace

QImage TvmGlucoseReportDlg::ChartBmp(const QRect& ARect) const
{
    TvmGlucoseChart* chart = FGlucoseChart ? FGlucoseChart : Registered<TvmGlucoseChart>();
    if (!chart || !chart->OnChartBmp())
        return QImage();
    chart->ExportRect = ARect;
    return chart->OnChartBmp()();
}

QImage TvmGlucoseReportDlg::HypoBmp(const QRect&) const { return QImage(); }
QImage TvmGlucoseReportDlg::HyperBmp(const QRect&) const { return QImage(); }
QImage TvmGlucoseReportDlg::MealBmp(const QRect&) const { return QImage(); }
QImage TvmGlucoseReportDlg::TotalBmp(const QRect&) const { return QImage(); }
QImage TvmGlucoseReportDlg::ImgHeader() const { return QImage(); }
QImage TvmGlucoseReportDlg::ImgFooter() const { return QImage(); }
void TvmGlucoseReportDlg::BandsLoad(const QString&) {}
void TvmGlucoseReportDlg::BandsSave() {}
