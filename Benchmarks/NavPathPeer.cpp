// The Detour side of the navigation benchmark and oracle: a separate
// program, since Detour uses the same names as our navigation core. Builds
// the scene of NavPathScene.h through Detour's tile builder and runs, for
// each pair, findNearestPoly for both ends, a sliced findPath and
// findStraightPath. Prints one line per pair, "<found> <straight length>
// <ran out of nodes> <nodes expanded>",
// then "time <best ms>" of the timed rounds, which follow one untimed round
// that warms the caches.
//   nav-path-peer <tiles> <pairs> <rounds>
#include "Benchmarks/NavPathScene.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    using namespace NavPathScene;

    // As a neighbour value this marks a solid edge. Detour sees the 0x8000 bit, finds 0xF in the
    // low four bits and makes no link.
    const unsigned short kNull = 0xFFFF;

    // Builds one tile in Detour's input form and adds it to the mesh. Polygon numbers are handed
    // out in a first pass, because a cell's neighbours may come later in the order.
    bool AddTile(dtNavMesh* mesh, int tx, int ty)
    {
        const int nvp = 4;
        std::vector<unsigned short> verts;
        for (int i = 0; i <= kCells; ++i)
            for (int j = 0; j <= kCells; ++j)
            {
                // Vertices are counted in steps of cs from the tile's corner: 4 steps of 0.5 make
                // one 2-unit cell.
                verts.push_back((unsigned short)(i * 4));
                verts.push_back(0);
                verts.push_back((unsigned short)(j * 4));
            }
        std::vector<int> index(kCells * kCells, -1);
        int count = 0;
        for (int i = 0; i < kCells; ++i)
            for (int j = 0; j < kCells; ++j)
                if (CellOpen(tx * kCells + i, ty * kCells + j))
                    index[i * kCells + j] = count++;
        auto at = [](int i, int j) { return (unsigned short)(i * (kCells + 1) + j); };
        // Gives what lies across an edge: the polygon number of an open cell, kNull for a hole, or
        // the portal value outside the tile. From cell (3, 1) the step to (4, 1) yields 0x8002, so
        // addTile can link it to the next tile.
        auto neighbour = [&](int i, int j, unsigned short portal) -> unsigned short {
            if (i < 0 || j < 0 || i >= kCells || j >= kCells)
                return portal;
            return index[i * kCells + j] >= 0 ? (unsigned short)index[i * kCells + j] : kNull;
        };
        std::vector<unsigned short> polys;
        for (int i = 0; i < kCells; ++i)
            for (int j = 0; j < kCells; ++j)
            {
                if (index[i * kCells + j] < 0)
                    continue;
                // Four vertices, then four neighbours, where neighbour k lies across the edge from
                // vertex k to the next. Changing the vertex order means changing the neighbour
                // order too. The portal sides are 0 for -x, 1 for +z, 2 for +x and 3 for -z.
                const unsigned short p[8] = {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j),
                                             neighbour(i - 1, j, 0x8000 | 0), neighbour(i, j + 1, 0x8000 | 1),
                                             neighbour(i + 1, j, 0x8000 | 2), neighbour(i, j - 1, 0x8000 | 3)};
                polys.insert(polys.end(), p, p + 8);
            }
        // A tile with no open cell is left out and counts as success, since dtCreateNavMeshData
        // refuses zero polygons.
        if (count == 0)
            return true;
        // The default filter passes only polygons with at least one flag bit set, so zero here
        // would hide them all.
        std::vector<unsigned short> flags((size_t)count, 1);
        std::vector<unsigned char> areas((size_t)count, 0);
        dtNavMeshCreateParams params;
        // Zeroed fields mean no detail mesh and no off-mesh connections, and leave both y bounds
        // at 0.
        std::memset(&params, 0, sizeof(params));
        params.verts = verts.data();
        params.vertCount = (int)verts.size() / 3;
        params.polys = polys.data();
        params.polyFlags = flags.data();
        params.polyAreas = areas.data();
        params.polyCount = count;
        params.nvp = nvp;
        params.walkableHeight = 2.0F;
        params.walkableRadius = 0.5F;
        params.walkableClimb = 0.5F;
        params.tileX = tx;
        params.tileY = ty;
        params.tileLayer = 0;
        params.bmin[0] = tx * kTileSize;
        params.bmin[2] = ty * kTileSize;
        params.bmax[0] = tx * kTileSize + kTileSize;
        params.bmax[2] = ty * kTileSize + kTileSize;
        params.cs = 0.5F;
        params.ch = 0.5F;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&params, &data, &size))
            return false;
        // With DT_TILE_FREE_DATA the mesh owns the data once the tile is added and frees it
        // itself.
        return dtStatusSucceed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr));
    }

    struct Outcome
    {
        int found;
        float length;
        int outOfNodes;
        // Nodes the search took from its open list.
        int expanded;
    };

    // Answers one pair. The caller's path and straight buffers are reused between pairs, so they
    // must hold kMaxPath references and kMaxStraight points.
    Outcome Run(dtNavMeshQuery* query, const dtQueryFilter& filter, const Pair& pair, std::vector<dtPolyRef>& path,
                std::vector<float>& straight)
    {
        dtPolyRef start = 0, end = 0;
        float a[3], b[3];
        query->findNearestPoly(pair.start, kExtents, &filter, &start, a);
        query->findNearestPoly(pair.end, kExtents, &filter, &end, b);
        // A reference stays 0 when no polygon lies within kExtents, one unit each way on each
        // axis. A point in a hole can still snap to an open cell beside it.
        if (start == 0 || end == 0)
            return {0, 0.0F, 0, 0};
        query->initSlicedFindPath(start, end, a, b, &filter);
        int expanded = 0;
        // The budget of 1,048,576 steps is far above the 2048 nodes, so one call is meant to
        // finish the search. Running out of nodes is a detail bit, not a failure, and a path may
        // still follow.
        const int outOfNodes = dtStatusDetail(query->updateSlicedFindPath(1 << 20, &expanded), DT_OUT_OF_NODES) ? 1 : 0;
        int count = 0;
        const dtStatus status = query->finalizeSlicedFindPath(path.data(), &count, kMaxPath);
        if (dtStatusFailed(status) || count == 0)
            return {0, 0.0F, 0, expanded};
        // When the end can't be reached Detour returns a path to the nearest polygon it got to, so
        // only the last entry tells. Such a pair reports found 0 with the partial path's length.
        const bool reached = path[(size_t)count - 1] == end;
        int points = 0;
        query->findStraightPath(a, b, path.data(), count, straight.data(), nullptr, nullptr, &points, kMaxStraight);
        return {reached ? 1 : 0, StraightLength(straight.data(), points), outOfNodes, expanded};
    }
}

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: nav-path-peer <tiles> <pairs> <rounds>\n");
        return 2;
    }
    const int tiles = std::atoi(argv[1]);
    const int pairCount = std::atoi(argv[2]);
    const int rounds = std::atoi(argv[3]);
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    params.tileWidth = kTileSize;
    params.tileHeight = kTileSize;
    // Tile and polygon numbers share the bits of a reference. For 64 tiles a side that is 4096
    // tiles (12 bits) and 16 polygons (4 bits); with 32-bit references init fails if fewer than 10
    // bits remain.
    params.maxTiles = tiles * tiles;
    params.maxPolys = kCells * kCells;
    if (mesh == nullptr || dtStatusFailed(mesh->init(&params)))
        return 1;
    for (int ty = 0; ty < tiles; ++ty)
        for (int tx = 0; tx < tiles; ++tx)
            if (!AddTile(mesh, tx, ty))
                return 1;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (query == nullptr || dtStatusFailed(query->init(mesh, kMaxNodes)))
        return 1;
    dtQueryFilter filter;
    // The seed must equal the one in NavPathBench.cpp, which compares results pair by pair by
    // position.
    const std::vector<Pair> pairs = Pairs(tiles, pairCount, 12345u);
    std::vector<dtPolyRef> path(kMaxPath);
    std::vector<float> straight((size_t)kMaxStraight * 3);
    std::vector<Outcome> outcomes(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
        outcomes[i] = Run(query, filter, pairs[i], path, straight);
    double best = 1e30;
    for (int round = 0; round < rounds; ++round)
    {
        const auto begin = std::chrono::steady_clock::now();
        for (size_t i = 0; i < pairs.size(); ++i)
            outcomes[i] = Run(query, filter, pairs[i], path, straight);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        best = ms < best ? ms : best;
    }
    // Printed after the timed rounds, so output costs stay out of them. RunPeer parses these four
    // fields in this order and expects exactly one line per pair.
    for (const Outcome& o : outcomes)
        std::printf("%d %.5f %d %d\n", o.found, o.length, o.outOfNodes, o.expanded);
    std::printf("time %.3f\n", best);
    // The query refers to the mesh, so it goes first.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    return 0;
}
