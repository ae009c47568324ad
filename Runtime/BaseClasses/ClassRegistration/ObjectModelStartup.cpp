#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration/RegisterAllClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDHashMap.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BatchDeleteObjects.h"

void InitializeObjectModel()
{
    InitializeBatchDelete();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    // Then the asynchronous read manager.
    // Classes register their message callbacks by the numbered IDs.
    Norvo::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    // Then the modules.
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Norvo::GameObject::InitializeMessageHandlers();
}

void CleanupObjectModel()
{
    if (Object::ms_IDToPointer != nullptr)
    {
        dynamic_array<Object*> remaining(kMemTempAlloc);
        for (const auto& entry : *Object::ms_IDToPointer)
            remaining.push_back(entry.second);
        for (Object* object : remaining)
            DestroySingleObject(object);
    }
    // Pending batches are destroyed before the classes go.
    CleanupBatchDelete();
    Object::CleanupAllClasses();
}
