/*
 * Keeps the PDF preference, chart preference and device socket in the service registry.
 * SvcInitialize registers them, the accessors look them up by type, and SvcFinalize removes them
 * in reverse order. A factory set beforehand can supply the socket.
 */
#include "model/svc.h"

#include "framework/mvw.Services.h"

namespace {
TDeviceSocketFactory& SocketFactory()
{
    // A function-local static exists from its first use, so it is ready whichever unit's static
    // initialiser calls SetDeviceSocketFactory.
    static TDeviceSocketFactory factory;
    return factory;
}

template <class T>
T* Service()
{
    // Also after the registry itself is gone, the caller gets the registry's own error.
    if (!ServiceList)
        throw EGenricItemNotRegistered(QStringLiteral("Genric Item %1 not registered").arg(TGenericClassList::KeyOf<T>()));
    return ServiceList->Get<T>();
}
}

TPreferencePDF* PreferencePDF() { return Service<TPreferencePDF>(); }
TPreferenceChart* PreferenceChart() { return Service<TPreferenceChart>(); }
TDeviceSocket* DeviceSocket() { return Service<TDeviceSocket>(); }

void SvcInitialize(std::shared_ptr<IDeviceSource> ASource)
{
    ServiceList->Add(std::make_unique<TPreferencePDF>());
    ServiceList->Add(std::make_unique<TPreferenceChart>());
    // A given source always wins; the set factory makes the socket only when no source is passed.
    if (!ASource && SocketFactory())
        ServiceList->Add(SocketFactory()());
    else
        ServiceList->Add(std::make_unique<TDeviceSocket>(std::move(ASource)));
}

void SetDeviceSocketFactory(TDeviceSocketFactory AFactory) { SocketFactory() = std::move(AFactory); }

void SvcFinalize()
{
    if (!ServiceList)
        return;
    ServiceList->Remove<TDeviceSocket>();
    ServiceList->Remove<TPreferenceChart>();
    ServiceList->Remove<TPreferencePDF>();
}
