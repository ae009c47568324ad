#pragma once
// The six-faced texture: a 2-D texture whose data holds six square,
// power-of-two images (+X, -X, +Y, -Y, +Z, -Z), each with its own mip
// chain, uploaded as one cube texture and always clamped. It also keeps one
// source texture per face, which it only stores and serializes.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/dynamic_array.h"

class GfxDevice;

class Cubemap : public Texture2D
{
    DECLARE_OBJECT_CLASS(Cubemap, Texture2D, 89)
    DECLARE_OBJECT_SERIALIZE()
public:
    Cubemap(MemLabelId label, ObjectCreationMode mode);
    ~Cubemap() override;

    TextureDimension GetDimension() const override { return kTexDimCUBE; }
    // Faces must be square and powers of two; always six images.
    bool InitTexture(int width, int height, TextureFormat format, uint32_t flags = kMipMapFlag, int imageCount = 1, int mipCount = -1,
                     intptr_t nativeTexture = 0) override;
    void UploadTexture(bool forceFullUpload) override;
    void UpdateFileTextureUploadInstruction(FileTextureUploadInstruction* instruction) override;
    void RebuildMipMap() override;

    // Blends the seams between the faces on every mip level, in main
    // memory; the caller uploads afterwards.
    void FixupEdges(int width);

    // Faces outside what the array holds read null; setting one grows the
    // array to six.
    PPtr<Texture2D> GetSourceTexture(int face) const;
    void SetSourceTexture(int face, PPtr<Texture2D> texture);
    int GetSourceTextureCount() const { return int(m_SourceTextures.size()); }

private:
    dynamic_array<PPtr<Texture2D> > m_SourceTextures;
};

// The cube upload of already-read data (the streamed uploads): crunched
// data de-crunches first; false when it does not.
bool UploadCubemapData(TextureID texture, const uint8_t* data, int size, int faceSize, int width, int height, int mipCount,
                       TextureFormat format, uint32_t uploadFlags, TextureColorSpace colorSpace, GfxDevice& device);

void RegisterClass_Cubemap();
