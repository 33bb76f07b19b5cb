#include "view/mvw.Openers.h"

#include "framework/mvw.Services.h"
#include "view/_v.Device.DownloadMgrDlg.h"
#include "view/_v.Device.WriteIDDlg.h"
#include "view/_v.Glucose.Report.BgImgDlg.h"
#include "view/_v.Glucose.ReportDlg.h"
#include "viewmodel/vm.Device.DownloadMgrDlg.h"
#include "viewmodel/vm.Device.WriteDateDlg.h"
#include "viewmodel/vm.Device.WriteInfoDlg.h"
#include "viewmodel/vm.Glucose.Report.BgImgDlg.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"

namespace {
template <class T>
T* Registered()
{
    return VMList && VMList->Contains(TGenericClassList::KeyOf<T>()) ? VMList->Get<T>() : nullptr;
}
} // namespace

void InstallDialogOpeners()
{
    if (auto* vm = Registered<TvmDeviceDownloadMgrDlg>())
        vm->SetOnOpen(&TvDeviceDownloadMgrDlg::Open);
    if (auto* vm = Registered<TvmDeviceWriteInfoDlg>())
        vm->SetOnOpen(&TvDeviceWriteIDDlg::Opne);
    if (auto* vm = Registered<TvmDeviceWriteDateDlg>())
        vm->SetOnOpen(&TvDeviceWriteDateDlg::Open);
    if (auto* vm = Registered<TvmBgImgDlg>())
        vm->SetOnOpen(&TvBgImgEditDlg::Open);
    if (auto* vm = Registered<TvmGlucoseReportDlg>())
        vm->SetOnOpen(&TvGlucosePrintDlg::Open);
}

void RemoveDialogOpeners()
{
    if (auto* vm = Registered<TvmDeviceDownloadMgrDlg>())
        vm->SetOnOpen(nullptr);
    if (auto* vm = Registered<TvmDeviceWriteInfoDlg>())
        vm->SetOnOpen(nullptr);
    if (auto* vm = Registered<TvmDeviceWriteDateDlg>())
        vm->SetOnOpen(nullptr);
    if (auto* vm = Registered<TvmBgImgDlg>())
        vm->SetOnOpen(nullptr);
    if (auto* vm = Registered<TvmGlucoseReportDlg>()) {
        vm->SetOnOpen(nullptr);
        vm->SetPrinters(nullptr);
    }
    TvDeviceWriteIDDlg::FreeAll();
    TvDeviceDownloadMgrDlg::Free();
}
