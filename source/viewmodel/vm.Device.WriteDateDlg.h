#pragma once

#include "viewmodel/vm.Common.h"

#include <functional>

// The view model of the modal date dialog of the time synchronisation: answers its executor with
// the dialog's outcome and tells the dialog when the meter has confirmed the date. OnOpen (shows
// the dialog modally, True on OK) is set by the view layer.
class TvmDeviceWriteDateDlg : public TViewModel
{
public:
    TvmDeviceWriteDateDlg();

    std::function<void()> OnDateWrited() const { return FOnDateWrited; }
    void SetOnDateWrited(std::function<void()> AValue) { FOnDateWrited = std::move(AValue); }
    std::function<bool()> OnOpen() const { return FOnOpen; }
    void SetOnOpen(std::function<bool()> AValue) { FOnOpen = std::move(AValue); }

    // The dialog has closed: the controller starts its steps again.
    void CloseNotify();

private:
    std::function<void()> FOnDateWrited;
    std::function<bool()> FOnOpen;
};
