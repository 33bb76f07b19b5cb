#include "viewmodel/vm.Device.WriteDateDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"


TvmDeviceWriteDateDlg::TvmDeviceWriteDateDlg()
{
    FOpenExecutor = MakeFunc([this] { return FOnOpen ? FOnOpen() : false; });
    MsgRouter->On(enDeviceWriteDateDlgOpen, FOpenExecutor);
    FDateHandler = MakeProc([this] {
        if (FOnDateWrited)
            FOnDateWrited();
    });
    MsgRouter->On(enDeviceWriteDate, FDateHandler);
}

TvmDeviceWriteDateDlg::~TvmDeviceWriteDateDlg()
{
    if (MsgRouter) {
        // The executor's closure holds this instance.
        if (MsgRouter->HasExecutor(enDeviceWriteDateDlgOpen))
            MsgRouter->RemoveHandler(enDeviceWriteDateDlgOpen);
        MsgRouter->RemoveHandler(enDeviceWriteDate, FDateHandler);
    }
}

void TvmDeviceWriteDateDlg::CloseNotify() { MsgRouter->Notify(enDeviceWriteIDDlgClose); }
