#include "view/_v.Glucose.ReportDlg.Printers.h"

TReportPrinters::TReportPrinters() : FPrinters(QPrinterInfo::availablePrinters()) { FSelected = DefaultIndex(); }

QString TReportPrinters::Name(int AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? FPrinters[AIndex].printerName() : QString();
}

int TReportPrinters::DefaultIndex() const
{
    const QString name = QPrinterInfo::defaultPrinterName();
    for (int i = 0; i < Count(); ++i)
        if (FPrinters[i].printerName() == name)
            return i;
    return Count() > 0 ? 0 : -1;
}

void TReportPrinters::Select(int AIndex)
{
    // A printer made from its entry takes that printer's default document settings afresh.
    if (AIndex >= 0 && AIndex < Count())
        FSelected = AIndex;
}
