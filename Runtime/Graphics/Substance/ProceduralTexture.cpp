/*
 * Keeps one output of a procedural material on the graphics device and replaces its content as
 * better data arrives: a one-pixel placeholder, then a baked image or a generated result. The
 * upload state and the uploaded flag in m_OutputData record what the device holds, and loading,
 * removal and the uploads all go by them. m_BakedData holds the bytes of a baked image until they
 * are uploaded, or a readable copy of a generated one, from which pixels are read back. A clone
 * starts with the source's output data and takes over the source's places in the owner's
 * properties when its first generated result is uploaded.
 */
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceMessage.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DXTCompression.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <memory>

namespace
{
    const int kSubstanceOutputRaw = 1;

    // The texture's colour space while the player renders linear; none else.
    TextureColorSpace UploadColorSpace(const Texture& texture)
    {
        return GetActiveColorSpace() == kColorSpaceLinear ? texture.GetStoredColorSpace() : kTexColorSpaceLinear;
    }

    // Numbers 1 to 61 pass. The callers check stored numbers here before casting them to a format
    // and computing sizes from them.
    bool IsTextureFormatNumber(int format)
    {
        return format > 0 && format < 62;
    }
}

ProceduralTexture::ProceduralTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

void ProceduralTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_OutputData.texture = GetInstanceID();
    // Loading the material makes it own this texture.
    if ((int(mode) & 2) == 0 && !m_SubstanceMaterial.IsNull() && Object::IDToPointer(m_SubstanceMaterial.GetInstanceID()) == nullptr)
        ReadObjectFromPersistentManager(m_SubstanceMaterial.GetInstanceID());
    // A baked image replaces nothing or a placeholder, but not a baked or generated texture that
    // is already up. Without a baked image, the placeholder is uploaded just when there is nothing
    // yet.
    if (IsBaked())
    {
        if (m_OutputData.uploadState == kNothing || m_OutputData.uploadState == kPlaceholder)
            UploadBakedTexture();
    }
    else if (m_OutputData.uploadState == kNothing)
        UploadWaitingTexture();
    FixNormalUsageAndFormatAtRuntime();
}

void ProceduralTexture::MainThreadCleanup()
{
    RemoveTexture();
    Super::MainThreadCleanup();
}

// Chooses the format that UploadSubstanceTexture later compresses to. A normal map in the DXT5nm
// layout keeps one component in alpha, which needs DXT5: output format 2 gives DXT1 first and DXT5
// for normal map usage.
void ProceduralTexture::FixNormalUsageAndFormatAtRuntime()
{
    TextureFormat format = GetSubstanceTextureFormat(m_OutputData.format);
    if (format == kTexFormatDXT1 && (m_OutputData.usageMode == kTexUsageNormalmapDXT5nm || m_OutputData.usageMode == kTexUsageNormalmapPlain))
        format = kTexFormatDXT5;
    m_OutputData.outputFormat = format;
    m_OutputData.usageMode = GetUsageMode();
}

// The offset of the level after the last one is the size of all levels together. A 4 by 4 RGBA32
// texture with 3 levels gives 64 + 16 + 4 = 84 bytes. The result is 0 until a baked or generated
// image has set the parameters, so the placeholder is not counted.
int ProceduralTexture::GetStorageMemorySize() const
{
    const TextureParameters& p = m_TextureParameters;
    if (p.width <= 0 || p.height <= 0 || p.mipLevels <= 0 || !IsTextureFormatNumber(p.textureFormat))
        return 0;
    return CalculateMipMapOffset(p.width, p.height, TextureFormat(p.textureFormat), p.mipLevels);
}

// The uploaded flag guards against deleting twice. Flag and state are reset even when no device
// exists, while m_TexID is kept and serves the next upload.
void ProceduralTexture::RemoveTexture()
{
    if ((m_OutputData.textureFlags & kTextureFlagUploaded) == 0)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DeleteTexture(m_TexID);
    m_OutputData.textureFlags &= ~uint32_t(kTextureFlagUploaded);
    m_OutputData.uploadState = kNothing;
}

// Shows a single pixel until real content arrives. m_TextureParameters is left alone, so a first
// generated result differs from the empty parameters and replaces the placeholder.
void ProceduralTexture::UploadWaitingTexture()
{
    RemoveTexture();
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    // Opaque blue as ARGB.
    static const uint8_t kWaiting[4] = {0xFF, 0x00, 0x00, 0xFF};
    device->UploadTexture2D(m_TexID, GetDimension(), kWaiting, 4, 1, 1, kTexFormatARGB32, 1, 1, GetUsageMode(), kTexColorSpaceLinear);
    if (FindTextureByID(m_TexID) == nullptr)
        AddTextureToIDMap(m_TexID, this);
    m_OutputData.textureFlags |= kTextureFlagUploaded;
    m_OutputData.uploadState = kPlaceholder;
    m_TextureSettings.Apply(*device, m_TexID, GetDimension(), false, kTexColorSpaceLinear, GetShadowSamplingMode(), false);
}

// Uploads the stored bytes and then releases them. The old texture is removed first, so every
// early return leaves the device without one and the state at kNothing, or as it was if nothing
// had been uploaded.
void ProceduralTexture::UploadBakedTexture()
{
    RemoveTexture();
    GfxDevice* device = GetUncheckedGfxDevice();
    const TextureParameters& baked = m_BakedParameters;
    if (device == nullptr || baked.width <= 0 || baked.height <= 0 || !IsTextureFormatNumber(baked.textureFormat))
        return;
    const TextureFormat format = TextureFormat(baked.textureFormat);
    // A readable copy holds level 0 only: never upload more levels than
    // the bytes hold.
    int mipCount = std::max(baked.mipLevels, 1);
    // With 64 bytes for a 4 by 4 RGBA32 image said to have 3 levels, 84 and then 80 bytes are too
    // many, and the count drops to 1. Level 0 itself is checked after the loop, as the count never
    // goes below 1.
    while (mipCount > 1 && size_t(CalculateMipMapOffset(baked.width, baked.height, format, mipCount)) > m_BakedData.size())
        --mipCount;
    if (size_t(CalculateMipMapOffset(baked.width, baked.height, format, mipCount)) > m_BakedData.size())
    {
        ErrorStringObject("Procedural texture: the baked image holds fewer bytes than its size needs", this);
        return;
    }
    m_TexelSizeX = 1.0f / float(baked.width);
    m_TexelSizeY = 1.0f / float(baked.height);
    const TextureColorSpace colorSpace = UploadColorSpace(*this);
    UploadTexture2DData(m_TexID, m_BakedData.data(), int(m_BakedData.size()), baked.width, baked.height, mipCount, format, 2,
                        GetUsageMode(), colorSpace, GetMasterTextureLimit(), *device);
    if (FindTextureByID(m_TexID) == nullptr)
        AddTextureToIDMap(m_TexID, this);
    m_OutputData.textureFlags |= kTextureFlagUploaded;
    m_OutputData.uploadState = kBaked;
    m_TextureSettings.Apply(*device, m_TexID, GetDimension(), mipCount != 1, colorSpace, GetShadowSamplingMode(), false);
    // Records the level count that was uploaded, which can be lower than the stored one.
    m_TextureParameters = TextureParameters(baked.width, baked.height, mipCount, baked.textureFormat);
    // The device has the image now, so the memory copy is dropped. m_BakedParameters stays, and
    // its width tells UploadToGfxDevice that there is an image to read from disk again.
    m_BakedData.clear();
    m_BakedData.shrink_to_fit();
}

// A width of 0 means that there is no baked image to restore. Otherwise the bytes in memory are
// uploaded, or the object is reloaded from disk if they were released.
void ProceduralTexture::UploadToGfxDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    if (!m_BakedData.empty())
        UploadBakedTexture();
    else
        GetPersistentManager().ReloadFromDisk(*this);
}

// Makes a new texture object for the given material, without uploading anything. m_ClonedTextureID
// remembers the source's texture, so that AwakeClone can find the properties which still point to
// it.
ProceduralTexture* ProceduralTexture::Clone(ProceduralMaterial* material) const
{
    ProceduralTexture* clone = ::CreateObjectFromCode<ProceduralTexture>(kAwakeCreatedByCode, kMemBaseObject);
    clone->m_SubstanceMaterial = material;
    clone->m_Owner = material;
    clone->m_OutputData.CopyFromTexture(this);
    // Must follow the copy, so that the output data names the clone and not the source.
    clone->m_OutputData.texture = clone->GetInstanceID();
    clone->m_ClonedTextureID = GetTextureID();
    clone->SetName(GetName());
    clone->m_OutputData.textureFlags |= kTextureFlagClone;
    clone->SetUsageModeNoDirtyNoApply(GetUsageMode());
    clone->SetStoredColorSpaceNoDirtyNoApply(GetStoredColorSpace());
    return clone;
}

namespace
{
    // A 64-bit UID field: the linked UID in the low half.
    uint64_t JoinUIDs(uint32_t linked, uint32_t package)
    {
        return uint64_t(linked) | (uint64_t(package) << 32);
    }
}

template<class TransferFunction>
void ProceduralTexture::TextureParameters::Transfer(TransferFunction& transfer)
{
    TRANSFER(width);
    TRANSFER(height);
    TRANSFER(mipLevels);
    TRANSFER(textureFormat);
}

// The same code serves reading and writing. Joined UIDs and enum values are therefore built from
// the members first, transferred, and then stored back, which changes nothing when writing.
template<class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_SubstanceMaterial);
    ProceduralTextureData& data = m_OutputData;
    uint64_t uid = JoinUIDs(data.substanceShuffledUID, data.substanceUID);
    transfer.Transfer(uid, "m_SubstanceTextureUID");
    data.substanceShuffledUID = uint32_t(uid);
    data.substanceUID = uint32_t(uid >> 32);
    transfer.Transfer(data.type, "Type");
    transfer.Transfer(data.alphaSource, "AlphaSource");
    uint64_t alphaUID = JoinUIDs(data.alphaSourceShuffledUID, data.alphaSourceUID);
    transfer.Transfer(alphaUID, "m_AlphaSourceUID");
    data.alphaSourceShuffledUID = uint32_t(alphaUID);
    data.alphaSourceUID = uint32_t(alphaUID >> 32);
    transfer.Transfer(data.alphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    transfer.Transfer(data.alphaSourceIsInverted, "m_AlphaSourceIsInverted");
    transfer.Align();
    transfer.Transfer(data.mipmaps, "m_Mipmaps");
    // The check that follows compares as unsigned, so a negative number becomes a large one and is
    // caught by the same comparison.
    transfer.Transfer(data.format, "Format");
    // Formats are 0 to 3; anything else reads as the first.
    if (static_cast<unsigned>(data.format) > 3u)
        data.format = 0;
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    // A byte array aligns after its own bytes; the field carries no mark.
    transfer.Transfer(m_BakedData, "m_BakedData");
    TRANSFER(m_BakedParameters);
    // The usage goes through an int and is stored under the name m_LightmapFormat. That name has
    // to stay for stored data to be found, although the member is called differently.
    int usage = int(m_UsageMode);
    transfer.Transfer(usage, "m_LightmapFormat");
    m_UsageMode = TextureUsageMode(usage);
    int colorSpace = int(m_ColorSpace);
    transfer.Transfer(colorSpace, "m_ColorSpace");
    m_ColorSpace = TextureColorSpace(colorSpace);
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

ProceduralMaterial* ProceduralTexture::GetOwner() const
{
    // The pointer set by SetOwner or Clone comes first. The stored reference answers while no
    // owner has been set, as after loading.
    if (m_Owner != nullptr)
        return m_Owner;
    return m_SubstanceMaterial;
}

// The first owner stays: once one is set, later calls change nothing, not even with null.
void ProceduralTexture::SetOwner(ProceduralMaterial* owner)
{
    if (m_Owner != nullptr)
        return;
    m_Owner = owner;
    m_SubstanceMaterial = owner;
}

// 0 gives DXT5 and 2 gives DXT1, while 1, 3 and any other number give RGBA32.
TextureFormat GetSubstanceTextureFormat(int outputFormat)
{
    if (outputFormat == 0)
        return kTexFormatDXT5;
    if (outputFormat == 2)
        return kTexFormatDXT1;
    return kTexFormatRGBA32;
}

// With the two baking behaviours the texture shows a stored image, whose format need not follow
// the output setting, so the uploaded format is reported. In all other cases, and without an
// owner, the output setting decides.
TextureFormat ProceduralTexture::GetProceduralFormat() const
{
    const ProceduralMaterial* owner = GetOwner();
    if (owner != nullptr && (owner->GetLoadingBehavior() == ProceduralMaterial::kBakeAndKeep ||
                             owner->GetLoadingBehavior() == ProceduralMaterial::kBakeAndDiscard))
        return m_TextureParameters.textureFormat;
    return GetSubstanceTextureFormat(m_OutputData.format);
}

// Copies level 0 from the bytes kept in memory, never from the device. The four position and size
// arguments are ignored and the whole image is copied, so pixelCount must be at least width times
// height. It returns false when the output is not raw, the owner is not readable, or the bytes are
// gone.
bool ProceduralTexture::GetPixels32(int, int, int, int, ColorRGBA32* pixels, size_t pixelCount) const
{
    const ProceduralMaterial* owner = GetOwner();
    const char* name = owner != nullptr ? owner->GetName() : GetName();
    if (m_OutputData.format != kSubstanceOutputRaw)
    {
        WarningString(Format("Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.", name));
        return false;
    }
    if (owner != nullptr && (owner->GetFlags() & ProceduralMaterialData::kFlagReadable) == 0)
    {
        WarningString(Format("The isReadable property of Substance %s should be set to true in order to use GetPixels32 on its texture outputs.",
                             name));
        return false;
    }
    const int format = m_BakedParameters.textureFormat;
    if (m_BakedData.empty() || (format != kTexFormatRGBA32 && format != kTexFormatARGB32))
        return false;
    const int width = m_BakedParameters.width;
    const int height = m_BakedParameters.height;
    // The caller's buffer must take the whole copy; the stored size is the
    // file's word, so only the rows the bytes hold are read.
    if (width <= 0 || height <= 0 || pixels == nullptr || size_t(width) * size_t(height) > pixelCount)
        return false;
    // With a width and height of 4 and 40 bytes, 40 / 16 leaves 2 whole rows. Those are copied,
    // and the rest of the caller's buffer is left as it was.
    const int rows = int(std::min<size_t>(size_t(height), m_BakedData.size() / (size_t(width) * 4)));
    if (rows == 0)
        return false;
    ImageReference source(width, rows, width * 4, TextureFormat(format), const_cast<uint8_t*>(m_BakedData.data()));
    ImageReference target(width, rows, width * 4, kTexFormatRGBA32, pixels);
    target.BlitImage(source, ImageReference::kBlitCopy);
    return true;
}

// GetPixels32 writes RGBA32 without scaling. An RGBA32 image is therefore filled directly and must
// match in size and row length, while any other format gets a temporary image that is then
// converted by a blit with the given mode.
bool ProceduralTexture::ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool, int) const
{
    if (image == nullptr)
        return false;
    const bool direct = image->GetFormat() == kTexFormatRGBA32;
    const int width = m_BakedParameters.width;
    const int height = m_BakedParameters.height;
    std::unique_ptr<Image> temporary;
    ColorRGBA32* destination = nullptr;
    size_t room = 0;
    if (direct)
    {
        // An RGBA32 image is written in place and must take the copy whole.
        if (image->GetWidth() == width && image->GetHeight() == height && image->GetRowBytes() == width * 4)
        {
            destination = reinterpret_cast<ColorRGBA32*>(image->GetImageData());
            room = size_t(width) * size_t(height);
        }
    }
    else if (width > 0 && height > 0)
    {
        temporary.reset(new Image(width, height, kTexFormatRGBA32));
        destination = reinterpret_cast<ColorRGBA32*>(temporary->GetImageData());
        room = size_t(width) * size_t(height);
    }
    // A null destination means an RGBA32 image of the wrong layout or a texture without a baked
    // size. Both end in the same error as a failed read.
    if (destination == nullptr || !GetPixels32(0, 0, 0, 0, destination, room))
    {
        ErrorStringObject("Texture data not accessible.", this);
        return false;
    }
    if (!direct)
        image->BlitImage(*temporary, mode);
    return true;
}

// Takes a generated result, compresses it if the output asks for it, and uploads it under m_TexID.
// A result without size or pixels returns early, so the previous texture and state stay.
void ProceduralTexture::UploadSubstanceTexture(SubstanceTexture_& result)
{
    const int width = result.level0Width;
    const int height = result.level0Height;
    // A count of 0 stands for the full chain. The computed count is written back into the result,
    // so the caller sees it too.
    if (result.mipmapCount == 0)
        result.mipmapCount = uint8_t(CalculateMipMapCount3D(width, height, 1));
    const int mipCount = result.mipmapCount;
    if (width == 0 || height == 0 || result.buffer == nullptr)
        return;

    // The kit delivers RGBA8: DXT outputs are compressed here, level by level.
    const TextureFormat format = TextureFormat(m_OutputData.outputFormat);
    const bool compressed = format == kTexFormatDXT1 || format == kTexFormatDXT5;
    const TextureFormat uploaded = compressed ? format : kTexFormatRGBA32;
    const uint8_t* source = static_cast<const uint8_t*>(result.buffer);
    std::vector<uint8_t> blocks;
    if (compressed)
    {
        blocks.resize(size_t(CalculateMipMapOffset(width, height, uploaded, mipCount)));
        int levelWidth = width, levelHeight = height;
        // Source offsets are computed for RGBA32 and target offsets for the compressed format, as
        // the levels have different sizes in each. Sides halve but stay at least 1: 8 by 2 goes to
        // 4 by 1, 2 by 1 and 1 by 1.
        for (int level = 0; level < mipCount; ++level)
        {
            FastCompressImage(levelWidth, levelHeight, source + CalculateMipMapOffset(width, height, kTexFormatRGBA32, level),
                              blocks.data() + CalculateMipMapOffset(width, height, uploaded, level), format == kTexFormatDXT5, false);
            levelWidth = std::max(1, levelWidth / 2);
            levelHeight = std::max(1, levelHeight / 2);
        }
    }
    const TextureParameters fresh(width, height, mipCount, uploaded);
    uint32_t flags = 0;
    // A result with the same size, level count and format keeps the existing texture. Any
    // difference deletes it before the upload.
    if (!(fresh == m_TextureParameters))
    {
        RemoveTexture();
        flags = 2;
    }
    m_TexelSizeX = 1.0f / float(width);
    m_TexelSizeY = 1.0f / float(height);
    const TextureColorSpace colorSpace = UploadColorSpace(*this);
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device != nullptr)
    {
        const uint8_t* data = compressed ? blocks.data() : source;
        UploadTexture2DData(m_TexID, data, CalculateMipMapOffset(width, height, uploaded, mipCount), width, height, mipCount, uploaded,
                            flags, GetUsageMode(), colorSpace, GetMasterTextureLimit(), *device);
        if (FindTextureByID(m_TexID) == nullptr)
            AddTextureToIDMap(m_TexID, this);
        m_OutputData.textureFlags |= kTextureFlagUploaded;
    }
    m_TextureParameters = fresh;

    const ProceduralMaterial* owner = m_Owner;
    if (owner != nullptr && uploaded == kTexFormatRGBA32 && (owner->GetFlags() & ProceduralMaterialData::kFlagReadable) != 0)
    {
        // Copies level 0 alone, 64 bytes for a 4 by 4 image, although the parameters record the
        // full level count. UploadBakedTexture allows for that by lowering its count to what the
        // bytes hold.
        m_BakedData.assign(source, source + size_t(width) * size_t(height) * 4);
        m_BakedParameters = fresh;
    }
    if ((m_OutputData.textureFlags & kTextureFlagClone) != 0)
        AwakeClone();
    if (device != nullptr)
        m_TextureSettings.Apply(*device, m_TexID, GetDimension(), mipCount != 1, colorSpace, GetShadowSamplingMode(), false);
    m_OutputData.uploadState = kGenerated;
}

// Puts the clone in place of its source in the owner's properties, now that it has content to
// show. The flag is cleared first, so this runs once per clone, even if there is no owner.
void ProceduralTexture::AwakeClone()
{
    m_OutputData.textureFlags &= ~uint32_t(kTextureFlagClone);
    if (m_Owner == nullptr)
        return;
    ShaderPropertySheet& properties = m_Owner->GetWritableProperties();
    std::vector<Prismal::FastPropertyName> rebound;
    // The names are collected before anything is set, so that the sheet is not changed while its
    // entries are being walked.
    for (int i = properties.GetTypeBegin(ShaderPropertySheet::kTexture); i < properties.GetTypeEnd(ShaderPropertySheet::kTexture); ++i)
    {
        if (properties.GetTextureProperty(properties.GetPropertyOffset(i)).texEnv.m_TextureID == m_ClonedTextureID)
            rebound.push_back(properties.GetPropertyName(i));
    }
    // The sheet is what renders; the material keeps its saved values too.
    for (const Prismal::FastPropertyName& name : rebound)
    {
        properties.SetTexture(name, this);
        m_Owner->SetTexture(name, this);
    }
}

// Takes the material's output data but keeps this texture's own flags and upload state. If the
// uploaded flag were overwritten, RemoveTexture could skip a texture that still exists or delete
// one that doesn't.
void ProceduralTexture::OnSyncMaterial(const ProceduralTextureData& data)
{
    const uint32_t flags = m_OutputData.textureFlags;
    const int uploadState = m_OutputData.uploadState;
    m_OutputData = data;
    m_OutputData.textureFlags = flags;
    m_OutputData.uploadState = uploadState;
    // The width is set by a baked or generated upload, so a texture that has shown just the
    // placeholder doesn't count as generated.
    m_OutputData.generated = m_TextureParameters.width != 0;
}

void ProceduralTexture::RegisterClass()
{
    RegisterObjectClass<ProceduralTexture>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(ProceduralTexture)
