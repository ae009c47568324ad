/*
 * Packs a mesh into bit vectors and unpacks it again. Compress reads the mesh's channels; Decode
 * unpacks the vectors into a Decoded and checks counts and indices against the vertex count;
 * Decompress writes to the mesh after that has passed, and Validate runs the same Decode and drops
 * the result. Bone weights carry no count per vertex: Compress, WeightsDescribeVertices and the
 * loop in Decompress share one rule for where a vertex ends, so a change to it must be made in all
 * three.
 */
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    // The row is the quality level. The numbers reach PackFloats as its bit size.
    const CompressedMeshQuality kQualities[4] = {
        {-1, -1, -1, -1},
        {20, 8, 16, 8},
        {16, 8, 10, 6},
        {10, 6, 8, 4},
    };

    // Weights are stored as whole steps of 1/31. A running sum of 31 stands for full weight and
    // ends the vertex.
    const uint32_t kWeightSteps = 31;
    // More indices than any mesh of 65535 vertices sensibly stores; a
    // zero-width vector could otherwise claim billions at no cost in bytes.
    const uint32_t kMaxStoredIndices = 1u << 24;

    // Four bits a set: the low two hold dimension - 1 and the third marks the set as present. 0x75
    // means set 0 with 5 & 3 = 1, so dimension 2, and set 1 with 7 & 3 = 3, so dimension 4.
    int UvDimension(uint32_t uvInfo, int set)
    {
        return int((uvInfo >> (4 * set)) & 3) + 1;
    }
    // Needed beside the dimension, because an absent set's zero bits would read as dimension 1.
    bool UvPresent(uint32_t uvInfo, int set)
    {
        return ((uvInfo >> (4 * set)) & 4) != 0;
    }

    // What a compressed mesh decodes to, checked before the mesh is touched.
    struct Decoded
    {
        uint32_t vertexCount = 0;
        uint32_t channels = 0;
        VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
        std::vector<float> positions, uvs, normalPairs, tangentPairs, colors;
        std::vector<uint32_t> normalSigns, tangentSigns, weights, boneIndices;
        std::vector<uint16_t> indices;
        // 0 marks an absent set.
        int uvDimensions[4] = {0, 0, 0, 0};
        bool floatColors = false;
    };

    template<class Int>
    bool UnpackAll(const PackedIntVector& vector, std::vector<Int>& out)
    {
        // Allocates by the stored count, so Decode limits the counts before it calls this. An
        // empty vector succeeds without being unpacked.
        out.resize(vector.m_NumItems);
        return out.empty() || vector.UnpackInts(out.data());
    }

    bool UnpackAll(const PackedFloatVector& vector, std::vector<float>& out)
    {
        out.resize(vector.m_NumItems);
        return out.empty() || vector.UnpackFloats(out.data(), 1, sizeof(float));
    }

    // The weight walk without writing: exactly vertexCount vertices, every
    // bone index inside the stored ones.
    bool WeightsDescribeVertices(const std::vector<uint32_t>& weights, size_t boneIndexCount, uint32_t vertexCount)
    {
        // The sum has 64 bits so that large stored values cannot wrap below 31. Steps 15, 16 are
        // one vertex with two bones. Steps 10, 10, 5 reach 25 in the third slot, which also ends
        // the vertex: the fourth weight is implied and takes a bone index of its own.
        uint64_t vertices = 0, bones = 0, sum = 0;
        int slot = 0;
        for (uint32_t q : weights)
        {
            // Weights left over after the last vertex.
            if (vertices >= vertexCount)
                return false;
            ++bones;
            sum += q;
            if (sum < kWeightSteps && slot == 2)
            {
                ++bones;
                ++vertices;
                slot = 0;
                sum = 0;
            }
            else if (sum < kWeightSteps)
            {
                ++slot;
            }
            else
            {
                ++vertices;
                slot = 0;
                sum = 0;
            }
        }
        // A slot other than 0 means the stream stopped inside a vertex. Surplus bone indices are
        // allowed, missing ones are not.
        return slot == 0 && vertices == vertexCount && bones <= boneIndexCount;
    }

    // Goes from cheap to costly: validity of the vectors, counts against the vertex count, then
    // unpacking and contents. After false, out may be partly filled, and both callers drop it.
    bool Decode(const CompressedMesh& source, Decoded& out)
    {
        const PackedFloatVector* floats[] = {&source.m_Vertices, &source.m_UV, &source.m_Normals, &source.m_Tangents, &source.m_FloatColors};
        const PackedIntVector* ints[] = {&source.m_NormalSigns, &source.m_TangentSigns, &source.m_Weights, &source.m_BoneIndices,
                                         &source.m_Triangles};
        for (const PackedFloatVector* vector : floats)
            if (!vector->IsValid())
                return false;
        for (const PackedIntVector* vector : ints)
            if (!vector->IsValid())
                return false;

        const uint64_t positionValues = source.m_Vertices.m_NumItems;
        if (positionValues % 3 != 0 || positionValues / 3 > Mesh::kMaxVertexCount)
            return false;
        // 64 bits, so that the products with vc below cannot wrap.
        const uint64_t vc = positionValues / 3;
        out.vertexCount = uint32_t(vc);

        // Normals are either absent or complete: two components and one sign a vertex. Tangents
        // need two signs, for z and for w.
        if (source.m_Normals.m_NumItems != 0 && (source.m_Normals.m_NumItems != 2 * vc || source.m_NormalSigns.m_NumItems != vc))
            return false;
        if (source.m_Tangents.m_NumItems != 0 &&
            (source.m_Tangents.m_NumItems != 2 * vc || source.m_TangentSigns.m_NumItems != 2 * vc))
            return false;
        if (source.m_FloatColors.m_NumItems != 0 && source.m_FloatColors.m_NumItems != 4 * vc)
            return false;

        const uint64_t uvValues = source.m_UV.m_NumItems;
        if (source.m_UVInfo != 0)
        {
            // Four sets of four bits fill 16 bits; a higher bit would belong to no set.
            if ((source.m_UVInfo >> 16) != 0)
                return false;
            uint64_t dimensions = 0;
            for (int set = 0; set < 4; ++set)
                if (UvPresent(source.m_UVInfo, set))
                {
                    out.uvDimensions[set] = UvDimension(source.m_UVInfo, set);
                    dimensions += out.uvDimensions[set];
                }
            // With 0x75 and 10 vertices, (2 + 4) * 10 = 60 values are required.
            if (uvValues != dimensions * vc)
                return false;
        }
        else
        {
            // Data from before the dimensions were kept: one or two sets of two.
            if (uvValues != 0 && uvValues != 2 * vc && uvValues != 4 * vc)
                return false;
            if (uvValues != 0 && vc != 0)
                out.uvDimensions[0] = 2;
            if (uvValues == 4 * vc && vc != 0)
                out.uvDimensions[1] = 2;
        }

        // A vertex stores at most three weights, as the fourth is implied, but up to four bone
        // indices.
        if (source.m_Triangles.m_NumItems > kMaxStoredIndices || source.m_Weights.m_NumItems > 3 * vc ||
            source.m_BoneIndices.m_NumItems > 4 * vc)
            return false;
        if (!UnpackAll(source.m_Triangles, out.indices))
            return false;
        // Checked against this mesh's own vertices; without vertices, a single index is enough to
        // fail.
        for (uint16_t index : out.indices)
            if (index >= vc)
                return false;
        if (!UnpackAll(source.m_Weights, out.weights) || !UnpackAll(source.m_BoneIndices, out.boneIndices))
            return false;
        if (!out.weights.empty() && !WeightsDescribeVertices(out.weights, out.boneIndices.size(), out.vertexCount))
            return false;

        if (!UnpackAll(source.m_Vertices, out.positions) || !UnpackAll(source.m_UV, out.uvs) ||
            !UnpackAll(source.m_Normals, out.normalPairs) || !UnpackAll(source.m_Tangents, out.tangentPairs) ||
            !UnpackAll(source.m_FloatColors, out.colors))
            return false;
        // Signs are read only beside their pairs, whose counts bound them; alone
        // they mean nothing and their count is unchecked.
        if (!out.normalPairs.empty() && !UnpackAll(source.m_NormalSigns, out.normalSigns))
            return false;
        if (!out.tangentPairs.empty() && !UnpackAll(source.m_TangentSigns, out.tangentSigns))
            return false;

        if (!out.positions.empty())
            out.channels |= 1u << kShaderChannelVertex;
        if (!out.normalPairs.empty())
            out.channels |= 1u << kShaderChannelNormal;
        if (!out.tangentPairs.empty())
            out.channels |= 1u << kShaderChannelTangent;
        if (!out.colors.empty())
        {
            out.channels |= 1u << kShaderChannelColor;
            const PackedFloatVector& colors = source.m_FloatColors;
            // Start and range bound the packed values, so there is no need to scan them. Colours
            // within 0 to 1 keep the default layout's format, and others, such as a start of 0
            // with a range of 2, need floats.
            out.floatColors = colors.m_Start < 0.0F || colors.m_Start + colors.m_Range > 1.0F;
            if (out.floatColors)
                out.layout.channels[kShaderChannelColor] = {kChannelFormatFloat, 4};
        }
        for (int set = 0; set < 4; ++set)
            if (out.uvDimensions[set] != 0)
            {
                out.channels |= 1u << (kShaderChannelTexCoord0 + set);
                out.layout.channels[kShaderChannelTexCoord0 + set] = {kChannelFormatFloat, uint8_t(out.uvDimensions[set])};
            }
        return true;
    }

    // Unit vector from a stored pair and the sign of its third component.
    void Rebuild(float x, float y, bool positive, float* out)
    {
        // What is left for z squared: the pair 0.6, 0 leaves 0.64 and gives z = 0.8. Lossy packing
        // can push a pair past length 1, as 0.8 and 0.61 do with 1.0121; z is then 0 and the pair
        // is scaled back to unit length. The length is above 1 in that branch, so the division is
        // defined.
        const float rest = 1.0F - x * x - y * y;
        float z = 0.0F;
        if (rest >= 0.0F)
        {
            z = std::sqrt(rest);
        }
        else
        {
            const float length = std::sqrt(x * x + y * y);
            x /= length;
            y /= length;
        }
        out[0] = x;
        out[1] = y;
        out[2] = positive ? z : -z;
    }

    // Calls write with the address of the channel in each vertex, stepping by the stride of its
    // stream, since channels may share one. An absent channel is skipped, so Decompress can pass
    // lambdas over empty vectors.
    template<typename Write>
    void ForEachVertex(VertexData& data, ShaderChannel channel, uint32_t count, Write write)
    {
        uint8_t* base = data.HasChannel(channel) ? data.GetChannelPointer(channel) : nullptr;
        if (base == nullptr)
            return;
        const size_t stride = data.GetStream(data.GetChannel(channel).stream).stride;
        for (uint32_t v = 0; v < count; ++v)
            write(v, base + v * stride);
    }
}

// A level outside 0 to 3, such as -1 or 4, gets row 0.
const CompressedMeshQuality& CompressedMesh::GetQuality(int level)
{
    return kQualities[level >= 0 && level <= 3 ? level : 0];
}

// Costs a full unpacking, and unlike Decompress it logs nothing.
bool CompressedMesh::Validate() const
{
    Decoded decoded;
    return Decode(*this, decoded);
}

bool CompressedMesh::Decompress(Mesh& mesh) const
{
    Decoded d;
    if (!Decode(*this, d))
    {
        ErrorString("Corrupt compressed mesh");
        return false;
    }
    const uint32_t vc = d.vertexCount;
    // Sets vertex count, channels and formats first, because the writers below look up pointers
    // and strides in the result.
    mesh.ResizeVertices(vc, d.channels, d.channels, d.layout);
    // Belongs with SwizzleVertexColorsIfNeeded further down: in between, colours are written in
    // the order r, g, b, a.
    mesh.UnswizzleVertexColors(false);

    SharedMeshData& shared = mesh.GetWritableSharedMeshData();
    // Indices are 16 bits wide, two bytes each.
    shared.m_IndexBuffer.resize_uninitialized(d.indices.size() * 2);
    if (!d.indices.empty())
        memcpy(shared.m_IndexBuffer.data(), d.indices.data(), d.indices.size() * 2);

    VertexData& data = shared.m_VertexData;
    ForEachVertex(data, kShaderChannelVertex, vc, [&](uint32_t v, uint8_t* out) { memcpy(out, &d.positions[v * 3], 12); });
    // The sets lie one after the other, not mixed by vertex. With 10 vertices and dimensions 2 and
    // 4, set 1 starts at value 20.
    size_t uvCursor = 0;
    for (int set = 0; set < 4; ++set)
    {
        const int dimension = d.uvDimensions[set];
        if (dimension == 0)
            continue;
        ForEachVertex(data, ShaderChannel(kShaderChannelTexCoord0 + set), vc,
                      [&](uint32_t v, uint8_t* out) { memcpy(out, &d.uvs[uvCursor + size_t(v) * dimension], sizeof(float) * dimension); });
        uvCursor += size_t(vc) * dimension;
    }
    ForEachVertex(data, kShaderChannelNormal, vc, [&](uint32_t v, uint8_t* out) {
        float normal[3];
        Rebuild(d.normalPairs[v * 2], d.normalPairs[v * 2 + 1], d.normalSigns[v] != 0, normal);
        memcpy(out, normal, sizeof(normal));
    });
    ForEachVertex(data, kShaderChannelTangent, vc, [&](uint32_t v, uint8_t* out) {
        float tangent[4];
        Rebuild(d.tangentPairs[v * 2], d.tangentPairs[v * 2 + 1], d.tangentSigns[v * 2] != 0, tangent);
        // The tangent's w is stored as a sign alone, so it comes back as 1 or -1 whatever its size
        // was.
        tangent[3] = d.tangentSigns[v * 2 + 1] != 0 ? 1.0F : -1.0F;
        memcpy(out, tangent, sizeof(tangent));
    });
    ForEachVertex(data, kShaderChannelColor, vc, [&](uint32_t v, uint8_t* out) {
        const float* color = &d.colors[v * 4];
        if (d.floatColors)
        {
            memcpy(out, color, 16);
            return;
        }
        for (int c = 0; c < 4; ++c)
        {
            // Limited before the cast, as a float outside the range of uint8_t has no defined
            // conversion. The added 0.5 rounds: 0.5 becomes 128.
            const float value = std::max(color[c], 0.0F);
            out[c] = value > 1.0F ? 255 : uint8_t(value * 255.0F + 0.5F);
        }
    });
    // Float colours stay in the order they were written.
    if (!d.floatColors)
        mesh.SwizzleVertexColorsIfNeeded(true);

    if (!d.weights.empty())
    {
        dynamic_array<BoneInfluence>& skin = shared.m_Skinning.skin;
        const BoneInfluence none = {};
        skin.clear();
        // Slots that the stream does not mention keep weight 0 and bone 0.
        skin.resize_initialized(vc, none);
        size_t bone = 0;
        uint32_t vertex = 0;
        uint64_t sum = 0;
        int slot = 0;
        // Same walk as WeightsDescribeVertices, which has already shown that vertex and bone stay
        // within their arrays; that is why neither is checked here.
        for (uint32_t q : d.weights)
        {
            BoneInfluence& influence = skin[vertex];
            influence.weight[slot] = float(q) / float(kWeightSteps);
            influence.boneIndex[slot] = int(d.boneIndices[bone++]);
            sum += q;
            if (sum < kWeightSteps && slot == 2)
            {
                // The implied fourth weight is what is missing from 31: after 10, 10, 5 it is
                // 6/31.
                influence.weight[3] = float(kWeightSteps - uint32_t(sum)) / float(kWeightSteps);
                influence.boneIndex[3] = int(d.boneIndices[bone++]);
            }
            else if (sum < kWeightSteps)
            {
                ++slot;
                // Stays on this vertex; the other two branches fall through to the next one.
                continue;
            }
            ++vertex;
            slot = 0;
            sum = 0;
        }
    }
    mesh.SetChannelsDirty(mesh.GetAvailableChannels(), true);
    return true;
}

// Fills the vectors whose channel the mesh has and ors bits into m_UVInfo, so it needs an object
// that holds nothing yet.
void CompressedMesh::Compress(const Mesh& mesh, const CompressedMeshQuality& quality)
{
    const VertexData& data = mesh.GetVertexData();
    const uint32_t vc = data.GetVertexCount();
    const bool hasBytes = data.GetDataPtr() != nullptr && vc != 0;

    const ChannelInfo& position = data.GetChannel(kShaderChannelVertex);
    // Reads positions in place through the stream's stride. Another format or fewer than three
    // components leaves m_Vertices alone.
    if (hasBytes && position.format == kChannelFormatFloat && position.dimension >= 3)
        m_Vertices.PackFloats(reinterpret_cast<const float*>(data.GetChannelPointer(kShaderChannelVertex)), 3,
                              data.GetStream(position.stream).stride, int(vc), quality.positions, false);

    const SharedMeshData& shared = mesh.GetSharedMeshData();
    // Comes before the early return, so indices are stored even for a mesh without vertex bytes.
    m_Triangles.PackInts(shared.GetIndices(), shared.m_IndexBuffer.size() / 2);
    if (!hasBytes)
        return;

    std::vector<float> values;
    for (int set = 0; set < 4; ++set)
    {
        const int dimension = data.GetChannel(ShaderChannel(kShaderChannelTexCoord0 + set)).dimension;
        if (dimension < 1)
            continue;
        // The inverse of UvDimension and UvPresent: dimension 2 in set 1 gives (1 | 4) << 4 =
        // 0x50.
        m_UVInfo |= uint32_t((dimension - 1) | 4) << (4 * set);
        const size_t at = values.size();
        values.resize(at + size_t(vc) * dimension);
        mesh.ExtractUvArray(set, values.data() + at, dimension);
    }
    // The sets are packed together and so share one start and range; a set with large values
    // coarsens the others.
    if (!values.empty())
        m_UV.PackFloats(values.data(), int(values.size()), 0, 1, quality.uvs, true);

    if (data.HasChannel(kShaderChannelNormal))
    {
        std::vector<Vector3f> normals(vc);
        mesh.ExtractNormalArray(normals.data());
        std::vector<float> pairs(size_t(vc) * 2);
        std::vector<uint32_t> signs(vc);
        for (uint32_t v = 0; v < vc; ++v)
        {
            pairs[v * 2] = normals[v].x;
            pairs[v * 2 + 1] = normals[v].y;
            // Just x and y are stored, and Rebuild derives the size of z from unit length. A
            // normal that is not of unit length therefore does not come back as it was.
            signs[v] = normals[v].z > 0.0F ? 1 : 0;
        }
        m_Normals.PackFloats(pairs.data(), 2, 8, int(vc), quality.normals, false);
        m_NormalSigns.PackInts(signs.data(), signs.size());
    }
    if (data.HasChannel(kShaderChannelTangent))
    {
        std::vector<Vector4f> tangents(vc);
        mesh.ExtractTangentArray(tangents.data());
        std::vector<float> pairs(size_t(vc) * 2);
        std::vector<uint32_t> signs(size_t(vc) * 2);
        for (uint32_t v = 0; v < vc; ++v)
        {
            pairs[v * 2] = tangents[v].x;
            pairs[v * 2 + 1] = tangents[v].y;
            signs[v * 2] = tangents[v].z > 0.0F ? 1 : 0;
            signs[v * 2 + 1] = tangents[v].w > 0.0F ? 1 : 0;
        }
        // Tangents use the bit size of the normals.
        m_Tangents.PackFloats(pairs.data(), 2, 8, int(vc), quality.normals, false);
        m_TangentSigns.PackInts(signs.data(), signs.size());
    }
    if (data.HasChannel(kShaderChannelColor))
    {
        std::vector<ColorRGBAf> colors(vc);
        mesh.ExtractColorArray(colors.data());
        m_FloatColors.PackFloats(&colors[0].r, 4, 16, int(vc), quality.colors, false);
    }

    const dynamic_array<BoneInfluence>& skin = mesh.GetBoneWeights();
    // Skinning is stored when there is one influence for each vertex, which the reader's walk
    // relies on.
    if (skin.size() != vc)
        return;
    std::vector<uint32_t> weights, bones;
    for (const BoneInfluence& influence : skin)
    {
        // The last slot with a weight, so a zero between two used slots is still stored.
        const int extra = influence.weight[3] != 0 ? 3 : influence.weight[2] != 0 ? 2 : influence.weight[1] != 0 ? 1 : 0;
        uint32_t q[4];
        // Cutting down instead of rounding keeps weights that add up to 1 from passing 31 steps:
        // 0.5 gives 15, not 16.
        for (int i = 0; i < 4; ++i)
            q[i] = uint32_t(std::max(0.0F, influence.weight[i]) * float(kWeightSteps));
        weights.push_back(q[0]);
        bones.push_back(uint32_t(influence.boneIndex[0]));
        uint32_t sum = q[0];
        int stored = 1;
        // Once the sum is 31 the reader has moved to the next vertex, so a further weight would be
        // taken as that vertex's first. The same holds for the third weight.
        if (extra >= 1 && sum < kWeightSteps)
        {
            weights.push_back(q[1]);
            bones.push_back(uint32_t(influence.boneIndex[1]));
            sum += q[1];
            ++stored;
        }
        if (extra >= 2 && sum <= kWeightSteps - 1)
        {
            weights.push_back(q[2]);
            bones.push_back(uint32_t(influence.boneIndex[2]));
            sum += q[2];
            ++stored;
        }
        // The fourth weight is left out and just its bone is stored. Weights 0.4, 0.3, 0.2, 0.1
        // store 12, 9, 6 with sum 27, and the reader gives the fourth the remaining 4 steps,
        // including what cutting lost.
        if (extra == 3 && stored == 3)
        {
            if (sum <= kWeightSteps - 1)
                bones.push_back(uint32_t(influence.boneIndex[3]));
        }
        else if (sum <= kWeightSteps - 1)
        {
            // Fills the last stored weight up to 31, as the reader would otherwise not see the
            // vertex end. Weights 0.5, 0.5 become 15, 15 and then 15, 16.
            weights.back() += kWeightSteps - sum;
        }
    }
    m_Weights.PackInts(weights.data(), weights.size());
    m_BoneIndices.PackInts(bones.data(), bones.size());
}
