#include "framework/mRouterSubscriptions.h"

TRouterSubscriptions::~TRouterSubscriptions()
{
    if (!MsgRouter)
        return;
    for (const auto& [key, proc] : FProcs)
        MsgRouter->RemoveHandler(key, proc);
    for (const QString& key : FExecutors)
        MsgRouter->RemoveHandler(key);
}
