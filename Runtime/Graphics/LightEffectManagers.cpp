#include "Runtime/Graphics/LightEffectManagers.h"

int HaloManager::AddHalo()
{
    const int handle = m_NextHandle++;
    m_Halos[handle] = Halo();
    return handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, uint32_t layerMask,
                             const Object* owner)
{
    auto found = m_Halos.find(handle);
    if (found != m_Halos.end())
        found->second = Halo{position, color, size, layerMask, owner};
}

void HaloManager::DeleteHalo(int handle, const Object*)
{
    m_Halos.erase(handle);
}

HaloManager& GetHaloManager()
{
    static HaloManager manager;
    return manager;
}
