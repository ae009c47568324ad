/*
 * Turns light culling masks into stencil bits. CalculateLightingLayers gathers the layers to be
 * told apart, the LightingLayers constructor hands out bits for such a mask, and LightMask looks
 * those bits up for one light.
 */
#include "Runtime/Camera/RenderLoops/LightingLayers.h"
#include "Runtime/Camera/Lighting/LightManager.h"

LightingLayers::LightingLayers(uint32_t mask) : lightingLayerMask(mask), layerCount(0)
{
    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        layerToStencilBit[layer] = -1;
        if ((mask & (1u << layer)) == 0)
            continue;
        // Bits count down from 3: mask 0x13 gives layer 0 bit 3, layer 1 bit 2 and layer 4 bit 1.
        // A fifth layer keeps -1 but is still counted.
        if (layerCount < kMaxStencilLayers)
            layerToStencilBit[layer] = kMaxStencilLayers - 1 - layerCount;
        ++layerCount;
    }
}

int LightingLayers::GetStencilBit(int layer) const
{
    return layer >= 0 && layer < kLayerCount ? layerToStencilBit[layer] : -1;
}

uint32_t CalculateLightingLayers()
{
    const LightManager::Lights& lights = GetLightManager().GetAllLights();
    if (lights.empty())
        return 0;
    uint32_t kept = ~0u;
    for (const ListNode<Light>& node : lights)
    {
        const uint32_t mask = node.GetData()->GetLightData().m_CullingMask;
        // An empty mask counts as every layer.
        kept &= mask == 0 ? ~0u : mask;
    }
    // Culling masks 0xFFFFFFFE and 0xFFFFFFFD leave kept at 0xFFFFFFFC, so the result is 0x3.
    return ~kept;
}

uint32_t LightMask(uint32_t cullingMask, const LightingLayers& layers)
{
    if (cullingMask == ~0u)
        return 0;
    uint32_t bits = 0;
    for (int layer = 0; layer < LightingLayers::kLayerCount; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && layers.layerToStencilBit[layer] != -1)
            bits |= 1u << layers.layerToStencilBit[layer];
    return bits;
}
