#pragma once

#include "device/mTypes.h"
#include "viewmodel/vm.Common.h"

#include <functional>

// The view model of the download-progress window: keeps the last progress payload and tells the
// window of each download and merge step. The window is opened through OnOpen, which the view
// layer sets (view models know no forms).
class TvmDeviceDownloadMgrDlg : public TViewModel
{
public:
    TvmDeviceDownloadMgrDlg();

    bool Total() const { return FInfo.Total; }
    qint64 Value() const { return FInfo.Value; }

    std::function<void()> OnDeviceDownloadMeasure() const { return FOnDeviceDownloadMeasure; }
    void SetOnDeviceDownloadMeasure(std::function<void()> AValue) { FOnDeviceDownloadMeasure = std::move(AValue); }
    std::function<void()> OnDeviceDataConvert() const { return FOnDeviceDataConvert; }
    void SetOnDeviceDataConvert(std::function<void()> AValue) { FOnDeviceDataConvert = std::move(AValue); }
    // A download broke off before its end; nothing of it was stored.
    std::function<void()> OnDeviceDownloadStopped() const { return FOnDeviceDownloadStopped; }
    void SetOnDeviceDownloadStopped(std::function<void()> AValue) { FOnDeviceDownloadStopped = std::move(AValue); }
    // Opens (creates once, then shows) the window.
    std::function<void()> OnOpen() const { return FOnOpen; }
    void SetOnOpen(std::function<void()> AValue) { FOnOpen = std::move(AValue); }

private:
    TProgressInfo FInfo;
    std::function<void()> FOnDeviceDownloadMeasure;
    std::function<void()> FOnDeviceDataConvert;
    std::function<void()> FOnDeviceDownloadStopped;
    std::function<void()> FOnOpen;
};
