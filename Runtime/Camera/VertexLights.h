#pragma once
// Fixed-function vertex lights: the per-light record and the eight-light
// shader constants built from records, active lights or light components.
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <vector>

class Light;
struct ShaderPassContext;
struct VisibleNode;

enum { kMaxVertexLightSlots = 8 };

// Fills the light's vertex-light record; part of its precalculation.
void CalculateVertexLightData(const SharedLightData& light, GfxVertexLight& out);
// More than eight lights are cut to eight; count 0 clears the vertex lights.
void SetupVertexLightShaderParams(int count, const GfxVertexLight* lights, ShaderPassContext& context);
void SetupVertexLights(int count, const ActiveLight* const* lights, ShaderPassContext& context);
// Null entries are skipped; also sets the fixed-function ambient colour.
void SetupVertexLights(const std::vector<Light*>& lights, ShaderPassContext& context);
// Appends min(count, 8) as an int32 and that many active-light pointers, in
// list order, at the next 8-byte boundary; returns where.
size_t FindVertexLightsForObject(dynamic_array<uint8_t>& blocks, const CulledLight* lights, unsigned count,
                                 const ActiveLights& activeLights, const VisibleNode& node);
