#pragma once

#include "viewmodel/vm.Common.h"

#include <functional>

// Tells its layout form when the chart layout preference turned to this layout.
class TvmGlucoseTabView : public TViewModel
{
public:
    TvmGlucoseTabView();

    std::function<void()> OnLayoutChange() const { return FOnChange; }
    void SetOnLayoutChange(std::function<void()> AValue) { FOnChange = std::move(AValue); }

private:
    std::function<void()> FOnChange;
};

void vmGlucoseTabViewInitialize();
void vmGlucoseTabViewFinalize();
