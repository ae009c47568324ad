#pragma once
// Carving one tile: a new tile blob from a source blob with every part
// inside the obstacles' carve hulls cut away, the rest re-divided into
// convex polygons with rebuilt heights and detail triangles. A pure
// function, run by carve jobs on worker threads; the new blob comes from
// the navigation allocator and belongs to the caller.
#include <cstddef>

struct NavMeshCarveData;

enum CarveResult
{
    kCarveResultCarved = 0,  // the blob replaces the tile; no blob: remove it
    kCarveResultRestore = 1, // nothing cut: the source tile stands
    kCarveResultRemove = 2   // the source tile is unusable
};

int CarveNavMeshTile(unsigned char** blob, int* blobSize, const unsigned char* source, int sourceSize,
                     size_t obstacleCount, const NavMeshCarveData* obstacles, float walkableHeight, float walkableRadius,
                     float tileSize);
