#include "Runtime/Terrain/TerrainTextures.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture2D.h"

namespace TerrainTextures
{
    Texture2D* Resolve(int instanceID, bool threaded)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = threaded ? InstanceIDToObjectPartiallyLoadedThreadSafe(instanceID, true) : InstanceIDToObject(instanceID);
        return dynamic_cast<Texture2D*>(object);
    }

    Texture2D* NewUnregistered(bool onLoadingThread)
    {
        void* storage = operator new(sizeof(Texture2D), kMemBaseObject, 16, "Objects", nullptr, __FILE__, __LINE__);
        Texture2D* texture = storage != nullptr ? new (storage) Texture2D(kMemBaseObject, onLoadingThread ? kObjectCreationLoadingThread : kObjectCreationMainThread) : nullptr;
        pop_allocation_root();
        if (texture != nullptr)
        {
            Object::CalculateCachedClassID(texture);
            texture->Reset();
        }
        return texture;
    }

    void DestroyBuilt(Texture2D*& texture)
    {
        if (texture == nullptr)
            return;
        if (texture->GetInstanceID() != 0)
            DestroySingleObject(texture);
        else
            delete_object_internal_step2(texture);
        texture = nullptr;
    }
}
