// Many readings on few pixels: the chart draws only what shows, and what it draws looks as all of
// the readings do.
#include "view/_v.Glucose.Chart.Thinning.h"

#include "GlucoseFormFixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDot = 7;

// The chart's frame on the report, at AScale output pixels a chart pixel.
QImage Canvas(double AScale)
{
    QImage image(static_cast<int>(521 * AScale), static_cast<int>(164 * AScale), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Every point as the chart drew it before: the whole line, then a round per point.
QImage AllDrawn(const std::vector<QPointF>& APoints, double AScale)
{
    QImage image = Canvas(AScale);
    QPainter p(&image);
    p.scale(AScale, AScale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawPolyline(APoints.data(), static_cast<int>(APoints.size()));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::blue);
    for (const QPointF& at : APoints)
        p.drawEllipse(at, kDot / 2, kDot / 2);
    return image;
}

// As the chart draws them: the thinned line, then every run as a stroke of round ends, a point
// alone as one too short to see.
QImage ThinDrawn(const std::vector<QPointF>& APoints, double AScale)
{
    QImage image = Canvas(AScale);
    QPainter p(&image);
    p.scale(AScale, AScale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    std::vector<QPointF> line;
    for (const size_t i : LineThinned(APoints))
        line.push_back(APoints[i]);
    p.drawPolyline(line.data(), static_cast<int>(line.size()));
    QPainterPath strokes;
    for (const TDotRun& run : DotRuns(APoints)) {
        strokes.moveTo(run.X, run.Top);
        strokes.lineTo(run.X, std::max(run.Bottom, run.Top + 1.0 / 64));
    }
    p.setPen(QPen(Qt::blue, kDot, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(strokes);
    return image;
}

// Pixels whose grey differs by more than a quarter of the scale.
int Differing(const QImage& A, const QImage& B)
{
    int n = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            n += std::abs(qGray(A.pixel(x, y)) - qGray(B.pixel(x, y))) > 64;
    return n;
}

// Columns where the topmost or the bottommost ink of one picture is more than two pixels from the
// other's (or where only one has ink).
int ColumnsWithOtherExtremes(const QImage& A, const QImage& B)
{
    const auto extremes = [](const QImage& AImage, int AX) {
        int top = -1, bottom = -1;
        for (int y = 0; y < AImage.height(); ++y)
            if (qGray(AImage.pixel(AX, y)) < 192) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        return std::pair(top, bottom);
    };
    int n = 0;
    for (int x = 0; x < A.width(); ++x) {
        const auto [aTop, aBottom] = extremes(A, x);
        const auto [bTop, bBottom] = extremes(B, x);
        n += (aTop < 0) != (bTop < 0) || std::abs(aTop - bTop) > 2 || std::abs(aBottom - bBottom) > 2;
    }
    return n;
}

}   // namespace

// Dense and sparse pages: what is drawn of them differs from drawing every reading in hardly a
// pixel, on screen and printed at 300 dots per inch, each column's highest and lowest ink where
// they were; and a dense page is drawn in a few strokes a column.
TEST(ChartThinning, DrawsWhatAllReadingsDrawInAFewStrokesAColumn)
{
    // AShare: the most strokes for the points, as a share of them; 0 where any number will do
    // (points scattered at random leave gaps in a column that no stroke may bridge).
    struct TCase
    {
        const char* What;
        int Count;
        double Spread;
        double Share;
        bool Printed;   // also at 300 dots per inch (a slow picture of 50,000 rounds)
    };
    const TCase cases[] = {
        {"a week", 28, 60, 1, true},
        {"50,000 readings sweeping", 50000, 60, 0.1, true},
        {"50,000 readings scattered", 50000, 140, 0, false},
        {"50,000 readings in a narrow band", 50000, 8, 0.1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        QRandomGenerator random(7);
        std::vector<QPointF> points;
        for (int i = 0; i < c.Count; ++i) {
            const double x = 10 + 500.0 * i / c.Count;
            points.push_back(
                QPointF(x, 82 + c.Spread / 2 * std::sin(i * 0.7) + random.bounded(c.Spread / 4) - c.Spread / 8));
        }
        for (const double scale : {1.0, 300.0 / 96}) {
            if (scale > 1 && !c.Printed)
                continue;
            SCOPED_TRACE(scale);
            const QImage all = AllDrawn(points, scale), thin = ThinDrawn(points, scale);
            SaveShot(all, QStringLiteral("thin-all-%1-%2").arg(c.Count).arg(all.width()));
            SaveShot(thin, QStringLiteral("thin-drawn-%1-%2").arg(c.Count).arg(all.width()));
            EXPECT_LE(Differing(all, thin), all.width() * all.height() / 500) << "the picture changed";
            EXPECT_LE(ColumnsWithOtherExtremes(all, thin), all.width() / 100) << "a column's ink reaches elsewhere";
        }
        if (c.Count < 1000) {
            EXPECT_EQ(LineThinned(points).size(), points.size()) << "readings a column apart are all drawn";
            EXPECT_EQ(DotRuns(points).size(), points.size());
        } else {
            EXPECT_LE(LineThinned(points).size(), 4u * 501) << "four points a column";
            if (c.Share > 0) {
                EXPECT_LE(static_cast<double>(DotRuns(points).size()), points.size() * c.Share)
                    << "a stroke for many points";
            }
        }
    }
}
