#pragma once

#include <QString>

#include <concepts>
#include <type_traits>

// How a key is sent: Notify runs every subscriber; Excute runs the key's one executor and returns
// whether it confirmed.
enum class TCallKind { Notify, Excute };

// The payload of a key that carries none.
struct TNoPayload
{
};

// A router key: its text, what the sender leaves in the payload slot, how it is sent and, for an
// executor that answers through the slot, the type of that answer. The router only takes a key
// with the payload and the call its declaration names.
template <class TPayload, TCallKind Kind, class TAnswer = TNoPayload>
struct TRouterKey
{
    using Payload = TPayload;
    using Answer = TAnswer;
    static constexpr TCallKind CallKind = Kind;

    const char* Text;

    QString Name() const { return QString::fromLatin1(Text); }
};

// The two kinds of key, as they are declared (framework/mMsgRouter.Keys.h).
template <class TPayload>
using TNotifyKey = TRouterKey<TPayload, TCallKind::Notify>;
template <class TPayload, class TAnswer = TNoPayload>
using TExcuteKey = TRouterKey<TPayload, TCallKind::Excute, TAnswer>;

template <class K>
inline constexpr bool IsRouterKey = false;
template <class P, TCallKind Kind, class A>
inline constexpr bool IsRouterKey<TRouterKey<P, Kind, A>> = true;

template <class K, TCallKind Kind>
concept RouterKeySentBy = IsRouterKey<K> && K::CallKind == Kind;

// A value that may stand in the slot as a P: the type itself, or for a non-arithmetic P what
// converts to it (a derived adapter, nullptr). Arithmetic values never convert, so an int cannot
// go out as a Boolean or the other way round.
template <class V, class P>
concept RouterPayloadOf = !std::same_as<P, TNoPayload> &&
                          (std::same_as<std::remove_cvref_t<V>, P> ||
                           (!std::is_arithmetic_v<P> && !std::is_arithmetic_v<std::remove_cvref_t<V>> &&
                            std::convertible_to<V, P>));
