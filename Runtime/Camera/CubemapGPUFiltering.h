#pragma once
// The pixel work of realtime reflection probes, drawn on the GPU with the
// built-in hidden shaders "Hidden/CubeBlend", "Hidden/CubeCopy" and
// "Hidden/CubeBlur": a blend of two cube textures into every face and mip of
// a cube render texture, the blurred mip chain, and one face of one level.
#include <cstdint>

class GfxDevice;
class RenderTexture;
class Texture;

// Draws A and B blended by value (clamped to 0..1) into every face and mip
// level of the target; false, drawing nothing, without the blend shader.
bool CubemapGPUBlend(Texture* a, Texture* b, float value, RenderTexture* target);

// Blurs levels first..last of the faces in the mask, alternating between A
// (even levels) and B (odd levels); with finish and a complete chain the
// levels of A become the chain resampled at growing roughness.
void CubemapGPUConvolution(RenderTexture* a, RenderTexture* b, bool scratchReady, int faceMask, uint32_t firstLevel,
                           uint32_t lastLevel, bool finish);

// The level the finishing pass resamples for mip level `level` of a cube of
// the given width: -1 below one texel, 7 at the 1x1 level.
float ConvolutionResampleLevel(int width, int level);

// Destroys the filter materials made on first use (shutdown and tests).
void CleanupCubemapGPUFilteringMaterials();
