/*
 * Creates the single object manager at runtime start-up and frees it at shutdown, publishing its
 * tables through static pointers of Object in between. Both functions test the global first, so a
 * repeated start or stop does nothing.
 */
#include "Runtime/BaseClasses/BaseObjectManager.h"
#include "Runtime/BaseClasses/ObjectTableVersion.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    BaseObjectManager* gBaseObjectManager = nullptr;

    RegisterRuntimeInitializeAndCleanup gBaseObjectManagerRegistration(BaseObjectManager::StaticInitialize,
                                                                       BaseObjectManager::StaticDestroy, 0);

    int InstanceIDOfObject(const Object* object)
    {
        return object ? object->GetInstanceID() : 0;
    }
}

BaseObjectManager* GetBaseObjectManager()
{
    return gBaseObjectManager;
}

BaseObjectManager::BaseObjectManager()
    : idToPointer(kObjectTableInitialBuckets), registeredClassIDs(kMemBaseObject), isDerivedFromBitMap(kMemBaseObject)
{
}

void BaseObjectManager::StaticInitialize(void*)
{
    if (gBaseObjectManager != nullptr)
        return;
    gBaseObjectManager = NORVO_NEW_AS_ROOT(BaseObjectManager, kMemBaseObject, "Managers", "BaseObjectManager");
    // Object keeps a raw pointer into the manager, so the manager must outlive its use.
    Object::ms_IDToPointer = &gBaseObjectManager->idToPointer;
    BumpObjectTableVersion();
    gObjectInstanceIDHook.Install(InstanceIDOfObject);
}

void BaseObjectManager::StaticDestroy(void*)
{
    if (gBaseObjectManager == nullptr)
        return;
    gObjectInstanceIDHook.Install(nullptr);
    Object::ms_IDToPointer = nullptr;
    BumpObjectTableVersion();
    // This points into the manager's own array and would dangle after the delete below.
    Object::ms_IsDerivedFromBitMap = nullptr;
    BaseObjectManager* manager = gBaseObjectManager;
    // Cleared before the delete, so GetBaseObjectManager already returns null while the manager is
    // being destroyed.
    gBaseObjectManager = nullptr;
    NORVO_DELETE(manager, kMemBaseObject);
}
