/*
 * Exercises blend shapes at three levels: the functions that store deltas and add them to a vertex
 * buffer, the per-channel weights of a skinned renderer, and the binding that lets animation
 * curves drive those weights. The data tests build a BlendShapeData in memory and read back plain
 * vertices, with no mesh or renderer involved. The renderer tests hand the shapes to a mesh first,
 * then give that mesh to a renderer and set weights by channel index. An expected log message is
 * announced before the call that triggers it.
 */
#include "Runtime/Graphics/Mesh/BlendShapeAnimationBinding.h"
#include "Runtime/Graphics/Mesh/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/CRC.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <functional>
#include <cstring>
#include <string>

namespace
{
    // One position per vertex, as a skin description sees it.
    struct PositionsOnly
    {
        // Source and destination strides are both one Vector3f, so the buffer is tightly packed.
        // The description holds sizes only; the caller passes Bytes() alongside it.
        explicit PositionsOnly(int count) : positions(size_t(count), Vector3f(0, 0, 0))
        {
            info.vertexCount = count;
            info.sourceStride = int16_t(sizeof(Vector3f));
            info.destStride = info.sourceStride;
        }
        // The pointer is good only while positions is not resized.
        uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(positions.data()); }
        std::vector<Vector3f> positions;
        SkinMeshInfo info;
    };

    // A channel "c" whose frame i moves vertex 0 by one unit along axis i.
    BlendShapeData ChannelWithFrames(const std::vector<float>& fullWeights, int vertexCount = 1)
    {
        BlendShapeData data;
        for (size_t frame = 0; frame < fullWeights.size(); ++frame)
        {
            std::vector<Vector3f> deltas(size_t(vertexCount), Vector3f(0, 0, 0));
            // The frame number doubles as the component index, so at most three frames fit: frame
            // 0 moves by (1,0,0), frame 1 by (0,1,0), frame 2 by (0,0,1). A blended result
            // therefore shows the share of each frame in its own component.
            deltas[0][int(frame)] = 1.0f;
            BlendShape shape;
            SetBlendShapeVertices(deltas.data(), nullptr, nullptr, data.vertices, shape, vertexCount);
            // Shapes and full weights grow in step: entry i of both describes the same frame.
            data.shapes.push_back(shape);
            data.fullWeights.push_back(fullWeights[frame]);
        }
        BlendShapeChannel channel;
        InitializeChannel("c", 0, int(fullWeights.size()), channel);
        data.channels.push_back(channel);
        return data;
    }

    Vector3f Apply(const BlendShapeData& data, float weight)
    {
        // The target starts at zero, so the returned position is exactly the sum of the weighted
        // deltas. Its description borrows the addresses of data and of the weight parameter, which
        // is why the position is copied out and the target stays local.
        PositionsOnly target(1);
        target.info.blendShapes = &data;
        target.info.blendShapeWeights = &weight;
        target.info.blendShapeWeightCount = 1;
        ApplyBlendShapes(target.info, target.Bytes());
        return target.positions[0];
    }

    struct BlendShapeRendererFixture : SkinnedRendererFixture
    {
        // A renderer whose mesh has the channels a, b, c, d, e.
        SkinnedMeshRenderer& NewRendererWithChannels()
        {
            BlendShapeData data;
            for (const char* name : {"a", "b", "c", "d", "e"})
            {
                BlendShapeChannel channel;
                // Zero frames: these channels supply names, hashes and weight slots, but move no
                // vertex.
                InitializeChannel(name, 0, 0, channel);
                data.channels.push_back(channel);
            }
            Mesh* mesh = NewQuad();
            // The mesh gets its channels before the renderer gets the mesh, so all five are in
            // place when SetMesh runs.
            mesh->SwapBlendShapeData(data);
            SkinnedMeshRenderer& renderer = NewRenderer();
            renderer.SetMesh(mesh);
            return renderer;
        }
    };
}

SUITE(MeshBlendShapeTests)
{
    TEST(ApplyBlendShapes_InterpolatesBetweenTheEnclosingFrames_AndStaysInsideTheChannel)
    {
        const BlendShapeData two = ChannelWithFrames({50.0f, 100.0f});
        const BlendShapeData one = ChannelWithFrames({100.0f});
        const BlendShapeData equal = ChannelWithFrames({50.0f, 50.0f, 100.0f});
        // Below the first full weight the blend starts from the undeformed vertex: 25 of 50 adds
        // half of frame 0. Between 50 and 100, a weight of 75 is halfway and adds half of both
        // frames. Past the last full weight the last frame holds, so 400 gives the same as 100,
        // and a negative weight moves nothing.
        const struct
        {
            const BlendShapeData* data;
            float weight;
            Vector3f expected;
        } cases[] = {
            {&two, 25.0f, Vector3f(0.5f, 0, 0)},
            {&two, 75.0f, Vector3f(0.5f, 0.5f, 0)},
            {&two, 100.0f, Vector3f(0, 1, 0)},
            {&two, 400.0f, Vector3f(0, 1, 0)},
            {&one, 150.0f, Vector3f(1, 0, 0)},
            {&one, -20.0f, Vector3f(0, 0, 0)},
            {&one, 0.00005f, Vector3f(0, 0, 0)},
            // Equal full weights enclose nothing: the later frame holds.
            {&equal, 50.0f, Vector3f(0, 1, 0)},
            {&equal, 75.0f, Vector3f(0, 0.5f, 0.5f)},
        };
        for (const auto& c : cases)
        {
            const Vector3f result = Apply(*c.data, c.weight);
            // Reads three floats starting at x, so it depends on x, y and z lying next to each
            // other.
            CHECK_ARRAY_CLOSE(&c.expected.x, &result.x, 3, 1e-6f);
        }
    }

    TEST(ApplyBlendShape_SkipsRecordsPastTheVertexCount_AndChangesOnlyWhatTheFrameHas)
    {
        // A frame made for 3 vertices applied to a mesh that now has 2.
        BlendShapeData data = ChannelWithFrames({100.0f}, 3);
        // Zero deltas are not stored, so the frame has a single record, made for vertex 0.
        // Pointing it at index 2 aims it at the third vertex, which a target of two vertices does
        // not have.
        data.vertices[0].index = 2;
        PositionsOnly shrunk(2);
        float weight = 100.0f;
        shrunk.info.blendShapes = &data;
        shrunk.info.blendShapeWeights = &weight;
        shrunk.info.blendShapeWeightCount = 1;
        ApplyBlendShapes(shrunk.info, shrunk.Bytes());
        // The delta is +1 along x, so applying it to either vertex would make this sum nonzero.
        CHECK_EQUAL(0.0f, shrunk.positions[0].x + shrunk.positions[1].x);

        // Normal deltas but no tangent deltas: the tangent stays.
        struct Vertex
        {
            Vector3f position, normal;
            Vector4f tangent;
        } vertex = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector4f(1, 0, 0, 1)};
        const Vector3f dv(1, 0, 0), dn(0, 1, 0), tiny(0.000001f, 0, 0);
        dynamic_array<BlendShapeVertex> records(kMemTempAlloc);
        BlendShape frame;
        SetBlendShapeVertices(&dv, &dn, nullptr, records, frame, 1);
        CHECK(frame.hasNormals && !frame.hasTangents);
        SkinMeshInfo info;
        info.vertexCount = 1;
        info.sourceStride = int16_t(sizeof(Vertex));
        // Both deform flags are on, so the missing tangent deltas of the frame are the one thing
        // that keeps the tangent as it is.
        info.deformNormals = info.deformTangents = true;
        info.normalOffset = int16_t(offsetof(Vertex, normal));
        info.tangentOffset = int16_t(offsetof(Vertex, tangent));
        ApplyBlendShape(frame, records, 0.5f, info, reinterpret_cast<uint8_t*>(&vertex));
        CHECK_EQUAL(0.5f, vertex.position.x);
        // (0,0,1) plus half of (0,1,0) is (0,0.5,1). The expected 0.5 also shows that the normal
        // is not brought back to unit length at this stage, which would give about 0.447.
        CHECK_EQUAL(0.5f, vertex.normal.y);
        CHECK_EQUAL(1.0f, vertex.tangent.x);

        // Deltas shorter than 0.00001 store nothing.
        BlendShape empty;
        SetBlendShapeVertices(&tiny, &tiny, &tiny, records, empty, 1);
        CHECK_EQUAL(0u, empty.vertexCount);
        CHECK(!empty.hasNormals && !empty.hasTangents);
    }

    TEST(ChannelLookups_ByNameOrHash_FirstMatchOrMinusOne)
    {
        BlendShapeData data = ChannelWithFrames({100.0f});
        BlendShapeChannel second;
        // The name differs from the first channel only in case, so the lookups below also show
        // that names are matched exactly. Both channels cover frame 0: a channel is a range over
        // the frames, and ranges may overlap.
        InitializeChannel("C", 0, 1, second);
        data.channels.push_back(second);
        CHECK_EQUAL(Crc("c"), data.channels[0].nameHash);
        CHECK_EQUAL(1, GetChannelIndex(data, "C"));
        CHECK_EQUAL(0, GetChannelIndex(data, Crc("c")));
        CHECK_EQUAL(-1, GetChannelIndex(data, "missing"));
        // Index 2 is one past the two channels and gives an empty name.
        CHECK_EQUAL(std::string(""), GetChannelName(data, 2));
        ClearBlendShapes(data);
        CHECK(data.IsEmpty());
    }

    TEST_FIXTURE(BlendShapeRendererFixture, Weights_GrowToTheChannelCount_OutOfRangeIsRefused_ValidCountTrimsNegligibleTail)
    {
        SkinnedMeshRenderer& renderer = NewRendererWithChannels();
        // One write to slot 3 sizes the array for all five channels and fills the other slots with
        // zero.
        renderer.SetBlendShapeWeight(3, 42.0f);
        const float expected[5] = {0, 0, 0, 42.0f, 0};
        REQUIRE CHECK_EQUAL(5u, renderer.GetBlendShapeWeights().size());
        CHECK_ARRAY_EQUAL(expected, renderer.GetBlendShapeWeights().data(), 5);
        CHECK_EQUAL(42.0f, renderer.GetBlendShapeWeight(3));
        // Reading past the end gives 0, unlike writing there, which logs an error and leaves the
        // size alone.
        CHECK_EQUAL(0.0f, renderer.GetBlendShapeWeight(7));

        ExpectLogMessageTriggeredByTest(LogType_Error, "Array index (5) is out of bounds (size=5)");
        renderer.SetBlendShapeWeight(5, 1.0f);
        CHECK_EQUAL(5u, renderer.GetBlendShapeWeights().size());

        // The valid count is one more than the index of the last weight above the threshold. Zeros
        // before that weight stay counted, because a weight belongs to its channel by position:
        // {0, 0, 2} gives 3. A weight of exactly 0.0001 is still negligible, and so is a negative
        // one.
        const struct
        {
            float weights[3];
            int valid;
        } cases[] = {{{0.5f, 0, 0.00005f}, 1}, {{0, 0, 2.0f}, 3}, {{0, 0.0001f, 0}, 0}, {{-3.0f, 0, 0}, 0}};
        for (const auto& c : cases)
        {
            // All five slots are written each time, or the 42 in slot 3 would keep the count at 4
            // or more.
            for (unsigned i = 0; i < 5; ++i)
                renderer.SetBlendShapeWeight(i, i < 3 ? c.weights[i] : 0.0f);
            CHECK_EQUAL(c.valid, renderer.GetValidBlendShapeWeightCount());
        }
    }

    TEST_FIXTURE(BlendShapeRendererFixture, AnimationBinding_BindsChannelsByNameHash_AndMapsSerializedPaths)
    {
        // Created before the interface is initialised, so that the registration lands in its list.
        FakeAnimation animation;
        InitializeBlendShapeAnimationBindingInterface();
        BlendshapePropertyBinding* binding = GetBlendShapeAnimationBinding();
        REQUIRE CHECK(binding != nullptr);
        REQUIRE CHECK_EQUAL(1u, animation.registered.size());
        CHECK(animation.registered[0] == std::make_pair(137, 20));

        SkinnedMeshRenderer& renderer = NewRendererWithChannels();
        GenericBinding generic;
        CHECK(!binding->GenerateBinding("m_Enabled", false, generic));
        CHECK(!binding->GenerateBinding("blendShape.c", true, generic));
        REQUIRE CHECK(binding->GenerateBinding("blendShape.c", false, generic));
        // The attribute is the hash of the part after "blendShape.", which is the channel name
        // alone.
        CHECK_EQUAL(Crc("c"), generic.attribute);

        BoundCurve bound;
        bound.owner = &renderer;
        CHECK_EQUAL(100002, binding->BindValue(renderer, generic, bound));
        // The bound curve carries the channel index: "c" is the third of a, b, c, d, e, hence 2.
        // Reads and writes through the curve then go to that weight slot.
        CHECK_EQUAL(2u, NorvoEngine::Animation::GetBoundCurveCustomValue(bound));
        binding->SetFloatValue(bound, 30.0f);
        CHECK_EQUAL(30.0f, binding->GetFloatValue(bound));
        CHECK_EQUAL(30.0f, renderer.GetBlendShapeWeight(2));

        // Generating a binding takes no renderer, so an unknown channel name shows up only in
        // BindValue, where the hash is looked up among the channels.
        GenericBinding missing;
        binding->GenerateBinding("blendShape.zz", false, missing);
        CHECK_EQUAL(-1, binding->BindValue(renderer, missing, bound));

        CHECK_EQUAL(std::string("blendShape.c"),
                    binding->SerializedPropertyPathToCurveAttribute(renderer, "m_BlendShapeWeights.Array.data[2]").c_str());
        CHECK_EQUAL(std::string(""),
                    binding->SerializedPropertyPathToCurveAttribute(renderer, "m_BlendShapeWeights.Array.data[5]").c_str());
        // Set again after the failed bind, so the check does not depend on what that bind left in
        // the curve.
        NorvoEngine::Animation::SetBoundCurveCustomValue(bound, 2);
        CHECK_EQUAL(std::string("m_BlendShapeWeights.Array.data[2]"), binding->CurveAttributeToSerializedPath(bound).c_str());
        CleanupBlendShapeAnimationBindingInterface();
        CHECK(GetBlendShapeAnimationBinding() == nullptr);
    }

    TEST_FIXTURE(BlendShapeRendererFixture, BlendShapeOnlyRenderer_IsCopiedWithTheWeightsApplied)
    {
        Mesh* mesh = NewQuad();
        BlendShapeData data = ChannelWithFrames({100.0f}, 4);
        mesh->SwapBlendShapeData(data);
        SkinnedMeshRenderer& renderer = NewRenderer();
        renderer.SetMesh(mesh);
        renderer.SetBlendShapeWeight(0, 50.0f);
        CHECK(renderer.SkinMeshImmediate());
        const std::vector<Vector3f> positions = SkinnedPositions(renderer);
        REQUIRE CHECK_EQUAL(4u, positions.size());
        // Weight 50 of a full weight of 100 adds half of the (1,0,0) delta to vertex 0. Vertex 1
        // has no delta and keeps its x of 1.
        CHECK_CLOSE(0.5f, positions[0].x, 1e-6f);
        CHECK_CLOSE(1.0f, positions[1].x, 1e-6f);
    }

    // A skinning job reads the mesh's blend shapes in place: a script that
    // clears or replaces them while the frame's job runs first waits for it.
    TEST_FIXTURE(BlendShapeRendererFixture, ChangingTheShapes_FinishesTheSkinningJobsThatReadThem)
    {
        const BlendShapeData data = ChannelWithFrames({100.0f}, 4);
        Mesh* mesh = NewQuad();
        mesh->SwapBlendShapeData(data);
        SkinnedMeshRenderer& renderer = NewRenderer();
        renderer.SetMesh(mesh);
        renderer.SetBlendShapeWeight(0, 50.0f);
        renderer.RendererBecameVisible();
        const std::function<void()> changes[] = {[&] { mesh->ClearBlendShapes(); }, [&] { mesh->SwapBlendShapeData(data); }};
        for (const std::function<void()>& change : changes)
        {
            // The first change leaves the mesh without shapes. They are put back before the
            // update, so that the second round has something to deform.
            if (mesh->GetBlendShapeData().channels.empty())
                mesh->SwapBlendShapeData(data);
            renderer.SetBlendShapeWeight(0, 50.0f);
            SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth, nullptr);
            // Without a job in flight the check after the change would pass without proving
            // anything.
            REQUIRE CHECK(renderer.GetGeometryJobID() != UniqueSmallID());
            // Emptied here so that a fence line found below can only come from the change itself.
            device.ClearEntries();
            change();
            CHECK(renderer.GetGeometryJobID() == UniqueSmallID());
            const std::vector<std::string> lines = device.GetLines();
            CHECK(std::find(lines.begin(), lines.end(), std::string("PutGeometryJobFence")) != lines.end() ||
                  std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("PutGeometryJobFence", 0) == 0; }));
        }
    }
}
