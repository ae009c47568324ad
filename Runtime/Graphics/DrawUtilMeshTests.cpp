/*
 * Checks the mesh draws by recording what reaches the device. A capturing device notes every
 * DrawBuffers call together with the view matrix and the sub-mesh announced last, and the fixtures
 * install it, supply meshes and bind the position channel. The tests compare those records with
 * the mesh's own sub-mesh data and look at the device's matrices afterwards. The last part runs
 * draws inside a profiled frame with counting timers, and covers the procedural draws as well.
 */
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/DrawUtilTestSuite.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
    // Keeps what each draw bound, and the view matrix it was drawn with.
    class DrawCapturingDevice : public GfxDeviceRecording
    {
    public:
        // State as it stood during the call. The view has to be copied here, because DrawMesh
        // restores the device's matrix before a test can look at it.
        struct Draw
        {
            // Only the first range is kept; rangeCount tells whether more were passed.
            DrawBuffersRange range;
            int rangeCount;
            Matrix4x4f view;
            int drawInfoSubMesh;
        };

        explicit DrawCapturingDevice(GfxDeviceRenderer renderer) : GfxDeviceRecording(renderer) {}

        void DrawBuffers(GfxBuffer* indexBuf, const VertexStreamSource* vertexStreams, int vertexStreamCount,
                         const DrawBuffersRange* drawRanges, int drawRangeCount, VertexDeclaration* vertexDecl,
                         const ChannelAssigns& channels) override
        {
            // Reads the first range without looking at the count, so a draw on this device needs
            // at least one.
            draws.push_back({drawRanges[0], drawRangeCount, GetViewMatrix(), lastDrawInfoSubMesh});
            GfxDeviceRecording::DrawBuffers(indexBuf, vertexStreams, vertexStreamCount, drawRanges, drawRangeCount,
                                            vertexDecl, channels);
        }
        void SetNextDrawCallInfo(int rendererInstanceID, int meshInstanceID, int subMeshIndex) override
        {
            lastDrawInfoSubMesh = subMeshIndex;
            GfxDeviceRecording::SetNextDrawCallInfo(rendererInstanceID, meshInstanceID, subMeshIndex);
        }

        std::vector<Draw> draws;
        // No draw announces -100, as clamped indices start at 0, so the value means that
        // SetNextDrawCallInfo was not called. Clearing draws does not reset it.
        int lastDrawInfoSubMesh = -100;
    };

    struct CapturingDeviceScope
    {
        explicit CapturingDeviceScope(GfxDeviceRenderer renderer = kGfxRendererNull) : device(renderer) {}
        // A destructor's body runs before the members are destroyed, so the vertex formats are
        // released while the device is still installed.
        ~CapturingDeviceScope() { GetMeshVertexFormatManager().ReleaseAll(); }
        DrawCapturingDevice device;
        // Declared after device, so it is destroyed first and the device outlives its
        // installation.
        ScopedGfxDeviceForTests scope{&device, &device};
    };

    // The hook is a plain function pointer and cannot capture anything, so a test hands it the
    // view through this global.
    Matrix4x4f gCameraView;
    bool CameraIsCurrent(Matrix4x4f& worldToCamera)
    {
        worldToCamera = gCameraView;
        return true;
    }

    // Meshes are destroyed while the device is still installed.
    struct DrawMeshFixture : CapturingDeviceScope, MeshFixture
    {
        // Position alone is enough, as these tests look at ranges and matrices and not at vertex
        // contents.
        DrawMeshFixture() { channels.Bind(kShaderChannelVertex, kVertexCompVertex); }

        // A quad with three triangle sub-meshes of 3, 6 and 3 indices.
        Mesh* NewThreeSubMeshMesh()
        {
            Mesh* mesh = NewQuad();
            // The three slots have to exist before SetIndices fills them by index.
            mesh->SetSubMeshCount(3, false);
            const uint32_t first[3] = {0, 1, 2};
            const uint32_t second[6] = {0, 1, 2, 0, 2, 3};
            const uint32_t third[3] = {0, 2, 3};
            mesh->SetIndices(first, 3, 0, kPrimitiveTriangles);
            mesh->SetIndices(second, 6, 1, kPrimitiveTriangles);
            mesh->SetIndices(third, 3, 2, kPrimitiveTriangles);
            return mesh;
        }
        // The start byte tells apart the first and third sub-mesh, which have 3 indices each.
        uint32_t FirstByteOf(const Mesh& mesh, uint32_t subMesh) { return mesh.GetSubMesh(subMesh).firstByte; }

        ChannelAssigns channels;
    };

    // Text meshes on the legacy OpenGL device go through the dynamic buffer.
    struct TextMeshFixture : CapturingDeviceScope, MeshFixture
    {
        TextMeshFixture() : CapturingDeviceScope(kGfxRendererOpenGL) { channels.Bind(kShaderChannelVertex, kVertexCompVertex); }
        ChannelAssigns channels;
    };

    // Compares bit for bit, which is exact enough to tell 0 from -0. That suits matrices that are
    // only copied, not calculated again.
    bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b) { return memcmp(&a, &b, sizeof(a)) == 0; }

    Matrix4x4f Translation(float x)
    {
        Matrix4x4f m;
        m.SetTranslate(Vector3f(x, 0, 0));
        return m;
    }
}

namespace SuiteDrawUtilTests
{
    TEST_FIXTURE(DrawMeshFixture, DrawMeshRaw_DrawsOneRangeOfTheClampedSubMesh)
    {
        Mesh* mesh = NewThreeSubMeshMesh();
        // Requested index and the sub-mesh expected for it. Of 3 sub-meshes, 7 is past the end and
        // gives 2; -2 is 4294967294 unsigned and gives 2 as well.
        const int cases[][2] = {{0, 0}, {1, 1}, {7, 2}, {-2, 2}};
        for (const auto& c : cases)
        {
            device.draws.clear();
            DrawUtil::DrawMeshRaw(channels, *mesh, c[0], 5);
            CHECK_EQUAL(1u, device.draws.size());
            // A failed CHECK_EQUAL does not end the test, so draws[0] must not be read unless it
            // exists.
            if (device.draws.size() != 1)
                continue;
            CHECK_EQUAL(1, device.draws[0].rangeCount);
            CHECK_EQUAL(FirstByteOf(*mesh, uint32_t(c[1])), device.draws[0].range.firstIndexByte);
            CHECK_EQUAL(mesh->GetSubMesh(uint32_t(c[1])).indexCount, device.draws[0].range.indexCount);
            // The announced sub-mesh has to be the clamped one too: 2, not the 7 that was asked
            // for.
            CHECK_EQUAL(c[1], device.draws[0].drawInfoSubMesh);
        }
    }

    TEST_FIXTURE(DrawMeshFixture, DrawMeshRaw_DrawsQuadsAsTheirTriangleForm)
    {
        Mesh* mesh = NewQuad();
        const uint32_t quad[4] = {0, 1, 2, 3};
        // One quad of 4 indices, expected at the device as two triangles, so as 6 indices.
        mesh->SetIndices(quad, 4, 0, kPrimitiveQuads);
        DrawUtil::DrawMeshRaw(channels, *mesh, 0, 0);
        CHECK_EQUAL(1u, device.draws.size());
        if (device.draws.size() == 1)
        {
            CHECK_EQUAL(kPrimitiveTriangles, device.draws[0].range.topology);
            CHECK_EQUAL(6u, device.draws[0].range.indexCount);
        }
    }

    TEST_FIXTURE(DrawMeshFixture, DrawMeshRaw_DrawsNothingWithoutIndicesSubMeshesOrVertices)
    {
        // Vertices but no sub-mesh at all.
        Mesh* bare = NewLine(4);
        // The vertices stay, so it is the missing sub-mesh that has to stop the draw. Both 0 and
        // -1 are tried because DrawMeshRaw gives -1 no special meaning; it is clamped like any
        // other index.
        bare->SetSubMeshCount(0, false);
        DrawUtil::DrawMeshRaw(channels, *bare, 0, 0);
        DrawUtil::DrawMeshRaw(channels, *bare, -1, 0);
        // No vertices: no buffers.
        Mesh* empty = NewMesh();
        DrawUtil::DrawMeshRaw(channels, *empty, 0, 0);
        CHECK_EQUAL(0u, device.draws.size());
    }

    TEST_FIXTURE(DrawMeshFixture, DrawMesh_AllSubMeshesUnderTheCameraView_RestoringTheMatrices)
    {
        Mesh* mesh = NewThreeSubMeshMesh();
        // The translations 3, 4, 9 and -7 in this test all differ, so a mix-up of view, world,
        // mesh matrix and camera view would show.
        const Matrix4x4f view = Translation(3), world = Translation(4);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);

        // No current camera: the device's view stays for the draw.
        DrawUtil::DrawMesh(channels, *mesh, Translation(9), -1);
        // -1 draws the sub-meshes one after the other, each with a device call of its own.
        CHECK_EQUAL(3u, device.draws.size());
        for (size_t i = 0; i < device.draws.size(); ++i)
        {
            CHECK_EQUAL(FirstByteOf(*mesh, uint32_t(i)), device.draws[i].range.firstIndexByte);
            CHECK(SameMatrix(device.draws[i].view, view));
        }
        CHECK(SameMatrix(device.GetViewMatrix(), view));
        // Had the restore been left out, the mesh's translation of 9 would still be here.
        CHECK(SameMatrix(device.GetWorldMatrix(), world));

        device.draws.clear();
        gCameraView = Translation(-7);
        // Installed only now, since the first half relies on there being no current camera.
        ScopedHook cameraView(DrawUtil::gCurrentCameraViewHook, &CameraIsCurrent);
        // The overload with position and rotation, for one sub-mesh: one draw is expected,
        // starting at sub-mesh 1.
        DrawUtil::DrawMesh(channels, *mesh, Vector3f(1, 2, 3), Quaternionf::identity(), 1);
        CHECK_EQUAL(1u, device.draws.size());
        if (device.draws.size() == 1)
        {
            CHECK(SameMatrix(device.draws[0].view, gCameraView));
            CHECK_EQUAL(FirstByteOf(*mesh, 1), device.draws[0].range.firstIndexByte);
        }
        // The view the device had before has to be back, not the camera's translation of -7.
        CHECK(SameMatrix(device.GetViewMatrix(), view));
        CHECK(SameMatrix(device.GetWorldMatrix(), world));
    }

    TEST_FIXTURE(TextMeshFixture, DrawTextMeshRaw_CopiesIntoTheDynamicBufferOnlyWhatTheMeshHolds)
    {
        // Position, normal and UV0: 32 bytes a vertex in the default layout.
        Mesh* quad = NewQuad();
        const uint32_t held = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0);
        // Four vertices of 32 bytes need 128 bytes, which the quad holds, so the copy goes ahead.
        DrawUtil::DrawTextMeshRaw(channels, *quad, held);
        CHECK_EQUAL(1u, device.draws.size());
        if (device.draws.size() == 1)
        {
            CHECK_EQUAL(6u, device.draws[0].range.indexCount);
            CHECK_EQUAL(4u, device.draws[0].range.vertexCount);
            // The chunk draw is not a mesh draw: no draw-call information.
            CHECK_EQUAL(-100, device.draws[0].drawInfoSubMesh);
        }

        // Colour and tangent too would read 52 bytes a vertex out of 32.
        device.draws.clear();
        // Colour adds 4 bytes and tangent 16. Four vertices would then need 208 bytes, more than
        // the 128 held, so the function returns before it asks for a chunk.
        const uint32_t larger = held | (1u << kShaderChannelColor) | (1u << kShaderChannelTangent);
        DrawUtil::DrawTextMeshRaw(channels, *quad, larger);
        CHECK_EQUAL(0u, device.draws.size());
    }

    TEST_FIXTURE(DrawMeshFixture, DrawTextMeshRaw_DrawsSubMeshZeroOnOtherDevices)
    {
        Mesh* mesh = NewThreeSubMeshMesh();
        // This fixture's device is the null renderer, so the mesh's own buffers are drawn and the
        // channel mask plays no part.
        DrawUtil::DrawTextMeshRaw(channels, *mesh, 1u << kShaderChannelVertex);
        CHECK_EQUAL(1u, device.draws.size());
        if (device.draws.size() == 1)
        {
            CHECK_EQUAL(FirstByteOf(*mesh, 0), device.draws[0].range.firstIndexByte);
            // An announced sub-mesh, instead of the initial -100, shows that the draw went through
            // DrawMeshBuffersRaw.
            CHECK_EQUAL(0, device.draws[0].drawInfoSubMesh);
        }
    }
}

namespace drawutilgpusamples
{
    // Counts the GPU sample points a profiled frame takes.
    struct CountingGPUTimers : GPUProfilerDevice
    {
        bool HasTimerQueries() override { return true; }
        // Hands out the address of an int as an opaque, non-null handle. After 64 queries the
        // addresses repeat, which does no harm because none of these functions looks at the handle
        // it is given.
        void* CreateTimerQuery() override { return &queries[created++ % kQueryCount]; }
        void DeleteTimerQuery(void*) override {}
        // Counts the calls alone; which query is measured does not matter to the test.
        void Measure(void*) override { ++measured; }
        uint64_t GetElapsed(void*, uint32_t) override { return 0; }
        void BeginTimerQueries() override {}
        void EndTimerQueries() override {}
        bool VRDisablesVSync() override { return false; }

        static const int kQueryCount = 64;
        int queries[kQueryCount] = {};
        int created = 0;
        int measured = 0;
    };

    // Built on the OpenGL text fixture so that a text mesh takes the dynamic buffer, while
    // DrawMeshRaw still draws from the mesh's own buffers.
    struct ProfiledTextMeshFixture : TextMeshFixture
    {
        ProfiledTextMeshFixture()
            : savedInstancing(GetGraphicsCaps().supportsInstancing),
              savedCompute(GetGraphicsCaps().supportsComputeShaders)
        {
            NorvoProfiler::Get().ResetForTests();
            // Queries left from earlier are freed before the hook changes, so that none of them
            // ends up with these timers.
            GPUProfiler::FreeAllTimerQueries();
            // keepDevice already holds the previous device, because members are initialised before
            // the constructor's body runs.
            gGPUProfilerDeviceHook.Install(&timers);
            // Both are forced on so that the procedural cases do not depend on the capabilities
            // found at start-up.
            GetGraphicsCaps().supportsInstancing = true;
            GetGraphicsCaps().supportsComputeShaders = true;
        }
        ~ProfiledTextMeshFixture()
        {
            NorvoProfiler::Get().ResetForTests();
            // Runs while the timers still exist and are still installed; both go only after this
            // body ends.
            GPUProfiler::FreeAllTimerQueries();
            GetGraphicsCaps().supportsInstancing = savedInstancing;
            GetGraphicsCaps().supportsComputeShaders = savedCompute;
        }

        // The GPU sample points one draw takes inside a profiled frame.
        int SamplesTakenBy(const std::function<void()>& draw)
        {
            NorvoProfiler::Get().SetModeFlags(kModeEnabled | kModePlaying | kModeGPU);
            NorvoProfiler::StartNewFrame(kModePlaying);
            // Read after the frame has started, and again straight after the draw, so samples
            // taken by starting or recording the frame are not counted.
            const int before = timers.measured;
            draw();
            const int taken = timers.measured - before;
            NorvoProfiler::RecordPreviousFrame(kModePlaying);
            NorvoProfiler::Get().ResetForTests();
            return taken;
        }

        CountingGPUTimers timers;
        // Installs the value already in the slot, so it changes nothing by itself; its purpose is
        // to put that value back at the end. Being declared after timers, it is destroyed before
        // them, and the slot never points at destroyed timers.
        ScopedHook<GPUProfilerDevice*> keepDevice{gGPUProfilerDeviceHook, gGPUProfilerDeviceHook.Get()};
        bool savedInstancing;
        bool savedCompute;
    };
}

namespace SuiteDrawUtilTests
{
    using drawutilgpusamples::ProfiledTextMeshFixture;

    // Each draw's GPU time is charged to its own marker, not to whatever
    // sample point follows it.
    TEST_FIXTURE(ProfiledTextMeshFixture, EveryKindOfDraw_TakesOneGPUSampleInsideItsMarker)
    {
        Mesh* quad = NewQuad();
        const uint32_t held = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                              (1u << kShaderChannelTexCoord0);
        // The lambdas capture by reference, which holds because they run only inside this test.
        const struct
        {
            const char* draw;
            std::function<void()> run;
        } cases[] = {
            {"mesh", [&] { DrawUtil::DrawMeshRaw(channels, *quad, 0, 0, nullptr); }},
            {"text mesh through the dynamic buffer", [&] { DrawUtil::DrawTextMeshRaw(channels, *quad, held); }},
            {"procedural", [&] { DrawUtil::DrawProcedural(kPrimitiveTriangles, 3, 1); }},
            {"procedural indirect",
             [&] { DrawUtil::DrawProceduralIndirect(kPrimitiveTriangles, ComputeBufferID(7), 0); }},
        };
        // Collects every mismatch, so one failure names all the draws concerned, for example
        // "mesh: 0 samples; ".
        std::string wrong;
        for (const auto& c : cases)
        {
            const int taken = SamplesTakenBy(c.run);
            if (taken != 1)
                wrong += std::string(c.draw) + ": " + std::to_string(taken) + " samples; ";
        }
        CHECK_EQUAL("", wrong);
    }
}
