#include "device/mDevice.InfoKey.h"

#include <QtGlobal>

namespace {

template <class T>
concept Keyed = requires { typename TInfoKey<T>; };
template <class K, class V>
concept Writes = requires(TStringList& l, const K& k, V&& v) { SetInfo(l, k, std::forward<V>(v)); };
template <class K>
concept Reads = requires(const TStringList& l, const K& k) { InfoOf(l, k); };

// A key carries text, a number, a Boolean or a date, and takes only values of its type: a number
// never goes in as a Boolean or a date, nor the other way round.
static_assert(Keyed<QString> && Keyed<int> && Keyed<bool> && Keyed<TDateTime>);
static_assert(!Keyed<qint64> && !Keyed<QStringList>);
static_assert(Writes<TInfoKey<int>, int&>);
static_assert(!Writes<TInfoKey<int>, bool>);
static_assert(!Writes<TInfoKey<int>, qint64>);
static_assert(!Writes<TInfoKey<int>, QString>);
static_assert(Writes<TInfoKey<bool>, bool>);
static_assert(!Writes<TInfoKey<bool>, int>);
static_assert(!Writes<TInfoKey<bool>, const char*>);
static_assert(Writes<TInfoKey<TDateTime>, TDateTime>);
static_assert(!Writes<TInfoKey<TDateTime>, int>);
static_assert(!Writes<TInfoKey<TDateTime>, QString>);
static_assert(Writes<TInfoKey<QString>, const char*>);
static_assert(Writes<TInfoKey<QString>, const QString&>);
static_assert(!Writes<TInfoKey<QString>, int>);
// A key's text is no key.
static_assert(!Writes<QString, QString>);
static_assert(!Writes<const char*, int>);
static_assert(!Reads<QString>);
static_assert(Reads<TInfoKey<bool>>);
static_assert(!std::is_convertible_v<const char*, TInfoKey<int>>);

} // namespace
