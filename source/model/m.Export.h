#pragma once
// What a glucose page hands to the export dialog, and the dialog's three choices. The ordinals are
// the tags of the dialog's radio buttons, so they must not change.
#include <QString>

#include <cstdint>

enum class TOutputFmt : std::uint8_t { ofExcel = 0, ofCsv = 1 };
enum class TExportPeriod : int { epGraph = 0, epComplete = 1, epCustom = 2 };
enum class TExportKind : int { ekFile = 0, ekEmail = 1 };

// Tags come from the dialog's own buttons: the conversions take the integer as it is.
struct TOutputFmtHelper
{
    static TOutputFmt Create(int AValue) { return static_cast<TOutputFmt>(AValue); }
    static int ToInteger(TOutputFmt AValue) { return static_cast<int>(AValue); }
};

struct TExportPeriodHelper
{
    static TExportPeriod Create(int AValue) { return static_cast<TExportPeriod>(AValue); }
    static int ToInteger(TExportPeriod AValue) { return static_cast<int>(AValue); }
};

struct TExportKindHelper
{
    static TExportKind Create(int AValue) { return static_cast<TExportKind>(AValue); }
    static int ToInteger(TExportKind AValue) { return static_cast<int>(AValue); }
};

// ABaseName with ".xls" (XML spreadsheet) or ".csv"; a value outside the two adds nothing.
QString OutputFmtFileExt(const QString& ABaseName, TOutputFmt AFmt);

// The payload of "enGlucoseExportDlgOpen": the format to preselect and the statistics view's period
// type when the export was asked for (0 all readings, 1 the chart period).
struct TGlucoseExportInfo
{
    TOutputFmt OutputFmt = TOutputFmt::ofExcel;
    int PeriodType = 0;
};

// The period the dialog preselects for a payload's period type; false for a type it does not know,
// so the dialog keeps its previous choice.
bool ExportPeriodOfPeriodType(int APeriodType, TExportPeriod& APeriod);
