/*
 * Draws a report band for the model's TBgImgSentence: a background picture or plain colour, with
 * one line of text on it. Picture bytes are decoded once for each distinct content and cached in
 * mutable fields, so PictureReadable and LoadBand can check the same bytes without decoding twice.
 * A decoded picture becomes FBgImg, and DrawSentence then paints onto it in place, so each call
 * adds to what is already drawn. BgImgSentenceInitialize installs the factory that makes these
 * bands, and BgImgSentenceFinalize removes it.
 */
#include "view/mvw.BgImgSentence.Bitmap.h"

#include "view/_v.Glucose.ReportDlg.Fonts.h"
#include "view/m.BgImgSentence.Picture.h"
#include "view/mBitmapHelper.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>

QFont TBgImgSentenceBitmap::Font() const
{
    QFont font;
    // An empty name keeps the default family, and a size of zero or less keeps the default size.
    if (!FontName().isEmpty())
        font.setFamily(FontName());
    if (FontSize() > 0)
        font.setPointSize(FontSize());
    const TFontStyles styles = FontStyles();
    font.setBold(styles & fsBold);
    font.setItalic(styles & fsItalic);
    font.setUnderline(styles & fsUnderline);
    font.setStrikeOut(styles & fsStrikeOut);
    return font;
}

namespace {

// The band's resolution, whatever its picture file declares, so that a text of so many points has
// the same size on every picture: 96 dpi.
constexpr int BandDotsPerMeter = 3780;

} // namespace

const QImage& TBgImgSentenceBitmap::Decoded(const QByteArray& APicture) const
{
    // Compared by content: the same bytes passed again return the cached image untouched.
    if (APicture != FDecodedFrom) {
        FDecodedFrom = APicture;
        // Cleared first, so a load that fails or throws leaves a null image for these bytes.
        FDecoded = QImage();
        QBuffer stream;
        stream.setData(APicture);
        stream.open(QIODevice::ReadOnly);
        try {
            QImage loaded;
            // FBox bounds the size the picture is decoded at. RGB32 gives every picture the same
            // pixel format to paint on.
            if (LoadFromStreamEx(loaded, &stream, FBox))
                FDecoded = loaded.convertToFormat(QImage::Format_RGB32);
        } catch (const Exception&) {
        }
        // The painter takes point sizes from the image's resolution: at 96 dpi a 12-point font is
        // 12 × 96 / 72 = 16 pixels tall.
        FDecoded.setDotsPerMeterX(BandDotsPerMeter);
        FDecoded.setDotsPerMeterY(BandDotsPerMeter);
    }
    return FDecoded;
}

bool TBgImgSentenceBitmap::PictureReadable(const QByteArray& APicture) const { return !Decoded(APicture).isNull(); }

void TBgImgSentenceBitmap::LoadBand(const QByteArray& APicture)
{
    // A picture that is empty or cannot be decoded keeps the band as it was.
    const QImage& decoded = Decoded(APicture);
    if (!decoded.isNull())
        FBgImg = decoded;
}

void TBgImgSentenceBitmap::DrawSentence(const QRect& ARect, const QString& AText)
{
    // Before any picture has been loaded there is nothing to draw on.
    if (FBgImg.isNull())
        return;
    QPainter p(&FBgImg);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font = Font();
    ReportFontFamiliesAssign(font, font.family(), AText);
    p.setFont(font);
    p.setPen(ColorOfTColor(FontColor()));
    // With TextSingleLine, any line breaks in the text are drawn as spaces.
    int flags = Qt::TextSingleLine;
    switch (HorizontalAlign()) {
    case THorizontalAlign::haLeft: flags |= Qt::AlignLeft; break;
    case THorizontalAlign::haCenter: flags |= Qt::AlignHCenter; break;
    case THorizontalAlign::haRight: flags |= Qt::AlignRight; break;
    }
    switch (VerticalAlign()) {
    case TVerticalAlign::vaTop: flags |= Qt::AlignTop; break;
    case TVerticalAlign::vaCenter: flags |= Qt::AlignVCenter; break;
    case TVerticalAlign::vaBottom: flags |= Qt::AlignBottom; break;
    }
    p.drawText(ARect, flags, AText);
}

QByteArray TBgImgSentenceBitmap::PlainColourPicture(int AWidth, int AHeight, TColor AColor) const
{
    // A width or height of zero or less gives an empty byte array.
    if (AWidth <= 0 || AHeight <= 0)
        return {};
    QImage plain(AWidth, AHeight, QImage::Format_RGB32);
    plain.fill(ColorOfTColor(AColor));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    plain.save(&buffer, "BMP");
    return bytes;
}

void BgImgSentenceInitialize()
{
    // w and h start at 0 and are what the band is built with unless ImageSizeFromFile writes them.
    TBgImgSentence::SetFactory([](const QString& ASizeOfFile, const QSize& ABox) {
        int w = 0, h = 0;
        ImageSizeFromFile(ASizeOfFile, w, h, ABox);
        return std::make_unique<TBgImgSentenceBitmap>(w, h, ABox);
    });
}

void BgImgSentenceFinalize() { TBgImgSentence::SetFactory(nullptr); }
