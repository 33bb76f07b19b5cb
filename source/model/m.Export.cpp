/*
 * Maps the export format to a file extension and the statistics period type to the dialog's
 * preselected period.
 */
#include "model/m.Export.h"

#include "model/m.Measurements.Glucose.Analyser.h"

QString OutputFmtFileExt(const QString& ABaseName, TOutputFmt AFmt)
{
    switch (AFmt) {
    case TOutputFmt::ofExcel: return ABaseName + QStringLiteral(".xls");
    case TOutputFmt::ofCsv: return ABaseName + QStringLiteral(".csv");
    }
    return ABaseName;
}

bool ExportPeriodOfPeriodType(int APeriodType, TExportPeriod& APeriod)
{
    // Period types other than the two leave APeriod unchanged and give false.
    switch (TPeriodTypeHelper::Create(APeriodType)) {
    case TPeriodType::awTotal: APeriod = TExportPeriod::epComplete; return true;
    case TPeriodType::awChart: APeriod = TExportPeriod::epGraph; return true;
    }
    return false;
}
