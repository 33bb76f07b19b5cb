#pragma once
// The report's pictures as the views draw them: the glucose chart form draws the chart, the
// hidden report-chart form the pies, and the header and footer bands are their own bitmaps.
#include "viewmodel/vm.Glucose.ReportDlg.h"

class TReportPictures : public IReportPictures
{
public:
    explicit TReportPictures(const TvmGlucoseReportDlg& AReport) : FReport(AReport) {}

    TChartDrawing ChartBmp(const QRect& ARect) override;
    TChartDrawing HypoBmp(const QRect& ARect) override;
    TChartDrawing HyperBmp(const QRect& ARect) override;
    TChartDrawing MealBmp(const QRect& ARect) override;
    TChartDrawing TotalBmp(const QRect& ARect) override;
    QImage ImgHeader() override;
    QImage ImgFooter() override;

private:
    TvmGlucoseReportDlgChart* Pies() const;

    const TvmGlucoseReportDlg& FReport;
};

// Hands the report view model its pictures for the run.
void ReportPicturesInitialize();
void ReportPicturesFinalize();
