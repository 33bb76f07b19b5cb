#pragma once
// Picture helpers of the header and footer bands: measuring a picture file and fitting a picture
// into the editor's preview.
#include "platform/StringList.h"

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QString>

class QImage;

// A stored colour ($00BBGGRR) as a Qt colour; system colours (high byte set) read as black.
QColor ColorOfTColor(TColor AColor);
TColor TColorOfColor(const QColor& AColor);

// (0, 0) when the file does not exist or its content is not a picture that can be read; a valid
// ABound gives the size the picture is decoded at within it.
void ImageSizeFromFile(const QString& AFileName, int& AWidth, int& AHeight, const QSize& ABound = QSize());

enum class TImageSignature { isBitmap, isPNG, isJPEG };
TImageSignature ImageKindOfSignature(const QByteArray& ABytes);
// Decodes by ImageKindOfSignature; False for anything that cannot be read.
bool LoadImageFromStream(const QByteArray& AStream, QImage& ABitmap);
// The picture scaled to fit ATarget's width (landscape) or height (portrait or square), as BMP.
QByteArray FitImageStream(const QByteArray& ASrcStream, const QRect& ATargetRect);
void FitBitmapToRect(QImage& ABitmap, const QRect& ATargetRect);
