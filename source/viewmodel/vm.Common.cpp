/*
 * Builds the shared view-model bases: Tvm and TvmHasOption subscribe to language or preference
 * messages only when their constructor asks, and forward each message to a callback the view may
 * leave empty. TvmHasOption's properties read and write DB->Option() and the chart preference
 * service on every call, keeping no copies. Glucose thresholds are stored in mg/dL and shown in
 * the chosen unit.
 */
#include "viewmodel/vm.Common.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "model/m.Measurements.Glucose.Common.h"
#include "model/m.i18n.Common.h"

namespace {
TPreferenceChart& Chart() { return *ServiceList->Get<TPreferenceChart>(); }
// Without an i18n service, mmol/L values are written with a dot.
QChar DecimalSeparator() { return i18n ? i18n->DecimalSeparator() : QChar('.'); }
} // namespace

Tvm::Tvm(THook hook)
{
    // Any hook other than LangChange subscribes to nothing, so OnLangChange is never called for
    // such a view model.
    if (hook != THook::LangChange)
        return;
    FSubscriptions.On(enLanguageChanged, [this] {
        if (FOnLangChange)
            FOnLangChange();
    });
}

TvmHasOption::TvmHasOption(TOptionHook hook) : Tvm(THook::None)
{
    // TvmHasOption passes None to Tvm, so view models of this kind never get the language hook.
    if (hook != TOptionHook::PreferencesChanged)
        return;
    FSubscriptions.On(enPreferencesChanged, [this] {
        if (FOnPreferencesChanged)
            FOnPreferencesChanged();
    });
}

TOption& TvmHasOption::Option() const { return DB->Option(); }

TGlucoseUnit TvmHasOption::GlucoseUnit() const { return Option().GlucoseUnit(); }
void TvmHasOption::SetGlucoseUnit(TGlucoseUnit AValue) { Option().SetGlucoseUnit(AValue); }

QString TvmHasOption::GlucoseUnitStr() const
{
    return TGlucoseUnitHelper::ToString(GlucoseUnit());
}

// Only mmol/L converts; mg/dL and any stored unit outside the two show the raw mg/dL number.
QString TvmHasOption::TargetStr(int mgdl) const
{
    if (GlucoseUnit() == TGlucoseUnit::guMmolL)
        return TmgdL::ToMmolL(mgdl, DecimalSeparator());
    return TmgdL::Value(mgdl);
}

// Parses text in the current unit into mg/dL; the fallback is returned only when the stored unit
// is neither mg/dL nor mmol/L.
int TvmHasOption::TargetFromStr(const QString& text, int fallback) const
{
    switch (GlucoseUnit()) {
    case TGlucoseUnit::guMgdL: return TmgdL::Value(text);
    case TGlucoseUnit::guMmolL: return TmmolL::ToMgdLInt(text);
    }
    return fallback;
}

QString TvmHasOption::HypoStr() const { return TargetStr(Option().Hypo()); }
// With an unknown unit the hypo threshold becomes 70 mg/dL, and below, the hyper threshold becomes
// 200, whatever the text says.
void TvmHasOption::SetHypoStr(const QString& AValue) { Option().SetHypo(TargetFromStr(AValue, 70)); }
QString TvmHasOption::HyperStr() const { return TargetStr(Option().Hyper()); }
void TvmHasOption::SetHyperStr(const QString& AValue) { Option().SetHyper(TargetFromStr(AValue, 200)); }

int TvmHasOption::Language() const
{
    return TI18nCodeHelper::ToLCID(TI18nCodeHelper::Create(Option().Language()));
}

void TvmHasOption::SetLanguage(int lcid) { SetLanguageStr(lcid); }

void TvmHasOption::SetLanguageStr(int lcid)
{
    const int code = TI18nCodeHelper::ToInteger(TI18nCodeHelper::CreateFromLCID(lcid));
    // Choosing the language already stored neither saves nor sends enLanguageChanged.
    if (code == Option().Language())
        return;
    // Saved before it takes effect: a save that fails leaves the old language, unannounced.
    DB->OptionChange([code](TOption& AOption) { AOption.SetLanguage(code); });
    MsgRouter->Notify(enLanguageChanged);
}

int TvmHasOption::DateFmt() const { return Option().DateFormat(); }
void TvmHasOption::SetDateFmt(int AValue) { Option().SetDateFormat(AValue); }
int TvmHasOption::GlucoseCntPerPeriod() const { return Option().GlucoseCntPerPeriod(); }
void TvmHasOption::SetGlucoseCntPerPeriod(int AValue) { Option().SetGlucoseCntPerPeriod(AValue); }
QString TvmHasOption::Password() const { return Option().GetPassword(); }
void TvmHasOption::SetPassword(const QString& AValue) { Option().SetPassword(AValue); }
// The option holds the flag as an integer; only 1 counts as on, and the setter writes 1 or 0.
bool TvmHasOption::PasswordUse() const { return Option().PasswordUse() == 1; }
void TvmHasOption::SetPasswordUse(bool AValue) { Option().SetPasswordUse(AValue ? 1 : 0); }
QString TvmHasOption::Addr() const { return Option().Addr(); }
void TvmHasOption::SetAddr(const QString& AValue) { Option().SetAddr(AValue); }
// Without an i18n service, default-constructed format settings.
TFormatSettings TvmHasOption::FmtSettings() const { return i18n ? i18n->FmtSettings() : TFormatSettings{}; }
int TvmHasOption::UsersSortBy() const { return Option().UsersSortBy(); }
void TvmHasOption::SetUsersSortBy(int AValue) { Option().SetUsersSortBy(AValue); }
bool TvmHasOption::XAxisAutorange() const { return Chart().XAxisAutoRange(); }
void TvmHasOption::SetXAxisAutorange(bool AValue) { Chart().SetXAxisAutoRange(AValue); }
TChartLayout TvmHasOption::ChartLayout() const { return Chart().Layout(); }
void TvmHasOption::SetChartLayout(TChartLayout AValue) { Chart().SetLayout(AValue); }
