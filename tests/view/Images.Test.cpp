// The plain icons come from the program's images: each reaches the test programs as it reaches the
// program, at the size its window shows it at, and each language has its own flag.
#include "support/UnitsFixture.h"
#include "view/_frDateNavigator.h"
#include "view/_v.Device.WriteIDDlg.h"
#include "view/_v.Glucose.Analyser.h"
#include "view/_v.Glucose.Chart.h"
#include "view/_v.Glucose.Logbook.Icons.h"
#include "view/_v.Main.Pictures.h"
#include "view/_v.PreferencesDlg.h"
#include "view/_v.User.EditDlg.h"
#include "view/_v.User.Glucose.Pictures.h"
#include "view/_v.UserList.Grid.h"
#include "view/mvw.Images.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

TEST(Icons, EachComesFromTheImagesAtItsSize)
{
    TUnitsFixture fixture;
    const TvPreferencesDlg dialog;
    const auto* cultures = dialog.findChild<QComboBox*>(QStringLiteral("CultureBox"));
    ASSERT_TRUE(cultures);
    ASSERT_EQ(cultures->count(), 6);

    struct TCase { QString Name; QPixmap Picture; QSize Size; };
    std::vector<TCase> cases{
        {QStringLiteral("gear"), MainGlyph(TMainGlyph::Preferences, 32), QSize(32, 32)},
        {QStringLiteral("clock"), MainGlyph(TMainGlyph::TimeSync, 32), QSize(32, 32)},
    };
    for (int i = 0; i < 8; ++i)
        cases.push_back({QStringLiteral("user list icon %1").arg(i), UserListIcon(i), QSize(24, 24)});
    for (int i = 0; i < cultures->count(); ++i) {
        const QIcon flag = cultures->itemIcon(i);
        const QList<QSize> sizes = flag.availableSizes();
        cases.push_back({cultures->itemText(i), sizes.isEmpty() ? QPixmap() : flag.pixmap(sizes.first()), QSize(24, 16)});
    }

    std::set<QByteArray> flags;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        EXPECT_FALSE(c.Picture.isNull());
        EXPECT_EQ(c.Picture.size(), c.Size);
        if (c.Size == QSize(24, 16)) {
            const QImage image = c.Picture.toImage().convertToFormat(QImage::Format_ARGB32);
            flags.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
        }
    }
    EXPECT_EQ(flags.size(), 6u) << "a language shows another's flag";
}

namespace {

// The mean difference of two pictures over their colour and alpha channels, 0..255.
double MeanDifference(const QImage& A, const QImage& B)
{
    const QImage a = A.convertToFormat(QImage::Format_ARGB32), b = B.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
                       std::abs(qAlpha(p) - qAlpha(q))) /
                4.0;
        }
    return sum / (a.width() * a.height());
}

// The share of pixels where the pictures differ by more than a sixth of the scale in a channel.
double SharplyDiffering(const QImage& A, const QImage& B)
{
    const QImage a = A.convertToFormat(QImage::Format_ARGB32), b = B.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                     std::abs(qAlpha(p) - qAlpha(q))}) > 40;
        }
    return static_cast<double>(n) / (a.width() * a.height());
}

}   // namespace

// On a screen of two or three pixels to a point every picture has the pixels of that screen:
// the same picture at its size in points, drawn with the detail a picture blown up from its
// one-pixel drawing lacks. At one pixel to a point it is the picture it was.
namespace {

struct TSharpCase
{
    QString Name;
    std::function<QPixmap(qreal)> Picture;
    QSize Size;
};

// The picture at two and three pixels to a point is the one-pixel picture at its size in points,
// with the detail a blown-up one-pixel picture lacks.
void ExpectSharpAtEachRatio(const std::vector<TSharpCase>& ACases)
{
    for (const TSharpCase& c : ACases) {
        SCOPED_TRACE(c.Name.toStdString());
        const QPixmap one = c.Picture(1);
        ASSERT_EQ(one.size(), c.Size);
        EXPECT_EQ(one.devicePixelRatio(), 1.0);
        for (const int ratio : {2, 3}) {
            SCOPED_TRACE(ratio);
            const QPixmap sharp = c.Picture(ratio);
            EXPECT_EQ(sharp.devicePixelRatio(), ratio);
            EXPECT_EQ(sharp.deviceIndependentSize().toSize(), c.Size) << "shown at its size in points";
            ASSERT_EQ(sharp.size(), c.Size * ratio) << "with the screen's pixels";
            const QImage down = sharp.toImage().scaled(c.Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_LT(MeanDifference(down, one.toImage()), 10.0) << "the same picture";
            const QImage blownUp =
                one.toImage().scaled(c.Size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_GT(SharplyDiffering(sharp.toImage(), blownUp), 0.01)
                << "no more detail than the one-pixel picture blown up";
            if (const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR"); !folder.isEmpty())
                sharp.toImage().save(folder +
                    QStringLiteral("/picture-%1-%2x.png")
                        .arg(QString(c.Name).replace(QLatin1Char(' '), QLatin1Char('-')))
                        .arg(ratio));
        }
    }
}

// An icon's picture for a screen of ARatio pixels to a point, as a button or a cell paints it.
std::function<QPixmap(qreal)> IconAt(const QIcon& AIcon, QSize ASize)
{
    return [AIcon, ASize](qreal ARatio) { return AIcon.pixmap(ASize, ARatio); };
}

}   // namespace

TEST(Icons, EachIsDrawnAtTheScreensPixels)
{
    TUnitsFixture fixture;
    std::vector<TSharpCase> cases {
        {QStringLiteral("logo"), [](qreal r) { return ProductLogo(r); }, QSize(258, 40)},
        {QStringLiteral("gear"), [](qreal r) { return MainGlyph(TMainGlyph::Preferences, 32, r); }, QSize(32, 32)},
        {QStringLiteral("clock"), [](qreal r) { return MainGlyph(TMainGlyph::TimeSync, 32, r); }, QSize(32, 32)},
        {QStringLiteral("small gear"), [](qreal r) { return MainGlyph(TMainGlyph::Preferences, 28, r); },
            QSize(28, 28)},
    };
    for (int i = 0; i < 8; ++i)
        cases.push_back(
            {QStringLiteral("user list icon %1").arg(i), [i](qreal r) { return UserListIcon(i, r); }, QSize(24, 24)});
    for (const int lcid : {1033, 1035, 1040, 1042, 1053, 2052})
        cases.push_back({QStringLiteral("flag %1").arg(lcid),
            [lcid](qreal r) { return ImagePixmap(QStringLiteral("Flag%1").arg(lcid), r); }, QSize(24, 16)});
    ExpectSharpAtEachRatio(cases);
}

// The pictures drawn in code for buttons, cells and marks are drawn at the screen's pixels too.
TEST(Icons, EachDrawnPictureHasTheScreensPixels)
{
    TUnitsFixture fixture;
    std::vector<TSharpCase> cases;
    const std::vector<QIcon> events = LogbookEventIcons();
    for (size_t i = 0; i < events.size(); ++i)
        cases.push_back({QStringLiteral("logbook event %1").arg(i), IconAt(events[i], QSize(24, 24)), QSize(24, 24)});
    for (const auto glyph : {TUserGlucoseGlyph::NewUser, TUserGlucoseGlyph::ExistingUser, TUserGlucoseGlyph::Report,
             TUserGlucoseGlyph::Excel, TUserGlucoseGlyph::Csv, TUserGlucoseGlyph::Back, TUserGlucoseGlyph::Delete})
        cases.push_back({QStringLiteral("readings page button %1").arg(static_cast<int>(glyph)),
            IconAt(UserGlucoseIcon(glyph), QSize(32, 32)), QSize(32, 32)});
    for (const int tool : {0, 1})
        cases.push_back(
            {QStringLiteral("chart tool %1").arg(tool), IconAt(ChartToolIcon(tool), QSize(16, 16)), QSize(16, 16)});
    cases.push_back({QStringLiteral("search"), IconAt(SearchIcon(), QSize(16, 16)), QSize(16, 16)});
    cases.push_back({QStringLiteral("card toggle"), IconAt(UserInfoIcon(), QSize(16, 16)), QSize(16, 16)});
    cases.push_back({QStringLiteral("sort arrow"), [](qreal r) { return SortArrowPicture(r); }, QSize(16, 17)});
    for (const int count : {0, 1, 2})
        cases.push_back({QStringLiteral("statistics count %1").arg(count),
            [count](qreal r) { return AnalyserCountPicture(count, r); }, QSize(16, 16)});
    for (const bool on : {false, true}) {
        cases.push_back({QStringLiteral("write tick %1").arg(on), [on](qreal r) { return WriteTickPicture(on, r); },
            QSize(24, 24)});
        cases.push_back({QStringLiteral("validity mark %1").arg(on), [on](qreal r) { return ValidityPicture(on, r); },
            QSize(20, 20)});
    }
    const TfrDateNavigator navigator;
    for (const char* button : {"ButtonFirst", "ButtonPrior", "ButtonNext", "ButtonLast"})
        cases.push_back({QString::fromLatin1(button),
            IconAt(navigator.findChild<QToolButton*>(QString::fromLatin1(button))->icon(), QSize(16, 16)),
            QSize(16, 16)});
    ExpectSharpAtEachRatio(cases);
}
