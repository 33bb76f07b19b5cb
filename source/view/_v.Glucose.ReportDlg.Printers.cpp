/*
 * Answers the report's printer questions from the shared list returned by Printer(), and hands a
 * selection to TPrinterDlg::InitValues.
 */
#include "view/_v.Glucose.ReportDlg.Printers.h"

#include "platform/Printers.h"
#include "view/mUtils.Printer.h"

int TReportPrinters::Count() const { return static_cast<int>(Printer().Printers.size()); }

// An index outside the list gives an empty name.
QString TReportPrinters::Name(int AIndex) const { return Printer().Printers.value(AIndex); }

int TReportPrinters::DefaultIndex() const
{
    const TPrinters& printers = Printer();
    if (printers.DefaultIndex >= 0 && printers.DefaultIndex < printers.Printers.size())
        return printers.DefaultIndex;
    // A stored default outside the list falls back to the first printer, or to -1 when the list is
    // empty.
    return printers.Printers.isEmpty() ? -1 : 0;
}

void TReportPrinters::Select(int AIndex) { TPrinterDlg::InitValues(AIndex); }

int TReportPrinters::Selected() const
{
    const TPrinters& printers = Printer();
    // With no printer chosen yet (a negative index), the default one is reported.
    return printers.PrinterIndex >= 0 ? printers.PrinterIndex : DefaultIndex();
}
