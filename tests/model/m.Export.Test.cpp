// The export payload's vocabulary: file extensions, ordinals and the period a payload preselects.
#include "model/m.Export.h"

#include <gtest/gtest.h>

TEST(ExportTypes, FileExtensionFollowsTheFormat)
{
    // Each case pairs a base name with a format. The extension is appended to the base unchanged,
    // so an empty base yields only the extension, and a path with spaces and parentheses is kept
    // as it is.
    const struct
    {
        QString Base;
        TOutputFmt Fmt;
        QString Expected;
    } cases[] = {
        {"VeltranaDMS", TOutputFmt::ofExcel, "VeltranaDMS.xls"},
        {"VeltranaDMS", TOutputFmt::ofCsv, "VeltranaDMS.csv"},
        {"", TOutputFmt::ofExcel, ".xls"},
        {"", TOutputFmt::ofCsv, ".csv"},
        {"/home/anna/VeltranaDMS (2)", TOutputFmt::ofCsv, "/home/anna/VeltranaDMS (2).csv"},
    };
    for (const auto& c : cases) {
        // The trace labels any failure with the expected name, so one failing case can be told
        // apart from the others in the loop.
        SCOPED_TRACE(c.Expected.toStdString());
        EXPECT_EQ(OutputFmtFileExt(c.Base, c.Fmt), c.Expected);
    }
}

TEST(ExportTypes, OrdinalsAreTheRadioButtonTags)
{
    EXPECT_EQ(TOutputFmtHelper::Create(0), TOutputFmt::ofExcel);
    EXPECT_EQ(TOutputFmtHelper::Create(1), TOutputFmt::ofCsv);
    EXPECT_EQ(TOutputFmtHelper::ToInteger(TOutputFmt::ofCsv), 1);
    // The format enum is required to occupy a single byte.
    EXPECT_EQ(sizeof(TOutputFmt), 1u);
    // Tags 0 to 2 must survive a Create and ToInteger round trip, and 2 is the custom period.
    for (int tag = 0; tag < 3; ++tag) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(TExportPeriodHelper::ToInteger(TExportPeriodHelper::Create(tag)), tag);
    }
    EXPECT_EQ(TExportPeriodHelper::Create(2), TExportPeriod::epCustom);
    EXPECT_EQ(TExportKindHelper::Create(0), TExportKind::ekFile);
    EXPECT_EQ(TExportKindHelper::Create(1), TExportKind::ekEmail);
}

TEST(ExportTypes, PeriodTypePreselectsAPeriodOnlyWhenKnown)
{
    TExportPeriod period = TExportPeriod::epCustom;
    EXPECT_TRUE(ExportPeriodOfPeriodType(0, period));
    EXPECT_EQ(period, TExportPeriod::epComplete) << "all readings";
    EXPECT_TRUE(ExportPeriodOfPeriodType(1, period));
    EXPECT_EQ(period, TExportPeriod::epGraph) << "the chart period";
    // Negative, unknown and large period types return false and must leave the out parameter
    // untouched.
    for (const int other : {2, -1, 99}) {
        SCOPED_TRACE(other);
        period = TExportPeriod::epCustom;
        EXPECT_FALSE(ExportPeriodOfPeriodType(other, period));
        EXPECT_EQ(period, TExportPeriod::epCustom) << "the previous choice stays";
    }
    // A default-constructed export info starts with ofExcel, ordinal 0.
    const TGlucoseExportInfo info;
    EXPECT_EQ(info.OutputFmt, TOutputFmt::ofExcel);
}
