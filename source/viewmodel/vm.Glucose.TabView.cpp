/*
 * Registers a view model whose handler runs on each chart layout change that leaves the preference
 * on the tab layout.
 */
#include "viewmodel/vm.Glucose.TabView.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/m.Preference.h"

TvmGlucoseTabView::TvmGlucoseTabView()
{
    FSubscriptions.On(enChartLayoutChanged, [this] {
        if (ServiceList->Get<TPreferenceChart>()->Layout() == TChartLayout::clTab && FOnChange)
            FOnChange();
    });
}

void vmGlucoseTabViewInitialize() { VMList->Add(std::make_unique<TvmGlucoseTabView>()); }

void vmGlucoseTabViewFinalize()
{
    // Skipped once the view model list is already gone at shutdown.
    if (VMList)
        VMList->Remove<TvmGlucoseTabView>();
}
