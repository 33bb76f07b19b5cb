/*
 * Forwards the open, ID-written and date-written messages to the write-ID window's callbacks,
 * skipping any that are unset; Close sends the close message back through the router.
 */
#include "viewmodel/vm.Device.WriteInfoDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"

TvmDeviceWriteInfoDlg::TvmDeviceWriteInfoDlg()
{
    FSubscriptions.On(enDeviceWriteIDDlgOpen, [this] {
        if (FOnOpen)
            FOnOpen();
    });
    FSubscriptions.On(enDeviceWriteID, [this] {
        if (FOnIDWrited)
            FOnIDWrited();
    });
    FSubscriptions.On(enDeviceWriteDate, [this] {
        if (FOnDateWrited)
            FOnDateWrited();
    });
}

void TvmDeviceWriteInfoDlg::Close() { MsgRouter->Notify(enDeviceWriteIDDlgClose); }
