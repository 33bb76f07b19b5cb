/*
 * Bridges the date dialog and the message router: an open request is answered with the dialog's
 * result, and a written date is passed on.
 */
#include "viewmodel/vm.Device.WriteDateDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"

TvmDeviceWriteDateDlg::TvmDeviceWriteDateDlg()
{
    // With no OnOpen set, the executor gets false.
    FSubscriptions.On(enDeviceWriteDateDlgOpen, [this] { return FOnOpen ? FOnOpen() : false; });
    FSubscriptions.On(enDeviceWriteDate, [this] {
        if (FOnDateWrited)
            FOnDateWrited();
    });
}

void TvmDeviceWriteDateDlg::CloseNotify() { MsgRouter->Notify(enDeviceWriteIDDlgClose); }
