#include "VeltranaDMS.Units.h"

#include "device/mWyvex.Dll.h"
#include "framework/mLog.CodeSite.h"
#include "framework/mvw.Services.h"
#include "model/svc.h"
#include "view/_v.Glucose.ReportDlg.Pictures.h"
#include "view/mvw.BgImgSentence.Bitmap.h"
#include "view/mUtils.Printer.h"
#include "view/mvw.vForm.h"
#include "viewmodel/vm.About.h"
#include "viewmodel/vm.Device.DownloadMgrDlg.h"
#include "viewmodel/vm.Device.WriteDateDlg.h"
#include "viewmodel/vm.Device.WriteInfoDlg.h"
#include "viewmodel/vm.FileWorkCompleteDlg.h"
#include "viewmodel/vm.Glucose.Analyser.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.ExportDlg.h"
#include "viewmodel/vm.Glucose.Logbook.h"
#include "viewmodel/vm.Glucose.Report.BgImgDlg.h"
#include "viewmodel/vm.Glucose.ReportDlg.Chart.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"
#include "viewmodel/vm.Glucose.SingleView.h"
#include "viewmodel/vm.Glucose.TabView.h"
#include "viewmodel/vm.Glucose.h"
#include "viewmodel/vm.Main.h"
#include "viewmodel/vm.PreferencesDlg.h"
#include "viewmodel/vm.User.EditDlg.h"
#include "viewmodel/vm.User.Glucose.h"
#include "viewmodel/vm.User.Info.h"
#include "viewmodel/vm.User.h"
#include "viewmodel/vm.UserList.Form.h"
#include "viewmodel/vm.UserList.SelectDlg.h"

// Each unit sits at its place in this list; a unit comes after every unit it uses. The log sink is
// first so that everything can log, and the router and registries come before every service and
// view model. The process helpers, the cipher, the frame units and the trace unit set up nothing,
// so they have no place here.
std::vector<TUnit> ProgramUnits()
{
    return {
        {"mLog.CodeSite", LogInitialize, LogFinalize},          // the log sink
        {"mvw.Services", ServicesInitialize, ServicesFinalize}, // MsgRouter, VMList, ServiceList
        {"mWyvex.Dll", TWyvexDll::Initialize, TWyvexDll::Finalize},
        {"svc", [] { SvcInitialize(); }, SvcFinalize},         // TPreferencePDF, TPreferenceChart, TDeviceSocket
        {"mvw.vForm", vFormInitialize, vFormFinalize},          // the form registry
        {"vm.Main", vmMainInitialize, vmMainFinalize},          // TvmMain, the first view model
        ViewModelUnit<TvmGlucose>("vm.Glucose"),
        ViewModelUnit<TvmGlucoseLogbook>("vm.Glucose.Logbook"),
        ViewModelUnit<TvmGlucoseChart>("vm.Glucose.Chart"),
        ViewModelUnit<TvmGlucoseAnalyser>("vm.Glucose.Analyser"),
        ViewModelUnit<TvmUser>("vm.User"),
        ViewModelUnit<TvmUserInfo>("vm.User.Info"),
        ViewModelUnit<TvmAbout>("vm.About"),
        ViewModelUnit<TvmUserGlucose>("vm.User.Glucose"),
        ViewModelUnit<TvmDeviceDownloadMgrDlg>("vm.Device.DownloadMgrDlg"),
        ViewModelUnit<TvmUserEditDlg>("vm.User.EditDlg"),
        ViewModelUnit<TvmUserListSelectDlg>("vm.UserList.SelectDlg"),
        ViewModelUnit<TvmUserListForm>("vm.UserList.Form"),
        ViewModelUnit<TvmGlucoseReportDlgChart>("vm.Glucose.ReportDlg.Chart"),
        ViewModelUnit<TvmPreferencesDlg>("vm.PreferencesDlg"),
        ViewModelUnit<TvmDeviceWriteInfoDlg>("vm.Device.WriteInfoDlg"),
        ViewModelUnit<TvmDeviceWriteDateDlg>("vm.Device.WriteDateDlg"),
        {"m.BgImgSentence", BgImgSentenceInitialize, BgImgSentenceFinalize},
        ViewModelUnit<TvmBgImgDlg>("vm.Glucose.Report.BgImgDlg"),
        {"mUtils.Printer", TPrinterDlg::LoadPrinters, {}},
        ViewModelUnit<TvmGlucoseReportDlg>("vm.Glucose.ReportDlg"),
        {"_v.Glucose.ReportDlg.Pictures", ReportPicturesInitialize, ReportPicturesFinalize},
        ViewModelUnit<TvmGlucoseExportDlg>("vm.Glucose.ExportDlg"),
        ViewModelUnit<TvmGlucoseSingleView>("vm.Glucose.SingleView"),
        ViewModelUnit<TvmGlucoseTabView>("vm.Glucose.TabView"),
        ViewModelUnit<TvmFileWorkCompleteDlg>("vm.FileWorkCompleteDlg"),
    };
}
