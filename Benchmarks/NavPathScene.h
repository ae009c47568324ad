#pragma once
// The scene both sides of the navigation benchmark build: a square of
// 8-unit tiles, each a 4 x 4 grid of 2-unit square cells with about one cell
// in seven left out, and a fixed list of random start and end points.
// Header only and free of engine code, so the Detour peer program builds it
// too.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace NavPathScene
{
    const float kTileSize = 8.0F;
    const int kCells = 4;
    const float kCellSize = kTileSize / kCells;
    const int kMaxNodes = 2048;
    const int kMaxPath = 2048;
    const int kMaxStraight = 512;
    const float kExtents[3] = {1.0F, 1.0F, 1.0F};

    // Global cell column and row; the holes make searches go round.
    inline bool CellOpen(int gx, int gy)
    {
        const uint32_t h = (uint32_t)gx * 73856093u ^ (uint32_t)gy * 19349663u;
        return (h % 7u) != 3u;
    }

    // Length of a straight path of `count` points (x, y, z each).
    inline float StraightLength(const float* points, int count)
    {
        float length = 0.0F;
        for (int i = 1; i < count; ++i)
        {
            const float* p = &points[(i - 1) * 3];
            const float* q = &points[i * 3];
            length += std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]));
        }
        return length;
    }

    struct Pair
    {
        float start[3];
        float end[3];
    };

    inline std::vector<Pair> Pairs(int tiles, int count, uint32_t seed)
    {
        uint32_t state = seed;
        auto next = [&state, tiles]() {
            state = state * 1664525u + 1013904223u;
            return (float)((state >> 8) & 0xFFFFFF) / 16777216.0F * (float)tiles * kTileSize;
        };
        std::vector<Pair> pairs((size_t)count);
        for (Pair& p : pairs)
        {
            p.start[0] = next();
            p.start[1] = 0.0F;
            p.start[2] = next();
            p.end[0] = next();
            p.end[1] = 0.0F;
            p.end[2] = next();
        }
        return pairs;
    }
}
