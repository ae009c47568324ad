/*
 * Creates sparse 2D textures and commits, fills or releases their tiles through gGL. Creation asks
 * GL for the tile size and stores it per texture ID; uploads look that record up to turn tile
 * indices into texels, and without it they do nothing. Deletion and runtime cleanup drop only
 * these records.
 */
#include "Runtime/GfxDevice/opengles/SparseTextureGLES.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <algorithm>
#include <map>

namespace
{
    // Built on first use, so it does not depend on the initialization order of other globals.
    std::map<uint32_t, SparseTextureInfoGLES>& SparseTextures()
    {
        static std::map<uint32_t, SparseTextureInfoGLES> s_SparseTextures;
        return s_SparseTextures;
    }

    void ForgetSparseTextures(void*)
    {
        SparseTextures().clear();
    }

    RegisterRuntimeInitializeAndCleanup s_SparseTexturesCleanup(nullptr, ForgetSparseTextures, 0);

    // The ID's GL texture, made as 2D when it has none, bound on unit 0.
    GLuint BindTextureOf(ApiGLES& api, TextureID id)
    {
        TextureEntryGLES* entry = gles::QueryOrCreateTextureEntry(id);
        if (entry == nullptr)
            return 0;
        // A record can exist before its GL texture; the dimension is stored together with the new
        // name.
        if (entry->name == 0)
        {
            entry->name = api.GenTexture(kTexDim2D);
            entry->dimension = kTexDim2D;
        }
        gles::BindTextureOnUnitZero(api, entry->name, kTexDim2D);
        return entry->name;
    }
}

SparseTextureInfo CreateSparseTextureGLES(TextureID id, int width, int height, gl::TexFormat format, int mipCount)
{
    // Erased before any check, so a failed re-creation cannot leave the old tile size behind for
    // later uploads.
    SparseTextures().erase(id.m_ID);
    SparseTextureInfo tiles;
    if (gGL == nullptr || width <= 0 || height <= 0)
        return tiles;
    ApiGLES& api = *gGL;
    // Tested before binding, so an unsupported context gets no texture name for the ID.
    if (api.glTexPageCommitment == nullptr)
    {
        ErrorString("Sparse textures are not supported by this OpenGL context; the texture is not created");
        return tiles;
    }
    const GLuint name = BindTextureOf(api, id);
    if (name == 0)
        return tiles;

    SparseTextureInfoGLES info;
    if (!api.CreateSparseTexture(name, kTexDim2D, format, std::max(mipCount, 1), width, height, 1, info.tileWidth,
                                 info.tileHeight, info.sparseLevels))
        return tiles;
    info.width = width;
    info.height = height;
    info.format = format;
    // Reached only after GL accepted the texture, so a stored record means there is storage to
    // address.
    SparseTextures()[id.m_ID] = info;
    tiles.tileWidth = info.tileWidth;
    tiles.tileHeight = info.tileHeight;
    return tiles;
}

void UploadSparseTextureTileGLES(TextureID id, int tileX, int tileY, int mipLevel, const unsigned char* data,
                                 int dataSize, int)
{
    auto found = SparseTextures().find(id.m_ID);
    // The upper bound keeps the shifts below defined, since a 32-bit int cannot be shifted by 32
    // or more.
    if (found == SparseTextures().end() || gGL == nullptr || tileX < 0 || tileY < 0 || mipLevel < 0 || mipLevel >= 32)
        return;
    const SparseTextureInfoGLES& info = found->second;
    ApiGLES& api = *gGL;
    // Tile indices become texel offsets: with 128-texel tiles, tileX 2 starts at x 256.
    const int x = tileX * info.tileWidth;
    const int y = tileY * info.tileHeight;
    const GLuint name = BindTextureOf(api, id);
    if (name == 0)
        return;

    // Pages must be committed before the upload, as writes to uncommitted pages are lost. Levels
    // in the mip tail skip this call, so null data has no effect there.
    if (mipLevel < info.sparseLevels)
        api.CommitSparseTexturePages(name, kTexDim2D, mipLevel, x, y, 0, info.tileWidth, info.tileHeight, 1,
                                     data != nullptr);
    if (data == nullptr)
        return;
    // A level smaller than a tile shrinks the upload: a width of 256 at level 3 is 32 texels, not
    // 128.
    const int width = std::min(std::max(info.width >> mipLevel, 1), info.tileWidth);
    const int height = std::min(std::max(info.height >> mipLevel, 1), info.tileHeight);
    // The byte count only matters to block-compressed formats.
    api.TextureSubImage(name, kTexDim2D, info.format, mipLevel, x, y, 0, width, height, 1, std::max(dataSize, 0), data);
}

void DeleteSparseTextureGLES(TextureID id)
{
    SparseTextures().erase(id.m_ID);
}

// The pointer refers to the map node. It survives insertions for other IDs but ends when this ID
// is created again or deleted, or at cleanup.
const SparseTextureInfoGLES* FindSparseTextureGLES(TextureID id)
{
    auto found = SparseTextures().find(id.m_ID);
    return found != SparseTextures().end() ? &found->second : nullptr;
}
