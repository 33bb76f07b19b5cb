#include "viewmodel/vm.Device.DownloadMgrDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"

TvmDeviceDownloadMgrDlg::TvmDeviceDownloadMgrDlg()
{
    FSubscriptions.On(enDeviceDownloadMeasure, [this] {
        FInfo = MsgRouter->Payload(enDeviceDownloadMeasure);
        if (FInfo.Total && FOnOpen)
            FOnOpen();
        if (FOnDeviceDownloadMeasure)
            FOnDeviceDownloadMeasure();
    });
    FSubscriptions.On(enDeviceDataConvert, [this] {
        FInfo = MsgRouter->Payload(enDeviceDataConvert);
        if (FOnDeviceDataConvert)
            FOnDeviceDataConvert();
    });
}

