#pragma once

#include "model/m.Preference.h"
#include "viewmodel/vm.Common.h"

#include <QString>

#include <functional>
#include <optional>

// What the preferences dialog hands over on OK. A target the person typed comes as its text; one
// the dialog wrote comes as the mg/dL value it shows, since the one-decimal mmol/L text read back
// would move it by one mg/dL. A target given neither way stays.
struct TPreferencesInput
{
    int Lcid = 1033;
    int DateFmt = 0;
    TGlucoseUnit GlucoseUnit = TGlucoseUnit::guMgdL;
    std::optional<QString> HypoStr;    // in GlucoseUnit, with the new language's separator
    std::optional<QString> HyperStr;
    std::optional<int> HypoMgdL;       // used when no text is given
    std::optional<int> HyperMgdL;
    bool PasswordUse = false;
    QString Password;
    TChartLayout ChartLayout = TChartLayout::clSingle;
};

// The preferences dialog's view model: backs up language, unit and date format at each opening,
// stores the dialog's values through the settings properties and announces the change. OnOpen and
// OnOpenForTargetGlucose (show the dialog modally, True on OK) are set by the view layer.
class TvmPreferencesDlg : public TvmHasOption
{
public:
    TvmPreferencesDlg();

    void OldValueBackup();
    // Stores the values, then announces them as Update does.
    void Store(const TPreferencesInput& AInput);
    void Update();
    bool GlucoseUnitIsInteger() const { return GlucoseUnit() == TGlucoseUnit::guMgdL; }


    std::function<bool()> OnOpen() const { return FOnOpen; }
    void SetOnOpen(std::function<bool()> AValue) { FOnOpen = std::move(AValue); }
    std::function<bool()> OnOpenForTargetGlucose() const { return FOnOpenForTargetGlucose; }
    void SetOnOpenForTargetGlucose(std::function<bool()> AValue) { FOnOpenForTargetGlucose = std::move(AValue); }

private:
    // What follows a store: the date format and the language take effect, the change is announced.
    void Announce();

    int FLangIdxBak = 0;
    int FDateFmtBak = 0;
    std::function<bool()> FOnOpen;
    std::function<bool()> FOnOpenForTargetGlucose;
};
