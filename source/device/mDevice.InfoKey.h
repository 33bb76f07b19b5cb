#pragma once

#include "platform/DateTime.h"
#include "platform/StringList.h"

#include <QString>

#include <concepts>
#include <type_traits>
#include <utility>

// The types a line of a link's name=value lists carries. The list keeps them as text: numbers in
// decimal, Booleans as "True" or "False", dates as DateTimeToText writes them.
template <class T>
concept InfoValueType =
    std::same_as<T, QString> || std::same_as<T, int> || std::same_as<T, bool> || std::same_as<T, TDateTime>;

// A key of such a list (the device information, the connect options, a reader request): its text
// and the type of its value (device/mDevice.InfoKeys.h). The constructor is explicit so that a
// bare text never stands in for a key, not even in braces.
template <InfoValueType T>
struct TInfoKey
{
    using Value = T;

    explicit constexpr TInfoKey(const char* AText) : Text(AText) {}

    const char* Text;

    QString Name() const { return QString::fromLatin1(Text); }
};

// A value that may be written under a key of T: the type itself, or for a text key what converts
// to text. Arithmetic values never convert, so a count cannot go in as a Boolean or a date.
template <class V, class T>
concept InfoValueOf = std::same_as<std::remove_cvref_t<V>, T> ||
                      (!std::is_arithmetic_v<T> && !std::is_arithmetic_v<std::remove_cvref_t<V>> &&
                       std::convertible_to<V, T>);

// The value under the key: "" or 0 or False when absent; 0 for a number that does not read; the
// present moment for a date that does not read.
template <class T>
T InfoOf(const TStringList& AList, const TInfoKey<T>& AKey)
{
    const QString name = AKey.Name();
    if constexpr (std::same_as<T, QString>)
        return AList.GetS(name);
    else if constexpr (std::same_as<T, int>)
        return AList.GetI(name);
    else if constexpr (std::same_as<T, bool>)
        return AList.GetB(name);
    else
        return AList.GetD(name);
}

// Writes the line; an empty text removes it.
template <class T, class V>
    requires InfoValueOf<V, T>
void SetInfo(TStringList& AList, const TInfoKey<T>& AKey, V&& AValue)
{
    const QString name = AKey.Name();
    if constexpr (std::same_as<T, QString>)
        AList.SetS(name, QString(std::forward<V>(AValue)));
    else if constexpr (std::same_as<T, int>)
        AList.SetI(name, AValue);
    else if constexpr (std::same_as<T, bool>)
        AList.SetB(name, AValue);
    else
        AList.SetD(name, AValue);
}

template <class T>
bool HasInfo(const TStringList& AList, const TInfoKey<T>& AKey)
{
    return AList.Exists(AKey.Name());
}

// Copies the line as it stands; a line absent in AFrom is absent in ATo afterwards.
template <class T>
void CopyInfo(const TStringList& AFrom, TStringList& ATo, const TInfoKey<T>& AKey)
{
    ATo.SetS(AKey.Name(), AFrom.GetS(AKey.Name()));
}
