#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration/RegisterAllClasses.h"
#include "Runtime/BaseClasses/InstanceIDHashMap.h"

void InitializeObjectModel()
{
    // Batch-deletion start-up would come first.
    RegisterAllClasses();
    Object::InitializeAllClasses();
    // Then the asynchronous read manager, the message identifiers, the
    // manager context's classes and the modules.
    Object::CallInitializeClass();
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
    Object::CleanupAllClasses();
}
