#pragma once

#include "framework/mGenericClassList.h"
#include "framework/mMsgRouter.h"
#include "framework/mUnits.h"

#include <QString>

#include <memory>

// The one router of the process and the two registries: view models and shared services.
extern std::unique_ptr<TMsgRouter<QString>> MsgRouter;
extern std::unique_ptr<TGenericClassList> VMList;
extern std::unique_ptr<TGenericClassList> ServiceList;

// Creates each that is not there yet: MsgRouter, VMList, ServiceList.
void ServicesInitialize();
// Frees MsgRouter, VMList and ServiceList in that order (freeing what the registries still hold).
void ServicesFinalize();

// The registered view model of the class, or null when its unit is not set up (or already gone).
template <class T>
T* Registered()
{
    return VMList && VMList->Contains(TGenericClassList::KeyOf<T>()) ? VMList->Get<T>() : nullptr;
}

// The unit slot of a view-model unit: creates its one view model and registers it, and removes
// (frees) it at finalisation.
template <class T>
TUnit ViewModelUnit(const char* AName)
{
    return {AName, [] { VMList->Add(std::make_unique<T>()); }, [] {
                if (VMList)
                    VMList->Remove<T>();
            }};
}
