#include "viewmodel/vm.Glucose.Report.BgImgDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"

TvmBgImgDlg::TvmBgImgDlg()
    : FHead(TBgImgSentence::New(HeaderImgFileName())), FFoot(TBgImgSentence::New(FooterImgFileName()))
{
    // Each opening starts from the stored state, not from the edits of a cancelled one.
    FOpenExecutor = MakeFunc([this] {
        HeadFootDataAssign(QString());
        return FOnOpen ? FOnOpen() : false;
    });
    MsgRouter->On(QString::fromLatin1(enHeadFootSettingDlgOpen), FOpenExecutor);
}

TvmBgImgDlg::~TvmBgImgDlg()
{
    if (MsgRouter)
        MsgRouter->RemoveHandler(QString::fromLatin1(enHeadFootSettingDlgOpen));
}

void TvmBgImgDlg::HeadFootDataAssign(const QString& ADefaultFooterSentence)
{
    const TOption& option = DB->Option();
    FHead->SetPreference(option.HeadSettings().isEmpty() ? HeadDefaultSettings() : option.HeadSettings());
    FFoot->SetPreference(option.FootSettings().isEmpty() ? FootDefaultSettings() : option.FootSettings());
    if (!ADefaultFooterSentence.isEmpty())
        FFoot->DefaultValueAssign(ADefaultFooterSentence);
    FHead->BgBmpAssign(HeaderImgFileName());
    FFoot->BgBmpAssign(FooterImgFileName());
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
    FHead->BgBmpSaveToFile(HeaderUserImgFileName());
    FFoot->BgBmpSaveToFile(FooterUserImgFileName());
    TOption& option = DB->Option();
    option.SetHeadSettings(FHead->Preference());
    option.SetFootSettings(FFoot->Preference());
    DB->OptionUpdate();
}
