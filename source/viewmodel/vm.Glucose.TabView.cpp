#include "viewmodel/vm.Glucose.TabView.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/m.Preference.h"

TvmGlucoseTabView::TvmGlucoseTabView()
{
    FHandler = MakeProc([this] {
        if (ServiceList->Get<TPreferenceChart>()->Layout() == TChartLayout::clTab && FOnChange)
            FOnChange();
    });
    MsgRouter->On(enChartLayoutChanged, FHandler);
}

TvmGlucoseTabView::~TvmGlucoseTabView()
{
    if (MsgRouter)
        MsgRouter->RemoveHandler(enChartLayoutChanged, FHandler);
}

void vmGlucoseTabViewInitialize() { VMList->Add(std::make_unique<TvmGlucoseTabView>()); }

void vmGlucoseTabViewFinalize()
{
    if (VMList)
        VMList->Remove<TvmGlucoseTabView>();
}
