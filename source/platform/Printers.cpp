/*
 * Keeps the process's printer list and resolves the selected printer by index, with the system
 * default as fallback.
 */
#include "platform/Printers.h"

namespace {
QString WithoutAmpersands(QString AName) { return AName.remove('&'); }
} // namespace

QString TPrinters::PrinterName() const
{
    const int i = PrinterIndex >= 0 ? PrinterIndex : DefaultIndex;
    // A PrinterIndex of -1 falls back to DefaultIndex; an index outside the list gives an empty
    // name.
    return i >= 0 && i < Printers.size() ? Printers[i] : QString();
}

int TPrinters::IndexOf(const QString& AName) const
{
    const QString wanted = WithoutAmpersands(AName);
    for (int i = 0; i < Printers.size(); ++i)
        if (WithoutAmpersands(Printers[i]) == wanted)
            return i;
    return -1;
}

bool TPrinters::SelectPrinter(const QString& AName)
{
    const int i = IndexOf(AName);
    PrinterIndex = i;
    return i >= 0;
}

TPrinters& Printer()
{
    static TPrinters printers;
    return printers;
}
