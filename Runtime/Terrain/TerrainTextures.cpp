/*
 * Looks up textures by instance ID and manages a built texture through two stages: held by pointer
 * while it has no ID, then reached only through its ID. Adopt can start at either stage, Register
 * moves from the first to the second and Destroy ends both, so at most one of the two members is
 * set at a time.
 */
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

    Texture2D* BuiltTexture::Get() const
    {
        if (m_Unregistered != nullptr)
            return m_Unregistered;
        // The object table only, never the loader: a destroyed texture
        // stays gone.
        return m_InstanceID != 0 ? dynamic_cast<Texture2D*>(Object::IDToPointer(m_InstanceID)) : nullptr;
    }

    void BuiltTexture::Adopt(Texture2D* texture)
    {
        // Runs before the null check, so adopting null simply empties the holder.
        Destroy();
        if (texture == nullptr)
            return;
        if (texture->GetInstanceID() != 0)
            m_InstanceID = texture->GetInstanceID();
        else
            m_Unregistered = texture;
    }

    void BuiltTexture::Register()
    {
        if (m_Unregistered == nullptr)
            return;
        // The ID has to be assigned and copied before the pointer is cleared, as afterwards it is
        // the only way to the texture.
        Object::AllocateAndAssignInstanceID(m_Unregistered);
        m_InstanceID = m_Unregistered->GetInstanceID();
        m_Unregistered = nullptr;
    }

    void BuiltTexture::Destroy()
    {
        // If a registered texture is already gone, Get returns null and only the members are
        // cleared.
        if (m_Unregistered != nullptr)
            delete_object_internal_step2(m_Unregistered);
        else if (Texture2D* texture = Get())
            DestroySingleObject(texture);
        m_Unregistered = nullptr;
        m_InstanceID = 0;
    }
}
