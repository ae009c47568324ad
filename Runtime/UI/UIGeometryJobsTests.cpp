/*
 * Checks the UI geometry job chain at three depths: the whole chain on worker threads against a
 * recording device, single stages called directly on the test's thread, and the split-range and
 * vertex colour helpers as plain functions. Whole-chain tests build a scene of quad instructions,
 * schedule it into a batches record, wait, and only then read batches, mapped buffers or reference
 * counts, since the jobs write them until the wait returns. Device, colour space, mesh and
 * profiler hook are held by scope objects, so declaration order decides teardown order. Mesh data
 * reference counts are compared before and after many runs, which shows that each stage returns
 * what it took.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/CanvasData.h"
#include "Runtime/UI/testing/GeometryJobInput.h"
#include "Runtime/UI/UIGeometryJobs.h"
#include "Runtime/UI/UIVertex.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using namespace UI;

namespace
{
    // Maps nothing, as a device that lost its buffers would.
    class UnmappableDevice : public GfxDeviceRecording
    {
    public:
        // Only the mapping is overridden, so the vertex and index buffers are still created and
        // the geometry job still runs, but it is handed null pointers.
        void* BeginBufferWrite(GfxBuffer*, size_t, size_t) override { return nullptr; }
    };

    // The device, and the player's workers for the jobs scheduled on it.
    template<class Device>
    struct DeviceScope
    {
        // The body runs before any member is destroyed, so the vertex formats are released while
        // the device is still installed.
        ~DeviceScope() { GetMeshVertexFormatManager().ReleaseAll(); }
        // Declared first and so destroyed last: the job system outlives the device its jobs were
        // scheduled on.
        JobSystemForTests jobs;
        Device device;
        // Takes the address of the device above, so it must stay declared after it. In teardown it
        // is the first to go, while the device still exists.
        ScopedGfxDeviceForTests scope{&device, &device};
    };

    // The active colour space is global state. This sets it for one test and puts the earlier
    // value back, even when a failed REQUIRE leaves the test early.
    struct ColorSpaceScope
    {
        // The initialiser reads the old value before the body replaces it; the other way round the
        // destructor would restore the test's own setting.
        explicit ColorSpaceScope(ColorSpace space) : saved(GetCachedActiveColorSpace()) { SetActiveColorSpaceForTests(space); }
        ~ColorSpaceScope() { SetActiveColorSpaceForTests(saved); }
        ColorSpace saved;
    };

    // A unit quad at the origin, a material, and instructions that draw it.
    struct QuadScene
    {
        // Without normals the mesh has positions only, so the geometry job has to supply defaults
        // for the other channels.
        explicit QuadScene(bool withNormals = false)
        {
            mesh = CreateObjectFromCode<Mesh>();
            // The corners run from the origin up, across and down, so vertex 2 of each quad is
            // (1,1,0). Tests read that corner to see scale and translation together.
            const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0)};
            mesh->SetVertices(positions, 4);
            if (withNormals)
            {
                const Vector3f normals[] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
                mesh->SetNormals(normals, 4);
            }
            mesh->SetSubMeshCount(1, true);
            const uint32_t indices[] = {0, 1, 2, 2, 3, 0};
            mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
            // The scene's own reference, returned in the destructor. It keeps the mesh data alive
            // whatever the instructions and jobs release.
            meshData = mesh->AcquireSharedMeshData();
            material = CreateObjectFromCode<Norvo::Material>();
        }
        // The instructions give back their references first, then the scene its own, and only then
        // is the mesh destroyed. The material may already be gone: a test that destroys it sets
        // the pointer to null so that it is not destroyed twice.
        ~QuadScene()
        {
            for (UIInstruction& instruction : instructions)
                instruction.ReleaseMeshData();
            meshData->Release();
            DestroySingleObject(mesh);
            if (material != nullptr)
                DestroySingleObject(material);
        }

        // Appends a drawable one-material quad and returns it for changes. The reference points
        // into the vector, so a later Add may invalidate it; callers finish with it before adding
        // again.
        UIInstruction& Add(const Matrix4x4f& transform, float width = 1.0F)
        {
            instructions.emplace_back();
            UIInstruction& u = instructions.back();
            // Paired with the ReleaseMeshData call in the destructor, which every instruction in
            // the vector goes through.
            u.SetMeshData(meshData);
            u.drawCount = 1;
            u.materials[0] = material;
            u.subMeshs[0] = mesh->GetSubMesh(0);
            u.transform = transform;
            // The rectangle is stored as minimum then negated maximum, and in the next line as
            // maximum then negated minimum. Width 1 gives (0,0,-1,-1) and (1,1,-0,-0), so a test
            // that makes the rectangle empty has to change both vectors.
            u.minNegMax = Vector4f(0, 0, -width, -1);
            u.maxNegMin = Vector4f(width, 1, -0.0F, -0.0F);
            u.worldBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(width, 1, 0));
            return u;
        }

        // A total of 0 means four vertices and six indices per instruction: two instructions give
        // 8 and 12. That is too little when an instruction draws several sub-meshes, so such a
        // test passes its own totals.
        void Schedule(Batches& batches, float alpha = 1.0F, uint32_t vertexTotal = 0, uint32_t indexTotal = 0)
        {
            const uint32_t count = uint32_t(instructions.size());
            ScheduleUIJobsForInstructions(batches, count, instructions.data(), alpha,
                                          vertexTotal != 0 ? vertexTotal : 4 * count,
                                          indexTotal != 0 ? indexTotal : 6 * count, true);
        }

        Mesh* mesh;
        SharedMeshData* meshData;
        // Null once a test has destroyed it.
        Norvo::Material* material;
        std::vector<UIInstruction> instructions;
    };

    // Maps the whole vertex buffer to read back what the job wrote, so call it after
    // WaitOnBatchGeneration. As buffers only grow, one that is reused can be larger than what the
    // last schedule filled.
    const UIVertex* Vertices(GfxDevice& device, Batches& batches)
    {
        return static_cast<const UIVertex*>(device.BeginBufferWrite(batches.vertexBuffer, 0, batches.vertexBuffer->GetBufferSize()));
    }
    // Indices are 16 bits wide, so the buffer size in bytes is twice the number of indices it has
    // room for.
    const uint16_t* Indices(GfxDevice& device, Batches& batches)
    {
        return static_cast<const uint16_t*>(device.BeginBufferWrite(batches.indexBuffer, 0, batches.indexBuffer->GetBufferSize()));
    }

    // Runs the split alone, as one range on the calling thread, and returns how many renderables
    // it kept. The combine does not run, so no reference on the mesh data is taken.
    int CountValid(QuadScene& scene, bool reject)
    {
        // Sized for the worst case, eight slots per instruction: nine instructions get 72 slots,
        // however few are kept.
        std::vector<RenderableUIInstruction> slots(scene.instructions.size() * kMaxRenderablesPerInstruction);
        // The vector owns the slots. The sorted and geometry blocks belong to later stages and
        // stay null, as the split does not use them.
        UIJobSharedData shared = {0, slots.data(), nullptr, nullptr, false};
        PreprocessUIInstructionsData data;
        // A job count of 1 puts every instruction in range 0, so only the first element of
        // slotStarts and rangeCounts matters.
        data.rangeCount = ConfigureBlockRanges(data.ranges, int(scene.instructions.size()), 1);
        data.slotStarts[0] = 0;
        data.rejectEmptyRects = reject;
        data.shared = &shared;
        data.instructions = scene.instructions.data();
        GenerateRenderableUIInstruction(&data, 0);
        return data.rangeCounts[0];
    }
}

namespace UIGeometryJobsTestsDetail
{
    // A quad whose mesh has every channel the job reads, each vertex its own
    // values.
    struct FullQuad
    {
        FullQuad()
        {
            mesh = CreateObjectFromCode<Mesh>();
            const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0)};
            const Vector3f normals[] = {Vector3f(0, 0, -1), Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)};
            const ColorRGBA32 colors[] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 128),
                                          ColorRGBA32(200, 100, 50, 0)};
            const Vector2f uv0[] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
            // The x values differ from those of the first set, so a job that mixed up the two sets
            // would show: vertex 2 has (1,1) in one and (2,1) in the other.
            const Vector2f uv1[] = {Vector2f(0.5F, 0), Vector2f(0.5F, 1), Vector2f(2, 1), Vector2f(2, 0)};
            const Vector4f tangents[] = {Vector4f(1, 0, 0, 1), Vector4f(0, 1, 0, -1), Vector4f(0, 0, 1, 1), Vector4f(1, 0, 0, -1)};
            mesh->SetVertices(positions, 4);
            mesh->SetNormals(normals, 4);
            mesh->SetColors(colors, 4);
            mesh->SetUv(0, uv0, 4);
            mesh->SetUv(1, uv1, 4);
            mesh->SetTangents(tangents, 4);
            mesh->SetSubMeshCount(1, true);
            const uint32_t indices[] = {0, 1, 2, 2, 3, 0};
            mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
            meshData = mesh->AcquireSharedMeshData();
        }
        ~FullQuad()
        {
            meshData->Release();
            DestroySingleObject(mesh);
        }

        // Builds by hand the kind of entry the geometry job reads, moved by the offset. It takes
        // no reference on the mesh data. The white multiply leaves vertex colours as they are, and
        // baseVertex keeps its default unless the caller sets it.
        UI::TransformGeometryInstruction Entry(const Vector3f& offset) const
        {
            UI::TransformGeometryInstruction entry;
            entry.meshData = meshData;
            const SubMesh& subMesh = mesh->GetSubMesh(0);
            entry.firstVertex = subMesh.firstVertex;
            entry.vertexCount = subMesh.vertexCount;
            entry.firstByte = subMesh.firstByte;
            entry.indexCount = subMesh.indexCount;
            entry.transform.SetTranslate(offset);
            entry.colorMultiply = ColorRGBAf(1, 1, 1, 1);
            entry.valid = true;
            return entry;
        }

        Mesh* mesh;
        SharedMeshData* meshData;
    };

    // The names of the markers begun on any thread; the stages run on workers.
    std::mutex gMarkerMutex;
    // A set, so a marker that begins several times is stored once. A count of 1 therefore means
    // the stage began at least once, not exactly once.
    std::set<std::string> gBegunMarkers;
    void RecordMarkerBegin(ProfilerInformation* information, const Object*)
    {
        std::lock_guard<std::mutex> lock(gMarkerMutex);
        gBegunMarkers.insert(information->name);
    }
    // The fields are filled by position, with the begin hook first. The other hooks stay null.
    const ProfilerHooks kMarkerRecordingHooks = {RecordMarkerBegin, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

SUITE(UIGeometryJobsTests)
{
    TEST(Chain_EveryStageIsSampledUnderItsMarker)
    {
        UIGeometryJobsTestsDetail::gBegunMarkers.clear();
        // Declared before the device scope, so the hook is removed only after the job system has
        // been torn down. The set is cleared first to drop names from earlier runs.
        ScopedHook<const ProfilerHooks*> recording{gProfilerHooks, &UIGeometryJobsTestsDetail::kMarkerRecordingHooks};
        DeviceScope<GfxDeviceRecording> device;
        QuadScene scene;
        scene.Add(Matrix4x4f().SetIdentity());
        Batches batches;
        scene.Schedule(batches);
        // Also covers the geometry job, the last stage, so its marker is in the set before the set
        // is read.
        WaitOnBatchGeneration(batches);
        REQUIRE CHECK_EQUAL(1u, batches.batches.size());
        std::lock_guard<std::mutex> lock(UIGeometryJobsTestsDetail::gMarkerMutex);
        for (const char* name : {"Canvas.SplitInstructionsJob", "Canvas.CombineInstructionsJob", "Canvas.SortJob",
                                 "Canvas.PrepareBatchesJob", "Canvas.GeometryJob"})
            CHECK_EQUAL(1u, UIGeometryJobsTestsDetail::gBegunMarkers.count(name));
    }

    TEST(AlphaZeroCanvas_SchedulesNothing_ButMakesItsBuffers)
    {
        DeviceScope<GfxDeviceRecording> device;
        QuadScene scene;
        scene.Add(Matrix4x4f().SetIdentity());
        Batches batches;
        ScheduleUIJobsForInstructions(batches, 0, scene.instructions.data(), 0.0F, 4, 6, true);
        CHECK(batches.vertexBuffer != nullptr && batches.indexBuffer != nullptr);
        // Four vertices of 60 bytes each.
        CHECK_EQUAL(240u, batches.vertexBuffer->GetBufferSize());
        CHECK(batches.batches.empty());
        // A value of 0 means that no geometry job is pending.
        CHECK_EQUAL(0u, batches.geometryJobFence.value);
        CHECK_EQUAL(kUIVertexStride, int(batches.vertexStride));
    }

    TEST(Split_KeepsOnlyDrawableRenderables)
    {
        DeviceScope<GfxDeviceRecording> device;
        struct Case
        {
            const char* name;
            void (*change)(UIInstruction& u, QuadScene& scene);
            bool reject;
            int expected;
        };
        // Each case changes one thing in an instruction that would otherwise keep one renderable.
        // A drawCount of 2 limits three sub-meshes to two; zero width is dropped only when
        // rejection is on; a placeholder counts as one though it has no material. In the
        // destroyed-material case the instruction still refers to the material, and only the
        // scene's pointer is cleared.
        const Case cases[] = {
            {"plain", [](UIInstruction&, QuadScene&) {}, true, 1},
            {"three sub-meshes, two materials",
             [](UIInstruction& u, QuadScene& s) { u.materials[1] = s.material; u.subMeshs[1] = u.subMeshs[2] = u.subMeshs[0]; u.drawCount = 2; },
             true, 2},
            {"no materials", [](UIInstruction& u, QuadScene&) { u.drawCount = 0; }, true, 0},
            {"zero width on screen", [](UIInstruction& u, QuadScene&) { u.maxNegMin.x = 0.0F; u.minNegMax.z = -0.0F; }, true, 0},
            {"zero width in world", [](UIInstruction& u, QuadScene&) { u.maxNegMin.x = 0.0F; u.minNegMax.z = -0.0F; }, false, 1},
            {"culled", [](UIInstruction& u, QuadScene&) { u.cull = true; }, true, 0},
            {"colour alpha 0", [](UIInstruction& u, QuadScene&) { u.color.a = 0.0F; }, true, 0},
            {"inherited alpha 0", [](UIInstruction& u, QuadScene&) { u.inheritedAlpha = 0.0F; }, true, 0},
            {"material destroyed",
             [](UIInstruction&, QuadScene& s) { DestroySingleObject(s.material); s.material = nullptr; }, true, 0},
            {"placeholder", [](UIInstruction& u, QuadScene&) { u.isCanvasInjectionIndex = true; u.drawCount = 0; }, true, 1},
        };
        for (const Case& c : cases)
        {
            // A fresh scene for each case, because a case may destroy the material.
            QuadScene scene;
            c.change(scene.Add(Matrix4x4f().SetIdentity()), scene);
            const int references = scene.meshData->GetRefCount();
            // The inner check compares two different strings and so always fails, which prints the
            // name of the failing case.
            if (CountValid(scene, c.reject) != c.expected)
                CHECK_EQUAL(c.name, "wrong renderable count");
            // The split takes no reference: the combine takes the kept ones'.
            CHECK_EQUAL(references, scene.meshData->GetRefCount());
        }
    }

    // A range looks each material up once; every element still takes the
    // answer of its own material.
    TEST(Split_ElementsOfALiveAndADestroyedMaterial_KeepOnlyTheLiveOnes)
    {
        DeviceScope<GfxDeviceRecording> device;
        QuadScene scene;
        Norvo::Material* destroyed = CreateObjectFromCode<Norvo::Material>();
        for (int i = 0; i < 9; ++i)
        {
            UIInstruction& u = scene.Add(Matrix4x4f().SetIdentity());
            // Elements 0, 3 and 6 keep the live material and the other six get the doomed one. The
            // two alternate, so an answer carried over from the preceding element would give a
            // wrong count.
            if (i % 3 != 0)
                u.materials[0] = destroyed;
        }
        // Destroyed only after the instructions refer to it, so the split meets references to an
        // object that no longer exists.
        DestroySingleObject(destroyed);
        CHECK_EQUAL(3, CountValid(scene, true));
    }

    TEST(SplitRanges_OnePerStarted1024Instructions)
    {
        BlockRange ranges[kMaxSplitRanges];
        const int count = ConfigureBlockRanges(ranges, 2500, CalculateJobCountWithMinIndicesPerJob(2500, 1024, 8));
        REQUIRE CHECK_EQUAL(3, count);
        // 2500 instructions at 1024 per range need three ranges. A third of 2500, rounded up, is
        // 834; the last range takes the remaining 832.
        CHECK_EQUAL(834u, ranges[0].rangeSize);
        CHECK_EQUAL(834u, ranges[1].rangeSize);
        CHECK_EQUAL(832u, ranges[2].rangeSize);
    }

    TEST(VertexColour_Table)
    {
        struct Case
        {
            ColorRGBA32 source;
            ColorRGBAf multiply;
            bool linear, bgra;
            ColorRGBA32 expected;
        };
        // Half of 255 is 127.5 and rounds to 128. In BGRA order the red factor must act on byte 2.
        // In linear space 128 becomes 55 while 255 stays 255. In the last case 200 times 4 is
        // capped at 255 and 200 times -1 is raised to 0.
        const Case cases[] = {
            // Stored blue, green, red, alpha: red sits in byte 2.
            {ColorRGBA32(0, 0, 255, 255), ColorRGBAf(0.5F, 1, 1, 1), false, true, ColorRGBA32(0, 0, 128, 255)},
            {ColorRGBA32(255, 0, 0, 255), ColorRGBAf(0.5F, 1, 1, 1), false, false, ColorRGBA32(128, 0, 0, 255)},
            // Linear space converts the colour bytes, never alpha.
            {ColorRGBA32(128, 255, 0, 128), ColorRGBAf(1, 1, 1, 1), true, false, ColorRGBA32(55, 255, 0, 128)},
            // Clamped to the byte range.
            {ColorRGBA32(200, 200, 200, 200), ColorRGBAf(4, -1, 1, 2), false, false, ColorRGBA32(255, 0, 200, 255)},
        };
        for (const Case& c : cases)
            CHECK(c.expected == MultiplyVertexColor(c.source, c.multiply, c.linear, c.bgra));
    }

    TEST(Chain_WritesTransformedVerticesAndSubBatchRelativeIndices)
    {
        // Fixes the colour space, as the expected colour bytes below are unconverted values.
        ColorSpaceScope gamma(kColorSpaceGamma);
        DeviceScope<GfxDeviceRecording> device;
        QuadScene scene;
        Matrix4x4f scaled;
        scaled.SetScale(Vector3f(2, 2, 2));
        // Element (0,3) is the x translation, so x becomes 2x + 10 and corner (1,1,0) of the
        // second quad lands on (12,2,0).
        scaled.Get(0, 3) = 10.0F;
        scene.Add(Matrix4x4f().SetIdentity());
        scene.Add(scaled).color = ColorRGBAf(0.5F, 1, 1, 1);
        Batches batches;
        scene.Schedule(batches);
        WaitOnBatchGeneration(batches);

        // Both quads share a material and merge into one batch with one sub-batch, holding 8
        // vertices and 12 indices.
        REQUIRE CHECK_EQUAL(1u, batches.batches.size());
        CHECK_EQUAL(1, batches.batches[0].subBatchCount);
        CHECK_EQUAL(8u, batches.subBatches[0].drawRange.vertexCount);
        CHECK_EQUAL(12u, batches.subBatches[0].drawRange.indexCount);
        const UIVertex* v = Vertices(device.device, batches);
        const uint16_t* indices = Indices(device.device, batches);
        REQUIRE CHECK(v != nullptr && indices != nullptr);
        CHECK(v[2].position == Vector3f(1, 1, 0));
        CHECK(v[6].position == Vector3f(12, 2, 0));
        // Missing normals and tangents take their defaults through the
        // matrix, kept at unit length under the scale.
        CHECK(v[4].normal == Vector3f(0, 0, -1));
        CHECK(v[4].tangent == Vector4f(1, 0, 0, -1));
        CHECK(v[4].color == ColorRGBA32(128, 255, 255, 255));
        CHECK(v[0].color == ColorRGBA32(255, 255, 255, 255));
        // The second quad's indices continue at 4, because they count from the start of the
        // sub-batch and not from the quad's own first vertex.
        const uint16_t expected[] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
        CHECK_ARRAY_EQUAL(expected, indices, 12);
        // The batch bounds come from the instructions' worldBounds, which Add sets to a width of
        // 1, and not from the written vertices, which reach x = 12 here.
        CHECK(batches.bounds.m_Max.x == 1.0F);
    }

    // Ranges of 1,024 instructions, some dropped and some of two quads, so
    // that the combine closes gaps between ranges; one batches record takes
    // a larger then a smaller canvas after it, as a canvas's rebuilds do.
    TEST(Chain_RangesWithDroppedAndDoubleInstructions_WriteEachKeptQuadOnce_AcrossReschedules)
    {
        DeviceScope<GfxDeviceRecording> device;
        Batches batches;
        // Under the rule of one range per started 1024 instructions, these make three, three and
        // two ranges.
        for (int count : {2500, 3000, 1200})
        {
            // Destroyed at the end of each pass, after the wait, while the batches record lives on
            // into the next pass.
            QuadScene scene;
            std::vector<float> expected;
            uint32_t quads = 0;
            for (int i = 0; i < count; ++i)
            {
                Matrix4x4f moved;
                moved.SetIdentity();
                // The x translation is the instruction's number, so each written quad can be
                // traced to its instruction. Whole numbers this small are exact in a float, which
                // allows the plain comparison at the end.
                moved.Get(0, 3) = float(i);
                UIInstruction& u = scene.Add(moved);
                const int drawn = i % 5 == 0 ? 2 : 1;
                if (drawn == 2)
                {
                    u.materials[1] = scene.material;
                    u.subMeshs[1] = u.subMeshs[0];
                    u.drawCount = 2;
                }
                // Counts culled quads too, so the totals passed on are an upper bound and the
                // chain writes less than the buffers have room for.
                quads += uint32_t(drawn);
                // A culled instruction loses all its quads: number 10 would draw two and is
                // dropped whole.
                if (i % 7 == 3)
                    u.cull = true;
                else
                    expected.insert(expected.end(), size_t(drawn), float(i));
            }
            // Taken after the scene is built, so the references held by the instructions are part
            // of the baseline.
            const int references = scene.meshData->GetRefCount();
            scene.Schedule(batches, 1.0F, 4 * quads, 6 * quads);
            WaitOnBatchGeneration(batches);
            // Every kept quad's reference was taken once and given back.
            CHECK_EQUAL(references, scene.meshData->GetRefCount());
            uint32_t indices = 0;
            for (int b = 0; b < batches.usedSubBatchCount; ++b)
                indices += batches.subBatches[size_t(b)].drawRange.indexCount;
            CHECK_EQUAL(6 * expected.size(), size_t(indices));
            const UIVertex* v = Vertices(device.device, batches);
            REQUIRE CHECK(v != nullptr);
            std::vector<float> written;
            // Reads the first vertex of each group of four, so it also requires the kept quads to
            // lie packed from the start of the buffer. A gap left by a culled quad would shift the
            // values.
            for (size_t q = 0; q < expected.size(); ++q)
                written.push_back(v[4 * q].position.x);
            // Sorting for batching may reorder the quads, so only the set of values is compared.
            // The expected list is already ascending.
            std::sort(written.begin(), written.end());
            CHECK(written == expected);
        }
    }

    TEST(Chain_NormalsTransformedAndRenormalised)
    {
        DeviceScope<GfxDeviceRecording> device;
        QuadScene scene(true);
        Matrix4x4f scaled;
        scaled.SetScale(Vector3f(2, 2, 2));
        scene.Add(scaled);
        Batches batches;
        scene.Schedule(batches);
        WaitOnBatchGeneration(batches);
        const UIVertex* v = Vertices(device.device, batches);
        REQUIRE CHECK(v != nullptr);
        // The scale by 2 would change the normal's length if the job did not bring it back to 1.
        CHECK_CLOSE(1.0F, v[1].normal.y, 1e-6F);
        CHECK_CLOSE(1.0F, Magnitude(v[1].normal), 1e-6F);
    }

    TEST(UnmappedBuffers_WriteNothing_ButReleaseEveryReference)
    {
        DeviceScope<UnmappableDevice> device;
        QuadScene scene;
        scene.Add(Matrix4x4f().SetIdentity());
        scene.Add(Matrix4x4f().SetIdentity());
        const int references = scene.meshData->GetRefCount();
        Batches batches;
        scene.Schedule(batches);
        WaitOnBatchGeneration(batches);
        // The batches are still built; only the writes to the device buffers are skipped.
        CHECK_EQUAL(1u, batches.batches.size());
        // The geometry job has to give back the entries' references even when it has nowhere to
        // write.
        CHECK_EQUAL(references, scene.meshData->GetRefCount());
    }

    TEST(EntryPastTheMappedSizes_IsCut_NeverWrittenPastTheBuffer)
    {
        DeviceScope<GfxDeviceRecording> device;
        QuadScene scene;
        scene.Add(Matrix4x4f().SetIdentity());
        scene.Add(Matrix4x4f().SetIdentity());
        Batches batches;
        // Totals too small for the second quad: room for 6 vertices, 9 indices.
        scene.Schedule(batches, 1.0F, 6, 9);
        WaitOnBatchGeneration(batches);
        const uint16_t* indices = Indices(device.device, batches);
        REQUIRE CHECK(indices != nullptr);
        // Nine indices of two bytes each: the buffer follows the totals passed in, not the twelve
        // indices the two quads need.
        CHECK_EQUAL(18u, batches.indexBuffer->GetBufferSize());
        const uint16_t firstQuad[] = {0, 1, 2, 2, 3, 0};
        // The first quad fits and must be complete. What the cut second quad leaves behind is not
        // checked.
        CHECK_ARRAY_EQUAL(firstQuad, indices, 6);
    }

    TEST(Job_CopiesEveryChannelOfTheMesh_PositionsThroughTheTransform)
    {
        UIGeometryJobsTestsDetail::FullQuad quad;
        const UI::TransformGeometryInstruction entry = quad.Entry(Vector3f(10, 20, 0));
        // Taken before the job input is made, as that input holds a reference of its own.
        const int references = quad.meshData->GetRefCount();
        std::vector<UIVertex> vertices(4);
        std::vector<uint16_t> indices(6);
        // Runs the job directly into vectors, without a device. The vertex space is given in bytes
        // and the index space as a count. The job frees its input, so each call needs a new one.
        UIGeometryJob(canvastest::MakeGeometryJobInput(&entry, 1, vertices.data(), 4 * sizeof(UIVertex), indices.data(), 6));
        const UIVertex& v = vertices[2];
        // Corner (1,1,0) moved by (10,20,0).
        CHECK(v.position == Vector3f(11, 21, 0));
        CHECK(v.normal == Vector3f(1, 0, 0));
        CHECK(v.color == ColorRGBA32(0, 0, 255, 128));
        CHECK(v.uv0 == Vector2f(1, 1));
        CHECK(v.uv1 == Vector2f(2, 1));
        CHECK(v.tangent == Vector4f(0, 0, 1, 1));
        CHECK(vertices[3].color == ColorRGBA32(200, 100, 50, 0));
        CHECK(vertices[1].tangent == Vector4f(0, 1, 0, -1));
        // The job dropped the reference the input held.
        CHECK_EQUAL(references, quad.meshData->GetRefCount());
    }

    TEST(Job_Indices_RelativeToTheSubBatch_OutsideTheEntryCollapseOntoItsFirst)
    {
        struct Case
        {
            uint32_t vertexCount;   // the entry's claim; the quad has 4
            uint32_t baseVertex;    // where its sub-batch starts
            bool afterAnotherQuad;  // written after 4 vertices of another
            uint16_t expected[6];
        };
        // A written index is the entry's first vertex plus the mesh index, minus baseVertex. After
        // another quad, index 1 becomes 5 with base 0 and 1 with base 4. With a vertexCount of 3,
        // mesh index 3 is out of range and becomes the entry's first vertex, 0 or 4.
        const Case cases[] = {
            {4, 0, false, {0, 1, 2, 2, 3, 0}},
            {4, 0, true, {4, 5, 6, 6, 7, 4}},
            {4, 4, true, {0, 1, 2, 2, 3, 0}},
            {3, 0, false, {0, 1, 2, 2, 0, 0}},
            {3, 0, true, {4, 5, 6, 6, 4, 4}},
        };
        UIGeometryJobsTestsDetail::FullQuad quad;
        for (const Case& c : cases)
        {
            std::vector<UI::TransformGeometryInstruction> entries;
            if (c.afterAnotherQuad)
                entries.push_back(quad.Entry(Vector3f(0, 0, 0)));
            entries.push_back(quad.Entry(Vector3f(0, 0, 0)));
            entries.back().vertexCount = c.vertexCount;
            entries.back().baseVertex = c.baseVertex;
            std::vector<UIVertex> vertices(8);
            // Filled with 0xFFFF, which no case expects, so an index the job failed to write is
            // noticed.
            std::vector<uint16_t> indices(12, 0xFFFF);
            UIGeometryJob(canvastest::MakeGeometryJobInput(entries.data(), entries.size(), vertices.data(),
                                                           8 * sizeof(UIVertex), indices.data(), 12));
            // The entry under test is the last one, so its indices follow the six of the other
            // quad when there is one.
            CHECK_ARRAY_EQUAL(c.expected, indices.data() + (c.afterAnotherQuad ? 6 : 0), 6);
        }
    }

    TEST(SecondWaitWithoutUpdate_WaitsOnNothing)
    {
        DeviceScope<GfxDeviceRecording> device;
        QuadScene scene;
        scene.Add(Matrix4x4f().SetIdentity());
        Batches batches;
        scene.Schedule(batches);
        CHECK(batches.geometryJobFence.value != 0);
        WaitOnBatchGeneration(batches);
        CHECK_EQUAL(0u, batches.geometryJobFence.value);
        CHECK(batches.fence.IsNull());
        // Empties the device's record, so that the count below covers the second wait alone.
        device.device.ClearEntries();
        WaitOnBatchGeneration(batches);
        CHECK_EQUAL(0u, device.device.CountOf("PutGeometryJobFence"));
    }
}
