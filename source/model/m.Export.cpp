#include "model/m.Export.h"

QString OutputFmtFileExt(const QString& AFileName, TOutputFmt AFmt)
{
    return AFileName + (AFmt == TOutputFmt::ofCsv ? QStringLiteral(".csv") : QStringLiteral(".xls"));
}
