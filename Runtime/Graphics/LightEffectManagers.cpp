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

int FlareManager::AddFlare()
{
    int handle = 0;
    while (m_Flares.count(handle) != 0)
        ++handle;
    m_Flares[handle] = FlareState();
    return handle;
}

void FlareManager::UpdateFlare(int handle, const Flare& flare, const Vector3f& position, bool directional, float brightness,
                               const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask, uint32_t ignoredLayers)
{
    auto found = m_Flares.find(handle);
    if (found != m_Flares.end())
        found->second = FlareState{&flare, position, directional, brightness, color, fadeSpeed, layerMask, ignoredLayers};
}

void FlareManager::DeleteFlare(int handle)
{
    m_Flares.erase(handle);
}

HaloManager& GetHaloManager()
{
    static HaloManager manager;
    return manager;
}

FlareManager& GetFlareManager()
{
    static FlareManager manager;
    return manager;
}
