/*
 * Stores the exported file's name from the open message, then shows the dialog; Open and
 * OpenFolder pass that name to the replaceable desktop calls.
 */
#include "viewmodel/vm.FileWorkCompleteDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "platform/mUtils.Desktop.h"

TvmFileWorkCompleteDlg::TvmFileWorkCompleteDlg()
    : OnShellOpen([](const QString& AFile) { ShellOpen(AFile); }),
      OnExplorerSelect([](const QString& AFile) { ExplorerSelect(AFile); })
{
    FSubscriptions.On(enFileWorkCompleteDlgOpen, [this](const QString& AFileName) {
        // The name is stored before OnOpen runs, so the dialog reads the new name when it is
        // shown.
        FFileName = AFileName;
        if (FOnOpen)
            FOnOpen();
    });
}

void TvmFileWorkCompleteDlg::Open()
{
    if (OnShellOpen)
        OnShellOpen(FFileName);
}

void TvmFileWorkCompleteDlg::OpenFolder()
{
    if (OnExplorerSelect)
        OnExplorerSelect(FFileName);
}
