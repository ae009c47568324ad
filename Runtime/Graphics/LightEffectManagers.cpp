/*
 * Keeps the latest state of each lens flare under an integer handle, in one manager shared by the
 * process.
 */
#include "Runtime/Graphics/LightEffectManagers.h"

int FlareManager::AddFlare()
{
    // Takes the lowest free number, so handles are reused: with 0, 1 and 2 taken, deleting 1 makes
    // the next call return 1.
    int handle = 0;
    while (m_Flares.count(handle) != 0)
        ++handle;
    m_Flares[handle] = FlareState();
    return handle;
}

void FlareManager::UpdateFlare(int handle, const Flare& flare, const Vector3f& position, bool directional, float brightness,
                               const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask, uint32_t ignoredLayers)
{
    // An unknown handle is ignored. Only the address of the flare is kept, so the flare must
    // outlive any use of it through this entry.
    auto found = m_Flares.find(handle);
    if (found != m_Flares.end())
        found->second = FlareState{&flare, position, directional, brightness, color, fadeSpeed, layerMask, ignoredLayers};
}

void FlareManager::DeleteFlare(int handle)
{
    m_Flares.erase(handle);
}

FlareManager& GetFlareManager()
{
    static FlareManager manager;
    return manager;
}
