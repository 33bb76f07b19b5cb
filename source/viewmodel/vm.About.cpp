/*
 * Opens the About box on id_open_about_dlg through the view's OnOpen, and supplies the program
 * version and the homepage address, which KVBHomeOpen opens.
 */
#include "viewmodel/vm.About.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "platform/mUtils.Desktop.h"
#include "viewmodel/vm.Main.h"

TvmAbout::TvmAbout() : Tvm(THook::None)
{
    FSubscriptions.On(id_open_about_dlg, [this] {
        if (FOnOpen)
            FOnOpen();
    });
}

QString TvmAbout::GetVesion() const { return ExeFileVersion(); }

QString TvmAbout::HomepageAddress() { return TvmMain::HomepageAddress(); }

void TvmAbout::KVBHomeOpen() { ShellOpen(HomepageAddress()); }
