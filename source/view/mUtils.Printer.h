#pragma once
// The printer properties dialog: the document settings (paper, orientation, margins) of one
// installed printer. The system's own defaults cannot be written from here, so the settings are
// kept for the report for the rest of the run.
#include <QPageLayout>
#include <QString>

#include <functional>

class QPrinter;
class QWidget;

class TPrinterDlg
{
public:
    TPrinterDlg() = delete;

    // Fills the program's printer list from the installed printers.
    static void LoadPrinters();
    // Selects the printer of that index in the printer list (it becomes the one printed to).
    static void InitValues(int APrinterIdx);
    // Shows the page settings of that printer; OK keeps them for it. An index without a printer
    // shows nothing.
    static void DocumentPropertiesOpen(int APrinterIdx, QWidget* AOwner = nullptr);
    // The same dialog; nothing is kept.
    static void PropertiesOpen(int APrinterIdx, QWidget* AOwner = nullptr);
    // Applies what was kept for the printer's name to APrinter (nothing when nothing was kept).
    static void ApplyDocumentSettings(QPrinter& APrinter, const QString& APrinterName);
    static bool HasDocumentSettings(const QString& APrinterName);
    static void KeepDocumentSettings(const QString& APrinterName, const QPageLayout& ALayout);
    static void ClearDocumentSettings();

    // Tests answer the dialog here instead of a person: returns whether it was confirmed.
    static std::function<bool(QWidget*)>& DialogRunner();
};
