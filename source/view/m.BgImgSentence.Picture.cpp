/*
 * Converts between stored and Qt colours, measures picture files, and fits pictures into a target
 * rectangle by decoding, scaling and re-encoding them as BMP. The decoder is chosen from the first
 * bytes, and fitting goes through byte arrays, so an in-memory image and a stored stream take the
 * same path.
 */
#include "view/m.BgImgSentence.Picture.h"

#include "view/mBitmapHelper.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

QColor ColorOfTColor(TColor AColor)
{
    if (static_cast<quint32>(AColor) & 0xFF000000u)
        return QColor(Qt::black);
    // Red is the lowest byte: 0x00336699 gives red 0x99, green 0x66, blue 0x33.
    return QColor(AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
}

TColor TColorOfColor(const QColor& AColor)
{
    return static_cast<TColor>(AColor.red() | (AColor.green() << 8) | (AColor.blue() << 16));
}

void ImageSizeFromFile(const QString& AFileName, int& AWidth, int& AHeight, const QSize& ABound)
{
    AWidth = 0;
    AHeight = 0;
    if (!QFile::exists(AFileName))
        return;
    QImage picture;
    try {
        // LoadFromFileEx raises for a missing or unopenable file and for a recognised picture it
        // cannot decode; each of these measures 0 by 0.
        if (!LoadFromFileEx(picture, AFileName, ABound))
            return;
    } catch (const Exception&) {
        return;   // a damaged picture is measured as none rather than stopping the start
    }
    AWidth = picture.width();
    AHeight = picture.height();
}

TImageSignature ImageKindOfSignature(const QByteArray& ABytes)
{
    if (ABytes.left(2).toLower() == "bm")
        return TImageSignature::isBitmap;
    if (ABytes.mid(1, 3).toLower() == "png")
        return TImageSignature::isPNG;
    // Anything these two checks do not match is handed to the JPEG decoder.
    return TImageSignature::isJPEG;
}

bool LoadImageFromStream(const QByteArray& AStream, QImage& ABitmap)
{
    const char* format = "jpeg";
    switch (ImageKindOfSignature(AStream)) {
    case TImageSignature::isBitmap: format = "bmp"; break;
    case TImageSignature::isPNG: format = "png"; break;
    case TImageSignature::isJPEG: break;
    }
    QImage picture;
    if (!picture.loadFromData(AStream, format))
        return false;
    ABitmap = std::move(picture);
    return true;
}

QByteArray FitImageStream(const QByteArray& ASrcStream, const QRect& ATargetRect)
{
    QImage source;
    LoadImageFromStream(ASrcStream, source);
    int w = 0, h = 0;
    // A picture without width or height fits as nothing.
    if (source.width() > 0 && source.height() > 0) {
        // Landscape takes the target width, so 400 by 200 into 100 by 80 gives 100 by 50; portrait
        // or square takes the target height, so 200 by 400 gives 40 by 80.
        if (source.width() > source.height()) {
            w = ATargetRect.width();
            h = source.height() * ATargetRect.width() / source.width();
        } else {
            w = source.width() * ATargetRect.height() / source.height();
            h = ATargetRect.height();
        }
    }
    QImage target;
    if (w > 0 && h > 0)
        target = source.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // An unreadable source gives an empty array.
    if (!target.isNull())
        target.save(&buffer, "BMP");
    return out;
}

void FitBitmapToRect(QImage& ABitmap, const QRect& ATargetRect)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ABitmap.save(&buffer, "BMP");
    const QByteArray fitted = FitImageStream(bytes, ATargetRect);
    QImage result;
    // An empty or unreadable fitted stream leaves ABitmap as a null image.
    if (!LoadImageFromStream(fitted, result))
        result = QImage();
    ABitmap = result;
}
