#pragma once
// The records a particle geometry job carries: a copy of the renderer's
// settings, the per-camera values, the mesh-particle layout, and the quad
// vertex the billboard writer emits.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include <cstdint>

class Mesh;
class SharedMeshData;
class VertexDeclaration;

enum ParticleSystemRenderMode : uint16_t
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretch = 1,
    kParticleRenderHorizontalBillboard = 2,
    kParticleRenderVerticalBillboard = 3,
    kParticleRenderMesh = 4,
};

enum ParticleSystemRenderAlignment : int32_t
{
    kParticleAlignView = 0,
    kParticleAlignWorld = 1,
    kParticleAlignLocal = 2,
};

enum
{
    kParticleSystemMaxMeshes = 4,
    kParticleSystemMaxMeshChunks = 8,
    // A mesh chunk closes before the particle that would bring it to this
    // many vertices, so its indices fit 16 bits.
    kParticleMeshChunkVertexLimit = 0x8000,
    // Quads share one index list of at most this many quads.
    kParticleMaxQuadsPerDraw = 0x4000,
    // Bit of tilesY set while the job has sheet frames.
    kParticleHasSheetFramesBit = 0x8000,
};

struct ParticleSystemRendererData
{
    uint16_t renderMode;
    uint16_t sortMode;
    float minParticleSize;
    float maxParticleSize;
    float cameraVelocityScale;
    float velocityScale;
    float lengthScale;
    float sortingFudge;
    float normalDirection;
    int32_t renderAlignment;
    Vector3f pivot;
    float maxMeshExtent;
    Mesh* cachedMeshes[kParticleSystemMaxMeshes];
};

struct ParticleMeshData
{
    uint8_t texCoordDimensions[4];
    uint32_t indexCount;
    const uint16_t* indices;
    SharedMeshData* sharedData;
};

struct ParticleSystemTempMeshData
{
    uint16_t meshCount;
    uint16_t vertexStride;
    uint16_t texCoordCount;
    uint16_t chunkCount;
    int32_t maxVertexCount;
    uint32_t normalTangentMask;
    uint32_t channelMask;
    VertexDeclaration* vertexDeclaration;
    uint32_t chunkParticleEnd[kParticleSystemMaxMeshChunks];
    uint32_t chunkVertexEnd[kParticleSystemMaxMeshChunks];
    uint32_t chunkIndexEnd[kParticleSystemMaxMeshChunks];
    ParticleMeshData meshes[kParticleSystemMaxMeshes];
};

struct ParticleSystemTempData
{
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    Matrix4x4f localToWorld;
    Matrix4x4f localToCamera;
    Matrix4x4f emitterRotation;
    Vector3f cameraVelocity;
    uint16_t tilesX;
    // Low 15 bits: tiles down; bit 15: the job has sheet frames.
    uint16_t tilesY;
    float perspectiveMinSize;
    float perspectiveMaxSize;
    float orthoMinSize;
    float orthoMaxSize;
    float numTiles;
    float invTilesX;
    float invTilesY;
    Vector3f xSpan;
    Vector3f ySpan;
    float bendZ;
    Vector3f bendVector;
    Vector3f emitterScale;
    bool sharedRotation;
    ParticleSystemTempMeshData meshData;

    bool HasSheetFrames() const { return (tilesY & kParticleHasSheetFramesBit) != 0; }

    struct SheetTile
    {
        uint32_t frame;
        // Towards the next frame, 0 to 1.
        float blend;
    };
    // The sheet frame at a position along the sheet, 0 to 1. A position from
    // damaged curves (NaN, infinite or out of range) shows the first or the
    // last frame, never one past the sheet.
    SheetTile SheetTileAt(float sheetIndex) const
    {
        const float position = sheetIndex > 0.0F ? (sheetIndex < 1.0F ? sheetIndex : 1.0F) : 0.0F;
        const float tiles = numTiles >= 1.0F ? numTiles : 1.0F;
        const float f = position * tiles;
        const uint32_t last = uint32_t(tiles) - 1;
        uint32_t frame = uint32_t(f);
        if (frame > last)
            frame = last;
        return {frame, f - float(frame)};
    }
    uint16_t TilesDown() const { return uint16_t(tilesY & ~uint16_t(kParticleHasSheetFramesBit)); }
};

struct ParticleSystemVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float uv[2];
    // Next frame's u and v, the frame blend fraction, 0.
    float tangent[4];
};
static_assert(sizeof(ParticleSystemVertex) == 52, "quads are drawn with a 52-byte stride");
// The quads' stride, for the jobs that write them and the draws that read them.
inline constexpr uint32_t kParticleQuadVertexStride = sizeof(ParticleSystemVertex);
