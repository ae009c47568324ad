#pragma once
// The one manager of the scenes' reflection probes. It answers, for an
// object's bounds, the reflection sample to draw with; with no cube probe
// slots that is the default sample built from the scene's default
// reflection cubemap, which the render settings hand over. Main thread only.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/ReflectionSample.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Texture;
class Transform;

class ReflectionProbes
{
public:
    ReflectionProbes();

    // The render settings' class set-up creates and destroys the manager.
    static void InitializeClass();
    static void CleanupClass();

    // A null default texture stands for the built-in black cube.
    void SetDefaultTexture(PPtr<Texture> texture, float intensity);
    // The default texture when it resolves, else the black cube (null
    // before the built-in textures exist).
    Texture* GetDefaultTexture() const;
    float GetDefaultIntensity() const { return m_DefaultIntensity; }
    Vector4f CalculateHDRDecodeValuesForDefaultTexture() const;
    ReflectionSample GetDefaultSample() const { return m_DefaultSample; }

    // Rebuilds the per-slot data and the default sample.
    void UpdateSampleData();

    // The sample for an object's bounds, its probe anchor and its usage.
    void GetSample(const AABB& worldBounds, PPtr<Transform> anchor, int usage, ReflectionSample& sample) const;
    // The same for a queued render node: samplingBounds as adjusted for its
    // anchor when it was queued; anchorSlot all bits set for none.
    void GetSample(const AABB& worldBounds, const AABB& samplingBounds, uint32_t anchorSlot, int32_t anchorImportance,
                   int usage, ReflectionSample& sample) const;

    size_t GetCubeSlotCount() const { return m_CubeBounds.size(); }

private:
    ReflectionSample GenerateDefaultSample() const;

    PPtr<Texture> m_DefaultTexture;
    float m_DefaultIntensity;
    dynamic_array<AABB> m_CubeBounds;
    ReflectionSample m_DefaultSample;
};

// Created on first use when the class set-up has not run.
ReflectionProbes& GetReflectionProbes();
