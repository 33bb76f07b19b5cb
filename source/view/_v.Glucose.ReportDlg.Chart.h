#pragma once
// The hidden report-chart form: the four pie charts of the report, rendered off screen into
// pictures of any size, and the translatable table of the report's labels. Created at start-up and
// never shown.
#include "view/mvw.vForm.h"
#include "viewmodel/vm.Glucose.ReportDlg.Chart.h"

#include <QImage>
#include <QWidget>

class QPlainTextEdit;

// Paints a pie on any painter: slices from twelve o'clock clockwise, silver borders, nothing behind
// them.
void PaintReportPie(QPainter& APainter, const QRectF& ARect, const TPieSlices& ASlices);
// The pie on white in a new picture of that size.
QImage RenderReportPie(const TPieSlices& ASlices, const QSize& ASize);
// The pie laid out at that size, drawn on any painter at the painter's resolution.
TChartDrawing ReportPieDrawing(const TPieSlices& ASlices, const QSize& ASize);

// One pie chart of the form.
class TReportPieChart : public QWidget
{
    Q_OBJECT
public:
    explicit TReportPieChart(QWidget* AParent);
    void SetSlices(const TPieSlices& ASlices);
    const TPieSlices& Slices() const { return FSlices; }
    QString Title;   // hidden; translated with the form

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    TPieSlices FSlices;
};

class TvGlucoseReportDlgChart : public Tv<TvmGlucoseReportDlgChart>
{
    Q_OBJECT
public:
    explicit TvGlucoseReportDlgChart(QWidget* AOwner = nullptr);

    // Refills the four pies from the view model's copy of the statistics.
    void Load();
    // The report label of that name; empty when there is none.
    QString Label(const QString& AName) const;

private:
    void BuildCharts();
    void BindViewModel();
    void Retranslate();
    QImage Render(TReportPieChart* AChart) const;
    TReportPieChart* Chart(TReportPie APie) const;

    TReportPieChart* FChartMeal;
    TReportPieChart* FChartTotal;
    TReportPieChart* FChartHypo;
    TReportPieChart* FChartHyper;
    QPlainTextEdit* FMemoTrans;
};
