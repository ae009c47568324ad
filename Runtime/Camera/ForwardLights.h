#pragma once
// One forward-drawn object's light split: a main directional light for the
// base pass, extra per-pixel lights (a pass each), up to four vertex lights
// evaluated in the base pass, and the rest folded into the object's SH.
// Blocks are variable-length records appended to one byte array.
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>

struct ShaderPassContext;
struct VisibleNode;

enum FindForwardLightsFlags : uint8_t
{
    // The object's lightmap index is below 0xFFFE.
    kForwardLightsLightmapped = 1 << 0,
    // Drawn with a vertex-lit pass: every light is a vertex light.
    kForwardLightsVertexLit = 1 << 1,
    // The sub-shader has no additional-light pass.
    kForwardLightsNoAddPass = 1 << 2,
    kForwardLightsProbeCellsExist = 1 << 3,
    kForwardLightsProbesBaked = 1 << 4,
};

struct FindForwardLightsParams
{
    uint8_t flags;
    // The quality level's count; 0 on the vertex-lit path.
    int32_t pixelLightCount;
    SphericalHarmonicsL2 ambientSH;
};

struct ForwardLightsBlock
{
    enum
    {
        kMaxVertexLights = 4,
        kMaxVertexLitLights = 8,
        // Blocks and their pointer arrays start on this boundary in the byte array.
        kAlignment = 8,
    };

    SphericalHarmonicsL2 sh;
    const ActiveLight* mainLight;
    int32_t addLightCount;
    int32_t vertexLightCount;
    // Colour factors of the last additional pixel light and the last vertex light.
    float lastAddLightFade;
    float lastVertexLightFade;

    // Directly behind the block: the additional pixel lights, then the vertex lights.
    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    const ActiveLight* const* GetVertexLights() const { return GetLights() + addLightCount; }
};

static_assert(sizeof(ForwardLightsBlock) % ForwardLightsBlock::kAlignment == 0,
              "the pointer array behind a block stays aligned");

// Appends the object's block at the next aligned offset and returns that offset.
size_t FindForwardLightsForObject(dynamic_array<uint8_t>& blocks, const CulledLight* lights, unsigned count,
                                  const ActiveLights& activeLights, const VisibleNode& node,
                                  const FindForwardLightsParams& params);

inline const ForwardLightsBlock& GetForwardLightsBlock(const dynamic_array<uint8_t>& blocks, size_t offset)
{
    return *reinterpret_cast<const ForwardLightsBlock*>(blocks.data() + offset);
}

// Constants and keywords of the base pass: vertex lights and the main light.
// The block has at most four vertex lights.
void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext& context);
// Constants and keywords of one additional-light pass.
void SetupForwardAddLight(const SharedLightData& light, float fade, ShaderPassContext& context);
// The same with the light's matrix worked out before (CalculateLightMatrix);
// null for a light that has none, which leaves the matrix as it is.
void SetupForwardAddLight(const SharedLightData& light, float fade, const Matrix4x4f* lightMatrix,
                          ShaderPassContext& context);
