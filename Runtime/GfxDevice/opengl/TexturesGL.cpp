/*
 * Keeps a record for each texture identifier and turns texture requests into OpenGL calls on the
 * GL name that record holds. Uploads validate the format and byte count, find or create the
 * record, bind it to unit zero through the device, send the mip levels and report the size to the
 * external allocation tracker. GL edits whatever is bound to the active unit, so binding has to
 * come before parameters or pixels. The identifier map, the live record map and the sparse layout
 * map are shared state that creation, deletion and cleanup must keep in step.
 */
#include "Runtime/GfxDevice/opengl/TexturesGL.h"
#include "Runtime/Allocator/ExternalGfxAllocations.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengl/DeviceStateGL.h"
#include "Runtime/GfxDevice/opengl/ReadPixelsGL.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/UploadedTextureDecoding.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <GL/glew.h>
#include <algorithm>
#include <cstring>
#include <map>

namespace
{
    // Marks a missing pixel format or type in kFormats. The DXT rows carry it because GL takes
    // their blocks by internal format and byte count alone, so testing pixelFormat against it
    // tells whether glTexImage or glTexSubImage can be used.
    const uint32_t kNone = 0xFFFFFFFFu;

    // Indexed directly by TextureFormat, so row order must follow the enum. The columns are the
    // linear internal format, the sRGB internal format, the client pixel format and the client
    // pixel type. Formats without an sRGB variant repeat the linear one, so an sRGB request for
    // them still yields a usable value.
    const TextureFormatGL kFormats[kTextureFormatRowCountGL] = {
        {0, 0, 0, 0},
        {GL_ALPHA, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE},
        {GL_RGBA4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
        {GL_RGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},
        {GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {GL_RGBA8, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8},
        {GL_RGBA32F, GL_SRGB8_ALPHA8, GL_RGBA, GL_FLOAT},
        {GL_RGB5, GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {GL_RGB8, GL_SRGB8, GL_BGR, GL_UNSIGNED_BYTE},
        {GL_ALPHA16, GL_ALPHA16, GL_ALPHA, GL_UNSIGNED_SHORT},
        {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, kNone, kNone},
        {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, kNone, kNone},
        {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, kNone, kNone},
        {GL_RGBA4, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {GL_RGBA8, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE},
        {GL_R16F, GL_R16F, GL_RED, GL_HALF_FLOAT},
        {GL_RG16F, GL_RG16F, GL_RG, GL_HALF_FLOAT},
        {GL_RGBA16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
        {GL_R32F, GL_R32F, GL_RED, GL_FLOAT},
        {GL_RG32F, GL_RG32F, GL_RG, GL_FLOAT},
        {GL_RGBA32F, GL_RGBA32F, GL_RGBA, GL_FLOAT},
    };

    // Indexed by TextureDimension; 0 means the dimension has no GL target here.
    const uint32_t kDimensionTargets[6] = { 0, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, 0 };

    // The layout fixed when a sparse texture is created, kept by texture identifier so that tile
    // uploads can work out positions and sizes without being told the format again. Levels below
    // sparseLevels are committed tile by tile; the levels from there on are committed once at
    // creation.
    struct SparseTextureInfoGL
    {
        int width, height, tileWidth, tileHeight, sparseLevels;
        uint32_t pixelFormat, pixelType;
        TextureFormat format;
    };

    // Every record with the identifier it is stored under, so the device can
    // free what is left when it goes.
    std::map<TextureRecordGL*, uint32_t>& LiveRecords()
    {
        static std::map<TextureRecordGL*, uint32_t> records;
        return records;
    }

    // True only when InitializeTexturesGL was the one to initialize the identifier map. Cleanup
    // shuts the map down only in that case, so a map that was already running is left running.
    bool s_OwnsTextureIdMap = false;

    std::map<uint32_t, SparseTextureInfoGL>& SparseTextures()
    {
        static std::map<uint32_t, SparseTextureInfoGL> s_SparseTexturesGL;
        return s_SparseTexturesGL;
    }

    // Enters the record in both the live map and the identifier map. The identifier map holds the
    // pointer as an integer and does not own it, so both entries have to go when the record does.
    TextureRecordGL* NewRecord(TextureID id, uint32_t name, TextureDimension dimension)
    {
        TextureRecordGL* record = NORVO_NEW(TextureRecordGL, kMemGfxDevice)();
        record->name = name;
        record->dimension = dimension;
        LiveRecords()[record] = id.m_ID;
        TextureIdMap::Register(id, reinterpret_cast<intptr_t>(record));
        return record;
    }

    // Drops the live entry and the memory but not the identifier mapping. Callers unregister the
    // identifier first, otherwise a later query would return a dangling pointer.
    void FreeRecord(TextureRecordGL* record)
    {
        LiveRecords().erase(record);
        NORVO_DELETE(record, kMemGfxDevice);
    }

    bool IsDXT(TextureFormat format)
    {
        return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
    }

    // Mobile and console formats the desktop driver cannot take.
    bool IsAlwaysDecompressed(TextureFormat format)
    {
        // Both ranges are inclusive, so 37 to 44 answer false. A true answer makes the 2D and cube
        // uploads send RGBA32 pixels produced by DecompressLevel.
        return (format >= 30 && format <= 36) || (format >= 45 && format <= 59);
    }

    bool UsesSRGBColumn(TextureColorSpace colorSpace)
    {
        return colorSpace == kTexColorSpaceSRGB || colorSpace == kTexColorSpaceSRGBXenon;
    }

    // Acts on the texture currently bound to target, so it runs after the bind. GL's default
    // maximum level is far above what is uploaded, and a mipmap filter would then find the chain
    // incomplete; five levels give a maximum of 4. It also resets the unpack state for the uploads
    // that follow.
    void SetLevelRange(uint32_t target, int mipCount)
    {
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, std::max(mipCount, 1) - 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // Rows are tightly packed. With GL's default alignment of 4, a three pixel row of RGB
        // bytes would be read as 12 bytes instead of 9.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }

    // The bytes of mipCount levels from width x height; false when a level
    // size does not fit in 64 bits of sane arithmetic.
    uint64_t MipChainSize(int width, int height, TextureFormat format, int mipCount)
    {
        // Each side halves and stops at 1, so an 8x2 texture runs 8x2, 4x1, 2x1, 1x1. The sum is
        // kept in 64 bits so callers can compare it with an int buffer size without wrapping. A
        // mipCount of zero or less gives 0.
        uint64_t total = 0;
        for (int level = 0; level < mipCount; ++level)
        {
            total += CalculateImageSize64(width, height, format);
            width = std::max(width / 2, 1);
            height = std::max(height / 2, 1);
        }
        return total;
    }

    bool CheckUploadFits(const uint8_t* data, int dataSize, uint64_t needed)
    {
        // The sign is tested before the cast, since a negative dataSize would turn into a huge
        // unsigned value and pass. A buffer larger than needed is accepted.
        if (data == nullptr || dataSize < 0 || needed > uint64_t(dataSize))
        {
            ErrorString(Format("Texture upload refused: %d bytes given, the mip levels need %llu.", dataSize,
                               (unsigned long long)needed));
            return false;
        }
        return true;
    }

    // DXT blocks decompressed into RGBA32 rows of exactly width pixels.
    bool DecompressLevel(TextureFormat format, int width, int height, const uint8_t* source,
                         dynamic_array<uint8_t>& blocks, dynamic_array<uint8_t>& pixels)
    {
        // The scratch size counts 32-bit elements, hence the factor of 4 for bytes. Both buffers
        // belong to the caller and are reused from level to level, so pixels is valid only until
        // the next call.
        blocks.resize_uninitialized(GetDecompressScratchSize(width, height) * 4);
        pixels.resize_uninitialized(size_t(width) * size_t(height) * 4);
        if (!DecompressNativeTextureFormatTight(format, width, height, source, reinterpret_cast<uint32_t*>(blocks.data()),
                                                reinterpret_cast<uint32_t*>(pixels.data())))
        {
            ErrorString(Format("Texture format %d cannot be decompressed.", format));
            return false;
        }
        return true;
    }
}

// Any output pointer may be null when the caller has no use for it, and outputs are left untouched
// when the format is out of range. Format 0 is in range and yields the all-zero row, so a true
// result alone does not mean that the format can be uploaded.
bool GetUncompressedTextureFormatGL(TextureFormat format, bool sRGB, uint32_t* internal, uint32_t* pixelFormat,
                                    uint32_t* pixelType)
{
    if (format < 0 || format >= kTextureFormatRowCountGL)
        return false;
    const TextureFormatGL& row = kFormats[format];
    if (internal != nullptr)
        *internal = sRGB ? row.sRGBInternal : row.linearInternal;
    if (pixelFormat != nullptr)
        *pixelFormat = row.pixelFormat;
    if (pixelType != nullptr)
        *pixelType = row.pixelType;
    return true;
}

uint32_t GetGLTextureTarget(TextureDimension dimension)
{
    // The unsigned cast turns a negative dimension into a large number, so one comparison guards
    // both ends of the table.
    return uint32_t(dimension) < 6 ? kDimensionTargets[dimension] : 0;
}

void InitializeTexturesGL()
{
    s_OwnsTextureIdMap = !TextureIdMap::IsInitialized();
    if (s_OwnsTextureIdMap)
        TextureIdMap::Initialize();
}

// Frees the records that are still alive, without deleting their GL textures. The identifiers are
// unregistered while the map still exists, so shutting the map down comes last.
void CleanupTexturesGL()
{
    SparseTextures().clear();
    std::map<TextureRecordGL*, uint32_t> records;
    // Swapping leaves the live map empty before anything is deleted, so a second cleanup finds no
    // stale pointers to free.
    records.swap(LiveRecords());
    for (auto& entry : records)
    {
        TextureIdMap::Unregister(TextureID(entry.second));
        TextureRecordGL* record = entry.first;
        NORVO_DELETE(record, kMemGfxDevice);
    }
    if (s_OwnsTextureIdMap)
        TextureIdMap::Cleanup();
    s_OwnsTextureIdMap = false;
}

TextureRecordGL* TextureIdMapGL_Query(TextureID id)
{
    intptr_t value = 0;
    if (!TextureIdMap::Query(id, value))
        return nullptr;
    return reinterpret_cast<TextureRecordGL*>(value);
}

// The dimension is used only for a new record; an existing one keeps the dimension it was created
// with. A generated name has no texture object behind it until it is first bound, which
// UploadTexture2DGL relies on.
TextureRecordGL* TextureIdMapGL_QueryOrCreate(TextureID id, TextureDimension dimension)
{
    TextureRecordGL* record = TextureIdMapGL_Query(id);
    if (record != nullptr)
        return record;
    GLuint name = 0;
    glGenTextures(1, &name);
    return NewRecord(id, name, dimension);
}

void SetTexturesGL(DeviceStateGL& state, GfxDeviceStats& stats, int count, const GfxTextureParam* textures)
{
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureParam& param = textures[i];
        const TextureRecordGL* record = TextureIdMapGL_Query(param.textureID);
        // An unknown identifier or a zero name is skipped, which leaves the unit's previous
        // binding in place.
        if (record == nullptr || record->name == 0)
            continue;
        const int unit = param.textureUnit;
        if (unit < 0 || unit >= DeviceStateGL::kTextureUnitCount)
            continue;
        // The unit is activated even when the bind below turns out to be redundant, because later
        // glTexParameter and glTexImage calls act on the active unit.
        ActivateTextureUnitGL(state, unit);
        // boundTextures caches the name last bound on each unit to save GL calls. It has to be
        // invalidated when a name is deleted, as DeleteTextureGL does.
        if (state.boundTextures[unit] != record->name)
        {
            glBindTexture(GetGLTextureTarget(record->dimension), record->name);
            state.boundTextures[unit] = record->name;
        }
        stats.AddUsedTexture(param.textureID);
    }
}

void BindTextureOnUnitZeroGL(GfxDevice& device, TextureID id)
{
    GfxTextureParam param;
    param.textureUnit = 0;
    param.textureID = id;
    device.SetTextures(kShaderFragment, 1, &param);
}

void SetTextureParamsGL(GfxDevice& device, TextureID id, TextureDimension dimension, TextureFilterMode filter,
                        TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMaps,
                        ShadowSamplingMode shadowSamplingMode)
{
    // The record must exist before the bind, since SetTexturesGL skips identifiers it cannot find.
    TextureIdMapGL_QueryOrCreate(id, dimension);
    const uint32_t target = GetGLTextureTarget(dimension);
    if (target == 0)
        return;
    BindTextureOnUnitZeroGL(device, id);
    const GraphicsCaps& caps = GetGraphicsCaps();

    // The request is capped at the driver's limit: level 16 on hardware with a maximum of 8 sets
    // 8.
    if (dimension != kTexDim3D && caps.supportsAnisotropicFiltering)
        glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(std::min(anisoLevel, caps.maxAnisotropy)));

    // Every mode other than clamp becomes repeat. The R axis is set only for 3D and cube textures,
    // which are the ones sampled with a third coordinate.
    const GLint wrapGL = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapGL);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapGL);
    if (dimension == kTexDim3D || dimension == kTexDimCUBE)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, wrapGL);

    if (filter == kTexFilterTrilinear && !hasMipMaps)
        filter = kTexFilterBilinear;
    const GLint magnification = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    static const GLint kMipFilters[3] = { GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR };
    // kMipFilters is indexed by the filter mode, so with mips a value of 1 picks
    // GL_LINEAR_MIPMAP_NEAREST. Without mips, or with a value outside the table, minification
    // falls back to the plain magnification filter.
    const GLint minification =
        hasMipMaps && uint32_t(filter) < 3 ? kMipFilters[filter] : magnification;
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magnification);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minification);

    if (caps.supportsMipLevelBias)
        glTexParameterf(target, GL_TEXTURE_LOD_BIAS, mipBias);

    // Any other mode leaves the texture's compare mode as it was.
    if (shadowSamplingMode == kShadowSamplingCompareDepths)
        glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    else if (shadowSamplingMode == kShadowSamplingRawDepth)
        glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
}

// Works out first whether GL receives the data as it is, decompressed or RGBM decoded, and sends
// the levels afterwards. All refusals come before the record is touched, so a rejected upload
// leaves an existing texture and its size accounting unchanged.
void UploadTexture2DGL(GfxDevice& device, TextureID id, TextureDimension dimension, const uint8_t* data, int dataSize,
                       int width, int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                       TextureUsageMode usageMode, TextureColorSpace colorSpace)
{
    if (dimension != kTexDim2D)
    {
        ErrorString("Incorrect texture dimension!");
        return;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The record has no flag for decoding RGBM in shaders: the CPU decodes,
    // and the shaders' decode values follow the same rule.
    const bool decodeRGBM = UploadDecodesRGBM(kGfxRendererOpenGL, dimension, usageMode);

    bool decompress = IsAlwaysDecompressed(format);
    // DXT blocks stay compressed only if the driver takes them and nothing has to be done to
    // single pixels. RGBM decoding works on pixels, so it forces decompression even where S3TC is
    // supported.
    if (IsDXT(format) && (!caps.supportsS3TCCompression || decodeRGBM || colorSpace == kTexColorSpaceSRGBXenon))
        decompress = true;
    const bool compressed = IsDXT(format) && !decompress;
    const TextureFormat uploadFormat = decompress ? TextureFormat(kTexFormatRGBA32) : format;
    if (uploadFormat >= kTextureFormatRowCountGL || uploadFormat <= 0)
    {
        ErrorString(Format("Texture format %d cannot be uploaded on OpenGL.", format));
        return;
    }
    // The size is measured in the source format, because that is what data holds, even when RGBA32
    // is what gets uploaded. The sign checks come first so the chain is computed only for positive
    // sizes.
    if (width <= 0 || height <= 0 || mipCount <= 0 || !CheckUploadFits(data, dataSize, MipChainSize(width, height, format, mipCount)))
        return;

    uint32_t internal = 0, pixelFormat = 0, pixelType = 0;
    GetUncompressedTextureFormatGL(uploadFormat, UsesSRGBColumn(colorSpace), &internal, &pixelFormat, &pixelType);

    // An existing record may already have a size registered. It is withdrawn here and the new
    // total is registered under the same record at the end, so a repeated upload is not counted
    // twice.
    TextureRecordGL* record = TextureIdMapGL_Query(id);
    if (record != nullptr)
        register_external_gfx_deallocation(record, __FILE__, __LINE__);
    record = TextureIdMapGL_QueryOrCreate(id, kTexDim2D);
    // A name that was generated but never bound is not yet a texture and has no storage for
    // glTexSubImage2D to fill, so every level must be specified in full. The test has to precede
    // the bind, which would itself make the name a texture.
    if (!glIsTexture(record->name))
        uploadFlags |= kUploadTextureFullSpecify;
    BindTextureOnUnitZeroGL(device, id);
    SetLevelRange(GL_TEXTURE_2D, mipCount);

    dynamic_array<uint8_t> blocks(kMemTempAlloc), pixels(kMemTempAlloc);
    const uint8_t* source = data;
    size_t total = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        const uint8_t* upload = source;
        if (decompress)
        {
            // Ends the upload at the failing level; the levels already sent are still counted in
            // the total below.
            if (!DecompressLevel(format, width, height, source, blocks, pixels))
                break;
            if (decodeRGBM)
                DecodeRGBM(width, height, pixels.data(), width * 4, kTexFormatRGBA32, kRGBMRange5);
            upload = pixels.data();
        }
        else if (decodeRGBM)
        {
            // Through RGBA32, decoded there, and back to the upload format.
            Image rgba(width, height, kTexFormatRGBA32);
            // The view needs the byte length of one row, taken as the size of a one row image. The
            // const_cast only satisfies the constructor: the view serves as the blit source, and
            // decoding happens in the RGBA32 copy.
            ImageReference sourceView(width, height, CalculateImageSize(width, 1, format), format, const_cast<uint8_t*>(source));
            rgba.BlitImage(sourceView);
            DecodeRGBM(width, height, rgba.GetImageData(), rgba.GetRowBytes(), kTexFormatRGBA32, kRGBMRange5);
            pixels.resize_uninitialized(size_t(CalculateImageSize(width, height, format)));
            ImageReference converted(width, height, CalculateImageSize(width, 1, format), format, pixels.data());
            converted.BlitImage(rgba);
            upload = pixels.data();
        }

        // A fresh copy per level, so the small level rule does not alter the caller's flags. A
        // 16x16 DXT texture uses the caller's flags for 16, 8 and 4 and full specification for 2
        // and 1.
        uint32_t flags = uploadFlags;
        if (compressed && (width < 4 || height < 4))
            flags |= kUploadTextureFullSpecify;
        const int uploadSize = CalculateImageSize(width, height, uploadFormat);
        if ((flags & kUploadTextureFullSpecify) != 0)
        {
            if (compressed)
                glCompressedTexImage2D(GL_TEXTURE_2D, level, internal, width, height, 0, uploadSize, upload);
            else
                glTexImage2D(GL_TEXTURE_2D, level, GLint(internal), width, height, 0, pixelFormat, pixelType, upload);
        }
        else if (compressed)
            glCompressedTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, internal, uploadSize, upload);
        else
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, pixelFormat, pixelType, upload);

        // The source advances by its own format while the total counts uploaded bytes. An 8x8 DXT1
        // level that was decompressed moves the source by 32 bytes and adds 256 to the total.
        source += CalculateImageSize(width, height, format);
        total += size_t(uploadSize);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    register_external_gfx_allocation(record, total, id.m_ID, __FILE__, __LINE__);
}

// Replaces a rectangle in a level that must already have storage, since glTexSubImage2D allocates
// none. Nothing is created for an unknown identifier, and the size accounting stays as it was.
void UploadTextureSubData2DGL(GfxDevice& device, TextureID id, const uint8_t* data, int dataSize, int level, int x,
                              int y, int width, int height, TextureFormat format)
{
    const TextureRecordGL* record = TextureIdMapGL_Query(id);
    if (record == nullptr || record->name == 0)
        return;
    uint32_t pixelFormat = 0, pixelType = 0;
    // The linear column is enough because only the client format and type are used, and those are
    // the same for both color spaces. DXT formats are refused here through their kNone pixel
    // format.
    if (!GetUncompressedTextureFormatGL(format, false, nullptr, &pixelFormat, &pixelType) || pixelFormat == kNone)
    {
        ErrorString(Format("Texture format %d cannot be uploaded on OpenGL.", format));
        return;
    }
    if (width <= 0 || height <= 0 || !CheckUploadFits(data, dataSize, CalculateImageSize64(width, height, format)))
        return;
    BindTextureOnUnitZeroGL(device, id);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, pixelFormat, pixelType, data);
}

// Data holds six faces, each starting at a multiple of faceDataSize with its levels packed from
// largest to smallest. Unlike the 2D path, each level is specified in full on every upload, so the
// state of earlier storage does not matter.
void UploadTextureCubeGL(GfxDevice& device, TextureID id, const uint8_t* data, int dataSize, int faceDataSize,
                         int size, TextureFormat format, int mipCount, TextureColorSpace colorSpace)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    bool decompress = IsAlwaysDecompressed(format);
    if (IsDXT(format) && (!caps.supportsS3TCCompression || colorSpace == kTexColorSpaceSRGBXenon))
        decompress = true;
    const bool compressed = IsDXT(format) && !decompress;
    const TextureFormat uploadFormat = decompress ? TextureFormat(kTexFormatRGBA32) : format;
    if (uploadFormat >= kTextureFormatRowCountGL || uploadFormat <= 0)
    {
        ErrorString(Format("Texture format %d cannot be uploaded on OpenGL.", format));
        return;
    }
    // Every face needs its whole chain, and the faces lie faceDataSize apart.
    const uint64_t chain = MipChainSize(size, size, format, mipCount);
    // With a chain of 84 bytes and a faceDataSize of 100, face 1 starts at byte 100 and 600 bytes
    // are required. A stride shorter than the chain would make one face read into the next.
    if (size <= 0 || mipCount <= 0 || faceDataSize < 0 || chain > uint64_t(faceDataSize) ||
        !CheckUploadFits(data, dataSize, 6ull * uint64_t(faceDataSize)))
    {
        // CheckUploadFits reports its own refusals, but it is never reached when the face stride
        // is too small, so that case gets its message here. A non-positive size or mip count
        // returns silently.
        if (size > 0 && mipCount > 0 && faceDataSize >= 0 && chain > uint64_t(faceDataSize))
            ErrorString(Format("Texture upload refused: a cube face holds %d bytes, its mip levels need %llu.",
                               faceDataSize, (unsigned long long)chain));
        return;
    }

    uint32_t internal = 0, pixelFormat = 0, pixelType = 0;
    GetUncompressedTextureFormatGL(uploadFormat, UsesSRGBColumn(colorSpace), &internal, &pixelFormat, &pixelType);
    TextureRecordGL* record = TextureIdMapGL_Query(id);
    if (record != nullptr)
        register_external_gfx_deallocation(record, __FILE__, __LINE__);
    record = TextureIdMapGL_QueryOrCreate(id, kTexDimCUBE);
    BindTextureOnUnitZeroGL(device, id);
    SetLevelRange(GL_TEXTURE_CUBE_MAP, mipCount);

    dynamic_array<uint8_t> blocks(kMemTempAlloc), pixels(kMemTempAlloc);
    size_t total = 0;
    for (int face = 0; face < 6; ++face)
    {
        const uint8_t* source = data + size_t(face) * size_t(faceDataSize);
        int levelSize = size;
        for (int level = 0; level < mipCount; ++level)
        {
            const uint8_t* upload = source;
            if (decompress)
            {
                if (!DecompressLevel(format, levelSize, levelSize, source, blocks, pixels))
                    break;
                upload = pixels.data();
            }
            // The six GL face targets are consecutive values in the order +X, -X, +Y, -Y, +Z, -Z,
            // so the faces in data must follow that order.
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
            const int sourceSize = CalculateImageSize(levelSize, levelSize, format);
            if (compressed)
                glCompressedTexImage2D(target, level, internal, levelSize, levelSize, 0, sourceSize, upload);
            else
                glTexImage2D(target, level, GLint(internal), levelSize, levelSize, 0, pixelFormat, pixelType, upload);
            source += sourceSize;
            total += size_t(sourceSize);
            levelSize = std::max(levelSize / 2, 1);
        }
    }
    register_external_gfx_allocation(record, total, id.m_ID, __FILE__, __LINE__);
}

// There is no decompression path for volumes, so a format without a client pixel format is
// refused. Textures are stored with the linear internal format.
void UploadTexture3DGL(GfxDevice& device, TextureID id, const uint8_t* data, int dataSize, int width, int height,
                       int depth, TextureFormat format, int mipCount)
{
    if (!GetGraphicsCaps().supports3DTextures)
        return;
    uint32_t internal = 0, pixelFormat = 0, pixelType = 0;
    if (!GetUncompressedTextureFormatGL(format, false, &internal, &pixelFormat, &pixelType) || pixelFormat == kNone ||
        format == 0)
    {
        ErrorString(Format("Texture format %d cannot be uploaded on OpenGL.", format));
        return;
    }
    // Depth halves along with the other sides. An 8x8x4 RGBA32 volume with three levels needs 1024
    // + 128 + 16 = 1168 bytes.
    uint64_t needed = 0;
    {
        int w = width, h = height, d = depth;
        for (int level = 0; level < mipCount; ++level)
        {
            // A negative depth is taken as 0 so that it cannot wrap to a huge unsigned factor; the
            // check below then refuses it.
            needed += CalculateImageSize64(w, h, format) * uint64_t(std::max(d, 0));
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
            d = std::max(d / 2, 1);
        }
    }
    if (width <= 0 || height <= 0 || depth <= 0 || mipCount <= 0 || !CheckUploadFits(data, dataSize, needed))
        return;

    TextureRecordGL* record = TextureIdMapGL_Query(id);
    if (record != nullptr)
        register_external_gfx_deallocation(record, __FILE__, __LINE__);
    record = TextureIdMapGL_QueryOrCreate(id, kTexDim3D);
    BindTextureOnUnitZeroGL(device, id);
    SetLevelRange(GL_TEXTURE_3D, mipCount);
    size_t total = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        glTexImage3D(GL_TEXTURE_3D, level, GLint(internal), width, height, depth, 0, pixelFormat, pixelType, data);
        // Slices of a level lie one after another, so the next level begins after depth slices of
        // the current size. This must run before the sides are halved.
        data += size_t(CalculateImageSize(width, height, format)) * size_t(depth);
        total += size_t(width) * size_t(height) * size_t(depth) * size_t(GetBytesFromTextureFormat(format));
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        depth = std::max(depth / 2, 1);
    }
    register_external_gfx_allocation(record, total, id.m_ID, __FILE__, __LINE__);
}

// The record supplies the name for the GL delete and for the cache sweep, so it is freed last. An
// unknown identifier or a zero name does nothing.
void DeleteTextureGL(DeviceStateGL& state, TextureID id)
{
    TextureRecordGL* record = TextureIdMapGL_Query(id);
    if (record == nullptr || record->name == 0)
        return;
    // Forgets the tile layout as well, so that a reused identifier cannot pick up the sizes of the
    // deleted texture.
    SparseTextures().erase(id.m_ID);
    register_external_gfx_deallocation(record, __FILE__, __LINE__);
    glDeleteTextures(1, &record->name);
    // GL may hand out a deleted name again. Had the cache kept it, SetTexturesGL would take the
    // new texture for already bound and skip the bind.
    for (uint32_t& bound : state.boundTextures)
    {
        if (bound == record->name)
            bound = DeviceStateGL::kInvalid;
    }
    TextureIdMap::Unregister(id);
    FreeRecord(record);
}

// Wraps a GL name made elsewhere in a record; no GL call is made. If the identifier already has a
// record, that record wins and nativeTexture is ignored.
void RegisterNativeTextureGL(TextureID id, intptr_t nativeTexture, TextureDimension dimension)
{
    if (TextureIdMapGL_Query(id) != nullptr)
        return;
    NewRecord(id, uint32_t(nativeTexture), dimension);
}

// Drops the mapping and the record but leaves the GL texture itself alive, in contrast to
// DeleteTextureGL. The record is fetched first because the mapping is the way to find it.
void UnregisterNativeTextureGL(TextureID id)
{
    TextureRecordGL* record = TextureIdMapGL_Query(id);
    TextureIdMap::Unregister(id);
    if (record != nullptr)
        FreeRecord(record);
}

// The returned value is the GL name widened to an integer, not an address. An unknown identifier
// gives 0, a name glGenTextures never hands out.
intptr_t GetNativeTexturePointerGL(TextureID id)
{
    const TextureRecordGL* record = TextureIdMapGL_Query(id);
    return record != nullptr ? intptr_t(record->name) : 0;
}

// Reads a rectangle at x, y of the current read source into the image at destX, destY. Compressed
// formats are refused because they have no client pixel format. The destination sums are made in
// 64 bits, so a destX near the int limit cannot overflow and slip past the bounds test.
bool ReadbackTextureGL(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    uint32_t pixelFormat = 0, pixelType = 0;
    const TextureFormat format = image.GetFormat();
    const int bytesPerPixel = GetBytesFromTextureFormat(format);
    if (!GetUncompressedTextureFormatGL(format, false, nullptr, &pixelFormat, &pixelType) || pixelFormat == kNone ||
        format == 0 || bytesPerPixel <= 0)
    {
        ErrorString(Format("Cannot read back into an image of format %d.", format));
        return false;
    }
    // The rectangle must lie inside the image, whatever the caller computed.
    if (image.GetImageData() == nullptr || width <= 0 || height <= 0 || destX < 0 || destY < 0 ||
        int64_t(destX) + width > image.GetWidth() || int64_t(destY) + height > image.GetHeight() ||
        image.GetRowBytes() < image.GetWidth() * bytesPerPixel)
    {
        ErrorString("Cannot read back a rectangle that does not fit the image.");
        return false;
    }
    // GL counts the row length in pixels: rows of 1024 bytes at 4 bytes per pixel give 256. This
    // lets GL step over the rest of each image row when the rectangle is narrower than the image.
    glPixelStorei(GL_PACK_ROW_LENGTH, image.GetRowBytes() / bytesPerPixel);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    uint8_t* destination = image.GetRowPtr(destY) + size_t(destX) * size_t(bytesPerPixel);
    const bool read = GLReadPixelsWrapper(x, y, width, height, pixelFormat, pixelType, destination);
    // GL delivers the floats as RGBA while this format stores alpha first. The swizzle goes row by
    // row, 16 bytes per pixel, so that pixels outside the rectangle are not touched.
    if (read && format == kTexFormatARGBFloat)
    {
        for (int row = 0; row < height; ++row)
            SwizzleRGBAToARGBFloat(image.GetRowPtr(destY + row) + size_t(destX) * 16, size_t(width) * 16);
    }
    // Pack state is global to the context, and a leftover row length would space out the rows of
    // later reads.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return true;
}

void SwizzleRGBAToARGBFloat(uint8_t* data, size_t byteCount)
{
    // Moves alpha to the front in place: (0.1, 0.2, 0.3, 1.0) becomes (1.0, 0.1, 0.2, 0.3). Only
    // whole pixels are changed, so 40 bytes convert two pixels and leave the last 8 alone. Copying
    // through memcpy means data needs no float alignment.
    for (size_t offset = 0; offset + 16 <= byteCount; offset += 16)
    {
        float rgba[4];
        memcpy(rgba, data + offset, 16);
        const float argb[4] = { rgba[3], rgba[0], rgba[1], rgba[2] };
        memcpy(data + offset, argb, 16);
    }
}

// Reserves storage whose larger levels get memory only when a tile is uploaded. The layout is
// recorded at the very end, so after a failure UploadSparseTextureTileGL finds no entry and
// ignores the identifier.
SparseTextureInfo CreateSparseTextureGL(GfxDevice& device, TextureID id, int width, int height, TextureFormat format,
                                        int mipCount, TextureColorSpace colorSpace)
{
    SparseTextureInfo failed;
    // A layout left from an earlier creation is dropped first, since a failure below would
    // otherwise leave it in use.
    SparseTextures().erase(id.m_ID);
    TextureIdMapGL_QueryOrCreate(id, kTexDim2D);
    BindTextureOnUnitZeroGL(device, id);
    if (format == kTexFormatAlpha8)
    {
        ErrorString("Sparse textures on OpenGL can't use Alpha8 format");
        return failed;
    }
    uint32_t internal = 0, pixelFormat = 0, pixelType = 0;
    if (!GetUncompressedTextureFormatGL(format, UsesSRGBColumn(colorSpace), &internal, &pixelFormat, &pixelType) ||
        format == 0 || width <= 0 || height <= 0 || mipCount <= 0)
    {
        ErrorString(Format("Sparse textures on OpenGL can't use format %d", format));
        return failed;
    }
    GLint tileWidth = 0, tileHeight = 0;
    glGetInternalformativ(GL_TEXTURE_2D, internal, GL_VIRTUAL_PAGE_SIZE_X_ARB, 1, &tileWidth);
    glGetInternalformativ(GL_TEXTURE_2D, internal, GL_VIRTUAL_PAGE_SIZE_Y_ARB, 1, &tileHeight);
    // The queries leave zero when the driver reports no page size for the format. Falling back to
    // 1 keeps the remainder test below from dividing by zero.
    tileWidth = tileWidth > 0 ? tileWidth : 1;
    tileHeight = tileHeight > 0 ? tileHeight : 1;
    // With 128x128 tiles, 1024x512 is accepted, while a width of 1000 leaves a remainder of 104
    // and is refused.
    if (width % tileWidth != 0 || height % tileHeight != 0)
    {
        ErrorString(Format("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is %ix%i; "
                           "trying to create texture of size %ix%i",
                           tileWidth, tileHeight, width, height));
        return failed;
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The sparse flag must be set before glTexStorage2D, which fixes the storage and would
    // otherwise allocate all of it at once.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SPARSE_ARB, GL_TRUE);
    glTexStorage2D(GL_TEXTURE_2D, mipCount, internal, width, height);
    // The number of sparse levels is known only once the storage exists. Levels from that number
    // on are too small for whole tiles and form a tail that is committed as a unit.
    GLint sparseLevels = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_NUM_SPARSE_LEVELS_ARB, &sparseLevels);
    sparseLevels = sparseLevels > 0 ? sparseLevels : 1;
    // Commits the tail now, so uploads to those levels need no commitment of their own. For a 1024
    // wide texture with 4 sparse levels, the region starts at level 4 and is 1024 >> 4 = 64 wide.
    if (sparseLevels < mipCount)
        glTexPageCommitmentARB(GL_TEXTURE_2D, sparseLevels, 0, 0, 0, std::max(width >> sparseLevels, 1),
                               std::max(height >> sparseLevels, 1), 1, GL_TRUE);
    SparseTextures()[id.m_ID] = SparseTextureInfoGL{ width, height, tileWidth, tileHeight, sparseLevels, pixelFormat,
                                                     pixelType, format };
    SparseTextureInfo info;
    info.tileWidth = tileWidth;
    info.tileHeight = tileHeight;
    return info;
}

// Passing null for data releases the tile's memory; otherwise the tile is committed and filled.
// Tile coordinates count whole tiles within the given level.
void UploadSparseTextureTileGL(GfxDevice& device, TextureID id, int tileX, int tileY, int level, const uint8_t* data,
                               int dataSize)
{
    auto found = SparseTextures().find(id.m_ID);
    if (found == SparseTextures().end())
        return;
    const SparseTextureInfoGL& info = found->second;
    const int x = tileX * info.tileWidth;
    const int y = tileY * info.tileHeight;
    // A level smaller than a tile limits the upload. For a 1024 wide texture with 128 wide tiles,
    // level 2 is 256 wide and uploads 128, while level 5 uploads its full 32.
    const int width = std::min(std::max(info.width >> level, 1), info.tileWidth);
    const int height = std::min(std::max(info.height >> level, 1), info.tileHeight);
    // GL reads the whole tile from data: a shorter buffer would be read past.
    if (data != nullptr && (dataSize < 0 || CalculateImageSize64(width, height, info.format) > uint64_t(dataSize)))
    {
        ErrorString(Format("Sparse texture tile upload refused: %d bytes given, the tile needs %llu.", dataSize,
                           (unsigned long long)CalculateImageSize64(width, height, info.format)));
        return;
    }
    BindTextureOnUnitZeroGL(device, id);
    if (data == nullptr)
    {
        // Only levels below the tail can give memory back tile by tile; a release request for a
        // tail level is ignored, because its memory is shared.
        if (level < info.sparseLevels)
            glTexPageCommitmentARB(GL_TEXTURE_2D, level, x, y, 0, info.tileWidth, info.tileHeight, 1, GL_FALSE);
        return;
    }
    // Commitment has to come before the pixels, since writes to uncommitted tiles are discarded.
    // It covers the full tile size even when fewer pixels are uploaded.
    if (level < info.sparseLevels)
        glTexPageCommitmentARB(GL_TEXTURE_2D, level, x, y, 0, info.tileWidth, info.tileHeight, 1, GL_TRUE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, info.pixelFormat, info.pixelType, data);
}
