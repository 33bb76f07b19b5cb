#pragma once
// The header and footer bands of the report, kept for the whole run: loaded from the settings row
// and the picture files, reset to their defaults, and edited in the header/footer editor, which
// the router's "enHeadFootSettingDlgOpen" opens.
#include "framework/mMsgRouter.h"
#include "model/m.BgImgSentence.h"
#include "platform/Object.h"

#include <QString>

#include <functional>
#include <memory>

class QImage;

class TvmBgImgDlg : public TObject
{
public:
    TvmBgImgDlg();
    ~TvmBgImgDlg() override;

    TBgImgSentence& Head() const { return *FHead; }
    void SetHead(std::unique_ptr<TBgImgSentence> AValue) { FHead = std::move(AValue); }
    TBgImgSentence& Foot() const { return *FFoot; }
    void SetFoot(std::unique_ptr<TBgImgSentence> AValue) { FFoot = std::move(AValue); }
    const QImage& HeadImg() const { return FHead->BgBmp(); }
    const QImage& FootImg() const { return FFoot->BgBmp(); }

    // Both bands from the stored settings (or the defaults) and their picture files; a non-empty
    // ADefaultFooterSentence becomes the footer's default sentence.
    void HeadFootDataAssign(const QString& ADefaultFooterSentence);
    // The band's default picture and settings; nothing is written until the edit is confirmed.
    void HeadResetDefault();
    void FootResetDefault();
    // After a confirmed edit: writes both pictures and both settings texts and saves the settings
    // row. A picture that cannot be written raises, and the settings row is then not saved.
    void HeadFootDataSave();

    // Set by the view layer: shows the editor modally; True when it closed with OK.
    std::function<bool()> OnOpen() const { return FOnOpen; }
    void SetOnOpen(std::function<bool()> AValue) { FOnOpen = std::move(AValue); }

private:
    std::unique_ptr<TBgImgSentence> FHead;
    std::unique_ptr<TBgImgSentence> FFoot;
    std::function<bool()> FOnOpen;
    TMsgFunc FOpenExecutor;
};
