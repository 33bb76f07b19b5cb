/*
 * Records what each On or OnBefore registered and removes it again: Keep stores a weak handle to
 * the closure and its removal step, End runs the steps newest first, and OnRouter reads the weak
 * handles without changing anything.
 */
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
    // Emptied before any step runs, so a later End, such as the destructor's after an explicit
    // one, finds nothing left to repeat.
    const std::vector<TRemoval> removals = std::move(FRemovals);
    FRemovals.clear();
    if (!MsgRouter)
        return;
    for (auto remove = removals.rbegin(); remove != removals.rend(); ++remove)
        (*remove)(*MsgRouter);
}

bool TRouterSubscriptions::OnRouter() const
{
    if (!MsgRouter)
        return false;
    // A handle that no longer locks means the closure was freed.
    const auto held = [](const auto& AWeak) {
        const auto closure = AWeak.lock();
        return closure && MsgRouter->Holds(closure);
    };
    return std::any_of(FProcs.begin(), FProcs.end(), held) || std::any_of(FFuncs.begin(), FFuncs.end(), held);
}
