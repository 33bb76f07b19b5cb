#include "viewmodel/vm.Device.WriteInfoDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"


TvmDeviceWriteInfoDlg::TvmDeviceWriteInfoDlg()
{
    FOpenHandler = MakeProc([this] {
        if (FOnOpen)
            FOnOpen();
    });
    MsgRouter->On(RouterKey(enDeviceWriteIDDlgOpen), FOpenHandler);
    FIDHandler = MakeProc([this] {
        if (FOnIDWrited)
            FOnIDWrited();
    });
    MsgRouter->On(RouterKey(enDeviceWriteID), FIDHandler);
    FDateHandler = MakeProc([this] {
        if (FOnDateWrited)
            FOnDateWrited();
    });
    MsgRouter->On(RouterKey(enDeviceWriteDate), FDateHandler);
}

TvmDeviceWriteInfoDlg::~TvmDeviceWriteInfoDlg()
{
    if (MsgRouter) {
        MsgRouter->RemoveHandler(RouterKey(enDeviceWriteIDDlgOpen), FOpenHandler);
        MsgRouter->RemoveHandler(RouterKey(enDeviceWriteID), FIDHandler);
        MsgRouter->RemoveHandler(RouterKey(enDeviceWriteDate), FDateHandler);
    }
}

void TvmDeviceWriteInfoDlg::Close() { MsgRouter->Notify(RouterKey(enDeviceWriteIDDlgClose)); }
