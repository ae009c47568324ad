/*
 * Holds the one manager instance between initialisation and clean-up, and works out per-renderer
 * cross-fades from a camera's masks and fades without touching that instance.
 */
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Culling/LODDataArray.h"
#include <algorithm>
#include <bit>

namespace
{
    LODGroupManager* gLODGroupManager = nullptr;
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return gLODGroupManager;
}

LODGroupManager& GetLODGroupManager()
{
    return *gLODGroupManager;
}

void InitializeLODGroupManager()
{
    if (gLODGroupManager == nullptr)
        gLODGroupManager = NORVO_NEW(LODGroupManager, kMemRenderer)();
}

void CleanupLODGroupManager()
{
    NORVO_DELETE(gLODGroupManager, kMemRenderer);
    gLODGroupManager = nullptr;
}

float LODGroupManager::CalculateLODFade(unsigned recordIndex, unsigned rendererLODMask, const uint8_t* masks,
                                        const float* fades)
{
    if (rendererLODMask == 0)
        return kLODFadeDisabled;
    const unsigned mask = masks[recordIndex];
    float fade = fades[recordIndex];
    const int bits = std::popcount(mask);
    // A single selected level reports its fade as zero or below, so 0.3 becomes -0.3, which keeps
    // it apart from the positive weights of a cross-fading pair.
    if (bits == 1)
        return fade < 0.0f ? 0.0f : -fade;
    if (bits != 2)
        return kLODFadeDisabled;
    if ((rendererLODMask & mask) == mask)
        return kLODFadeDisabled;
    // The lower of two adjacent bits: a quarter of the power of two above the mask.
    const unsigned lower = std::has_single_bit(mask) ? mask : std::bit_ceil(mask) / 4;
    // With a fade of 0.3 the lower level's renderer gets 0.3 and the other one 0.7; the clamps
    // below keep the result off 0, 0.5 and 1.
    if ((rendererLODMask & lower) == 0)
        fade = 1.0f - fade;
    if (fade <= 0.5f)
        return fade < 0.0001f ? 0.0001f : std::min(0.4999f, fade);
    return fade < 0.5001f ? 0.5001f : std::min(0.9999f, fade);
}
