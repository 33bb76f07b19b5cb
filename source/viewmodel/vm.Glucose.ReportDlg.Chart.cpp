/*
 * Builds the report's pie labels and slices from a copy of the analyser's statistics taken when
 * the report dialog begins. Each label format wraps a translated word, or its English fallback,
 * around a placeholder for the percentage. PercentText turns a count into a percentage with one
 * decimal, and PieSlices pairs each pie's three counts with those labels and fixed colours.
 * enGlucoseReportDlgBegin must refresh the copy before PieSlices or the labels read it, or they
 * show the counts of the previous report.
 */
#include "viewmodel/vm.Glucose.ReportDlg.Chart.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.i18n.h"
#include "platform/Format.h"
#include "viewmodel/vm.Glucose.Analyser.h"

#include <cmath>

namespace {

// The doubled percent signs survive this first Format as one placeholder and one escaped percent,
// so, as the header's example shows, "Pre-meal" becomes "(%s%%)Pre-meal", which FormatPieLabel
// then fills.
QString LabelFmt(const QString& AWord) { return Format(QStringLiteral("(%%s%%%%)%s"), {AWord}); }

// Calls the given translation member when the i18n service exists, and otherwise uses the English
// word, so labels can still be built without it.
QString Word(QString (Ti18n::*AText)() const, const char* AEnglish)
{
    return i18n ? (i18n->*AText)() : QString::fromLatin1(AEnglish);
}

} // namespace

TvmGlucoseReportDlgChart::TvmGlucoseReportDlgChart() : Tvm(THook::None)
{
    // The statistics are stored in the member here, so every pie and label of this report reads
    // the same counts; the form's refill callback runs only after the copy is in place.
    FSubscriptions.On(enGlucoseReportDlgBegin, [this] {
        FLogAnalysis = VMList->Get<TvmGlucoseAnalyser>()->LogAnalysis();
        if (FOnExportBeing)
            FOnExportBeing();
    });
}

QString TvmGlucoseReportDlgChart::FmtPreMeal() const { return LabelFmt(Word(&Ti18n::EventPreMealStr, "Pre-meal")); }
QString TvmGlucoseReportDlgChart::FmtPostMeal() const { return LabelFmt(Word(&Ti18n::EventPostMealStr, "Post-meal")); }
QString TvmGlucoseReportDlgChart::FmtOther() const { return LabelFmt(Word(&Ti18n::OtherStr, "Other")); }
QString TvmGlucoseReportDlgChart::FmtTarget() const { return LabelFmt(Word(&Ti18n::TargetStr, "Target")); }
QString TvmGlucoseReportDlgChart::FmtHypo() const { return LabelFmt(Word(&Ti18n::HypoStr, "Hypo")); }
QString TvmGlucoseReportDlgChart::FmtHyper() const { return LabelFmt(Word(&Ti18n::HyperStr, "Hyper")); }

QString TvmGlucoseReportDlgChart::PercentText(int ACount, int ATotal)
{
    QString text = QStringLiteral("0.0");
    // A count or total below 1 keeps "0.0", which also keeps the division away from zero. For
    // example, 3 of 8 gives floor(375.0 + 0.5) = 375 tenths, so "37.5", and 2 of 3 gives
    // floor(666.67 + 0.5) = 667, so "66.7".
    if (ACount >= 1 && ATotal >= 1) {
        // "#0.0" rounds half away from zero.
        const double tenths = std::floor(static_cast<double>(ACount) * 1000.0 / ATotal + 0.5);
        text = QString::number(tenths / 10.0, 'f', 1);
    }
    // QString::number always writes '.', so it is swapped for the interface's separator, and the
    // "0.0" default gets the same separator.
    if (i18n)
        text.replace('.', i18n->DecimalSeparator());
    return text;
}

QString TvmGlucoseReportDlgChart::FormatPieLabel(const QString& AFmt, int ACount, int ATotal)
{
    return Format(AFmt, {PercentText(ACount, ATotal)});
}

// The meal, hyper and hypo pies label their slices by meal time; only the total pie uses the hypo,
// hyper and target words. The hyper and hypo pies divide by that group's own total, so their three
// slices share out that group and not all readings.
TPieSlices TvmGlucoseReportDlgChart::PieSlices(TReportPie APie) const
{
    const TLogAnalysis& a = FLogAnalysis;
    int v1 = 0, v2 = 0, v3 = 0, total = 0;
    QString f1 = FmtPreMeal(), f2 = FmtPostMeal(), f3 = FmtOther();
    // A pie value outside the listed cases leaves every count at zero, so each label reads "0.0".
    switch (APie) {
    case TReportPie::rpMeal:
        v1 = a.PreMealTotalCnt(), v2 = a.PostMealTotalCnt(), v3 = a.OtherTotalCnt(), total = a.TotalCnt();
        break;
    case TReportPie::rpTotal:
        v1 = a.Hypo.TotalCnt(), v2 = a.Hyper.TotalCnt(), v3 = a.Others.TotalCnt(), total = a.TotalCnt();
        f1 = FmtHypo(), f2 = FmtHyper(), f3 = FmtTarget();
        break;
    case TReportPie::rpHyper:
        v1 = a.Hyper.PreMealCnt, v2 = a.Hyper.PostMealCnt, v3 = a.Hyper.OtherCnt, total = a.Hyper.TotalCnt();
        break;
    case TReportPie::rpHypo:
        v1 = a.Hypo.PreMealCnt, v2 = a.Hypo.PostMealCnt, v3 = a.Hypo.OtherCnt, total = a.Hypo.TotalCnt();
        break;
    }
    // The colours go by slice position, so the first slice of every pie has the same colour
    // whatever it counts.
    return {TPieSlice{v1, FormatPieLabel(f1, v1, total), SliceColor1},
            TPieSlice{v2, FormatPieLabel(f2, v2, total), SliceColor2},
            TPieSlice{v3, FormatPieLabel(f3, v3, total), SliceColor3}};
}
