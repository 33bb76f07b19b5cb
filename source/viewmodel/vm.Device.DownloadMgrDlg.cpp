#include "viewmodel/vm.Device.DownloadMgrDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"

TvmDeviceDownloadMgrDlg::TvmDeviceDownloadMgrDlg()
{
    FMeasureHandler = MakeProc([this] {
        FInfo = MsgRouter->Payload(enDeviceDownloadMeasure);
        if (FInfo.Total && FOnOpen)
            FOnOpen();
        if (FOnDeviceDownloadMeasure)
            FOnDeviceDownloadMeasure();
    });
    MsgRouter->On(enDeviceDownloadMeasure, FMeasureHandler);
    FConvertHandler = MakeProc([this] {
        FInfo = MsgRouter->Payload(enDeviceDataConvert);
        if (FOnDeviceDataConvert)
            FOnDeviceDataConvert();
    });
    MsgRouter->On(enDeviceDataConvert, FConvertHandler);
}

TvmDeviceDownloadMgrDlg::~TvmDeviceDownloadMgrDlg()
{
    // The closures hold this instance; the router may outlive it.
    if (MsgRouter) {
        MsgRouter->RemoveHandler(enDeviceDownloadMeasure, FMeasureHandler);
        MsgRouter->RemoveHandler(enDeviceDataConvert, FConvertHandler);
    }
}
