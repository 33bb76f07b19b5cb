#include "framework/mGenericClassList.h"

TGenericClassList::~TGenericClassList()
{
    // Each instance is taken out before it is freed, so its destructor never finds itself registered.
    while (!FList.empty()) {
        std::unique_ptr<TObject> instance = std::move(FList.begin()->second);
        FList.erase(FList.begin());
        instance.reset();
    }
}

QString TGenericClassList::CheckAdd(const TObject* instance) const
{
    if (!instance)
        throw EArgumentNilException(QStringLiteral("Cannot add a nil instance"));
    QString key = instance->ClassName();
    if (FList.count(key))
        throw EGenericAlreadyRegistered(QStringLiteral("Genric Item already registered"));
    return key;
}
