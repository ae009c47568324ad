/*
 * Asks the installed hook for the colour space on demand and keeps the last successful answer in
 * one process-wide atomic, which a failed query leaves untouched.
 */
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/Argv.h"
#include <atomic>

namespace
{
    // Every writer stores the value derived from the same settings, so relaxed
    // ordering is enough.
    std::atomic<ColorSpace> gCachedActiveColorSpace{kColorSpaceUnset};
}

constinit HookSlot<ValidatedColorSpaceFunc> gValidatedColorSpaceHook;

ColorSpace GetActiveColorSpace()
{
    const ColorSpace cached = gCachedActiveColorSpace.load(std::memory_order_relaxed);
    // Outside native tests the cached value is not returned here, so each call asks the hook again
    // and GetCachedActiveColorSpace sees the newest successful answer.
    if (IsRunningUnitTests() && cached != kColorSpaceUnset)
        return cached;

    ColorSpace validated = kColorSpaceUnset;
    ValidatedColorSpaceFunc hook = gValidatedColorSpaceHook.Get();
    if (hook == nullptr || !hook(&validated))
        return kColorSpaceUnset;

    gCachedActiveColorSpace.store(validated, std::memory_order_relaxed);
    return validated;
}

ColorSpace GetCachedActiveColorSpace()
{
    return gCachedActiveColorSpace.load(std::memory_order_relaxed);
}

void SetActiveColorSpaceForTests(ColorSpace colorSpace)
{
    gCachedActiveColorSpace.store(colorSpace, std::memory_order_relaxed);
}
