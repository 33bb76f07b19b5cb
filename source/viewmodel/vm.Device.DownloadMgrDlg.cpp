/*
 * Relays the device download messages to the progress window. Each progress payload is stored
 * first, so the window's callbacks read the new Total and Value.
 */
#include "viewmodel/vm.Device.DownloadMgrDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"

TvmDeviceDownloadMgrDlg::TvmDeviceDownloadMgrDlg()
{
    FSubscriptions.On(enDeviceDownloadMeasure, [this](const TProgressInfo& AInfo) {
        FInfo = AInfo;
        // A payload with a nonzero total opens the window before the progress callback runs.
        if (FInfo.Total && FOnOpen)
            FOnOpen();
        if (FOnDeviceDownloadMeasure)
            FOnDeviceDownloadMeasure();
    });
    FSubscriptions.On(enDeviceDataConvert, [this](const TProgressInfo& AInfo) {
        FInfo = AInfo;
        if (FOnDeviceDataConvert)
            FOnDeviceDataConvert();
    });
    FSubscriptions.On(enDeviceDownloadStopped, [this] {
        if (FOnDeviceDownloadStopped)
            FOnDeviceDownloadStopped();
    });
}

