#pragma once

#include "framework/mRouterKey.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/Object.h"

#include <algorithm>
#include <QString>

#include <any>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

VELTRANA_EXCEPTION(ERouter, Exception)
VELTRANA_EXCEPTION(ERouterMethodIDAlreadyExists, ERouter)

// A subscription is one closure object; two subscriptions are the same when they share it. (The
// plain procedure type TProc, a std::function, is the links' and callbacks' one.)
using TMsgProc = std::shared_ptr<std::function<void()>>;
using TMsgFunc = std::shared_ptr<std::function<bool()>>;

inline TMsgProc MakeProc(std::function<void()> proc) { return std::make_shared<std::function<void()>>(std::move(proc)); }
inline TMsgFunc MakeFunc(std::function<bool()> func) { return std::make_shared<std::function<bool()>>(std::move(func)); }

// Publish/subscribe by key on the GUI thread, with one payload slot shared by all keys, which holds
// a send's payload only while the send runs.
// Handlers run on the sender's thread in subscription order; their exceptions reach the sender.
template <class T>
class TMsgRouter : public TObject
{
public:
    TMsgRouter() = default;
    TMsgRouter(const TMsgRouter&) = delete;
    TMsgRouter& operator=(const TMsgRouter&) = delete;
    ~TMsgRouter() override
    {
        FNotifyBeforeList.clear();
        FExcuteBeforeList.clear();
        FExcuteList.clear();
        FNotifyList.clear();
    }

    // Drops every subscriber list and every executor; pre-subscribers and pre-executors stay.
    void Clear()
    {
        FNotifyList.clear();
        FExcuteList.clear();
    }

    // Whether the router holds this closure under any key, in any list.
    bool Holds(const TMsgProc& proc) const
    {
        for (const TProcList* lists : {&FNotifyList, &FNotifyBeforeList})
            for (const auto& [key, list] : *lists)
                for (const TMsgProc& p : list)
                    if (p == proc)
                        return true;
        return false;
    }
    bool Holds(const TMsgFunc& func) const
    {
        for (const TFuncList* lists : {&FExcuteList, &FExcuteBeforeList})
            for (const auto& [key, f] : *lists)
                if (f == func)
                    return true;
        return false;
    }

    // Every handler the router holds, of every key, in every list.
    int HandlerCount() const
    {
        auto count = FExcuteList.size() + FExcuteBeforeList.size();
        for (const TProcList* lists : {&FNotifyList, &FNotifyBeforeList})
            for (const auto& [key, list] : *lists)
                count += list.size();
        return static_cast<int>(count);
    }

    // Typed keys (mRouterKey.h): each takes only its own call kind and payload type.
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Notify>
    void On(const K& key, const TMsgProc& proc) { On(Id(key), proc); }
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Notify>
    void OnBefore(const K& key, const TMsgProc& proc) { OnBefore(Id(key), proc); }
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Excute>
    void On(const K& key, const TMsgFunc& func) { On(Id(key), func); }
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Excute>
    void OnBefore(const K& key, const TMsgFunc& func) { OnBefore(Id(key), func); }
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Notify>
    void RemoveHandler(const K& key, const TMsgProc& proc) { RemoveHandler(Id(key), proc); }
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Excute>
    void RemoveHandler(const K& key) { RemoveHandler(Id(key)); }
    // The key's executor only while it is func: another may have been put in its place.
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Excute>
    void RemoveHandler(const K& key, const TMsgFunc& func) { RemoveIfHeld(FExcuteList, Id(key), func); }
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Notify>
    void RemoveBefore(const K& key, const TMsgProc& proc) { RemoveBefore(Id(key), proc); }
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Excute>
    void RemoveBefore(const K& key) { RemoveBefore(Id(key)); }
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Excute>
    void RemoveBefore(const K& key, const TMsgFunc& func) { RemoveIfHeld(FExcuteBeforeList, Id(key), func); }
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Notify>
    int SubscriberCount(const K& key) const { return SubscriberCount(Id(key)); }
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Excute>
    bool HasExecutor(const K& key) const { return HasExecutor(Id(key)); }
    // The key's executor, or none.
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Excute>
    TMsgFunc Executor(const K& key) const { return Find(FExcuteList, Id(key)); }

    template <class K>
        requires RouterKeySentBy<K, TCallKind::Notify> && std::same_as<typename K::Payload, TNoPayload>
    void Notify(const K& key) { Notify(Id(key)); }
    template <class K, class V>
        requires RouterKeySentBy<K, TCallKind::Notify> && RouterPayloadOf<V, typename K::Payload>
    void Notify(const K& key, V&& AValue)
    {
        SetValue<typename K::Payload>(std::forward<V>(AValue));
        const TPayloadScope payload(*this);
        Notify(Id(key));
    }
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Excute> && std::same_as<typename K::Payload, TNoPayload>
    bool Excute(const K& key) { return Excute(Id(key)); }
    template <class K, class V>
        requires RouterKeySentBy<K, TCallKind::Excute> && RouterPayloadOf<V, typename K::Payload>
    bool Excute(const K& key, V&& AValue)
    {
        SetValue<typename K::Payload>(std::forward<V>(AValue));
        const TPayloadScope payload(*this);
        return Excute(Id(key));
    }
    // The slot read as the key's payload, while its send runs (a send lets go of its payload when
    // it returns or throws).
    template <class K>
        requires IsRouterKey<K> && (!std::same_as<typename K::Payload, TNoPayload>)
    typename K::Payload Payload(const K&) const { return Value<typename K::Payload>(); }
    // An executor's answer, left in the slot for the caller of Excute, where it stays until the
    // next send.
    template <class K, class V>
        requires RouterKeySentBy<K, TCallKind::Excute> && RouterPayloadOf<V, typename K::Answer>
    void SetAnswer(const K&, V&& AValue) { SetValue<typename K::Answer>(std::forward<V>(AValue)); }
    template <class K>
        requires RouterKeySentBy<K, TCallKind::Excute> && (!std::same_as<typename K::Answer, TNoPayload>)
    typename K::Answer Answer(const K&) const { return Value<typename K::Answer>(); }

    // The payload as the slot held it when the key now being sent was sent, before any of its
    // handlers ran (they may send other keys, which take the slot over).
    template <class K>
        requires IsRouterKey<K> && (!std::same_as<typename K::Payload, TNoPayload>)
    typename K::Payload Sent(const K&) const
    {
        const auto* held = FSent.empty() ? nullptr : std::any_cast<typename K::Payload>(&FSent.back());
        if (!held)
            throw EInvalidCast(InvalidCastMessage());
        return *held;
    }

private:
    // The same by key text: only the typed members above reach these, so that a mistyped key does
    // not compile.
    void On(const T& id, const TMsgProc& proc) { Subscribe(FNotifyList, id, proc); }
    void OnBefore(const T& id, const TMsgProc& proc) { Subscribe(FNotifyBeforeList, id, proc); }
    void On(const T& id, const TMsgFunc& func) { Register(FExcuteList, id, func); }
    void OnBefore(const T& id, const TMsgFunc& func) { Register(FExcuteBeforeList, id, func); }

    // Removes the first occurrence of proc; an emptied list stays under its key.
    void RemoveHandler(const T& id, const TMsgProc& proc) { RemoveFirst(FNotifyList, id, proc); }
    // Removes the executor; the pre-executor stays.
    void RemoveHandler(const T& id) { FExcuteList.erase(id); }
    // The same for a pre-subscriber and the pre-executor.
    void RemoveBefore(const T& id, const TMsgProc& proc) { RemoveFirst(FNotifyBeforeList, id, proc); }
    void RemoveBefore(const T& id) { FExcuteBeforeList.erase(id); }

    void Notify(const T& id)
    {
        const TSentScope sent(*this);
        // Run copies: a handler may subscribe or clear while its key is being sent.
        if (const auto it = FNotifyBeforeList.find(id); it != FNotifyBeforeList.end())
            Run(std::vector<TMsgProc>(it->second));
        if (const auto it = FNotifyList.find(id); it != FNotifyList.end())
            Run(std::vector<TMsgProc>(it->second));
    }

    // The pre-executor's and the executor's results and-ed; the executor runs even after a False
    // pre-executor. An absent pre-executor counts as True; an absent executor as False (nobody
    // confirmed).
    bool Excute(const T& id)
    {
        const TSentScope sent(*this);
        bool before = true;
        if (const TMsgFunc pre = Find(FExcuteBeforeList, id))
            before = (*pre)();
        bool result = false;
        if (const TMsgFunc exec = Find(FExcuteList, id))
            result = (*exec)();
        return before && result;
    }

    // The type is always named by the caller, so what is stored is exactly what readers ask for.
    template <class V>
    void SetValue(std::type_identity_t<V> AValue)
    {
        FValue = std::move(AValue);
        ++FFills;
    }
    template <class V>
    V Value() const
    {
        const V* held = std::any_cast<V>(&FValue);
        if (!held)
            throw EInvalidCast(InvalidCastMessage());
        return *held;
    }

    // Counts for checks and diagnostics.
    int SubscriberCount(const T& id) const { return Count(FNotifyList, id); }
    bool HasExecutor(const T& id) const { return FExcuteList.count(id) != 0; }

    // What the sender left in the slot, per send in progress (a handler may send another key).
    struct TSentScope
    {
        explicit TSentScope(TMsgRouter& ARouter) : Router(ARouter) { Router.FSent.push_back(Router.FValue); }
        ~TSentScope() { Router.FSent.pop_back(); }
        TSentScope(const TSentScope&) = delete;
        TSentScope& operator=(const TSentScope&) = delete;
        TMsgRouter& Router;
    };

    // Lets go of a send's payload on its way out, returned or thrown, so that no borrowed object
    // (a sender's TUser) stays behind in the slot: unless the slot was filled again meanwhile, by an
    // executor's answer for the caller, or by a nested send, which lets go of its own.
    struct TPayloadScope
    {
        explicit TPayloadScope(TMsgRouter& ARouter) : Router(ARouter), Fill(ARouter.FFills) {}
        ~TPayloadScope()
        {
            if (Router.FFills == Fill)
                Router.FValue.reset();
        }
        TPayloadScope(const TPayloadScope&) = delete;
        TPayloadScope& operator=(const TPayloadScope&) = delete;
        TMsgRouter& Router;
        const quint64 Fill;
    };

    using TProcList = std::map<T, std::vector<TMsgProc>>;
    using TFuncList = std::map<T, TMsgFunc>;

    template <class K>
    static T Id(const K& key) { return T(key.Name()); }

    static QString RouterKeyToStr(const T& id)
    {
        if constexpr (std::is_convertible_v<T, QString>)
            return QString(id);
        else if constexpr (std::is_enum_v<T>)
            return QString::number(static_cast<qlonglong>(id));
        else
            return QString::number(id);
    }

    static void Subscribe(TProcList& dict, const T& id, const TMsgProc& proc)
    {
        if (!proc)
            throw EArgumentNilException(QStringLiteral("Cannot add a nil handler"));
        auto& list = dict[id];
        for (const TMsgProc& p : list)
            if (p == proc)
                return;
        list.push_back(proc);
    }

    // Removes the first occurrence of proc; an emptied list stays under its key.
    static void RemoveFirst(TProcList& dict, const T& id, const TMsgProc& proc)
    {
        const auto it = dict.find(id);
        if (it == dict.end())
            return;
        auto& list = it->second;
        if (const auto p = std::find(list.begin(), list.end(), proc); p != list.end())
            list.erase(p);
    }

    static void Register(TFuncList& dict, const T& id, const TMsgFunc& func)
    {
        if (!func)
            throw EArgumentNilException(QStringLiteral("Cannot add a nil handler"));
        if (dict.count(id))
            throw ERouterMethodIDAlreadyExists(Format(QStringLiteral("[%s]Method ID is already exists"), {RouterKeyToStr(id)}));
        dict.emplace(id, func);
    }

    static void RemoveIfHeld(TFuncList& dict, const T& id, const TMsgFunc& func)
    {
        if (const auto it = dict.find(id); it != dict.end() && it->second == func)
            dict.erase(it);
    }

    static TMsgFunc Find(const TFuncList& dict, const T& id)
    {
        const auto it = dict.find(id);
        return it == dict.end() ? TMsgFunc() : it->second;
    }

    static int Count(const TProcList& dict, const T& id)
    {
        const auto it = dict.find(id);
        return it == dict.end() ? 0 : static_cast<int>(it->second.size());
    }

    static void Run(const std::vector<TMsgProc>& procs)
    {
        for (const TMsgProc& p : procs)
            (*p)();
    }

    std::any FValue;
    quint64 FFills = 0;   // how often the slot was filled: a send sees whether it still holds its payload
    std::vector<std::any> FSent;
    TProcList FNotifyList;
    TProcList FNotifyBeforeList;
    TFuncList FExcuteList;
    TFuncList FExcuteBeforeList;
};
