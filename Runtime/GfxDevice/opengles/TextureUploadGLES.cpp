/*
 * Moves texture data from the engine's layout into GL, one level of one face at a time. A call
 * binds the texture on unit 0, picks the format the GPU will store from the global capability
 * record and, where that differs from the source format, decodes or converts each level into one
 * temporary buffer before passing it on. The source is read as faces in order, each face holding
 * its levels from largest to smallest. UploadTexture is not told how many bytes the data has, so
 * TextureUploadFits has to be asked first.
 */
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
    // Formats whose GL row reads the data through a texture swizzle.
    bool IsSwizzledFormat(TextureFormat format)
    {
        return format == kTexFormatAlpha8 || format == kTexFormatBGR24 || format == kTexFormatAlpha16 ||
            format == kTexFormatBGRA32;
    }

    struct LevelSize
    {
        int width, height, depth;
    };

    // Each axis halves per level and stops at 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
    // Depth shrinks in the same way, as GL expects of 3D textures.
    LevelSize SizeOfLevel(int width, int height, int depth, int level)
    {
        return { std::max(width >> level, 1), std::max(height >> level, 1), std::max(depth >> level, 1) };
    }

    // One block from the temporary label for a whole upload.
    class TemporaryBuffer
    {
    public:
        explicit TemporaryBuffer(uint64_t size)
        {
            // Data() stays null for a size of 0, for one above INT_MAX and when the allocation
            // fails, so users have to test it.
            if (size > 0 && size <= uint64_t(INT_MAX))
                m_Data = static_cast<uint8_t*>(NORVO_MALLOC_NULL(kMemTempAlloc, size_t(size)));
        }
        ~TemporaryBuffer()
        {
            if (m_Data != nullptr)
                NORVO_FREE(kMemTempAlloc, m_Data);
        }
        // A copy would free the same block a second time.
        TemporaryBuffer(const TemporaryBuffer&) = delete;
        TemporaryBuffer& operator=(const TemporaryBuffer&) = delete;

        uint8_t* Data() const { return m_Data; }

    private:
        uint8_t* m_Data = nullptr;
    };

    // Blits one slice at a time, because an ImageReference describes a single 2D image. The two
    // pointers advance by different amounts when the formats differ in pixel size: a 4 x 4 slice
    // of Alpha8 turned into RGBA32 moves the source by 16 bytes and the destination by 64.
    void ConvertUncompressedMipLevel(TextureFormat to, TextureFormat from, int width, int height, int depth,
                                     const void* source, void* destination)
    {
        const uint8_t* src = static_cast<const uint8_t*>(source);
        uint8_t* dst = static_cast<uint8_t*>(destination);
        const int srcSlice = CalculateImageSize(width, height, from);
        const int dstSlice = CalculateImageSize(width, height, to);
        for (int slice = 0; slice < depth; ++slice)
        {
            // The cast only satisfies the constructor's writable pointer; this image serves as the
            // source of the blit.
            ImageReference srcImage(width, height, int(GetRowBytesFromWidthAndFormat(width, from)), from,
                                    const_cast<uint8_t*>(src));
            ImageReference dstImage(width, height, int(GetRowBytesFromWidthAndFormat(width, to)), to, dst);
            dstImage.BlitImage(srcImage);
            src += srcSlice;
            dst += dstSlice;
        }
    }

    // Every slice of one compressed level into tight RGBA32 rows; a format
    // the CPU cannot decode leaves black pixels rather than stale memory.
    bool DecompressMipLevel(TextureFormat format, int width, int height, int depth, const uint8_t* source,
                            uint32_t* scratch, uint8_t* destination)
    {
        // The source slice is counted in whole blocks, the destination in pixels: a 6 x 6 DXT1
        // slice is four blocks or 32 bytes, and decodes to 6 * 6 * 4 = 144 bytes.
        const int srcSlice = CalculateImageSize(width, height, format);
        const size_t dstSlice = size_t(width) * size_t(height) * 4;
        bool decoded = true;
        for (int slice = 0; slice < depth; ++slice)
        {
            uint8_t* dst = destination + dstSlice * size_t(slice);
            if (!DecompressNativeTextureFormatTight(format, width, height, source + size_t(srcSlice) * size_t(slice),
                                                    scratch, reinterpret_cast<uint32_t*>(dst)))
            {
                memset(dst, 0, dstSlice);
                // The loop goes on after a failure, so each slice ends up either decoded or zeroed
                // and the caller can upload the whole level.
                decoded = false;
            }
        }
        return decoded;
    }

    // Bytes of the temporary buffer an upload in format (stored as upload)
    // needs for its largest level; 0 when no buffer is needed.
    uint64_t TemporarySizeFor(TextureFormat format, TextureFormat upload, bool decompress, int width, int height,
                              int depth)
    {
        // The decoded slices come first and the decoder's scratch area lies behind them; its size
        // is counted in 32-bit words, hence the factor 4. The sum is made in 64 bits so that an
        // oversized texture reaches TemporaryBuffer as a large number and is refused there,
        // instead of wrapping to a small one.
        if (decompress)
            return uint64_t(depth) * CalculateImageSize64(width, height, kTexFormatRGBA32) +
                uint64_t(GetDecompressScratchSize(width, height)) * 4;
        if (upload == format)
            return 0;
        // Each axis is raised to the upload format's minimum mip size, so a texture smaller than
        // that still gets a full minimum level of room. Later levels are never larger than level
        // 0, so its size is enough for them.
        const int minimum = GetMinimumTextureMipSizeForFormat(upload);
        return uint64_t(depth) * CalculateImageSize64(std::max(width, minimum), std::max(height, minimum), upload);
    }

    // Has to repeat the pixel part of TemporarySizeFor with the same sizes. For a 6 x 6 texture of
    // depth 1 the scratch starts 144 bytes in. Smaller levels pass the level 0 size too, so the
    // scratch stays at one place for the whole upload.
    uint32_t* DecompressScratch(uint8_t* buffer, int width, int height, int depth)
    {
        return reinterpret_cast<uint32_t*>(buffer + uint64_t(depth) * CalculateImageSize64(width, height, kTexFormatRGBA32));
    }
}

namespace gles
{
    TextureFormat GetUploadTextureFormat(TextureFormat format)
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        // Asked before the switch, so a format that needs decompressing ends as RGBA32 whatever
        // the cases below say.
        if (NeedToDecompressTextureFormat(format))
            return kTexFormatRGBA32;
        switch (format)
        {
            case kTexFormatAlpha8:
                // Core GL has no alpha-only format, so Alpha8 is kept only where a swizzle can
                // move the stored channel into alpha (textureSwizzle 2) or where isNotCoreLevel is
                // set. Otherwise the CPU widens it to RGBA32.
                return caps.gles.textureSwizzle != 2 && !caps.gles.isNotCoreLevel ? kTexFormatRGBA32 : format;
            // ARGB4444, ARGB32 and BGR24 are reordered on the CPU on every context; the float and
            // BGRA32 cases first ask whether the context takes the format as it is.
            case kTexFormatARGB4444: return kTexFormatRGBA4444;
            case kTexFormatARGB32: return kTexFormatRGBA32;
            case kTexFormatARGBFloat:
                return caps.supportsTextureFormat[kTexFormatARGBFloat] ? format : TextureFormat(kTexFormatRGBA32);
            case kTexFormatBGR24: return kTexFormatRGB24;
            case kTexFormatBGRA32:
                return caps.supportsTextureFormat[kTexFormatBGRA32] ? format : TextureFormat(kTexFormatRGBA32);
            default: return format;
        }
    }

    bool TextureUploadFits(TextureDimension dimension, TextureFormat format, const void* data, int dataSize,
                           int faceDataSize, int width, int height, int depth, int mipCount)
    {
        if (data == nullptr)
            return true;
        // Only a 3D texture has slices; a depth given with another dimension must not multiply the
        // size.
        if (dimension != kTexDim3D)
            depth = 1;
        uint64_t chain = 0;
        // A mipCount below 1 counts as one level, the same reading UploadTexture gives it.
        for (int level = 0; level < std::max(mipCount, 1); ++level)
        {
            const LevelSize size = SizeOfLevel(width, height, depth, level);
            chain += uint64_t(size.depth) * CalculateImageSize64(size.width, size.height, format);
        }
        uint64_t needed = chain;
        // A negative size has to fail here, since the unsigned cast further down would turn it
        // into a huge one that holds anything.
        bool fits = dataSize >= 0;
        if (dimension == kTexDimCUBE)
        {
            // Both conditions are needed for a cube. An 8 x 8 DXT5 face with four levels takes 64
            // + 16 + 16 + 16 = 112 bytes; with faceDataSize 111, six faces fit into 672 bytes, yet
            // each face's last level would be read past its own end.
            needed = 6 * uint64_t(std::max(faceDataSize, 0));
            fits = fits && faceDataSize >= 0 && uint64_t(faceDataSize) >= chain;
        }
        fits = fits && needed <= uint64_t(dataSize);
        if (!fits)
            ErrorString(Format("Texture upload refused: %d bytes given (%d per face), the mip levels need %llu.",
                               dataSize, faceDataSize, (unsigned long long)std::max(needed, chain)));
        return fits;
    }

    int UploadTexture(ApiGLES* api, GLuint texture, TextureDimension dimension, TextureFormat format, const void* data,
                      int faceDataSize, int width, int height, int depth, int mipCount, unsigned, TextureColorSpace colorSpace,
                      TextureUsageMode)
    {
        if (api == nullptr || width <= 0 || height <= 0 || depth <= 0)
            return 0;
        const GraphicsCaps& caps = GetGraphicsCaps();
        const FormatDescGLES& sourceDesc = api->translate->GetFormatDesc(format, colorSpace);
        BindTextureOnUnitZero(*api, texture, dimension);

        const bool decompress = NeedToDecompressTextureFormat(format);
        const TextureFormat upload = GetUploadTextureFormat(format);
        // A converted level reaches GL already in the upload format's channel
        // order; the source format's swizzle would reorder it a second time.
        if (caps.gles.textureSwizzle == 2 && upload == format && IsSwizzledFormat(format))
            api->TextureSwizzle(texture, dimension, sourceDesc.swizzle);
        const gl::TexFormat glFormat = api->translate->GetFormat(upload, colorSpace);
        if (decompress)
            PrintWarningAboutDecompressingTexture(format);

        mipCount = std::max(mipCount, 1);
        const bool immutable = (api->translate->GetFormatDesc(glFormat).flags & FormatDescGLES::kImmutableStorage) != 0;
        if (immutable)
        {
            // The returned count replaces mipCount, so the loops below fill just the levels the
            // storage was made with. Zero or less ends the upload before any pixels are sent.
            mipCount = api->CreateTexture(texture, dimension, glFormat, mipCount, 1, width, height, depth, false);
            if (mipCount <= 0)
                return 0;
        }

        // Without data there is nothing to convert, so no buffer is taken and the levels are at
        // most specified empty.
        const bool transform = data != nullptr && (decompress || upload != format);
        const uint64_t temporarySize = transform ? TemporarySizeFor(format, upload, decompress, width, height, depth) : 0;
        // One block serves all faces and levels in turn. That works because GL has taken the
        // pixels by the time an upload call returns, so the next level may overwrite them.
        TemporaryBuffer buffer(temporarySize);
        if (temporarySize > 0 && buffer.Data() == nullptr)
        {
            ErrorString(Format("Texture upload of %dx%dx%d in format %d needs more temporary memory than is available.",
                               width, height, depth, format));
            return 0;
        }

        const int faces = dimension == kTexDimCUBE ? 6 : 1;
        bool decoded = true;
        int64_t stored = 0;
        for (int face = 0; face < faces; ++face)
        {
            // Each face starts at a multiple of faceDataSize, not where the previous face's last
            // level ended. The product is made in ptrdiff_t: with faces of 500,000,000 bytes, face
            // 5 starts at 2,500,000,000, beyond the range of int.
            const uint8_t* source = data != nullptr ? static_cast<const uint8_t*>(data) + ptrdiff_t(face) * faceDataSize : nullptr;
            const int cubeFace = dimension == kTexDimCUBE ? face : -1;
            for (int level = 0; level < mipCount; ++level)
            {
                const LevelSize size = SizeOfLevel(width, height, depth, level);
                const void* pixels = source;
                if (transform && decompress)
                {
                    // The &= still calls the decoder after an earlier failure, so every level gets
                    // pixels, and the error is logged once after the loops instead of once per
                    // level.
                    decoded &= DecompressMipLevel(format, size.width, size.height, size.depth, source,
                                                  DecompressScratch(buffer.Data(), width, height, depth), buffer.Data());
                    pixels = buffer.Data();
                }
                else if (transform)
                {
                    ConvertUncompressedMipLevel(upload, format, size.width, size.height, size.depth, source, buffer.Data());
                    pixels = buffer.Data();
                }
                const int levelBytes = size.depth * CalculateImageSize(size.width, size.height, upload);
                // Storage made above needs no empty fill.
                if (pixels != nullptr || !immutable)
                    api->TextureImage(texture, dimension, cubeFace, glFormat, level, size.width, size.height,
                                      size.depth, levelBytes, pixels);
                // The source moves on by the size in the engine's format, not by levelBytes: a 6 x
                // 6 DXT1 level is 32 bytes in the data although 144 bytes of RGBA32 were uploaded
                // from it.
                if (source != nullptr)
                    source += ptrdiff_t(size.depth) * CalculateImageSize(size.width, size.height, format);
                stored += levelBytes;
            }
        }
        if (!decoded)
            ErrorString(Format("Texture format %d cannot be decompressed; the texture is uploaded black.", format));
        // The sum is kept in 64 bits and clamped, so a very large texture reports INT_MAX instead
        // of a wrapped negative number.
        return int(std::min<int64_t>(stored, INT_MAX));
    }

    // Replaces a rectangle in one level of a 2D texture from tightly packed data. It picks the
    // stored format by the same rule as UploadTexture, so the capability record must still give
    // the answer it gave when the texture was made; otherwise the pixels would not match the
    // storage.
    void UploadTexture2DSubData(ApiGLES* api, GLuint texture, TextureFormat format, const void* data, int mipLevel,
                                int x, int y, int width, int height, TextureColorSpace colorSpace)
    {
        if (api == nullptr || width <= 0 || height <= 0)
            return;
        BindTextureOnUnitZero(*api, texture, kTexDim2D);
        const bool decompress = NeedToDecompressTextureFormat(format);
        const TextureFormat upload = GetUploadTextureFormat(format);
        if (data == nullptr || (!decompress && upload == format))
        {
            api->TextureSubImage(texture, kTexDim2D, api->translate->GetFormat(format, colorSpace), mipLevel, x, y, 0,
                                 width, height, 1, CalculateImageSize(width, height, format), data);
            return;
        }

        TemporaryBuffer buffer(TemporarySizeFor(format, upload, decompress, width, height, 1));
        // Past the early return a conversion is certain and the size is not 0, so null here means
        // that the block was too large or could not be had.
        if (buffer.Data() == nullptr)
        {
            ErrorString(Format("Texture sub-rectangle upload of %dx%d in format %d needs more temporary memory than is "
                               "available.",
                               width, height, format));
            return;
        }
        // Compressed formats go through the decoder, as whole uploads do: the
        // pixel converter cannot read blocks.
        if (decompress)
        {
            if (!DecompressMipLevel(format, width, height, 1, static_cast<const uint8_t*>(data),
                                    DecompressScratch(buffer.Data(), width, height, 1), buffer.Data()))
                ErrorString(Format("Texture format %d cannot be decompressed; the rectangle is uploaded black.", format));
        }
        else
            ConvertUncompressedMipLevel(upload, format, width, height, 1, data, buffer.Data());
        // Format and byte count both describe the converted pixels, not the caller's data.
        api->TextureSubImage(texture, kTexDim2D, api->translate->GetFormat(upload, colorSpace), mipLevel, x, y, 0, width,
                             height, 1, CalculateImageSize(width, height, upload), buffer.Data());
    }
}
