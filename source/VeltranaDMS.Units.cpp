#include "VeltranaDMS.Units.h"

#include "device/mWyvex.Dll.h"
#include "framework/mLog.CodeSite.h"
#include "framework/mvw.Services.h"
#include "model/svc.h"
#include "viewmodel/vm.Glucose.Analyser.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.Logbook.h"
#include "viewmodel/vm.Glucose.SingleView.h"
#include "viewmodel/vm.Glucose.TabView.h"
#include "viewmodel/vm.Glucose.h"
#include "viewmodel/vm.Main.h"

// Each unit sits at its place in this list; a unit comes after every unit it uses. The log sink is
// first so that everything can log, and the router and registries come before every service and
// view model. Later units join at the places marked below.
std::vector<TUnit> ProgramUnits()
{
    return {
        {"mLog.CodeSite", LogInitialize, LogFinalize},          // 1: the log sink
        {"process helpers", {}, {}},                            // 2
        // 3: cipher mHash
        {"mvw.Services", ServicesInitialize, ServicesFinalize}, // 4: MsgRouter, VMList, ServiceList
        // 5: mPacket.Common, mWyvex.Dll, mPacket.Factory
        {"mWyvex.Dll", TWyvexDll::Initialize, TWyvexDll::Finalize},
        {"svc", [] { SvcInitialize(); }, SvcFinalize},         // 6: TPreferencePDF, TPreferenceChart, TDeviceSocket
        // 7: form registry mvw.vForm
        {"vm.Main", vmMainInitialize, vmMainFinalize},          // 8: TvmMain, the first view model
        // 9: trace unit
        // 10 onward, in this order: vm.Glucose, vm.Glucose.Logbook, vm.Glucose.Chart,
        // vm.Glucose.Analyser, vm.User, vm.User.Info, vm.About, vm.User.Glucose,
        // vm.Device.DownloadMgrDlg, vm.User.EditDlg, vm.UserList.SelectDlg, vm.UserList.Form,
        // vm.Glucose.ReportDlg.Chart, vm.PreferencesDlg, vm.Device.WriteInfoDlg,
        // vm.Device.WriteDateDlg, vm.Glucose.Report.BgImgDlg, printer unit, vm.Glucose.ReportDlg,
        // vm.Glucose.ExportDlg, vm.Glucose.SingleView, vm.Glucose.TabView, vm.FileWorkCompleteDlg
        {"vm.Glucose", vmGlucoseInitialize, vmGlucoseFinalize},
        {"vm.Glucose.Logbook", vmGlucoseLogbookInitialize, vmGlucoseLogbookFinalize},
        {"vm.Glucose.Chart", vmGlucoseChartInitialize, vmGlucoseChartFinalize},
        {"vm.Glucose.Analyser", vmGlucoseAnalyserInitialize, vmGlucoseAnalyserFinalize},
        // (the units from vm.User to vm.Glucose.ExportDlg go here)
        {"vm.Glucose.SingleView", vmGlucoseSingleViewInitialize, vmGlucoseSingleViewFinalize},
        {"vm.Glucose.TabView", vmGlucoseTabViewInitialize, vmGlucoseTabViewFinalize},
        // (vm.FileWorkCompleteDlg goes here)
    };
}
