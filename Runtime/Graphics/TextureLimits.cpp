#include "Runtime/Graphics/TextureLimits.h"

namespace
{
    int gAnisoLimit = TextureLimits::kAnisoEnable;
    int gMasterTextureLimit = 0;
    TextureLimits::ReloadAllTexturesHook gReloadAllTextures = nullptr;
    TextureLimits::AnisoLimitHook gAnisoLimitHook = nullptr;
}

void TextureLimits::SetAnisoLimit(int mode)
{
    if (gAnisoLimitHook != nullptr)
        gAnisoLimitHook(mode);
    else
        gAnisoLimit = mode;
}

void TextureLimits::StoreAnisoLimit(int mode)
{
    gAnisoLimit = mode;
}

TextureLimits::AnisoLimitHook TextureLimits::SetAnisoLimitHook(AnisoLimitHook hook)
{
    AnisoLimitHook previous = gAnisoLimitHook;
    gAnisoLimitHook = hook;
    return previous;
}

int TextureLimits::GetAnisoLimit()
{
    return gAnisoLimit;
}

void TextureLimits::SetMasterTextureLimit(int limit, bool reload)
{
    if (limit == gMasterTextureLimit)
        return;
    gMasterTextureLimit = limit;
    if (reload && gReloadAllTextures != nullptr)
        gReloadAllTextures(limit);
}

int TextureLimits::GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}

TextureLimits::ReloadAllTexturesHook TextureLimits::SetReloadAllTexturesHook(ReloadAllTexturesHook hook)
{
    ReloadAllTexturesHook previous = gReloadAllTextures;
    gReloadAllTextures = hook;
    return previous;
}
