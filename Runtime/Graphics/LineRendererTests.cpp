/*
 * Tests the line renderer from its setters and stored data through to the vertices it hands to the
 * graphics device. The stored-form structs write the fields a line is expected to have, so reading
 * them into a real LineRenderer and writing it back checks names, order and byte layout. The
 * drawing tests use LineDrawFixture: culling output or Render starts the geometry jobs, a
 * recording device keeps the job groups and draws, and the tests read the vertex bytes back. A
 * camera must be made current before a render call, while Schedule takes its camera as an
 * argument.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RendererStoredForm.h"
#include "Runtime/Graphics/RendererTestScene.h"
#include "Runtime/Graphics/SpriteDrawDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Both texts must match what the setters log, because the tests announce them as expected
    // messages before making the call.
    const char* const kNegativeCountError = "LineRenderer.SetVertexCount: Vertex count can't be set to negative value!";
    const char* const kIndexError = "LineRenderer.SetPosition index out of bounds!";

    // Stand-alone copy of the nested parameter block. Each colour byte has a value of its own
    // within its colour, so channels read in the wrong order give a different packed colour
    // instead of passing by luck.
    struct StoredLineParameters
    {
        float startWidth = 0.25F;
        float endWidth = 3.0F;
        StoredColorBytes startColor{{10, 20, 30, 40}};
        StoredColorBytes endColor{{200, 150, 100, 50}};

        static const char* GetTypeString() { return "LineParameters"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // A binary stream is read by position, so this order is part of the format. The names
            // count for the reader that matches fields by name, and their mixed styles have to
            // stay as they are.
            transfer.Transfer(startWidth, "startWidth");
            transfer.Transfer(endWidth, "endWidth");
            transfer.Transfer(startColor, "m_StartColor");
            transfer.Transfer(endColor, "m_EndColor");
        }
    };

    // Expected stored layout of a whole line: the common renderer fields, then positions,
    // parameters and the space flag. The default values are what the reading tests look for
    // afterwards, so changing one here means changing the matching checks.
    struct StoredLineRenderer : StoredRenderer
    {
        std::vector<Vector3f> positions = {Vector3f(1, 2, 3), Vector3f(-4, 5, 6), Vector3f(7, -8, 9)};
        StoredLineParameters parameters;
        bool useWorldSpace = true;
        // Older data stored the flag under another name.
        const char* worldSpaceName = "m_UseWorldSpace";

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The base fields go first. The damaged-count test relies on it: the size of the base
            // part alone gives the byte offset of the position count.
            StoredRenderer::Transfer(transfer);
            transfer.Transfer(positions, "m_Positions");
            transfer.Transfer(parameters, "m_Parameters");
            transfer.Transfer(useWorldSpace, worldSpaceName);
        }
    };

    typedef dynamic_array<std::uint8_t> Bytes;

    void CheckLineRendererColor(const ColorRGBA32& expected, const ColorRGBA32& actual)
    {
        // Comparing the packed 32-bit value covers the four channels in one check.
        CHECK_EQUAL(expected.GetPacked(), actual.GetPacked());
    }

    // A camera drawing with a view of the test's choosing, current for the
    // render manager while the fixture lives.
    struct LineDrawFixture : TestFixtureBase
    {
        LineDrawFixture() : savedCaps(GetGraphicsCaps())
        {
            // The tests compare colour channels of the raw vertex bytes, so they need one fixed
            // channel order whatever the caps said before. The destructor puts the saved caps
            // back.
            GetGraphicsCaps().swizzleVertexColors = false;
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
            channels.Bind(kShaderChannelColor, kVertexCompColor);
            channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        }
        ~LineDrawFixture() override
        {
            // This body runs before the members are destroyed, so the camera is cleared and the
            // vertex formats are released while the test device is still installed.
            if (RenderManager* manager = GetRenderManagerPtr())
                manager->SetCurrentCamera(nullptr);
            GetMeshVertexFormatManager().ReleaseAll();
            GetGraphicsCaps() = savedCaps;
        }

        Camera* NewCamera(const Matrix4x4f& view = Matrix4x4f::identity)
        {
            Camera* camera = NewTestObject<Camera>(true);
            // Setting the matrix directly lets a test pick the view without placing a transform.
            // With the identity, camera space and world space have the same numbers.
            camera->SetWorldToCameraMatrix(view);
            return camera;
        }

        void MakeCurrent(Camera* camera)
        {
            REQUIRE CHECK(GetRenderManagerPtr() != nullptr);
            GetRenderManager().SetCurrentCamera(camera);
        }

        // count positions along +x at z = -5 (in front of an identity camera).
        LineRenderer* NewLine(int count)
        {
            // Reset puts the line in world space with white end colours, so the positions set
            // below are the ones the camera's view matrix is applied to. With a count of 3 the
            // points are x = 0, 1 and 2.
            LineRenderer* line = NewTestObject<LineRenderer>(true);
            line->Reset();
            line->SetVertexCount(count);
            for (int i = 0; i < count; ++i)
                line->SetPosition(i, Vector3f(float(i), 0.0F, -5.0F));
            return line;
        }

        void Schedule(std::vector<BaseRenderer*> renderers, Camera& camera)
        {
            // Enters where culling hands over its visible renderers, so a test can start the
            // geometry jobs without running a real cull. The vector is taken by value, which gives
            // the call a writable array of its own.
            LineRenderer::RendererCullingOutputReady(renderers.data(), int(renderers.size()), &camera);
        }

        // The vertices of every draw so far.
        std::vector<LineVertex> DrawnVertices(size_t draw)
        {
            std::vector<LineVertex> vertices;
            // Gives the vertices of the single draw with this index, or an empty list if there was
            // no such draw, so callers check the size before indexing.
            if (draw >= device.draws.size())
                return vertices;
            // The recorded range is plain bytes, so it is copied into typed vertices instead of
            // being cast. The division drops a trailing part that is smaller than one vertex.
            const std::vector<uint8_t>& bytes = device.draws[draw].rangeVertexBytes;
            vertices.resize(bytes.size() / sizeof(LineVertex));
            memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(LineVertex));
            return vertices;
        }

        // The order of these members matters. The device exists before the scope that installs it,
        // the caps are saved after that, and destruction in reverse ends the scope before the
        // device goes away.
        SpriteDrawDevice device;
        ScopedGfxDeviceForTests scope{&device, &device};
        GraphicsCaps savedCaps;
        ChannelAssigns channels;
    };
}

SUITE(LineRendererTests)
{
    TEST_FIXTURE(TestFixtureBase, Reset_GivesAVisibleWorldSpaceLineOfTwoWhitePoints_KeepingTheWidths)
    {
        LineRenderer* line = NewTestObject<LineRenderer>(true);
        // Visibility, space, count and colours are first moved away from what Reset should give,
        // so the checks below can't pass on values left from construction. A count of 0 also hides
        // the line, which makes the visibility check meaningful.
        line->SetUseWorldSpace(false);
        line->SetVertexCount(0);
        line->SetColors(ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8));
        line->SetWidth(0.5F, 2.0F);
        line->Reset();
        CHECK(line->GetVisible());
        CHECK(line->GetUseWorldSpace());
        REQUIRE CHECK_EQUAL(2, line->GetVertexCount());
        CHECK_EQUAL(1.0F, line->GetPositions()[1].z);
        CHECK_EQUAL(0xFFFFFFFFu, line->GetParameters().startColor.GetPacked());
        CHECK_EQUAL(0xFFFFFFFFu, line->GetParameters().endColor.GetPacked());
        CHECK_EQUAL(0.5F, line->GetParameters().startWidth);
        CHECK_EQUAL(2.0F, line->GetParameters().endWidth);
    }

    // One line runs through the cases in sequence, so each count is applied on top of the previous
    // one. The final 0 follows the largest count and shows that a line which was visible is hidden
    // again.
    TEST_FIXTURE(TestFixtureBase, SetVertexCount_NegativeIsZero_HugeIsCut_VisibleFromTwo)
    {
        const struct
        {
            int count;
            int expected;
            const char* error;
        } cases[] = {
            {-3, 0, kNegativeCountError},
            {1, 1, nullptr},
            {2, 2, nullptr},
            {INT_MAX, int(kMaxLinePoints), "LineRenderer.SetVertexCount: Vertex count 2147483647 is more than a line can draw"},
            {0, 0, nullptr},
        };
        LineRenderer* line = NewTestObject<LineRenderer>(true);
        for (const auto& c : cases)
        {
            // The expectation has to be registered before the call that logs. Rows with a null
            // error register nothing.
            if (c.error != nullptr)
                ExpectLogMessageTriggeredByTest(LogType_Error, c.error);
            line->SetVertexCount(c.count);
            CHECK_EQUAL(c.expected, line->GetVertexCount());
            CHECK_EQUAL(c.expected > 1, line->GetVisible());
        }
        // Growing keeps what was there.
        line->SetVertexCount(2);
        // The second point is marked, then the count goes from 2 to 5. Finding x = 4 still in
        // place shows that resizing keeps the old points.
        line->SetPosition(1, Vector3f(4, 5, 6));
        line->SetVertexCount(5);
        CHECK_EQUAL(4.0F, line->GetPositions()[1].x);
    }

    TEST_FIXTURE(TestFixtureBase, SetPositions_CopiesAtMostTheCount_SetPositionOutsideStoresNothing)
    {
        LineRenderer* line = NewTestObject<LineRenderer>(true);
        line->SetVertexCount(3);
        const Vector3f five[5] = {Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0), Vector3f(4, 0, 0), Vector3f(5, 0, 0)};
        // Five points offered to a line of three log one index error, yet the first three are
        // stored: the last one kept is x = 3. The count does not grow to fit.
        ExpectLogMessageTriggeredByTest(LogType_Error, kIndexError);
        line->SetPositions(five, 5);
        REQUIRE CHECK_EQUAL(3, line->GetVertexCount());
        CHECK_EQUAL(3.0F, line->GetPositions()[2].x);

        // These are the nearest indices outside the range 0 to 2. The checks after the next call
        // would find a 9 if the third point had been overwritten.
        for (int index : {-1, 3})
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, kIndexError);
            line->SetPosition(index, Vector3f(9, 9, 9));
        }
        // A shorter array replaces only the front. Values 4 and 5 land in the first two points,
        // and the third keeps the 3 from the earlier call.
        line->SetPositions(five + 3, 2);
        CHECK_EQUAL(4.0F, line->GetPositions()[0].x);
        CHECK_EQUAL(5.0F, line->GetPositions()[1].x);
        CHECK_EQUAL(3.0F, line->GetPositions()[2].x);
    }

    TEST_FIXTURE(TestFixtureBase, Bounds_BoxOfThePositionsInTheirSpace_NoPositionsAZeroBox)
    {
        RecordingRendererScene scene;
        Norvo::GameObject& gameObject = CreateGameObject("Line", "Transform", "LineRenderer", nullptr);
        LineRenderer& line = *static_cast<LineRenderer*>(gameObject.QueryComponentImplementation(LineRenderer::kClassID));
        // The object is moved 10 along x so that world and local boxes differ. The points span x
        // -1 to 1, y 0 to 2 and z 3 to 5, which gives centre (0, 1, 4) and extent (1, 1, 1).
        gameObject.GetTransformPtr()->SetPosition(Vector3f(10, 0, 0));
        line.SetVertexCount(2);
        line.SetPosition(0, Vector3f(1, 2, 3));
        line.SetPosition(1, Vector3f(-1, 0, 5));

        AABB world, local;
        line.GetWorldAABB(world);
        line.GetLocalAABB(local);
        CHECK_EQUAL(0.0F, world.GetCenter().x);
        CHECK_EQUAL(4.0F, world.GetCenter().z);
        CHECK_EQUAL(1.0F, world.GetExtent().y);
        // The points are in world space here, so the local box is the world box taken back through
        // the transform: 0 - 10 = -10.
        CHECK_EQUAL(-10.0F, local.GetCenter().x);

        // The same numbers read as local positions.
        line.SetUseWorldSpace(false);
        line.GetWorldAABB(world);
        line.GetLocalAABB(local);
        CHECK_EQUAL(10.0F, world.GetCenter().x);
        CHECK_EQUAL(0.0F, local.GetCenter().x);
        // Switching the space changes how the points are read, not the points themselves, so the
        // stored x is still 1.
        CHECK_EQUAL(1.0F, line.GetPositions()[0].x);

        // With no points there is no minimum or maximum to take. The result has to be a finite box
        // of zero size at the object's position, x = 10 in local mode, and not an inverted or
        // infinite one.
        line.SetVertexCount(0);
        line.GetWorldAABB(world);
        CHECK(IsFinite(world.GetCenter()) && IsFinite(world.GetExtent()));
        CHECK_EQUAL(10.0F, world.GetCenter().x);
        CHECK_EQUAL(0.0F, world.GetExtent().x);
        // This object was made with CreateGameObject and not NewTestObject, so the test destroys
        // it itself.
        DestroyObjectHighLevel(&gameObject, true);
    }

    TEST_FIXTURE(TestFixtureBase, EveryReaderTakesTheStoredForm_ColoursInStoredByteOrder_AndWritesItBack)
    {
        typedef void Reader(StoredLineRenderer&, LineRenderer&);
        // The two streamed readers also return a size that must equal the number of bytes written,
        // so a field skipped or read twice fails there even if the values checked below happen to
        // look right.
        Reader* const readers[] = {
            [](StoredLineRenderer& s, LineRenderer& r) { CHECK_EQUAL(WriteStoredForm<false>(s).size(), ReadStoredFormStreamed<false>(s, r)); },
            [](StoredLineRenderer& s, LineRenderer& r) { CHECK_EQUAL(WriteStoredForm<true>(s).size(), ReadStoredFormStreamed<true>(s, r)); },
            [](StoredLineRenderer& s, LineRenderer& r) { ReadStoredFormSafely(s, "LineRenderer", r); },
        };
        StoredLineRenderer stored;
        const Bytes expected = WriteStoredForm<false>(stored);
        for (Reader* read : readers)
        {
            LineRenderer* line = NewTestObject<LineRenderer>(true);
            read(stored, *line);
            REQUIRE CHECK_EQUAL(3, line->GetVertexCount());
            CHECK_EQUAL(-8.0F, line->GetPositions()[2].y);
            CHECK_EQUAL(0.25F, line->GetParameters().startWidth);
            CHECK_EQUAL(3.0F, line->GetParameters().endWidth);
            CheckLineRendererColor(ColorRGBA32(10, 20, 30, 40), line->GetParameters().startColor);
            CheckLineRendererColor(ColorRGBA32(200, 150, 100, 50), line->GetParameters().endColor);
            CHECK(line->GetUseWorldSpace());
            // The order of -7 comes from the base stored renderer, so this check shows that the
            // fields ahead of the line's own were read too.
            CHECK_EQUAL(-7, line->GetSortingOrder());

            // Writing the line again and comparing bytes catches what the single checks miss, such
            // as a field that is read but written in another place or form.
            const Bytes written = WriteStoredForm<false>(*line);
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));
        }
    }

    TEST_FIXTURE(TestFixtureBase, TypeTree_EndsWithThePositionsTheParametersAndTheSpace)
    {
        LineRenderer* line = NewTestObject<LineRenderer>(true);
        const std::string fields = RendererTypeTreeFields(*line);
        const std::string tail = "m_SortingOrder:SInt16:1 m_Positions:vector:0 m_Parameters:LineParameters:0 m_UseWorldSpace:bool:0 ";
        // Only the end of the field list is compared, so the base renderer's earlier fields may
        // change. The length is checked first because the subtraction is unsigned and would wrap
        // on a shorter string.
        REQUIRE CHECK(fields.size() > tail.size());
        CHECK_EQUAL(tail, fields.substr(fields.size() - tail.size()));
    }

    TEST_FIXTURE(TestFixtureBase, OlderDataWithWorldSpace_KeepsTheStoredFlag)
    {
        for (bool flag : {true, false})
        {
            StoredLineRenderer stored;
            stored.worldSpaceName = "m_WorldSpace";
            stored.useWorldSpace = flag;
            LineRenderer* line = NewTestObject<LineRenderer>(true);
            // The line starts with the opposite flag, so a reader that didn't recognise the older
            // name would leave the wrong value and fail. Both flag values are tried for the same
            // reason.
            line->SetUseWorldSpace(!flag);
            ReadStoredFormSafely(stored, "LineRenderer", *line);
            CHECK_EQUAL(flag, line->GetUseWorldSpace());
        }
    }

    TEST_FIXTURE(TestFixtureBase, ADamagedPositionCount_IsBoundedByTheBytesLeft)
    {
        StoredLineRenderer stored;
        Bytes bytes = WriteStoredForm<false>(stored);
        // The count sits just before the three positions' 36 bytes.
        const size_t renderer = WriteStoredForm<false>(static_cast<StoredRenderer&>(stored)).size();
        // A count of 0x40000000 points at 12 bytes each is 12 GiB, and the low 32 bits of that
        // product are zero. A size check done in 32 bits would therefore let it through, while
        // only a few dozen bytes are really left.
        const uint32_t damaged = 0x40000000u;
        memcpy(bytes.data() + renderer, &damaged, 4);

        LineRenderer* line = NewTestObject<LineRenderer>(true);
        {
            logtest::LogCapture quiet;
            MemoryCacheReader source(bytes);
            StreamedBinaryRead<false> reader;
            CachedReader& cache = reader.Init(kNoTransferInstructionFlags, line->GetMemoryLabel());
            cache.InitRead(source, 0, bytes.size());
            line->VirtualRedirectTransfer(reader);
            cache.End();
        }
        // The damaged count must leave no points at all, not a partly filled array. Waking the
        // object afterwards has to bring the visibility in line with that empty list.
        CHECK_EQUAL(0, line->GetVertexCount());
        line->AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK(!line->GetVisible());
    }

    TEST_FIXTURE(LineDrawFixture, Render_BuildsForTheCurrentCamera_DrawsItsStripInCameraSpace)
    {
        Camera* camera = NewCamera();
        MakeCurrent(camera);
        LineRenderer* line = NewLine(3);
        line->SetColors(ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 255, 0));
        // Nothing was scheduled by culling, so Render has to start the geometry job itself. Each
        // point becomes two strip vertices, so three points give the 6 checked below.
        line->Render(0, channels);

        REQUIRE CHECK_EQUAL(1u, device.jobGroups.size());
        CHECK_EQUAL(6u, device.jobGroups[0][0]);
        REQUIRE CHECK_EQUAL(1u, device.draws.size());
        CHECK_EQUAL(uint32_t(kPrimitiveTriangleStrip), uint32_t(device.draws[0].range.topology));
        const std::vector<LineVertex> v = DrawnVertices(0);
        REQUIRE CHECK_EQUAL(6u, v.size());
        // Vertices 4 and 5 belong to the third point, x = 2, and lie half the width of 1 to either
        // side. Vertex 2 belongs to the middle point, where red is halfway from 255 to 0, 127.5,
        // stored as 128.
        CHECK_EQUAL(2.0F, v[4].position.x);
        CHECK_CLOSE(0.5F, std::fabs(v[4].position.y), 1e-6F);
        CHECK_EQUAL(128, int(v[2].color.r));

        // Drawn again for the same camera in the same frame: no new build.
        line->Render(0, channels);
        CHECK_EQUAL(1u, device.jobGroups.size());
        CHECK_EQUAL(2u, device.draws.size());
    }

    TEST_FIXTURE(LineDrawFixture, ASecondCameraInTheSameFrame_RebuildsInItsSpace)
    {
        Camera* first = NewCamera();
        Matrix4x4f moved = Matrix4x4f::identity;
        // This element moves the view by 2 along y. A strip built for the first camera would be
        // centred on y = 0, so an average of 2 for the first vertex pair proves that the second
        // camera got its own build.
        moved.Get(1, 3) = 2.0F;
        Camera* second = NewCamera(moved);
        LineRenderer* line = NewLine(2);
        MakeCurrent(first);
        line->Render(0, channels);
        MakeCurrent(second);
        line->Render(0, channels);
        REQUIRE CHECK_EQUAL(2u, device.jobGroups.size());
        const std::vector<LineVertex> v = DrawnVertices(1);
        REQUIRE CHECK_EQUAL(4u, v.size());
        CHECK_CLOSE(2.0F, (v[0].position.y + v[1].position.y) * 0.5F, 1e-6F);
    }

    TEST_FIXTURE(LineDrawFixture, Batches_HoldAtMost128Lines_EachAtItsOwnOffset_ShortLinesLeftOut)
    {
        Camera* camera = NewCamera();
        std::vector<BaseRenderer*> renderers;
        for (int i = 0; i < 130; ++i)
            renderers.push_back(NewLine(i == 5 ? 1 : 2 + i % 3));
        Schedule(renderers, *camera);
        REQUIRE CHECK_EQUAL(2u, device.jobGroups.size());
        CHECK_EQUAL(128u, device.jobGroups[0].size());
        CHECK_EQUAL(1u, device.jobGroups[1].size());

        // The entries share the first chunk back to back.
        uint32_t offset = 0;
        for (int i = 0; i < 4; ++i)
        {
            LineRenderer& line = static_cast<LineRenderer&>(*renderers[size_t(i)]);
            CHECK_EQUAL(offset, line.GetLineChunkState().vertexOffset);
            // A point takes 48 bytes, two vertices of 24. The first four lines have 2, 3, 4 and 2
            // points, so their offsets are 0, 96, 240 and 432.
            offset += uint32_t(line.GetVertexCount()) * 48;
        }
        MakeCurrent(camera);
        RenderMultipleMeshData data;
        std::vector<BatchInstanceData> instances(renderers.size());
        for (size_t i = 0; i < renderers.size(); ++i)
            instances[i].renderer = renderers[i];
        data.instances = instances.data();
        data.instanceCount = instances.size();
        // Drawing uses the chunks already built for this camera: there are 129 draws, one for each
        // line that has a strip, and the number of job groups stays at 2.
        static_cast<LineRenderer*>(renderers[0])->RenderMultiple(data, channels);
        CHECK_EQUAL(129u, device.draws.size());
        CHECK_EQUAL(2u, device.jobGroups.size());
    }

    TEST_FIXTURE(LineDrawFixture, ALineLargerThanAChunk_IsSkippedAndReportedOnce_BatchesCloseBeforeTheLimit)
    {
        Camera* camera = NewCamera();
        // Loaded data is bounded by the file only, not by the setter.
        StoredLineRenderer stored;
        // One point over the limit, 1398102. The data goes in through the reader because
        // SetVertexCount would have cut it to the maximum.
        stored.positions.assign(size_t(kMaxLinePoints) + 1, Vector3f(0, 0, -5));
        LineRenderer* huge = NewTestObject<LineRenderer>(true);
        ReadStoredFormStreamed<false>(stored, *huge);
        REQUIRE CHECK_EQUAL(int(kMaxLinePoints) + 1, huge->GetVertexCount());
        // Two lines of more than half a chunk each cannot share one.
        LineRenderer* a = NewLine(2);
        // Half the limit rounded down is 699050, so each line has 699051 points. Together they
        // need 1398102, one more than a chunk holds, so the batch must close after the first line.
        a->SetVertexCount(int(kMaxLinePoints / 2) + 1);
        LineRenderer* b = NewLine(2);
        b->SetVertexCount(int(kMaxLinePoints / 2) + 1);

        ExpectLogMessageTriggeredByTest(LogType_Error, "LineRenderer has 1398102 positions, more than one dynamic vertex buffer "
                                                       "chunk holds");
        Schedule({huge, a, b}, *camera);
        // The two groups belong to the two smaller lines, since the huge one starts no job. The
        // second line begins at offset 0 because it opens a new chunk.
        REQUIRE CHECK_EQUAL(2u, device.jobGroups.size());
        CHECK_EQUAL(1u, device.jobGroups[0].size());
        CHECK_EQUAL(0u, b->GetLineChunkState().vertexOffset);
        CHECK(a->GetLineChunkState().chunk.chunkID != b->GetLineChunkState().chunk.chunkID);

        // Next frame: not reported again.
        DynamicVBO::SwapDynamicVBOBuffersForNextFrame();
        Schedule({huge}, *camera);
        CHECK_EQUAL(2u, device.jobGroups.size());
    }
}
