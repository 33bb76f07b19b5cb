#include "viewmodel/vm.PreferencesDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "model/m.i18n.Common.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

namespace {

QString Tr(const char* AText)
{
    const QString text = QString::fromUtf8(AText);
    return i18n ? i18n->Localizer().Translate(text) : text;
}

// Whether a target text reads as a number of the unit, written as the new language writes it.
bool TargetReadable(const QString& AText, TGlucoseUnit AUnit, int ALcid)
{
    if (AUnit == TGlucoseUnit::guMgdL) {
        bool ok = false;
        AText.toInt(&ok);
        return ok;
    }
    double value = 0;
    return TryStrToFloat(AText, value, TFormatSettings::Create(ALcid));
}
} // namespace

TvmPreferencesDlg::TvmPreferencesDlg() : TvmHasOption(TOptionHook::PreferencesChanged)
{
    FSubscriptions.On(enPreferencesDlgOpen, [this] {
        OldValueBackup();
        if (FOnOpen && FOnOpen())
            DB->OptionUpdate();
    });
    FSubscriptions.On(enPreferencesTargetGlucoseDlg, [this] {
        OldValueBackup();
        const bool ok = FOnOpenForTargetGlucose && FOnOpenForTargetGlucose();
        if (ok)
            DB->OptionUpdate();
        return ok;
    });
}

void TvmPreferencesDlg::OldValueBackup()
{
    FLangIdxBak = Option().Language();
    FDateFmtBak = Option().DateFormat();
}

void TvmPreferencesDlg::Store(const TPreferencesInput& AInput)
{
    // Checked before anything is stored: a half-stored dialog would leave the settings mixed.
    for (const std::optional<QString>& text : {AInput.HypoStr, AInput.HyperStr})
        if (text && !TargetReadable(*text, AInput.GlucoseUnit, AInput.Lcid))
            throw EConvertError(Tr("'%1' is not a valid target value").arg(*text));
    // The language goes first: from here on the format settings are the new language's, and the
    // target texts are written with its separator. It stores itself, and so does the layout; a
    // store that fails leaves the rest as it was.
    SetLanguage(AInput.Lcid);
    DB->OptionChange([&](TOption&) {
        SetDateFmt(AInput.DateFmt);
        SetGlucoseUnit(AInput.GlucoseUnit);
        if (AInput.HypoStr)
            SetHypoStr(*AInput.HypoStr);
        else if (AInput.HypoMgdL)
            Option().SetHypo(*AInput.HypoMgdL);
        if (AInput.HyperStr)
            SetHyperStr(*AInput.HyperStr);
        else if (AInput.HyperMgdL)
            Option().SetHyper(*AInput.HyperMgdL);
        SetPasswordUse(AInput.PasswordUse);
        SetPassword(AInput.Password);
        SetChartLayout(AInput.ChartLayout);
    });
    Announce();
}

void TvmPreferencesDlg::Update()
{
    DB->OptionUpdate();
    Announce();
}

void TvmPreferencesDlg::Announce()
{
    if (Option().DateFormat() != FDateFmtBak && i18n)
        i18n->SetDateFmt(TDateFormatHelper::ToString(TDateFormatHelper::Create(Option().DateFormat()),
                                                     i18n->FmtSettings().DateSeparator));
    if (Option().Language() != FLangIdxBak)
        MsgRouter->Notify(enLanguageChanged);
    MsgRouter->Notify(enPreferencesChanged);
}
