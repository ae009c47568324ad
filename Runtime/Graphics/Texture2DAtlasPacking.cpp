/*
 * Lets the atlas packer work on Texture2D objects without knowing that class. Two adapters do
 * this: one forwards the packer's texture calls to a Texture2D, the other answers its questions
 * about device limits and does its image copies. Both entry points install the second adapter
 * first, then wrap the textures in short-lived sides and hand over pointers to them. Images cross
 * the boundary as plain views of format, size, row bytes and data pointer, converted in both
 * directions by the static helpers of the texture adapter.
 */
#include "Runtime/Graphics/Texture2DAtlasPacking.h"

#include "Runtime/Geometry/TextureAtlas.h"
#include "Runtime/Geometry/TextureAtlasAccess.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <algorithm>
#include <vector>

namespace
{
// The atlas packer sees textures only through its own interface; this
// lends it a Texture2D.
class Texture2DAtlasSide final : public AtlasTexture
{
public:
    explicit Texture2DAtlasSide(Texture2D& texture) : m_Texture(texture) {}

    const char* GetName() const override { return m_Texture.GetName(); }
    int GetDataWidth() const override { return m_Texture.GetDataWidth(); }
    int GetDataHeight() const override { return m_Texture.GetDataHeight(); }
    int CountDataMipmaps() const override { return m_Texture.CountDataMipmaps(); }
    bool HasMipMap() const override { return m_Texture.HasMipMap(); }
    bool HasImageData() const override { return m_Texture.GetTexData() != nullptr; }
    // Once there is a pixel block its own format counts. Without one, GetTextureFormat answers,
    // which turns -1 into ARGB32, whereas GetStoredTextureFormat below passes the -1 on.
    int GetImageDataFormat() const override { return HasImageData() ? m_Texture.GetTexData()->GetFormat() : m_Texture.GetTextureFormat(); }
    int GetStoredTextureFormat() const override { return m_Texture.GetDataFormat(); }
    bool InitTexture(int width, int height, int format, int flags, int imageCount, int mipCount, intptr_t nativeTexture) override
    {
        // Only the mip map bit is translated; any other bit in flags is dropped, because the
        // packer's flag values and Texture2D::InitFlags are separate sets.
        const uint32_t textureFlags = (flags & kAtlasTextureMipmapFlag) ? uint32_t(Texture2D::kMipMapFlag) : 0u;
        return m_Texture.InitTexture(width, height, format, textureFlags, imageCount, mipCount, nativeTexture);
    }
    void UnshareTextureData() override { m_Texture.UnshareTextureData(); }
    uint8_t* GetImageData() override
    {
        SharedTextureData* data = m_Texture.GetTexData();
        // A texture without a block gives null here and 0 from GetImageDataSize, so pointer and
        // size agree.
        return data != nullptr ? data->GetRawData() : nullptr;
    }
    size_t GetImageDataSize() const override
    {
        const SharedTextureData* data = m_Texture.GetTexData();
        return data != nullptr ? data->GetRawDataSize() : 0;
    }
    bool GetWriteImageReference(AtlasImageView* reference, int imageIndex, int mipLevel) override
    {
        ImageReference image;
        // On failure the caller's view is left as it was, so its fields mean nothing unless this
        // returns true.
        if (!m_Texture.GetWriteImageReference(&image, imageIndex, mipLevel))
            return false;
        *reference = AtlasViewOf(image);
        return true;
    }
    bool ExtractImageImpl(AtlasImageView* image, int blitMode, int imageIndex) override
    {
        ImageReference target = ImageOf(*image);
        // The interface has no parameter for chooseLevelBySize, so it is fixed to false.
        return m_Texture.ExtractImageImpl(&target, ImageReference::BlitMode(blitMode), false, imageIndex);
    }
    void RebuildMipMap() override { m_Texture.RebuildMipMap(); }
    void MakeNoLongerReadable() override { m_Texture.MakeNoLongerReadable(); }
    void AwakeFromLoad(int awakeMode) override { m_Texture.AwakeFromLoad(AwakeFromLoadMode(awakeMode)); }

    static AtlasImageView AtlasViewOf(const ImageReference& image)
    {
        AtlasImageView view;
        view.format = image.GetFormat();
        view.width = image.GetWidth();
        view.height = image.GetHeight();
        view.rowBytes = image.GetRowBytes();
        view.data = image.GetImageData();
        return view;
    }
    static ImageReference ImageOf(const AtlasImageView& view)
    {
        return ImageReference(view.width, view.height, view.rowBytes, view.format, view.data);
    }

private:
    // Held by reference and not owned: the texture must outlive its side.
    Texture2D& m_Texture;
};

// The device caps and image blitters, for the packer.
class TextureAtlasImageServices final : public AtlasImageServices
{
public:
    int GetMaxTextureSize() const override { return GetGraphicsCaps().maxTextureSize; }
    bool IsFormatSupported(int format) const override
    {
        // The order matters: a format of -1 stops at the first test, before the cast would make it
        // huge and before it could index the table. The sizeof counts bytes, so it equals the
        // number of entries only while an entry is one byte.
        return format >= 0 && size_t(format) < sizeof(GraphicsCaps::supportsTextureFormat) && GetGraphicsCaps().supportsTextureFormat[format];
    }
    size_t CalculateImageSize(int width, int height, int format) const override
    {
        // The leading :: is needed, since the plain name would find this method and call it again
        // without end.
        const int size = ::CalculateImageSize(width, height, format);
        // A negative result must not reach the cast, where -1 would become the largest size_t; it
        // is reported as 0, like an empty image.
        return size > 0 ? size_t(size) : 0;
    }
    AtlasImageView ClipImage(const AtlasImageView& image, int x, int y, int width, int height) const override
    {
        return Texture2DAtlasSide::AtlasViewOf(Texture2DAtlasSide::ImageOf(image).ClipImage(x, y, width, height));
    }
    void BlitImage(const AtlasImageView& destination, const AtlasImageView& source, int blitMode) const override
    {
        ImageReference target = Texture2DAtlasSide::ImageOf(destination);
        target.BlitImage(Texture2DAtlasSide::ImageOf(source), ImageReference::BlitMode(blitMode));
    }
    void BlitCopyCompressedImage(int format, const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                                 int destinationWidth, int destinationHeight) const override
    {
        ::BlitCopyCompressedImage(format, source, sourceWidth, sourceHeight, destination, destinationWidth, destinationHeight, false);
    }
    void BlitCopyCompressedDXT1ToDXT5(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                                      int destinationWidth, int destinationHeight) const override
    {
        ::BlitCopyCompressedDXT1ToDXT5(source, sourceWidth, sourceHeight, destination, destinationWidth, destinationHeight);
    }
};


    // Safe to repeat: services already in the hook, from here or elsewhere, stay in place. The
    // object is static because the hook keeps its address after this call returns.
    void InstallServicesOnce()
    {
        static TextureAtlasImageServices s_TextureAtlasServices;
        if (gAtlasImageServicesHook.Get() == nullptr)
            gAtlasImageServicesHook.Install(&s_TextureAtlasServices);
    }
}

bool PackTexture2DAtlasSimple(Texture2D& atlas, int maxAtlasSize, int textureCount, Texture2D* const* textures,
                              Rectf* outRects, int padding, bool upload, bool makeNoLongerReadable)
{
    InstallServicesOnce();
    // A negative count is treated as 0, so the conversion to size_t cannot wrap.
    const size_t count = textureCount > 0 ? size_t(textureCount) : 0;
    // Reserved up front: sources point into it.
    std::vector<Texture2DAtlasSide> sides;
    // Each entry adds at most one side, so count is enough room and push_back never moves the
    // sides already pointed to.
    sides.reserve(count);
    // Entries start as null, and a null texture simply keeps that value, so indices still match
    // textures and outRects.
    std::vector<AtlasTexture*> sources(count, nullptr);
    for (size_t i = 0; i < count; ++i)
    {
        if (textures[i] == nullptr)
            continue;
        // The packer tells equal textures apart by pointer: one side each.
        Texture2D* const* first = std::find(textures, textures + i, textures[i]);
        // The search covers only entries before i and returns textures + i when none matches. For
        // {a, null, b, a}, i = 3 finds index 0, so sources[3] takes the pointer from sources[0],
        // and sides ends up with two elements.
        if (first != textures + i)
        {
            sources[i] = sources[size_t(first - textures)];
            continue;
        }
        sides.push_back(Texture2DAtlasSide(*textures[i]));
        sources[i] = &sides.back();
    }
    Texture2DAtlasSide side(atlas);
    return PackTextureAtlasSimple(&side, maxAtlasSize, int(count), sources.data(), outRects, padding, upload,
                                  makeNoLongerReadable);
}

void UploadTexture2DAtlas(Texture2D& atlas, bool makeNoLongerReadable)
{
    InstallServicesOnce();
    Texture2DAtlasSide side(atlas);
    UploadTextureAtlas(&side, makeNoLongerReadable);
}
