/*
 * Holds the process-wide router and registries; initialising keeps any already made, and
 * finalising leaves each null.
 */
#include "framework/mvw.Services.h"

std::unique_ptr<TMsgRouter<QString>> MsgRouter;
std::unique_ptr<TGenericClassList> VMList;
std::unique_ptr<TGenericClassList> ServiceList;

void ServicesInitialize()
{
    if (!MsgRouter)
        MsgRouter = std::make_unique<TMsgRouter<QString>>();
    if (!VMList)
        VMList = std::make_unique<TGenericClassList>();
    if (!ServiceList)
        ServiceList = std::make_unique<TGenericClassList>();
}

void ServicesFinalize()
{
    MsgRouter.reset();
    VMList.reset();
    ServiceList.reset();
}
