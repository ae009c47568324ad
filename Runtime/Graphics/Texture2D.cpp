/*
 * Keeps a 2-D texture's pixels in a reference-counted block and brings them to the device under
 * one or two handles. InitTexture checks the size and sets up the block; once it is filled, Apply
 * or UpdateImageData rebuilds mipmaps and calls UploadTexture. Where the device cannot take the
 * stored size, that step makes a stretched copy for the main handle and an unstretched one for the
 * unscaled handle. A texture that is not readable drops its block after the upload, so a later
 * UploadToGfxDevice reads the file again unless the texture is marked unreloadable.
 */
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/TextureOp.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <climits>

bool Texture2D::s_ScreenReadAllowed = true;

namespace
{
    const int kMaxTextureSide = 16384;

    bool IsPowerOfTwoValue(int value)
    {
        // Subtracting 1 flips the lowest set bit and those below it: 64 & 63 is 0, while 96 & 95
        // leaves 64. Zero and negatives are ruled out first.
        return value > 0 && (value & (value - 1)) == 0;
    }

    int NextPowerOfTwo(int value)
    {
        if (value <= 0)
            return 0;
        int result = 1;
        // 100 gives 128 and 64 stays 64. Stopping at 2^30 keeps the shift from overflowing an int.
        while (result < value && result < (1 << 30))
            result <<= 1;
        return result;
    }

    TextureFormat ScaledFormatFor(TextureFormat format)
    {
        // Scaling blends single texels, which block formats do not offer, so their scaled copy is
        // plain RGBA32.
        return IsCompressedTextureFormat(format) || IsASTCTextureFormat(format) ? TextureFormat(kTexFormatRGBA32) : format;
    }

    // One level of another block, by the extraction the streamed uploads
    // use too.
    void ExtractLevelInto(const SharedTextureData& source, SharedTextureData& destination, int imageIndex, int mipLevel,
                          bool blockCopyCompressed, bool scale)
    {
        TextureData view;
        view.data = destination.GetRawData();
        view.imageSize = destination.GetImageSize();
        view.width = destination.GetWidth();
        view.height = destination.GetHeight();
        view.imageCount = destination.GetImageCount();
        view.format = destination.GetFormat();
        view.mipCount = destination.GetMipCount();
        TextureOp<SharedTextureData>::ExtractMipLevel(source, &view, imageIndex, mipLevel, blockCopyCompressed, scale);
    }
}

bool Texture2D::OpenStreamFile(const std::string& objectFile)
{
    // The old file is dropped first, so a refused path leaves no stream open. An empty path means
    // there is no stream and counts as success.
    m_StreamFile.reset();
    m_StreamObjectFile = objectFile;
    m_StreamNamedByEngine = false;
    const char* path = m_StreamData.path.c_str();
    if (m_StreamData.path.empty())
        return true;
    std::shared_ptr<const StoredFile> file = OpenStoredFile(path, objectFile);
    if (!file->IsRefused())
    {
        m_StreamFile = std::move(file);
        return true;
    }
    ErrorStringObject(Format("Texture2D '%s' names the resource stream '%s', %s; the pixels are not loaded", GetName(),
                             path, file->DescribeRefusal("texture").c_str())
                          .c_str(),
                      this);
    return false;
}

bool IsNPOTTextureAllowed(bool hasMipMap)
{
    const int support = GetGraphicsCaps().npotSupport;
    // Support 2 covers textures with and without mipmaps, 1 those without, 0 none.
    return hasMipMap ? support == 2 : support >= 1;
}

int GetNextAllowedTextureSize(int size, bool hasMipMap, TextureFormat format)
{
    const int multiple = std::max(1, GetTextureSizeAllowedMultiple(format));
    // Rounds up to the format's multiple: 10 with multiple 4 gives 13 / 4 * 4 = 12. The sum is
    // taken in 64 bits so that it cannot overflow. Where a power of two is needed, 12 then becomes
    // 16.
    size = int((int64_t(size) + multiple - 1) / multiple * multiple);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (IsCompressedTextureFormat(format) && caps.npotSupport <= 1 && caps.compressedTexturesNeedPOT)
        size = NextPowerOfTwo(size);
    if (IsNPOTTextureAllowed(hasMipMap))
        return size;
    return NextPowerOfTwo(size);
}

Texture2D::Texture2D(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        m_UnscaledTexID = device->CreateTextureID();
}

Texture2D::~Texture2D()
{
    DestroyTexture();
}

void Texture2D::RegisterClass()
{
    RegisterObjectClass<Texture2D>(kClassConcrete);
}

void Texture2D::MainThreadCleanup()
{
    // Device textures must go while their handles still exist. The unscaled handle is unmapped,
    // freed and cleared here; the base class does the same for the main one.
    DeleteGfxTexture();
    RemoveTextureFromIDMap(m_UnscaledTexID);
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        device->FreeTextureID(m_UnscaledTexID);
    m_UnscaledTexID = TextureID();
    Super::MainThreadCleanup();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

size_t Texture2D::GetRuntimeMemorySize() const
{
    size_t size = Super::GetRuntimeMemorySize();
    if (m_UnscaledTextureUploaded)
        size += GetDeviceMemorySize(m_UnscaledTexID);
    return size;
}

int Texture2D::GetStorageMemorySize() const
{
    return m_TexData != nullptr ? m_TexData->GetImageSize() * m_TexData->GetImageCount() : 0;
}

TextureID Texture2D::GetUnscaledTextureID() const
{
    // Until a second texture is uploaded, the main handle stands for both forms.
    return m_UnscaledTextureUploaded ? m_UnscaledTexID : m_TexID;
}

bool Texture2D::IsNPOTAllowed() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npotSupport == 0)
        return false;
    if (caps.npotSupport == 1 && caps.compressedTexturesNeedPOT && IsCompressedTextureFormat(GetTextureFormat()))
        return false;
    return IsNPOTTextureAllowed(HasMipMap());
}

TextureFormat Texture2D::GetTextureFormat() const
{
    if (m_TexData != nullptr)
        return m_TexData->GetFormat();
    return m_TextureFormat == kTexFormatNone ? TextureFormat(kTexFormatARGB32) : m_TextureFormat;
}

int Texture2D::CountDataMipmaps() const
{
    return HasMipMap() ? CalculateMipMapCount3D(m_DataWidth, m_DataHeight, 1) : 1;
}

void Texture2D::UpdatePOTStatus()
{
    // CreateScaledAndPaddedData relies on this flag, so it must be worked out anew when the stored
    // size changes. At support 1, a texture of another size without mipmaps is switched to
    // clamping, whatever wrap mode was set.
    m_PowerOfTwo = IsPowerOfTwoValue(m_DataWidth) && IsPowerOfTwoValue(m_DataHeight);
    if (!m_PowerOfTwo && !HasMipMap() && GetGraphicsCaps().npotSupport == 1)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

bool Texture2D::InitTexture(int width, int height, TextureFormat format, uint32_t flags, int imageCount, int mipCount,
                            intptr_t nativeTexture)
{
    // The unsigned cast also refuses negative sizes: -1 becomes 4294967295. Zero passes.
    if (uint32_t(width) > uint32_t(kMaxTextureSide) || uint32_t(height) > uint32_t(kMaxTextureSide))
    {
        ErrorStringObject("Texture has out of range width / height", this);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", this);
        return false;
    }
    const bool mipMaps = (flags & kMipMapFlag) != 0;
    if (mipCount == -1)
        mipCount = mipMaps ? CalculateMipMapCount3D(GetNextAllowedTextureSize(width, true, format), GetNextAllowedTextureSize(height, true, format), 1)
                           : 1;

    // Sizes in 64 bits: 16384² of a 16-byte format does not fit an int.
    uint64_t imageSize = 0;
    // A crunched format's byte count does not follow from its sides, so it starts at 0.
    if (!IsCrunchedTextureFormat(format))
        imageSize = mipMaps ? CalculateImageMipMapSize64(width, height, format) : CalculateImageSize64(width, height, format);
    // Checking one image first keeps the product below within 64 bits. A 16384x16384 image at 4
    // bytes a texel takes 2^30 bytes and passes; two of them reach 2^31 and are refused. Nothing
    // in the texture has changed yet, so a refusal leaves it as it was.
    if (imageCount < 0 || imageSize > uint64_t(INT32_MAX))
        return false;
    const uint64_t total = imageSize * uint64_t(imageCount);
    if (total > uint64_t(INT32_MAX) || total + uint64_t(GetBytesForOnePixel(format)) > uint64_t(INT32_MAX))
        return false;

    if (nativeTexture != 0)
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->RegisterNativeTexture(m_TexID, nativeTexture, kTexDim2D);
        // The pixels belong to the native texture, so the flag keeps InitTextureInternal from
        // allocating a block.
        flags |= kNativeTextureFlag;
    }
    InitTextureInternal(width, height, format, int(imageSize), flags, imageCount, mipCount);
    return true;
}

void Texture2D::InitTextureInternal(int width, int height, TextureFormat format, int imageSize, uint32_t flags, int imageCount,
                                    int mipCount)
{
    // With this flag the device textures outlive the change and just the pixel block is replaced.
    if ((flags & kKeepDeviceTexturesFlag) != 0)
    {
        if (m_TexData != nullptr)
            m_TexData->Release();
        m_TexData = nullptr;
    }
    else
        DestroyTexture();

    m_TextureDimension = kTexDim2D;
    m_InitFlags = flags;
    m_DataWidth = width;
    m_DataHeight = height;
    m_TextureFormat = format;
    const bool mipMaps = (flags & kMipMapFlag) != 0;
    // 100x60 on a device that needs powers of two becomes 128x64, and the texel size below 1/128
    // by 1/64.
    m_GLWidth = GetNextAllowedTextureSize(width, mipMaps, format);
    m_GLHeight = GetNextAllowedTextureSize(height, mipMaps, format);
    // A count outside 1 to the full chain falls back to a single level.
    m_MipCount = mipCount > 0 && mipCount <= CalculateMipMapCount3D(m_GLWidth, m_GLHeight, 1) ? mipCount : 1;

    if ((flags & kNativeTextureFlag) == 0)
    {
        const MemLabelId label = GetMemoryLabel().identifier == kMemTextureCacheId ? kMemTextureCache : kMemTexture;
        m_TexData = new (kMemTexture)
            SharedTextureData(label, width, height, format, imageSize, imageCount, m_MipCount, (flags & kNoFillFlag) == 0, true);
    }
    m_TexelSizeX = m_GLWidth > 0 ? 1.0F / float(m_GLWidth) : 1.0F;
    m_TexelSizeY = m_GLHeight > 0 ? 1.0F / float(m_GLHeight) : 1.0F;
    UpdatePOTStatus();
}

SharedTextureData* Texture2D::AcquireSharedTextureData()
{
    // The caller gets a reference of its own and must release it; null when there are no pixels.
    if (m_TexData != nullptr)
        m_TexData->AddRef();
    return m_TexData;
}

void Texture2D::UnshareTextureData()
{
    if (m_TexData == nullptr || m_TexData->GetRefCount() == 1)
        return;
    // Copy on write: other holders keep the old pixels. The old block is released after the copy
    // exists, so a failed copy does not cost the texture its pixels.
    SharedTextureData* copy = m_TexData->Clone();
    if (copy == nullptr)
        return;
    m_TexData->Release();
    m_TexData = copy;
}

bool Texture2D::GetImageReferenceInternal(ImageReference* image, int imageIndex, int mipLevel) const
{
    return m_TexData != nullptr && m_TexData->GetImageReference(image, imageIndex, mipLevel);
}

bool Texture2D::GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel)
{
    // This must come before the reference is taken, or writes would land in the block other
    // holders still use.
    UnshareTextureData();
    return GetImageReferenceInternal(image, imageIndex, mipLevel);
}

void Texture2D::ApplySettings()
{
    Super::ApplySettings();
    if (m_UnscaledTextureUploaded)
        m_TextureSettings.Apply(m_UnscaledTexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace(), GetShadowSamplingMode(), false);
}

SharedTextureData* Texture2D::AllocateScaledOrPaddedData(TextureFormat format) const
{
    const bool mipMaps = HasMipMap();
    const TextureFormat textureFormat = GetTextureFormat();
    // The size follows the texture's own format, not the requested one, so an RGBA32 scaled copy
    // and a block-compressed padded copy have the same width and height. The caller owns the
    // result.
    const int width = GetNextAllowedTextureSize(m_DataWidth, mipMaps, textureFormat);
    const int height = GetNextAllowedTextureSize(m_DataHeight, mipMaps, textureFormat);
    const int mipCount = mipMaps ? CalculateMipMapCount3D(width, height, 1) : 1;
    const uint64_t imageSize = mipMaps ? CalculateImageMipMapSize64(width, height, format) : CalculateImageSize64(width, height, format);
    const int imageCount = m_TexData != nullptr ? m_TexData->GetImageCount() : 1;
    return new (kMemTexture) SharedTextureData(kMemTexture, width, height, format, int(imageSize), imageCount, mipCount, true, true);
}

void Texture2D::ExtractMipLevel(SharedTextureData* destination, int imageIndex, int mipLevel, bool blockCopyCompressed, bool scale) const
{
    if (m_TexData != nullptr && destination != nullptr)
        ExtractLevelInto(*m_TexData, *destination, imageIndex, mipLevel, blockCopyCompressed, scale);
}

// Hands back two blocks, each with a reference the caller must release. m_TexData must not be
// null.
void Texture2D::CreateScaledAndPaddedData(SharedTextureData*& scaled, SharedTextureData*& padded)
{
    if (m_TextureDimension == kTexDim1D)
        m_TextureDimension = kTexDim2D;
    const TextureFormat format = GetTextureFormat();
    const int multiple = std::max(1, GetTextureSizeAllowedMultiple(format));
    const bool unchanged = m_DataWidth % multiple == 0 && m_DataHeight % multiple == 0 && (m_PowerOfTwo || IsNPOTAllowed());
    if (unchanged)
    {
        // Both results are the block itself, so it takes one reference for each and no pixels are
        // copied.
        m_TexData->AddRef();
        m_TexData->AddRef();
        scaled = m_TexData;
        padded = m_TexData;
        m_TexelSizeX = m_DataWidth > 0 ? 1.0F / float(m_DataWidth) : 1.0F;
        m_TexelSizeY = m_DataHeight > 0 ? 1.0F / float(m_DataHeight) : 1.0F;
        return;
    }

    // Crunched data is de-crunched once, as the streamed uploads do: blocks
    // of a crunched format cannot be copied, and both copies come from it.
    const SharedTextureData* source = m_TexData;
    SharedTextureData decrunched(kMemTempAlloc);
    if (IsCrunchedTextureFormat(m_TexData->GetFormat()) && decrunched.GetCrunchDecompressedTextureData(*m_TexData))
        source = &decrunched;
    const TextureFormat blockFormat = source->GetFormat();

    const int imageCount = m_TexData->GetImageCount();
    // In this mode the main handle gets the padded pixels. UploadTexture makes no second texture
    // then, so the padded result is the original block with one more reference.
    if (m_UsageMode == kTexUsageAlwaysPadded)
    {
        scaled = AllocateScaledOrPaddedData(blockFormat);
        for (int image = 0; image < imageCount; ++image)
            for (int level = 0; level < m_MipCount; ++level)
                ExtractLevelInto(*source, *scaled, image, level, true, false);
        m_TexData->AddRef();
        padded = m_TexData;
        return;
    }

    // The scaled copy stretches the image over the whole allowed size; the padded copy keeps the
    // texels as they are. Where powers of two are needed, a stored 100x60 gives two blocks of
    // 128x64.
    scaled = AllocateScaledOrPaddedData(ScaledFormatFor(format));
    padded = AllocateScaledOrPaddedData(blockFormat);
    const bool hasSize = m_DataWidth > 0 && m_DataHeight > 0;
    for (int image = 0; image < imageCount; ++image)
    {
        for (int level = 0; level < m_MipCount; ++level)
        {
            ImageReference view;
            if (hasSize && scaled->GetImageReference(&view, image, level))
                TextureOp<SharedTextureData>::ExtractImage(*source, &view, ImageReference::kBlitScaleBilinear, true,
                                                           image);
            ExtractLevelInto(*source, *padded, image, level, true, false);
        }
    }
}

uint32_t Texture2D::UploadFlags(bool create, bool mainTexture) const
{
    uint32_t flags = kUploadDefault;
    if (create)
        flags |= kUploadCreate;
    if ((m_InitFlags & kOSDrawingCompatibleFlag) != 0)
        flags |= kUploadOSDrawingCompatible;
    if (mainTexture && m_IsReadable)
        flags |= kUploadReadable;
    return flags;
}

void Texture2D::UploadTexture(bool forceFullUpload)
{
    if (m_TexData == nullptr)
    {
        ErrorStringObject("No texture data available to upload", this);
        return;
    }
    if (m_DataWidth == 0 || m_DataHeight == 0)
        return;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;

    SharedTextureData* scaled = nullptr;
    SharedTextureData* padded = nullptr;
    CreateScaledAndPaddedData(scaled, padded);
    // The main handle holds the padded block here, so device size and texel size are taken from
    // that block.
    if (m_UsageMode == kTexUsageAlwaysPadded)
    {
        m_GLWidth = scaled->GetWidth();
        m_GLHeight = scaled->GetHeight();
        m_TexelSizeX = 1.0F / float(std::max(m_GLWidth, 1));
        m_TexelSizeY = 1.0F / float(std::max(m_GLHeight, 1));
    }

    const int mips = HasMipMap() ? CalculateMipMapCount3D(m_GLWidth, m_GLHeight, 1) : 1;
    const int limit = GetMasterTextureLimit();
    const TextureColorSpace colorSpace = GetActiveTextureColorSpace();

    UploadTexture2DData(m_TexID, scaled->GetRawData(), scaled->GetImageSize(), scaled->GetWidth(), scaled->GetHeight(), mips,
                        scaled->GetFormat(), UploadFlags(forceFullUpload || !m_TextureUploaded, true), m_UsageMode, colorSpace, limit, *device);
    AddTextureToIDMap(m_TexID, this);
    m_TextureSettings.Apply(*device, m_TexID, GetDimension(), scaled->GetMipCount() > 1, colorSpace, GetShadowSamplingMode(), false);
    m_TextureUploaded = true;
    // This reference is given back through the device, which was handed the pixels; a padded block
    // that was not uploaded is released directly further down.
    device->ReleaseSharedTextureData(scaled);

    if ((m_DataWidth != m_GLWidth || m_DataHeight != m_GLHeight) && m_UsageMode != kTexUsageAlwaysPadded)
    {
        const bool create = forceFullUpload || !m_UnscaledTextureUploaded;
        UploadTexture2DData(m_UnscaledTexID, padded->GetRawData(), padded->GetImageSize(), padded->GetWidth(), padded->GetHeight(), mips,
                            padded->GetFormat(), UploadFlags(create, false), m_UsageMode, colorSpace, limit, *device);
        // Must be set before the next line: until then GetUnscaledTextureID returns the main
        // handle, and the second one would be missing from the map.
        m_UnscaledTextureUploaded = true;
        AddTextureToIDMap(GetUnscaledTextureID(), this);
        m_TextureSettings.Apply(*device, m_UnscaledTexID, GetDimension(), padded->GetMipCount() > 1, colorSpace, GetShadowSamplingMode(),
                                false);
        device->ReleaseSharedTextureData(padded);
    }
    else
        padded->Release();

    device->SetTextureName(m_TexID, GetName());
    // Gives up this texture's reference to the pixels, after which GetStorageMemorySize returns 0.
    if (!m_IsReadable)
    {
        m_TexData->Release();
        m_TexData = nullptr;
    }
}

void Texture2D::UpdateImageData()
{
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UpdateImageDataDontTouchMipmap()
{
    UploadTexture(false);
}

void Texture2D::RebuildMipMap()
{
    if (!HasMipMap() || m_TexData == nullptr)
        return;
    const TextureFormat format = m_TexData->GetFormat();
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", this);
        return;
    }
    // Levels are written in place, so a shared block is copied first; the loop then works on the
    // new m_TexData.
    UnshareTextureData();
    for (int image = 0; image < m_TexData->GetImageCount(); ++image)
        CreateMipMap(m_TexData->GetImageData(image), m_TexData->GetWidth(), m_TexData->GetHeight(), 1, format);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    // Must precede the upload, which drops the pixels and leaves out the readable flag when the
    // texture is not readable.
    if (makeNoLongerReadable)
        MakeNoLongerReadable();
    const TextureFormat format = GetTextureFormat();
    // Compressed and ASTC textures keep the mip levels they came with; RebuildMipMap would report
    // an error for the compressed ones.
    if (!IsCompressedTextureFormat(format) && !IsASTCTextureFormat(format) && updateMipmaps)
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmap();
}

void Texture2D::MakeNoLongerReadable()
{
    m_IsReadable = false;
    // Keeps reload passes from replacing the texture with the file's copy: UploadToGfxDevice
    // returns at once and UnloadFromGfxDevice needs force.
    m_IsUnreloadable = true;
}

void Texture2D::UploadToGfxDevice()
{
    if (m_IsUnreloadable)
        return;
    // With pixels in memory the file is not read again, so changes made to them survive a reload.
    if (m_TexData != nullptr || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    // The file's copy uploads again when it awakes; the sampler settings
    // the texture had win over the file's.
    const TextureSettings settings = m_TextureSettings;
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->ReloadFromDisk(*this);
    m_TextureSettings = settings;
    ApplySettings();
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    if (m_IsUnreloadable && !forceUnloadAll)
        return;
    DeleteGfxTexture();
}

void Texture2D::DeleteGfxTexture()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    // The handles are kept for the next upload. The flags make a second call do nothing.
    if (m_TextureUploaded)
    {
        if (device != nullptr)
            device->DeleteTexture(m_TexID);
        m_TextureUploaded = false;
    }
    if (m_UnscaledTextureUploaded)
    {
        // The flag is cleared after this call, since GetUnscaledTextureID depends on it.
        if (device != nullptr)
            device->DeleteTexture(GetUnscaledTextureID());
        m_UnscaledTextureUploaded = false;
    }
}

void Texture2D::DestroyTexture()
{
    if (m_TexData != nullptr)
        m_TexData->Release();
    m_TexData = nullptr;
    DeleteGfxTexture();
}

bool Texture2D::ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool chooseLevelBySize, int imageIndex) const
{
    return ExtractImageInternal(image, mode, chooseLevelBySize, imageIndex);
}

NORVO_DEFINE_CLASS_REGISTRATION(Texture2D)
