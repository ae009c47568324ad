#pragma once
// One generated output of a procedural material: its description, its
// owning material and the baked image the file may carry.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <cstdint>
#include <vector>

class ProceduralMaterial;
struct SubstanceTexture_;

class ProceduralTexture : public Texture
{
    DECLARE_OBJECT_CLASS(ProceduralTexture, Texture, 186)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct TextureParameters
    {
        int width = 0;
        int height = 0;
        int mipLevels = 0;
        // 62 stands for no format.
        int textureFormat = 62;

        DECLARE_SERIALIZE_NO_PPTR(TextureParameters)
    };

    // Upload states: what the output uploaded last.
    enum
    {
        kPlaceholder = 1,
        kBaked = 3,
        kGenerated = 4
    };

    ProceduralTexture(MemLabelId label, ObjectCreationMode mode);

    // The output's record names this texture.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // A texture for a cloned material: this one's description and name,
    // owned by material; the run-time flag 4 marks it as a clone.
    ProceduralTexture* Clone(ProceduralMaterial* material) const;

    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetStorageMemorySize() const override { return int(m_BakedData.size()); }
    int GetDataWidth() const override { return m_TextureParameters.width; }
    int GetDataHeight() const override { return m_TextureParameters.height; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImageImpl(ImageReference*, ImageReference::BlitMode, bool, int) const override { return false; }

    // The material in memory, else the serialized reference's.
    ProceduralMaterial* GetOwner() const;
    // Set once, while none is set.
    void SetOwner(ProceduralMaterial* owner);

    int GetType() const { return m_OutputData.type; }
    int GetOutputFormat() const { return m_OutputData.format; }
    // Outputs 0 and 1 carry alpha.
    bool HasAlpha() const { return static_cast<unsigned>(m_OutputData.format) < 2u; }
    bool HasBeenGenerated() const { return m_OutputData.uploadState == kGenerated; }
    // The format of the data on the device for baked materials, else the
    // one the output format asks for.
    TextureFormat GetProceduralFormat() const;

    // Copies the baked image into pixels (width × height of the data, at
    // least 1 × 1) when the output is raw, the owner readable and the baked
    // data RGBA32 or ARGB32; the region arguments are not used.
    bool GetPixels32(int x, int y, int width, int height, ColorRGBA32* pixels) const;

    // Takes a generated result (the caller keeps and frees its buffer): the
    // size of its first level, and the output counts as generated.
    // Keeps a level-0 copy in the baked data when the owner is readable.
    void UploadSubstanceTexture(const SubstanceTexture_& result);
    // Forgets what is on the device, so the next generated upload makes the
    // device texture anew.
    void Invalidate() { m_TextureParameters = TextureParameters(); }
    // Takes the material's description of this output; the upload state and
    // run-time flags stay the texture's own.
    void OnSyncMaterial(const ProceduralTextureData& data);

    ProceduralTextureData& GetOutputData() { return m_OutputData; }
    const ProceduralTextureData& GetOutputData() const { return m_OutputData; }
    TextureParameters& GetTextureParameters() { return m_TextureParameters; }
    TextureParameters& GetBakedParameters() { return m_BakedParameters; }
    std::vector<uint8_t>& GetBakedData() { return m_BakedData; }

private:
    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    ProceduralMaterial* m_Owner = nullptr;
    TextureParameters m_TextureParameters;
    std::vector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    ProceduralTextureData m_OutputData;
};

// The texture format an output format asks for: DXT5, DXT1 or RGBA32.
TextureFormat GetSubstanceTextureFormat(int outputFormat);

void RegisterClass_ProceduralTexture();
