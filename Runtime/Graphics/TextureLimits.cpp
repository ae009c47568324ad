#include "Runtime/Graphics/TextureLimits.h"

namespace
{
    int gAnisoLimit = TextureLimits::kAnisoEnable;
    int gMasterTextureLimit = 0;
    TextureLimits::ReloadAllTexturesHook gReloadAllTextures = nullptr;
}

void TextureLimits::SetAnisoLimit(int mode)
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
    gMasterTextureLimit = limit;
    if (reload && gReloadAllTextures != nullptr)
        gReloadAllTextures(limit);
}

int TextureLimits::GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}

void TextureLimits::SetReloadAllTexturesHook(ReloadAllTexturesHook hook)
{
    gReloadAllTextures = hook;
}
