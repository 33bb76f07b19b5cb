#include "viewmodel/vm.Glucose.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "model/m.Measurements.Glucose.Common.h"
#include "platform/Format.h"
#include "platform/FormatSettings.h"

#include <cmath>

namespace {
QChar DecimalSeparator() { return i18n ? i18n->DecimalSeparator() : QChar('.'); }
} // namespace

TvmGlucose::TvmGlucose() : TvmHasOption(TOptionHook::PreferencesChanged)
{
    FSubscriptions.On(enUserAssigned, [this](qint64 AUserID) { UserLoad(AUserID); });
    FSubscriptions.On(enUserUpdated, [this](qint64 id) {
        UserLoad(id);
        // Another person edited (from the user list) leaves the shown readings as they are.
        if (!GlucosesFromUser() || !FShownUser || FShownUser->ID() != id)
            return;
        if (FUser)
            FShownUser = FUser;
        TargetsInForceAssign();
        BeforeOnValueUpdated();
        if (FOnUserUpdated)
            FOnUserUpdated();
    });
    const auto glucoseArrived = [this](IGlucoseAdaterPtr AGlucose) {
        FGlucose = std::move(AGlucose);
        // A stored person's list follows the "enUserAssigned" that loaded that person.
        FShownUser = GlucosesFromUser() ? FUser : nullptr;
        TargetsInForceAssign();
    };
    FSubscriptions.On(enGlucoseFromUser, glucoseArrived);
    FSubscriptions.On(enGlucoseFromDevice, glucoseArrived);
    FSubscriptions.On(enGlucoseTimeLineDraw, [this] { OnValueAssignedExcute(); });
    // Before the views redraw on the same message (their handlers come after this one): every
    // view then judges by the same targets.
    FSubscriptions.On(enPreferencesChanged, [this] { TargetsInForceAssign(); });
    FSubscriptions.On(enPreferencesTargetGlucoseChanged, [this] {
        TargetsInForceAssign();
        BeforeOnValueUpdated();
        if (!GlucosesFromUser() && FOnPereferencesTargetGlucoseChagned)
            FOnPereferencesTargetGlucoseChagned();
    });
}

void TvmGlucose::UserLoad(qint64 AUserID)
{
    UserDestroy();
    // Only the targets, the name and the devices are used here; the readings come with the list.
    FUser = TDB::Get<TUser>(AUserID, false);
}

int TvmGlucose::GetCount() const { return FGlucose ? FGlucose->GetCount() : 0; }

bool TvmGlucose::GlucosesFromUser() const
{
    return FGlucose && dynamic_cast<const TGlucoseDbAdater*>(FGlucose.get()) != nullptr;
}

QString TvmGlucose::HypoStr() const
{
    const TUser* shown = ShownUser();
    return CvrtValue(shown ? shown->Hypo() : Option().Hypo());
}

QString TvmGlucose::HyperStr() const
{
    const TUser* shown = ShownUser();
    return CvrtValue(shown ? shown->Hyper() : Option().Hyper());
}

float TvmGlucose::GlucoseMax() const
{
    switch (GlucoseUnit()) {
    case TGlucoseUnit::guMgdL:
    case TGlucoseUnit::guMmolL: return static_cast<float>(MgdLInUnit(TGlucoseValue::MaxValue, GlucoseUnit()));
    }
    return 0.0f;
}

int TvmGlucose::GetValue(int i) const { return FGlucose->GetValue(i); }
int TvmGlucose::GetEvent(int i) const { return FGlucose->GetEvent(i); }
TDateTime TvmGlucose::GetDateTime(int i) const { return FGlucose->GetDateTime(i); }
TDateTime TvmGlucose::GetDate(int i) const { return DateOf(GetDateTime(i)); }
QString TvmGlucose::GetDateTimeStr(int i) const { return FGlucose->GetDate(i); }

// The language's own table, not the process-wide one, or Korean times read "PM 11:59".
QString TvmGlucose::GetDateStr(int i) const { return i18n ? i18n->DateStr(GetDateTime(i)) : DateTimeToStr(GetDateTime(i)); }
QString TvmGlucose::GetTimeStr(int i) const { return i18n ? i18n->TimeStr(GetDateTime(i)) : DateTimeToStr(GetDateTime(i)); }

QString TvmGlucose::GetEventStr(int i) const { return i18n ? i18n->GlucoseEventStr(GetEvent(i)) : QString(); }
QString TvmGlucose::GetValueStr(int i) const { return CvrtValueStr(GetValue(i)); }

QString TvmGlucose::CvrtValueStr(int AValue) const
{
    switch (GlucoseUnit()) {
    case TGlucoseUnit::guMgdL: return TmgdL::ValueStr(AValue);
    case TGlucoseUnit::guMmolL: return TmgdL::ToMmolLStr(AValue, DecimalSeparator());
    }
    return QString();
}

QString TvmGlucose::CvrtValue(int AValue) const
{
    switch (GlucoseUnit()) {
    case TGlucoseUnit::guMgdL: return TmgdL::Value(AValue);
    case TGlucoseUnit::guMmolL: return TmgdL::ToMmolL(AValue, DecimalSeparator());
    }
    return QString();
}

QString TvmGlucose::CvrtValue(float AValue) const
{
    // The program has no regional settings of its own: the global separator is the interface
    // language's, as in every other figure of the row.
    switch (GlucoseUnit()) {
    case TGlucoseUnit::guMgdL:
    case TGlucoseUnit::guMmolL:
        return Format(QStringLiteral("%.1f"), {MgdLInUnit(AValue, GlucoseUnit())})
            .replace(QLatin1Char('.'), DecimalSeparator());
    }
    return QString();
}

QString TvmGlucose::CvrtValueStr(const QString& AValue) const { return CvrtValueStr(TmgdL::Value(AValue)); }
QString TvmGlucose::CvrtValue(const QString& AValue) const { return CvrtValue(TmgdL::Value(AValue)); }

void TvmGlucose::TagetGlucoseAssign(int AHypo, int AHyper)
{
    FHypo = AHypo;
    FHyper = AHyper;
}

void TvmGlucose::TargetsInForceAssign()
{
    if (!GlucosesFromUser())
        TagetGlucoseAssign(Option().Hypo(), Option().Hyper());
    else if (FShownUser)
        TagetGlucoseAssign(FShownUser->Hypo(), FShownUser->Hyper());
}

void TvmGlucose::OnValueAssignedExcute()
{
    BeforeOnValueUpdated();
    DataAssigned();
    if (FOnValueAssigned)
        FOnValueAssigned();
}

void vmGlucoseInitialize() { VMList->Add(std::make_unique<TvmGlucose>()); }

void vmGlucoseFinalize()
{
    if (VMList)
        VMList->Remove<TvmGlucose>();
}
