/*
 * Checks a tile blob before its sections are read in place, and converts blobs between byte
 * orders. Section offsets follow from the header counts alone, so both jobs compare the size those
 * counts call for with the size given before they touch a section. Validation runs from header to
 * floats, polygons, detail meshes and tree, as later checks rely on earlier ones. Swapping is
 * split in two: dtNavMeshDataSwapEndian needs a header in native order, so a foreign blob has its
 * header swapped first, and a native blob being turned foreign has it swapped last.
 */
#include "Runtime/AI/Internal/NavMesh/NavMeshTileFormat.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    // Magic and version as they read when the blob has the opposite byte order: 16 is 0x00000010
    // and turns into 0x10000000.
    const int32_t kSwappedMagic = 0x56414E44;
    const int32_t kSwappedVersion = 0x10000000;

    uint32_t Swap32(uint32_t v)
    {
        return __builtin_bswap32(v);
    }

    // Goes through a local with memcpy, so p needs no alignment and may point at floats as well as
    // integers.
    void SwapWords32(unsigned char* p, size_t count)
    {
        for (size_t i = 0; i < count; ++i, p += 4)
        {
            uint32_t v;
            std::memcpy(&v, p, 4);
            v = Swap32(v);
            std::memcpy(p, &v, 4);
        }
    }

    void SwapWords16(unsigned char* p, size_t count)
    {
        for (size_t i = 0; i < count; ++i, p += 2)
        {
            const unsigned char t = p[0];
            p[0] = p[1];
            p[1] = t;
        }
    }

    dtTileHeader ReadHeader(const unsigned char* data)
    {
        dtTileHeader header;
        std::memcpy(&header, data, sizeof(header));
        return header;
    }

    // Positions become tile coordinates and query bounds: a value that is not
    // a number would become an undefined integer far from the data it came in.
    bool AllFinite(const float* values, uint64_t count)
    {
        for (uint64_t i = 0; i < count; ++i)
            if (!std::isfinite(values[i]))
                return false;
        return true;
    }

    // Section byte offsets; valid only for counts dtTileDataSize accepted.
    struct Sections
    {
        uint64_t verts, polys, detailMeshes, detailVerts, detailTris, tree, end;

        // Multiplies in 64 bits, so counts up to INT32_MAX cannot overflow; a negative count would
        // turn into a huge offset. With 4 vertices, 1 polygon and 1 detail mesh, vertices start at
        // 72, polygons at 120, detail meshes at 152 and detail vertices at 164.
        explicit Sections(const dtTileHeader& h)
        {
            verts = sizeof(dtTileHeader);
            polys = verts + 12ull * (uint64_t)h.vertCount;
            detailMeshes = polys + sizeof(dtPoly) * (uint64_t)h.polyCount;
            detailVerts = detailMeshes + sizeof(dtDetailMesh) * (uint64_t)h.detailMeshCount;
            detailTris = detailVerts + 12ull * (uint64_t)h.detailVertCount;
            tree = detailTris + sizeof(dtDetailTriangle) * (uint64_t)h.detailTriCount;
            end = tree + sizeof(dtBoundsNode) * (uint64_t)h.treeNodeCount;
        }
    };


    dtStatusCode ValidatePolygons(const dtTileHeader& h, const dtPoly* polys)
    {
        for (int i = 0; i < h.polyCount; ++i)
        {
            const dtPoly& poly = polys[i];
            if (poly.vertCount > kMaxVertsPerPoly || poly.area >= kMaxAreas)
                return kStatusInvalid;
            for (int j = 0; j < poly.vertCount; ++j)
            {
                if (poly.vertexIndices[j] >= h.vertCount)
                    return kStatusInvalid;
                // Codes without the kExternalLink bit may run from 0 up to and including
                // polyCount: with 10 polygons, 10 passes and 11 fails. Codes with the bit are not
                // compared with the polygon count.
                const uint16_t code = poly.neighbourCodes[j];
                if ((code & kExternalLink) == 0 && code > h.polyCount)
                    return kStatusInvalid;
            }
        }
        return kStatusSuccess;
    }

    // Detail mesh i belongs to polygon i, so the caller must already have matched the two counts
    // and checked the polygons.
    dtStatusCode ValidateDetail(const dtTileHeader& h, const dtPoly* polys, const dtDetailMesh* meshes,
                                const dtDetailTriangle* tris)
    {
        for (int i = 0; i < h.detailMeshCount; ++i)
        {
            const dtDetailMesh& dm = meshes[i];
            // Sums in 64 bits: a firstVertex near 2^32 plus vertCount would otherwise wrap to a
            // small number and pass.
            if ((uint64_t)dm.firstVertex + dm.vertCount > (uint64_t)h.detailVertCount ||
                (uint64_t)dm.firstTriangle + dm.triCount > (uint64_t)h.detailTriCount)
                return kStatusInvalid;
            // Triangle indices cover the polygon's own corners plus the mesh's extra vertices: 4
            // corners and 2 extra vertices allow 0 to 5.
            const uint32_t limit = (uint32_t)polys[i].vertCount + dm.vertCount;
            for (int t = 0; t < dm.triCount; ++t)
            {
                const dtDetailTriangle& tri = tris[dm.firstTriangle + t];
                for (int k = 0; k < 3; ++k)
                    if (tri.vertexIndices[k] >= limit)
                        return kStatusInvalid;
            }
        }
        return kStatusSuccess;
    }

    // An index of 0 or more names a polygon; a negative one is a step of -index nodes forward. The
    // step may land exactly on treeNodeCount, just past the last node: of 7 nodes, node 3 may hold
    // -4 but not -5. The subtraction is 64-bit so that INT32_MIN cannot overflow.
    dtStatusCode ValidateTree(const dtTileHeader& h, const dtBoundsNode* nodes)
    {
        for (int i = 0; i < h.treeNodeCount; ++i)
        {
            const int32_t index = nodes[i].index;
            if (index >= 0)
            {
                if (index >= h.polyCount)
                    return kStatusInvalid;
            }
            else if ((int64_t)i - (int64_t)index > (int64_t)h.treeNodeCount)
                return kStatusInvalid;
        }
        return kStatusSuccess;
    }
}

// Leaves size untouched when it returns false.
bool dtTileDataSize(const dtTileHeader& h, uint64_t& size)
{
    if (h.vertCount < 0 || h.polyCount < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0 || h.detailTriCount < 0 ||
        h.treeNodeCount < 0)
        return false;
    size = Sections(h).end;
    return true;
}

dtStatusCode dtValidateTileData(const unsigned char* data, size_t size)
{
    // The alignment test is needed because the sections are later read through cast pointers to
    // 4-byte types.
    if (data == nullptr || size < sizeof(dtTileHeader) || ((uintptr_t)data & 3) != 0)
        return kStatusInvalid;
    const dtTileHeader h = ReadHeader(data);
    // A blob in the opposite byte order stops here with the wrong-magic detail, before its counts
    // are used.
    if (h.magic != kNavMeshMagic)
        return kStatusFailure | kStatusWrongMagic;
    if (h.version != kNavMeshVersion)
        return kStatusFailure | kStatusWrongVersion;
    uint64_t expected = 0;
    if (!dtTileDataSize(h, expected))
        return kStatusInvalid;
    // The match must be exact, so trailing bytes fail like missing ones. This failure carries no
    // detail bit.
    if (expected != (uint64_t)size)
        return kStatusFailure;
    // Polygon indices of references are 16 bits wide.
    if (h.polyCount > 0x10000 || h.detailMeshCount != h.polyCount)
        return kStatusInvalid;
    // A tile's neighbours are looked up one step away on each side.
    if (h.x == INT32_MIN || h.x == INT32_MAX || h.y == INT32_MIN || h.y == INT32_MAX)
        return kStatusInvalid;
    const Sections s(h);
    if (!AllFinite(h.bmin, 3) || !AllFinite(h.bmax, 3) || !std::isfinite(h.treeQuantFactor) ||
        !AllFinite((const float*)(data + s.verts), 3ull * (uint64_t)h.vertCount) ||
        !AllFinite((const float*)(data + s.detailVerts), 3ull * (uint64_t)h.detailVertCount))
        return kStatusInvalid;
    // Polygons go first because ValidateDetail adds their vertCount to its index limit.
    const dtPoly* polys = (const dtPoly*)(data + s.polys);
    dtStatusCode status = ValidatePolygons(h, polys);
    if (dtStatusFailed(status))
        return status;
    status = ValidateDetail(h, polys, (const dtDetailMesh*)(data + s.detailMeshes), (const dtDetailTriangle*)(data + s.detailTris));
    if (dtStatusFailed(status))
        return status;
    return ValidateTree(h, (const dtBoundsNode*)(data + s.tree));
}

bool dtNavMeshHeaderSwapEndian(unsigned char* data, size_t size)
{
    if (data == nullptr || size < sizeof(dtTileHeader))
        return false;
    int32_t magic, version;
    std::memcpy(&magic, data, 4);
    std::memcpy(&version, data + 4, 4);
    // Either order is accepted, so the same call converts both ways, but magic and version must
    // agree on the order.
    const bool native = magic == kNavMeshMagic && version == kNavMeshVersion;
    const bool foreign = magic == kSwappedMagic && version == kSwappedVersion;
    if (!native && !foreign)
        return false;
    // The header holds nothing but 4-byte fields, so all 72 bytes swap as 18 words.
    SwapWords32(data, sizeof(dtTileHeader) / 4);
    return true;
}

bool dtNavMeshDataSwapEndian(unsigned char* data, size_t size)
{
    if (data == nullptr || size < sizeof(dtTileHeader))
        return false;
    const dtTileHeader h = ReadHeader(data);
    if (h.magic != kNavMeshMagic || h.version != kNavMeshVersion)
        return false;
    uint64_t expected = 0;
    // The last test before any byte changes: a false return leaves the blob as it was.
    if (!dtTileDataSize(h, expected) || expected != (uint64_t)size)
        return false;
    const Sections s(h);
    SwapWords32(data + s.verts, 3 * (size_t)h.vertCount);
    for (int i = 0; i < h.polyCount; ++i)
    {
        unsigned char* poly = data + s.polys + (size_t)i * sizeof(dtPoly);
        // Both 16-bit arrays, vertexIndices and neighbourCodes, lie back to back in the first 24
        // bytes.
        SwapWords16(poly, 2 * kMaxVertsPerPoly);
        SwapWords32(poly + 24, 1); // flags; vertCount, area and the spare bytes stay
    }
    for (int i = 0; i < h.detailMeshCount; ++i)
    {
        unsigned char* dm = data + s.detailMeshes + (size_t)i * sizeof(dtDetailMesh);
        // Two 32-bit start positions come first, then two 16-bit counts at byte 8.
        SwapWords32(dm, 2);
        SwapWords16(dm + 8, 2);
    }
    SwapWords32(data + s.detailVerts, 3 * (size_t)h.detailVertCount);
    // Four 16-bit values per triangle: three indices and the spare.
    SwapWords16(data + s.detailTris, 4 * (size_t)h.detailTriCount);
    for (int i = 0; i < h.treeNodeCount; ++i)
    {
        unsigned char* node = data + s.tree + (size_t)i * sizeof(dtBoundsNode);
        // Six 16-bit bounds fill the first 12 bytes, and the 32-bit index follows.
        SwapWords16(node, 6);
        SwapWords32(node + 12, 1);
    }
    return true;
}
