/*
 * Answers the report page's requests from the report view model while the page is prepared.
 * ReportPageValue turns a variable name from a memo's square brackets into text.
 * ReportPageBeforePrint gives each object the language's font and gives the named pictures their
 * chart drawing or bitmap. The dialog wires both into the page's OnGetValue and OnBeforePrint
 * callbacks, so they run on every preparation of the page.
 */
#include "view/_v.Glucose.ReportDlg.Values.h"

#include "view/_v.Glucose.ReportDlg.Template.h"
#include "view/mvw.PlainText.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include <QImage>

#include <cmath>
#include <utility>

namespace {

using TDataValue = QString (*)(const TvmGlucoseReportDlg&);

// The person's and her meters' values, by variable name.
const std::pair<const char*, TDataValue> kDataValues[] = {
    {"StartPeriod", [](const TvmGlucoseReportDlg& AVm) { return AVm.PeriodMinStr(); }},
    {"EndPeriod", [](const TvmGlucoseReportDlg& AVm) { return AVm.PeriodMaxStr(); }},
    {"UserHypo", [](const TvmGlucoseReportDlg& AVm) { return AVm.HypoStr(); }},
    {"UserHyper", [](const TvmGlucoseReportDlg& AVm) { return AVm.HyperStr(); }},
    {"DayOfTreatment", [](const TvmGlucoseReportDlg& AVm) { return AVm.DayOfTreatmentStr(); }},
    {"UserName", [](const TvmGlucoseReportDlg& AVm) { return AVm.Name(); }},
    {"UserBirthdate", [](const TvmGlucoseReportDlg& AVm) { return AVm.BirthDateStr(); }},
    {"UserGender", [](const TvmGlucoseReportDlg& AVm) { return AVm.GenderStr(); }},
    {"DeviceCnt", [](const TvmGlucoseReportDlg& AVm) { return QString::number(AVm.DeviceCnt()); }},
    {"DeviceCommaStr", [](const TvmGlucoseReportDlg& AVm) { return AVm.DeviceSerialNoCommaStr(); }},
};

}   // namespace

// Names are matched exactly and case-sensitively. The table is searched first, so a report label
// named like a table entry is never reached.
QString ReportPageValue(const TvmGlucoseReportDlg& AVm, const QString& AVarName)
{
    const QString& n = AVarName;
    // Stored text may hold line breaks (another program can write one): it is printed as it is,
    // on the one line its variable stands on.
    for (const auto& [name, value] : kDataValues)
        if (n == QLatin1String(name))
            return OneLine(value(AVm));
    // Any name with a comma ends here and never reaches ChartLabel or Labels. Only the first comma
    // splits: " 3, 2" trims to column 3, row 2 and asks AnalyserCells(2, 3), row first. "1,2,3"
    // leaves "2,3" as the row, which toInt rejects, so the result is empty.
    if (const qsizetype comma = n.indexOf(QLatin1Char(',')); comma >= 0) {
        bool colOk = false;
        bool rowOk = false;
        const int col = n.left(comma).trimmed().toInt(&colOk);
        const int row = n.mid(comma + 1).trimmed().toInt(&rowOk);
        // A name that is no cell prints nothing rather than stopping the page.
        return colOk && rowOk ? AVm.AnalyserCells(row, col) : QString();
    }
    // The whole name, prefix included, is passed on to ChartLabel.
    if (n.startsWith(QLatin1String("Chart")))
        return AVm.ChartLabel(n);
    return AVm.Labels(n);
}

// An empty PDFFontName keeps the template's font. Objects other than pictures get only the font.
// The frame is rounded to whole page units and placed at the origin: a 180.4 by 90.6 frame asks
// for QRect(0, 0, 180, 91). Picture names not listed below keep whatever Picture and Drawing they
// already had.
void ReportPageBeforePrint(const TvmGlucoseReportDlg& AVm, TReportObject& AObject)
{
    const QString font = AVm.PDFFontName();
    if (!font.isEmpty())
        AObject.FontName = font;
    if (AObject.Kind != TReportObjectKind::Picture)
        return;
    const QRect rect(0, 0, static_cast<int>(std::lround(AObject.Rect.width())), static_cast<int>(std::lround(AObject.Rect.height())));
    const QString& n = AObject.Name;
    // The chart pictures get a painter callback with its natural size instead of a bitmap; only
    // the header and footer receive an image.
    const auto draw = [&AObject](const TChartDrawing& ADrawing) {
        AObject.Drawing = ADrawing.Paint;
        AObject.DrawingSize = ADrawing.Size;
    };
    if (n == QLatin1String("ImageChart"))
        draw(AVm.ChartBmp(rect));
    else if (n == QLatin1String("ImageHypo"))
        draw(AVm.HypoBmp(rect));
    else if (n == QLatin1String("ImageHyper"))
        draw(AVm.HyperBmp(rect));
    else if (n == QLatin1String("ImageMeal"))
        draw(AVm.MealBmp(rect));
    else if (n == QLatin1String("ImageTotal"))
        draw(AVm.TotalBmp(rect));
    else if (n == QLatin1String("ImageHeader"))
        AObject.Picture = AVm.ImgHeader();
    else if (n == QLatin1String("ImageFooter"))
        AObject.Picture = AVm.ImgFooter();
}
