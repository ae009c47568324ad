/*
 * Builds a cube texture on top of Texture2D, keeping its six faces in one SharedTextureData block.
 * That block may be shared, so the methods that upload it or write pixels call UnshareTextureData
 * before they take pointers into it. Crunched data is decoded into a temporary buffer that lives
 * just for the device call. Seam blending converts colours to linear light, blends the six faces
 * of a level together and converts them back. UploadTexture can drop the main-memory copy of a
 * texture that is not readable, after which there is nothing left to rebuild, blend or upload
 * again.
 */
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/CrunchCompression.h"
#include "Runtime/Graphics/CubemapProcessor.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cmath>

namespace
{
    const int kFaceCount = 6;

    bool IsPowerOfTwoOrZero(int value)
    {
        // Clearing the lowest set bit leaves 0 for a power of two: 8 & 7 is 0, but 6 & 5 is 4.
        // Zero passes as well.
        return (value & (value - 1)) == 0;
    }

    // Values above 1 follow a plain 2.2 power in both encoded spaces, and 1 is returned exactly so
    // that white picks up no rounding error. A space that is neither of the two passes through
    // unchanged.
    float ToLinear(float x, TextureColorSpace space)
    {
        if (space == kTexColorSpaceSRGB)
        {
            if (x <= 0.04045F)
                return x / 12.92F;
            if (x < 1.0F)
                return std::pow((x + 0.055F) / 1.055F, 2.4F);
            return x == 1.0F ? 1.0F : std::pow(x, 2.2F);
        }
        // Four straight segments that join at 0.25, 0.375 and 0.75, where the results are 0.0625,
        // 0.125 and 0.5. FromLinear uses those results as its own limits, so the two must be
        // changed together.
        if (space == kTexColorSpaceSRGBXenon)
        {
            if (x < 0.0F)
                return 0.0F;
            if (x < 0.25F)
                return x * 0.25F;
            if (x < 0.375F)
                return (x - 0.25F) * 0.5F + 0.0625F;
            if (x < 0.75F)
                return x - 0.375F + 0.125F;
            if (x < 1.0F)
                return (x - 0.75F) * 2.0F + 0.5F;
            return x == 1.0F ? 1.0F : std::pow(x, 2.2F);
        }
        return x;
    }

    // Undoes ToLinear with the inverse slopes and powers. In the segmented space 0.3 becomes 0.05
    // * 0.5 + 0.0625 = 0.0875, and here 0.025 * 2 + 0.25 = 0.3 again. Negative input becomes 0 in
    // both encoded spaces.
    float FromLinear(float x, TextureColorSpace space)
    {
        if (space == kTexColorSpaceSRGB)
        {
            if (x <= 0.0F)
                return 0.0F;
            if (x <= 0.0031308F)
                return x * 12.92F;
            if (x < 1.0F)
                return 1.055F * std::pow(x, 0.4166667F) - 0.055F;
            return x == 1.0F ? 1.0F : std::pow(x, 0.4545455F);
        }
        if (space == kTexColorSpaceSRGBXenon)
        {
            if (x < 0.0F)
                return 0.0F;
            if (x < 0.0625F)
                return x * 4.0F;
            if (x < 0.125F)
                return (x - 0.0625F) * 2.0F + 0.25F;
            if (x < 0.5F)
                return x - 0.125F + 0.375F;
            if (x < 1.0F)
                return (x - 0.5F) * 0.5F + 0.75F;
            return x == 1.0F ? 1.0F : std::pow(x, 0.4545455F);
        }
        return x;
    }
}

Cubemap::Cubemap(MemLabelId label, ObjectCreationMode mode) : Texture2D(label, mode), m_SourceTextures(label)
{
    m_SourceTextures.resize_initialized(kFaceCount, PPtr<Texture2D>());
}

Cubemap::~Cubemap()
{
}

void Cubemap::RegisterClass()
{
    RegisterObjectClass<Cubemap>(kClassConcrete);
}

template<class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

PPtr<Texture2D> Cubemap::GetSourceTexture(int face) const
{
    // The check uses the array's real size because loading can leave it with a length other than
    // six.
    if (face < 0 || size_t(face) >= m_SourceTextures.size())
        return PPtr<Texture2D>();
    return m_SourceTextures[size_t(face)];
}

void Cubemap::SetSourceTexture(int face, PPtr<Texture2D> texture)
{
    if (face < 0 || face >= kFaceCount)
        return;
    if (m_SourceTextures.size() < size_t(kFaceCount))
        m_SourceTextures.resize_initialized(kFaceCount, PPtr<Texture2D>());
    m_SourceTextures[size_t(face)] = texture;
}

// The caller's image count is ignored and six is passed on. A size of zero gets through both
// checks and is left to the base class.
bool Cubemap::InitTexture(int width, int height, TextureFormat format, uint32_t flags, int, int mipCount, intptr_t nativeTexture)
{
    if (!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height))
    {
        ErrorStringObject("Texture has non-power of two size", this);
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", this);
        return false;
    }
    return Texture2D::InitTexture(width, width, format, flags, kFaceCount, mipCount, nativeTexture);
}

void Cubemap::UploadTexture(bool forceFullUpload)
{
    const bool hasData = m_TexData != nullptr && m_TexData->HasData();
    const int imageCount = GetImageCount();
    if (GetGLWidth() != GetGLHeight() || !hasData || imageCount != kFaceCount)
    {
        ErrorString("GetGLWidth() != GetGLHeight() || GetImageCount() != 6");
        // The logged mismatch does not by itself stop the upload. Missing data does, and so do
        // fewer than six images unless they are crunched, since a crunched stream is decoded into
        // six faces below. Testing hasData first also keeps a null m_TexData from being read.
        if (!hasData || (imageCount < kFaceCount && !IsCrunchedTextureFormat(m_TexData->GetFormat())))
            return;
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;

    UnshareTextureData();
    // This takes a reference that has to be given back on both ways out: directly when decoding
    // fails, through the device after the upload.
    SharedTextureData* data = AcquireSharedTextureData();
    const uint8_t* source = data->GetRawData();
    TextureFormat format = data->GetFormat();
    int faceSize = data->GetImageSize();
    // Bit 1 is added for a forced or first upload; later uploads pass bit 0 alone.
    uint32_t uploadFlags = forceFullUpload || !m_TextureUploaded ? 3u : 1u;
    const TextureColorSpace colorSpace = GetActiveTextureColorSpace();

    uint8_t* decrunched = nullptr;
    // Kept in 64 bits because six faces can exceed an int: 400,000,000 bytes per face make
    // 2,400,000,000, above the limit of 2,147,483,647.
    uint64_t sourceSize = 0;
    if (IsCrunchedTextureFormat(format))
    {
        // Goes in as the size of the crunched data and is read afterwards as the decoded size of
        // the six faces together.
        uint32_t size = uint32_t(std::max(data->GetImageSize(), 0));
        decrunched = DecompressCrunch(source, size, format, m_MipCount, GetGLWidth(), GetGLHeight(), kFaceCount, kMemTempAlloc);
        if (decrunched == nullptr || size > uint32_t(INT32_MAX))
        {
            if (decrunched != nullptr)
                NORVO_FREE(kMemTempAlloc, decrunched);
            ErrorStringObject("Decrunching failed.", this);
            data->Release();
            return;
        }
        sourceSize = size;
        faceSize = int(size / kFaceCount);
        source = decrunched;
        // Bit 0 is cleared for decoded data, so 3 becomes 2 and 1 becomes 0.
        uploadFlags &= ~1u;
    }
    else
        sourceSize = uint64_t(kFaceCount) * uint64_t(std::max(faceSize, 0));

    // The device reads six faces: data that holds fewer (crunched streams
    // aside) never gets here, and sizes past the int range are refused.
    if (sourceSize <= uint64_t(INT32_MAX) && (decrunched != nullptr || sourceSize <= data->GetRawDataSize()))
        device->UploadTextureCube(m_TexID, source, int(sourceSize), faceSize, GetGLWidth(), format, m_MipCount, uploadFlags, colorSpace);
    if (decrunched != nullptr)
        NORVO_FREE(kMemTempAlloc, decrunched);
    device->ReleaseSharedTextureData(data);

    AddTextureToIDMap(m_TexID, this);
    // Clamping is set before ApplySettings so that it is part of what gets applied.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
    m_TextureUploaded = true;
    device->SetTextureName(m_TexID, GetName());
    // Once this copy is gone, another UploadTexture call finds no data, logs the error and
    // returns.
    if (!m_IsReadable && m_TexData != nullptr)
    {
        m_TexData->Release();
        m_TexData = nullptr;
    }
}

// The caller keeps ownership of data; the buffer freed here is the decoded one. The height is
// ignored and width is used for both sides. Data that is not crunched goes to the device with the
// sizes exactly as given.
bool UploadCubemapData(TextureID texture, const uint8_t* data, int size, int faceSize, int width, int, int mipCount, TextureFormat format,
                       uint32_t uploadFlags, TextureColorSpace colorSpace, GfxDevice& device)
{
    uint8_t* decrunched = nullptr;
    if (IsCrunchedTextureFormat(format))
    {
        uint32_t decodedSize = uint32_t(std::max(size, 0));
        decrunched = DecompressCrunch(data, decodedSize, format, mipCount, width, width, kFaceCount, kMemTempAlloc);
        // A decoded size above the int range counts as a failure because the casts below could not
        // hold it.
        if (decrunched == nullptr || decodedSize > uint32_t(INT32_MAX))
        {
            if (decrunched != nullptr)
                NORVO_FREE(kMemTempAlloc, decrunched);
            return false;
        }
        data = decrunched;
        size = int(decodedSize);
        faceSize = size / kFaceCount;
        uploadFlags &= ~1u;
    }
    device.UploadTextureCube(texture, data, size, faceSize, width, format, mipCount, uploadFlags, colorSpace);
    if (decrunched != nullptr)
        NORVO_FREE(kMemTempAlloc, decrunched);
    return true;
}

void Cubemap::UpdateFileTextureUploadInstruction(FileTextureUploadInstruction* instruction)
{
    if (instruction == nullptr)
        return;
    const int imageSize = m_TexData != nullptr ? m_TexData->GetImageSize() : 0;
    const int imageCount = m_TexData != nullptr ? m_TexData->GetImageCount() : kFaceCount;
    instruction->m_FaceSize = uint32_t(std::max(imageSize, 0));
    // The six faces are described as one image spanning them, hence the count of 1 below: faces of
    // 1024 bytes give 6144. Without texture data the face size is 0, and so is this.
    instruction->m_ImageSize = uint32_t(uint64_t(instruction->m_FaceSize) * uint64_t(std::max(imageCount, 0)));
    instruction->m_ImageCount = 1;
    instruction->m_Width = GetGLWidth();
    instruction->m_Height = GetGLHeight();
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    using namespace AsyncUploadFlags;
    uint32_t flags = Set(instruction->m_Flags, kWrapShift, kWrapMask, kTexWrapClamp);
    flags &= ~(kNeedsScaleOrPad | kUploadUnscaled);
    instruction->m_Flags = flags;
}

void Cubemap::RebuildMipMap()
{
    if (!HasMipMap())
        return;
    const TextureFormat format = GetTextureFormat();
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", this);
        return;
    }
    if (m_TexData == nullptr || m_TexData->GetImageCount() != kFaceCount)
    {
        ErrorStringObject("Cubemap must have 6 faces", this);
        return;
    }
    // Has to come before the width and the face pointers are read, since unsharing may replace the
    // data they belong to.
    UnshareTextureData();
    const int width = m_TexData->GetWidth();
    // Faces are reduced one at a time, so no colour crosses a seam; FixupEdges does that blending
    // separately.
    for (int face = 0; face < kFaceCount; ++face)
        CreateMipMap(m_TexData->GetImageData(face), width, width, 1, format);
}

// Blends the stored levels one by one, so it belongs after RebuildMipMap, which would regenerate
// the smaller levels and lose their blended seams. A width of 0 or a texture without mips changes
// no pixels.
void Cubemap::FixupEdges(int width)
{
    UnshareTextureData();
    if (width == 0 || !HasMipMap())
        return;

    // Allocating at the largest size first reports a lack of memory before any pixel has been
    // changed.
    int size = GetDataWidth();
    CImageSurface surfaces[kFaceCount];
    for (CImageSurface& surface : surfaces)
    {
        Init(surface, size, size, 4);
        if (surface.data == nullptr)
        {
            ErrorStringObject("Unable to allocate enough memory to process 'Fixup Edge Seemless' operation", this);
            return;
        }
    }

    // Averaging encoded colours would make seams too dark: sRGB 0 and 1 meet at 0.5 in linear
    // light, which encodes to about 0.735. Alpha is blended as stored.
    const TextureColorSpace space = GetStoredColorSpace();
    for (int level = 0; level < m_MipCount; ++level)
    {
        bool read[kFaceCount] = {};
        ImageReference images[kFaceCount];
        for (CImageSurface& surface : surfaces)
        {
            Init(surface, size, size, 4);
            // Faces that cannot be read take part in the blend as black.
            if (surface.data != nullptr)
                std::fill(surface.data, surface.data + size_t(size) * size_t(size) * 4, 0.0F);
        }
        for (int face = 0; face < kFaceCount; ++face)
        {
            if (!GetWriteImageReference(&images[face], face, level))
            {
                ErrorStringObject("Can't draw into cubemap", this);
                break;
            }
            read[face] = true;
            const ImageReference& image = images[face];
            // Bounded by the working surface and the image, so a level whose size differs from the
            // halved one stays within both.
            for (int y = 0; y < size && y < image.GetHeight(); ++y)
                for (int x = 0; x < size && x < image.GetWidth(); ++x)
                {
                    const ColorRGBAf c = GetImagePixel<ColorRGBAf>(image.GetImageData(), image.GetWidth(), image.GetHeight(), image.GetFormat(),
                                                                   kTexWrapClamp, x, y);
                    float* texel = GetSurfaceTexelPtr(surfaces[face], x, y);
                    texel[0] = ToLinear(c.r, space);
                    texel[1] = ToLinear(c.g, space);
                    texel[2] = ToLinear(c.b, space);
                    texel[3] = c.a;
                }
        }

        // The width is the same on each level, so the blended band covers a growing share of the
        // face as levels shrink.
        FixupCubeEdges(surfaces, 2, width);

        // Writing back waits until the six faces are blended, because each seam needs the original
        // texels from both of its sides.
        for (int face = 0; face < kFaceCount; ++face)
        {
            if (!read[face])
                continue;
            ImageReference& image = images[face];
            for (int y = 0; y < size && y < image.GetHeight(); ++y)
                for (int x = 0; x < size && x < image.GetWidth(); ++x)
                {
                    const float* texel = GetSurfaceTexelPtr(surfaces[face], x, y);
                    SetImagePixel(image, x, y, kTexWrapClamp,
                                  ColorRGBAf(FromLinear(texel[0], space), FromLinear(texel[1], space), FromLinear(texel[2], space), texel[3]));
                }
        }
        size = std::max(size / 2, 1);
    }
}

NORVO_DEFINE_CLASS_REGISTRATION(Cubemap)
