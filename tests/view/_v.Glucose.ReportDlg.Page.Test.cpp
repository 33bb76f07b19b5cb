// The page painter: variables filled in the texts, pictures fitted into their frames, white left
// unprinted where the template says so, and the places of the template's objects.
#include "view/_v.Glucose.ReportDlg.Page.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage Filled(int AWidth, int AHeight, QColor AColor)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(AColor);
    return image;
}

TReportObject Object(const char* AName, TReportObjectKind AKind, QRectF ARect)
{
    TReportObject o;
    o.Name = QString::fromLatin1(AName);
    o.Kind = AKind;
    o.Rect = ARect;
    return o;
}

// The page rendered at 96 dpi: one picture unit per page unit.
QImage Rendered(TReportPage& APage)
{
    // Prepare comes before Render on every call. The tests that set OnBeforePrint or OnGetValue
    // set them before calling this.
    APage.Prepare();
    return APage.Render(96);
}

} // namespace

TEST(ReportPage, VariablesAreFilledInTheirPlaces)
{
    // "Name" maps to itself, and any other variable maps to its own name in angle brackets. The
    // expected strings therefore show which bracketed parts were replaced and which were left.
    const auto value = [](const QString& AName) { return AName == QLatin1String("Name") ? QStringLiteral("Name") : QStringLiteral("<%1>").arg(AName); };
    EXPECT_EQ(TReportPage::Expand(QStringLiteral("[Name]: [UserName]          "), value), QStringLiteral("Name: <UserName>          "));
    // Only the bracketed part is replaced. The literal angle brackets around it stay, so
    // "<[Remark]>" becomes "<<Remark>>".
    EXPECT_EQ(TReportPage::Expand(QStringLiteral("<[Remark]>"), value), QStringLiteral("<<Remark>>"));
    // A variable name holding a comma is expanded like any other name.
    EXPECT_EQ(TReportPage::Expand(QStringLiteral("[8,10]"), value), QStringLiteral("<8,10>"));
    // An opening bracket with no closing one is left as plain text.
    EXPECT_EQ(TReportPage::Expand(QStringLiteral("no variable [here"), value), QStringLiteral("no variable [here"));
}

TEST(ReportPage, TheTemplateHasEveryObjectOfThePage)
{
    // A page built without objects prepares the built-in template.
    TReportPage page;
    int cells = 0;
    // Each variable is echoed as its own name, so a cell written as "[8,10]" reads "8,10" once
    // prepared.
    page.OnGetValue = [](const QString& AName) { return AName; };
    page.Prepare();
    // Counts the memos whose text holds a comma and that have a 12 px font, centred alignment and
    // no fill.
    for (const TReportObject& o : page.PreparedObjects())
        if (o.Kind == TReportObjectKind::Memo && o.Text.contains(QLatin1Char(',')) && o.FontPx == 12 && o.Align == Qt::AlignCenter &&
            !o.Fill.isValid())
            ++cells;
    EXPECT_EQ(cells, 99);
    const TReportObject* sunday = nullptr;
    for (const TReportObject& o : page.PreparedObjects())
        if (o.Text == QLatin1String("8,10"))
            sunday = &o;
    ASSERT_TRUE(sunday);
    // The expected place is in page units, tolerant to a hundredth.
    EXPECT_NEAR(sunday->Rect.left(), 632.95, 0.01);
    EXPECT_NEAR(sunday->Rect.top(), 668.29, 0.01);
    for (const char* name : {"ImageHeader", "ImageChart", "ImageMeal", "ImageTotal", "ImageHypo", "ImageHyper",
             "ImageFooter", "MemoRemark", "Memo8"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(page.PreparedObject(QString::fromLatin1(name)));
    }
    // Memo8's text still shows the variable names, because OnGetValue echoes them back.
    EXPECT_EQ(page.PreparedObject(QStringLiteral("Memo8"))->Text, QStringLiteral("DeviceListDeviceCnt: DeviceCommaStr"));
    EXPECT_FALSE(page.PreparedObject(QStringLiteral("Memo7"))->Visible);
    // A point inside the note's box names MemoRemark. A point over no object with a hint gives an
    // empty string.
    EXPECT_EQ(page.ObjectWithHintAt(QPointF(300, 980)), QStringLiteral("MemoRemark"));
    EXPECT_EQ(page.ObjectWithHintAt(QPointF(300, 300)), QString());
}

TEST(ReportPage, BandPicturesFitTheirFrameFromItsTopLeftCorner)
{
    // A picture of the frame's proportions fills it; a flatter one keeps its proportions.
    struct TCase { QSize Picture; double FilledHeight; };
    // The frame is 718 by 111. A 1436 by 222 picture is halved and fills it exactly. A 1436 by 74
    // picture is halved by the width too, so it covers only 37 units of height from the frame's
    // top.
    for (const TCase& c : {TCase{QSize(1436, 222), 111.0}, TCase{QSize(1436, 74), 37.0}}) {
        SCOPED_TRACE(c.FilledHeight);
        TReportPage page({Object("ImageHeader", TReportObjectKind::Picture, QRectF(34.02, 35.65, 718, 111))});
        page.OnBeforePrint = [&](TReportObject& AObject) { AObject.Picture = Filled(c.Picture.width(), c.Picture.height(), Qt::red); };
        const QImage image = Rendered(page);
        EXPECT_EQ(image.pixelColor(40, 40), QColor(Qt::red));
        // Probes 2 units above and below the drawn picture's bottom edge, at x 745, which is
        // inside the frame's right edge at 752.02.
        EXPECT_EQ(image.pixelColor(745, static_cast<int>(35.65 + c.FilledHeight) - 2), QColor(Qt::red)) << c.FilledHeight;
        EXPECT_EQ(image.pixelColor(745, static_cast<int>(35.65 + c.FilledHeight) + 2), QColor(Qt::white)) << c.FilledHeight;
    }
}

TEST(ReportPage, TransparentWhiteLeavesWhatIsUnderThePicture)
{
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent ? "white is transparent" : "white is opaque");
        // The shape comes before the chart in the list and covers the same rectangle, so the
        // chart's picture lies over the blue.
        TReportObject under = Object("Under", TReportObjectKind::Shape, QRectF(10, 10, 100, 100));
        under.Fill = Qt::blue;
        TReportObject chart = Object("ImageChart", TReportObjectKind::Picture, QRectF(10, 10, 100, 100));
        chart.TransparentWhite = transparent;
        TReportPage page({under, chart});
        page.OnBeforePrint = [](TReportObject& AObject) {
            if (AObject.Kind != TReportObjectKind::Picture)
                return;
            QImage picture = Filled(100, 100, Qt::white);
            // The left half is green and the right half stays white.
            QPainter(&picture).fillRect(0, 0, 50, 100, Qt::green);
            AObject.Picture = picture;
        };
        const QImage image = Rendered(page);
        EXPECT_EQ(image.pixelColor(30, 60), QColor(Qt::green));
        // At x 90, in the white half, the blue shows through only when TransparentWhite is set.
        EXPECT_EQ(image.pixelColor(90, 60), transparent ? QColor(Qt::blue) : QColor(Qt::white));
    }
}

TEST(ReportPage, MemosDrawTheirFillFrameAndTextInTheirColour)
{
    TReportObject memo = Object("Memo6", TReportObjectKind::Memo, QRectF(100, 100, 120, 20));
    memo.Text = QStringLiteral("[Legend]");
    memo.FontPx = 12;
    memo.Bold = true;
    memo.FontColor = Qt::white;
    memo.Fill = QColor(0x00, 0x81, 0xC6);
    memo.Align = Qt::AlignCenter;
    TReportPage page({memo});
    // Every variable becomes wide letters, so the memo's white text covers enough pixels to be
    // counted.
    page.OnGetValue = [](const QString&) { return QStringLiteral("WWWWWW"); };
    const QImage image = Rendered(page);
    // A pixel just inside the memo's corner shows the fill colour.
    EXPECT_EQ(image.pixelColor(102, 102), QColor(0x00, 0x81, 0xC6));
    int white = 0;
    for (int x = 100; x < 220; ++x)
        for (int y = 100; y < 120; ++y)
            white += image.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_GT(white, 20) << "the text is drawn in white over the fill";
    // The pixel just outside the memo's top-left corner is the page's white.
    EXPECT_EQ(image.pixelColor(99, 99), QColor(Qt::white)) << "nothing outside the memo";
}
