// Seeds of the navigation tile target: grid tiles from the test writer in
// both byte orders, and blobs with hostile counts and indices.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"

#include <cstring>

namespace
{
    SeedBytes Grid(int x, int cells, bool triangles, bool tree, bool foreign)
    {
        NavTileBuilder builder(x, 0, 4.0F);
        builder.AddGrid(cells, triangles, [](float px, float pz) { return 0.05F * px * pz; });
        builder.ConnectPolygons(true);
        builder.withTree = tree;
        const std::vector<unsigned char> blob = foreign ? builder.BuildForeign() : builder.Build();
        return SeedBytes(blob.begin(), blob.end());
    }

    SeedBytes WithWord(SeedBytes bytes, size_t offset, std::int32_t value)
    {
        std::memcpy(&bytes[offset], &value, 4);
        return bytes;
    }
}

void WriteNavTileSeeds(SeedSet& seeds)
{
    seeds.AddValid("squares-east", Grid(1, 3, false, true, false));
    seeds.AddValid("triangles-east-no-tree", Grid(1, 2, true, false, false));
    seeds.AddValid("squares-same-position", Grid(0, 2, false, true, false));
    seeds.AddValid("squares-foreign-order", Grid(1, 2, false, true, true));

    const SeedBytes base = Grid(1, 2, false, true, false);
    seeds.AddHostile("negative-vertex-count", WithWord(base, 24, -1));
    seeds.AddHostile("huge-polygon-count", WithWord(base, 20, 0x7FFFFFFF));
    seeds.AddHostile("wrapping-triangle-count", WithWord(WithWord(base, 36, 0x20000000), 40, 0x10000000));
    seeds.AddHostile("tree-escape-past-end", WithWord(base, base.size() - 16 * 7 + 12, -1000));
    seeds.AddHostile("version-17", WithWord(base, 4, 17));
}
