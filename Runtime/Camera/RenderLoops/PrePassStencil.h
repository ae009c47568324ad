#pragma once
// The stencil byte of the light pre-pass: what the base pass writes per
// object and how each light's draw tests it, so a light touches only the
// pixels it may light (its layers, lightmapped objects for mixed lights, and
// for small lights only the surfaces inside their volume).
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include <cstdint>

class AABB;
class Matrix4x4f;

enum PrePassStencilBits : uint32_t
{
    kPrePassStencilDrawn = 0x80,
    // Neither lightmapped nor lit by light probes.
    kPrePassStencilDynamicallyLit = 0x40,
    kPrePassStencilBeyondShadowDistance = 0x20,
    // Transient: a light's volume mark, cleared by its draw.
    kPrePassStencilLightVolume = 0x10,
    // The base pass never writes the volume bit.
    kPrePassBaseWriteMask = 0xEF,
};

// An object whose bounds straddle the shadow distance counts as within it.
bool IsWithinShadowDistance(float distanceAlongView, const AABB& worldBounds, const Matrix4x4f& worldToCamera,
                            float shadowDistance);
// layerStencilBit -1: the object's layer has no bit.
uint32_t CalculateBasePassStencil(bool lightmapped, bool usesProbes, bool withinShadowDistance, int layerStencilBit);
// Writes the reference wherever the base pass draws.
GfxStencilState BasePassStencilState();
GfxStencilState NoStencilState();

// What a light's draw compares against: a realtime light lights every
// base-pass pixel, a mixed one only dynamically lit ones.
struct PrePassLightStencil
{
    uint32_t reference;
    uint32_t readMask;
};
PrePassLightStencil GetPrePassLightStencil(int bakedState);

// Only realtime spot and point lights that cross neither clip plane mark
// their volume first.
bool NeedsLightVolumeMark(int lightType, int bakedState, bool intersectsNear, bool intersectsFar);
// A local light that holds the camera but ends before the far plane is
// drawn by its back faces, testing Greater.
bool DrawLightFromInside(int lightType, bool intersectsNear, bool intersectsFar);
// Sets bit 4 where exactly one face of the volume fails the depth test;
// lightMask holds the stencil bits of the layers the light leaves out.
GfxStencilState LightVolumeMarkStencilState(uint32_t lightMask, int& reference);
// The light's own draw; with the mark it also clears it wherever it draws.
GfxStencilState LightDrawStencilState(const PrePassLightStencil& mode, uint32_t lightMask, bool withMark, int& reference);
