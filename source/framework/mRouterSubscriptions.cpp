#include "framework/mRouterSubscriptions.h"

#include <algorithm>

void TRouterSubscriptions::Keep(const TMsgProc& AProc, TRemoval ARemoval)
{
    FProcs.push_back(AProc);
    FRemovals.push_back(std::move(ARemoval));
}

void TRouterSubscriptions::Keep(const TMsgFunc& AFunc, TRemoval ARemoval)
{
    FFuncs.push_back(AFunc);
    FRemovals.push_back(std::move(ARemoval));
}

void TRouterSubscriptions::End()
{
    const std::vector<TRemoval> removals = std::move(FRemovals);
    FRemovals.clear();
    if (!MsgRouter)
        return;
    for (const TRemoval& remove : removals)
        remove(*MsgRouter);
}

bool TRouterSubscriptions::OnRouter() const
{
    if (!MsgRouter)
        return false;
    return std::any_of(FProcs.begin(), FProcs.end(), [](const TMsgProc& p) { return MsgRouter->Holds(p); })
           || std::any_of(FFuncs.begin(), FFuncs.end(), [](const TMsgFunc& f) { return MsgRouter->Holds(f); });
}
