#pragma once
// Merging of equal or nearly equal vertices. WeldVertices compares interleaved
// channels within a tolerance and only produces remap tables; WeldVertexArray
// merges exactly equal positions in place and rewrites an index list.
#include <cstdint>
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

class VertexDataInfo;

struct WeldVerticesInput
{
    struct Channel
    {
        int format;      // VertexChannelFormat: float by distance, 8-bit kinds byte for byte
        int count;       // floats for format 0, bytes otherwise
        const void* data;
        int stride;
        float threshold;
    };

    // The first channel holds the positions (three floats).
    dynamic_array<Channel> channels;
    uint32_t vertexCount = 0;
};

struct WeldVerticesOutput
{
    dynamic_array<uint32_t> weldedToSource;
    dynamic_array<uint32_t> sourceToWelded;
};

void WeldVertices(const WeldVerticesInput& input, WeldVerticesOutput& output);
// Welds a mesh's vertex data; extra (one value per vertex, when its size
// matches) must match exactly as well.
void WeldVertices(const VertexDataInfo& info, const dynamic_array<unsigned int>& extra, float threshold,
                  WeldVerticesOutput& output);

// True when at least one position was merged. An empty influences array means
// positions only. More than 65536 positions cannot be expressed in 16 bits:
// false with every array unchanged.
bool WeldVertexArray(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>& influences,
                     dynamic_array<unsigned short>& indices, dynamic_array<unsigned short>& remap);
bool WeldVertexArray(dynamic_array<Vector3f>& positions, dynamic_array<unsigned short>& indices,
                     dynamic_array<unsigned short>& remap);
// The same over 32-bit lists, for callers whose meshes may pass 65536 positions.
bool WeldVertexArray(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap);
