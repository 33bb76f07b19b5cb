/*
 * Connects each view model that is registered to static functions of the form that shows it, and
 * clears those connections again. Registered<T>() yields null for a view model that is not
 * registered, and that view model is then skipped. RemoveDialogOpeners clears every callback that
 * InstallDialogOpeners set, and also the report dialog's printer list. Only then does it free the
 * write-ID and download-manager windows.
 */
#include "view/mvw.Openers.h"

#include "framework/mvw.Services.h"
#include "view/_v.AboutDlg.h"
#include "view/_v.Device.DownloadMgrDlg.h"
#include "view/_v.Device.WriteIDDlg.h"
#include "view/_v.FileWorkCompleteDlg.h"
#include "view/_v.Glucose.ExportDlg.h"
#include "view/_v.Glucose.Report.BgImgDlg.h"
#include "view/_v.Glucose.ReportDlg.h"
#include "view/_v.PreferencesDlg.h"
#include "view/_v.User.EditDlg.h"
#include "view/_v.UserList.SelectDlg.h"
#include "view/mUtils.Printer.h"
#include "viewmodel/vm.About.h"
#include "viewmodel/vm.Device.DownloadMgrDlg.h"
#include "viewmodel/vm.Device.WriteDateDlg.h"
#include "viewmodel/vm.Device.WriteInfoDlg.h"
#include "viewmodel/vm.FileWorkCompleteDlg.h"
#include "viewmodel/vm.Glucose.ExportDlg.h"
#include "viewmodel/vm.Glucose.Report.BgImgDlg.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"
#include "viewmodel/vm.PreferencesDlg.h"
#include "viewmodel/vm.User.EditDlg.h"
#include "viewmodel/vm.UserList.SelectDlg.h"

#include <QApplication>

void InstallDialogOpeners()
{
    if (auto* vm = Registered<TvmDeviceDownloadMgrDlg>())
        vm->SetOnOpen(&TvDeviceDownloadMgrDlg::Open);
    if (auto* vm = Registered<TvmDeviceWriteInfoDlg>())
        vm->SetOnOpen(&TvDeviceWriteIDDlg::Opne);
    if (auto* vm = Registered<TvmDeviceWriteDateDlg>())
        vm->SetOnOpen(&TvDeviceWriteDateDlg::Open);
    if (auto* vm = Registered<TvmGlucoseExportDlg>())
        vm->SetOnOpen(&TvGlucoseExportDlg::Open);
    if (auto* vm = Registered<TvmFileWorkCompleteDlg>())
        vm->SetOnOpen(&TvFileWorkCompleteDlg::Opne);
    if (auto* vm = Registered<TvmPreferencesDlg>()) {
        vm->SetOnOpen(&TvPreferencesDlg::Open);
        // The preferences window has a second way in, for the target glucose settings.
        vm->SetOnOpenForTargetGlucose(&TvPreferencesDlg::OpenForTargetGlucose);
    }
    if (auto* vm = Registered<TvmUserListSelectDlg>())
        vm->SetOnOpen(&TvUserListSelectDlg::Open);
    if (auto* vm = Registered<TvmUserEditDlg>())
        vm->SetOnOpen(&TvUserEdigDlg::Open);
    if (auto* vm = Registered<TvmBgImgDlg>()) {
        vm->SetOnOpen(&TvBgImgEditDlg::Open);
        // The background-picture dialog is also called when a picture is replaced.
        vm->SetOnReplaced(&TvBgImgEditDlg::ShowReplaced);
    }
    if (auto* vm = Registered<TvmGlucoseReportDlg>()) {
        vm->SetOnOpen(&TvGlucosePrintDlg::Open);
        // Over the report dialog, which is the modal window when the link is clicked.
        vm->SetOnPrinterProperties([](int AIndex) { TPrinterDlg::DocumentPropertiesOpen(AIndex, QApplication::activeModalWidget()); });
    }
    if (auto* vm = Registered<TvmAbout>())
        vm->SetOnOpen(&TvAboutDlg::Open);
}

void RemoveDialogOpeners()
{
    // Cleared in the same order as installed. Each set has a matching clear below.
    if (auto* vm = Registered<TvmDeviceDownloadMgrDlg>())
        vm->SetOnOpen(nullptr);
    if (auto* vm = Registered<TvmDeviceWriteInfoDlg>())
        vm->SetOnOpen(nullptr);
    if (auto* vm = Registered<TvmDeviceWriteDateDlg>())
        vm->SetOnOpen(nullptr);
    if (auto* vm = Registered<TvmGlucoseExportDlg>())
        vm->SetOnOpen(nullptr);
    if (auto* vm = Registered<TvmFileWorkCompleteDlg>())
        vm->SetOnOpen(nullptr);
    if (auto* vm = Registered<TvmPreferencesDlg>()) {
        vm->SetOnOpen(nullptr);
        vm->SetOnOpenForTargetGlucose(nullptr);
    }
    if (auto* vm = Registered<TvmUserListSelectDlg>())
        vm->SetOnOpen(nullptr);
    if (auto* vm = Registered<TvmUserEditDlg>())
        vm->SetOnOpen(nullptr);
    if (auto* vm = Registered<TvmBgImgDlg>()) {
        vm->SetOnOpen(nullptr);
        vm->SetOnReplaced(nullptr);
    }
    if (auto* vm = Registered<TvmGlucoseReportDlg>()) {
        vm->SetOnOpen(nullptr);
        vm->SetOnPrinterProperties(nullptr);
        // The printer list is cleared here, although InstallDialogOpeners does not set it.
        vm->SetPrinters(nullptr);
    }
    if (auto* vm = Registered<TvmAbout>())
        vm->SetOnOpen(nullptr);
    // Freed last: with every callback cleared, no view model can open these windows again while
    // they go.
    TvDeviceWriteIDDlg::FreeAll();
    TvDeviceDownloadMgrDlg::Free();
}
