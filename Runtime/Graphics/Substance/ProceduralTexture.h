#pragma once
// One generated output of a procedural material: its description, its
// owning material, the baked image the file may carry, and what is on the
// device (a baked image, a one-pixel placeholder or a generated result),
// with a readable level-0 copy of generated results for readable materials.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Substance/ProceduralTextureData.h"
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

        TextureParameters() = default;
        TextureParameters(int w, int h, int mips, int format) : width(w), height(h), mipLevels(mips), textureFormat(format) {}
        bool operator==(const TextureParameters&) const = default;

        DECLARE_SERIALIZE_NO_PPTR(TextureParameters)
    };

    // Upload states: what the output uploaded last.
    enum
    {
        kNothing = 0,
        kPlaceholder = 1,
        kBaked = 3,
        kGenerated = 4
    };
    // Run-time flags (the output record's textureFlags).
    enum : uint32_t
    {
        // A device texture exists for the texture's ID.
        kTextureFlagUploaded = 2,
        // A clone still has to rebind its owner's texture properties.
        kTextureFlagClone = 4,
    };

    ProceduralTexture(MemLabelId label, ObjectCreationMode mode);

    // The output's record names this texture; the material is loaded when
    // needed, the baked image (else the placeholder) uploaded.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override { FixNormalUsageAndFormatAtRuntime(); }
    void MainThreadCleanup() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return false; }
    // A texture for a cloned material: this one's description and name,
    // owned by material; the run-time flag 4 marks it as a clone.
    ProceduralTexture* Clone(ProceduralMaterial* material) const;

    TextureDimension GetDimension() const override { return kTexDim2D; }
    ShadowSamplingMode GetShadowSamplingMode() const override { return ShadowSamplingMode(2); }
    // The whole mip chain of what is on the device.
    int GetStorageMemorySize() const override;
    int GetDataWidth() const override { return m_TextureParameters.width; }
    int GetDataHeight() const override { return m_TextureParameters.height; }
    int CountMipmaps() const override { return m_TextureParameters.mipLevels; }
    bool HasMipMap() const override { return m_TextureParameters.mipLevels != 1; }
    void UnloadFromGfxDevice(bool) override { RemoveTexture(); }
    // Baked images are uploaded again (reloaded from disk once their bytes
    // are gone); generated ones come back through their material.
    void UploadToGfxDevice() override;
    // The readable copy as RGBA32 into image (converted by blit when it has
    // another format); false, with an error, when there is none.
    bool ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool, int) const override;

    bool IsBaked() const { return m_BakedParameters.width != 0 && !m_BakedData.empty(); }
    // The format generated results are uploaded in, from the output format
    // (DXT1 becomes DXT5 for the two normal-map usages); then takes the
    // texture's current usage mode.
    void FixNormalUsageAndFormatAtRuntime();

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

    // Copies the readable copy (baked width × height) into pixels when the
    // output is raw, the owner readable and the copy RGBA32 or ARGB32; the
    // region arguments are not used. pixelCount is the room pixels has: a
    // copy that does not fit is refused.
    bool GetPixels32(int x, int y, int width, int height, ColorRGBA32* pixels, size_t pixelCount) const;

    // Uploads a generated result (the caller keeps and frees its buffer); a
    // mip count of 0 becomes the full chain, written back. The device
    // texture is made anew unless size, mips and format are unchanged. A
    // readable owner gets a level-0 RGBA copy; a clone's first upload
    // rebinds the owner's properties that showed its source.
    void UploadSubstanceTexture(SubstanceTexture_& result);
    // A 1 × 1 opaque blue texture until the first result arrives.
    void UploadWaitingTexture();
    void UploadBakedTexture();
    // Deletes the device texture, if any.
    void RemoveTexture();
    void AwakeClone();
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
    TextureID m_ClonedTextureID;
    ProceduralTextureData m_OutputData;
};

// The texture format an output format asks for: DXT5, DXT1 or RGBA32.
TextureFormat GetSubstanceTextureFormat(int outputFormat);

void RegisterClass_ProceduralTexture();
