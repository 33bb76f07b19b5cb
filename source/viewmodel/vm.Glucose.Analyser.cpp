/*
 * Builds the glucose statistics matrix and keeps it in step with the readings, the chart page and
 * the period type. Calculate feeds TLogAnalysis either every reading or the readings in the chart
 * page's whole days, and skips the work when nothing has changed. Every trigger ends in Calculate
 * followed by OnValueAssignedExcute. TAnalyserPeriodGuard forces Graph around a report or export,
 * and the cell getters only format the last result.
 */
#include "viewmodel/vm.Glucose.Analyser.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.i18n.h"

namespace {
QString CountStr(int AValue) { return QString::number(AValue); }
} // namespace

// ACurrent is saved only while nothing is saved. A begin with Total saves Total, and a second
// begin while Graph is forced keeps Total, so End still restores Total.
int TAnalyserPeriodGuard::Begin(int ACurrent)
{
    // A second begin before the end keeps the person's choice, not the forced one.
    if (FSaved < 0)
        FSaved = ACurrent;
    return TPeriodTypeHelper::ToInteger(TPeriodType::awChart);
}

int TAnalyserPeriodGuard::End()
{
    // Reading and then resetting means only the first End returns the saved type; a second End
    // returns -1.
    const int saved = FSaved;
    FSaved = -1;
    return saved;
}

TvmGlucoseAnalyser::TvmGlucoseAnalyser()
{
    const auto recalc = [this] {
        Calculate();
        OnValueAssignedExcute();
    };
    FSubscriptions.On(enGlucoseLogbookIdxChange, recalc);
    FSubscriptions.On(enGlucoseChartIdxChange, recalc);
    FSubscriptions.On(enGlucoseChartPeriodChange, [this](const TPeriod& APeriod) {
        // The period comes from the chart's SetPeriod and must be stored before Calculate, which
        // takes its whole days.
        FPeriod = APeriod;
        Calculate();
        OnValueAssignedExcute();
    });
    // A report or an export describes the chart's page; the person's choice comes back after.
    FSubscriptions.On(enGlucoseReportDlgBegin, [this] {
        // Begin saves the current type and returns Graph; SetPeriodType recalculates only when
        // Graph differs from the type already shown.
        SetPeriodType(FPeriodGuard.Begin(PeriodType()));
        if (FOnExportBegin)
            FOnExportBegin();
    });
    FSubscriptions.On(enGlucoseReportDlgEnd, [this] {
        const int back = FPeriodGuard.End();
        if (back < 0)
            return;   // the export's second end
        SetPeriodType(back);
        if (FOnExportEnd)
            FOnExportEnd();
    });
    FSubscriptions.On(enPreferencesChanged, [this] {
        // Re-announces the values without recalculating, so the views redraw with the new
        // preferences.
        if (GlucosesAssigned())
            OnValueAssignedExcute();
    });
}

void TvmGlucoseAnalyser::SetPeriodType(int AValue)
{
    const TPeriodType type = TPeriodTypeHelper::Create(AValue);
    if (TPeriodTypeHelper::Equals(type, FPeriodType))
        return;
    FPeriodType = type;
    Calculate();
    OnValueAssignedExcute();
}

void TvmGlucoseAnalyser::BeforeOnValueUpdated()
{
    // The base update runs first, and the matrix is then rebuilt before the update listeners read
    // it.
    TvmGlucose::BeforeOnValueUpdated();
    Calculate();
}

void TvmGlucoseAnalyser::Calculate()
{
    if (!GlucosesAssigned())
        return;
    // A true result from Assign forces a full calculation even when the inputs are equal.
    const bool read = FReadings.Assign(FGlucose);
    TInputs inputs{FHypo, FHyper, FPeriodType, 0, 0};
    // Without a chart page there is no chart period: "Graph" then analyses nothing.
    const bool period = FPeriod.Min != 0 || FPeriod.Max != 0;
    // Only Graph with a page gets bounds; Total, and Graph without a page, keep First and Last at
    // zero.
    if (FPeriodType == TPeriodType::awChart && period) {
        // The days the period touches, whole, as the period's own containment test takes them.
        inputs.First = DateOf(FPeriod.Min);
        // Example: a page from day D at 14:00 to day E at 08:00 becomes day D at 00:00 through day
        // E at 23:59:59.999.
        inputs.Last = DateOf(FPeriod.Max) + EncodeTime(23, 59, 59, 999);
    }
    // A page change reaches here more than once (the period, then the redraw it causes).
    if (!read && FCalculatedValid && inputs == FCalculated)
        return;

    // Clearing with the current thresholds resets every count, so Graph without a page leaves an
    // empty matrix after Calc.
    FLogAnalysis.Clear(FHypo, FHyper);
    const auto add = [this](int i) {
        const TAnalyserReadings::TReading& r = FReadings.Item(i);
        FLogAnalysis.Add(r.Value, r.Event, r.Date);
    };
    if (FPeriodType == TPeriodType::awTotal) {
        FLogAnalysis.Reserve(FReadings.Count());
        for (int i = 0, n = FReadings.Count(); i < n; ++i)
            add(i);
    } else if (period) {
        const std::vector<int> within = FReadings.IndexesWithin(inputs.First, inputs.Last);
        FLogAnalysis.Reserve(static_cast<int>(within.size()));
        for (int i : within)
            add(i);
    }
    FLogAnalysis.Calc();
    FCalculated = inputs;
    FCalculatedValid = true;
}

QString TvmGlucoseAnalyser::GetCells(TAnalyserRow ARow, TAnalyserCol ACol) const
{
    const TLogAnalysis& a = FLogAnalysis;
    // Picks the row's value out of the four; a row not listed falls back to the total.
    const auto pick = [ARow](auto pre, auto post, auto other, auto total) {
        switch (ARow) {
        case TAnalyserRow::arPreMeal: return pre;
        case TAnalyserRow::arPostMeal: return post;
        case TAnalyserRow::arOther: return other;
        case TAnalyserRow::arTotal: return total;
        }
        return total;
    };
    switch (ACol) {
    case TAnalyserCol::acKind: return i18n ? i18n->GetAnalyserRowStr(ARow) : QString();
    case TAnalyserCol::acAvg: return CvrtValue(pick(a.PreMealTotalAvg(), a.PostMealTotalAvg(), a.OhterTotalAvg(), a.TotalAvg()));
    case TAnalyserCol::acMin: return CvrtValue(pick(a.GetPrealMin(), a.PostMealMin(), a.OtherMin(), a.Min()));
    case TAnalyserCol::acMax: return CvrtValue(pick(a.PreMealMax, a.PostMealMax, a.OtherMax, a.Max));
    case TAnalyserCol::acSD: return CvrtValue(pick(a.PreMealStdDev, a.PostMealStdDev, a.OtherStdDev, a.TotalStdDev));
    case TAnalyserCol::acHypo: return CountStr(pick(a.Hypo.PreMealCnt, a.Hypo.PostMealCnt, a.Hypo.OtherCnt, a.Hypo.TotalCnt()));
    case TAnalyserCol::acOther: return CountStr(pick(a.Others.PreMealCnt, a.Others.PostMealCnt, a.Others.OtherCnt, a.Others.TotalCnt()));
    case TAnalyserCol::acHyper: return CountStr(pick(a.Hyper.PreMealCnt, a.Hyper.PostMealCnt, a.Hyper.OtherCnt, a.Hyper.TotalCnt()));
    case TAnalyserCol::acCount: return CountStr(pick(a.PreMealTotalCnt(), a.PostMealTotalCnt(), a.OtherTotalCnt(), a.TotalCnt()));
    }
    return QString();
}

QString TvmGlucoseAnalyser::GetCellDayStrs(TDay ADay, TAnalyserCol ACol) const
{
    const TDayInfos& d = FLogAnalysis.GetDayOf(ADay);
    switch (ACol) {
    case TAnalyserCol::acKind: {
        const TFormatSettings fmt = FmtSettings();
        // DayOfWeek counts from Sunday = 1, so Monday (2) reads ShortDayNames[1].
        const int dow = TDayHelper::DayOfWeek(ADay);   // Sunday = 1
        return fmt.ShortDayNames[static_cast<size_t>(dow - 1)];
    }
    case TAnalyserCol::acAvg: return CvrtValue(d.Avg);
    case TAnalyserCol::acMin: return CvrtValue(d.Min());
    case TAnalyserCol::acMax: return CvrtValue(d.Max);
    case TAnalyserCol::acSD: return CvrtValue(d.StdDev);
    case TAnalyserCol::acHypo: return CountStr(d.Hypo);
    case TAnalyserCol::acOther: return CountStr(d.Other);
    case TAnalyserCol::acHyper: return CountStr(d.Hyper);
    case TAnalyserCol::acCount: return CountStr(d.Cnt());
    }
    return QString();
}

QString TvmGlucoseAnalyser::GetColStrs(int AIndex) { return TAnalyserColHelper::ToString(TAnalyserColHelper::Create(AIndex)); }

QString TvmGlucoseAnalyser::GetPeriodOfTypeStr(int AIndex) const
{
    return i18n ? i18n->GetPeriodTypeStr(TPeriodTypeHelper::Create(AIndex)) : QString();
}

TPeriod TvmGlucoseAnalyser::PeriodTotal() const
{
    // Checking Count() == 0 here keeps GetDateTime(Count() - 1) from reading index -1.
    if (!GlucosesAssigned() || Count() == 0)
        return TPeriod();
    return TPeriod(GetDateTime(0), GetDateTime(Count() - 1));
}

QString TvmGlucoseAnalyser::GetPeriodOfType(int AIndex) const
{
    // Total spans the first reading to the last; every other type shows the chart's page.
    const TPeriod p = TPeriodTypeHelper::Create(AIndex) == TPeriodType::awTotal ? PeriodTotal() : FPeriod;
    if ((p.Min == 0 && p.Max == 0) || !i18n)
        return QString();
    return QStringLiteral("%1 ~%2").arg(i18n->DateStr(p.Min), i18n->DateStr(p.Max));
}

// Registers one instance in VMList. The finalizer removes it and does nothing once VMList is gone.
void vmGlucoseAnalyserInitialize() { VMList->Add(std::make_unique<TvmGlucoseAnalyser>()); }

void vmGlucoseAnalyserFinalize()
{
    if (VMList)
        VMList->Remove<TvmGlucoseAnalyser>();
}
