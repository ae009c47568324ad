#pragma once
// The player's active colour space, read from the player settings once they
// exist and cached for the process.
#include <cstdint>
#include "Runtime/Core/Hook.h"

enum ColorSpace : int32_t
{
    kColorSpaceUnset = -1, // no player settings yet
    kColorSpaceGamma = 0,
    kColorSpaceLinear = 1,
};

// The player settings install how their validated colour space is read (the
// requested one, or gamma when the device cannot read and write sRGB
// textures). The hook answers false while the settings do not exist yet;
// without a hook they do not exist.
typedef bool (*ValidatedColorSpaceFunc)(ColorSpace* colorSpace);
extern HookSlot<ValidatedColorSpaceFunc> gValidatedColorSpaceHook;

// kColorSpaceUnset, uncached, until the settings exist. While native tests
// run, a colour space already in the cache wins over the settings.
ColorSpace GetActiveColorSpace();
ColorSpace GetCachedActiveColorSpace();
// Nothing restores the previous value.
void SetActiveColorSpaceForTests(ColorSpace colorSpace);
