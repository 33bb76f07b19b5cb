#pragma once
// Loads a picture of any format the program can decode into a bitmap, choosing the decoder by the
// first bytes of the data and never by the file name's extension.
#include "platform/Exception.h"

#include <QSize>
#include <QString>

class QIODevice;
class QImage;

VELTRANA_EXCEPTION(EBitmapHelper, Exception)
VELTRANA_EXCEPTION(EFileNotExists, EBitmapHelper)
VELTRANA_EXCEPTION(EStreamSizeIsNotEnough, EBitmapHelper)

enum class TGraphicKind { gkNone, gkBitmap, gkJPEG, gkPNG, gkTIFF, gkMetafile, gkGIF, gkIcon };

// The smallest buffer examined; a shorter one is recognised as nothing.
constexpr qint64 GraphicMinSize = 44;

// The kind of picture whose first bytes AData holds (ASize bytes); False and gkNone when none.
bool FindGraphicClassEx(const char* AData, qint64 ASize, TGraphicKind& AKind);

// The most memory one decoded picture may take, whatever size its file declares.
constexpr int PictureAllocationLimitMb = 64;

// True when a kind was recognised and ABitmap now holds the decoded picture; False, with ABitmap
// untouched, when nothing was recognised. A recognised picture that cannot be decoded raises
// EBitmapHelper and leaves ABitmap as it was.
// With a valid ABound, a bigger picture is decoded at the largest size that fits into it keeping
// its proportions, so that its full size is never held in memory; a smaller one keeps its size.
// A missing file raises EFileNotExists.
bool LoadFromFileEx(QImage& ABitmap, const QString& AFileName, const QSize& ABound = QSize());
// Reads the whole stream from position 0 (it is left at its end); a null stream raises
// EStreamSizeIsNotEnough, an empty one gives False.
bool LoadFromStreamEx(QImage& ABitmap, QIODevice* AStream, const QSize& ABound = QSize());
