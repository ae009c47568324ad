#pragma once
// What the forward loop set up for the previous pass record. A record whose
// state equals it draws without setting the pass again, and can join the
// pending batch.
#include <cstdint>

class Shader;
struct ForwardLightsBlock;
namespace Norvo { class Material; }
namespace Prismal { class Pass; }

struct ForwardShaderRenderState
{
    enum : uint32_t
    {
        kSubShaderMask = 0x7FFF,
        kOddNegativeScale = 1u << 15,
        kWithinShadowRange = 1u << 16,
    };

    Norvo::Material* material = nullptr;
    Shader* shader = nullptr;
    // Of the renderer's custom property block; 0 without one.
    uint32_t customPropertiesHash = 0;
    uint32_t flags = 0;
    uint32_t lightmapIndices = 0;
    float lodFade = 0.0F;
    Prismal::Pass* pass = nullptr;
    const ForwardLightsBlock* lightBlock = nullptr;

    bool operator==(const ForwardShaderRenderState& other) const;
    bool operator!=(const ForwardShaderRenderState& other) const { return !(*this == other); }
};
