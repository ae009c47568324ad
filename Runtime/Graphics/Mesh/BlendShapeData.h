#pragma once
// The blend shapes of a mesh: per-vertex deltas grouped into shapes, shapes
// grouped into frames of named channels.
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <vector>

// One blend-shape vertex: deltas, then the vertex it moves.
struct BlendShapeVertex
{
    float vertex[3];
    float normal[3];
    float tangent[3];
    uint32_t index;
};

// One shape owns vertices [firstVertex, firstVertex + vertexCount).
struct BlendShape
{
    uint32_t firstVertex;
    uint32_t vertexCount;
    bool hasNormals;
    bool hasTangents;
};

// A named channel: frames [frameIndex, frameIndex + frameCount) of the shapes.
struct BlendShapeChannel
{
    core::string name;
    uint32_t nameHash = 0;
    int frameIndex = 0;
    int frameCount = 0;
};

class BlendShapeData
{
public:
    BlendShapeData() : vertices(kMemGeometry), shapes(kMemGeometry), fullWeights(kMemGeometry) {}

    void Clear()
    {
        vertices.clear_and_free();
        shapes.clear_and_free();
        channels.clear();
        fullWeights.clear_and_free();
    }
    bool IsEmpty() const { return vertices.empty() && shapes.empty() && channels.empty(); }

    dynamic_array<BlendShapeVertex> vertices;
    dynamic_array<BlendShape> shapes;
    std::vector<BlendShapeChannel> channels;
    dynamic_array<float> fullWeights;
};
