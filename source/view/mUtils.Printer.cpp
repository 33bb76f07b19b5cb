/*
 * Keeps the page layout chosen for each printer in a page-setup dialog for the rest of the run,
 * keyed by printer name, and puts it back onto any QPrinter made for that name. ShowPageSetup
 * selects the printer in the shared printer list, builds a QPrinter already holding any kept
 * layout, and runs the dialog either through the test runner or with exec(). LoadPrinters must
 * fill that list first: with an empty list every index is out of range and no dialog shows.
 */
#include "view/mUtils.Printer.h"

#include "platform/Printers.h"

#include <QDialog>
#include <QMap>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <functional>

namespace {

// Built on first use and lasting until exit. A name maps to at most one layout.
QMap<QString, QPageLayout>& Kept()
{
    static QMap<QString, QPageLayout> kept;
    return kept;
}

// False without showing anything when the index names no printer.
bool ShowPageSetup(int APrinterIdx, QWidget* AOwner, QPageLayout* AResult)
{
    // Runs before the range check, so an index without a printer still resets the selection to -1.
    TPrinterDlg::InitValues(APrinterIdx);
    TPrinters& printers = Printer();
    if (APrinterIdx < 0 || APrinterIdx >= printers.Printers.size())
        return false;
    const QString name = printers.Printers[APrinterIdx];
    QPrinter printer;
    printer.setPrinterName(name);
    // The dialog opens with the layout from an earlier OK rather than the printer's defaults.
    TPrinterDlg::ApplyDocumentSettings(printer, name);
    QPageSetupDialog dialog(&printer, AOwner);
    dialog.setObjectName(QStringLiteral("PrinterDocumentPropertiesDlg"));
    // A runner that is set decides instead of a person. Its return value is the confirmation.
    const bool confirmed = TPrinterDlg::DialogRunner() ? TPrinterDlg::DialogRunner()(&dialog) : dialog.exec() == QDialog::Accepted;
    if (confirmed && AResult)
        *AResult = printer.pageLayout();
    return confirmed;
}

} // namespace

std::function<bool(QWidget*)>& TPrinterDlg::DialogRunner()
{
    static std::function<bool(QWidget*)> runner;
    return runner;
}

void TPrinterDlg::LoadPrinters()
{
    TPrinters& printers = Printer();
    printers.Printers = QPrinterInfo::availablePrinterNames();
    // -1 when there is no default printer or its name is not in the list.
    printers.DefaultIndex = printers.Printers.indexOf(QPrinterInfo::defaultPrinterName());
    // No printer is selected until InitValues picks one.
    printers.PrinterIndex = -1;
}

void TPrinterDlg::InitValues(int APrinterIdx)
{
    TPrinters& printers = Printer();
    printers.PrinterIndex = APrinterIdx >= 0 && APrinterIdx < printers.Printers.size() ? APrinterIdx : -1;
}

void TPrinterDlg::DocumentPropertiesOpen(int APrinterIdx, QWidget* AOwner)
{
    QPageLayout layout;
    // ShowPageSetup returns true only after its range check, so the index names a printer here.
    if (ShowPageSetup(APrinterIdx, AOwner, &layout))
        KeepDocumentSettings(Printer().Printers[APrinterIdx], layout);
}

void TPrinterDlg::PropertiesOpen(int APrinterIdx, QWidget* AOwner) { ShowPageSetup(APrinterIdx, AOwner, nullptr); }

void TPrinterDlg::ApplyDocumentSettings(QPrinter& APrinter, const QString& APrinterName)
{
    const auto it = Kept().constFind(APrinterName);
    if (it != Kept().constEnd())
        APrinter.setPageLayout(*it);
}

bool TPrinterDlg::HasDocumentSettings(const QString& APrinterName) { return Kept().contains(APrinterName); }

void TPrinterDlg::KeepDocumentSettings(const QString& APrinterName, const QPageLayout& ALayout)
{
    // Replaces any layout already kept under that name.
    Kept().insert(APrinterName, ALayout);
}

void TPrinterDlg::ClearDocumentSettings() { Kept().clear(); }
