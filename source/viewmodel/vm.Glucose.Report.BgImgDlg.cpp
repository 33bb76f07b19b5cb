#include "viewmodel/vm.Glucose.Report.BgImgDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "platform/SaveFileSet.h"

#include <QFile>
#include <QScopeGuard>

namespace {

const char* const kHeaderPictureReplaced = "The stored header picture cannot be read. The default header picture is used instead.";
const char* const kFooterPictureReplaced = "The stored footer picture cannot be read. The default footer picture is used instead.";
const char* const kHeaderSettingsReplaced = "The stored header settings are incomplete. The default header settings are used instead.";
const char* const kFooterSettingsReplaced = "The stored footer settings are incomplete. The default footer settings are used instead.";

// The stored settings, or the defaults when there are none or they lack keys; False when stored
// settings were replaced.
bool SettingsAssign(TBgImgSentence& ABand, const QString& AStored, const QString& ADefaults)
{
    if (!AStored.isEmpty())
        try {
            ABand.SetPreference(AStored);
            return true;
        } catch (const EPreferenceKeyNotExists&) {
        }
    ABand.SetPreference(ADefaults);
    return AStored.isEmpty();
}

// The person's picture, or the default one when there is none or it cannot be read; False when the
// person's picture was replaced.
bool PictureAssign(TBgImgSentence& ABand, const QString& AUserFile, const QString& ADefaultFile)
{
    if (QFile::exists(AUserFile))
        try {
            if (ABand.BgBmpAssign(AUserFile))
                return true;
        } catch (const Exception&) {
        }
    ABand.BgBmpAssign(ADefaultFile);
    return !QFile::exists(AUserFile);
}

} // namespace

TvmBgImgDlg::TvmBgImgDlg()
    : FHead(TBgImgSentence::New(HeaderImgFileName(), HeaderPictureBox())),
      FFoot(TBgImgSentence::New(FooterImgFileName(), FooterPictureBox()))
{
    // Each opening starts from the stored state, and what is not confirmed goes back to it, so the
    // report never shows a cancelled edit.
    FSubscriptions.On(enHeadFootSettingDlgOpen, [this] {
        HeadFootDataAssign(QString());
        auto restore = qScopeGuard([this] { RestoreStored(); });
        const bool ok = FOnOpen ? FOnOpen() : false;
        if (ok)
            restore.dismiss();
        return ok;
    });
}

void TvmBgImgDlg::HeadFootDataAssign(const QString& ADefaultFooterSentence)
{
    const TOption& option = DB->Option();
    QStringList replaced;
    const auto note = [&](bool AKept, const char* AText) {
        const QString text = QString::fromLatin1(AText);
        if (AKept)
            FToldReplaced.removeAll(text);
        else if (!FToldReplaced.contains(text))
            replaced << text;
    };
    note(SettingsAssign(*FHead, option.HeadSettings(), HeadDefaultSettings()), kHeaderSettingsReplaced);
    note(SettingsAssign(*FFoot, option.FootSettings(), FootDefaultSettings()), kFooterSettingsReplaced);
    if (!ADefaultFooterSentence.isEmpty())
        FFoot->DefaultValueAssign(ADefaultFooterSentence);
    note(PictureAssign(*FHead, HeaderUserImgFileName(), HeaderDefaultImgFileName()), kHeaderPictureReplaced);
    note(PictureAssign(*FFoot, FooterUserImgFileName(), FooterDefaultImgFileName()), kFooterPictureReplaced);
    KeepStored();
    if (!replaced.isEmpty()) {
        FToldReplaced << replaced;
        if (FOnReplaced)
            FOnReplaced(replaced);
    }
}

void TvmBgImgDlg::HeadResetDefault()
{
    FHead->BgBmpAssign(HeaderDefaultImgFileName());
    FHead->SetPreference(HeadDefaultSettings());
}

void TvmBgImgDlg::FootResetDefault()
{
    FFoot->BgBmpAssign(FooterDefaultImgFileName());
    FFoot->SetPreference(FootDefaultSettings());
}

void TvmBgImgDlg::HeadFootDataSave()
{
    // Back to what is stored unless everything was written.
    auto restore = qScopeGuard([this] { RestoreStored(); });
    TSaveFileSet files;
    if (FHead->HasPictureToSave())
        files.Add(HeaderUserImgFileName(), FHead->BgImgStream(), true);
    if (FFoot->HasPictureToSave())
        files.Add(FooterUserImgFileName(), FFoot->BgImgStream(), true);
    QString file, reason;
    if (!files.Commit(file, reason))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2"), {file, reason});
    TOption& option = DB->Option();
    const QString head = option.HeadSettings();
    const QString foot = option.FootSettings();
    option.SetHeadSettings(FHead->Preference());
    option.SetFootSettings(FFoot->Preference());
    try {
        DB->OptionUpdate();
    } catch (...) {
        option.SetHeadSettings(head);
        option.SetFootSettings(foot);
        files.Rollback();
        throw;
    }
    restore.dismiss();
    KeepStored();
}

void TvmBgImgDlg::KeepStored()
{
    FHeadStored = FHead->Snapshot();
    FFootStored = FFoot->Snapshot();
}

void TvmBgImgDlg::RestoreStored()
{
    // Nothing was loaded yet, so nothing was changed either.
    if (FHeadStored.Preference.isEmpty() || FFootStored.Preference.isEmpty())
        return;
    // Runs while a failure unwinds: what was stored once loads again without raising.
    try {
        FHead->Restore(FHeadStored);
        FFoot->Restore(FFootStored);
    } catch (const Exception&) {
    }
}
