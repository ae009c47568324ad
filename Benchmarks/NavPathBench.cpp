// Path queries on the navigation core against Detour on the same scene
// (NavPathScene.h): for each pair findNearestPoly for both ends, a sliced
// findPath and findStraightPath, 2048 search nodes on both sides. Detour
// shares our names, so it runs as its own program, once per round between
// our rounds, and reports its round's time (after a warm-up round of its own).
//   norvo-bench-nav-path           the benchmark: 64 x 64 tiles, 1,000 pairs
//   norvo-bench-nav-path oracle    16 x 16 tiles, 500 pairs: the answers must
//                                  agree (see the check at the end)
// Both print the nodes each side's searches expanded on average, beside the
// time: our estimate is the distance to a polygon's nearest boundary point,
// lower than Detour's, so our searches expand more.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/NavPathScene.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    using namespace NavPathScene;

    struct Outcome
    {
        int found;
        float length;
        int outOfNodes;
        // Nodes the search took from its open list.
        int expanded;
    };

    NavTileBuilder SceneTile(int tx, int ty)
    {
        NavTileBuilder builder(tx, ty, kTileSize);
        const int first = builder.AddVertex(tx * kTileSize, 0, ty * kTileSize);
        for (int i = 0; i <= kCells; ++i)
            for (int j = 0; j <= kCells; ++j)
                if (i != 0 || j != 0)
                    builder.AddVertex(tx * kTileSize + i * kCellSize, 0, ty * kTileSize + j * kCellSize);
        auto at = [first](int i, int j) { return first + i * (kCells + 1) + j; };
        for (int i = 0; i < kCells; ++i)
            for (int j = 0; j < kCells; ++j)
                if (CellOpen(tx * kCells + i, ty * kCells + j))
                    builder.AddPolygon({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
        builder.ConnectPolygons(true);
        // Detour's tree cells (1 / 0.5 units), so both sides see the same boxes.
        builder.treeQuantFactor = 2.0F;
        return builder;
    }

    Outcome Run(dtNavMeshQuery* query, const dtQueryFilter& filter, const Pair& pair, std::vector<dtRef>& path,
                std::vector<float>& straight)
    {
        dtRef start = 0, end = 0;
        float a[3], b[3];
        query->findNearestPoly(pair.start, kExtents, &filter, &start, a);
        query->findNearestPoly(pair.end, kExtents, &filter, &end, b);
        if (start == 0 || end == 0)
            return {0, 0.0F, 0, 0};
        query->initSlicedFindPath(start, end, a, b, &filter);
        int expanded = 0;
        const int outOfNodes = dtStatusDetail(query->updateSlicedFindPath(1 << 20, &expanded), kStatusOutOfNodes) ? 1
                                                                                                                  : 0;
        int count = 0;
        if (dtStatusFailed(query->finalizeSlicedFindPath(&count)) ||
            dtStatusFailed(query->getPath(path.data(), &count, kMaxPath)) || count == 0)
            return {0, 0.0F, 0, expanded};
        const bool reached = path[(size_t)count - 1] == end;
        int points = 0;
        query->findStraightPath(a, b, path.data(), count, straight.data(), nullptr, nullptr, &points, kMaxStraight);
        return {reached ? 1 : 0, StraightLength(straight.data(), points), outOfNodes, expanded};
    }

    bool RunPeer(int tiles, int pairs, int rounds, std::vector<Outcome>& outcomes, double& ms)
    {
        const std::string command = std::string(NORVO_NAV_PATH_PEER) + " " + std::to_string(tiles) + " " +
                                    std::to_string(pairs) + " " + std::to_string(rounds);
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return false;
        char line[128];
        ms = -1.0;
        while (std::fgets(line, sizeof(line), pipe) != nullptr)
        {
            Outcome o;
            double t;
            if (std::sscanf(line, "time %lf", &t) == 1)
                ms = t;
            else if (std::sscanf(line, "%d %f %d %d", &o.found, &o.length, &o.outOfNodes, &o.expanded) == 4)
                outcomes.push_back(o);
        }
        return pclose(pipe) == 0 && ms >= 0.0 && (int)outcomes.size() == pairs;
    }

    // Each search's estimate steers how many nodes it expands before the
    // end's: the figure beside the time says how much work each side did.
    void PrintExpandedPerSearch(const char* name, const std::vector<Outcome>& outcomes)
    {
        double expanded = 0.0;
        for (const Outcome& o : outcomes)
            expanded += o.expanded;
        PrintBenchFigure(name, outcomes.empty() ? 0.0 : expanded / double(outcomes.size()), "nodes");
    }
}

int main(int argc, char** argv)
{
    const bool oracle = argc > 1 && std::strcmp(argv[1], "oracle") == 0;
    const int tiles = oracle ? 16 : 64;
    const int pairCount = oracle ? 500 : 1000;
    const int rounds = oracle ? 1 : kMinBenchRounds;

    NavTestMesh holder(NavTestParams(kTileSize));
    for (int ty = 0; ty < tiles; ++ty)
        for (int tx = 0; tx < tiles; ++tx)
            if (holder.mesh == nullptr || dtStatusFailed(holder.Add(SceneTile(tx, ty))))
            {
                PrintBenchFailure("nav-path", "tile %d %d", tx, ty);
                return 1;
            }
    dtNavMeshQuery* query = dtAllocNavMeshQuery(holder.mesh, kMaxNodes);
    dtQueryFilter filter;
    const std::vector<Pair> pairs = Pairs(tiles, pairCount, 12345u);
    std::vector<dtRef> path(kMaxPath);
    std::vector<float> straight((size_t)kMaxStraight * 3);
    // A round of ours, then the peer's round in its own program, so that
    // load from other processes falls on both alike; each side's timed
    // rounds follow an untimed one that warms the caches.
    std::vector<Outcome> ours(pairs.size());
    std::vector<Outcome> peer;
    BenchRounds times;
    for (size_t i = 0; i < pairs.size(); ++i)
        ours[i] = Run(query, filter, pairs[i], path, straight);
    for (int round = 0; round < rounds; ++round)
    {
        const auto begin = std::chrono::steady_clock::now();
        for (size_t i = 0; i < pairs.size(); ++i)
            ours[i] = Run(query, filter, pairs[i], path, straight);
        const double oursMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        double peerMs = 0.0;
        peer.clear();
        if (!RunPeer(tiles, pairCount, 1, peer, peerMs))
        {
            dtFreeNavMeshQuery(query);
            PrintBenchFailure("nav-path", "the peer %s did not run", NORVO_NAV_PATH_PEER);
            return 1;
        }
        times.Add(oursMs, peerMs);
    }
    dtFreeNavMeshQuery(query);
    PrintExpandedPerSearch("nav-path-expanded-per-search", ours);
    PrintExpandedPerSearch("nav-path-expanded-per-search-detour", peer);
    if (!oracle)
    {
        PrintBenchRounds("nav-path", BenchSense::kLowerIsBetter, "ms", times, "detour");
        return 0;
    }
    // Both searches follow the same A* over polygons, but place the search
    // nodes differently (ours on the portal where the parent's position
    // projects, Detour at the edge midpoint) and estimate from different
    // points, so corridors of equal polygon count can differ slightly and a
    // search can run out of nodes on one side only. The answers must agree
    // wherever neither side ran out, and the straight lengths in total.
    int foundDiffers = 0, lengthsBeyond = 0, bothFound = 0, outOfNodes = 0;
    double oursTotal = 0.0, peerTotal = 0.0;
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        if (ours[i].outOfNodes || peer[i].outOfNodes)
        {
            ++outOfNodes;
            continue;
        }
        if (ours[i].found != peer[i].found)
        {
            ++foundDiffers;
            std::printf("pair %zu: found %d, detour %d\n", i, ours[i].found, peer[i].found);
            continue;
        }
        if (!ours[i].found)
            continue;
        ++bothFound;
        oursTotal += ours[i].length;
        peerTotal += peer[i].length;
        lengthsBeyond += std::fabs(ours[i].length - peer[i].length) > 0.01 * peer[i].length + 1e-3 ? 1 : 0;
    }
    const double ratio = peerTotal > 0.0 ? oursTotal / peerTotal : 0.0;
    std::printf("nav-path oracle: %d pairs found by both, %d answers differ, %d searches out of nodes, "
                "%d straight lengths beyond 1 %%, total length ratio %.4f\n",
                bothFound, foundDiffers, outOfNodes, lengthsBeyond, ratio);
    const bool agree = foundDiffers == 0 && bothFound > 0 && ratio > 0.99 && ratio < 1.03;
    return agree ? 0 : 1;
}
