#pragma once

#include "model/m.Measurements.Glucose.Common.h"
#include "framework/mRouterSubscriptions.h"
#include "model/m.Preference.h"
#include "platform/FormatSettings.h"
#include "platform/Object.h"

#include <QString>

#include <functional>

class TOption;

// Root of every view model. Its router handlers are taken off when the registry frees it, before
// any destructor runs: the closures use members of the most derived class, which go first.
class TViewModel : public TObject
{
public:
    void BeforeDestruction() final { FSubscriptions.End(); }

protected:
    TViewModel() = default;

    // Every handler the view model installs, its bases' included.
    TRouterSubscriptions FSubscriptions;
};

// Base of the plain view models. Only a constructor that asks for it installs the language hook:
// constructors are not chained for hooks, each view model states which base hooks it wants.
class Tvm : public TViewModel
{
public:
    std::function<void()> OnLangChange() const { return FOnLangChange; }
    void SetOnLangChange(std::function<void()> AValue) { FOnLangChange = std::move(AValue); }

protected:
    enum class THook { None, LangChange };
    explicit Tvm(THook hook);

private:
    std::function<void()> FOnLangChange;
};

// Base of the view models that read or write the settings row; every property reads and writes the
// live objects, so no two view models hold diverging copies of a setting.
class TvmHasOption : public Tvm
{
public:
    std::function<void()> OnPreferencesChanged() const { return FOnPreferencesChanged; }
    void SetOnPreferencesChanged(std::function<void()> AValue) { FOnPreferencesChanged = std::move(AValue); }

    TOption& Option() const;

    // A stored value outside the two units matches neither.
    TGlucoseUnit GlucoseUnit() const;
    void SetGlucoseUnit(TGlucoseUnit AValue);
    QString GlucoseUnitStr() const;
    QString HypoStr() const;
    void SetHypoStr(const QString& AValue);
    QString HyperStr() const;
    void SetHyperStr(const QString& AValue);
    int Language() const;                  // a Windows language identifier
    void SetLanguage(int lcid);
    int DateFmt() const;
    void SetDateFmt(int AValue);
    int GlucoseCntPerPeriod() const;
    void SetGlucoseCntPerPeriod(int AValue);
    QString Password() const;
    void SetPassword(const QString& AValue);
    bool PasswordUse() const;
    void SetPasswordUse(bool AValue);
    QString Addr() const;
    void SetAddr(const QString& AValue);
    TFormatSettings FmtSettings() const;
    int UsersSortBy() const;
    void SetUsersSortBy(int AValue);
    bool XAxisAutorange() const;
    void SetXAxisAutorange(bool AValue);
    TChartLayout ChartLayout() const;
    void SetChartLayout(TChartLayout AValue);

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
