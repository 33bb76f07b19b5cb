#pragma once

#include "viewmodel/vm.Common.h"

#include <QString>

#include <functional>

// After an export to a file: where the file went, and opening the file or its folder. OnOpen
// (shows the dialog modally) is set by the view layer.
class TvmFileWorkCompleteDlg : public TViewModel
{
public:
    TvmFileWorkCompleteDlg();

    QString FileName() const { return FFileName; }
    void Open();
    void OpenFolder();

    std::function<void()> OnOpen() const { return FOnOpen; }
    void SetOnOpen(std::function<void()> AValue) { FOnOpen = std::move(AValue); }
    // The desktop calls, replaceable by tests.
    std::function<void(const QString&)> OnShellOpen;
    std::function<void(const QString&)> OnExplorerSelect;

private:
    QString FFileName;
    std::function<void()> FOnOpen;
};
