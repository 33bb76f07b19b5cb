/*
 * Tests the report-chart view model, which the fixture registers beside the glucose fixture with a
 * target range of 70 to 180. Notifying enGlucoseReportDlgBegin makes it copy the statistics into
 * its pie slices. The checks cover the counts, the labels' percentages with the interface
 * language's decimal separator, and all-zero slices when there are no readings.
 */
#include "viewmodel/vm.Glucose.ReportDlg.Chart.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "viewmodel/GlucoseFixture.h"

#include <gtest/gtest.h>

namespace {

// The report-chart view model registered after the statistics, as at start-up.
struct TChartFixture
{
    explicit TChartFixture(int ALanguage) : Glucose(ALanguage)
    {
        // Glucose is built before this body runs, and the destructor removes the view model before
        // Glucose is torn down.
        VMList->Add(std::make_unique<TvmGlucoseReportDlgChart>());
        // Places 60 and 65 below the range and 250 above it.
        Glucose.SetSettings(0, 70, 180);
    }
    ~TChartFixture() { VMList->Remove<TvmGlucoseReportDlgChart>(); }
    TvmGlucoseReportDlgChart& Vm() { return *VMList->Get<TvmGlucoseReportDlgChart>(); }
    void Begin() { MsgRouter->Notify(enGlucoseReportDlgBegin); }
    TGlucoseFixture Glucose;
};

// Three pre-meal readings among eight, two of them below the range and one above.
std::vector<TReading> Readings()
{
    // The readings with 0x10 are the three pre-meal ones, so the pre-meal share is 3 of 8, that is
    // 37.5%.
    return {{March(1, 8), 60, 0x10}, {March(1, 9), 65, 0x10}, {March(1, 10), 250, 0x10}, {March(1, 11), 100},
            {March(1, 12), 100},     {March(1, 13), 100},     {March(1, 14), 100},       {March(1, 15), 100}};
}

} // namespace

TEST(ReportDlgChart, BeginCopiesTheStatisticsAndLabelsCarryTheLanguagesSeparator)
{
    // Language 1 writes 37.5 with a point and language 3 with a comma; for language 3 only the
    // percentage is checked.
    const struct { int language; const char* meal; } cases[] = {
        {1, "(37.5%)Pre-meal"},
        {3, "(37,5%)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        TChartFixture fixture(c.language);
        fixture.Glucose.ShowDownload(Readings());
        int refills = 0;
        fixture.Vm().SetOnExportBeing([&] { ++refills; });
        fixture.Begin();
        // A single Begin refills the export exactly once.
        EXPECT_EQ(refills, 1);
        const TPieSlices meal = fixture.Vm().PieSlices(TReportPie::rpMeal);
        EXPECT_EQ(meal[0].Value, 3);
        // Slice 2 counts the five readings that carry no flag.
        EXPECT_EQ(meal[2].Value, 5);
        EXPECT_TRUE(meal[0].Label.startsWith(QString::fromLatin1(c.meal))) << meal[0].Label.toStdString();
        const TPieSlices total = fixture.Vm().PieSlices(TReportPie::rpTotal);
        // The total pie splits the eight readings into 2 below the range, 1 above and 5 within it.
        EXPECT_EQ(total[0].Value, 2) << "below the range";
        EXPECT_EQ(total[1].Value, 1) << "above the range";
        EXPECT_EQ(total[2].Value, 5);
        EXPECT_EQ(fixture.Vm().PieSlices(TReportPie::rpHypo)[0].Value, 2);
        EXPECT_EQ(fixture.Vm().PieSlices(TReportPie::rpHyper)[0].Value, 1);
        EXPECT_EQ(meal[0].Color, TvmGlucoseReportDlgChart::SliceColor1);
    }
}

TEST(ReportDlgChart, WithoutReadingsEveryLabelShowsZero)
{
    TChartFixture fixture(1);
    fixture.Begin();
    for (TReportPie pie : {TReportPie::rpMeal, TReportPie::rpTotal, TReportPie::rpHyper, TReportPie::rpHypo}) {
        SCOPED_TRACE(static_cast<int>(pie));
        for (const TPieSlice& slice : fixture.Vm().PieSlices(pie)) {
            EXPECT_EQ(slice.Value, 0);
            // With no readings, each percentage is written as 0.0 rather than failing on a zero
            // total.
            EXPECT_TRUE(slice.Label.startsWith("(0.0%)")) << slice.Label.toStdString();
        }
    }
    // The target format keeps a %s placeholder followed by an escaped percent sign.
    EXPECT_EQ(fixture.Vm().FmtTarget(), "(%s%%)Target");
}
