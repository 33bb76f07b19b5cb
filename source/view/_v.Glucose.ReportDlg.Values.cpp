#include "view/_v.Glucose.ReportDlg.Values.h"

#include "view/_v.Glucose.ReportDlg.Template.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include <QImage>

#include <cmath>

QString ReportPageValue(const TvmGlucoseReportDlg& AVm, const QString& AVarName)
{
    const QString& n = AVarName;
    if (n == QLatin1String("StartPeriod"))
        return AVm.PeriodMinStr();
    if (n == QLatin1String("EndPeriod"))
        return AVm.PeriodMaxStr();
    if (n == QLatin1String("UserHypo"))
        return AVm.HypoStr();
    if (n == QLatin1String("UserHyper"))
        return AVm.HyperStr();
    if (n == QLatin1String("DayOfTreatment"))
        return AVm.DayOfTreatmentStr();
    if (n == QLatin1String("UserName"))
        return AVm.Name();
    if (n == QLatin1String("UserBirthdate"))
        return AVm.BirthDateStr();
    if (n == QLatin1String("UserGender"))
        return AVm.GenderStr();
    if (n == QLatin1String("DeviceCnt"))
        return QString::number(AVm.DeviceCnt());
    if (n == QLatin1String("DeviceCommaStr"))
        return AVm.DeviceSerialNoCommaStr();
    if (const qsizetype comma = n.indexOf(QLatin1Char(',')); comma >= 0) {
        bool colOk = false;
        bool rowOk = false;
        const int col = n.left(comma).trimmed().toInt(&colOk);
        const int row = n.mid(comma + 1).trimmed().toInt(&rowOk);
        // A name that is no cell prints nothing rather than stopping the page.
        return colOk && rowOk ? AVm.AnalyserCells(row, col) : QString();
    }
    if (n.startsWith(QLatin1String("Chart")))
        return AVm.ChartLabel(n);
    return AVm.Labels(n);
}

void ReportPageBeforePrint(const TvmGlucoseReportDlg& AVm, TReportObject& AObject)
{
    const QString font = AVm.PDFFontName();
    if (!font.isEmpty())
        AObject.FontName = font;
    if (AObject.Kind != TReportObjectKind::Picture)
        return;
    const QRect rect(0, 0, static_cast<int>(std::lround(AObject.Rect.width())), static_cast<int>(std::lround(AObject.Rect.height())));
    const QString& n = AObject.Name;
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
