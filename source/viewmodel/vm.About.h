#pragma once

#include "framework/mMsgRouter.h"
#include "viewmodel/vm.Common.h"

#include <QString>

#include <functional>

// The About box's view model: opens the box on "id_open_about_dlg" (through OnOpen, set by the
// view layer) and gives it the version and the maker's home page.
class TvmAbout : public Tvm
{
public:
    TvmAbout();

    // The file version of the running program (spelled as it always was).
    QString GetVesion() const;
    void KVBHomeOpen();
    // The maker's web address the box shows and opens.
    static QString HomepageAddress();

    std::function<void()> OnOpen() const { return FOnOpen; }
    void SetOnOpen(std::function<void()> AValue) { FOnOpen = std::move(AValue); }

private:
    std::function<void()> FOnOpen;
};
