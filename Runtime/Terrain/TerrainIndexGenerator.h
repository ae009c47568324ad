#pragma once
// The triangles of one 17 x 17 vertex terrain patch (vertex (x, z) is
// x * 17 + z) for each edge mask: a set bit draws that edge at full
// resolution, a clear one stitches it to a neighbour one level coarser
// (bit 0 x = 0, bit 1 x = 16, bit 2 z = 16, bit 3 z = 0). Strips are built
// once per mask and cached for the run. Main thread.
namespace TerrainIndexGenerator
{
    enum
    {
        kPatchSide = 17,
        kMaxListIndices = 1734,
    };

    // A triangle list in a new buffer of kMaxListIndices entries (vertex-data
    // label) that the caller frees; count receives its length.
    unsigned int* GetIndexBuffer(int edgeMask, unsigned int& count, int unused);
    // The cached strip of the mask's low four bits; count receives its length.
    const unsigned short* GetOptimizedIndexStrip(int edgeMask, unsigned int& count);
}
