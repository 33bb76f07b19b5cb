/*
 * Registers a view model whose handler runs on each chart layout change that leaves the preference
 * on the single layout.
 */
#include "viewmodel/vm.Glucose.SingleView.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/m.Preference.h"

TvmGlucoseSingleView::TvmGlucoseSingleView()
{
    FSubscriptions.On(enChartLayoutChanged, [this] {
        if (ServiceList->Get<TPreferenceChart>()->Layout() == TChartLayout::clSingle && FOnChange)
            FOnChange();
    });
}

void vmGlucoseSingleViewInitialize() { VMList->Add(std::make_unique<TvmGlucoseSingleView>()); }

void vmGlucoseSingleViewFinalize()
{
    // Skipped once the view model list is already gone at shutdown.
    if (VMList)
        VMList->Remove<TvmGlucoseSingleView>();
}
