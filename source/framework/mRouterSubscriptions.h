#pragma once

#include "framework/mMsgRouter.h"
#include "framework/mRouterKey.h"
#include "framework/mvw.Services.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// The router handlers of one owner, taken off the process's router (MsgRouter) when the owner ends:
// the closures hold the owner. The router is looked up at each call, as it may end first at
// shut-down; then there is nothing left to remove. Only what the router accepted is recorded, so an
// owner whose registration was refused never removes another's executor.
class TRouterSubscriptions
{
public:
    TRouterSubscriptions() = default;
    TRouterSubscriptions(const TRouterSubscriptions&) = delete;
    TRouterSubscriptions& operator=(const TRouterSubscriptions&) = delete;
    ~TRouterSubscriptions();

    template <class K>
        requires RouterKeySentBy<K, TCallKind::Notify>
    void On(const K& AKey, const TMsgProc& AProc)
    {
        MsgRouter->On(AKey, AProc);
        FProcs.emplace_back(AKey.Name(), AProc);
    }
    // One closure for several keys of the same payload.
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Notify>
    void On(std::initializer_list<K> AKeys, const TMsgProc& AProc)
    {
        for (const K& key : AKeys)
            On(key, AProc);
    }
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Notify>
    void On(const K& AKey, std::function<void()> AProc)
    {
        On(AKey, MakeProc(std::move(AProc)));
    }
    // The key's executor.
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Excute>
    void On(const K& AKey, std::function<bool()> AFunc)
    {
        MsgRouter->On(AKey, MakeFunc(std::move(AFunc)));
        FExecutors.push_back(AKey.Name());
    }

private:
    std::vector<std::pair<QString, TMsgProc>> FProcs;
    std::vector<QString> FExecutors;
};
