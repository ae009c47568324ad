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
    if (gAnisoLimitHook.Get() != nullptr)
        gAnisoLimitHook.Get()(mode);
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
    gMasterTextureLimit = limit;
    if (reload && gReloadAllTexturesHook.Get() != nullptr)
        gReloadAllTexturesHook.Get()(limit);
}

int TextureLimits::GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}
