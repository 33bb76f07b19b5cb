/*
 * Draws the report's pie charts and keeps the translated label table for the hidden report-chart
 * form. One painter routine draws a pie from its slices. Each pie widget uses it on screen,
 * RenderReportPie uses it into an off-screen picture, and ReportPieDrawing uses it later on any
 * painter. Load fills the four pie widgets from the view model. BindViewModel gives the view model
 * callbacks that reload the pies and render their current slices at its ExportRect size.
 * Retranslate writes the labels as name=value lines into a text box, which Label reads back.
 */
#include "view/_v.Glucose.ReportDlg.Chart.h"

#include "view/mvw.vForm.Helpers.h"

#include <QHBoxLayout>
#include <cmath>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The report labels: name and English value, in their stored order.
const std::pair<const char*, const char*> kLabels[] = {
    {"Name", "Name"},
    {"BirthDate", "Birthdate"},
    {"DateOfService", "Date of service"},
    {"GlucoseGraph", "Glucose graph"},
    {"Legend", "Target"},
    {"Hypo", "Hypo"},
    {"Hyper", "Hyper"},
    {"AnalysisMatrix", "Analysis matrix"},
    {"Avg", "Avg"},
    {"Min", "Min"},
    {"Max", "Max"},
    {"SD", "SD"},
    {"MeasurementCnt", "Measurement count"},
    {"Target", "Target"},
    {"Sum", "Sum"},
    {"Remark", "Note"},
    {"Addr", "Corvelle, Inc. 48 Harbour Street, Portland, ME 04101, USA"},
    {"DeviceList", "Device serial-no"},
    {"Meal Analysis", "Meal Analysis"},
    {"Integrated Analysis", "Integrated Analysis"},
    {"Hypo Analysis", "Hypo Analysis"},
    {"Hyper Analysis", "Hyper Analysis"},
};

TReportPieChart* PieChart(QWidget* AParent, const char* AName)
{
    auto* chart = new TReportPieChart(AParent);
    chart->setObjectName(QString::fromLatin1(AName));
    chart->setFixedSize(150, 213);
    return chart;
}

} // namespace

void PaintReportPie(QPainter& APainter, const QRectF& ARect, const TPieSlices& ASlices)
{
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    // Slices with negative values count as zero in the total and are skipped when drawn, so they
    // never take a share of the circle.
    int total = 0;
    for (const TPieSlice& s : ASlices)
        total += qMax(0, s.Value);
    // The circle is the largest square that fits the rect, minus 4 units, leaving 2 on each side.
    // With no positive total or no room, nothing is drawn.
    const qreal side = qMin(ARect.width(), ARect.height()) - 4;
    if (total > 0 && side > 0) {
        const QRectF circle(ARect.center().x() - side / 2, ARect.center().y() - side / 2, side, side);
        APainter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
        // Angles are in sixteenths of a degree, as QPainter::drawPie takes them. 90*16 is twelve
        // o'clock, and negative spans run clockwise.
        int start = 90 * 16;
        int done = 0;
        for (const TPieSlice& s : ASlices) {
            if (s.Value <= 0)
                continue;
            done += s.Value;
            // The last slice closes the circle exactly, whatever the rounding before it.
            const int end = 90 * 16 - static_cast<int>(std::lround(360.0 * 16 * done / total));
            APainter.setBrush(QColor::fromRgba(s.Color));
            APainter.drawPie(circle, start, end - start);
            start = end;
        }
    }
    APainter.restore();
}

QImage RenderReportPie(const TPieSlices& ASlices, const QSize& ASize)
{
    // The picture is at least 1 by 1 so the fill has pixels to work on. An empty size then returns
    // before any pie is painted.
    QImage image(ASize.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (ASize.isEmpty())
        return image.copy(0, 0, ASize.width(), ASize.height());
    QPainter p(&image);
    PaintReportPie(p, QRectF(QPointF(0, 0), QSizeF(ASize)), ASlices);
    return image;
}

TChartDrawing ReportPieDrawing(const TPieSlices& ASlices, const QSize& ASize)
{
    if (ASize.isEmpty())
        return TChartDrawing();
    // The lambda copies the slices, so the drawing keeps the values it was made from even after
    // the widget's slices change.
    return TChartDrawing {
        ASize, [ASlices](QPainter& APainter, const QRectF& ATarget) { PaintReportPie(APainter, ATarget, ASlices); }};
}

TReportPieChart::TReportPieChart(QWidget* AParent) : QWidget(AParent) {}

void TReportPieChart::SetSlices(const TPieSlices& ASlices)
{
    FSlices = ASlices;
    // This only schedules a repaint; paintEvent draws the new slices.
    update();
}

void TReportPieChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // White goes down first because PaintReportPie paints nothing behind the slices.
    p.fillRect(rect(), Qt::white);
    PaintReportPie(p, rect(), FSlices);
}

TvGlucoseReportDlgChart::TvGlucoseReportDlgChart(QWidget* AOwner) : Tv(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vGlucoseReportDlgChart"));
    resize(834, 520);
    BuildCharts();
    FollowLanguage(this, [this] { Retranslate(); });
    BindViewModel();
}

// The four pies in a row, the transcript below them.
void TvGlucoseReportDlgChart::BuildCharts()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setFixedHeight(235);
    FChartMeal = PieChart(panel, "ChartMeal");
    FChartTotal = PieChart(panel, "ChartTotal");
    FChartHypo = PieChart(panel, "ChartHypo");
    FChartHyper = PieChart(panel, "ChartHyper");
    auto* charts = new QHBoxLayout(panel);
    for (TReportPieChart* chart : {FChartMeal, FChartTotal, FChartHypo, FChartHyper})
        charts->addWidget(chart);
    charts->addStretch(1);
    FMemoTrans = new QPlainTextEdit(this);
    FMemoTrans->setObjectName(QStringLiteral("MemoTrans"));
    auto* form = new QVBoxLayout(this);
    form->addWidget(panel);
    form->addWidget(FMemoTrans, 1);
}

// The report asks for the pies' pictures and drawings through these.
void TvGlucoseReportDlgChart::BindViewModel()
{
    Bind(&TvmGlucoseReportDlgChart::OnExportBeing, &TvmGlucoseReportDlgChart::SetOnExportBeing,
         std::function<void()>([this] { Load(); }));
    Bind(&TvmGlucoseReportDlgChart::OnMealBmp, &TvmGlucoseReportDlgChart::SetOnMealBmp,
         std::function<QImage()>([this] { return Render(FChartMeal); }));
    Bind(&TvmGlucoseReportDlgChart::OnTotalBmp, &TvmGlucoseReportDlgChart::SetOnTotalBmp,
         std::function<QImage()>([this] { return Render(FChartTotal); }));
    // Crossed: the report's hypo picture stands in the column of the hyper analysis.
    Bind(&TvmGlucoseReportDlgChart::OnHypoBmp, &TvmGlucoseReportDlgChart::SetOnHypoBmp,
         std::function<QImage()>([this] { return Render(FChartHyper); }));
    Bind(&TvmGlucoseReportDlgChart::OnHyperBmp, &TvmGlucoseReportDlgChart::SetOnHyperBmp,
         std::function<QImage()>([this] { return Render(FChartHypo); }));
    // Drawings use the widget's current slices, so they show whatever the last Load put in.
    Bind(&TvmGlucoseReportDlgChart::OnPieDrawing, &TvmGlucoseReportDlgChart::SetOnPieDrawing,
        std::function<TChartDrawing(TReportPie)>(
            [this](TReportPie APie) { return ReportPieDrawing(Chart(APie)->Slices(), Getvm()->ExportRect.size()); }));
    Bind(&TvmGlucoseReportDlgChart::OnLabel, &TvmGlucoseReportDlgChart::SetOnLabel,
         std::function<QString(const QString&)>([this](const QString& AName) { return Label(AName); }));
}

void TvGlucoseReportDlgChart::Retranslate()
{
    FChartMeal->Title = vTr("Meal analysis");
    FChartTotal->Title = vTr("Integrated Analysis");
    FChartHypo->Title = vTr("Hypo analysis");
    FChartHyper->Title = vTr("Hyper analysis");
    QStringList lines;
    // Each line is the label's name, '=', and its translated value. Label later finds a line by
    // the text before the first '='.
    for (const auto& [name, value] : kLabels)
        lines << QString::fromLatin1(name) + '=' + vTr(value);
    FMemoTrans->setPlainText(lines.join('\n'));
    // The slices' labels carry the language's words.
    Load();
}

void TvGlucoseReportDlgChart::Load()
{
    const TvmGlucoseReportDlgChart* vm = Getvm();
    FChartMeal->SetSlices(vm->PieSlices(TReportPie::rpMeal));
    FChartTotal->SetSlices(vm->PieSlices(TReportPie::rpTotal));
    FChartHyper->SetSlices(vm->PieSlices(TReportPie::rpHyper));
    FChartHypo->SetSlices(vm->PieSlices(TReportPie::rpHypo));
}

QString TvGlucoseReportDlgChart::Label(const QString& AName) const
{
    // Reads the text box back line by line. section('=', 1) returns everything after the first
    // '=', so a value may itself contain '='.
    for (const QString& line : FMemoTrans->toPlainText().split('\n'))
        if (line.section('=', 0, 0) == AName)
            return line.section('=', 1);
    return QString();
}

TReportPieChart* TvGlucoseReportDlgChart::Chart(TReportPie APie) const
{
    switch (APie) {
    case TReportPie::rpMeal: return FChartMeal;
    case TReportPie::rpTotal: return FChartTotal;
    case TReportPie::rpHyper: return FChartHyper;
    case TReportPie::rpHypo: return FChartHypo;
    }
    // Reached only for a value outside the four cases, which falls back to the meal pie.
    return FChartMeal;
}

QImage TvGlucoseReportDlgChart::Render(TReportPieChart* AChart) const
{
    // Renders at the view model's ExportRect size, read on each call, not at the widget's size on
    // screen.
    return RenderReportPie(AChart->Slices(), Getvm()->ExportRect.size());
}
