#pragma once
// A header or footer band of the report: a background (a picture the person chose, or a plain
// colour) with one optional line of text over it, and its settings as a name=value text.
// This class keeps the state and the settings; the bitmap and its drawing belong to the view
// layer, which derives from it and installs the factory that makes the bands.
#include "model/m.BgImgSentence.Common.h"
#include "platform/Exception.h"
#include "platform/StringList.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QImage;
class QIODevice;

VELTRANA_EXCEPTION(EBgImgSentence, Exception)
VELTRANA_EXCEPTION(EPreferenceKeyNotExists, EBgImgSentence)

class TBgImgSentence
{
public:
    // Makes a band whose plain-colour size is that of the picture in the file (0 x 0 when there
    // is none); a valid ABox is the most its pictures are decoded at, that size included.
    using TFactory = std::function<std::unique_ptr<TBgImgSentence>(const QString& ASizeOfFile, const QSize& ABox)>;
    // The view layer's factory; New raises EBgImgSentence while none is installed.
    static void SetFactory(TFactory AFactory);
    static std::unique_ptr<TBgImgSentence> New(const QString& ASizeOfFile, const QSize& ABox = QSize());

    virtual ~TBgImgSentence();
    TBgImgSentence(const TBgImgSentence&) = delete;
    TBgImgSentence& operator=(const TBgImgSentence&) = delete;

    // The finished band.
    virtual const QImage& BgBmp() const = 0;

    // The settings text (CR LF after every line). Loading one that lacks keys raises
    // EPreferenceKeyNotExists and changes nothing.
    QString Preference() const { return FPreference.Text(); }
    void SetPreference(const QString& AKeyValues);

    // Replaces the background picture with the whole stream (from its start), then draws. A stream
    // that holds no picture the band can decode changes nothing and gives False, so a band never
    // keeps a picture that cannot be shown.
    bool BgBmpAssign(QIODevice& AStream);
    // The same from a file; a file that cannot be opened raises Exception.
    bool BgBmpAssign(const QString& AFileName);
    // Writes the picture's bytes unchanged, for a picture background only; the old file is
    // replaced only once the new one is complete. Raises Exception when it cannot be written.
    void BgBmpSaveToFile(const QString& AFileName) const;
    // The picture exactly as it was read.
    const QByteArray& BgImgStream() const { return FBgImgStream; }
    // Whether saving writes a picture: only a picture background that holds one does.
    bool HasPictureToSave() const { return FBgKind == TBackgroundKind::bkImage && !FBgImgStream.isEmpty(); }

    // Everything a band shows, to put it back as it was after an edit that is not kept.
    struct TSnapshot
    {
        QString Preference;
        QByteArray Picture;
        QString FontName;
        QString DefaultValue;
    };
    TSnapshot Snapshot() const;
    void Restore(const TSnapshot& ASnapshot);

    TColor BgRgb() const { return FBgRgb; }
    // Stores the colour and draws; the kind stays as it is.
    void BgRgbAssign(TColor AColor);
    void DefaultValueAssign(const QString& AValue) { FDefaultValue = AValue; }
    const QString& DefaultValue() const { return FDefaultValue; }

    void Draw();

    int BgKind() const { return static_cast<int>(FBgKind); }
    void SetBgKind(int AValue);
    bool SentenceDisplay() const { return FSentenceDisplay; }
    void SetSentenceDisplay(bool AValue);
    TVerticalAlign VerticalAlign() const { return FVerticalAlign; }
    void SetVerticalAlign(TVerticalAlign AValue);
    THorizontalAlign HorizontalAlign() const { return FHorizontalAlign; }
    void SetHorizontalAlign(THorizontalAlign AValue);
    const QString& FontName() const { return FFontName; }
    void SetFontName(const QString& AValue);
    int FontSize() const { return FFontSize; }   // points
    void SetFontSize(int AValue);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor AValue);
    TFontStyles FontStyles() const { return FFontStyles; }
    void SetFontStyles(TFontStyles AValue);
    const QString& Value() const { return FValue; }
    void SetValue(const QString& AValue);

    int Margin() const { return FMargin; }
    int Width() const { return FRgbWidth; }
    int Height() const { return FRgbHeight; }
    const QRect& TextRect() const { return FTextRect; }
    // The text drawn: the value, or the default sentence when the value is empty.
    QString SentenceText() const { return FValue.isEmpty() ? FDefaultValue : FValue; }

    std::function<void()> OnChange() const { return FOnChange; }
    void SetOnChange(std::function<void()> AValue) { FOnChange = std::move(AValue); }

protected:
    TBgImgSentence(int ARgbW, int ARgbH);

    // Loads the band from APicture; a picture that is empty, not recognised or damaged keeps the
    // band as it was.
    virtual void LoadBand(const QByteArray& APicture) = 0;
    // Whether LoadBand can show APicture.
    virtual bool PictureReadable(const QByteArray& APicture) const = 0;
    virtual QSize BandSize() const = 0;
    // Draws the text line into ARect of the band, without a background box.
    virtual void DrawSentence(const QRect& ARect, const QString& AText) = 0;
    // A plain-colour picture of AWidth x AHeight as BMP bytes.
    virtual QByteArray PlainColourPicture(int AWidth, int AHeight, TColor AColor) const = 0;

private:
    void PreferenceUpdate();

    int FMargin = 3;
    TColor FBgRgb = 0x00FFFFFF;
    QByteArray FBgImgStream;
    QByteArray FBgRGBStream;
    TBackgroundKind FBgKind = TBackgroundKind::bkImage;
    TStringList FPreference;
    QRect FTextRect;
    bool FSentenceDisplay = false;
    THorizontalAlign FHorizontalAlign = THorizontalAlign::haLeft;
    QString FValue;
    QString FDefaultValue;
    TVerticalAlign FVerticalAlign = TVerticalAlign::vaCenter;
    QString FFontName;
    int FFontSize = 10;
    TColor FFontColor = 0;
    TFontStyles FFontStyles = 0;
    std::function<void()> FOnChange;
    int FRgbWidth;
    int FRgbHeight;
};
