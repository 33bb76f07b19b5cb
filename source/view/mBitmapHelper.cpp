/*
 * Recognises a picture's kind from its first bytes and decodes it with Qt's image reader for that
 * kind. A file load reads the whole file into memory and hands it to the stream load, which copies
 * the stream, recognises the kind, caps the decoder's allocation and, given a bound, asks for or
 * produces a size that fits it with the same proportions. Unrecognised data returns False; a
 * recognised picture that fails to decode raises an exception.
 */
#include "view/mBitmapHelper.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <cstring>

namespace {

quint16 Word(const char* AData, int AOffset)
{
    quint16 v;
    // memcpy reads at any offset regardless of alignment, and qFromLittleEndian gives the same
    // value on any host byte order.
    std::memcpy(&v, AData + AOffset, sizeof v);
    return qFromLittleEndian(v);
}

quint32 DWord(const char* AData, int AOffset)
{
    quint32 v;
    std::memcpy(&v, AData + AOffset, sizeof v);
    return qFromLittleEndian(v);
}

TGraphicKind Recognise(const char* AData, qint64 ASize)
{
    // Every offset read below lies within the minimum size.
    if (!AData || ASize < GraphicMinSize)
        return TGraphicKind::gkNone;
    // The checks run in order and the first match decides; the icon test, which only needs the
    // second word to be 1, comes last so that every other signature is tried before it.
    const quint16 w0 = Word(AData, 0);
    const quint16 w1 = Word(AData, 2);
    if (w0 == 0x4949)
        return w1 == 0x002A ? TGraphicKind::gkTIFF : TGraphicKind::gkNone;
    if (w0 == 0x4D42)
        return TGraphicKind::gkBitmap;
    if (w0 == 0x4D4D)
        return w1 == 0x2A00 ? TGraphicKind::gkTIFF : TGraphicKind::gkNone;
    if (w0 == 0xD8FF)
        return TGraphicKind::gkJPEG;
    const quint32 d0 = DWord(AData, 0);
    if (d0 == 0x474E5089 && DWord(AData, 4) == 0x0A1A0A0D)
        return TGraphicKind::gkPNG;
    if (d0 == 0x9AC6CDD7)
        return TGraphicKind::gkMetafile;
    if (d0 == 1 && DWord(AData, 40) == 0x464D4520)
        return TGraphicKind::gkMetafile;
    if (std::memcmp(AData, "GIF", 3) == 0)
        return TGraphicKind::gkGIF;
    if (w1 == 1)
        return TGraphicKind::gkIcon;
    return TGraphicKind::gkNone;
}

const char* FormatOf(TGraphicKind AKind)
{
    switch (AKind) {
    case TGraphicKind::gkBitmap: return "bmp";
    case TGraphicKind::gkJPEG: return "jpeg";
    case TGraphicKind::gkPNG: return "png";
    case TGraphicKind::gkTIFF: return "tiff";
    case TGraphicKind::gkMetafile: return "wmf";
    case TGraphicKind::gkGIF: return "gif";
    case TGraphicKind::gkIcon: return "ico";
    case TGraphicKind::gkNone: break;
    }
    // Only gkNone gets here, and FindGraphicClassEx reports it as unrecognised, so the stream load
    // never hands the reader an empty format.
    return "";
}

bool Fits(const QSize& ASize, const QSize& ABound)
{
    return ASize.width() <= ABound.width() && ASize.height() <= ABound.height();
}

QSize FittedSize(const QSize& ASize, const QSize& ABound)
{
    // expandedTo keeps each side at least 1: 4000 by 3000 into 800 by 800 gives 800 by 600, and a
    // very thin picture cannot shrink to zero width.
    return ASize.scaled(ABound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

bool FindGraphicClassEx(const char* AData, qint64 ASize, TGraphicKind& AKind)
{
    AKind = Recognise(AData, ASize);
    return AKind != TGraphicKind::gkNone;
}

bool LoadFromFileEx(QImage& ABitmap, const QString& AFileName, const QSize& ABound)
{
    QFile file(AFileName);
    // Checking existence before opening gives a missing file its own exception type.
    if (!file.exists())
        throw EFileNotExists(QStringLiteral("%1 is not exists."), {AFileName});
    if (!file.open(QIODevice::ReadOnly))
        throw EBitmapHelper(QStringLiteral("Cannot open file \"%1\". %2"), {AFileName, file.errorString()});
    QBuffer memory;
    memory.setData(file.readAll());
    memory.open(QIODevice::ReadOnly);
    return LoadFromStreamEx(ABitmap, &memory, ABound);
}

bool LoadFromStreamEx(QImage& ABitmap, QIODevice* AStream, const QSize& ABound)
{
    if (!AStream)
        throw EStreamSizeIsNotEnough(QStringLiteral("AStream size is not enough"));
    // A sequential device cannot rewind and is read from where it stands.
    if (!AStream->isSequential())
        AStream->seek(0);
    const QByteArray copy = AStream->readAll();
    TGraphicKind kind;
    if (!FindGraphicClassEx(copy.constData(), copy.size(), kind))
        return false;
    QBuffer buffer;
    buffer.setData(copy);
    buffer.open(QIODevice::ReadOnly);
    // A file may declare any size: the limit refuses what would not fit, and a bounded load asks the
    // decoder for the reduced size, which PNG and JPEG produce without holding the full one.
    QImageReader::setAllocationLimit(PictureAllocationLimitMb);
    QImageReader reader(&buffer, FormatOf(kind));
    // The format stays the recognised one even where Qt would guess another from the content.
    reader.setDecideFormatFromContent(false);
    // reader.size() is invalid when the header does not give a size, and then no scaled size is
    // requested.
    const QSize declared = reader.size();
    if (ABound.isValid() && declared.isValid() && !Fits(declared, ABound))
        reader.setScaledSize(FittedSize(declared, ABound));
    QImage picture = reader.read();
    if (picture.isNull())
        throw EBitmapHelper(QStringLiteral("The picture cannot be read: %1"), {reader.errorString()});
    // Decoders that cannot scale while reading (and files whose declared size was not their own).
    if (ABound.isValid() && !Fits(picture.size(), ABound))
        picture = picture.scaled(FittedSize(picture.size(), ABound), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ABitmap = std::move(picture);
    return true;
}
