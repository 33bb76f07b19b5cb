#pragma once

#include "framework/mRouterSubscriptions.h"
#include "platform/Object.h"

#include <functional>

// Tells its layout form when the chart layout preference turned to this layout.
class TvmGlucoseSingleView : public TObject
{
public:
    TvmGlucoseSingleView();

    std::function<void()> OnLayoutChange() const { return FOnChange; }
    void SetOnLayoutChange(std::function<void()> AValue) { FOnChange = std::move(AValue); }

private:
    std::function<void()> FOnChange;
    TRouterSubscriptions FSubscriptions;
};

void vmGlucoseSingleViewInitialize();
void vmGlucoseSingleViewFinalize();
