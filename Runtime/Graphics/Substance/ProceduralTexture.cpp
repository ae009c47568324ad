#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceMessage.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace
{
    const int kSubstanceOutputRaw = 1;
    // Run-time flag of a clone that still has to rebind its owner's properties.
    const uint32_t kTextureFlagClone = 4;
}

ProceduralTexture::ProceduralTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

void ProceduralTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_OutputData.texture = GetInstanceID();
}

ProceduralTexture* ProceduralTexture::Clone(ProceduralMaterial* material) const
{
    ProceduralTexture* clone = ::CreateObjectFromCode<ProceduralTexture>(kAwakeCreatedByCode, kMemBaseObject);
    clone->m_SubstanceMaterial = material;
    clone->m_Owner = material;
    clone->m_OutputData.CopyFromTexture(this);
    clone->m_OutputData.texture = clone->GetInstanceID();
    clone->m_OutputData.textureFlags |= kTextureFlagClone;
    clone->SetName(GetName());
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
    transfer.Transfer(data.format, "Format");
    // Formats are 0 to 3; anything else reads as the first.
    if (static_cast<unsigned>(data.format) > 3u)
        data.format = 0;
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.Align();
    TRANSFER(m_BakedParameters);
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
    if (m_Owner != nullptr)
        return m_Owner;
    return m_SubstanceMaterial;
}

void ProceduralTexture::SetOwner(ProceduralMaterial* owner)
{
    if (m_Owner != nullptr)
        return;
    m_Owner = owner;
    m_SubstanceMaterial = owner;
}

TextureFormat GetSubstanceTextureFormat(int outputFormat)
{
    if (outputFormat == 0)
        return kTexFormatDXT5;
    if (outputFormat == 2)
        return kTexFormatDXT1;
    return kTexFormatRGBA32;
}

TextureFormat ProceduralTexture::GetProceduralFormat() const
{
    const ProceduralMaterial* owner = GetOwner();
    if (owner != nullptr && (owner->GetLoadingBehavior() == ProceduralMaterial::kBakeAndKeep ||
                             owner->GetLoadingBehavior() == ProceduralMaterial::kBakeAndDiscard))
        return m_TextureParameters.textureFormat;
    return GetSubstanceTextureFormat(m_OutputData.format);
}

bool ProceduralTexture::GetPixels32(int, int, int, int, ColorRGBA32* pixels) const
{
    const ProceduralMaterial* owner = GetOwner();
    const std::string name = owner != nullptr ? owner->GetName() : GetName();
    if (m_OutputData.format != kSubstanceOutputRaw)
    {
        ErrorString(Format("Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.", name.c_str()));
        return false;
    }
    if (owner == nullptr || (owner->GetFlags() & ProceduralMaterialData::kFlagReadable) == 0)
    {
        ErrorString(Format("The isReadable property of Substance %s should be set to true in order to use GetPixels32 on its texture outputs.",
                           name.c_str()));
        return false;
    }
    const int format = m_BakedParameters.textureFormat;
    if (format != kTexFormatRGBA32 && format != kTexFormatARGB32)
        return false;
    const size_t bakedWidth = size_t(std::max(m_BakedParameters.width, 0));
    const size_t bakedHeight = size_t(std::max(m_BakedParameters.height, 0));
    // The stored size is the file's word: only rows the bytes hold are read.
    const size_t rowBytes = bakedWidth * 4;
    const size_t storedRows = rowBytes != 0 ? std::min(bakedHeight, m_BakedData.size() / rowBytes) : 0;
    if (storedRows == 0)
        return false;
    const size_t width = size_t(std::max(1, GetDataWidth()));
    const size_t height = size_t(std::max(1, GetDataHeight()));
    const size_t columns = std::min(width, bakedWidth);
    const size_t rows = std::min(height, storedRows);
    for (size_t row = 0; row < rows; ++row)
    {
        const uint8_t* source = m_BakedData.data() + row * rowBytes;
        ColorRGBA32* target = pixels + row * width;
        for (size_t column = 0; column < columns; ++column, source += 4)
            target[column] = format == kTexFormatRGBA32 ? ColorRGBA32(source[0], source[1], source[2], source[3])
                                                        : ColorRGBA32(source[1], source[2], source[3], source[0]);
    }
    return true;
}

void ProceduralTexture::UploadSubstanceTexture(const SubstanceTexture_& result)
{
    // The kit makes RGBA8 results of one level.
    const TextureFormat format = kTexFormatRGBA32;
    const int mipCount = result.mipmapCount != 0 ? result.mipmapCount : 1;
    m_TextureParameters = TextureParameters{result.level0Width, result.level0Height, mipCount, format};
    m_TexelSizeX = result.level0Width != 0 ? 1.0f / result.level0Width : 0.0f;
    m_TexelSizeY = result.level0Height != 0 ? 1.0f / result.level0Height : 0.0f;
    const ProceduralMaterial* owner = m_Owner;
    if (owner != nullptr && (owner->GetFlags() & ProceduralMaterialData::kFlagReadable) != 0 && result.buffer != nullptr)
    {
        const size_t bytes = size_t(result.level0Width) * result.level0Height * 4;
        m_BakedData.assign(static_cast<const uint8_t*>(result.buffer), static_cast<const uint8_t*>(result.buffer) + bytes);
        m_BakedParameters = m_TextureParameters;
    }
    m_OutputData.uploadState = kGenerated;
}

void ProceduralTexture::OnSyncMaterial(const ProceduralTextureData& data)
{
    const uint32_t flags = m_OutputData.textureFlags;
    const int uploadState = m_OutputData.uploadState;
    m_OutputData = data;
    m_OutputData.textureFlags = flags;
    m_OutputData.uploadState = uploadState;
    m_OutputData.generated = m_TextureParameters.width != 0;
}

void ProceduralTexture::RegisterClass()
{
    RegisterObjectClass<ProceduralTexture>(kClassConcrete);
}

void RegisterClass_ProceduralTexture()
{
    RegisterInitializeClassCallback(ProceduralTexture::kClassID, &ProceduralTexture::RegisterClass, nullptr, nullptr, nullptr);
}
