/*
 * Finds vertices that can be merged and builds the tables that map old indices to new ones. The
 * tolerant path projects each position onto one direction, sorts by that key and compares a vertex
 * only with later ones within the threshold, then orders the groups by lowest source index. The
 * VertexDataInfo overload gathers the channels for that path. The exact path hashes positions into
 * chained buckets, compacts the arrays in place as it scans and rewrites the index list last.
 */
#include "Runtime/Misc/VertexWelding.h"

#include <algorithm>
#include <limits>
#include <bit>
#include <cstring>
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Math/RadixSort.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // A unit direction: key differences never exceed position distances.
    const float kKeyX = 0.554636121F;
    const float kKeyY = 0.586600184F;
    const float kKeyZ = 0.590151727F;

    const float* FloatsOf(const WeldVerticesInput::Channel& channel, uint32_t vertex)
    {
        return reinterpret_cast<const float*>(static_cast<const uint8_t*>(channel.data) + size_t(vertex) * channel.stride);
    }

    // A float channel is judged by the squared distance over all its components together: with
    // threshold 0.1, differences of 0.08 and 0.08 give 0.0128, which is above 0.01, so there is no
    // match. The 8-bit formats ignore the threshold.
    bool ChannelMatches(const WeldVerticesInput::Channel& channel, uint32_t a, uint32_t b)
    {
        const uint8_t* pa = static_cast<const uint8_t*>(channel.data) + size_t(a) * channel.stride;
        const uint8_t* pb = static_cast<const uint8_t*>(channel.data) + size_t(b) * channel.stride;
        switch (channel.format)
        {
            case kChannelFormatFloat:
            {
                float sum = 0;
                for (int i = 0; i < channel.count; ++i)
                {
                    float va, vb;
                    std::memcpy(&va, pa + 4 * i, 4);
                    std::memcpy(&vb, pb + 4 * i, 4);
                    float d = va - vb;
                    sum += d * d;
                }
                // Written so a NaN never matches.
                return sum <= channel.threshold * channel.threshold;
            }
            case kChannelFormatColor:
            case kChannelFormatByte:
                return std::memcmp(pa, pb, channel.count) == 0;
            default:
                ErrorString("Unsupported channel type in WeldVertices");
                return true;
        }
    }

    // number is the order in which the group was found and is what groupOf stores; it is kept so
    // that the link survives the sort by smallest.
    struct Group
    {
        uint32_t smallest;
        uint32_t number;
    };
}

void WeldVertices(const WeldVerticesInput& input, WeldVerticesOutput& output)
{
    if (input.channels.empty() || input.channels[0].format != kChannelFormatFloat || input.channels[0].count != 3)
    {
        ErrorString("WeldVertices expects float3 positions as first channel");
        return;
    }
    const uint32_t n = input.vertexCount;
    const WeldVerticesInput::Channel& positions = input.channels[0];
    dynamic_array<float> keys(n, 0.0F, kMemTempAlloc);
    for (uint32_t i = 0; i < n; ++i)
    {
        const float* p = FloatsOf(positions, i);
        keys[i] = (p[0] * kKeyX + p[1] * kKeyY) + p[2] * kKeyZ;
    }
    // Stable: equal keys stay in vertex order.
    RadixSorter sorter;
    const uint32_t* sorted = n != 0 ? sorter.Sort(keys.data(), n).GetRanks() : nullptr;

    const uint32_t kUnassigned = 0xFFFFFFFFu;
    dynamic_array<uint32_t> groupOf(n, kUnassigned, kMemTempAlloc);
    dynamic_array<Group> groups(kMemTempAlloc);
    for (uint32_t s = 0; s < n; ++s)
    {
        uint32_t first = sorted[s];
        if (groupOf[first] != kUnassigned)
            continue;
        uint32_t number = uint32_t(groups.size());
        groupOf[first] = number;
        Group group = {first, number};
        float openKey = keys[first];
        // Keys ascend, so the first one too far away ends the scan: with threshold 0.1 and keys 0,
        // 0.05 and 0.12 only the second is tested. Candidates are compared with first and not with
        // each other, so matches do not chain along a row of close vertices.
        for (uint32_t t = s + 1; t < n && keys[sorted[t]] - openKey <= positions.threshold; ++t)
        {
            uint32_t candidate = sorted[t];
            bool matches = true;
            for (const WeldVerticesInput::Channel& channel : input.channels)
                if (!ChannelMatches(channel, first, candidate))
                {
                    matches = false;
                    break;
                }
            if (!matches)
                continue;
            groupOf[candidate] = number;
            group.smallest = std::min(group.smallest, candidate);
        }
        groups.push_back(group);
    }

    // Welded vertices follow source order instead of key order. The tie on number keeps the result
    // independent of how std::sort places equal elements.
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return a.smallest != b.smallest ? a.smallest < b.smallest : a.number < b.number;
    });
    // Leads from the number a group was found under to its place after the sort. Groups {4, 0} and
    // {1, 1} sort to {1, 1}, {4, 0}, so weldedToSource is 1, 4 and weldedOfGroup is 1, 0.
    dynamic_array<uint32_t> weldedOfGroup(groups.size(), 0u, kMemTempAlloc);
    output.weldedToSource.resize_uninitialized(groups.size());
    for (size_t w = 0; w < groups.size(); ++w)
    {
        output.weldedToSource[w] = groups[w].smallest;
        weldedOfGroup[groups[w].number] = uint32_t(w);
    }
    output.sourceToWelded.resize_uninitialized(n);
    for (uint32_t i = 0; i < n; ++i)
        output.sourceToWelded[i] = weldedOfGroup[groupOf[i]];
}

void WeldVertices(const VertexDataInfo& info, const dynamic_array<unsigned int>& extra, float threshold,
                  WeldVerticesOutput& output)
{
    WeldVerticesInput input;
    input.channels.reserve(kShaderChannelCount + 1);
    // Channels go in by number, and the first one present lands in front, where the other overload
    // takes it for the positions.
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& channel = info.GetChannel(ShaderChannel(c));
        if (channel.dimension == 0)
            continue;
        const StreamInfo& stream = info.GetStream(channel.stream);
        input.channels.push_back({channel.format, channel.dimension,
                                  info.GetDataPtr() + stream.offset + channel.offset, stream.stride, threshold});
    }
    // Compared as four raw bytes per vertex, so the threshold plays no part. An array of another
    // size is left out.
    if (extra.size() == info.GetVertexCount())
        input.channels.push_back({kChannelFormatByte, 4, extra.data(), 4, 0.0F});
    input.vertexCount = info.GetVertexCount();
    WeldVertices(input, output);
}

namespace
{
    bool SamePosition(const Vector3f& a, const Vector3f& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }

    bool SameInfluence(const BoneInfluence& a, const BoneInfluence& b)
    {
        for (int k = 0; k < 4; ++k)
        {
            // Slots are compared in order, bone index included even where the weight is zero. The
            // test is phrased so that a NaN weight counts as different.
            float d = a.weight[k] - b.weight[k];
            if (!(d <= 1e-6F && d >= -1e-6F) || a.boneIndex[k] != b.boneIndex[k])
                return false;
        }
        return true;
    }

    uint32_t PositionHash(const Vector3f& p, uint32_t bucketMask)
    {
        uint32_t x = std::bit_cast<uint32_t>(p.x), y = std::bit_cast<uint32_t>(p.y), z = std::bit_cast<uint32_t>(p.z);
        // -0 and 0 differ only in the sign bit, and an odd multiplier keeps that difference in bit
        // 31, which the mask removes. So positions that SamePosition calls equal share a bucket.
        uint32_t h = (x + 11u * y - 17u * z) & 0x7FFFFFFFu;
        // Round floats have empty low bits, so the high ones are folded down: (1, 0, 0) gives
        // 0x3F800000, which is bucket 0 of 8 unfolded but bucket 6 folded.
        return (h ^ (h >> 12) ^ (h >> 22)) & bucketMask;
    }

    // One weld for 16- and 32-bit lists: the index type bounds the positions,
    // and the table's links are ints.
    template<typename Index>
    bool WeldPositions(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>& influences,
                       dynamic_array<Index>& indices, dynamic_array<Index>& remap)
    {
        const size_t n = positions.size();
        // The largest index is n - 1, so 16 bits allow 65536 positions. The sum is made in 64 bits
        // because the 32-bit maximum plus 1 would wrap to 0.
        if (uint64_t(n) > uint64_t(std::numeric_limits<Index>::max()) + 1 ||
            n > size_t(std::numeric_limits<int>::max()))
            return false;
        const bool withInfluences = !influences.empty();
        if (withInfluences && influences.size() != n)
        {
            ErrorString("WeldVertexArray needs one bone influence per position");
            return false;
        }
        // A power of two, since buckets - 1 serves as a bit mask: 5 positions get 8 buckets, and
        // an empty array still gets one.
        uint32_t buckets = 1;
        while (buckets < n)
            buckets <<= 1;
        dynamic_array<int> table(buckets + n, -1, kMemTempAlloc);
        int* heads = table.data();
        int* links = table.data() + buckets;
        remap.resize_uninitialized(n);

        // kept never passes i, so writing slot kept cannot destroy a position still to be read.
        // For A, B, A, C remap becomes 0, 1, 0, 2 and C moves from slot 3 to 2.
        size_t kept = 0;
        for (size_t i = 0; i < n; ++i)
        {
            Vector3f p = positions[i];
            uint32_t h = PositionHash(p, buckets - 1);
            int match = -1;
            for (int k = heads[h]; k != -1; k = links[k])
                if (SamePosition(positions[k], p) && (!withInfluences || SameInfluence(influences[k], influences[i])))
                {
                    match = k;
                    break;
                }
            if (match != -1)
            {
                remap[i] = static_cast<Index>(match);
                continue;
            }
            remap[i] = static_cast<Index>(kept);
            positions[kept] = p;
            if (withInfluences)
                influences[kept] = influences[i];
            // The link has to be set before the head, or the entry would point at itself and a
            // search could loop forever.
            links[kept] = heads[h];
            heads[h] = int(kept);
            ++kept;
        }
        // Nothing was merged, so every entry still sits in its own slot and the indices need no
        // change; remap holds the identity.
        if (kept == n)
            return false;
        positions.resize_uninitialized(kept);
        if (withInfluences)
            influences.resize_uninitialized(kept);
        for (Index& e : indices)
            if (e < n)  // an entry naming no position stays as it is
                e = remap[e];
        return true;
    }
}

bool WeldVertexArray(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>& influences,
                     dynamic_array<unsigned short>& indices, dynamic_array<unsigned short>& remap)
{
    return WeldPositions(positions, influences, indices, remap);
}

bool WeldVertexArray(dynamic_array<Vector3f>& positions, dynamic_array<unsigned short>& indices,
                     dynamic_array<unsigned short>& remap)
{
    dynamic_array<BoneInfluence> none(kMemTempAlloc);
    return WeldVertexArray(positions, none, indices, remap);
}

bool WeldVertexArray(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap)
{
    dynamic_array<BoneInfluence> none(kMemTempAlloc);
    return WeldPositions(positions, none, indices, remap);
}
