/*
 * Exercises the picture helper. FindGraphicClassEx names the kind of a picture from its leading
 * bytes, and LoadFromFileEx and LoadFromStreamEx decode by content rather than by file name. Input
 * that is not recognised returns false and leaves the target image as it was; a missing file, a
 * null stream or damaged data raise. Test data is made in memory, either by Qt's encoders or by
 * Bytes, which writes chosen head bytes into a zeroed buffer.
 */
#include "view/mBitmapHelper.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace {

// Encodes AImage into a byte array with Qt's writer for AFormat, without touching a file.
QByteArray Encoded(const QImage& AImage, const char* AFormat)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, AFormat);
    return bytes;
}

QImage Filled(int w, int h, QColor c)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

// Returns ASize zero bytes with AHead copied to the front; for example, Bytes({'B','M'}) is 44
// bytes: 'B', 'M' and 42 zeros.
QByteArray Bytes(std::initializer_list<int> AHead, int ASize = 44)
{
    QByteArray bytes(ASize, '\0');
    int i = 0;
    for (int b : AHead)
        bytes[i++] = static_cast<char>(b);
    return bytes;
}

// The file is written under the given name, so a relative name lands in the working folder.
void WriteFile(const QString& AName, const QByteArray& ABytes)
{
    QFile f(AName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
}

} // namespace

TEST(BitmapHelper, RecognisesTheKindByTheFirstBytes)
{
    // The enhanced-metafile case starts with 1,0,0,0 and has its four marker bytes placed at
    // offset 40, inside the 44-byte buffer.
    QByteArray emf = Bytes({1, 0, 0, 0});
    emf.replace(40, 4, QByteArray::fromHex("20454D46"));
    // The first two cases mark the size limit: a bitmap head in 43 bytes is not recognised, while
    // the same head in 44 bytes is.
    const struct { const char* name; QByteArray bytes; TGraphicKind kind; } cases[] = {
        {"short bitmap", Bytes({'B', 'M'}, 43), TGraphicKind::gkNone},
        {"bitmap at 44 bytes", Bytes({'B', 'M'}), TGraphicKind::gkBitmap},
        {"tiff II", Bytes({'I', 'I', 0x2A, 0}), TGraphicKind::gkTIFF},
        {"II without the tiff word stops the search", Bytes({'I', 'I', 1, 0}), TGraphicKind::gkNone},
        {"tiff MM", Bytes({'M', 'M', 0, 0x2A}), TGraphicKind::gkTIFF},
        // The second word would make it an icon, but "MM" ends the search.
        {"MM without the tiff word stops the search", Bytes({'M', 'M', 1, 0}), TGraphicKind::gkNone},
        {"jpeg", Bytes({0xFF, 0xD8, 0xFF}), TGraphicKind::gkJPEG},
        {"png", Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), TGraphicKind::gkPNG},
        {"png with a wrong second word", Bytes({0x89, 'P', 'N', 'G', 0, 0, 0, 0}), TGraphicKind::gkNone},
        {"placeable metafile", Bytes({0xD7, 0xCD, 0xC6, 0x9A}), TGraphicKind::gkMetafile},
        {"enhanced metafile", emf, TGraphicKind::gkMetafile},
        {"gif", Bytes({'G', 'I', 'F', '8'}), TGraphicKind::gkGIF},
        {"icon", Bytes({0, 0, 1, 0}), TGraphicKind::gkIcon},
        {"nothing", Bytes({'x', 'y', 'z'}), TGraphicKind::gkNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to gkBitmap, so the failing cases show that the function writes gkNone rather
        // than leaving the old kind in place.
        TGraphicKind kind = TGraphicKind::gkBitmap;
        // The return value must be true exactly when a kind other than gkNone is reported.
        EXPECT_EQ(FindGraphicClassEx(c.bytes.constData(), c.bytes.size(), kind), c.kind != TGraphicKind::gkNone);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(BitmapHelper, LoadsByContentWhateverTheFileIsNamed)
{
    // JPEG bytes under a .bmp name and PNG bytes under a .jpg name both load, so the content
    // decides the format.
    const QByteArray jpeg = Encoded(Filled(30, 20, Qt::red), "JPEG");
    WriteFile("Header.bmp", jpeg);
    QImage bitmap;
    ASSERT_TRUE(LoadFromFileEx(bitmap, "Header.bmp"));
    EXPECT_EQ(bitmap.size(), QSize(30, 20));
    // JPEG is lossy, so the red is checked against a threshold; the PNG blue below is compared
    // exactly.
    EXPECT_GT(QColor(bitmap.pixel(15, 10)).red(), 200);

    const QByteArray png = Encoded(Filled(7, 9, Qt::blue), "PNG");
    WriteFile("picture.jpg", png);
    ASSERT_TRUE(LoadFromFileEx(bitmap, "picture.jpg"));
    EXPECT_EQ(bitmap.size(), QSize(7, 9));
    EXPECT_EQ(QColor(bitmap.pixel(3, 3)), QColor(Qt::blue));
}

TEST(BitmapHelper, WhatIsNotRecognisedLeavesTheBitmapAsItWas)
{
    const QImage before = Filled(5, 5, Qt::green);
    QImage bitmap = before;
    // A 43-byte bitmap file is too short to be examined.
    const QByteArray small = Encoded(Filled(1, 1, Qt::white), "BMP").leftJustified(43, '\0', true);
    WriteFile("small.bmp", small);
    EXPECT_FALSE(LoadFromFileEx(bitmap, "small.bmp"));
    EXPECT_EQ(bitmap, before);

    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    // An opened but empty buffer gives false rather than an exception.
    EXPECT_FALSE(LoadFromStreamEx(bitmap, &empty));
    EXPECT_EQ(bitmap, before);

    // Recognised but damaged: the decoder's failure reaches the caller, the bitmap stays.
    QByteArray damaged = Encoded(Filled(40, 40, Qt::red), "PNG").left(60);
    QBuffer stream(&damaged);
    stream.open(QIODevice::ReadOnly);
    EXPECT_THROW(LoadFromStreamEx(bitmap, &stream), EBitmapHelper);
    EXPECT_EQ(bitmap, before);
}

TEST(BitmapHelper, MissingFileAndNullStreamRaise)
{
    QImage bitmap;
    try {
        LoadFromFileEx(bitmap, "/no/such/Header.bmp");
        // FAIL is reached only if no exception was thrown; the catch checks the exact message
        // text.
        FAIL() << "no exception";
    } catch (const EFileNotExists& e) {
        EXPECT_EQ(e.Message(), "/no/such/Header.bmp is not exists.");
    }
    try {
        LoadFromStreamEx(bitmap, nullptr);
        FAIL() << "no exception";
    } catch (const EStreamSizeIsNotEnough& e) {
        EXPECT_EQ(e.Message(), "AStream size is not enough");
    }
}

TEST(BitmapHelper, TheStreamIsReadFromItsStart)
{
    QByteArray png = Encoded(Filled(3, 4, Qt::black), "PNG");
    QBuffer stream(&png);
    stream.open(QIODevice::ReadOnly);
    // Even when started 10 bytes in, the load yields the 3 by 4 image and leaves the stream at its
    // end, so the whole stream is read from position 0.
    stream.seek(10);
    QImage bitmap;
    ASSERT_TRUE(LoadFromStreamEx(bitmap, &stream));
    EXPECT_EQ(bitmap.size(), QSize(3, 4));
    EXPECT_TRUE(stream.atEnd());
}
