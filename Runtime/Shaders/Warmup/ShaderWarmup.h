#pragma once
// Walks the passes to draw once so their variants compile ahead of use. The
// drawing itself (a 3-vertex chunk) is the caller's: these walkers decide
// which pass to apply with which keywords, and count.
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/Warmup/ShaderVariantSet.h"
#include <vector>

namespace Prismal
{
    class IntShader;
    class Pass;
}

// Draws one variant: applies the pass with these keywords and draws the chunk.
typedef void (*ShaderWarmupFunc)(Prismal::IntShader& shader, int subShaderIndex, Prismal::Pass& pass,
                                 const ShaderKeywordSet& keywords, void* userData);
// The run-time shader of a listed shader, or null when it cannot be loaded.
typedef Prismal::IntShader* (*ResolveWarmupShaderFunc)(int shaderInstanceID);

// Every listed variant: the first normal pass of its type in the first
// sub-shader within the LOD cap that has one. Returns the variants drawn.
int WarmupShadersImpl(const ShaderVariantSet& variants, ResolveWarmupShaderFunc resolve, ShaderWarmupFunc draw, void* userData);

struct WarmupAllCounts
{
    int shaders = 0;
    int combinations = 0;
};
// Every variant of every given shader, never a pass or a program twice.
WarmupAllCounts WarmupAllShadersImpl(const std::vector<Prismal::IntShader*>& shaders, ShaderWarmupFunc draw, void* userData);
// "Shader warmup: N shaders N combinations N.NNNs".
void PrintShaderWarmupSummary(const WarmupAllCounts& counts, double seconds);
