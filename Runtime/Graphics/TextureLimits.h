#pragma once
#include "Runtime/Core/Hook.h"
// The limits every texture follows: the anisotropic filtering mode and the
// master texture limit (the mip level at which every texture starts). The
// quality settings push them; the texture system reads them and installs how
// loaded textures are reloaded when the limit changes. Main thread only.
class TextureLimits
{
public:
    enum AnisotropicFiltering
    {
        kAnisoDisable = 0,
        kAnisoEnable = 1,
        kAnisoForceEnable = 2
    };

    // With the texture system's hook installed the mode goes to it (it
    // stores the mode and re-applies every texture); else only stored.
    static void SetAnisoLimit(int mode);
    static int GetAnisoLimit();
    static void StoreAnisoLimit(int mode);
    typedef void (*AnisoLimitHook)(int mode);

    // With reload, a changed limit reloads every loaded texture; an
    // unchanged one does nothing at all.
    static void SetMasterTextureLimit(int limit, bool reload);
    static int GetMasterTextureLimit();

    typedef void (*ReloadAllTexturesHook)(int limit);
};
extern HookSlot<TextureLimits::AnisoLimitHook> gAnisoLimitHook;
extern HookSlot<TextureLimits::ReloadAllTexturesHook> gReloadAllTexturesHook;
