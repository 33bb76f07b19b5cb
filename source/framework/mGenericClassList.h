#pragma once

#include "platform/Exception.h"
#include "platform/Object.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <type_traits>

VELTRANA_EXCEPTION(EGenericAlreadyRegistered, Exception)
VELTRANA_EXCEPTION(EGenricItemNotRegistered, Exception)

// Holds at most one instance per class, keyed by the class's own name, and owns what it holds.
// Filled and emptied on the main thread before and after the GUI runs; concurrent reads in between
// (the NFC worker fetches services) need no lock because nothing changes then.
class TGenericClassList : public TObject
{
public:
    TGenericClassList() = default;
    ~TGenericClassList() override;
    TGenericClassList(const TGenericClassList&) = delete;
    TGenericClassList& operator=(const TGenericClassList&) = delete;

    // Registers the instance under its run-time class name. A refused instance (none, or a second
    // one of a registered class) stays with the caller.
    template <class T>
    void Add(std::unique_ptr<T>&& instance)
    {
        static_assert(std::is_base_of_v<TObject, T>, "registries hold TObject descendants");
        QString key = CheckAdd(instance.get());
        FList.emplace(std::move(key), std::unique_ptr<TObject>(instance.release()));
    }

    // The instance registered under the name of T.
    template <class T>
    T* Get() const
    {
        static_assert(std::is_base_of_v<TObject, T>, "registries hold TObject descendants");
        const QString& key = KeyOf<T>();
        const auto it = FList.find(key);
        if (it == FList.end())
            throw EGenricItemNotRegistered(QStringLiteral("Genric Item %1 not registered").arg(key));
        T* instance = dynamic_cast<T*>(it->second.get());
        if (!instance)   // another class of the same bare name
            throw EInvalidCast(InvalidCastMessage());
        return instance;
    }

    // Removes and frees the instance registered under the name of T, if any.
    template <class T>
    void Remove()
    {
        Remove(KeyOf<T>());
    }
    // The same by key; the instance's BeforeDestruction runs before its destructors.
    void Remove(const QString& key);

    template <class T>
    static const QString& KeyOf()
    {
        static const QString key = ClassNameOf(typeid(T));
        return key;
    }

    bool Contains(const QString& key) const { return FList.count(key) != 0; }
    int Count() const { return static_cast<int>(FList.size()); }
    QStringList Keys() const;
    // The instance under the key, or null.
    TObject* Find(const QString& key) const;

private:
    QString CheckAdd(const TObject* instance) const;
    std::map<QString, std::unique_ptr<TObject>> FList;
};
