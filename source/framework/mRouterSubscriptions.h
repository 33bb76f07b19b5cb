#pragma once

#include "framework/mMsgRouter.h"
#include "framework/mRouterKey.h"
#include "framework/mvw.Services.h"

#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// The router handlers of one owner, taken off the process's router (MsgRouter) when the owner ends
// or calls End: the closures hold the owner. The router is looked up at each call, as it may end
// first at shut-down; then there is nothing left to remove. Only what the router accepted is
// recorded, and only these closures are taken off, so an owner never removes another's executor:
// not one registered first (its own was refused), nor one put in place of its own.
//
// A handler of a key with a payload may take it as its argument: the router reads the slot once,
// before the key's first handler runs, so every handler of one send gets the sender's value.
class TRouterSubscriptions
{
public:
    TRouterSubscriptions() = default;
    TRouterSubscriptions(const TRouterSubscriptions&) = delete;
    TRouterSubscriptions& operator=(const TRouterSubscriptions&) = delete;
    ~TRouterSubscriptions() { End(); }

    template <class K>
        requires RouterKeySentBy<K, TCallKind::Notify>
    void On(const K& AKey, const TMsgProc& AProc)
    {
        MsgRouter->On(AKey, AProc);
        Keep(AProc, [AKey, AProc](TMsgRouter<QString>& ARouter) { ARouter.RemoveHandler(AKey, AProc); });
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
    template <class K, class F>
        requires RouterKeySentBy<K, TCallKind::Notify> && (!std::same_as<typename K::Payload, TNoPayload>) &&
                 std::invocable<F&, typename K::Payload>
    void On(const K& AKey, F AHandler)
    {
        On(AKey, MakeProc([AKey, AHandler = std::move(AHandler)]() mutable { AHandler(MsgRouter->Sent(AKey)); }));
    }
    // The key's executor.
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Excute>
    void On(const K& AKey, std::function<bool()> AFunc)
    {
        const TMsgFunc func = MakeFunc(std::move(AFunc));
        MsgRouter->On(AKey, func);
        Keep(func, [AKey, func](TMsgRouter<QString>& ARouter) { ARouter.RemoveHandler(AKey, func); });
    }
    template <class K, class F>
        requires RouterKeySentBy<K, TCallKind::Excute> && (!std::same_as<typename K::Payload, TNoPayload>) &&
                 std::is_invocable_r_v<bool, F&, typename K::Payload>
    void On(const K& AKey, F AFunc)
    {
        On(AKey, std::function<bool()>([AKey, AFunc = std::move(AFunc)]() mutable { return AFunc(MsgRouter->Sent(AKey)); }));
    }

    // Before every subscriber of the key (a recorder that must see the sender's payload).
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Notify>
    void OnBefore(const K& AKey, const TMsgProc& AProc)
    {
        MsgRouter->OnBefore(AKey, AProc);
        Keep(AProc, [AKey, AProc](TMsgRouter<QString>& ARouter) { ARouter.RemoveBefore(AKey, AProc); });
    }
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Notify>
    void OnBefore(const K& AKey, std::function<void()> AProc)
    {
        OnBefore(AKey, MakeProc(std::move(AProc)));
    }
    template <class K, class F>
        requires RouterKeySentBy<K, TCallKind::Notify> && (!std::same_as<typename K::Payload, TNoPayload>) &&
                 std::invocable<F&, typename K::Payload>
    void OnBefore(const K& AKey, F AHandler)
    {
        OnBefore(AKey, MakeProc([AKey, AHandler = std::move(AHandler)]() mutable { AHandler(MsgRouter->Sent(AKey)); }));
    }
    // The key's pre-executor.
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Excute>
    void OnBefore(const K& AKey, std::function<bool()> AFunc)
    {
        const TMsgFunc func = MakeFunc(std::move(AFunc));
        MsgRouter->OnBefore(AKey, func);
        Keep(func, [AKey, func](TMsgRouter<QString>& ARouter) { ARouter.RemoveBefore(AKey, func); });
    }

    // Takes every handler off the router now, the latest first; the owner's members they use may
    // then go.
    void End();
    // Whether the router still holds any handler given through this object (none after End).
    bool OnRouter() const;

protected:
    using TRemoval = std::function<void(TMsgRouter<QString>&)>;
    // One more step for End, taken before those of what was given earlier.
    void AtEnd(TRemoval AStep) { FRemovals.push_back(std::move(AStep)); }

private:
    void Keep(const TMsgProc& AProc, TRemoval ARemoval);
    void Keep(const TMsgFunc& AFunc, TRemoval ARemoval);

    // Only the removals hold the closures: once they are taken off, nothing here keeps them (nor
    // the owner they capture) alive.
    std::vector<TRemoval> FRemovals;
    std::vector<std::weak_ptr<std::function<void()>>> FProcs;
    std::vector<std::weak_ptr<std::function<bool()>>> FFuncs;
};
