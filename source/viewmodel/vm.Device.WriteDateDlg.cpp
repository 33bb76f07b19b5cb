#include "viewmodel/vm.Device.WriteDateDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"


TvmDeviceWriteDateDlg::TvmDeviceWriteDateDlg()
{
    FOpenExecutor = MakeFunc([this] { return FOnOpen ? FOnOpen() : false; });
    MsgRouter->On(RouterKey(enDeviceWriteDateDlgOpen), FOpenExecutor);
    FDateHandler = MakeProc([this] {
        if (FOnDateWrited)
            FOnDateWrited();
    });
    MsgRouter->On(RouterKey(enDeviceWriteDate), FDateHandler);
}

TvmDeviceWriteDateDlg::~TvmDeviceWriteDateDlg()
{
    if (MsgRouter) {
        // The executor's closure holds this instance.
        if (MsgRouter->HasExecutor(RouterKey(enDeviceWriteDateDlgOpen)))
            MsgRouter->RemoveHandler(RouterKey(enDeviceWriteDateDlgOpen));
        MsgRouter->RemoveHandler(RouterKey(enDeviceWriteDate), FDateHandler);
    }
}

void TvmDeviceWriteDateDlg::CloseNotify() { MsgRouter->Notify(RouterKey(enDeviceWriteIDDlgClose)); }
