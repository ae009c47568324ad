/*
 * Merges several mesh instances into one target mesh. CombineMeshes filters the list, then runs a
 * vertex pass, which sizes the target and copies channel by channel, and an index pass, which
 * shifts the indices of an instance past the vertices before it. The passes share no table of
 * offsets: both skip what IsUsable refuses and advance by the instance's vertex count, so they
 * must see the same list in the same order. Bounds and device format are settled once both passes
 * have succeeded.
 */
#include "Runtime/Graphics/Mesh/MeshCombiner.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>

namespace
{
    ProfilerInformation gCombineVertices("CombineVertices", kGroupRender);
    ProfilerInformation gCombineIndices("CombineIndices", kGroupRender);
    ProfilerInformation gCombineMeshes("CombineMeshes", kGroupRender);

    const uint32_t kPosition = 1u << kShaderChannelVertex;
    const uint32_t kNormal = 1u << kShaderChannelNormal;
    const uint32_t kColor = 1u << kShaderChannelColor;
    const uint32_t kTangent = 1u << kShaderChannelTangent;

    uint32_t UvBit(int set)
    {
        return 1u << (kShaderChannelTexCoord0 + set);
    }

    bool IsIdentityScaleOffset(const Vector4f& v)
    {
        return v.x == 1.0F && v.y == 1.0F && v.z == 0.0F && v.w == 0.0F;
    }

    // Both passes rely on this test to skip the same instances. Additional streams need the mesh's
    // vertex count, because extraction writes one element per source vertex into buffers sized for
    // the mesh.
    bool IsUsable(const CombineInstance& instance)
    {
        const Mesh* mesh = instance.mesh;
        if (mesh == nullptr || mesh->GetVertexCount() == 0 || mesh->GetVertexData().GetDataPtr() == nullptr)
            return false;
        if (instance.subMeshIndex < 0 || uint32_t(instance.subMeshIndex) >= mesh->GetSubMeshCount())
            return false;
        return instance.additionalVertexStreams == nullptr ||
               instance.additionalVertexStreams->GetVertexCount() == mesh->GetVertexCount();
    }

    // The mesh a channel of this instance is read from: the additional
    // streams when they have it.
    const Mesh& SourceOf(const CombineInstance& instance, uint32_t channelBit)
    {
        const Mesh* extra = instance.additionalVertexStreams;
        // Falls back to the mesh even when neither has the channel, so callers still check the
        // result's channels before extracting.
        return extra != nullptr && (extra->GetAvailableChannels() & channelBit) ? *extra : *instance.mesh;
    }

    uint32_t ChannelsOf(const CombineInstance& instance)
    {
        uint32_t channels = instance.mesh->GetAvailableChannels();
        if (instance.additionalVertexStreams != nullptr)
            channels |= instance.additionalVertexStreams->GetAvailableChannels();
        return channels;
    }

    int UvDimensionOf(const CombineInstance& instance, int set)
    {
        return SourceOf(instance, UvBit(set)).GetVertexData().GetChannel(ShaderChannel(kShaderChannelTexCoord0 + set)).dimension;
    }

    // Writable view of one channel of the combined vertices.
    template<typename T>
    T* TargetChannel(VertexData& data, ShaderChannel channel, size_t vertex, size_t& stride)
    {
        stride = data.GetStream(data.GetChannel(channel).stream).stride;
        return reinterpret_cast<T*>(data.GetChannelPointer(channel, vertex));
    }

    // Normals and tangents need different matrices under non-uniform scale: a normal has to stay
    // perpendicular to the surface, while a tangent lies in it.
    struct NormalTransform
    {
        Matrix3x3f normals;
        Matrix3x3f tangents;
        bool renormalise = false;
    };

    NormalTransform MakeNormalTransform(const Matrix4x4f& transform)
    {
        NormalTransform result;
        Matrix3x3f m(transform);
        const TransformType type = ComputeTransformType(transform, 1e-5F);
        // For scale (2, 1, 1) the inverse transpose multiplies x by 0.5: the normal (0.71, 0.71,
        // 0) becomes (0.35, 0.71, 0), and about (0.45, 0.89, 0) after renormalising.
        if (type & kTransformNonUniformScale)
        {
            result.tangents = m;
            m.InvertTranspose();
            result.normals = m;
            result.renormalise = true;
        }
        else
        {
            // A uniform scale is divided out once here, which spares a normalisation per vertex:
            // at scale 2 the matrix is halved, and unit vectors keep their length.
            if (type & kTransformUniformScale)
                m *= 1.0F / ComputeUniformScale(transform);
            result.normals = m;
            result.tangents = m;
        }
        return result;
    }

    // A vector flattened to almost nothing becomes zero instead of being divided by a tiny length.
    Vector3f Renormalise(const Vector3f& v)
    {
        return Magnitude(v) < 1e-5F ? Vector3f(0, 0, 0) : Normalize(v);
    }

    // Writes one instance into target from vertex first onward. A channel is extracted to a packed
    // temporary array, adjusted there and copied out at the target's stride. The target must
    // already have the size and layout set up by the vertex pass, since the copies use fixed
    // element sizes.
    void CopyInstanceVertices(const CombineInstance& instance, uint32_t first, VertexData& target, const int* uvDimensions,
                              bool useMatrices)
    {
        const uint32_t count = instance.mesh->GetVertexCount();
        const uint32_t targetChannels = target.GetChannelMask();
        size_t stride = 0;

        dynamic_array<Vector3f> vectors(count, kMemTempAlloc);
        SourceOf(instance, kPosition).ExtractVertexArray(vectors.data());
        if (useMatrices)
            TransformPoints3x4(instance.transform, vectors.data(), vectors.data(), int(count));
        uint8_t* positions = reinterpret_cast<uint8_t*>(TargetChannel<Vector3f>(target, kShaderChannelVertex, first, stride));
        for (uint32_t i = 0; i < count; ++i)
            memcpy(positions + i * stride, &vectors[i], sizeof(Vector3f));

        const NormalTransform transform = MakeNormalTransform(instance.transform);
        if (targetChannels & kNormal)
        {
            const Mesh& source = SourceOf(instance, kNormal);
            if (source.GetAvailableChannels() & kNormal)
                source.ExtractNormalArray(vectors.data());
            else
                std::fill(vectors.begin(), vectors.end(), Vector3f(0, 1, 0));
            // The (0, 1, 0) filled in for missing normals is left as it is; normals the source
            // really has are transformed.
            if (useMatrices && (source.GetAvailableChannels() & kNormal))
                for (Vector3f& n : vectors)
                    n = transform.renormalise ? Renormalise(transform.normals.MultiplyVector3(n)) : transform.normals.MultiplyVector3(n);
            uint8_t* normals = reinterpret_cast<uint8_t*>(TargetChannel<Vector3f>(target, kShaderChannelNormal, first, stride));
            for (uint32_t i = 0; i < count; ++i)
                memcpy(normals + i * stride, &vectors[i], sizeof(Vector3f));
        }

        if (targetChannels & kTangent)
        {
            const Mesh& source = SourceOf(instance, kTangent);
            dynamic_array<Vector4f> tangents(count, kMemTempAlloc);
            if (source.GetAvailableChannels() & kTangent)
                source.ExtractTangentArray(tangents.data());
            else
                std::fill(tangents.begin(), tangents.end(), Vector4f(1, 0, 0, 1));
            if (useMatrices && (source.GetAvailableChannels() & kTangent))
                for (Vector4f& t : tangents)
                {
                    Vector3f xyz = transform.tangents.MultiplyVector3(Vector3f(t.x, t.y, t.z));
                    if (transform.renormalise)
                        xyz = Renormalise(xyz);
                    t = Vector4f(xyz.x, xyz.y, xyz.z, t.w);
                }
            uint8_t* out = reinterpret_cast<uint8_t*>(TargetChannel<Vector4f>(target, kShaderChannelTangent, first, stride));
            for (uint32_t i = 0; i < count; ++i)
                memcpy(out + i * stride, &tangents[i], sizeof(Vector4f));
        }

        dynamic_array<float> uvs(kMemTempAlloc);
        for (int set = 0; set < 4; ++set)
        {
            if ((targetChannels & UvBit(set)) == 0)
                continue;
            const int dimension = uvDimensions[set];
            uvs.resize_initialized(size_t(count) * dimension, 0.0F);
            // The array is reused between sets, so values of the previous one are wiped. Zeros
            // remain where the source gives no float data.
            std::fill(uvs.begin(), uvs.end(), 0.0F);
            // A set the instance lacks is taken from the nearest lower one it has: with sets 0 and
            // 1 present, set 3 reads set 1. The search ends at set 0 even if that is absent too.
            int from = set;
            while (from > 0 && (ChannelsOf(instance) & UvBit(from)) == 0)
                --from;
            const Mesh& source = SourceOf(instance, UvBit(from));
            const ChannelInfo& channel = source.GetVertexData().GetChannel(ShaderChannel(kShaderChannelTexCoord0 + from));
            // Other component formats are not converted here.
            if (channel.dimension != 0 && channel.format == kChannelFormatFloat)
                source.ExtractUvArray(from, uvs.data(), dimension);
            // Sets 1 and 2 are moved into the instance's lightmap rectangle: scale (0.5, 0.5) and
            // offset (0.5, 0) map (1, 1) to (1, 0.5). The loop below steps in pairs, hence its
            // test for two components.
            const Vector4f* scaleOffset = set == 1 ? &instance.lightmapScaleOffset : set == 2 ? &instance.realtimeLightmapScaleOffset : nullptr;
            if (dimension == 2 && scaleOffset != nullptr && !IsIdentityScaleOffset(*scaleOffset))
                for (uint32_t i = 0; i < count; ++i)
                {
                    uvs[i * 2] = uvs[i * 2] * scaleOffset->x + scaleOffset->z;
                    uvs[i * 2 + 1] = uvs[i * 2 + 1] * scaleOffset->y + scaleOffset->w;
                }
            uint8_t* out = reinterpret_cast<uint8_t*>(TargetChannel<float>(target, ShaderChannel(kShaderChannelTexCoord0 + set), first, stride));
            for (uint32_t i = 0; i < count; ++i)
                memcpy(out + i * stride, uvs.data() + size_t(i) * dimension, sizeof(float) * dimension);
        }

        if (targetChannels & kColor)
        {
            const Mesh& source = SourceOf(instance, kColor);
            // Instances without colours get opaque white when another instance brings the channel
            // in.
            dynamic_array<ColorRGBA32> colors(count, ColorRGBA32(255, 255, 255, 255), kMemTempAlloc);
            if (source.GetAvailableChannels() & kColor)
                source.ExtractColorArray(colors.data());
            uint8_t* out = reinterpret_cast<uint8_t*>(TargetChannel<ColorRGBA32>(target, kShaderChannelColor, first, stride));
            for (uint32_t i = 0; i < count; ++i)
                memcpy(out + i * stride, &colors[i], sizeof(ColorRGBA32));
        }
    }
}

// Appends one instance's triangle indices, shifted by its first vertex, to destination. Returns
// false with nothing appended if a shifted index exceeds the limit; a sub-mesh out of range
// appends nothing and returns true. The old content of scratch is lost.
bool ExtractMeshIndices(dynamic_array<uint32_t>& scratch, const CombineInstance& instance, bool useInstanceVertexOffset,
                        uint32_t& runningVertexOffset, dynamic_array<uint16_t>& destination)
{
    scratch.clear();
    const Mesh& mesh = *instance.mesh;
    const uint32_t offset = useInstanceVertexOffset ? instance.vertexOffset : runningVertexOffset;
    // Advances by the whole mesh, not by the vertices the sub-mesh uses, because the vertex pass
    // copies whole meshes. After meshes of 4 and 3 vertices the next one starts at 7.
    runningVertexOffset += mesh.GetVertexCount();
    if (instance.subMeshIndex < 0 || uint32_t(instance.subMeshIndex) >= mesh.GetSubMeshCount())
        return true;
    mesh.GetTriangles(scratch, uint32_t(instance.subMeshIndex));
    // The whole list is checked before the first push, in 64 bits so that the sum cannot wrap. The
    // narrowing to 16 bits below relies on this.
    for (uint32_t index : scratch)
        if (uint64_t(offset) + index > Mesh::kMaxVertexCount)
            return false;
    const Matrix3x3f linear(instance.transform);
    // A negative determinant means the transform mirrors, which would turn faces around. Reading
    // the list backwards reverses the winding: 0 1 2, 3 4 5 becomes 5 4 3, 2 1 0.
    const bool mirrored = linear.GetDeterminant() < 0.0F;
    const size_t count = scratch.size();
    for (size_t i = 0; i < count; ++i)
        destination.push_back(uint16_t(offset + scratch[mirrored ? count - 1 - i : i]));
    return true;
}

// A first loop totals vertices, channels and UV sizes; the target is then rebuilt at full size and
// filled by a second loop. The total is checked before Clear, so a refusal leaves the target as it
// was.
bool CombineMeshVerticesForStaticBatching(const CombineInstances& instances, const char* name, Mesh& target, bool useMatrices)
{
    PROFILER_AUTO(gCombineVertices);
    uint64_t total = 0;
    uint32_t channels = kPosition;
    int maxUvDimension[4] = {0, 0, 0, 0};
    bool skinned = false;
    size_t bindPoseTotal = 0;
    for (const CombineInstance& instance : instances)
    {
        if (!IsUsable(instance))
            continue;
        const Mesh& mesh = *instance.mesh;
        total += mesh.GetVertexCount();
        uint32_t own = ChannelsOf(instance);
        channels |= own;
        // If the instance has a lightmap rectangle and uv but no uv2, the target gets uv2 anyway.
        // CopyInstanceVertices then fills it from the lower set and applies the rectangle.
        if ((own & UvBit(0)) && !(own & UvBit(1)) && !IsIdentityScaleOffset(instance.lightmapScaleOffset))
            channels |= UvBit(1);
        if ((own & UvBit(0)) && !(own & UvBit(2)) && !IsIdentityScaleOffset(instance.realtimeLightmapScaleOffset))
            channels |= UvBit(2);
        for (int set = 0; set < 4; ++set)
            maxUvDimension[set] = std::max(maxUvDimension[set], UvDimensionOf(instance, set));
        if (!mesh.GetBoneWeights().empty() && !mesh.GetBindposes().empty())
            skinned = true;
        bindPoseTotal += mesh.GetBindposes().size();
    }
    if (total > Mesh::kMaxVertexCount)
    {
        ErrorStringObject(Format("Cannot combine %llu vertices into one mesh; 16-bit indices address at most 65535: %s",
                                 (unsigned long long)total, target.GetName())
                              .c_str(),
                          &target);
        return false;
    }

    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    int uvDimensions[4];
    // A set is made at least as wide as those below it, and at least two wide, because a missing
    // set may be filled from a lower one. Largest source sizes of 3, 2, 0 and 4 give 3, 3, 3 and
    // 4.
    int running = 2;
    for (int set = 0; set < 4; ++set)
    {
        running = std::max(running, maxUvDimension[set]);
        uvDimensions[set] = running;
        layout.channels[kShaderChannelTexCoord0 + set].dimension = uint8_t(running);
    }

    target.Clear(true);
    // channels is passed both as the set to hold and as the set to format, so a channel that
    // already exists takes this layout too.
    target.ResizeVertices(uint32_t(total), channels, channels, layout);
    target.SetName(name);
    // Colours are about to be written in plain order, so the bit is cleared without touching
    // bytes. Left set, it could make SwizzleVertexColorsIfNeeded below skip a needed exchange.
    target.UnswizzleVertexColors(false);

    SharedMeshData& data = target.GetWritableSharedMeshData();
    dynamic_array<uint32_t>& hashes = target.GetBoneNameHashes();
    if (skinned)
    {
        BoneInfluence none = {};
        data.m_Skinning.skin.resize_initialized(size_t(total), none);
        data.m_Skinning.bindPose.clear();
        data.m_Skinning.bindPose.reserve(bindPoseTotal);
        hashes.clear();
        hashes.reserve(bindPoseTotal);
    }

    uint32_t first = 0;
    int bonesBefore = 0;
    bool rootTaken = false;
    for (const CombineInstance& instance : instances)
    {
        if (!IsUsable(instance))
            continue;
        const Mesh& mesh = *instance.mesh;
        CopyInstanceVertices(instance, first, data.m_VertexData, uvDimensions, useMatrices);
        if (skinned)
        {
            const dynamic_array<BoneInfluence>& skin = mesh.GetBoneWeights();
            for (uint32_t i = 0; i < mesh.GetVertexCount() && !skin.empty(); ++i)
            {
                BoneInfluence influence = skin[i];
                // Bind poses are laid end to end, so bone numbers move up by the poses already
                // added: bone 1 after a mesh with 20 poses becomes 21.
                for (int& bone : influence.boneIndex)
                    bone += bonesBefore;
                data.m_Skinning.skin[first + i] = influence;
            }
            const dynamic_array<Matrix4x4f>& poses = mesh.GetBindposes();
            for (const Matrix4x4f& pose : poses)
                data.m_Skinning.bindPose.push_back(pose);
            const dynamic_array<uint32_t>& meshHashes = const_cast<Mesh&>(mesh).GetBoneNameHashes();
            // The hash list has to stay parallel to the bind poses, so a mesh whose hash count
            // does not match contributes zeros.
            for (size_t b = 0; b < poses.size(); ++b)
                hashes.push_back(meshHashes.size() == poses.size() ? meshHashes[b] : 0u);
            // The first usable instance decides the root bone.
            if (!rootTaken)
                target.SetRootBoneNameHash(mesh.GetRootBoneNameHash());
            rootTaken = true;
            bonesBefore += int(poses.size());
        }
        first += mesh.GetVertexCount();
    }
    target.SwizzleVertexColorsIfNeeded(true);
    target.SetChannelsDirty(target.GetAvailableChannels(), false);
    return true;
}

// Runs against a target that already holds the vertices. With useInstanceVertexOffsets the first
// vertex comes from the instance itself instead of the running count.
bool CombineMeshIndicesForStaticBatching(const CombineInstances& instances, Mesh& target, bool mergeSubMeshes,
                                         bool useInstanceVertexOffsets)
{
    PROFILER_AUTO(gCombineIndices);
    // Everything is extracted before the target changes, so a refusal leaves it as it was.
    std::vector<dynamic_array<uint16_t> > perInstance(instances.size(), dynamic_array<uint16_t>(kMemTempAlloc));
    dynamic_array<uint32_t> scratch(kMemTempAlloc);
    uint32_t running = 0;
    for (size_t k = 0; k < instances.size(); ++k)
    {
        if (!IsUsable(instances[k]))
            continue;
        if (!ExtractMeshIndices(scratch, instances[k], useInstanceVertexOffsets, running, perInstance[k]))
        {
            ErrorStringObject(Format("Cannot combine indices past vertex 65535 into one mesh: %s", target.GetName()).c_str(), &target);
            return false;
        }
    }

    if (mergeSubMeshes)
    {
        dynamic_array<uint16_t> merged(kMemTempAlloc);
        for (const dynamic_array<uint16_t>& indices : perInstance)
            merged.insert(merged.end(), indices.begin(), indices.end());
        target.SetSubMeshCount(1, false);
        target.SetIndicesComplex(merged.data(), uint32_t(merged.size()), 0, kPrimitiveTriangles, Mesh::kIndicesFrom16Bit);
        return true;
    }
    // Unusable entries keep their slot without indices being set here, so sub-mesh numbers match
    // positions in the list.
    target.SetSubMeshCount(uint32_t(instances.size()), false);
    for (size_t k = 0; k < instances.size(); ++k)
        if (IsUsable(instances[k]))
            target.SetIndicesComplex(perInstance[k].data(), uint32_t(perInstance[k].size()), uint32_t(k), kPrimitiveTriangles,
                                     Mesh::kIndicesFrom16Bit);
    return true;
}

// A source that cannot be used is left out, mostly with a warning. An inaccessible target, or one
// that is also a source, ends the call before the target is changed.
void CombineMeshes(const CombineInstances& instances, Mesh& target, bool mergeSubMeshes, bool useMatrices)
{
    PROFILER_AUTO(gCombineMeshes);
    if (!target.CanAccessFromScript())
    {
        ErrorStringObject(Format("Cannot combine into mesh that does not allow access: %s", target.GetName()).c_str(), &target);
        return;
    }
    CombineInstances accepted(kMemTempAlloc);
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const CombineInstance& instance = instances[i];
        Mesh* mesh = instance.mesh;
        if (mesh == nullptr)
        {
            WarningString(Format("Combine mesh instance %zu is null.", i).c_str());
            continue;
        }
        // The vertex pass clears the target before it copies the sources, so a target among them
        // would lose its data before being read.
        if (mesh == &target)
        {
            ErrorStringObject(Format("Cannot combine into a mesh that is also in the CombineInstances input: %s", target.GetName()).c_str(),
                              &target);
            return;
        }
        if (instance.subMeshIndex < 0 || uint32_t(instance.subMeshIndex) >= mesh->GetSubMeshCount())
        {
            WarningString(Format("Submesh index %d is invalid for mesh %s.", instance.subMeshIndex, mesh->GetName()).c_str());
            continue;
        }
        if (!mesh->CanAccessFromScript())
        {
            WarningString(Format("Cannot combine mesh that does not allow access: %s", mesh->GetName()).c_str());
            continue;
        }
        if (mesh->GetVertexCount() == 0)
            continue;
        if (!IsUsable(instance))
        {
            WarningString(Format("Cannot combine mesh: %s", mesh->GetName()).c_str());
            continue;
        }
        accepted.push_back(instance);
    }

    // Copied because the vertex pass calls SetName on the target with this text, which should not
    // depend on the target's own name storage.
    const core::string name = target.GetName();
    if (!CombineMeshVerticesForStaticBatching(accepted, name.c_str(), target, useMatrices))
        return;
    if (!CombineMeshIndicesForStaticBatching(accepted, target, mergeSubMeshes, false))
        return;
    target.RecalculateBounds();
    // Comes last because skin weights may have been added after the buffer was sized, and the
    // stream layout depends on them.
    target.UpdateVertexFormat();
}
