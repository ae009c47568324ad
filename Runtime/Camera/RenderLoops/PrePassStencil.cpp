/*
 * Builds the stencil values and states with which the base pass tags pixels and each light picks
 * the ones it lights. The base pass writes the byte from CalculateBasePassStencil through
 * BasePassStencilState. A light takes its compare values from GetPrePassLightStencil and, where
 * NeedsLightVolumeMark agrees, its volume is marked with LightVolumeMarkStencilState before the
 * draw with LightDrawStencilState, which tests and clears that mark.
 */
#include "Runtime/Camera/RenderLoops/PrePassStencil.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/GfxDevice/GfxDeviceStateEnums.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include <cmath>

namespace
{
    const uint32_t kMixedLightBits = kPrePassStencilDrawn | kPrePassStencilDynamicallyLit;

    GfxStencilState SameOnBothFaces(CompareFunction func, StencilOp pass, StencilOp fail, StencilOp depthFail)
    {
        GfxStencilState state;
        state.stencilEnable = true;
        state.stencilFuncFront = state.stencilFuncBack = uint8_t(func);
        state.stencilPassOpFront = state.stencilPassOpBack = uint8_t(pass);
        state.stencilFailOpFront = state.stencilFailOpBack = uint8_t(fail);
        state.stencilZFailOpFront = state.stencilZFailOpBack = uint8_t(depthFail);
        return state;
    }

    bool IsLocalLight(int lightType) { return lightType == kLightSpot || lightType == kLightPoint; }
}

bool IsWithinShadowDistance(float distanceAlongView, const AABB& worldBounds, const Matrix4x4f& worldToCamera,
                            float shadowDistance)
{
    if (distanceAlongView <= shadowDistance)
        return true;
    const Vector3f& extent = worldBounds.GetExtent();
    // The absolute values of the matrix's depth row turn the box's half-sizes into its half-depth
    // along the view. With distance 55, half-depth 10 and shadow distance 50, 55 - 10 = 45, so the
    // object counts as within.
    const float extentAlongView = std::fabs(worldToCamera.m_Data[2]) * extent.x +
                                  std::fabs(worldToCamera.m_Data[6]) * extent.y +
                                  std::fabs(worldToCamera.m_Data[10]) * extent.z;
    return distanceAlongView - extentAlongView <= shadowDistance;
}

uint32_t CalculateBasePassStencil(bool lightmapped, bool usesProbes, bool withinShadowDistance, int layerStencilBit)
{
    uint32_t stencil = kPrePassStencilDrawn;
    if (!lightmapped && !usesProbes)
        stencil |= kPrePassStencilDynamicallyLit;
    if (!withinShadowDistance)
        stencil |= kPrePassStencilBeyondShadowDistance;
    // Bits 0 to 3 belong to layers; a larger index is dropped, as bit 4 is the volume mark. A
    // dynamically lit object within shadow distance on layer bit 2 gets 0x80 | 0x40 | 0x04 = 0xC4.
    if (layerStencilBit >= 0 && layerStencilBit < 4)
        stencil |= 1u << layerStencilBit;
    return stencil;
}

GfxStencilState BasePassStencilState()
{
    GfxStencilState state = SameOnBothFaces(kFuncAlways, kStencilOpReplace, kStencilOpKeep, kStencilOpKeep);
    state.readMask = 0xFF;
    state.writeMask = kPrePassBaseWriteMask;
    return state;
}

GfxStencilState NoStencilState()
{
    GfxStencilState state = SameOnBothFaces(kFuncAlways, kStencilOpKeep, kStencilOpKeep, kStencilOpKeep);
    state.stencilEnable = false;
    return state;
}

PrePassLightStencil GetPrePassLightStencil(int bakedState)
{
    if (bakedState == 1)
        return {kMixedLightBits, kMixedLightBits};
    return {kPrePassStencilDrawn, kPrePassStencilDrawn};
}

bool NeedsLightVolumeMark(int lightType, int bakedState, bool intersectsNear, bool intersectsFar)
{
    return bakedState == 0 && IsLocalLight(lightType) && !intersectsNear && !intersectsFar;
}

bool DrawLightFromInside(int lightType, bool intersectsNear, bool intersectsFar)
{
    return IsLocalLight(lightType) && intersectsNear && !intersectsFar;
}

GfxStencilState LightVolumeMarkStencilState(uint32_t lightMask, int& reference)
{
    // Invert keeps a parity: where both faces fail the depth test the bit flips twice and ends
    // clear. This needs the bit to be clear before the volume is drawn.
    GfxStencilState state = SameOnBothFaces(lightMask != 0 ? kFuncNotEqual : kFuncAlways, kStencilOpKeep, kStencilOpKeep,
                                            kStencilOpInvert);
    state.readMask = 0xFF;
    state.writeMask = kPrePassStencilLightVolume;
    reference = int(lightMask | kMixedLightBits);
    return state;
}

GfxStencilState LightDrawStencilState(const PrePassLightStencil& mode, uint32_t lightMask, bool withMark, int& reference)
{
    // With a mark, all three outcomes zero the bit, so pixels that fail the stencil or depth test
    // lose it too and the next light starts clear.
    const StencilOp op = withMark ? kStencilOpZero : kStencilOpKeep;
    GfxStencilState state = SameOnBothFaces(kFuncEqual, op, op, op);
    // Layer bits enter the read mask but not the reference, so they must be 0 in the pixel. For a
    // realtime light with lightMask 0x04 and a mark, the mask is 0x94 and the reference 0x90:
    // pixel 0xD0 passes, 0xD4 fails.
    uint32_t readMask = mode.readMask | lightMask;
    uint32_t ref = mode.reference;
    if (withMark)
    {
        readMask |= kPrePassStencilLightVolume;
        ref |= kPrePassStencilLightVolume;
    }
    state.readMask = uint8_t(readMask);
    state.writeMask = withMark ? uint8_t(kPrePassStencilLightVolume) : uint8_t(0xFF);
    reference = int(ref);
    return state;
}
