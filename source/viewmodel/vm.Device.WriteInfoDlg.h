#pragma once

#include "viewmodel/vm.Common.h"

#include <functional>

// The view model of the write-ID window: opens a window when a meter without ID has been read,
// and tells it when the meter has confirmed the ID and the date. OnOpen is set by the view layer.
class TvmDeviceWriteInfoDlg : public TViewModel
{
public:
    TvmDeviceWriteInfoDlg();

    std::function<void()> OnIDWrited() const { return FOnIDWrited; }
    void SetOnIDWrited(std::function<void()> AValue) { FOnIDWrited = std::move(AValue); }
    std::function<void()> OnDateWrited() const { return FOnDateWrited; }
    void SetOnDateWrited(std::function<void()> AValue) { FOnDateWrited = std::move(AValue); }
    std::function<void()> OnOpen() const { return FOnOpen; }
    void SetOnOpen(std::function<void()> AValue) { FOnOpen = std::move(AValue); }

    // The window has closed: the controller starts its steps again.
    void Close();

private:
    std::function<void()> FOnIDWrited;
    std::function<void()> FOnDateWrited;
    std::function<void()> FOnOpen;
};
