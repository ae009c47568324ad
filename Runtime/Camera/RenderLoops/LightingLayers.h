#pragma once
// Lighting layers of the deferred paths: the layers some light leaves out,
// told apart in the low four stencil bits so a light's draw can skip their
// pixels. At most four such layers get a bit.
#include <cstdint>

struct LightingLayers
{
    enum { kLayerCount = 32, kMaxStencilLayers = 4 };

    // Gives the first four layers of mask the stencil bits 3, 2, 1, 0.
    explicit LightingLayers(uint32_t mask = 0);

    // The layer's stencil bit, or -1; a layer outside 0-31 (renderer
    // layers come from files) has none.
    int GetStencilBit(int layer) const;

    uint32_t lightingLayerMask;
    int32_t layerToStencilBit[kLayerCount];
    // Layers of the mask, including those past the fourth.
    int32_t layerCount;
};

// The layers that at least one light with a non-empty culling mask leaves
// out; 0 without lights.
uint32_t CalculateLightingLayers();
// Stencil bits of the layers a light with this culling mask leaves out.
uint32_t LightMask(uint32_t cullingMask, const LightingLayers& layers);
