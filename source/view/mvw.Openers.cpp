#include "view/mvw.Openers.h"

#include "framework/mvw.Services.h"
#include "view/_v.AboutDlg.h"
#include "view/_v.Device.DownloadMgrDlg.h"
#include "view/_v.Device.WriteIDDlg.h"
#include "viewmodel/vm.About.h"
#include "viewmodel/vm.Device.DownloadMgrDlg.h"
#include "viewmodel/vm.Device.WriteDateDlg.h"
#include "viewmodel/vm.Device.WriteInfoDlg.h"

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
    if (auto* vm = Registered<TvmAbout>())
        vm->SetOnOpen(&TvAboutDlg::Open);
}

void RemoveDialogOpeners()
{
    if (auto* vm = Registered<TvmDeviceDownloadMgrDlg>())
        vm->SetOnOpen(nullptr);
    if (auto* vm = Registered<TvmDeviceWriteInfoDlg>())
        vm->SetOnOpen(nullptr);
    if (auto* vm = Registered<TvmDeviceWriteDateDlg>())
        vm->SetOnOpen(nullptr);
    if (auto* vm = Registered<TvmAbout>())
        vm->SetOnOpen(nullptr);
    TvDeviceWriteIDDlg::FreeAll();
    TvDeviceDownloadMgrDlg::Free();
}
