/*
 * Holds a band's state and keeps its settings text in step with it. SetPreference checks and
 * parses a name=value text, copies it into the fields and draws; each setter that changes a field
 * calls Draw, which writes the fields back into the settings list, has the derived class load the
 * picture or the plain colour and draw the sentence, and then fires OnChange. Bands are made only
 * through one process-wide factory that the view layer installs. Snapshot and Restore carry the
 * settings, the picture, the font name and the default sentence around an edit.
 */
#include "model/m.BgImgSentence.h"

#include "platform/Format.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QIODevice>

namespace {

// A function-local static, so the factory exists on first use whatever the initialisation order;
// SetFactory replaces it and New calls it.
TBgImgSentence::TFactory& Factory()
{
    static TBgImgSentence::TFactory factory;
    return factory;
}

// Writes the line even for an empty value, which the list's own setter would remove.
void PutLine(TStringList& AList, const QString& AKey, const QString& AValue)
{
    const QString line = AKey + '=' + AValue;
    // An existing key is rewritten where it stands, keeping the line order; a new key goes to the
    // end.
    const int i = AList.IndexOfName(AKey);
    if (i >= 0)
        AList.SetStrings(i, line);
    else
        AList.Add(line);
}

TColor ColorOr(const TStringList& AList, const QString& AKey, TColor AFallback)
{
    // A colour text that GetColor cannot read gives the fallback instead of raising.
    try {
        return AList.GetColor(AKey);
    } catch (const Exception&) {
        return AFallback;
    }
}

} // namespace

void TBgImgSentence::SetFactory(TFactory AFactory) { Factory() = std::move(AFactory); }

std::unique_ptr<TBgImgSentence> TBgImgSentence::New(const QString& ASizeOfFile, const QSize& ABox)
{
    if (!Factory())
        throw EBgImgSentence(QStringLiteral("No band factory installed"));
    return Factory()(ASizeOfFile, ABox);
}

TBgImgSentence::TBgImgSentence(int ARgbW, int ARgbH) : FRgbWidth(ARgbW), FRgbHeight(ARgbH) {}

TBgImgSentence::~TBgImgSentence() = default;

void TBgImgSentence::SetPreference(const QString& AKeyValues)
{
    TStringList list;
    list.SetText(AKeyValues);
    QStringList missing;
    // Checked before anything is assigned, so a text lacking keys leaves the band as it was;
    // lacking "Margin" and "Value", the message names "Margin,Value".
    if (!list.KeysExists(BgImgSentenceKeys(), missing))
        throw EPreferenceKeyNotExists(Format(QStringLiteral("%s::Keys[%s] does not exists."),
                                             {QStringLiteral("TBgImgSentence"), missing.join(',')}));
    // The whole list is kept, so keys beyond the eleven stay in the text.
    FPreference = list;
    // A kind other than the colour one shows the picture.
    FBgKind = list.GetI(QStringLiteral("BackgroundKind")) == 1 ? TBackgroundKind::bkColor : TBackgroundKind::bkImage;
    FBgRgb = ColorOr(list, QStringLiteral("BackgroundColor"), 0x00FFFFFF);
    FMargin = list.GetI(QStringLiteral("Margin"));
    FSentenceDisplay = list.Values(QStringLiteral("SentenceDisplay")) == QLatin1String("True");
    // Names that are no enumerator names keep the alignment the band had.
    StrToVerticalAlign(list.Values(QStringLiteral("VerticalAlign")), FVerticalAlign);
    StrToHorizontalAlign(list.Values(QStringLiteral("HorizontalAlign")), FHorizontalAlign);
    const QString fontName = list.Values(QStringLiteral("FontName"));
    // An empty font name keeps the font the band already had.
    if (!fontName.isEmpty())
        FFontName = fontName;
    FFontSize = list.GetI(QStringLiteral("FontSize"));
    FFontColor = ColorOr(list, QStringLiteral("FontColor"), 0);
    FFontStyles = StrToFontStyles(list.Values(QStringLiteral("FontStyles")));
    FValue = list.Values(QStringLiteral("Value"));
    // A colour band first rebuilds its plain picture from the new colour; both branches end in
    // Draw.
    if (FBgKind == TBackgroundKind::bkColor)
        BgRgbAssign(FBgRgb);
    else
        Draw();
}

bool TBgImgSentence::BgBmpAssign(QIODevice& AStream)
{
    // Only a random-access device is rewound; a sequential one is read from where it stands.
    if (!AStream.isSequential())
        AStream.seek(0);
    QByteArray picture = AStream.readAll();
    // Checked before the assignment, so an unreadable stream keeps the old picture and draws
    // nothing.
    if (!PictureReadable(picture))
        return false;
    FBgImgStream = std::move(picture);
    // In the colour kind the new bytes are kept but the band goes on showing the colour.
    Draw();
    return true;
}

bool TBgImgSentence::BgBmpAssign(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2"), {AFileName, file.errorString()});
    return BgBmpAssign(file);
}

void TBgImgSentence::BgBmpSaveToFile(const QString& AFileName) const
{
    // Nothing was loaded: writing it would only empty the file.
    if (!HasPictureToSave())
        return;
    QString reason;
    if (!WriteWholeFile(AFileName, FBgImgStream, reason))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2"), {AFileName, reason});
}

// Preference() gives the text as of the last Draw.
TBgImgSentence::TSnapshot TBgImgSentence::Snapshot() const { return {Preference(), FBgImgStream, FFontName, FDefaultValue}; }

void TBgImgSentence::Restore(const TSnapshot& ASnapshot)
{
    // Set directly: loading settings keeps the font for an empty name and the default sentence.
    FBgImgStream = ASnapshot.Picture;
    // The font name and default sentence are set first because SetPreference keeps the current
    // font for an empty name and does not read the default sentence.
    FFontName = ASnapshot.FontName;
    FDefaultValue = ASnapshot.DefaultValue;
    SetPreference(ASnapshot.Preference);
}

void TBgImgSentence::BgRgbAssign(TColor AColor)
{
    FBgRgb = AColor;
    // The size comes from the constructor, that is, from the factory's size file.
    FBgRGBStream = PlainColourPicture(FRgbWidth, FRgbHeight, AColor);
    Draw();
}

void TBgImgSentence::Draw()
{
    // The fields are written back before drawing, so Preference() matches what the band shows.
    PreferenceUpdate();
    LoadBand(FBgKind == TBackgroundKind::bkImage ? FBgImgStream : FBgRGBStream);
    const QSize size = BandSize();
    // The corners are inclusive: for a 1436 x 74 band with margin 4 the rectangle runs from (4,4)
    // to (1431,69), 1428 by 66 pixels.
    FTextRect = QRect(QPoint(FMargin, FMargin), QPoint(size.width() - FMargin - 1, size.height() - FMargin - 1));
    if (FSentenceDisplay)
        DrawSentence(FTextRect, SentenceText());
    if (FOnChange)
        FOnChange();
}

void TBgImgSentence::PreferenceUpdate()
{
    // The margin is never written: it keeps the value that was loaded.
    FPreference.SetI(QStringLiteral("BackgroundKind"), static_cast<int>(FBgKind));
    FPreference.SetColor(QStringLiteral("BackgroundColor"), FBgRgb);
    FPreference.SetB(QStringLiteral("SentenceDisplay"), FSentenceDisplay);
    FPreference.SetS(QStringLiteral("VerticalAlign"), VerticalAlignToStr(FVerticalAlign));
    FPreference.SetS(QStringLiteral("HorizontalAlign"), HorizontalAlignToStr(FHorizontalAlign));
    // PutLine is used for texts that may be empty, so the key stays in the text.
    PutLine(FPreference, QStringLiteral("FontName"), FFontName);
    FPreference.SetI(QStringLiteral("FontSize"), FFontSize);
    FPreference.SetColor(QStringLiteral("FontColor"), FFontColor);
    PutLine(FPreference, QStringLiteral("FontStyles"), FontStylesToStr(FFontStyles));
    PutLine(FPreference, QStringLiteral("Value"), FValue);
}

void TBgImgSentence::SetBgKind(int AValue)
{
    // Any value other than 1 means the picture kind; 2, for example, gives bkImage.
    const TBackgroundKind kind = AValue == 1 ? TBackgroundKind::bkColor : TBackgroundKind::bkImage;
    if (kind == FBgKind)
        return;
    FBgKind = kind;
    if (kind == TBackgroundKind::bkColor)
        BgRgbAssign(FBgRgb);
    else
        Draw();
}

// Each setter returns early on an unchanged value, so no redraw and no OnChange call follow.
#define BAND_SETTER(Name, Type, Field)          \
    void TBgImgSentence::Set##Name(Type AValue) \
    {                                           \
        if (Field == AValue)                    \
            return;                             \
        Field = AValue;                         \
        Draw();                                 \
    }

BAND_SETTER(SentenceDisplay, bool, FSentenceDisplay)
BAND_SETTER(VerticalAlign, TVerticalAlign, FVerticalAlign)
BAND_SETTER(HorizontalAlign, THorizontalAlign, FHorizontalAlign)
BAND_SETTER(FontSize, int, FFontSize)
BAND_SETTER(FontColor, TColor, FFontColor)
BAND_SETTER(FontStyles, TFontStyles, FFontStyles)
BAND_SETTER(Value, const QString&, FValue)
#undef BAND_SETTER

void TBgImgSentence::SetFontName(const QString& AValue)
{
    // An empty name is ignored, as it is when settings are loaded.
    if (AValue.isEmpty() || AValue == FFontName)
        return;
    FFontName = AValue;
    Draw();
}
