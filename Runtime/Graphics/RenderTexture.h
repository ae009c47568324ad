#pragma once
// The texture the device renders into. It holds settings until Create asks
// the device for its surfaces (colour, depth and, for multisampled targets
// on devices that do not resolve by themselves, a resolved colour surface);
// while the surfaces exist every setting is frozen. All render textures are
// kept in one registry for counts and memory estimates. SetActive and the
// surface operations live in RenderTextureActive.cpp. Main thread only.
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Utilities/LinkedList.h"
#include <cstdint>

struct ShaderPassContext;

enum
{
    kRenderTextureFormatCount = 22,
    kDepthBufferFormatCount = 3,
    kRTFormatShadowMap = 3,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
};

// Bytes per pixel of each colour format and each depth format.
extern const int kRenderTextureFormatBPP[kRenderTextureFormatCount];
extern const int kDepthFormatBPP[kDepthBufferFormatCount];

// The depth-bit count of script calls as a depth format: 0 or less none,
// up to 16 the 16-bit buffer, more depth with stencil.
DepthBufferFormat DepthBufferFormatFromBits(int bits);

typedef int32_t CubemapFace;

class RenderTexture : public Texture
{
    DECLARE_OBJECT_CLASS(RenderTexture, Texture, 84)
    DECLARE_OBJECT_SERIALIZE()
public:
    // SetActive options.
    enum
    {
        kKeepViewport = 1,
        kDontRestoreColor = 4,
        kDontRestoreDepth = 8,
    };

    RenderTexture(MemLabelId label, ObjectCreationMode mode);
    ~RenderTexture() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // The estimate times the sample count, at most INT32_MAX.
    size_t GetRuntimeMemorySize() const override;

    TextureDimension GetDimension() const override { return m_Dimension; }
    ShadowSamplingMode GetShadowSamplingMode() const override { return m_ShadowSamplingMode; }
    int GetStorageMemorySize() const override { return 0; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ApplySettings() override;
    // A device reload does not re-create surfaces: ReleaseAll drops them.
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImageImpl(ImageReference*, ImageReference::BlitMode, bool, int) const override { return false; }

    // Settings; each refuses (and logs) while the texture is created.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetAntiAliasing(int antiAliasing);
    void SetDepthFormat(DepthBufferFormat format);
    void SetColorFormat(RenderTextureFormat format);
    void SetMipMap(bool mipMap);
    void SetGenerateMips(bool generateMips);
    void SetSRGBReadWrite(bool sRGB);
    void SetDimension(TextureDimension dimension);
    void SetVolumeDepth(int depth);
    void SetVR(bool vr);
    void SetEnableRandomWrite(bool randomWrite);
    // Only for shadow maps; works on created textures too.
    void SetShadowSamplingMode(ShadowSamplingMode mode);
    void SetCreatedFromScript(bool fromScript) { m_CreatedFromScript = fromScript; }
    void SetDepthResolveTarget(bool resolveTarget) { m_DepthResolveTarget = resolveTarget; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    RenderTextureFormat GetColorFormat() const { return m_ColorFormat; }
    DepthBufferFormat GetDepthFormat() const { return m_DepthFormat; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetVR() const { return m_VRUsage; }
    bool GetEnableRandomWrite() const { return m_EnableRandomWrite; }
    bool GetCreatedFromScript() const { return m_CreatedFromScript; }
    bool GetDepthResolveTarget() const { return m_DepthResolveTarget; }
    bool GetInvertProjection() const { return m_InvertProjection; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }
    bool IsSecondaryTextureIDUsed() const { return m_SecondaryTexIDUsed; }
    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolvedColorSurfaceHandle() const { return m_ResolvedColorHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }
    int64_t GetRegisteredSizeForStats() const { return m_RegisteredSizeForStats; }

    static bool GetSupportedMipMapFlag(bool mipMap);

    // True when the texture is (now) created.
    bool Create();
    bool IsCreated() const { return m_ColorHandle.IsValid() || m_DepthHandle.IsValid(); }
    void Release();
    // Null without the texture or render-texture support, or when it
    // cannot be created.
    static RenderTexture* EnsureRenderTextureIsCreated(RenderTexture* texture);

    void CorrectVerticalTexelSize(bool positive);
    void SetGlobalProperty(Prismal::FastPropertyName name, ShaderPassContext& context);

    // Bytes of colour and depth, without anti-aliasing; computed in 64 bits
    // and at most INT32_MAX. An unknown format counts 0 bytes.
    static int EstimateRenderTextureSize(int width, int height, int depth, RenderTextureFormat format,
                                         DepthBufferFormat depthFormat, TextureDimension dimension, bool mipMap);
    static int64_t EstimateRenderTextureSize64(int width, int height, int depth, RenderTextureFormat format,
                                               DepthBufferFormat depthFormat, TextureDimension dimension, bool mipMap);
    // The exact estimate times the sample count.
    int64_t GetRuntimeMemorySize64() const;

    // The registry of all render textures.
    static int GetLiveRenderTextureCount();
    static int GetCreatedRenderTextureCount();
    // At most INT32_MAX.
    static int GetCreatedRenderTextureBytes();
    // Binds the back buffer, then releases every render texture.
    static void ReleaseAll();

    // Active targets (RenderTextureActive.cpp). A null texture is the back
    // buffer.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, CubemapFace face = -1, unsigned options = 0);
    static bool SetActive(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture** textures,
                          int mipLevel = 0, CubemapFace face = -1, unsigned options = 0);
    static bool SetActive(const GfxRenderTargetSetup& setup, RenderTexture** textures, unsigned options = 0);
    static RenderTexture* GetActive(int index = 0);
    // The level and cube face of the last set-up bound through SetActive.
    static int GetActiveMipLevel();
    static CubemapFace GetActiveCubemapFace();
    // SetActive(null): the back buffer.
    static void SetActiveBackBuffer() { SetActive(nullptr, 0, -1, 0); }

    void ResolveAntiAliasedSurface();
    void GrabPixels(int x, int y, int width, int height);
    void DiscardContents();
    void DiscardContents(bool color, bool depth);
    void MarkRestoreExpected();

    static void InitializeClass();
    static void CleanupClass();

private:
    bool RefuseWhenCreated(const char* message) const;
    void UpdateExtents(bool mipFlag);
    void DestroySurfaces();
    static void BindBackBuffer();

    int m_Width = 256;
    int m_Height = 256;
    int m_AntiAliasing = 1;
    int m_VolumeDepth = 1;
    RenderTextureFormat m_ColorFormat = kRTFormatARGB32;
    DepthBufferFormat m_DepthFormat = kDepthFormat24;
    TextureDimension m_Dimension = kTexDim2D;
    ShadowSamplingMode m_ShadowSamplingMode = kShadowSamplingNone;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_VRUsage = false;
    bool m_EnableRandomWrite = false;
    bool m_CreatedFromScript = false;
    bool m_DepthResolveTarget = false;
    bool m_InvertProjection = true;
    TextureID m_SecondaryTexID;
    RenderSurfaceHandle m_ColorHandle;
    RenderSurfaceHandle m_ResolvedColorHandle;
    RenderSurfaceHandle m_DepthHandle;
    // Exact, so the device's 64-bit total gets back what it was given.
    int64_t m_RegisteredSizeForStats = 0;
    ListNode<RenderTexture> m_RenderTexturesNode;
    bool m_SecondaryTexIDUsed = false;
};

// What render textures need of the cameras until the camera subsystem
// provides it; the cameras (and tests) install it.
struct RenderTextureCameraServices
{
    // False without a current camera; its screen viewport in whole pixels.
    bool (*getCurrentCameraScreenViewport)(RectInt& viewport) = nullptr;
    // False unless a current camera is rendering now; its pixel rectangle.
    bool (*getRenderingCameraRect)(Rectf& rect) = nullptr;
    // Every camera forgets the surface.
    void (*onRenderSurfaceDestroyed)(RenderSurfaceBase* surface, RenderTexture* texture) = nullptr;
};
extern HookSlot<RenderTextureCameraServices> gRenderTextureCameraHooks;

// Null: the back buffer's answer.
bool RenderTextureSupportsStencil(RenderTexture* texture);
// Null: the back buffer's surfaces.
void RenderTextureDiscardContents(RenderTexture* texture, bool color, bool depth);
// Whole pixels: rounded position, edges rounded on the far side.
RectInt RectfToRectInt(const Rectf& rect);

void RegisterClass_RenderTexture();
