#pragma once
// Engine code that makes an object at run time (a mesh for static batching,
// a texture for the screen blit): constructed under the label, entered into
// the object table, reset and awakened.
#include "Runtime/BaseClasses/BaseObject.h"

// beforeAwake(object) runs between the reset and the awakening: script
// creation connects the script object there.
template<class T, class BeforeAwake>
T* CreateObjectFromCode(AwakeFromLoadMode awakeMode, MemLabelId label, BeforeAwake beforeAwake)
{
    void* storage = operator new(sizeof(T), label, alignof(T) < 16 ? 16 : int(alignof(T)), "Objects", nullptr, __FILE__, __LINE__);
    T* constructed = storage != nullptr ? new (storage) T(label, kObjectCreationMainThread) : nullptr;
    pop_allocation_root();
    if (constructed == nullptr)
        return nullptr;
    if (Object::AllocateAndAssignInstanceID(constructed) == nullptr)
    {
        // Not in the table: nothing else could ever free it.
        delete_object_internal_step2(constructed);
        return nullptr;
    }
    constructed->Reset();
    beforeAwake(*constructed);
    constructed->AwakeFromLoad(awakeMode);
    return constructed;
}

template<class T>
T* CreateObjectFromCode(AwakeFromLoadMode awakeMode = kAwakeCreatedByCode, MemLabelId label = kMemBaseObject)
{
    return CreateObjectFromCode<T>(awakeMode, label, [](T&) {});
}
