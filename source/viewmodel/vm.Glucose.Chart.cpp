/*
 * Keeps the chart's page of readings in step with the navigator and the logbook. DataAssigned
 * refills the navigator from all readings, and the navigator's change callback runs PageAssign.
 * PageAssign sets the period from the page's oldest and newest dates and points the annotation at
 * the oldest reading. SetPeriod sends each new period to the analyser, and FindInLogbook sends the
 * annotation index the other way.
 */
#include "viewmodel/vm.Glucose.Chart.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "model/m.Measurements.Glucose.Common.h"


TvmGlucoseChart::TvmGlucoseChart()
{
    FSubscriptions.On(enGlucoseLogbookIdxChange, [this](int idx) {
        // The page holding the reading first (which points the callout at the page's oldest),
        // then the reading itself.
        FNavigator.LoadPageFromIndex(idx);
        // The index is kept only when it lies inside the readings; OnFindIdx is told in either
        // case.
        if (GlucosesAssigned() && idx >= 0 && idx < Count())
            FAnnotationIdx = idx;
        if (FOnFindIdx)
            FOnFindIdx(idx);
    });
    FSubscriptions.On(enPreferencesChanged, [this] {
        if (GlucosesAssigned())
            OnValueAssignedExcute();
    });
    // The navigator asks for the annotation index, stores page-period choices through the options,
    // and reports page changes to PageAssign.
    FNavigator.OnAnnotationIdxReq = [this] { return FAnnotationIdx; };
    FNavigator.OnPagePeriodChange = [this](int days) { SetPagePariod(days); };
    FNavigator.OnChange = [this] { PageAssign(); };
    FNavigator.OnPagePeriodDlgOpenAfter = [this](int idx) {
        FAnnotationIdx = idx;
        if (FOnFindIdx)
            FOnFindIdx(idx);
    };
}

void TvmGlucoseChart::SetPeriod(const TPeriod& AValue)
{
    // Equal periods send nothing, so repeated page assignments do not make the analyser
    // recalculate.
    if (FPeriod.Equal(AValue))
        return;
    FPeriod = AValue;
    MsgRouter->Notify(enGlucoseChartPeriodChange, FPeriod);
}

QString TvmGlucoseChart::PeriodMinStr() const
{
    return PeriodAssigned() && i18n ? i18n->DateStr(FPeriod.Min) : QString();
}

QString TvmGlucoseChart::PeriodMaxStr() const
{
    return PeriodAssigned() && i18n ? i18n->DateStr(FPeriod.Max) : QString();
}

namespace {
// A stored unit outside the two puts nothing on the scale.
float InUnit(TGlucoseUnit AUnit, int AMgdL)
{
    // A unit outside the two puts hypo, hyper and every point at 0.
    if (AUnit != TGlucoseUnit::guMgdL && AUnit != TGlucoseUnit::guMmolL)
        return 0.0f;
    return static_cast<float>(MgdLInUnit(AMgdL, AUnit));
}
} // namespace

float TvmGlucoseChart::Hypo() const { return InUnit(GlucoseUnit(), FHypo); }
float TvmGlucoseChart::Hyper() const { return InUnit(GlucoseUnit(), FHyper); }
float TvmGlucoseChart::GetValueToChartX(int i) const { return InUnit(GlucoseUnit(), GetValue(i)); }

void TvmGlucoseChart::SetPagePariod(int AValue)
{
    // The new length is stored in the options only, and an equal length writes nothing.
    if (Option().GlucoseCntPerPeriod() == AValue)
        return;
    DB->OptionChange([AValue](TOption& AOption) { AOption.SetGlucoseCntPerPeriod(AValue); });
}

quint32 TvmGlucoseChart::PointColor(int i) const
{
    if (!GlucosesAssigned() || i < 0 || i >= Count())
        return 0;
    // Event 2 takes precedence over the target band, whatever its value.
    if (GetEvent(i) == 2)
        return ColorCS;
    const float v = GetValueToChartX(i);
    // Both bounds are exclusive: with hypo 70 and hyper 180, readings of 70 and 180 count as in
    // range.
    if (v < Hypo())
        return ColorHypo;
    if (v > Hyper())
        return ColorHyper;
    return ColorInRange;
}

double TvmGlucoseChart::XAxisMaxValue() const
{
    // Without pages, the automatic range falls back to the unit's maximum.
    if (XAxisAutoRange() && FNavigator.HasPages())
        return FNavigator.MaxValue();
    return GlucoseMax();
}

void TvmGlucoseChart::DataAssigned()
{
    // The navigator is rebuilt from every reading, with values already in the chart's unit.
    const int count = GlucosesAssigned() ? Count() : 0;
    FNavigator.BeginUpdate(PagePariod(), count);
    for (int i = 0; i < count; ++i)
        FNavigator.Add(i, GetDateTime(i), GetValueToChartX(i));
    FNavigator.EndUpdate();
    if (count == 0) {
        // No readings, no period: nothing of the previous person's dates stays behind.
        FAnnotationIdx = 0;
        SetPeriod(TPeriod());
    }
}

void TvmGlucoseChart::PageAssign()
{
    const TPageItem newest = FNavigator.FirstPageItem();
    const TPageItem oldest = FNavigator.LastPageItem();
    SetPeriod(TPeriod(oldest.Date, newest.Date));
    FAnnotationIdx = oldest.Index;
    if (FOnPageChanged)
        FOnPageChanged();
}

void TvmGlucoseChart::FindInLogbook()
{
    // The index is sent only when it lies inside the readings; the analyser recalculates when it
    // receives it.
    if (GlucosesAssigned() && FAnnotationIdx >= 0 && FAnnotationIdx <= Count() - 1)
        MsgRouter->Notify(enGlucoseChartIdxChange, FAnnotationIdx);
}

void TvmGlucoseChart::OpenTargetGlucoseDlg()
{
    if (GlucosesFromUser()) {
        if (!ShownUser())
            return;
        // The dialog saves, and a save reloads this instance's user: read the key first and hand
        // the dialog a copy of its own.
        const qint64 id = ShownUser()->ID();
        std::unique_ptr<TUser> copy = TDB::Get<TUser>(id, true);
        // A shown user that is missing from the database raises an exception instead of opening
        // the dialog.
        if (!copy)
            throw EUserNotStored(*ShownUser());
        // True means the dialog was confirmed, and only then is the user update announced.
        if (MsgRouter->Excute(enUserEditHypoHyperDlgOpen, copy.get()))
            MsgRouter->Notify(enUserUpdated, id);
        return;
    }
    if (MsgRouter->Excute(enPreferencesTargetGlucoseDlg))
        MsgRouter->Notify(enPreferencesTargetGlucoseChanged);
}

void vmGlucoseChartInitialize() { VMList->Add(std::make_unique<TvmGlucoseChart>()); }

void vmGlucoseChartFinalize()
{
    if (VMList)
        VMList->Remove<TvmGlucoseChart>();
}
