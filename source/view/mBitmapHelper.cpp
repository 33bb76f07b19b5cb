#include "view/mBitmapHelper.h"

#include "view/mvw.vForm.Helpers.h"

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
    return "";
}

} // namespace

bool FindGraphicClassEx(const char* AData, qint64 ASize, TGraphicKind& AKind)
{
    AKind = Recognise(AData, ASize);
    return AKind != TGraphicKind::gkNone;
}

bool LoadFromFileEx(QImage& ABitmap, const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.exists())
        throw EFileNotExists(QStringLiteral("%1 is not exists.").arg(AFileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EBitmapHelper(vTr("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
    QBuffer memory;
    memory.setData(file.readAll());
    memory.open(QIODevice::ReadOnly);
    return LoadFromStreamEx(ABitmap, &memory);
}

bool LoadFromStreamEx(QImage& ABitmap, QIODevice* AStream)
{
    if (!AStream)
        throw EStreamSizeIsNotEnough(QStringLiteral("AStream size is not enough"));
    if (!AStream->isSequential())
        AStream->seek(0);
    const QByteArray copy = AStream->readAll();
    TGraphicKind kind;
    if (!FindGraphicClassEx(copy.constData(), copy.size(), kind))
        return false;
    QBuffer buffer;
    buffer.setData(copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, FormatOf(kind));
    reader.setDecideFormatFromContent(false);
    QImage picture = reader.read();
    if (picture.isNull())
        throw EBitmapHelper(QStringLiteral("The picture cannot be read: %1").arg(reader.errorString()));
    ABitmap = std::move(picture);
    return true;
}
