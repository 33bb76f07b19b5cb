/*
 * Checks the report's pie drawing, both from RenderReportPie directly and from the hidden chart
 * form. The form's view model hands out pie images and label lookups. Slices builds three slices
 * in the view model's three slice colours. Near accepts a pixel when each channel is within 11 of
 * the colour, so small shifts from drawing still match.
 */
#include "view/_v.Glucose.ReportDlg.Chart.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "support/UnitsFixture.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TPieSlices Slices(int a, int b, int c)
{
    return {TPieSlice{a, {}, TvmGlucoseReportDlgChart::SliceColor1}, TPieSlice{b, {}, TvmGlucoseReportDlgChart::SliceColor2},
            TPieSlice{c, {}, TvmGlucoseReportDlgChart::SliceColor3}};
}

bool Near(QRgb APixel, quint32 AColor)
{
    const QColor p(APixel), c = QColor::fromRgba(AColor);
    return qAbs(p.red() - c.red()) < 12 && qAbs(p.green() - c.green()) < 12 && qAbs(p.blue() - c.blue()) < 12;
}

} // namespace

TEST(ReportPie, RendersAtExactlyTheSizeAskedWithSlicesFromTwelveOClockClockwise)
{
    const QImage pie = RenderReportPie(Slices(1, 1, 2), QSize(159, 130));
    ASSERT_EQ(pie.size(), QSize(159, 130));
    // For a 159x130 image the centre is (79,65), and samples 40 pixels out stay inside the pie;
    // counts 1, 1 and 2 make a quarter, a quarter and a half.
    const int cx = 79, cy = 65, r = 40;
    EXPECT_TRUE(Near(pie.pixel(cx + r, cy - r / 2), TvmGlucoseReportDlgChart::SliceColor1)) << "first quarter: upper right";
    EXPECT_TRUE(Near(pie.pixel(cx + r, cy + r / 2), TvmGlucoseReportDlgChart::SliceColor2)) << "second quarter: lower right";
    EXPECT_TRUE(Near(pie.pixel(cx - r, cy), TvmGlucoseReportDlgChart::SliceColor3)) << "the left half";
    EXPECT_EQ(QColor(pie.pixel(1, 1)), QColor(Qt::white));

    // All-zero counts draw nothing, leaving the sampled centre white.
    const QImage empty = RenderReportPie(Slices(0, 0, 0), QSize(40, 30));
    EXPECT_EQ(empty.size(), QSize(40, 30));
    EXPECT_EQ(QColor(empty.pixel(20, 15)), QColor(Qt::white)) << "no readings, no pie";
}

TEST(ReportPie, TheHiddenFormRendersEachColumnsPieAndLooksUpLabels)
{
    TUnitsFixture fixture;
    TvGlucoseReportDlgChart form;
    auto* vm = VMList->Get<TvmGlucoseReportDlgChart>();
    // Only readings above the range in the hyper pie, only below in the hypo pie.
    form.findChild<TReportPieChart*>("ChartHyper")->SetSlices(Slices(1, 0, 0));
    form.findChild<TReportPieChart*>("ChartHypo")->SetSlices(Slices(0, 1, 0));
    // ExportRect sets the size the images are rendered at.
    vm->ExportRect = QRect(0, 0, 159, 130);
    // OnHypoBmp yields the ChartHyper pie and OnHyperBmp the ChartHypo pie, as the colours checked
    // below show.
    const QImage above = vm->OnHypoBmp()();
    const QImage below = vm->OnHyperBmp()();
    ASSERT_EQ(above.size(), QSize(159, 130));
    EXPECT_TRUE(Near(above.pixel(79, 65), TvmGlucoseReportDlgChart::SliceColor1)) << "OnHypoBmp gives the readings above the range";
    EXPECT_TRUE(Near(below.pixel(79, 65), TvmGlucoseReportDlgChart::SliceColor2));

    EXPECT_EQ(vm->OnLabel()("Remark"), "Note");
    EXPECT_EQ(vm->OnLabel()("DeviceList"), "Device serial-no");
    EXPECT_EQ(vm->OnLabel()("Meal Analysis"), "Meal Analysis");
    EXPECT_FALSE(vm->OnLabel()("Addr").isEmpty());
    // An unknown key gives an empty string, while known keys map to other text or to themselves.
    EXPECT_EQ(vm->OnLabel()("NoSuchLabel"), "");
}
