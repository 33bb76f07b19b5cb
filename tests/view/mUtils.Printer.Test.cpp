/*
 * Checks the printer properties dialog against a single known printer. DialogRunner is replaced by
 * a lambda that shows the dialog, optionally saves a picture of it, hides it and returns the
 * answer, so no real modal loop runs. Settings are kept only after a confirmed run, and an
 * out-of-range index opens nothing. The runner, the settings and the global printer list are reset
 * at the end, so later tests see defaults.
 */
#include "view/mUtils.Printer.h"

#include "platform/Printers.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPixmap>

TEST(PrinterDlg, OnlyAConfirmedDialogKeepsTheSettingsAndABadIndexShowsNothing)
{
    Printer().Printers = {"R&D Laser"};
    Printer().DefaultIndex = 0;
    TPrinterDlg::ClearDocumentSettings();
    int shown = 0;
    bool answer = false;
    // The lambda captures answer by reference, so setting it to true before the second call makes
    // that run a confirmed one.
    TPrinterDlg::DialogRunner() = [&](QWidget* ADialog) {
        ++shown;
        ADialog->show();
        const QString folder = qEnvironmentVariable("VELTRANA_SHOTS");
        if (!folder.isEmpty())
            ADialog->grab().save(folder + QStringLiteral("/printer-properties.png"));
        ADialog->hide();
        return answer;
    };
    TPrinterDlg::DocumentPropertiesOpen(0);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(TPrinterDlg::HasDocumentSettings("R&D Laser")) << "cancelled";
    answer = true;
    TPrinterDlg::DocumentPropertiesOpen(0);
    EXPECT_TRUE(TPrinterDlg::HasDocumentSettings("R&D Laser"));
    EXPECT_EQ(Printer().PrinterName(), "R&D Laser");

    TPrinterDlg::DocumentPropertiesOpen(5);
    EXPECT_EQ(shown, 2) << "no printer at that index: no dialog";
    TPrinterDlg::DialogRunner() = nullptr;
    TPrinterDlg::ClearDocumentSettings();
    Printer() = TPrinters();
}
