#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceMessage.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace
{
    const int kSubstanceOutputRaw = 1;
}

ProceduralTexture::ProceduralTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

// The output's own fields join once the material's reader lands; until
// then a procedural texture is a named texture in files.
template<class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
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
    m_TextureParameters.width = result.level0Width;
    m_TextureParameters.height = result.level0Height;
    m_OutputData.uploadState = kGenerated;
}

void ProceduralTexture::RegisterClass()
{
    RegisterObjectClass<ProceduralTexture>(kClassConcrete);
}

void RegisterClass_ProceduralTexture()
{
    RegisterInitializeClassCallback(ProceduralTexture::kClassID, &ProceduralTexture::RegisterClass, nullptr, nullptr, nullptr);
}
