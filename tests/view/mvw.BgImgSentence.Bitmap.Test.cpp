/*
 * Tests the picture band, which draws a background picture or a plain colour with one line of
 * text, together with its settings text of key=value lines joined by CR LF. Helpers encode solid
 * images as PNG, BMP or JPEG bytes, feed those bytes to the band through a read-only buffer, and
 * edit or strip settings lines. Each test therefore starts from the head or foot defaults and
 * changes one key. The cases cover missing keys, margins, empty values, undecodable and oversized
 * pictures, saving under a file-size limit, text size across resolutions, and the free helpers for
 * font styles, alignment, fitting and measuring.
 */
#include "view/mvw.BgImgSentence.Bitmap.h"

#include "view/m.BgImgSentence.Picture.h"
#include "view/mBitmapHelper.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <csignal>
#include <sys/resource.h>

namespace {

// Saves into an in-memory buffer. The bytes are what a file of that format would hold, so stored
// and saved pictures can later be compared byte for byte.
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

// Returns BgBmpAssign's verdict, which tells whether the band took the bytes.
bool Assign(TBgImgSentence& ABand, const QByteArray& APicture)
{
    QBuffer stream;
    stream.setData(APicture);
    stream.open(QIODevice::ReadOnly);
    return ABand.BgBmpAssign(stream);
}

QByteArray ReadFile(const QString& AName)
{
    QFile f(AName);
    // A missing or unreadable file gives an empty array, which compares unequal to any encoded
    // picture.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Splits on CR LF dropping empty lines, replaces the value on every line whose key matches, and
// rejoins with a trailing CR LF. A key that is absent is not added: WithLine("A=1\r\n", "B", "2")
// returns "A=1\r\n".
QString WithLine(const QString& ASettings, const QString& AKey, const QString& AValue)
{
    QStringList lines = ASettings.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (QString& line : lines)
        if (line.startsWith(AKey + '='))
            line = AKey + '=' + AValue;
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Drops each line whose text before the first '=' is one of the keys. Unlike WithLine, the result
// has no trailing CR LF.
QString WithoutLines(const QString& ASettings, const QStringList& AKeys)
{
    QStringList lines = ASettings.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.removeIf([&](const QString& line) { return AKeys.contains(line.section('=', 0, 0)); });
    return lines.join(QStringLiteral("\r\n"));
}

// Counts the pixels of the band that are near AColor.
int PixelsNear(const QImage& AImage, QColor AColor)
{
    int n = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x) {
            const QColor c(AImage.pixel(x, y));
            // A pixel counts when each channel is within 59 of the target, so anti-aliased edges
            // still count. For white, (200,210,255) counts and (190,255,255) does not.
            if (qAbs(c.red() - AColor.red()) < 60 && qAbs(c.green() - AColor.green()) < 60 && qAbs(c.blue() - AColor.blue()) < 60)
                ++n;
        }
    return n;
}

} // namespace

TEST(BgImgSentence, MissingKeysAreNamedAndNothingIsApplied)
{
    TBgImgSentenceBitmap band(10, 10);
    // The foot defaults are applied first, so the failed loads below can be checked against known
    // values: font size 24 and margin 4.
    band.SetPreference(FootDefaultSettings());
    const struct { QStringList missing; const char* message; } cases[] = {
        {{"Margin"}, "TBgImgSentence::Keys[Margin] does not exists."},
        {{"Margin", "Value"}, "TBgImgSentence::Keys[Margin,Value] does not exists."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing.join(',').toStdString());
        try {
            // The head settings get FontSize=50 so that, had any key been applied before the
            // missing ones were found, the font size would no longer be 24.
            band.SetPreference(WithoutLines(WithLine(HeadDefaultSettings(), "FontSize", "50"), c.missing));
            ADD_FAILURE() << "no exception";
        } catch (const EPreferenceKeyNotExists& e) {
            // The message lists every missing key inside one bracket, comma separated, in the
            // order the cases give them.
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(band.FontSize(), 24) << "nothing of the text is applied";
        EXPECT_EQ(band.Margin(), 4);
    }
}

TEST(BgImgSentence, DrawsThePictureAndTheTextLine)
{
    TBgImgSentenceBitmap band(0, 0);
    band.SetPreference(WithLine(FootDefaultSettings(), "Value", "WWWWWWWW"));
    // Sizes of 0 at creation do not bound a picture: the bitmap takes the picture's own 400×60.
    Assign(band, Encoded(Filled(400, 60, QColor(0x10, 0x30, 0x90)), "PNG"));
    ASSERT_EQ(band.BgBmp().size(), QSize(400, 60));
    EXPECT_GT(PixelsNear(band.BgBmp(), Qt::white), 50) << "white text over the picture";
    // With the foot defaults, the text rectangle starts at the margin of 4.
    EXPECT_EQ(band.TextRect().left(), 4);
    EXPECT_EQ(band.TextRect().top(), 4);

    // Hiding the sentence redraws the bitmap without text, while the value stays for the settings.
    band.SetSentenceDisplay(false);
    EXPECT_EQ(PixelsNear(band.BgBmp(), Qt::white), 0) << "hidden text";
    EXPECT_EQ(band.Value(), "WWWWWWWW") << "the text stays in the band";
}

TEST(BgImgSentence, MarginMovesTheTextRectAndIsNeverWrittenBack)
{
    TBgImgSentenceBitmap band(0, 0);
    Assign(band, Encoded(Filled(200, 50, Qt::gray), "BMP"));
    band.SetPreference(WithLine(HeadDefaultSettings(), "Margin", "17"));
    // The rectangle is the picture inset by the margin on every side, using QRect's inclusive
    // corners. For 200×50 with margin 17 it runs from (17,17) to (182,32).
    EXPECT_EQ(band.TextRect(), QRect(QPoint(17, 17), QPoint(200 - 17 - 1, 50 - 17 - 1)));
    // After another setting changes, the rewritten settings text still holds Margin=17 as loaded,
    // next to the new FontSize=12.
    band.SetFontSize(12);
    EXPECT_TRUE(band.Preference().contains("Margin=17\r\n"));
    EXPECT_TRUE(band.Preference().contains("FontSize=12\r\n"));
}

TEST(BgImgSentence, AnEmptyValueDrawsTheDefaultSentenceAndKeepsItsKey)
{
    TBgImgSentenceBitmap band(0, 0);
    band.SetPreference(FootDefaultSettings());
    // The value goes to "x" and then back to empty, so the empty case is reached through a real
    // change.
    band.DefaultValueAssign("1 Harbour Road");
    band.SetValue("x");
    band.SetValue("");
    EXPECT_EQ(band.SentenceText(), "1 Harbour Road");
    // Empty keys are still written with their '=', so a later SetPreference finds every key and
    // raises no EPreferenceKeyNotExists.
    EXPECT_TRUE(band.Preference().contains("\r\nValue=\r\n"));
    EXPECT_TRUE(band.Preference().contains("\r\nFontName=\r\n"));
    EXPECT_TRUE(band.Preference().contains("\r\nFontStyles=\r\n"));
    // So the written text always loads again.
    TBgImgSentenceBitmap again(0, 0);
    EXPECT_NO_THROW(again.SetPreference(band.Preference()));
}

TEST(BgImgSentence, ABandWithoutPictureKeepsItsPreviousBitmap)
{
    TBgImgSentenceBitmap band(0, 0);
    Assign(band, Encoded(Filled(20, 10, Qt::red), "PNG"));
    // Empty bytes and bytes that are not a picture both leave the previous 20×10 bitmap in place.
    Assign(band, QByteArray());
    EXPECT_EQ(band.BgBmp().size(), QSize(20, 10));
    Assign(band, QByteArray("not a picture at all, but long enough to be examined"));
    EXPECT_EQ(band.BgBmp().size(), QSize(20, 10));
}

TEST(BgImgSentence, PlainColourUsesTheSizeFixedAtCreation)
{
    TBgImgSentenceBitmap band(30, 8);
    band.SetPreference(HeadDefaultSettings());
    band.BgRgbAssign(0x000000FF);   // red as $00BBGGRR
    EXPECT_EQ(band.BgKind(), 0) << "the colour alone does not change the kind";
    // Only SetBgKind(1) switches the band to the colour. The bitmap then has the 30×8 given at
    // construction and is filled with that colour.
    band.SetBgKind(1);
    ASSERT_EQ(band.BgBmp().size(), QSize(30, 8));
    EXPECT_EQ(QColor(band.BgBmp().pixel(1, 1)), QColor(255, 0, 0));
    EXPECT_TRUE(band.Preference().contains("BackgroundKind=1\r\n"));
}

TEST(BgImgSentence, SavedPicturesKeepTheirFormatAndAColourBandWritesNothing)
{
    const QByteArray png = Encoded(Filled(12, 6, Qt::blue), "PNG");
    TBgImgSentenceBitmap band(5, 5);
    band.SetPreference(HeadDefaultSettings());
    Assign(band, png);
    // For a picture band, the saved file holds the assigned bytes unchanged, PNG data under a .bmp
    // name. It reloads from that file at 12×6.
    band.BgBmpSaveToFile("Header.bmp");
    EXPECT_EQ(ReadFile("Header.bmp"), png);
    TBgImgSentenceBitmap reloaded(0, 0);
    reloaded.BgBmpAssign(QStringLiteral("Header.bmp"));
    EXPECT_EQ(reloaded.BgBmp().size(), QSize(12, 6));

    // After switching to the colour kind, saving must leave the earlier file alone, even though a
    // new picture was assigned.
    band.SetBgKind(1);
    Assign(band, Encoded(Filled(3, 3, Qt::red), "PNG"));
    band.BgBmpSaveToFile("Header.bmp");
    EXPECT_EQ(ReadFile("Header.bmp"), png) << "a colour band leaves the file untouched";
}

TEST(BgImgSentence, AFailedSaveKeepsTheOldPicture)
{
    const QByteArray old = Encoded(Filled(10, 10, Qt::green), "PNG");
    {
        QFile f("Footer.bmp");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    TBgImgSentenceBitmap band(0, 0);
    band.SetPreference(FootDefaultSettings());
    Assign(band, Encoded(Filled(300, 300, Qt::red), "BMP"));
    // A 300×300 BMP is far over 4 KiB, so writing it must hit the limit set below.
    ASSERT_GT(band.BgImgStream().size(), 4096);

    // Writes beyond 4 KiB fail (the process is allowed to write only that much per file).
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ is ignored, so going past RLIMIT_FSIZE makes the write fail with an error instead of
    // ending the process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    bool raised = false;
    try {
        band.BgBmpSaveToFile("Footer.bmp");
    } catch (const Exception&) {
        raised = true;
    }
    // The limit and the previous handler are restored before any check, so later writes in the
    // process are not capped.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_TRUE(raised) << "the failure is reported";
    // Footer.bmp still holding the old bytes shows the failed save did not destroy the file's
    // earlier contents.
    EXPECT_EQ(ReadFile("Footer.bmp"), old) << "the old picture is kept";
}

TEST(BgImgSentence, APictureThatCannotBeDecodedIsNotTaken)
{
    const QByteArray jpeg = Encoded(Filled(200, 100, Qt::red), "JPEG");
    const QByteArray png = Encoded(Filled(200, 100, Qt::red), "PNG");
    const struct { const char* name; QByteArray bytes; } cases[] = {
        {"jpeg cut before its picture data", jpeg.left(jpeg.size() / 10)},
        {"png cut in its picture data", png.left(png.size() / 2)},
        {"webp", QByteArray("RIFF\x24\0\0\0WEBPVP8 \x18\0\0\0", 20).leftJustified(64, '\0')},
        {"heic", QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24).leftJustified(64, '\0')},
        {"tiff", QByteArray("II*\0\x08\0\0\0", 8).leftJustified(64, '\0')},
        {"png header with garbage", QByteArray::fromHex("89504E470D0A1A0A").leftJustified(64, 'x')},
    };
    const QByteArray shown = Encoded(Filled(30, 10, Qt::green), "PNG");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBgImgSentenceBitmap band(0, 0);
        band.SetPreference(HeadDefaultSettings());
        // A good picture is assigned first; a rejected assign must leave both its stored bytes and
        // its 30×10 bitmap.
        Assign(band, shown);
        EXPECT_FALSE(Assign(band, c.bytes)) << c.name;
        EXPECT_EQ(band.BgImgStream(), shown) << c.name << ": the band keeps the picture it shows";
        EXPECT_EQ(band.BgBmp().size(), QSize(30, 10)) << c.name;
    }
}

TEST(BgImgSentence, ABigPictureIsDecodedAtTheSizeTheBandDraws)
{
    // Few bytes, many pixels: the file's size says nothing of what decoding it costs.
    QImage big(5790, 5790, QImage::Format_RGB32);
    big.fill(Qt::white);
    const QByteArray png = Encoded(big, "PNG");
    big = QImage();
    // The white PNG compresses to under 400 KiB, though decoding it at full size would need
    // 5790·5790·4 ≈ 134 MB of pixels.
    ASSERT_LT(png.size(), 400 * 1024);
    TBgImgSentenceBitmap band(0, 0, HeaderPictureBox());
    band.SetPreference(HeadDefaultSettings());
    ASSERT_TRUE(Assign(band, png));
    // Both pictures keep their proportions: the 5790-square one comes out at 222×222 and the
    // 2872×100 one at 1436×50, while 300×40 stays as it is.
    EXPECT_EQ(band.BgBmp().size(), QSize(222, 222));
    EXPECT_EQ(band.BgImgStream(), png) << "the file's bytes are kept as they were read";

    const QByteArray wide = Encoded(Filled(2872, 100, Qt::blue), "JPEG");
    Assign(band, wide);
    EXPECT_EQ(band.BgBmp().size(), QSize(1436, 50));
    Assign(band, Encoded(Filled(300, 40, Qt::blue), "BMP"));
    EXPECT_EQ(band.BgBmp().size(), QSize(300, 40)) << "a smaller picture keeps its size";
}

TEST(BgImgSentence, TheTextSizeDoesNotFollowThePictureFilesResolution)
{
    // The height of the dark rows of the band: the drawn text.
    const auto textHeight = [](const QImage& ABand) {
        int top = -1, bottom = -1;
        for (int y = 0; y < ABand.height(); ++y)
            for (int x = 0; x < ABand.width(); ++x)
                if (qGray(ABand.pixel(x, y)) < 128) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    break;
                }
        return top < 0 ? 0 : bottom - top + 1;
    };
    const auto at = [](int ADpi, const char* AFormat) {
        QImage picture = Filled(600, 120, Qt::white);
        // Dots per metre from dpi: 300 dpi gives qRound(300 / 0.0254) = 11811.
        picture.setDotsPerMeterX(qRound(ADpi / 0.0254));
        picture.setDotsPerMeterY(qRound(ADpi / 0.0254));
        return Encoded(picture, AFormat);
    };
    const QString settings = WithLine(WithLine(HeadDefaultSettings(), "SentenceDisplay", "True"), "Value", "HHHH");
    TBgImgSentenceBitmap reference(0, 0);
    reference.SetPreference(settings);
    Assign(reference, at(96, "PNG"));
    const int height = textHeight(reference.BgBmp());
    // The 96-dpi reference must show text of real height, or the equal heights checked below would
    // prove nothing.
    ASSERT_GT(height, 20);
    const struct { int dpi; const char* format; } cases[] = {{72, "PNG"}, {300, "PNG"}, {300, "JPEG"}, {600, "BMP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " at " << c.dpi << " dpi");
        TBgImgSentenceBitmap band(0, 0);
        band.SetPreference(settings);
        Assign(band, at(c.dpi, c.format));
        // With the same settings but another resolution or format, the text must be exactly as
        // tall as at 96 dpi.
        EXPECT_EQ(textHeight(band.BgBmp()), height);
    }
}

TEST(BgImgSentence, FontStylesAndAlignmentsAsText)
{
    EXPECT_EQ(FontStylesToStr(0), "");
    // Flags come out in a fixed order, bold before underline, not in the order they were combined.
    EXPECT_EQ(FontStylesToStr(fsUnderline | fsBold), "fsBold,fsUnderline");
    // Unknown names in the list are skipped, not rejected.
    EXPECT_EQ(StrToFontStyles("fsItalic,nonsense,fsStrikeOut"), TFontStyles(fsItalic | fsStrikeOut));
    TVerticalAlign v = TVerticalAlign::vaTop;
    // An unknown name returns false and leaves the output value untouched.
    EXPECT_FALSE(StrToVerticalAlign("middle", v));
    EXPECT_EQ(v, TVerticalAlign::vaTop);
    EXPECT_TRUE(StrToVerticalAlign("vaBottom", v));
    EXPECT_EQ(v, TVerticalAlign::vaBottom);
}

TEST(BgImgSentencePicture, FitsIntoTheTargetKeepingTheProportions)
{
    // Target 200×73: 400×100 is limited by width to 200×50, 100×400 by height to 73 giving width
    // 18 (100·73/400 = 18.25), and a square gives 73×73.
    const struct { QSize source; QSize fitted; } cases[] = {
        {{400, 100}, {200, 50}},
        {{100, 400}, {18, 73}},
        {{100, 100}, {73, 73}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height());
        QImage fitted;
        ASSERT_TRUE(LoadImageFromStream(FitImageStream(Encoded(Filled(c.source.width(), c.source.height(), Qt::red), "PNG"),
                                                       QRect(0, 0, 200, 73)), fitted));
        EXPECT_EQ(fitted.size(), c.fitted);
    }
    // Bytes that are no picture give an empty stream.
    EXPECT_TRUE(FitImageStream(QByteArray("nothing"), QRect(0, 0, 200, 73)).isEmpty()) << "no picture fits as nothing";
}

TEST(BgImgSentencePicture, MeasuresPictureFiles)
{
    QFile f("Header.bmp");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Encoded(Filled(64, 16, Qt::red), "JPEG"));
    f.close();
    int w = -1, h = -1;
    // The size is read from the file's contents, so JPEG data under a .bmp name measures 64×16. A
    // missing file resets both outputs to 0.
    ImageSizeFromFile("Header.bmp", w, h);
    EXPECT_EQ(QSize(w, h), QSize(64, 16));
    ImageSizeFromFile("missing.bmp", w, h);
    EXPECT_EQ(QSize(w, h), QSize(0, 0));
}
