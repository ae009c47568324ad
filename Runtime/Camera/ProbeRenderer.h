#pragma once
// A pooled pair of render textures that one reflection probe is rendered
// into and filtered with: the faces go into the render target, the blur
// alternates between it and the scratch texture, and the finished mip chain
// ends in the render target.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/Hash128.h"
#include <cstdint>

class ReflectionProbe;
class RenderTexture;

typedef Hash128 ProbeRendererKey;

class ProbeRenderer
{
public:
    ProbeRenderer() : free(true) {}
    ProbeRenderer(RenderTexture* target, RenderTexture* scratchTexture);

    // A quad probe renders flat, a cube probe (or none: the sky only) into
    // the faces of the mask.
    void Render(ReflectionProbe* probe, int faceMask, bool useOcclusionCulling);
    static void RenderCube(ReflectionProbe* probe, RenderTexture* target, int faceMask, bool useOcclusionCulling);
    static void RenderQuad(ReflectionProbe& probe, RenderTexture* target, int faceMask, bool useOcclusionCulling);
    // Blurs the mip levels first..last of the faces; nothing without mips.
    void Convolve(bool scratchReady, int faceMask, uint32_t firstLevel, uint32_t lastLevel, bool finish);
    void Convolve() { Convolve(false, 63, 0, ~0u, true); }

    RenderTexture* GetRenderTarget() const { return renderTarget; }
    RenderTexture* GetScratch() const { return scratch; }

    ProbeRendererKey key;
    bool free;
    PPtr<RenderTexture> renderTarget;
    PPtr<RenderTexture> scratch;
};

// The background colour a probe renders with: each colour channel through
// eight bits (above 1 stays 1), alpha 1.
struct ColorRGBAf;
ColorRGBAf ProbeBackgroundColor(const ColorRGBAf& color);
