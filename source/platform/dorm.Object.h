#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

// A list that owns its entities.
template <class T> using TObjectList = std::vector<std::unique_ptr<T>>;

// Object status of a mapped entity; a new entity starts dirty, a loaded one clean.
enum TdormObjectStatus { osDirty, osClean, osUnknown, osDeleted };

enum class TdormFieldType { ftInteger, ftString };

class TdormObject;

// One public property the mapping can store: its name, type and accessors.
struct TdormPropertyInfo
{
    QString Name;
    TdormFieldType Type;
    std::function<QVariant(const TdormObject&)> Get;
    std::function<void(TdormObject&, const QVariant&)> Set;
    // Loading without a QVariant per column: an integer property takes a stored integer, a text
    // property a stored text, as Set would have taken them. Optional.
    std::function<void(TdormObject&, qint64)> SetInt;
    std::function<void(TdormObject&, const QString&)> SetText;
};

struct TdormClassInfo;

// A has-many relation: a list of child entities owned by the parent.
struct TdormRelationInfo
{
    QString Name;
    std::function<const TdormClassInfo&()> ChildClass;
    std::function<int(const TdormObject&)> Count;
    std::function<TdormObject&(TdormObject&, int)> Item;
    std::function<TdormObject&(TdormObject&)> AddNew;
    std::function<void(TdormObject&)> Clear;
};

// What the mapping knows of an entity class; the class-to-table part comes from "db.mapping".
struct TdormClassInfo
{
    QString Name;
    std::function<std::unique_ptr<TdormObject>()> Create;
    std::vector<TdormPropertyInfo> Properties;
    std::vector<TdormRelationInfo> Relations;

    const TdormPropertyInfo* FindProperty(const QString& name) const
    {
        for (const auto& p : Properties)
            if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &p;
        return nullptr;
    }
    const TdormRelationInfo* FindRelation(const QString& name) const
    {
        for (const auto& r : Relations)
            if (r.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &r;
        return nullptr;
    }
};

class TdormObject
{
public:
    TdormObject() = default;
    // A copy is an entity of its own: it does not share the original's presence.
    TdormObject(const TdormObject& other) : FObjStatus(other.FObjStatus) {}
    TdormObject& operator=(const TdormObject& other)
    {
        FObjStatus = other.FObjStatus;
        return *this;
    }
    virtual ~TdormObject() = default;
    virtual const TdormClassInfo& ClassInfo() const = 0;
    TdormObjectStatus ObjStatus() const { return FObjStatus; }
    void SetObjStatus(TdormObjectStatus AValue) { FObjStatus = AValue; }

    // Expires when the entity is destroyed, so that a session undoing a failed save skips the
    // entities its caller has freed meanwhile. Made on first use only.
    std::weak_ptr<void> Presence() const
    {
        if (!FPresence)
            FPresence = std::make_shared<char>(0);
        return FPresence;
    }

private:
    TdormObjectStatus FObjStatus = osDirty;
    mutable std::shared_ptr<char> FPresence;
};

// An entity of its own with the same properties, status and has-many children (copied the same
// way) as AObject; what is no property (a not-owned pointer, a pending download) stays unset.
std::unique_ptr<TdormObject> dormCopy(const TdormObject& AObject);
template <class T> std::unique_ptr<T> dormCopy(const T& AObject)
{
    return std::unique_ptr<T>(static_cast<T*>(dormCopy(static_cast<const TdormObject&>(AObject)).release()));
}

// Builders of property and relation entries from member functions of T.
namespace dorm {

// A stored value as an integer property takes it: 0, as for an unreadable value, when it is no
// number or lies outside the integer's range, so that it never wraps around.
int IntOf(const QVariant& AValue);
qint64 Int64Of(const QVariant& AValue);
inline int IntOf(qint64 AValue)
{
    return AValue >= std::numeric_limits<int>::min() && AValue <= std::numeric_limits<int>::max() ? static_cast<int>(AValue) : 0;
}

template <class T>
TdormPropertyInfo IntProperty(const char* name, int (T::*get)() const, void (T::*set)(int))
{
    return {QString::fromLatin1(name), TdormFieldType::ftInteger,
            [get](const TdormObject& o) { return QVariant((static_cast<const T&>(o).*get)()); },
            [set](TdormObject& o, const QVariant& v) { (static_cast<T&>(o).*set)(IntOf(v)); },
            [set](TdormObject& o, qint64 v) { (static_cast<T&>(o).*set)(IntOf(v)); },
            {}};
}

// A row key or a key of another row: SQLite's keys are 64-bit.
template <class T>
TdormPropertyInfo IntProperty(const char* name, qint64 (T::*get)() const, void (T::*set)(qint64))
{
    return {QString::fromLatin1(name), TdormFieldType::ftInteger,
            [get](const TdormObject& o) { return QVariant((static_cast<const T&>(o).*get)()); },
            [set](TdormObject& o, const QVariant& v) { (static_cast<T&>(o).*set)(Int64Of(v)); },
            [set](TdormObject& o, qint64 v) { (static_cast<T&>(o).*set)(v); },
            {}};
}

template <class T>
TdormPropertyInfo StrProperty(const char* name, const QString& (T::*get)() const, void (T::*set)(const QString&))
{
    return {QString::fromLatin1(name), TdormFieldType::ftString,
            [get](const TdormObject& o) { return QVariant((static_cast<const T&>(o).*get)()); },
            [set](TdormObject& o, const QVariant& v) { (static_cast<T&>(o).*set)(v.isNull() ? QString() : v.toString()); },
            {},
            [set](TdormObject& o, const QString& v) { (static_cast<T&>(o).*set)(v); }};
}

template <class T, class C>
TdormRelationInfo HasMany(const char* name, TObjectList<C>& (T::*list)())
{
    auto items = [list](TdormObject& o) -> TObjectList<C>& { return (static_cast<T&>(o).*list)(); };
    return {QString::fromLatin1(name), [] () -> const TdormClassInfo& { return C::StaticClassInfo(); },
            [items](const TdormObject& o) { return static_cast<int>(items(const_cast<TdormObject&>(o)).size()); },
            [items](TdormObject& o, int i) -> TdormObject& { return *items(o)[static_cast<size_t>(i)]; },
            [items](TdormObject& o) -> TdormObject& {
                items(o).push_back(std::make_unique<C>());
                return *items(o).back();
            },
            [items](TdormObject& o) { items(o).clear(); }};
}

} // namespace dorm
