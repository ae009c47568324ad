/*
 * Describes a texture that can be rendered into and owns its device surfaces. Setters and loading
 * fill in the description, AwakeFromLoad clamps it and links the object into a process-wide list,
 * and Create turns it into a colour surface, a depth surface and sometimes a separate resolved
 * one. While surfaces exist most setters refuse, so a change of size or format needs Release
 * first. Create registers the surfaces in the texture ID map, RenderTextureMap and the device's
 * memory statistics, and DestroySurfaces takes back the surface map entries and the statistics.
 * The static functions at the end walk the list for totals and for releasing.
 */
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <climits>
#include <cmath>

// Bytes per pixel, indexed by colour format. The order must follow the enum, and a new format
// needs an entry here.
const int kRenderTextureFormatBPP[kRenderTextureFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8,
                                                                16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4};
// The same for depth formats; the first entry stands for no depth buffer and costs nothing.
const int kDepthFormatBPP[kDepthBufferFormatCount] = {0, 2, 4};

namespace
{
    // The process-wide registry; an intrusive list, so linking is constant time.
    List<ListNode<RenderTexture>>& RenderTextures()
    {
        // Built on first use, so it does not depend on the order in which static objects of other
        // sources are initialised.
        static List<ListNode<RenderTexture>> list;
        return list;
    }

    bool IsPowerOfTwo(int value)
    {
        return value > 0 && (value & (value - 1)) == 0;
    }

    bool IsValidColorFormat(RenderTextureFormat format)
    {
        // The unsigned cast covers both ends with one comparison: -1 becomes 4294967295 and fails
        // like any value past the count.
        return uint32_t(format) < uint32_t(kRenderTextureFormatCount);
    }

    bool IsValidDepthFormat(DepthBufferFormat format)
    {
        return uint32_t(format) < uint32_t(kDepthBufferFormatCount);
    }

    RenderTextureFormat DeviceDefaultFormat()
    {
        GfxDevice* device = GetGfxDevice();
        // Without a device a fixed format is returned, so descriptions can still be filled in.
        return device != nullptr ? device->GetDefaultRTFormat() : kRTFormatARGB32;
    }

    RenderTextureFormat DeviceDefaultHDRFormat()
    {
        GfxDevice* device = GetGfxDevice();
        return device != nullptr ? device->GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    }

    int SaturateToInt(int64_t value)
    {
        // Sizes are summed in 64 bits but some callers take an int: 3 GB, or 3221225472, is
        // reported as 2147483647 instead of turning negative.
        return int(std::min<int64_t>(std::max<int64_t>(value, 0), INT32_MAX));
    }

    // The device's 64-bit total of render-texture memory.
    void ChangeDeviceRenderTextureBytes(int64_t delta)
    {
        if (delta == 0)
            return;
        if (GfxDevice* device = GetGfxDevice())
            device->GetFrameStats().ChangeRenderTextureBytes(delta);
    }

    void WarningWithObject(const char* message, const Object* object)
    {
        DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeWarning, GetObjectInstanceID(object));
    }

    // Surface creation flags.
    enum : uint32_t
    {
        kSurfaceMipMaps = 2,
        kSurfaceSRGB = 4,
        kSurfaceShadowMap = 8,
        kSurfaceRandomWrite = 0x10,
        kSurfaceDepthResolveTarget = 0x20,
        kSurfaceNoTexture = 0x40,
        kSurfaceAutoGenerateMips = 0x80,
        kSurfaceVREye = 0x400,
        kSurfaceCreatedFromScript = 2,
    };
}

DepthBufferFormat DepthBufferFormatFromBits(int bits)
{
    // 0 and below give no depth, 1 to 16 the 16-bit format, and anything above, such as 24 or 32,
    // the 24-bit one.
    if (bits <= 0)
        return kDepthFormatNone;
    return bits <= 16 ? kDepthFormat16 : kDepthFormat24;
}

constinit HookSlot<RenderTextureCameraServices> gRenderTextureCameraHooks;

RenderTexture::RenderTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode), m_RenderTexturesNode(this)
{
    // Clamping is the starting value; loading or a caller may replace it.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    // The second ID is reserved up front, but Create decides whether a depth surface uses it. With
    // no device none is requested.
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        m_SecondaryTexID = device->CreateTextureID();
}

RenderTexture::~RenderTexture()
{
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        device->FreeTextureID(m_SecondaryTexID);
}

void RenderTexture::RegisterClass()
{
    RegisterObjectClass<RenderTexture>(kClassConcrete);
}

template<class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of these calls is the stored layout, so moving one changes how existing data is
    // read.
    TRANSFER(m_Width);
    TRANSFER(m_Height);
    TRANSFER(m_AntiAliasing);
    TRANSFER(m_DepthFormat);
    TRANSFER(m_ColorFormat);
    TRANSFER(m_MipMap);
    TRANSFER(m_GenerateMips);
    TRANSFER(m_SRGB);
    // The flags above are narrower than the alignment unit; padding here puts the settings at an
    // aligned offset.
    transfer.Align();
    TRANSFER(m_TextureSettings);
}

IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

void RenderTexture::InitializeClass()
{
    RenderTextureMap::Initialize();
    // The map holds device surfaces, so it goes with the device.
    GfxDeviceDestroyHooks hooks = gGfxDeviceDestroyHooks.Get();
    // The current hooks are read, changed in one slot and installed again, so the other slots keep
    // their values.
    hooks.cleanupRenderTextureMap = &RenderTextureMap::Cleanup;
    gGfxDeviceDestroyHooks.Install(hooks);
}

void RenderTexture::CleanupClass()
{
    GfxDeviceDestroyHooks hooks = gGfxDeviceDestroyHooks.Get();
    // The slot is cleared only while it still holds this class's function, so a hook installed
    // later by other code survives.
    if (hooks.cleanupRenderTextureMap == &RenderTextureMap::Cleanup)
    {
        hooks.cleanupRenderTextureMap = nullptr;
        gGfxDeviceDestroyHooks.Install(hooks);
    }
    RenderTextureMap::Cleanup();
}

void RenderTexture::MainThreadCleanup()
{
    // Surfaces go first, while the object is still registered; the base clean-up comes last, after
    // this class has undone its own registrations.
    Release();
    m_RenderTexturesNode.RemoveFromList();
    RemoveTextureFromIDMap(m_SecondaryTexID);
    Super::MainThreadCleanup();
}

// Shared guard of the setters: true means the message was logged and the caller must leave its
// field alone, because the surfaces were made from the old value.
bool RenderTexture::RefuseWhenCreated(const char* message) const
{
    if (!IsCreated())
        return false;
    ErrorStringObject(message, this);
    return true;
}

// Takes the mip flag as an argument because Create may have to drop mip maps that m_MipMap asks
// for. A zero size skips the divisions and leaves the old texel sizes.
void RenderTexture::UpdateExtents(bool mipFlag)
{
    m_MipCount = 1;
    if (m_Width != 0 && m_Height != 0)
    {
        m_TexelSizeX = 1.0f / float(m_Width);
        m_TexelSizeY = 1.0f / float(m_Height);
        m_MipCount = mipFlag ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
    }
}

void RenderTexture::SetWidth(int width)
{
    if (RefuseWhenCreated("Setting width of already created render texture is not supported!"))
        return;
    m_Width = width;
    UpdateExtents(m_MipMap);
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhenCreated("Setting height of already created render texture is not supported!"))
        return;
    m_Height = height;
    UpdateExtents(m_MipMap);
}

void RenderTexture::SetAntiAliasing(int antiAliasing)
{
    // The value is checked before the created state, so a bad number gets its own message. The old
    // count stays in either case.
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", this);
        return;
    }
    if (RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_AntiAliasing = antiAliasing;
}

void RenderTexture::SetDepthFormat(DepthBufferFormat format)
{
    if (!IsValidDepthFormat(format))
    {
        ErrorString("Invalid DepthBufferFormat!");
        return;
    }
    if (RefuseWhenCreated("Setting depth format of already created render texture is not supported!"))
        return;
    m_DepthFormat = format;
}

void RenderTexture::SetColorFormat(RenderTextureFormat format)
{
    // The placeholder is resolved first, so the field holds the device's concrete format and
    // comparisons with it work.
    if (format == kRTFormatDefault)
        format = DeviceDefaultFormat();
    if (!IsValidColorFormat(format))
    {
        ErrorString("Invalid RenderTextureFormat!");
        return;
    }
    if (RefuseWhenCreated("Setting color format of already created render texture is not supported!"))
        return;
    m_ColorFormat = format;
    // Anisotropic filtering is turned off for depth formats and VR targets; ApplySettings repeats
    // this for settings changed later.
    if (IsDepthRTFormat(format) || m_VRUsage)
        m_TextureSettings.m_Aniso = 0;
}

bool RenderTexture::GetSupportedMipMapFlag(bool mipMap)
{
    // A request for mip maps is quietly dropped where the device cannot generate them, so reading
    // the flag back may give false.
    return mipMap && GetGraphicsCaps().supportsAutoMipMapGeneration;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (RefuseWhenCreated("Setting mipmap mode of already created render texture is not supported!"))
        return;
    // The mip count depends on this flag, so the extents are updated with it.
    m_MipMap = GetSupportedMipMapFlag(mipMap);
    UpdateExtents(m_MipMap);
}

void RenderTexture::SetGenerateMips(bool generateMips)
{
    // With mip maps and a depth buffer, manual generation is not possible: the request is turned
    // into automatic generation with a warning, not refused.
    if (m_MipMap && m_DepthFormat != kDepthFormatNone && !generateMips)
    {
        WarningWithObject("Mipmapped RenderTextures with manual mip generation can't have depth buffer", this);
        generateMips = true;
    }
    if (RefuseWhenCreated("Setting mipmap generation of already created render texture is not supported!"))
        return;
    m_GenerateMips = generateMips;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    // The flag is kept only in linear colour space and not for the default HDR format. It reads
    // the current colour format, so SetColorFormat has to come first.
    const bool value = sRGB && GetActiveColorSpace() == kColorSpaceLinear && m_ColorFormat != DeviceDefaultHDRFormat();
    if (RefuseWhenCreated("Setting sRGB mode of already created render texture is not supported!"))
        return;
    m_SRGB = value;
}

void RenderTexture::SetDimension(TextureDimension dimension)
{
    if (RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Dimension = dimension;
}

void RenderTexture::SetVolumeDepth(int depth)
{
    if (RefuseWhenCreated("Setting volume depth of already created render texture is not supported!"))
        return;
    m_VolumeDepth = depth;
}

void RenderTexture::SetVR(bool vr)
{
    if (RefuseWhenCreated("Setting VR mode of already created render texture is not supported!"))
        return;
    m_VRUsage = vr;
}

void RenderTexture::SetEnableRandomWrite(bool randomWrite)
{
    if (RefuseWhenCreated("Setting random write mode of already created render texture is not supported!"))
        return;
    m_EnableRandomWrite = randomWrite;
}

void RenderTexture::SetShadowSamplingMode(ShadowSamplingMode mode)
{
    // The mode has a meaning for shadow maps alone. It is sampler state and not part of a surface,
    // so it may change after creation and is applied at once.
    if (mode == m_ShadowSamplingMode || m_ColorFormat != kRTFormatShadowMap)
        return;
    m_ShadowSamplingMode = mode;
    ApplySettings();
}

void RenderTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loaded values are not refused; only these clamps apply (Create reports
    // formats it cannot make).
    m_Width = std::max(m_Width, 1);
    // Loading can bring in zero or negative sizes, which would break the divisions and size checks
    // further on.
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    // Limits the range but not the value: a loaded 3 stays 3 and is brought down in Create.
    m_AntiAliasing = std::min(std::max(m_AntiAliasing, 1), 8);
    // Depth formats get no mip maps, and the clamp below disallows repeating for them.
    if (IsDepthRTFormat(m_ColorFormat))
        m_MipMap = false;
    // Cube faces are square; the width decides.
    if (m_Dimension == kTexDimCUBE)
        m_Height = m_Width;
    // Repeating is kept only for power-of-two sizes; 100 x 64 switches to clamping.
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && m_TextureSettings.m_WrapMode == kTexWrapRepeat)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    if (IsDepthRTFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    // From here the totals and ReleaseAll see this texture, created or not, until
    // MainThreadCleanup unlinks it.
    RenderTextures().push_front(m_RenderTexturesNode);
    // Comes after the clamps above, so texel sizes and mip count match the final size.
    UpdateExtents(m_MipMap);
}

// Checks the description against the device first, then picks the sample count and texture IDs,
// makes the surfaces and finally registers them. A false return leaves no usable surfaces.
// Refusals of the description are logged, while a device without render textures, or no device at
// all, returns false silently.
bool RenderTexture::Create()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.supportsRenderTextures)
        return false;
    // Calling again is harmless and keeps the existing surfaces with their contents.
    if (IsCreated())
        return true;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return false;

    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringObject("RenderTexture.Create failed: width & height must be larger than 0", this);
        return false;
    }
    if (m_Dimension == kTexDimCUBE && (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height) || m_Width != m_Height))
    {
        ErrorStringObject("RenderTexture.Create failed: cube maps must be power of two and width must match height", this);
        return false;
    }
    // Loaded formats are not checked on the way in; every table below is
    // indexed with them.
    if (!IsValidColorFormat(m_ColorFormat) || !IsValidDepthFormat(m_DepthFormat))
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", this);
        return false;
    }

    // Shrinking works on copies, so a request that is refused in the loop keeps the size it asked
    // for.
    int width = m_Width;
    int height = m_Height;
    while (!device->IsRenderTargetConfigValid(uint32_t(width), uint32_t(height), m_ColorFormat, m_DepthFormat))
    {
        // Only power-of-two sizes are shrunk, because halving keeps them so; any other size is
        // refused as it stands.
        if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", this);
            return false;
        }
        if (caps.maxRenderTextureSize <= 3)
        {
            ErrorStringObject("RenderTexture.Create failed: maxRenderTextureSize is too small", this);
            return false;
        }
        // Halving stops at 4: a device that refuses 4 x 4 refuses the request.
        if (width <= 4 && height <= 4)
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", this);
            return false;
        }
        // Each side halves until it reaches 4 and then stays: 4096 x 8 goes to 2048 x 4, then 1024
        // x 4. A side that starts below 4 is not enlarged.
        width = width > 4 ? std::max(4, width / 2) : width;
        height = height > 4 ? std::max(4, height / 2) : height;
    }
    // The accepted size is stored, so after a shrink GetWidth and GetHeight report what was made
    // and not what was asked for.
    m_Width = width;
    m_Height = height;

    // Computed after the size is settled; both the size check below and the mip decision use it.
    const bool powerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    if (!caps.supportsRenderTextureFormat[m_ColorFormat])
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", this);
        return false;
    }
    if (!powerOfTwo && caps.renderTextureNpotSupport == 0)
    {
        ErrorStringObject("RenderTexture.Create failed: non-power-of-two sizes not supported.", this);
        return false;
    }
    // Depth and shadow map formats are refused as cubes even where the device renders to colour
    // cubes.
    if (m_Dimension == kTexDimCUBE && (!caps.supportsRenderToCubemap || IsDepthRTFormat(m_ColorFormat)))
    {
        ErrorStringObject("RenderTexture.Create failed: cubemap not supported.", this);
        return false;
    }
    if (m_Dimension == kTexDim3D && (!caps.supports3DTextures || !caps.supports3DRenderTextures))
    {
        ErrorStringObject("RenderTexture.Create failed: volume texture not supported.", this);
        return false;
    }

    // True where the depth surface itself is the texture that shaders read. The colour surface is
    // then just a companion and takes no texture ID.
    const bool nativeDepth = (m_ColorFormat == kRTFormatDepth && caps.supportsNativeDepthTexture) ||
                             (m_ColorFormat == kRTFormatShadowMap && caps.supportsNativeShadowMap);
    // The depth surface holds the result here, so it cannot be left out; 16 bits replace the
    // missing format instead of failing.
    if (nativeDepth && m_DepthFormat == kDepthFormatNone)
    {
        WarningWithObject("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit "
                          "depth buffer.",
                          this);
        m_DepthFormat = kDepthFormat16;
    }

    // Placeholder formats are resolved in a local, so m_ColorFormat keeps the value it was given.
    RenderTextureFormat surfaceFormat = m_ColorFormat;
    if (surfaceFormat == kRTFormatDefaultHDR)
        surfaceFormat = DeviceDefaultHDRFormat();
    else if (surfaceFormat == kRTFormatDefault)
        surfaceFormat = DeviceDefaultFormat();

    int samples = std::min(std::max(m_AntiAliasing, 1), 8);
    if (!caps.supportsMultiSampling)
        samples = 1;
    else if (samples >= 2)
    {
        const uint32_t colorMask = IsValidColorFormat(surfaceFormat)
                                       ? (m_SRGB ? caps.supportedMSAASampleCountsSRGB : caps.supportedMSAASampleCounts)[surfaceFormat]
                                       : 0u;
        // Bit n of a mask stands for n samples, and colour and depth must both have it. If 8 is
        // asked for and the masks share just bits 2 and 4, the loop ends at 4.
        const uint32_t depthMask = caps.supportedDepthMSAASampleCounts[m_DepthFormat];
        while (samples >= 2 && ((colorMask & (1u << samples)) == 0 || (depthMask & (1u << samples)) == 0))
        {
            // Halving 2 or 3 gives 1, which needs no mask bit, so the loop can stop.
            const bool last = samples <= 3;
            samples /= 2;
            if (last)
                break;
        }
    }
    // Multisampling is used for plain 2D targets alone; cubes and volumes go on with one sample.
    if (m_Dimension != kTexDim2D)
        samples = 1;
    // Mip maps need a power-of-two size and a single sample, so a multisampled target silently has
    // none.
    const bool mipFlag = m_MipMap && caps.supportsAutoMipMapGeneration && powerOfTwo && samples < 2;
    // The device cannot resolve by itself, so a second, single-sampled colour surface has to
    // receive the result.
    const bool separateResolve = samples >= 2 && !caps.supportsMultiSampleAutoResolve;

    // These start out invalid. The surface that gets m_TexID is the one seen by materials that use
    // this texture.
    TextureID colorID, resolvedID, depthID;
    if (nativeDepth)
    {
        if (samples == 1)
            depthID = m_TexID;
        m_SecondaryTexIDUsed = false;
    }
    else
    {
        // Shaders have to read the resolved surface, so it takes the texture's ID and the
        // multisampled one goes without.
        if (separateResolve)
            resolvedID = m_TexID;
        else
            colorID = m_TexID;
        // The second ID makes the depth buffer readable next to the colour. This requires a
        // single-sampled 2D target with depth and a device that exposes stencil in a depth
        // texture.
        m_SecondaryTexIDUsed = m_Dimension == kTexDim2D && samples == 1 && m_DepthFormat != kDepthFormatNone &&
                               caps.supportsStencilInDepthTexture && !caps.buggyPackedDepthStencil;
        if (m_SecondaryTexIDUsed)
            depthID = m_SecondaryTexID;
    }

    uint32_t colorFlags = 0;
    if (mipFlag)
        colorFlags |= kSurfaceMipMaps;
    if (m_GenerateMips)
        colorFlags |= kSurfaceAutoGenerateMips;
    if (m_SRGB)
        colorFlags |= kSurfaceSRGB;
    if (m_EnableRandomWrite)
        colorFlags |= kSurfaceRandomWrite;
    // Marks a colour surface that nothing will sample: the companion of a native depth texture, or
    // a single-sampled one without an ID.
    if (nativeDepth || (!colorID.IsValid() && samples < 2))
        colorFlags |= kSurfaceNoTexture;
    if (m_VRUsage)
        colorFlags |= kSurfaceVREye;

    m_ColorHandle = device->CreateRenderColorSurface(colorID, m_Width, m_Height, samples, m_VolumeDepth, m_Dimension, surfaceFormat,
                                                     colorFlags);
    // Same size, format and flags as the colour surface, but always one sample.
    if (separateResolve)
        m_ResolvedColorHandle = device->CreateRenderColorSurface(resolvedID, m_Width, m_Height, 1, m_VolumeDepth, m_Dimension,
                                                                 surfaceFormat, colorFlags);

    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
    {
        depthFlags |= kSurfaceShadowMap;
        // Each creation puts a shadow map back to depth comparison; the ApplySettings call at the
        // end passes that on.
        m_ShadowSamplingMode = kShadowSamplingCompareDepths;
    }
    if (m_DepthResolveTarget)
        depthFlags |= kSurfaceDepthResolveTarget;
    if (!depthID.IsValid() && m_DepthFormat == kDepthFormatNone)
        depthFlags |= kSurfaceNoTexture;
    // Made even without a depth format, then flagged as having no texture, so a created target has
    // both a colour and a depth handle.
    m_DepthHandle = device->CreateRenderDepthSurface(depthID, m_Width, m_Height, samples, m_Dimension, m_DepthFormat, depthFlags);

    // One failed surface fails the whole target. Nothing has been added to the statistics for it
    // yet, so destroying the other surface does not subtract a size.
    if (!m_ColorHandle.IsValid() || !m_DepthHandle.IsValid())
    {
        ErrorStringObject("RenderTexture.Create failed", this);
        DestroySurfaces();
        return false;
    }

    // The size is remembered so that DestroySurfaces subtracts exactly what was added, even if a
    // later calculation would give another number.
    m_RegisteredSizeForStats = GetRuntimeMemorySize64();
    ChangeDeviceRenderTextureBytes(m_RegisteredSizeForStats);

    AddTextureToIDMap(m_TexID, this);
    if (m_SecondaryTexIDUsed)
        AddTextureToIDMap(m_SecondaryTexID, this);
    if (m_CreatedFromScript)
    {
        device->SetSurfaceFlags(m_ColorHandle, kSurfaceCreatedFromScript, ~3u);
        device->SetSurfaceFlags(m_DepthHandle, kSurfaceCreatedFromScript, ~3u);
    }
    device->SetRenderSurfaceName(m_ColorHandle.object, GetName());
    device->SetRenderSurfaceName(m_DepthHandle.object, GetName());
    // Lets code that holds a surface find its texture. DestroySurfaces has to remove both entries,
    // or the map would point to dead surfaces.
    RenderTextureMap::Update(m_ColorHandle.object, this);
    RenderTextureMap::Update(m_DepthHandle.object, this);
    SetStoredColorSpaceNoDirtyNoApply(m_SRGB ? kTexColorSpaceSRGB : kTexColorSpaceLinear);
    // Uses the mip decision made above, which can be false although m_MipMap is set, for instance
    // with 4 samples.
    UpdateExtents(mipFlag);
    // Has to follow the choice of m_SecondaryTexIDUsed, which tells it whether a second texture
    // needs the settings.
    ApplySettings();
    return true;
}

void RenderTexture::DestroySurfaces()
{
    if (!IsCreated())
        return;
    // The map is keyed by the surface objects, so the entries go before the handles are reset
    // below.
    RenderTextureMap::Remove(m_ColorHandle.object);
    RenderTextureMap::Remove(m_DepthHandle.object);
    ChangeDeviceRenderTextureBytes(-m_RegisteredSizeForStats);
    // Zeroed so that the same bytes cannot be subtracted a second time.
    m_RegisteredSizeForStats = 0;
    GfxDevice* device = GetGfxDevice();
    const auto onRenderSurfaceDestroyed = gRenderTextureCameraHooks.Get().onRenderSurfaceDestroyed;
    for (RenderSurfaceHandle* handle : {&m_ColorHandle, &m_ResolvedColorHandle, &m_DepthHandle})
    {
        if (!handle->IsValid())
            continue;
        // The hook is told before the device destroys the surface, so it can still compare the
        // object with what it holds.
        if (onRenderSurfaceDestroyed != nullptr)
            onRenderSurfaceDestroyed(handle->object, this);
        if (device != nullptr)
            device->DestroyRenderSurface(*handle);
        // Reset even without a device, so the texture counts as not created and Create can run
        // again.
        handle->Reset();
    }
}

void RenderTexture::Release()
{
    // The device must not keep rendering into surfaces that are about to go, so the back buffer is
    // bound first. The release then goes ahead in spite of the error.
    if (GetActive(0) == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", this);
        BindBackBuffer();
    }
    DestroySurfaces();
}

RenderTexture* RenderTexture::EnsureRenderTextureIsCreated(RenderTexture* texture)
{
    if (texture == nullptr || !GetGraphicsCaps().supportsRenderTextures)
        return nullptr;
    texture->Create();
    // Decided by the state and not by Create's result; the caller gets either a usable target or
    // null.
    return texture->IsCreated() ? texture : nullptr;
}

void RenderTexture::ApplySettings()
{
    // A half or float target that the GL family cannot filter would sample
    // as incomplete (black) with anything but point filtering.
    if (const GfxDevice* device = GetUncheckedGfxDevice())
    {
        const GfxDeviceRenderer renderer = device->GetRenderer();
        const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        if ((renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
             renderer == kGfxRendererOpenGLCore) &&
            ((IsHalfRTFormat(m_ColorFormat) && !gles.hasHalfFloatLinearFilter) ||
             (IsFloatRTFormat(m_ColorFormat) && !gles.hasFloatLinearFilter)))
            m_TextureSettings.m_FilterMode = kTexFilterNearest;
    }
    // Enforced on each call because callers can edit the settings directly through GetSettings.
    if (IsDepthRTFormat(m_ColorFormat) || m_SecondaryTexIDUsed || m_VRUsage)
        m_TextureSettings.m_Aniso = 0;
    const TextureColorSpace colorSpace = GetActiveTextureColorSpace();
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), colorSpace, GetShadowSamplingMode(), false);
    // The depth texture is sampled through its own ID, so it needs the same settings applied
    // separately.
    if (m_SecondaryTexIDUsed)
        m_TextureSettings.Apply(m_SecondaryTexID, GetDimension(), HasMipMap(), colorSpace, GetShadowSamplingMode(), false);
}

void RenderTexture::CorrectVerticalTexelSize(bool positive)
{
    // Devices with OpenGL texture coordinates need no vertical flip, so the sign is left alone
    // there.
    if (GetGraphicsCaps().usesOpenGLTextureCoords)
        return;
    // The sign carries the vertical direction and the magnitude stays 1 / height. Going through
    // the absolute value makes repeated calls give the same result.
    m_TexelSizeY = positive ? std::fabs(m_TexelSizeY) : -std::fabs(m_TexelSizeY);
}

void RenderTexture::SetGlobalProperty(Prismal::FastPropertyName name, ShaderPassContext& context)
{
    // Scale 1 and offset 0 map the texture in full.
    context.properties.SetTextureWithPlacement(name, this, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

// Adds up colour and depth for one sample. A 64 x 64 target with 4 bytes of colour, mip maps and 4
// bytes of depth takes 16384 + 5461 + 16384 = 38229 bytes. Unknown formats count as 0 instead of
// reading past the tables.
int64_t RenderTexture::EstimateRenderTextureSize64(int width, int height, int depth, RenderTextureFormat format,
                                                    DepthBufferFormat depthFormat, TextureDimension dimension, bool mipMap)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Widened before multiplying, since a large width times height and bytes would not fit in 32
    // bits. Negative sizes count as 0.
    const int64_t pixels = int64_t(std::max(width, 0)) * int64_t(std::max(height, 0));
    int64_t bytesPerPixel = IsValidColorFormat(format) ? kRenderTextureFormatBPP[format] : 0;
    // With native depth the pixels live in the depth surface, so counting colour too would count
    // them twice.
    if ((format == kRTFormatDepth && caps.supportsNativeDepthTexture) || (format == kRTFormatShadowMap && caps.supportsNativeShadowMap))
        bytesPerPixel = 0;
    int64_t color = bytesPerPixel * pixels;
    if (dimension == kTexDimCUBE)
        color *= 6;
    else if (dimension == kTexDim3D)
        color *= std::max(depth, 0);
    // Each level has a quarter of the pixels of the one before, and 1/4 + 1/16 + ... approaches a
    // third.
    if (mipMap && caps.supportsAutoMipMapGeneration)
        color += color / 3;
    const int64_t depthBytes = IsValidDepthFormat(depthFormat) ? kDepthFormatBPP[depthFormat] : 0;
    // Depth is added once, outside the factors for cube faces, volume slices and mip maps.
    return color + pixels * depthBytes;
}

int RenderTexture::EstimateRenderTextureSize(int width, int height, int depth, RenderTextureFormat format,
                                             DepthBufferFormat depthFormat, TextureDimension dimension, bool mipMap)
{
    return SaturateToInt(EstimateRenderTextureSize64(width, height, depth, format, depthFormat, dimension, mipMap));
}

int64_t RenderTexture::GetRuntimeMemorySize64() const
{
    // Multiplies by the requested sample count, with at least 1 for a description that has not
    // been clamped yet.
    return EstimateRenderTextureSize64(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat, m_Dimension, m_MipMap) *
           std::max(m_AntiAliasing, 1);
}

size_t RenderTexture::GetRuntimeMemorySize() const
{
    return size_t(SaturateToInt(GetRuntimeMemorySize64()));
}

int RenderTexture::GetLiveRenderTextureCount()
{
    // Walks the whole list, so the cost grows with the number of textures; those without surfaces
    // are included.
    return int(RenderTextures().size_slow());
}

int RenderTexture::GetCreatedRenderTextureCount()
{
    int count = 0;
    for (ListNode<RenderTexture>& node : RenderTextures())
        count += node->IsCreated() ? 1 : 0;
    return count;
}

int RenderTexture::GetCreatedRenderTextureBytes()
{
    int64_t bytes = 0;
    for (ListNode<RenderTexture>& node : RenderTextures())
    {
        if (node->IsCreated())
            bytes += node->GetRuntimeMemorySize64();
    }
    // Summed in 64 bits and limited once at the end, so several large targets cannot wrap the
    // total.
    return SaturateToInt(bytes);
}

void RenderTexture::ReleaseAll()
{
    // Bound once up front, so that Release does not find an active texture and log an error for
    // it. Release leaves the list nodes linked, which keeps the loop valid, and the textures can
    // be created again afterwards.
    BindBackBuffer();
    for (ListNode<RenderTexture>& node : RenderTextures())
        node->Release();
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(RenderTexture)
