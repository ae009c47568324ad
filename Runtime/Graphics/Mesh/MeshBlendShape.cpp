/*
 * Stores blend-shape frames as sparse vertex deltas and adds them, weighted, to a vertex buffer.
 * All frames share one block of records, and each frame names its range by first record and count.
 * A channel in turn names a run of frames, with a full weight for each. ApplyBlendShapes turns a
 * channel's weight into one or two frames with their shares, and ApplyBlendShape adds each frame's
 * deltas to the vertices. Ranges are checked before use, so a frame or channel that points outside
 * its arrays adds nothing.
 */
#include "Runtime/Graphics/Mesh/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Utilities/CRC.h"
#include <cstring>

namespace
{
    const float kMinDeltaLength = 0.00001f;
    // Applies both to a channel's own weight and to the share that a single frame receives.
    const float kMinWeight = 0.0001f;

    bool IsLongerThanEpsilon(const Vector3f& v)
    {
        return Magnitude(v) > kMinDeltaLength;
    }

    Vector3f AsVector(const float (&v)[3])
    {
        return Vector3f(v[0], v[1], v[2]);
    }

    void Store(float (&out)[3], const Vector3f& v)
    {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    }

    // Goes through memcpy because the target is a raw byte position in a vertex, which need not be
    // aligned for floats.
    void AddScaled(uint8_t* target, const float (&delta)[3], float weight)
    {
        float value[3];
        std::memcpy(value, target, sizeof(value));
        for (int i = 0; i < 3; ++i)
            value[i] += delta[i] * weight;
        std::memcpy(target, value, sizeof(value));
    }

    bool FrameRecordsInBlock(const BlendShape& frame, const dynamic_array<BlendShapeVertex>& vertices)
    {
        // Summed in 64 bits: a first record of 4294967295 with a count of 2 would wrap to 1 in 32
        // bits and pass the test.
        return uint64_t(frame.firstVertex) + frame.vertexCount <= vertices.size();
    }
}

uint32_t CalculateBlendShapeNameHash(const char* name, size_t length)
{
    return CRCDone(CRCFeed(CRCBegin(), name, length));
}

// Appends behind the records already in the block. With 10 records present and deltas only at
// vertices 1 and 3 of 5, the frame gets firstVertex 10 and vertexCount 2, and the new records
// carry the indices 1 and 3. The position deltas may not be null when vertexCount is above zero.
void SetBlendShapeVertices(const Vector3f* deltaVertices, const Vector3f* deltaNormals, const Vector3f* deltaTangents,
                           dynamic_array<BlendShapeVertex>& vertices, BlendShape& frame, int vertexCount)
{
    frame.firstVertex = uint32_t(vertices.size());
    frame.hasNormals = false;
    frame.hasTangents = false;
    vertices.reserve(vertices.size() + size_t(vertexCount > 0 ? vertexCount : 0));
    for (int i = 0; i < vertexCount; ++i)
    {
        const bool normal = deltaNormals != nullptr && IsLongerThanEpsilon(deltaNormals[i]);
        const bool tangent = deltaTangents != nullptr && IsLongerThanEpsilon(deltaTangents[i]);
        // One long enough delta marks the whole frame; if none is found, the apply step skips that
        // attribute.
        frame.hasNormals |= normal;
        frame.hasTangents |= tangent;
        // One long delta of the three is enough to keep the vertex, and the record then stores the
        // short ones as well.
        if (!normal && !tangent && !IsLongerThanEpsilon(deltaVertices[i]))
            continue;
        BlendShapeVertex record;
        Store(record.vertex, deltaVertices[i]);
        Store(record.normal, deltaNormals != nullptr ? deltaNormals[i] : Vector3f(0, 0, 0));
        Store(record.tangent, deltaTangents != nullptr ? deltaTangents[i] : Vector3f(0, 0, 0));
        record.index = uint32_t(i);
        vertices.push_back(record);
    }
    frame.vertexCount = uint32_t(vertices.size()) - frame.firstVertex;
}

void GetBlendShapeVertices(Vector3f* deltaVertices, Vector3f* deltaNormals, Vector3f* deltaTangents,
                           const dynamic_array<BlendShapeVertex>& vertices, const BlendShape& frame, int vertexCount)
{
    // Vertices without a record have no delta, so every entry is zeroed first. A frame whose range
    // lies outside the block leaves just these zeros.
    for (int i = 0; i < vertexCount; ++i)
    {
        deltaVertices[i] = Vector3f(0, 0, 0);
        if (deltaNormals != nullptr)
            deltaNormals[i] = Vector3f(0, 0, 0);
        if (deltaTangents != nullptr)
            deltaTangents[i] = Vector3f(0, 0, 0);
    }
    if (!FrameRecordsInBlock(frame, vertices))
        return;
    for (uint32_t r = 0; r < frame.vertexCount; ++r)
    {
        const BlendShapeVertex& record = vertices[frame.firstVertex + r];
        // A negative vertexCount counts as zero here, so the unsigned comparison cannot let a
        // record through.
        if (record.index >= uint32_t(vertexCount > 0 ? vertexCount : 0))
            continue;
        deltaVertices[record.index] = AsVector(record.vertex);
        if (deltaNormals != nullptr && frame.hasNormals)
            deltaNormals[record.index] = AsVector(record.normal);
        if (deltaTangents != nullptr && frame.hasTangents)
            deltaTangents[record.index] = AsVector(record.tangent);
    }
}

// Sets name and hash together, since lookups by either must find the same channel. The frame range
// is stored unchecked; ApplyBlendShapes tests it on use.
void InitializeChannel(const core::string& name, int frameIndex, int frameCount, BlendShapeChannel& channel)
{
    channel.name = name;
    channel.nameHash = CalculateBlendShapeNameHash(name.c_str(), name.size());
    channel.frameIndex = frameIndex;
    channel.frameCount = frameCount;
}

// The returned text belongs to the channel, so it must not be kept past a change to the channels.
const char* GetChannelName(const BlendShapeData& data, int index)
{
    if (index < 0 || size_t(index) >= data.channels.size())
        return "";
    return data.channels[size_t(index)].name.c_str();
}

int GetChannelIndex(const BlendShapeData& data, const char* name)
{
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < data.channels.size(); ++i)
    {
        const core::string& channelName = data.channels[i].name;
        if (channelName.size() == length && std::memcmp(channelName.c_str(), name, length) == 0)
            return int(i);
    }
    return -1;
}

int GetChannelIndex(const BlendShapeData& data, uint32_t nameHash)
{
    for (size_t i = 0; i < data.channels.size(); ++i)
        if (data.channels[i].nameHash == nameHash)
            return int(i);
    return -1;
}

// Channels refer to frames and frames to records by position, so all four arrays are emptied
// together.
void ClearBlendShapes(BlendShapeData& data)
{
    data.vertices.clear_and_free();
    data.shapes.clear_and_free();
    data.fullWeights.clear_and_free();
    data.channels.clear();
}

void ApplyBlendShape(const BlendShape& frame, const dynamic_array<BlendShapeVertex>& vertices, float weight,
                     const SkinMeshInfo& info, uint8_t* buffer)
{
    // Written as a negated comparison so that a NaN weight is rejected too.
    if (!(weight > kMinWeight) || !FrameRecordsInBlock(frame, vertices))
        return;
    if (weight > 1.0f)
        weight = 1.0f;
    const bool normals = info.deformNormals && frame.hasNormals;
    // Tangents are deformed only along with normals: a frame with tangent deltas but no normal
    // deltas changes positions alone.
    const bool tangents = normals && info.deformTangents && frame.hasTangents;
    const uint32_t vertexCount = uint32_t(info.vertexCount > 0 ? info.vertexCount : 0);
    const size_t stride = size_t(info.sourceStride > 0 ? info.sourceStride : 0);
    for (uint32_t r = 0; r < frame.vertexCount; ++r)
    {
        const BlendShapeVertex& record = vertices[frame.firstVertex + r];
        // The mesh may have lost vertices since the frame was made.
        if (record.index >= vertexCount)
            continue;
        // The position sits at the start of each vertex; normal and tangent are found through the
        // offsets in the description. The sums are not renormalised here.
        uint8_t* vertex = buffer + size_t(record.index) * stride;
        AddScaled(vertex, record.vertex, weight);
        if (normals)
            AddScaled(vertex + info.normalOffset, record.normal, weight);
        if (tangents)
            AddScaled(vertex + info.tangentOffset, record.tangent, weight);
    }
}

void ApplyBlendShapes(const SkinMeshInfo& info, uint8_t* buffer)
{
    if (info.blendShapes == nullptr || info.blendShapeWeights == nullptr)
        return;
    const BlendShapeData& data = *info.blendShapes;
    const int channelCount = int(data.channels.size());
    // Weights without a channel and channels without a weight are both ignored.
    const int count = info.blendShapeWeightCount < channelCount ? info.blendShapeWeightCount : channelCount;
    for (int i = 0; i < count; ++i)
    {
        const float weight = info.blendShapeWeights[i];
        if (!(weight > kMinWeight))
            continue;
        const BlendShapeChannel& channel = data.channels[size_t(i)];
        const int first = channel.frameIndex;
        const int frames = channel.frameCount;
        // The sign is tested first, as a negative index would turn into a huge value in the cast.
        // The run must fit both the frames and the full weights, since both are indexed below.
        if (first < 0 || frames <= 0 || uint64_t(first) + uint64_t(frames) > data.shapes.size() ||
            uint64_t(first) + uint64_t(frames) > data.fullWeights.size())
            continue;
        const float* full = data.fullWeights.data() + first;
        const BlendShape* shapes = data.shapes.data() + first;
        // Below the first full weight the frame fades in from nothing: weight 25 with a full
        // weight of 50 gives a share of 0.5. A single frame also takes this path above its full
        // weight, where 150 of 100 gives 1.5 and ApplyBlendShape limits it to 1.
        if (frames == 1 || weight < full[0])
        {
            ApplyBlendShape(shapes[0], data.vertices, weight / full[0], info, buffer);
            continue;
        }
        // Past the last frame the channel stays at its last frame.
        if (weight >= full[frames - 1])
        {
            ApplyBlendShape(shapes[frames - 1], data.vertices, 1.0f, info, buffer);
            continue;
        }
        // Finds the pair of frames around the weight, relying on ascending full weights. With 20,
        // 60 and 100, a weight of 70 stops at j = 1; the span is 40 and the blend 0.25, so the
        // second frame gets 0.75 and the third 0.25. Stopping at frames - 2 keeps j + 1 inside the
        // run.
        int j = 0;
        while (j < frames - 2 && weight > full[j + 1])
            ++j;
        const float span = full[j + 1] - full[j];
        // Equal full weights enclose no range: the later frame holds.
        const float blend = span > 0.0f ? (weight - full[j]) / span : 1.0f;
        // A weight equal to full[0] gives a blend of 0, and the second call then returns without
        // touching the buffer.
        ApplyBlendShape(shapes[j], data.vertices, 1.0f - blend, info, buffer);
        ApplyBlendShape(shapes[j + 1], data.vertices, blend, info, buffer);
    }
}
