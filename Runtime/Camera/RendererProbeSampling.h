#pragma once
// What one renderer takes from probes: SH lighting from the light probes (or
// the scene's ambient probe) and a reflection sample from the reflection
// probes (or the default sample).
#include "Runtime/Geometry/AABB.h"

class BaseRenderer;
class RenderNodeQueue;
struct ReflectionSample;
struct SphericalHarmonicsL2;
struct VisibleNode;

// cellsAvailable: the light probes have cells and positions; probesBaked:
// they have positions. A lightmapped renderer never samples light probes.
// Also called from culling jobs: only reads the renderer.
bool IsUsingLightProbesForRendering(const BaseRenderer& renderer, bool cellsAvailable, bool probesBaked);

// False (sh untouched) when the renderer's light-probe mode is neither 1 nor
// 2. Mode 1 writes the walk's last cell back into the renderer.
bool GetLightProbeCoefficients(BaseRenderer& renderer, const AABB& worldBounds, SphericalHarmonicsL2& sh);

// The probe SH when useProbes and the renderer samples probes, else ambient.
void GetAmbientAndLightProbeSHConstants(const VisibleNode& node, const SphericalHarmonicsL2& ambient,
                                        bool useProbes, SphericalHarmonicsL2& sh);

void GetReflectionSample(const BaseRenderer& renderer, const AABB& worldBounds,
                         const ReflectionSample& defaultSample, ReflectionSample& sample);
void GetReflectionSample(const RenderNodeQueue& queue, int nodeIndex, const AABB& worldBounds,
                         const ReflectionSample& defaultSample, ReflectionSample& sample);
