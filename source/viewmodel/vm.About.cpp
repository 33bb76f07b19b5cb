#include "viewmodel/vm.About.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "platform/mUtils.Desktop.h"
#include "viewmodel/vm.Main.h"

TvmAbout::TvmAbout() : Tvm(THook::None)
{
    FOpenHandler = MakeProc([this] {
        if (FOnOpen)
            FOnOpen();
    });
    MsgRouter->On(id_open_about_dlg, FOpenHandler);
}

TvmAbout::~TvmAbout()
{
    // The closure holds this instance; the router may outlive it.
    if (MsgRouter)
        MsgRouter->RemoveHandler(id_open_about_dlg, FOpenHandler);
}

QString TvmAbout::GetVesion() const { return ExeFileVersion(); }

QString TvmAbout::HomepageAddress() { return TvmMain::HomepageAddress(); }

void TvmAbout::KVBHomeOpen() { ShellOpen(HomepageAddress()); }
