#include "viewmodel/vm.Device.WriteInfoDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"


TvmDeviceWriteInfoDlg::TvmDeviceWriteInfoDlg()
{
    FOpenHandler = MakeProc([this] {
        if (FOnOpen)
            FOnOpen();
    });
    MsgRouter->On(enDeviceWriteIDDlgOpen, FOpenHandler);
    FIDHandler = MakeProc([this] {
        if (FOnIDWrited)
            FOnIDWrited();
    });
    MsgRouter->On(enDeviceWriteID, FIDHandler);
    FDateHandler = MakeProc([this] {
        if (FOnDateWrited)
            FOnDateWrited();
    });
    MsgRouter->On(enDeviceWriteDate, FDateHandler);
}

TvmDeviceWriteInfoDlg::~TvmDeviceWriteInfoDlg()
{
    if (MsgRouter) {
        MsgRouter->RemoveHandler(enDeviceWriteIDDlgOpen, FOpenHandler);
        MsgRouter->RemoveHandler(enDeviceWriteID, FIDHandler);
        MsgRouter->RemoveHandler(enDeviceWriteDate, FDateHandler);
    }
}

void TvmDeviceWriteInfoDlg::Close() { MsgRouter->Notify(enDeviceWriteIDDlgClose); }
