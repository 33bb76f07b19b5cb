#include "viewmodel/vm.Device.DownloadMgrDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"

TvmDeviceDownloadMgrDlg::TvmDeviceDownloadMgrDlg()
{
    FMeasureHandler = MakeProc([this] {
        FInfo = MsgRouter->Value<TProgressInfo>();
        if (FInfo.Total && FOnOpen)
            FOnOpen();
        if (FOnDeviceDownloadMeasure)
            FOnDeviceDownloadMeasure();
    });
    MsgRouter->On(RouterKey(enDeviceDownloadMeasure), FMeasureHandler);
    FConvertHandler = MakeProc([this] {
        FInfo = MsgRouter->Value<TProgressInfo>();
        if (FOnDeviceDataConvert)
            FOnDeviceDataConvert();
    });
    MsgRouter->On(RouterKey(enDeviceDataConvert), FConvertHandler);
}

TvmDeviceDownloadMgrDlg::~TvmDeviceDownloadMgrDlg()
{
    // The closures hold this instance; the router may outlive it.
    if (MsgRouter) {
        MsgRouter->RemoveHandler(RouterKey(enDeviceDownloadMeasure), FMeasureHandler);
        MsgRouter->RemoveHandler(RouterKey(enDeviceDataConvert), FConvertHandler);
    }
}
