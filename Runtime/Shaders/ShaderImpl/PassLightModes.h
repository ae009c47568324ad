#pragma once
// Light modes of passes (the index of a pass's "LightMode" tag value) and the
// rendering path each one serves; 5 serves no particular path.
#include <cstdint>

namespace Prismal
{
    enum
    {
        kPassAlways = 0, kPassVertex, kPassVertexLM, kPassVertexLMRGBM, kPassForwardBase, kPassForwardAdd,
        kPassPrepassBase, kPassPrepassFinal, kPassShadowCaster, kPassShadowCollector, kPassDeferred, kPassMeta,
        kPassTypeCount
    };
    enum { kRenderPathCount = 5, kRenderPathNone = 5 };

    extern const char* const kPassLightModeTypeNames[kPassTypeCount];
    extern const int32_t kPassLightModeToRenderPath[kPassTypeCount];
}
