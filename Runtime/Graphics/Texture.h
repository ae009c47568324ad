#pragma once
// The base of every texture asset: the device handle, the sampler settings,
// how shaders decode the texels, texel size and mip count, a small reference
// count, and the quality controls that act on all textures at once (master
// texture limit, anisotropic mode). UploadTexture2DData is the one road of
// 2-D pixels to the device. Main thread only, except UploadTexture2DData.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Graphics/TextureTypes.h"

class GfxDevice;

class Texture : public NamedObject
{
    DECLARE_OBJECT_CLASS(Texture, NamedObject, 27)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum AnisotropicFiltering
    {
        kAnisoDisable = 0,
        kAnisoEnable = 1,
        kAnisoForceEnable = 2
    };

    Texture(MemLabelId label, ObjectCreationMode mode);
    ~Texture() override;

    void MainThreadCleanup() override;
    void CheckConsistency() override;
    void Reset() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    // The object's own memory and its device copy; kinds that keep more
    // (a second device texture, pixels outside the object) add theirs.
    size_t GetRuntimeMemorySize() const override;

    virtual TextureDimension GetDimension() const = 0;
    virtual ShadowSamplingMode GetShadowSamplingMode() const { return kShadowSamplingNone; }
    virtual int GetStorageMemorySize() const = 0;
    // The handle of the texture's unscaled form; the plain handle by default.
    virtual TextureID GetUnscaledTextureID() const { return m_TexID; }
    // The size of the stored data and the size on the device.
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual bool IsNPOTAllowed() const { return false; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const { return m_MipCount > 1; }
    virtual int CountMipmaps() const { return m_MipCount; }
    virtual void ApplySettings();
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void UploadToGfxDevice() = 0;
    virtual bool ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool chooseLevelBySize, int imageIndex) const = 0;

    TextureID GetTextureID() const { return m_TexID; }
    // A render texture's vertical texel size may be negative.
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    TextureUsageMode GetUsageMode() const { return m_UsageMode; }
    TextureColorSpace GetStoredColorSpace() const { return m_ColorSpace; }
    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    TextureSettings& GetSettings() { return m_TextureSettings; }

    // Each applies only a changed value (a NaN bias always applies).
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetMipMapBiasNoDirty(float bias) { SetMipMapBias(bias); }
    void SetUsageMode(TextureUsageMode mode);
    void SetStoredColorSpace(TextureColorSpace space);
    void SetUsageModeNoDirtyNoApply(TextureUsageMode mode) { m_UsageMode = mode; }
    void SetStoredColorSpaceNoDirtyNoApply(TextureColorSpace space) { m_ColorSpace = space; }

    intptr_t GetNativeTexturePtr();

    // The engine's holders of a texture (a download handler). The count is
    // not atomic; the release that takes it from 1 to 0 destroys the
    // texture unless a script holds it too: then it is the script's, as a
    // texture it made is, until it destroys it or lets it go.
    void Retain() { ++m_RefCount; }
    void Release();
    int GetRefCount() const { return m_RefCount; }

    // The colour space uploads and sampler settings use: the stored one
    // when the player renders linear, linear otherwise.
    TextureColorSpace GetActiveTextureColorSpace() const;

    static int GetMasterTextureLimit();
    static void SetMasterTextureLimit(int limit, bool reloadTextures);
    static void SetAnisoLimit(int mode);
    static int GetAnisoLimit();
    static void SetGlobalAnisoLimits(int forcedMin, int globalMax);
    static void ReloadAll(bool unload, bool load, bool forceUnloadAll);
    // Procedural textures reload through their materials, which install
    // gProceduralReloadHook.
    typedef void (*ProceduralReloadHook)(bool unload, bool load);

    // The map from device handles to the textures behind them.
    static Texture* FindTextureByID(TextureID id);
    static void AddTextureToIDMap(TextureID id, Texture* texture);
    static void RemoveTextureFromIDMap(TextureID id);

    // Applies the master texture limit and the device's maximum size, then
    // uploads; false for crunched data that is missing or does not decode.
    static bool UploadTexture2DData(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int mipCount,
                                    TextureFormat format, uint32_t uploadFlags, TextureUsageMode usageMode, TextureColorSpace colorSpace,
                                    int masterTextureLimit, GfxDevice& device);

    // For the class registration's hooks and tests.
    static void InitializeClass();
    static void CleanupClass();

protected:
    // The bytes the devices recorded with the memory profiler for a device
    // texture: they are the bulk of a texture's memory.
    static size_t GetDeviceMemorySize(TextureID id);

    TextureSettings m_TextureSettings;
    TextureID m_TexID;
    TextureUsageMode m_UsageMode = kTexUsageNone;
    TextureColorSpace m_ColorSpace = kTexColorSpaceLinear;
    int m_RefCount = 0;
    float m_TexelSizeX = 1.0F;
    float m_TexelSizeY = 1.0F;
    int m_MipCount = 1;

private:
    static void SetAnisoLimitInternal(int mode, bool forced);
};
extern HookSlot<Texture::ProceduralReloadHook> gProceduralReloadHook;
// Sprites keep what they took from their textures' sizes: the sprite class
// installs how every loaded sprite recomputes it after textures reload.
typedef void (*SpriteReloadHook)();
extern HookSlot<SpriteReloadHook> gSpriteReloadHook;

void RegisterClass_Texture();
