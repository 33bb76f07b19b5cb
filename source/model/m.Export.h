#pragma once

#include <QString>

#include <cstdint>

// What a glucose page and the export dialog share: the format, the period and the destination of
// an export, and the payload with which a page opens the dialog. The ordinals are the radio
// buttons' tags.
enum class TOutputFmt : std::uint8_t { ofExcel = 0, ofCsv = 1 };
enum class TExportPeriod : int { epGraph = 0, epComplete = 1, epCustom = 2 };
enum class TExportKind : int { ekFile = 0, ekEmail = 1 };

struct TOutputFmtHelper
{
    static TOutputFmt Create(int value) { return static_cast<TOutputFmt>(value); }
    static int ToInteger(TOutputFmt fmt) { return static_cast<int>(fmt); }
};

struct TExportPeriodHelper
{
    static TExportPeriod Create(int value) { return static_cast<TExportPeriod>(value); }
    static int ToInteger(TExportPeriod period) { return static_cast<int>(period); }
};

struct TExportKindHelper
{
    static TExportKind Create(int value) { return static_cast<TExportKind>(value); }
    static int ToInteger(TExportKind kind) { return static_cast<int>(kind); }
};

// The base name with ".xls" or ".csv".
QString OutputFmtFileExt(const QString& AFileName, TOutputFmt AFmt);

struct TGlucoseExportInfo
{
    TOutputFmt OutputFmt = TOutputFmt::ofExcel;
    int PeriodType = 0;   // the statistics view's period type: 0 all readings, 1 the chart's
};
