#pragma once

#include "model/m.Measurements.Glucose.Common.h"
#include "framework/mRouterSubscriptions.h"
#include "model/m.Preference.h"
#include "platform/FormatSettings.h"
#include "platform/Object.h"

#include <QString>

#include <functional>

class TOption;

// Base of the plain view models. Only a constructor that asks for it installs the language hook:
// constructors are not chained for hooks, each view model states which base hooks it wants.
class Tvm : public TObject
{
public:
    std::function<void()> OnLangChange() const { return FOnLangChange; }
    void SetOnLangChange(std::function<void()> value) { FOnLangChange = std::move(value); }

protected:
    enum class THook { None, LangChange };
    explicit Tvm(THook hook);

    // Every handler a view model of this family installs, its bases' included.
    TRouterSubscriptions FSubscriptions;

private:
    std::function<void()> FOnLangChange;
};

// Base of the view models that read or write the settings row; every property reads and writes the
// live objects, so no two view models hold diverging copies of a setting.
class TvmHasOption : public Tvm
{
public:
    std::function<void()> OnPreferencesChanged() const { return FOnPreferencesChanged; }
    void SetOnPreferencesChanged(std::function<void()> value) { FOnPreferencesChanged = std::move(value); }

    TOption& Option() const;

    int GlucoseUnit() const;
    void SetGlucoseUnit(int value);
    // The stored unit as its type; a stored value outside the two matches neither.
    TGlucoseUnit GlucoseUnitType() const { return TGlucoseUnitHelper::Create(GlucoseUnit()); }
    QString GlucoseUnitStr() const;
    QString HypoStr() const;
    void SetHypoStr(const QString& value);
    QString HyperStr() const;
    void SetHyperStr(const QString& value);
    int Language() const;                  // a Windows language identifier
    void SetLanguage(int lcid);
    int DateFmt() const;
    void SetDateFmt(int value);
    int GlucoseCntPerPeriod() const;
    void SetGlucoseCntPerPeriod(int value);
    QString Password() const;
    void SetPassword(const QString& value);
    bool PasswordUse() const;
    void SetPasswordUse(bool value);
    QString Addr() const;
    void SetAddr(const QString& value);
    TFormatSettings FmtSettings() const;
    int UsersSortBy() const;
    void SetUsersSortBy(int value);
    bool XAxisAutorange() const;
    void SetXAxisAutorange(bool value);
    TChartLayout ChartLayout() const;
    void SetChartLayout(TChartLayout value);

protected:
    // PreferencesChanged installs the hook of this class (no language hook); None installs nothing.
    enum class TOptionHook { None, PreferencesChanged };
    explicit TvmHasOption(TOptionHook hook);

private:
    QString TargetStr(int mgdl) const;
    int TargetFromStr(const QString& text, int fallback) const;
    void SetLanguageStr(int lcid);

    std::function<void()> FOnPreferencesChanged;
};
