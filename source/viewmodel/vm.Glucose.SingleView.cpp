#include "viewmodel/vm.Glucose.SingleView.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/m.Preference.h"

TvmGlucoseSingleView::TvmGlucoseSingleView()
{
    FHandler = MakeProc([this] {
        if (ServiceList->Get<TPreferenceChart>()->Layout() == TChartLayout::clSingle && FOnChange)
            FOnChange();
    });
    MsgRouter->On(enChartLayoutChanged, FHandler);
}

TvmGlucoseSingleView::~TvmGlucoseSingleView()
{
    if (MsgRouter)
        MsgRouter->RemoveHandler(enChartLayoutChanged, FHandler);
}

void vmGlucoseSingleViewInitialize() { VMList->Add(std::make_unique<TvmGlucoseSingleView>()); }

void vmGlucoseSingleViewFinalize()
{
    if (VMList)
        VMList->Remove<TvmGlucoseSingleView>();
}
