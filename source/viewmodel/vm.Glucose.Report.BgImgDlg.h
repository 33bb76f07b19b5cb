#pragma once
// The header and footer bands of the report, kept for the whole run: loaded from the settings row
// and the picture files, reset to their defaults, and edited in the header/footer editor, which
// the router's "enHeadFootSettingDlgOpen" opens.
#include "model/m.BgImgSentence.h"
#include "viewmodel/vm.Common.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QImage;

class TvmBgImgDlg : public TViewModel
{
public:
    TvmBgImgDlg();

    TBgImgSentence& Head() const { return *FHead; }
    void SetHead(std::unique_ptr<TBgImgSentence> AValue) { FHead = std::move(AValue); }
    TBgImgSentence& Foot() const { return *FFoot; }
    void SetFoot(std::unique_ptr<TBgImgSentence> AValue) { FFoot = std::move(AValue); }
    const QImage& HeadImg() const { return FHead->BgBmp(); }
    const QImage& FootImg() const { return FFoot->BgBmp(); }

    // Both bands from the stored settings (or the defaults) and their picture files; a non-empty
    // ADefaultFooterSentence becomes the footer's default sentence. A stored picture that cannot
    // be read, or settings that lack keys, give way to that band's default, and OnReplaced tells
    // the person once what was replaced.
    void HeadFootDataAssign(const QString& ADefaultFooterSentence);
    // The band's default picture and settings; nothing is written until the edit is confirmed.
    void HeadResetDefault();
    void FootResetDefault();
    // After a confirmed edit: writes both pictures and both settings texts, all of them or none.
    // On a failure it raises with the system's reason, and the bands go back to what is stored.
    void HeadFootDataSave();

    // Set by the view layer: shows the editor modally; True when it closed with OK.
    std::function<bool()> OnOpen() const { return FOnOpen; }
    void SetOnOpen(std::function<bool()> AValue) { FOnOpen = std::move(AValue); }
    // Set by the view layer: tells the person what was put in place of what is stored (the
    // English texts of the catalogue, one a line).
    std::function<void(const QStringList&)> OnReplaced() const { return FOnReplaced; }
    void SetOnReplaced(std::function<void(const QStringList&)> AValue) { FOnReplaced = std::move(AValue); }

private:
    // The bands as stored, as the last load or save left them.
    void KeepStored();
    void RestoreStored();

    std::unique_ptr<TBgImgSentence> FHead;
    std::unique_ptr<TBgImgSentence> FFoot;
    std::function<bool()> FOnOpen;
    std::function<void(const QStringList&)> FOnReplaced;
    TBgImgSentence::TSnapshot FHeadStored;
    TBgImgSentence::TSnapshot FFootStored;
    // What the person has been told is replaced, while it still is.
    QStringList FToldReplaced;
};
