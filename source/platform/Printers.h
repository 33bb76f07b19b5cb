#pragma once
// The program's printer list: the installed printers' names, the one the report prints to, and
// the copy count. The view layer fills it from the system (Qt Print Support); tests set it.
#include <QString>
#include <QStringList>

class TPrinters
{
public:
    QStringList Printers;   // installed printer names
    int DefaultIndex = -1;  // the system default printer, -1 when none
    int PrinterIndex = -1;  // the selected printer, -1 for the default one
    int Copies = 1;

    // The selected printer's name, or the default's; "" when there is no printer.
    QString PrinterName() const;
    // Selects the printer of that name (compared with every "&" removed from both names, since
    // names are stored without it); an unknown name selects the default printer. True when found.
    bool SelectPrinter(const QString& AName);
    // The index of that name, "&" ignored as above; -1 when absent.
    int IndexOf(const QString& AName) const;
};

// The one printer list of the process.
TPrinters& Printer();
