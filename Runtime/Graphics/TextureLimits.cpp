/*
 * Keeps two process-wide integers and offers two hook slots that the texture system can fill.
 * Readers get the stored values directly, without passing through a hook.
 */
#include "Runtime/Graphics/TextureLimits.h"

namespace
{
    int gAnisoLimit = TextureLimits::kAnisoEnable;
    int gMasterTextureLimit = 0;
}

constinit HookSlot<TextureLimits::ReloadAllTexturesHook> gReloadAllTexturesHook;

constinit HookSlot<TextureLimits::AnisoLimitHook> gAnisoLimitHook;

void TextureLimits::SetAnisoLimit(int mode)
{
    // An installed hook replaces the store, so the hook has to call StoreAnisoLimit for
    // GetAnisoLimit to change.
    if (const AnisoLimitHook setAnisoLimit = gAnisoLimitHook.Get())
        setAnisoLimit(mode);
    else
        gAnisoLimit = mode;
}

void TextureLimits::StoreAnisoLimit(int mode)
{
    gAnisoLimit = mode;
}

int TextureLimits::GetAnisoLimit()
{
    return gAnisoLimit;
}

void TextureLimits::SetMasterTextureLimit(int limit, bool reload)
{
    if (limit == gMasterTextureLimit)
        return;
    // Stored before the hook runs, so a reload that asks GetMasterTextureLimit gets the new value.
    gMasterTextureLimit = limit;
    if (!reload)
        return;
    if (const ReloadAllTexturesHook reloadAllTextures = gReloadAllTexturesHook.Get())
        reloadAllTextures(limit);
}

int TextureLimits::GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}
