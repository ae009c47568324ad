#pragma once
// Sparse (partially resident) 2D textures of the core device: the tile
// geometry of each, kept per TextureID from creation until deletion, and the
// commit, release and fill of single tiles. Uses the GL layer gGL.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/opengles/ApiTypesGLES.h"

struct SparseTextureInfoGLES
{
    int width = 0;
    int height = 0;
    int tileWidth = 1;
    int tileHeight = 1;
    // Levels from here on form the mip tail, committed as a whole at creation.
    int sparseLevels = 0;
    gl::TexFormat format = gl::kTexFormatNone;
};

// Tile size (1, 1) when GL refuses the texture; later tile uploads for the
// ID are then ignored.
SparseTextureInfo CreateSparseTextureGLES(TextureID id, int width, int height, gl::TexFormat format, int mipCount);
// Commits and fills the tile with data, or releases its pages without.
void UploadSparseTextureTileGLES(TextureID id, int tileX, int tileY, int mipLevel, const unsigned char* data,
                                 int dataSize, int rowPitch);
// Forgets the tile geometry; the GL texture is the device's to delete.
void DeleteSparseTextureGLES(TextureID id);
// Null when the ID has no sparse texture.
const SparseTextureInfoGLES* FindSparseTextureGLES(TextureID id);
