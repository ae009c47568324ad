/*
 * Keeps the lights in an intrusive list whose nodes live inside the lights, so joining and leaving
 * only relinks a node, and a query walks the list from front to back.
 */
#include "Runtime/Camera/Lighting/LightManager.h"

namespace
{
    LightManager* gLightManager = nullptr;
}

void LightManager::AddLight(Light* light)
{
    ListNode<Light>& node = light->GetListNode();
    node.RemoveFromList();
    m_Lights.push_back(node);
}

void LightManager::RemoveLight(Light* light)
{
    // The light's own node does the unlinking, so m_Lights is not searched.
    light->GetListNode().RemoveFromList();
}

dynamic_array<Light*> LightManager::GetLights(LightType type, int layer) const
{
    dynamic_array<Light*> lights(kMemDynamicArray);
    // Layers wrap modulo 32, so a script layer of 33 tests bit 1.
    const uint32_t layerBit = 1u << (uint32_t(layer) & 31u);
    for (const ListNode<Light>& node : m_Lights)
    {
        Light* light = node.GetData();
        if (light->GetType() == type && (light->GetLightData().m_CullingMask & layerBit) != 0)
            lights.push_back(light);
    }
    return lights;
}

void LightManager::InitializeClass()
{
    if (gLightManager == nullptr)
        gLightManager = new LightManager();
}

void LightManager::CleanupClass()
{
    delete gLightManager;
    // Without this reset, a later GetLightManager would return the deleted manager instead of
    // making a new one.
    gLightManager = nullptr;
}

LightManager& GetLightManager()
{
    LightManager::InitializeClass();
    return *gLightManager;
}
