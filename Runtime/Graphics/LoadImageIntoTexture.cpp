/*
 * Turns JPEG or PNG bytes in memory into the pixels of a Texture2D. An uncompressed load decodes
 * straight into level 0, while a compressed one decodes into a temporary 32-bit array whose levels
 * are then packed into the texture as DXT. If decoding fails, the caller gets either a small error
 * image or a failure, depending on the entry point. Uploading is a separate step that follows the
 * pixel work. The background entry points create the texture themselves, pass that last step to a
 * main-thread job and wait for it.
 */
#include "Runtime/Graphics/LoadImageIntoTexture.h"
#include "Runtime/Graphics/DXTCompression.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Threads/CurrentThread.h"
#include <cstring>

namespace
{
    // 8 x 8 RGB24, rows from the bottom: a red question mark on white.
    const char* const kDummyErrorRows[8] = {
        "...RR...", "...RR...", "........", "...RR...", "....RR..", ".RR..RR.", ".RR..RR.", "..RRRR..",
    };

    // Writes 192 bytes, 8 x 8 x 3 with no gap between rows, so the texture must already be 8 x 8
    // RGB24. Red stays 255 for both colours, and green and blue alone tell red from white.
    void CopyErrorImage(uint8_t* pixels)
    {
        for (int row = 0; row < 8; ++row)
        {
            for (int column = 0; column < 8; ++column)
            {
                uint8_t* pixel = pixels + (row * 8 + column) * 3;
                const bool red = kDummyErrorRows[row][column] == 'R';
                pixel[0] = 255;
                pixel[1] = red ? 0 : 255;
                pixel[2] = red ? 0 : 255;
            }
        }
    }

    bool IsDXTFormat(int format)
    {
        return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
    }

    // Makes the texture match the decoded size and target format and gives
    // the destination view: the texture's level 0, or the 32-bit array for a
    // compressed load.
    bool InitializeTextureImageLoad(Texture2D& texture, uint32_t width, uint32_t height, TextureFormat target, bool compress,
                                    dynamic_array<uint8_t>& bytes, ImageReference& destination)
    {
        // The decoder reports unsigned sizes but the texture functions take int, so larger values
        // are refused before the casts below could turn them negative.
        if (width > uint32_t(INT32_MAX) || height > uint32_t(INT32_MAX))
            return false;
        // Storage that already fits is kept. Otherwise the texture is set up anew, carrying over
        // whether it had mipmaps, since the new flags replace the old layout.
        if (texture.GetDataWidth() != int(width) || texture.GetDataHeight() != int(height) || texture.GetDataFormat() != target)
        {
            const uint32_t flags = (texture.HasMipMap() ? Texture2D::kMipMapFlag : 0) | Texture2D::kNoFillFlag;
            if (!texture.InitTexture(int(width), int(height), target, flags, 1, -1, 0))
                return false;
        }
        if (!compress)
            return texture.GetWriteImageReference(&destination, 0, 0);

        // With mipmaps the array needs room for the whole 32-bit chain, because
        // CompressLoadedLevels later builds the smaller levels behind level 0. A 4 x 4 image takes
        // 64 + 16 + 4 = 84 bytes instead of 64.
        const uint64_t size = texture.HasMipMap() ? CalculateImageMipMapSize64(int(width), int(height), kTexFormatRGBA32)
                                                  : CalculateImageSize64(int(width), int(height), kTexFormatRGBA32);
        // The size is worked out in 64 bits and checked before the cast, which could cut it short
        // where size_t has 32 bits.
        if (size == 0 || size > uint64_t(SIZE_MAX / 2))
            return false;
        bytes.resize_uninitialized(size_t(size));
        destination = ImageReference(int(width), int(height), int(width) * 4, kTexFormatRGBA32, bytes.data());
        return true;
    }

    // The size comes from the decoder before any pixel is decoded, as the destination has to be
    // made to fit it. A failure in the later decode therefore leaves the texture already resized,
    // and the caller has to deal with that.
    template<class Decoder>
    bool LoadImageIntoTextureImpl(Texture2D& texture, const void* data, size_t size, bool compress, TextureFormat naturalFormat,
                                  dynamic_array<uint8_t>& bytes)
    {
        Decoder decoder;
        decoder.SetData(data, size);
        if (decoder.HasError())
            return false;
        // A compressed load targets DXT5 whatever the source, so a JPEG without alpha gets it too.
        // The natural format applies only to uncompressed loads.
        const TextureFormat target = compress ? TextureFormat(kTexFormatDXT5) : naturalFormat;
        ImageReference destination;
        if (!InitializeTextureImageLoad(texture, decoder.GetWidth(), decoder.GetHeight(), target, compress, bytes, destination))
            return false;
        decoder.DecodePixels(destination.GetImageData(), size_t(destination.GetRowBytes()), true, destination.GetFormat());
        if (decoder.HasError())
        {
            bytes.clear_and_free();
            return false;
        }
        return true;
    }

    // Expects level 0 of the 32-bit array to be decoded and the texture to be in its DXT format
    // already. An empty array means there is nothing to pack, and the texture is left as it is.
    void CompressLoadedLevels(Texture2D& texture, dynamic_array<uint8_t>& bytes, LoadImageCompression compression)
    {
        SharedTextureData* data = texture.GetTexData();
        if (data == nullptr || bytes.empty())
            return;
        const int width = data->GetWidth();
        const int height = data->GetHeight();
        const TextureFormat format = data->GetFormat();
        const bool dxt5 = format == kTexFormatDXT5;
        const bool dither = compression == kLoadImageDXTDithered;
        FastCompressImage(width, height, bytes.data(), data->GetImageData(0), dxt5, dither);
        if (!texture.HasMipMap())
            return;
        // Fills the rest of the array from level 0, so the loop below packs each level from
        // uncompressed pixels and not from an already compressed one.
        CreateMipMap(bytes.data(), width, height, 1, kTexFormatRGBA32);
        for (int level = 1; level < data->GetMipCount(); ++level)
        {
            // A side that reaches zero is held at 1. An 8 x 2 image gives levels of 4 x 1, 2 x 1
            // and 1 x 1.
            const int levelWidth = std::max(width >> level, 1);
            const int levelHeight = std::max(height >> level, 1);
            // The same level sits at different offsets on the two sides because the formats differ
            // in size. For an 8 x 8 image, level 1 starts at byte 256 in the 32-bit array and at
            // byte 64 in DXT5.
            FastCompressImage(levelWidth, levelHeight, bytes.data() + CalculateMipMapOffset64(width, height, kTexFormatRGBA32, level),
                              data->GetImageData(0) + CalculateMipMapOffset64(width, height, format, level), dxt5, dither);
        }
    }
}

namespace
{
    bool LoadImageBytes(Texture2D& texture, const void* data, size_t size, LoadImageCompression compression, bool markNonReadable,
                        bool showErrorImage)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        // Without S3TC support the request falls back to uncompressed, which has to be settled
        // before the target format is chosen.
        if (!GetGraphicsCaps().supportsS3TCCompression)
            compression = kLoadImageUncompressed;
        // The pixels are about to be rewritten in place, so the texture first needs data that no
        // other texture shares.
        texture.UnshareTextureData();

        const bool compress = compression != kLoadImageUncompressed;
        bool loaded = false;
        if (data != nullptr && size != 0)
        {
            // The first byte picks the decoder: 0xFF opens a JPEG marker and 0x89 opens the PNG
            // signature. Other values, like null or empty input, count as a failed load.
            const uint8_t first = *static_cast<const uint8_t*>(data);
            if (first == 0xFF)
                loaded = LoadImageIntoTextureImpl<JpegDecoder>(texture, data, size, compress, kTexFormatRGB24, bytes);
            else if (first == 0x89)
                loaded = LoadImageIntoTextureImpl<PngDecoder>(texture, data, size, compress, kTexFormatARGB32, bytes);
        }
        if (!loaded)
        {
            if (!showErrorImage)
                return false;
            // Drops what a failed decode may have left. The texture becomes RGB24 without mipmaps,
            // so the compression step below doesn't apply, and the function returns true even
            // though the input was not decoded.
            bytes.clear_and_free();
            if (!texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1, -1, 0))
                return false;
            CopyErrorImage(texture.GetTexData()->GetRawData());
        }
        if (IsDXTFormat(texture.GetDataFormat()))
            CompressLoadedLevels(texture, bytes, compression);
        // This comes last because the compression above still reads and writes the texture's
        // pixels in memory.
        if (markNonReadable)
            texture.MakeNoLongerReadable();
        return true;
    }
}

// Prepares the pixels without uploading them. Bad input produces the error image and still returns
// true, so false means that the texture could not be set up.
bool LoadMemoryBufferIntoTextureInternal(Texture2D& texture, const void* data, size_t size, LoadImageCompression compression,
                                         bool markNonReadable)
{
    return LoadImageBytes(texture, data, size, compression, markNonReadable, true);
}

namespace
{
    void UploadLoadedTexture(Texture2D& texture)
    {
        // DXT levels were each packed during the load and must be uploaded as they are. An
        // uncompressed load wrote only level 0, so its smaller levels still have to be made from
        // it.
        if (IsDXTFormat(texture.GetDataFormat()))
            texture.UpdateImageDataDontTouchMipmap();
        else
            texture.UpdateImageData();
    }
}

bool LoadMemoryBufferIntoTexture(Texture2D& texture, const void* data, size_t size, LoadImageCompression compression, bool markNonReadable)
{
    if (!LoadMemoryBufferIntoTextureInternal(texture, data, size, compression, markNonReadable))
        return false;
    UploadLoadedTexture(texture);
    return true;
}

// Completes a texture made on a loading thread. It gets its instance ID first, then its upload,
// and is woken last, when its image data is in place.
void UpdateTextureImageDataOnMainThread(Texture2D& texture)
{
    Object::AllocateAndAssignInstanceID(&texture);
    UploadLoadedTexture(texture);
    texture.AwakeFromLoad(kAwakeLoadedOnThread);
}

namespace
{
    void UpdateTextureJob(void* texture)
    {
        UpdateTextureImageDataOnMainThread(*static_cast<Texture2D*>(texture));
    }
}

namespace
{
    Texture2D* CreateTextureOnBackgroundThread(const void* data, size_t size, bool markNonReadable, bool showErrorImage)
    {
        Texture2D* texture = static_cast<Texture2D*>(ProduceObjectOfClass<Texture2D>(kMemBaseObject, kObjectCreationLoadingThread));
        if (texture == nullptr)
            return nullptr;
        texture->Reset();
        // The format the texture has after Reset decides whether this load compresses, so the
        // choice must be made before loading changes that format.
        const LoadImageCompression compression = IsDXTFormat(texture->GetDataFormat()) ? kLoadImageDXTDithered : kLoadImageUncompressed;
        if (!LoadImageBytes(*texture, data, size, compression, markNonReadable, showErrorImage))
        {
            // The texture has not been through the main-thread step yet, so it is deleted here
            // directly and the caller gets null.
            delete_object_internal(texture);
            return nullptr;
        }
        // A main-thread job waited for on the main thread would never run.
        if (CurrentThread::IsMainThread())
        {
            UpdateTextureImageDataOnMainThread(*texture);
            return texture;
        }
        JobFence fence;
        ScheduleJobInternal(fence, &UpdateTextureJob, texture, kMainThreadJobPriority);
        // Blocks until the main thread has finished the job, so the caller receives a texture that
        // is already uploaded and awake.
        SyncFence(fence);
        return texture;
    }
}

// Undecodable input still yields a texture, showing the error image. Null is left for a texture
// that could not be created or set up.
Texture2D* CreateTextureFromBufferOnBackgroundThread(const void* data, size_t size, bool markNonReadable)
{
    return CreateTextureOnBackgroundThread(data, size, markNonReadable, true);
}

// Here undecodable input gives null, so the caller can tell that the load failed.
Texture2D* CreateTextureFromImageOnBackgroundThread(const void* data, size_t size, bool markNonReadable)
{
    return CreateTextureOnBackgroundThread(data, size, markNonReadable, false);
}
