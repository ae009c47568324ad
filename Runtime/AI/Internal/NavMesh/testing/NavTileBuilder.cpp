/*
 * Builds tile blobs in memory for the tests and wraps meshes that use them. Vertices and polygons
 * are collected first, ConnectPolygons then derives neighbour values from edge positions, and
 * Write lays out header, vertices, polygons, detail meshes, detail vertices, detail triangles and
 * tree, in that order. ConnectPolygons belongs after the last polygon, because it skips polygons
 * that are already connected. NavGridMesh and NavTestMesh keep the blobs alive while their mesh
 * points into them, so both release the mesh before the memory.
 */
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"

#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace
{
    // Appends values in host byte order or, when foreign, with each 16-bit and 32-bit value
    // reversed. It adds no padding, so the sequence of calls in Write is the layout.
    class BlobWriter
    {
    public:
        explicit BlobWriter(bool foreign) : m_foreign(foreign) {}

        void U32(uint32_t v)
        {
            if (m_foreign)
                v = __builtin_bswap32(v);
            Raw(&v, 4);
        }
        void I32(int32_t v) { U32((uint32_t)v); }
        void F32(float f)
        {
            // Reversed as an integer, because a reversed pattern held in a float could be a NaN
            // and change when copied.
            uint32_t v;
            std::memcpy(&v, &f, 4);
            U32(v);
        }
        void U16(uint16_t v)
        {
            if (m_foreign)
                v = (uint16_t)((v >> 8) | (v << 8));
            Raw(&v, 2);
        }
        void U8(uint8_t v) { Raw(&v, 1); }

        std::vector<unsigned char> bytes;

    private:
        void Raw(const void* p, size_t n)
        {
            const unsigned char* c = (const unsigned char*)p;
            bytes.insert(bytes.end(), c, c + n);
        }

        bool m_foreign;
    };

    // A polygon's box in quantized steps from the tile's minimum corner, with the polygon's index.
    struct TreeItem
    {
        uint16_t bmin[3], bmax[3];
        int index;
    };

    // In a leaf, index is the polygon, 0 or more. In an inner node it is minus the number of nodes
    // in its subtree, itself included.
    struct TreeNode
    {
        uint16_t bmin[3], bmax[3];
        int32_t index;
    };

    // Appends the subtree for items begin to end - 1, parent before children, so that a reader can
    // skip a subtree by moving on -index nodes. It needs at least one item, as an empty range
    // never reaches the leaf case. Four items give 7 nodes with the indices -7, -3, leaf, leaf,
    // -3, leaf, leaf.
    void SubdivideTree(std::vector<TreeItem>& items, int begin, int end, std::vector<TreeNode>& nodes)
    {
        const size_t at = nodes.size();
        nodes.push_back(TreeNode());
        // Valid only until the recursive calls, whose push_back can move the vector; the last line
        // therefore goes through nodes[at] again.
        TreeNode& node = nodes[at];
        if (end - begin == 1)
        {
            std::memcpy(node.bmin, items[begin].bmin, sizeof(node.bmin));
            std::memcpy(node.bmax, items[begin].bmax, sizeof(node.bmax));
            node.index = items[begin].index;
            return;
        }
        uint16_t bmin[3] = {0xFFFF, 0xFFFF, 0xFFFF}, bmax[3] = {0, 0, 0};
        for (int i = begin; i < end; ++i)
            for (int k = 0; k < 3; ++k)
            {
                bmin[k] = std::min(bmin[k], items[i].bmin[k]);
                bmax[k] = std::max(bmax[k], items[i].bmax[k]);
            }
        std::memcpy(node.bmin, bmin, sizeof(bmin));
        std::memcpy(node.bmax, bmax, sizeof(bmax));
        // The split runs across the longest side; on a tie the lower axis stays.
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (bmax[k] - bmin[k] > bmax[axis] - bmin[axis])
                axis = k;
        std::sort(items.begin() + begin, items.begin() + end,
                  [axis](const TreeItem& a, const TreeItem& b) { return a.bmin[axis] < b.bmin[axis]; });
        // Halving by count leaves neither side empty: 3 items split into 1 and 2.
        const int split = begin + (end - begin) / 2;
        SubdivideTree(items, begin, split, nodes);
        SubdivideTree(items, split, end, nodes);
        // Known only now that both halves are written: the nodes from at to the end are this
        // subtree.
        nodes[at].index = -(int32_t)(nodes.size() - at);
    }

    uint16_t Quantize(float v, float qfac, bool up)
    {
        // Rounding minimums down and maximums up can widen a box but not shrink it. At 512 steps
        // per unit, 0.3 is 153.6 and becomes 153 or 154.
        const float q = up ? std::ceil(v * qfac) : std::floor(v * qfac);
        // Clamped before the cast, since converting a float outside the range of uint16_t is
        // undefined.
        return (uint16_t)std::min(65535.0F, std::max(0.0F, q));
    }

    // x and z in steps of 1e-4, without the height, so corners at the same place match even when
    // they are separate vertices or differ in y.
    std::pair<long long, long long> PointKey(const float* v)
    {
        return {std::llround(v[0] * 1e4), std::llround(v[2] * 1e4)};
    }
}

NavTileBuilder::NavTileBuilder(int tileX, int tileY, float tileSize) : m_tileX(tileX), m_tileY(tileY), m_tileSize(tileSize)
{
}

int NavTileBuilder::AddVertex(float x, float y, float z)
{
    m_vertices.push_back(x);
    m_vertices.push_back(y);
    m_vertices.push_back(z);
    return (int)(m_vertices.size() / 3) - 1;
}

int NavTileBuilder::AddPolygon(const std::vector<int>& vertices, uint32_t flags, uint8_t area)
{
    // Indices are stored in 16 bits, so they must not exceed 65535, and the format has room for 6
    // per polygon. neighbours stays empty, which tells ConnectPolygons that the polygon is not
    // connected yet.
    NavTilePolygon poly;
    for (int v : vertices)
        poly.vertices.push_back((uint16_t)v);
    poly.flags = flags;
    poly.area = area;
    m_polygons.push_back(poly);
    return (int)m_polygons.size() - 1;
}

int NavTileBuilder::AddSquare(float x0, float z0, float x1, float z1, float y)
{
    // Edges 0 to 3 lie on x0, z1, x1 and z0, the same winding as in AddGrid. The four vertices are
    // not shared with adjoining squares; ConnectPolygons matches them by position.
    const int a = AddVertex(x0, y, z0);
    const int b = AddVertex(x0, y, z1);
    const int c = AddVertex(x1, y, z1);
    const int d = AddVertex(x1, y, z0);
    return AddPolygon({a, b, c, d});
}

void NavTileBuilder::AddGrid(int cells, bool triangles, const NavHeightFunction& height)
{
    const float step = m_tileSize / (float)cells;
    // Lets a grid be added to a builder that already has vertices.
    const int first = (int)(m_vertices.size() / 3);
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j)
        {
            const float x = MinX() + (float)i * step;
            const float z = MinZ() + (float)j * step;
            AddVertex(x, height ? height(x, z) : 0.0F, z);
        }
    // z runs fastest: with 2 cells a column has 3 vertices, so at(1, 0) is first + 3.
    auto at = [&](int i, int j) { return first + i * (cells + 1) + j; };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
        {
            // Clockwise with x to the right and z up: the tile winding.
            if (triangles)
            {
                // Both triangles share the diagonal from (i, j) to (i + 1, j + 1). In an empty
                // builder they become polygons 2 * (i * cells + j) and the one after.
                AddPolygon({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
                AddPolygon({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
            }
            else
                AddPolygon({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
        }
}

void NavTileBuilder::ConnectPolygons(bool portals)
{
    // Maps each directed edge to its polygon. Polygons wind the same way, so the one across an
    // edge holds it with its ends swapped. If two polygons have the same directed edge, the later
    // one is kept.
    std::map<std::pair<std::pair<long long, long long>, std::pair<long long, long long>>, int> edges;
    for (size_t p = 0; p < m_polygons.size(); ++p)
    {
        const NavTilePolygon& poly = m_polygons[p];
        const size_t nv = poly.vertices.size();
        for (size_t j = 0; j < nv; ++j)
        {
            const float* a = &m_vertices[poly.vertices[j] * 3];
            const float* b = &m_vertices[poly.vertices[(j + 1) % nv] * 3];
            edges[{PointKey(a), PointKey(b)}] = (int)p;
        }
    }
    const float minX = MinX(), maxX = MinX() + m_tileSize, minZ = MinZ(), maxZ = MinZ() + m_tileSize;
    // Grid corners are computed from multiples of the step and can miss the border by a rounding
    // error.
    auto near = [](float a, float b) { return std::fabs(a - b) < 1e-4F; };
    for (NavTilePolygon& poly : m_polygons)
    {
        const size_t nv = poly.vertices.size();
        // Already connected or filled in by the caller: left as it is, though its edges are in the
        // map for others to find.
        if (poly.neighbours.size() == nv)
            continue;
        poly.neighbours.assign(nv, 0);
        for (size_t j = 0; j < nv; ++j)
        {
            const float* a = &m_vertices[poly.vertices[j] * 3];
            const float* b = &m_vertices[poly.vertices[(j + 1) % nv] * 3];
            auto across = edges.find({PointKey(b), PointKey(a)});
            if (across != edges.end())
            {
                // Stored as index + 1 because 0 means no neighbour. A polygon found across the
                // edge takes precedence over a portal.
                poly.neighbours[j] = (uint16_t)(across->second + 1);
                continue;
            }
            if (!portals)
                continue;
            // Sides are 0 for maximum x, 2 for maximum z, 4 for minimum x and 6 for minimum z.
            // Both ends must lie on the same border, so an edge that merely touches it is no
            // portal.
            int side = -1;
            if (near(a[0], maxX) && near(b[0], maxX))
                side = 0;
            else if (near(a[2], maxZ) && near(b[2], maxZ))
                side = 2;
            else if (near(a[0], minX) && near(b[0], minX))
                side = 4;
            else if (near(a[2], minZ) && near(b[2], minZ))
                side = 6;
            // The top bit marks the value as a side and not a polygon: an edge on maximum z
            // becomes 0x8002. Other open edges keep 0.
            if (side >= 0)
                poly.neighbours[j] = (uint16_t)(0x8000 | side);
        }
    }
}

std::vector<unsigned char> NavTileBuilder::Build() const
{
    return Write(false);
}

std::vector<unsigned char> NavTileBuilder::BuildForeign() const
{
    return Write(true);
}

std::vector<unsigned char> NavTileBuilder::Write(bool foreign) const
{
    const int vertCount = (int)(m_vertices.size() / 3);
    const int polyCount = (int)m_polygons.size();
    int detailVertCount = 0, detailTriCount = 0;
    float bmin[3] = {MinX(), 0.0F, MinZ()};
    float bmax[3] = {MinX() + m_tileSize, 0.0F, MinZ() + m_tileSize};
    bool anyHeight = false;
    // The first height replaces the initial 0 instead of joining it; otherwise a tile lying wholly
    // at 5 would get bounds from 0 to 5.
    auto widenY = [&](float y) {
        bmin[1] = anyHeight ? std::min(bmin[1], y) : y;
        bmax[1] = anyHeight ? std::max(bmax[1], y) : y;
        anyHeight = true;
    };
    for (int v = 0; v < vertCount; ++v)
        widenY(m_vertices[v * 3 + 1]);
    for (const NavTilePolygon& poly : m_polygons)
    {
        detailVertCount += (int)(poly.detailVertices.size() / 3);
        for (size_t k = 1; k < poly.detailVertices.size(); k += 3)
            widenY(poly.detailVertices[k]);
        // A polygon without triangles of its own gets a fan of n - 2, two for a square. The detail
        // mesh records and the triangle loop below must count the same way, or the header would
        // not match the data.
        detailTriCount += poly.detailTriangles.empty() ? std::max(0, (int)poly.vertices.size() - 2) : (int)poly.detailTriangles.size();
    }
    // The lower limit keeps the division below from meeting 0.
    float extent = 1e-3F;
    for (int k = 0; k < 3; ++k)
        extent = std::max(extent, bmax[k] - bmin[k]);
    // By default the longest side of the bounds spans 4096 steps, well within 16 bits; a side of 8
    // units gives 512 steps per unit.
    const float qfac = treeQuantFactor > 0.0F ? treeQuantFactor : 4096.0F / extent;

    std::vector<TreeNode> tree;
    // SubdivideTree needs at least one item, so a tile without polygons gets no tree.
    if (withTree && polyCount > 0)
    {
        std::vector<TreeItem> items;
        for (int p = 0; p < polyCount; ++p)
        {
            const NavTilePolygon& poly = m_polygons[(size_t)p];
            float lo[3] = {1e30F, 1e30F, 1e30F}, hi[3] = {-1e30F, -1e30F, -1e30F};
            for (uint16_t v : poly.vertices)
                for (int k = 0; k < 3; ++k)
                {
                    lo[k] = std::min(lo[k], m_vertices[v * 3 + k]);
                    hi[k] = std::max(hi[k], m_vertices[v * 3 + k]);
                }
            TreeItem item;
            for (int k = 0; k < 3; ++k)
            {
                // Measured from the tile's minimum corner, as the 16-bit steps have no sign.
                item.bmin[k] = Quantize(lo[k] - bmin[k], qfac, false);
                item.bmax[k] = Quantize(hi[k] - bmin[k], qfac, true);
            }
            item.index = p;
            items.push_back(item);
        }
        SubdivideTree(items, 0, (int)items.size(), tree);
    }

    BlobWriter w(foreign);
    // 11 words, 6 floats of bounds and the factor make up the 72 header bytes. The polygon count
    // is written twice because each polygon has one detail mesh.
    w.I32(0x444E4156);
    w.I32(16);
    w.I32(m_tileX);
    w.I32(m_tileY);
    w.U32(0);
    w.I32(polyCount);
    w.I32(vertCount);
    w.I32(polyCount);
    w.I32(detailVertCount);
    w.I32(detailTriCount);
    w.I32((int32_t)tree.size());
    for (float f : bmin)
        w.F32(f);
    for (float f : bmax)
        w.F32(f);
    w.F32(qfac);
    for (float f : m_vertices)
        w.F32(f);
    for (const NavTilePolygon& poly : m_polygons)
    {
        // The record has a fixed size: unused slots are 0, and the vertex count further down says
        // how many are in use.
        for (size_t k = 0; k < 6; ++k)
            w.U16(k < poly.vertices.size() ? poly.vertices[k] : 0);
        for (size_t k = 0; k < 6; ++k)
            w.U16(k < poly.neighbours.size() ? poly.neighbours[k] : 0);
        w.U32(poly.flags);
        w.U8((uint8_t)poly.vertices.size());
        w.U8(poly.area);
        w.U8(0);
        w.U8(0);
    }
    // Running totals give each detail mesh its first vertex and triangle; for plain squares the
    // triangles start at 0, 2, 4 and so on. This holds because the two loops below visit the
    // polygons in the same order.
    uint32_t firstVertex = 0, firstTriangle = 0;
    for (const NavTilePolygon& poly : m_polygons)
    {
        const uint32_t extra = (uint32_t)(poly.detailVertices.size() / 3);
        const uint32_t tris = poly.detailTriangles.empty() ? (uint32_t)std::max(0, (int)poly.vertices.size() - 2)
                                                           : (uint32_t)poly.detailTriangles.size();
        w.U32(firstVertex);
        w.U32(firstTriangle);
        w.U16((uint16_t)extra);
        w.U16((uint16_t)tris);
        firstVertex += extra;
        firstTriangle += tris;
    }
    for (const NavTilePolygon& poly : m_polygons)
        for (float f : poly.detailVertices)
            w.F32(f);
    for (const NavTilePolygon& poly : m_polygons)
    {
        if (poly.detailTriangles.empty())
        {
            // A fan around corner 0: a square gives (0, 1, 2) and (0, 2, 3).
            for (size_t k = 2; k < poly.vertices.size(); ++k)
            {
                w.U16(0);
                w.U16((uint16_t)(k - 1));
                w.U16((uint16_t)k);
                w.U16(0);
            }
            continue;
        }
        // Indices below the polygon's vertex count mean its corners, and the ones after that its
        // detail vertices.
        for (const std::array<uint16_t, 3>& tri : poly.detailTriangles)
        {
            w.U16(tri[0]);
            w.U16(tri[1]);
            w.U16(tri[2]);
            w.U16(0);
        }
    }
    // 16 bytes a node. The order must stay as built, because an inner node's index counts the
    // nodes that follow it.
    for (const TreeNode& node : tree)
    {
        for (uint16_t v : node.bmin)
            w.U16(v);
        for (uint16_t v : node.bmax)
            w.U16(v);
        w.I32(node.index);
    }
    return w.bytes;
}

unsigned char* NavBlobCopy(const std::vector<unsigned char>& blob)
{
    // Taken from dtAlloc because a mesh given the copy with kTileFreeData frees it itself. The
    // result is null if the allocation fails.
    unsigned char* copy = (unsigned char*)dtAlloc((int)blob.size());
    if (copy != nullptr)
        std::memcpy(copy, blob.data(), blob.size());
    return copy;
}

NavGridMesh::NavGridMesh(int tilesX_, int tilesY_, float tileSize_, int cells_)
    : tilesX(tilesX_), tilesY(tilesY_), tileSize(tileSize_), cells(cells_)
{
}

NavGridMesh::~NavGridMesh()
{
    // This runs before the blobs member is destroyed, so the mesh goes while its tile data still
    // exists.
    dtFreeNavMesh(mesh);
}

dtNavMeshParams NavGridMesh::Params() const
{
    // Reads the fields as they are now, so a changed field takes effect at the next Create.
    return NavTestParams(tileSize, cellSize, walkableRadius, walkableClimb);
}

std::vector<unsigned char> NavGridMesh::BuildTile(int x, int y) const
{
    NavTileBuilder builder(x, y, tileSize);
    builder.AddGrid(cells, triangles, height);
    // Portals are also written on the outer border of the grid, where no tile adjoins.
    builder.ConnectPolygons(true);
    return builder.Build();
}

bool NavGridMesh::Create()
{
    // On a repeated call the old mesh still points into blobs, so it has to go before they are
    // cleared.
    dtFreeNavMesh(mesh);
    blobs.clear();
    mesh = dtAllocNavMesh();
    if (mesh == nullptr || dtStatusFailed(mesh->init(Params())))
        return false;
    // Tile (x, y) ends up at blobs[y * tilesX + x].
    for (int y = 0; y < tilesY; ++y)
        for (int x = 0; x < tilesX; ++x)
            blobs.push_back(BuildTile(x, y));
    // Flags 0 leave the memory with blobs. On a failure the tiles added so far stay in the mesh,
    // which the next Create or the destructor frees.
    for (std::vector<unsigned char>& blob : blobs)
        if (dtStatusFailed(mesh->addTile(blob.data(), (int)blob.size(), 0, 0, nullptr)))
            return false;
    return true;
}

dtNavMeshParams NavTestParams(float tileSize, float cellSize, float walkableRadius, float walkableClimb)
{
    dtNavMeshParams params;
    params.tileSize = tileSize;
    params.walkableHeight = 2.0F;
    params.walkableRadius = walkableRadius;
    params.walkableClimb = walkableClimb;
    params.cellSize = cellSize;
    return params;
}

NavTestMesh::NavTestMesh(const dtNavMeshParams& params)
{
    mesh = dtAllocNavMesh();
    // A mesh that fails to initialise is freed at once, so the member is either ready for use or
    // null.
    if (mesh != nullptr && dtStatusFailed(mesh->init(params)))
    {
        dtFreeNavMesh(mesh);
        mesh = nullptr;
    }
}

NavTestMesh::~NavTestMesh()
{
    // The mesh goes first, since its tiles point into the blobs.
    dtFreeNavMesh(mesh);
    for (std::vector<unsigned char>* blob : blobs)
        delete blob;
}

uint32_t NavTestMesh::Add(const NavTileBuilder& builder, int layer, uint64_t* ref)
{
    return AddBlob(builder.Build(), layer, ref);
}

uint32_t NavTestMesh::AddBlob(std::vector<unsigned char> blob, int layer, uint64_t* ref)
{
    // Each vector has its own heap address, so it stays put while blobs grows. It is kept even if
    // the add fails, so blobs[n] belongs to call n, counted from 0, and not to the n-th tile.
    blobs.push_back(new std::vector<unsigned char>(std::move(blob)));
    std::vector<unsigned char>& kept = *blobs.back();
    // Stays 0 unless addTile writes it, and is passed on even after a failure.
    dtRef added = 0;
    const dtStatusCode status = mesh->addTile(kept.data(), (int)kept.size(), 0, layer, &added);
    if (ref != nullptr)
        *ref = added;
    return status;
}
