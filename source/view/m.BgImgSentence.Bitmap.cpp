/*
 * Draws a header or footer band with Qt: the band picture is decoded into an opaque image, and
 * each sentence is painted straight into that image with the band's font, colour and alignment, so
 * texts add up on it until another picture is loaded. A plain colour becomes BMP bytes of the
 * asked size, and the initialize and finalize functions install and remove the factory the bands
 * are made with.
 */
#include "view/m.BgImgSentence.Bitmap.h"

#include "view/_v.Glucose.ReportDlg.Fonts.h"
#include "view/m.BgImgSentence.Picture.h"
#include "view/mBitmapHelper.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>

QFont TBgImgSentenceBitmap::Font() const
{
    QFont font;
    // An empty name or a size of zero keeps the default font's family and size.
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

void TBgImgSentenceBitmap::LoadBand(const QByteArray& APicture)
{
    QBuffer stream;
    stream.setData(APicture);
    stream.open(QIODevice::ReadOnly);
    QImage loaded;
    // An unrecognised picture leaves the previous image in place; RGB32 gives the painter an
    // opaque target of one known format.
    if (LoadFromStreamEx(loaded, &stream))
        FBgImg = loaded.convertToFormat(QImage::Format_RGB32);
}

void TBgImgSentenceBitmap::DrawSentence(const QRect& ARect, const QString& AText)
{
    if (FBgImg.isNull())
        return;
    QPainter p(&FBgImg);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font = Font();
    ReportFontFamiliesAssign(font, font.family(), AText);
    p.setFont(font);
    p.setPen(ColorOfTColor(FontColor()));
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
    // A zero or negative side gives an empty array rather than a picture.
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
    TBgImgSentence::SetFactory([](const QString& ASizeOfFile) {
        int w = 0, h = 0;
        // A missing or unreadable file measures 0 by 0, and the band is made at that size.
        ImageSizeFromFile(ASizeOfFile, w, h);
        return std::make_unique<TBgImgSentenceBitmap>(w, h);
    });
}

void BgImgSentenceFinalize() { TBgImgSentence::SetFactory(nullptr); }
