// The mesh operations over random meshes: re-formatting, half channels,
// transformed copies, combining, the setters, UV extraction, the compressed
// round trip and copy-on-write sharing. Each copy, combination and round trip
// is compared channel by channel with its source.
#include "Runtime/Graphics/Mesh/HighLevelMeshTests.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshCombiner.h"
#include "Runtime/Math/HalfConversion.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    // Allowed differences, relative to 1 + |expected| for floats, in steps for colours.
    struct MeshCompareTolerance
    {
        float position = 1e-4F;
        float direction = 1e-4F;
        float uv = 1e-5F;
        int color = 0;
        // Stored directions keep x and y only: z is rebuilt, and from an unnormalised source it cannot agree.
        bool directionZFromXY = false;
    };

    float SignedDraw(Rand& rand)
    {
        return rand.GetFloat() * 2.0F - 1.0F;
    }

    Mesh* NewMesh()
    {
        return CreateObjectFromCode<Mesh>(kAwakeCreatedByCode, kMemBaseObject);
    }

    void FillMeshWithRandomData(Mesh& mesh, Rand& rand, float range, uint32_t mask)
    {
        SharedMeshData& shared = mesh.GetWritableSharedMeshData();
        VertexData& data = shared.m_VertexData;
        const uint32_t channels = data.GetChannelMask() & mask;
        const uint32_t count = data.GetVertexCount();
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if (!(channels & (1u << c)) || data.GetDataPtr() == nullptr)
                continue;
            const ChannelInfo& info = data.GetChannel(ShaderChannel(c));
            const size_t stride = data.GetStream(info.stream).stride;
            uint8_t* base = data.GetChannelPointer(ShaderChannel(c));
            for (uint32_t v = 0; v < count; ++v)
            {
                uint8_t* element = base + v * stride;
                if (info.format == kChannelFormatFloat || info.format == kChannelFormatFloat16)
                {
                    for (int d = 0; d < info.dimension; ++d)
                    {
                        const float value = SignedDraw(rand) * range;
                        if (info.format == kChannelFormatFloat)
                            memcpy(element + d * 4, &value, 4);
                        else
                        {
                            const uint16_t half = FloatToHalf(value);
                            memcpy(element + d * 2, &half, 2);
                        }
                    }
                }
                else if (info.format == kChannelFormatColor || info.format == kChannelFormatByte)
                {
                    const uint32_t bits = rand.Get();
                    memcpy(element, &bits, info.dimension);
                }
            }
        }
        const uint32_t triangles = count / 3;
        std::vector<uint32_t> indices;
        for (uint32_t t = 0; t < triangles; ++t)
        {
            indices.push_back(t);
            indices.push_back(triangles + t);
            indices.push_back(2 * triangles + t);
        }
        mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    }

    // A copy under any transform stores unit directions; a combination only
    // undoes the uniform scale.
    Vector3f Direction(const Vector3f& v, bool normalised)
    {
        return normalised ? NormalizeSafe(v, Vector3f::zero) : v;
    }

    // Each channel the source has, read back through the mesh's own
    // extraction, against what the operation should have made of it: points
    // through the transform, directions through its linear part (inverse
    // transpose for normals), the rest as they were.
    void CompareTransformedOrCombinedMesh(const Mesh& source, const Mesh& result, const Matrix4x4f& transform,
                                          bool nonUniform, int firstVertex, int, const MeshCompareTolerance& tolerance)
    {
        const VertexData& from = source.GetVertexData();
        const VertexData& to = result.GetVertexData();
        const int count = int(source.GetVertexCount());
        REQUIRE CHECK(firstVertex + count <= int(result.GetVertexCount()));
        if (count == 0)
            return;
        Matrix3x3f normals(transform), tangents(transform);
        if (nonUniform)
            normals.InvertTranspose();
        else
        {
            const float scale = 1.0F /
                                Magnitude(Vector3f(transform.Get(0, 0), transform.Get(1, 0), transform.Get(2, 0)));
            normals *= scale;
            tangents *= scale;
        }
        const int total = int(result.GetVertexCount());
        int mismatches = 0;
        auto near = [&](float expected, float actual, float allowed) {
            const bool close = std::fabs(expected - actual) <= allowed * (1.0F + std::fabs(expected));
            mismatches += close ? 0 : 1;
            return close;
        };
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            const ShaderChannel channel = ShaderChannel(c);
            if (!from.HasChannel(channel))
                continue;
            CHECK(GetChannelFormatSize(from.GetChannel(channel).format) > 0);
            REQUIRE CHECK(to.HasChannel(channel));
            if (c == kShaderChannelVertex || c == kShaderChannelNormal)
            {
                std::vector<Vector3f> in(count), out(total);
                if (c == kShaderChannelVertex)
                {
                    source.ExtractVertexArray(in.data());
                    result.ExtractVertexArray(out.data());
                }
                else
                {
                    source.ExtractNormalArray(in.data());
                    result.ExtractNormalArray(out.data());
                }
                for (int v = 0; v < count; ++v)
                {
                    Vector3f expected = in[v];
                    if (c == kShaderChannelVertex)
                        expected = transform.MultiplyPoint3(in[v]);
                    else
                        expected = Direction(normals.MultiplyVector3(in[v]), nonUniform || tolerance.directionZFromXY);
                    const float allowed = c == kShaderChannelVertex ? tolerance.position : tolerance.direction;
                    const Vector3f& actual = out[firstVertex + v];
                    near(expected.x, actual.x, allowed);
                    near(expected.y, actual.y, allowed);
                    if (!tolerance.directionZFromXY || c == kShaderChannelVertex)
                        near(expected.z, actual.z, allowed);
                }
            }
            else if (c == kShaderChannelTangent)
            {
                std::vector<Vector4f> in(count), out(total);
                source.ExtractTangentArray(in.data());
                result.ExtractTangentArray(out.data());
                for (int v = 0; v < count; ++v)
                {
                    const Vector3f xyz(in[v].x, in[v].y, in[v].z);
                    const Vector3f expected = Direction(tangents.MultiplyVector3(xyz),
                                                        nonUniform || tolerance.directionZFromXY);
                    const Vector4f& actual = out[firstVertex + v];
                    near(expected.x, actual.x, tolerance.direction);
                    near(expected.y, actual.y, tolerance.direction);
                    if (!tolerance.directionZFromXY)
                        near(expected.z, actual.z, tolerance.direction);
                    mismatches += (in[v].w < 0) == (actual.w < 0) ? 0 : 1;
                }
            }
            else if (c == kShaderChannelColor)
            {
                std::vector<ColorRGBA32> in(count), out(total);
                source.ExtractColorArray(in.data());
                result.ExtractColorArray(out.data());
                for (int v = 0; v < count; ++v)
                {
                    const ColorRGBA32 a = in[v], b = out[firstVertex + v];
                    for (int k = 0; k < 4; ++k)
                        mismatches += std::abs(int((&a.r)[k]) - int((&b.r)[k])) <= tolerance.color ? 0 : 1;
                }
            }
            else
            {
                const int set = c - kShaderChannelTexCoord0;
                const int dimension = from.GetChannel(channel).dimension;
                std::vector<float> in(count * dimension), out(total * dimension);
                source.ExtractUvArray(set, in.data(), dimension);
                result.ExtractUvArray(set, out.data(), dimension);
                for (int i = 0; i < count * dimension; ++i)
                    near(in[i], out[firstVertex * dimension + i], tolerance.uv);
            }
        }
        CHECK_EQUAL(0, mismatches);
    }

    Matrix4x4f RandomPose(Rand& rand, float range, const Vector3f& scale)
    {
        Vector3f translation;
        translation.x = SignedDraw(rand) * range;
        translation.y = SignedDraw(rand) * range;
        translation.z = SignedDraw(rand) * range;
        const float u = rand.GetFloat(), a = rand.GetFloat(), b = rand.GetFloat();
        const float t1 = 2.0F * 3.14159265F * (1.0F - a), t2 = 2.0F * 3.14159265F * (1.0F - b);
        Quaternionf rotation(std::sin(t1) * std::sqrt(u), std::cos(t1) * std::sqrt(u), std::sin(t2) * std::sqrt(1 - u),
                             std::cos(t2) * std::sqrt(1 - u));
        if (rotation.w < 0)
            rotation = Quaternionf(-rotation.x, -rotation.y, -rotation.z, -rotation.w);
        Matrix4x4f pose;
        pose.SetTRS(translation, rotation, scale);
        return pose;
    }

    void ScenarioReformatting()
    {
        Mesh* mesh = NewMesh();
        VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
        mesh->ResizeVertices(3, 121, 0, layout);
        for (int set = 0; set < 4; ++set)
        {
            const float uvs[6] = {float(set * 3), float(set * 3) + 0.5F, float(set * 3 + 1), float(set * 3 + 1) + 0.5F, float(set * 3 + 2),
                                  float(set * 3 + 2) + 0.5F};
            mesh->SetUv(set, reinterpret_cast<const Vector2f*>(uvs), 3);
        }
        for (int set = 0; set < 4; ++set)
            layout.channels[kShaderChannelTexCoord0 + set] = {kChannelFormatFloat16, uint8_t(set + 1)};
        mesh->ResizeVertices(3, 121, 80, layout);
        DestroySingleObject(mesh);
    }

    void ScenarioHalfChannels()
    {
        Mesh* mesh = NewMesh();
        VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
        layout.channels[kShaderChannelNormal] = {kChannelFormatFloat16, 4};
        layout.channels[kShaderChannelTangent] = {kChannelFormatFloat16, 4};
        mesh->ResizeVertices(3, 131, 0, layout);
        const float normals[3][3] = {{0, -0.0F, 0}, {0.5F, -1, 1.5F}, {1, -2, 3}};
        const float tangents[3][4] = {{-0.0F, 0, -0.0F, 0}, {-2, 2.5F, -3, 3.5F}, {-4, 5, -6, 7}};
        VertexData& data = mesh->GetWritableSharedMeshData().m_VertexData;
        for (int v = 0; v < 3 && data.GetDataPtr() != nullptr; ++v)
        {
            uint16_t* normal = reinterpret_cast<uint16_t*>(data.GetChannelPointer(kShaderChannelNormal, v));
            uint16_t* tangent = reinterpret_cast<uint16_t*>(data.GetChannelPointer(kShaderChannelTangent, v));
            for (int c = 0; c < 3; ++c)
                normal[c] = FloatToHalf(normals[v][c]);
            for (int c = 0; c < 4; ++c)
                tangent[c] = FloatToHalf(tangents[v][c]);
        }
        GraphicsCaps& caps = GetGraphicsCaps();
        const bool saved = caps.supportsHalfVertexFormat;
        caps.supportsHalfVertexFormat = true;
        mesh->UpdateVertexFormat();
        caps.supportsHalfVertexFormat = false;
        mesh->UpdateVertexFormat();
        caps.supportsHalfVertexFormat = saved;
        DestroySingleObject(mesh);
    }

    void ScenarioTransformedCopies()
    {
        Rand rand(0);
        Mesh* source = NewMesh();
        Mesh* result = NewMesh();
        struct Pass
        {
            uint32_t vertices, mask;
            Vector3f scale;
            float range;
            bool float4Uvs, halfUvs;
        };
        const Pass passes[] = {
            {10, 1, Vector3f(1, 2, 3), 100, false, false},      {5, 7, Vector3f(1.1F, 1.2F, 1.3F), 100, false, false},
            {7, 139, Vector3f(10, 12, 8), 100, false, false},   {12, 255, Vector3f(0.5F, 0.5F, 0.5F), 200, true, false},
            {3, 153, Vector3f(1, 1, 1), 100, false, true},      {0, 153, Vector3f(1, 1, 1), 100, false, true},
        };
        Matrix4x4f pose = Matrix4x4f::identity;
        for (const Pass& pass : passes)
        {
            VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
            for (int set = 0; set < 4; ++set)
            {
                if (pass.float4Uvs)
                    layout.channels[kShaderChannelTexCoord0 + set] = {kChannelFormatFloat, 4};
                if (pass.halfUvs)
                    layout.channels[kShaderChannelTexCoord0 + set] = {kChannelFormatFloat16, 2};
            }
            source->ResizeVertices(pass.vertices, pass.mask, pass.mask, layout);
            FillMeshWithRandomData(*source, rand, 100, 255);
            if (pass.vertices != 0)
                pose = RandomPose(rand, pass.range, pass.scale);
            result->CopyTransformed(*source, pose);
            CompareTransformedOrCombinedMesh(*source, *result, pose, true, 0, 0, MeshCompareTolerance());
        }
        DestroySingleObject(source);
        DestroySingleObject(result);
    }

    void ScenarioCombining()
    {
        Rand rand(0);
        Mesh* inputs[5];
        Matrix4x4f poses[5];
        for (int i = 0; i < 5; ++i)
        {
            inputs[i] = NewMesh();
            VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
            uint32_t mask = 1;
            for (int c = 0; c < kShaderChannelCount; ++c)
            {
                if ((rand.Get() & 1) == 0)
                    continue;
                mask |= 1u << c;
                if (c >= kShaderChannelTexCoord0 && c <= kShaderChannelTexCoord3)
                    layout.channels[c].dimension = uint8_t(rand.Get() % 3 + 1);
            }
            const uint32_t count = (rand.Get() & 15) + 1;
            inputs[i]->ResizeVertices(count, mask, 0, layout);
            FillMeshWithRandomData(*inputs[i], rand, 100, 255);
            inputs[i]->UpdateVertexFormat();
            const float scale = (rand.Get() & 1) ? rand.GetFloat() * 8 : 1.0F;
            poses[i] = RandomPose(rand, 100, Vector3f(scale, scale, scale));
        }
        Mesh* target = NewMesh();
        for (int pass = 1; pass <= 5; ++pass)
        {
            CombineInstances instances(kMemTempAlloc);
            for (int i = 0; i < pass; ++i)
            {
                CombineInstance instance;
                instance.mesh = inputs[i];
                instance.transform = poses[i];
                instances.push_back(instance);
            }
            CombineMeshes(instances, *target, false, pass != 4);
            int offset = 0;
            for (int i = 0; i < pass; ++i)
            {
                CompareTransformedOrCombinedMesh(*inputs[i], *target, pass == 4 ? Matrix4x4f::identity : poses[i], false, offset, 0,
                                                 MeshCompareTolerance());
                offset += int(inputs[i]->GetVertexCount());
            }
        }
        DestroySingleObject(target);
        for (Mesh* input : inputs)
            DestroySingleObject(input);
    }

    void ScenarioSetters()
    {
        Mesh* source = NewMesh();
        VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
        for (int set = 0; set < 4; ++set)
            layout.channels[kShaderChannelTexCoord0 + set].dimension = uint8_t(set + 1);
        source->ResizeVertices(19, 255, 0, layout);
        source->UpdateVertexFormat();
        Rand rand(0);
        FillMeshWithRandomData(*source, rand, 1000, 255);

        VertexChannelsLayout singles = VertexLayouts::kVertexChannelsDefault;
        for (ChannelFormatDimension& channel : singles.channels)
            channel = {kChannelFormatFloat, 1};
        for (int which = 0; which < 2; ++which)
        {
            Mesh* target = NewMesh();
            if (which == 0)
                target->ResizeVertices(19, 0);
            else
                target->ResizeVertices(19, 255, 0, singles);
            std::vector<Vector3f> vectors(19);
            source->ExtractVertexArray(vectors.data());
            target->SetVertices(vectors.data(), 19);
            source->ExtractNormalArray(vectors.data());
            target->SetNormals(vectors.data(), 19);
            std::vector<Vector4f> tangents(19);
            source->ExtractTangentArray(tangents.data());
            target->SetTangents(tangents.data(), 19);
            for (int set = 0; set < 4; ++set)
            {
                std::vector<float> uvs(19 * (set + 1));
                source->ExtractUvArray(set, uvs.data(), set + 1);
                target->SetUv(set, uvs.data(), set + 1, 19);
            }
            std::vector<ColorRGBA32> colors(19);
            source->ExtractColorArray(colors.data());
            target->SetColors(colors.data(), 19);
            const SharedMeshData& shared = source->GetSharedMeshData();
            target->SetIndices(shared.GetIndices(), uint32_t(shared.m_IndexBuffer.size() / 2), 0, kPrimitiveTriangles);
            CompareTransformedOrCombinedMesh(*source, *target, Matrix4x4f::identity, false, 0, 0, MeshCompareTolerance());
            DestroySingleObject(target);
        }
        DestroySingleObject(source);
    }

    void ScenarioUvExtraction()
    {
        Mesh* mesh = NewMesh();
        mesh->ResizeVertices(5, 1);
        for (int d = 1; d <= 4; ++d)
        {
            std::vector<float> values(5 * d);
            for (int v = 0; v < 5; ++v)
                for (int c = 0; c < d; ++c)
                    values[v * d + c] = float(100 * v + c);
            mesh->SetUv(d - 1, values.data(), d, 5);
            for (int e = 1; e <= 4; ++e)
            {
                std::vector<float> out(5 * e);
                mesh->ExtractUvArray(d - 1, out.data(), e);
            }
        }
        DestroySingleObject(mesh);
    }

    void ScenarioCompressedRoundTrip()
    {
        Rand rand(0);
        for (int normals = 0; normals <= 1; ++normals)
            for (int tangents = 0; tangents <= normals; ++tangents)
                for (int sets = 0; sets <= 4; ++sets)
                {
                    Mesh* source = NewMesh();
                    Mesh* result = NewMesh();
                    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
                    const bool color = (rand.Get() & 1) != 0;
                    uint32_t mask = 1u | (normals ? 2u : 0u) | (tangents ? 0x80u : 0u) | (color ? 4u : 0u);
                    for (int set = 0; set < sets; ++set)
                    {
                        mask |= 1u << (kShaderChannelTexCoord0 + set);
                        layout.channels[kShaderChannelTexCoord0 + set].dimension = uint8_t(rand.Get() % 3 + 1);
                    }
                    uint32_t count = rand.Get() % 24 + 1;
                    if (!normals && sets == 1)
                    {
                        count = 1;
                        layout.channels[kShaderChannelTexCoord0].dimension = 1;
                    }
                    source->ResizeVertices(count, mask, 0, layout);
                    const CompressedMeshQuality& quality = CompressedMesh::GetQuality(int(rand.Get() & 1) + 1);
                    const float positionRange = std::pow(10.0F, float(int(rand.Get() % 6) - 3));
                    const float uvRange = float(rand.Get() % 3 + 1);
                    FillMeshWithRandomData(*source, rand, positionRange, 1);
                    // The compressed form keeps unit directions (and the tangent's sign).
                    if (normals)
                    {
                        FillMeshWithRandomData(*source, rand, 1, 2);
                        std::vector<Vector3f> directions(count);
                        source->ExtractNormalArray(directions.data());
                        for (Vector3f& n : directions)
                            n = NormalizeSafe(n, Vector3f::zero);
                        source->SetNormals(directions.data(), int(count));
                    }
                    if (tangents)
                    {
                        FillMeshWithRandomData(*source, rand, 1, 0x80);
                        std::vector<Vector4f> directions(count);
                        source->ExtractTangentArray(directions.data());
                        for (Vector4f& t : directions)
                        {
                            const Vector3f xyz = NormalizeSafe(Vector3f(t.x, t.y, t.z), Vector3f::zero);
                            t = Vector4f(xyz.x, xyz.y, xyz.z, t.w < 0 ? -1.0F : 1.0F);
                        }
                        source->SetTangents(directions.data(), int(count));
                    }
                    FillMeshWithRandomData(*source, rand, uvRange, 0x78);
                    FillMeshWithRandomData(*source, rand, 1, 4);

                    CompressedMesh compressed;
                    compressed.Compress(*source, quality);
                    dynamic_array<uint8_t> bytes(kMemTempAlloc);
                    WriteTypeToVector(compressed, &bytes, kNoTransferInstructionFlags);
                    CompressedMesh readBack;
                    MemoryCacheReader reader(bytes);
                    StreamedBinaryRead<false> read;
                    read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(reader, 0, bytes.size());
                    readBack.Transfer(read);
                    read.GetCachedReader().End();
                    readBack.Decompress(*result);
                    // One quantisation step of each stored range.
                    MeshCompareTolerance lossy;
                    lossy.position = 2.0F * positionRange / float((1 << quality.positions) - 1);
                    lossy.direction = 2.0F / float((1 << quality.normals) - 1);
                    lossy.uv = 2.0F * uvRange / float((1 << quality.uvs) - 1);
                    lossy.color = 255 / ((1 << quality.colors) - 1) + 1;
                    lossy.directionZFromXY = true;
                    CompareTransformedOrCombinedMesh(*source, *result, Matrix4x4f::identity, false, 0, 0, lossy);
                    DestroySingleObject(source);
                    DestroySingleObject(result);
                }
    }

    void ScenarioSharing()
    {
        Rand rand(0);
        Mesh* source = NewMesh();
        Mesh* copy = NewMesh();
        source->ResizeVertices(19, 13);
        source->UpdateVertexFormat();
        FillMeshWithRandomData(*source, rand, 1000, 255);
        copy->CopyTransformed(*source, Matrix4x4f::identity);
        CompareTransformedOrCombinedMesh(*source, *copy, Matrix4x4f::identity, false, 0, 0, MeshCompareTolerance());
        SharedMeshData* kept = source->AcquireSharedMeshData();
        source->UnshareMeshData();
        CompareTransformedOrCombinedMesh(*source, *copy, Matrix4x4f::identity, false, 0, 0, MeshCompareTolerance());
        for (int i = 0; i < 4; ++i)
        {
            source->AcquireSharedMeshData()->Release();
            if (i == 0 || i == 2)
                source->UnshareMeshData();
        }
        SharedMeshData* duplicate = NORVO_NEW(SharedMeshData, kMemVertexData)(*kept);
        std::vector<Vector3f> positions(19);
        source->ExtractVertexArray(positions.data());
        positions[0] = Vector3f(1, 2, 3);
        source->SetVertices(positions.data(), 19);
        DestroySingleObject(source);
        DestroySingleObject(copy);
        duplicate->Release();
        kept->Release();
    }
}

void TestHighLevelMeshTests()
{
    ScenarioReformatting();
    ScenarioHalfChannels();
    ScenarioTransformedCopies();
    ScenarioCombining();
    ScenarioSetters();
    ScenarioUvExtraction();
    ScenarioCompressedRoundTrip();
    ScenarioSharing();
}
