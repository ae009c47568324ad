#pragma once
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

    static void SetAnisoLimit(int mode);
    static int GetAnisoLimit();

    // With reload, a changed limit reloads every loaded texture; an
    // unchanged one does nothing at all.
    static void SetMasterTextureLimit(int limit, bool reload);
    static int GetMasterTextureLimit();

    typedef void (*ReloadAllTexturesHook)(int limit);
    // Null removes it.
    static void SetReloadAllTexturesHook(ReloadAllTexturesHook hook);
};
