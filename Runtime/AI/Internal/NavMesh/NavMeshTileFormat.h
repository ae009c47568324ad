#pragma once
// The tile blob: header, vertices, polygons, detail meshes, detail vertices,
// detail triangles and the optional bounding-volume tree, in this order, each
// section 4-byte aligned, read in place.
#include "Runtime/AI/Internal/NavMesh/NavMeshStatus.h"

#include <cstddef>
#include <cstdint>

const int32_t kNavMeshMagic = 0x444E4156; // 'DNAV'
const int32_t kNavMeshVersion = 16;
const int kMaxVertsPerPoly = 6;
const uint16_t kExternalLink = 0x8000;
const uint8_t kLinkInternal = 0xFF;
const int kMaxAreas = 32;

enum dtTileFlags
{
    kTileFreeData = 1
};

struct dtTileHeader
{
    int32_t magic;
    int32_t version;
    int32_t x;
    int32_t y;
    uint32_t reserved;
    int32_t polyCount;
    int32_t vertCount;
    int32_t detailMeshCount;
    int32_t detailVertCount;
    int32_t detailTriCount;
    int32_t treeNodeCount;
    float bmin[3];
    float bmax[3];
    float treeQuantFactor;
};

struct dtPoly
{
    uint16_t vertexIndices[kMaxVertsPerPoly];
    uint16_t neighbourCodes[kMaxVertsPerPoly];
    uint32_t flags;
    uint8_t vertCount;
    uint8_t area;
    uint8_t spare[2];
};

struct dtDetailMesh
{
    uint32_t firstVertex;
    uint32_t firstTriangle;
    uint16_t vertCount;
    uint16_t triCount;
};

struct dtDetailTriangle
{
    uint16_t vertexIndices[3];
    uint16_t spare;
};

struct dtBoundsNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t index;
};

static_assert(sizeof(dtTileHeader) == 72, "tile header layout");
static_assert(sizeof(dtPoly) == 32, "polygon layout");
static_assert(sizeof(dtDetailMesh) == 12, "detail mesh layout");
static_assert(sizeof(dtDetailTriangle) == 8, "detail triangle layout");
static_assert(sizeof(dtBoundsNode) == 16, "tree node layout");

// Byte size the header's counts call for; false when a count is negative.
bool dtTileDataSize(const dtTileHeader& header, uint64_t& size);

// Everything addTile checks before it trusts a blob: magic, version, counts,
// size, and every index the sections hold. Success, or a failure status.
dtStatusCode dtValidateTileData(const unsigned char* data, size_t size);

bool dtNavMeshHeaderSwapEndian(unsigned char* data, size_t size);
bool dtNavMeshDataSwapEndian(unsigned char* data, size_t size);
