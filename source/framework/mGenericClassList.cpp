/*
 * Frees and looks up the instances a TGenericClassList owns, keyed by run-time class name. Each
 * instance is taken out of the map before Free runs its BeforeDestruction and destructor.
 */
#include "framework/mGenericClassList.h"

namespace {

void Free(std::unique_ptr<TObject> AInstance)
{
    // BeforeDestruction runs while the object is still whole; the reset after it then deletes the
    // object.
    AInstance->BeforeDestruction();
    AInstance.reset();
}

} // namespace

TGenericClassList::~TGenericClassList()
{
    // Each instance is taken out before it is freed, so its destructor never finds itself registered.
    while (!FList.empty()) {
        std::unique_ptr<TObject> instance = std::move(FList.begin()->second);
        FList.erase(FList.begin());
        Free(std::move(instance));
    }
}

void TGenericClassList::Remove(const QString& key)
{
    const auto it = FList.find(key);
    // An unknown key is ignored.
    if (it == FList.end())
        return;
    std::unique_ptr<TObject> instance = std::move(it->second);
    FList.erase(it);
    Free(std::move(instance));
}

QStringList TGenericClassList::Keys() const
{
    QStringList keys;
    // Keys come out in map order, which is sorted by QString comparison.
    for (const auto& [key, instance] : FList)
        keys << key;
    return keys;
}

TObject* TGenericClassList::Find(const QString& key) const
{
    const auto it = FList.find(key);
    return it == FList.end() ? nullptr : it->second.get();
}

QString TGenericClassList::CheckAdd(const TObject* instance) const
{
    // These checks throw before anything is stored, so Add leaves a refused instance in the
    // caller's pointer; a second instance whose class name is already registered is refused.
    if (!instance)
        throw EArgumentNilException(QStringLiteral("Cannot add a nil instance"));
    QString key = instance->ClassName();
    if (FList.count(key))
        throw EGenericAlreadyRegistered(QStringLiteral("Genric Item already registered"));
    return key;
}
