/*
 * Exercises the billboard batch manager from both ends: its static math on matrices and property
 * values, and its draws as a recording device receives them. The device copies out property
 * vectors and instance IDs before passing each call to its base, which keeps the draws and job
 * groups. A fixture installs that device, submits instances at rising x positions and reads floats
 * back out of the raw vertex bytes. The expected numbers follow from the test quad, which has 4
 * vertices and 6 indices, and from a vertex of nine floats.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"
#include "Runtime/Graphics/Billboard/BillboardTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/SpriteDrawDevice.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    const float kBillboardTestPi = 3.14159265358979323846f;

    // Keeps what each draw's property copy said and which instance it named.
    class BillboardDrawDevice : public SpriteDrawDevice
    {
    public:
        // One record per property copy. An imageCount of 0 means that not even the first image's
        // coordinates were in the sheet.
        struct Properties
        {
            Vector4f info, size;
            int imageCount = 0;
            Vector4f lastImage;
        };

        void SetShaderPropertiesCopied(const ShaderPropertySheet& sheet) override
        {
            Properties copy;
            copy.info = VectorOf(sheet, "norvo_BillboardInfo");
            copy.size = VectorOf(sheet, "norvo_BillboardSize");
            // Probing stops at the first missing name, so imageCount is the length of the unbroken
            // run from index 0. The bound of 20 lies above the 16 images the shader may see; with
            // a bound of 16, a seventeenth entry would go unnoticed.
            for (int i = 0; i < 20; ++i)
            {
                if (!Has(sheet, ("norvo_BillboardImageTexCoords" + std::to_string(i)).c_str()))
                    break;
                copy.lastImage = VectorOf(sheet, ("norvo_BillboardImageTexCoords" + std::to_string(i)).c_str());
                copy.imageCount = i + 1;
            }
            // The values are copied out of the sheet here, so a record stays readable after the
            // caller has reused or dropped its sheet.
            properties.push_back(copy);
            SpriteDrawDevice::SetShaderPropertiesCopied(sheet);
        }
        void SetNextDrawCallInfo(int rendererInstanceID, int meshInstanceID, int subMeshIndex) override
        {
            // Only draws that name a renderer add an entry. A batch is expected to leave this list
            // empty, because one draw then stands for many instances.
            drawCallIDs.push_back(rendererInstanceID);
            SpriteDrawDevice::SetNextDrawCallInfo(rendererInstanceID, meshInstanceID, subMeshIndex);
        }

        // A negative offset means the sheet has no vector of that name.
        static bool Has(const ShaderPropertySheet& sheet, const char* name)
        {
            Prismal::FastPropertyName property;
            property.Init(name);
            return sheet.FindVectorOffset(property) >= 0;
        }
        static Vector4f VectorOf(const ShaderPropertySheet& sheet, const char* name)
        {
            Prismal::FastPropertyName property;
            property.Init(name);
            const int offset = sheet.FindVectorOffset(property);
            // A missing vector reads as -1 in all four components, so a check for a positive count
            // or size fails instead of reading at a bad offset.
            return offset >= 0 ? sheet.GetVectorValue(offset) : Vector4f(-1, -1, -1, -1);
        }

        std::vector<Properties> properties;
        std::vector<int> drawCallIDs;
    };

    struct BillboardBatchFixture : BillboardFixture
    {
        BillboardBatchFixture() { channels.Bind(kShaderChannelVertex, kVertexCompVertex); }
        // The destructor body runs before the members are destroyed, so the formats are released
        // while the recording device is still installed.
        ~BillboardBatchFixture() override { GetMeshVertexFormatManager().ReleaseAll(); }

        // count instances of data at x = 0, 1, 2 ...
        void Submit(const std::vector<const SharedBillboardData*>& shapes)
        {
            // The instances share the factors 2 and 3 and the rotation 0.5; only x tells them
            // apart, so a vertex's first float shows which instance wrote it.
            BillboardBatchManager& manager = BillboardBatchManager::Get();
            manager.BeginBatch(shapes.size());
            for (size_t i = 0; i < shapes.size(); ++i)
                CHECK(manager.AddBatchInstance(*shapes[i], Vector3f(float(i), 0, 0), 2.0f, 3.0f, 0.5f, 0.0f));
            manager.EndBatchAndSubmit(channels);
        }
        std::vector<const SharedBillboardData*> Copies(const BillboardAsset& asset, size_t count)
        {
            // The same pointer is repeated, which is what lets the manager treat the instances as
            // one group. The pointers take no reference on the data, so use them before the asset
            // changes.
            return std::vector<const SharedBillboardData*>(count, &asset.GetBillboardData());
        }

        static float FloatAt(const std::vector<uint8_t>& bytes, size_t vertex, size_t component)
        {
            float value;
            // The bytes are copied rather than read through a float pointer, which avoids
            // alignment and aliasing trouble. With the 36-byte stride, vertex 2, component 5
            // starts at byte 2 * 36 + 5 * 4 = 92.
            memcpy(&value, bytes.data() + vertex * BillboardBatchManager::kVertexStride + component * 4, sizeof(value));
            return value;
        }

        // The device is declared before the scope that points at it. Members are destroyed in
        // reverse order, so the scope ends while the device still exists.
        BillboardDrawDevice device;
        ScopedGfxDeviceForTests scope{&device, &device};
        ChannelAssigns channels;
    };

    // Compares the sum of the three absolute differences, so the tolerance is shared by the axes
    // and not granted to each.
    bool BillboardNear(const Vector3f& a, const Vector3f& b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < 1e-5f; }
}

// The tests reach the manager through Get(), so its state can outlast a test. Each test that
// begins a batch therefore also ends it.
SUITE(BillboardBatchManagerTests)
{
    // The expected angle is that of the normal in the xz plane, measured from +x towards +z and
    // wrapped to start at 0. A normal of (0, 0, 1) gives pi / 2, and (0, 0, -1) gives -pi / 2,
    // which wraps to 3 pi / 2.
    TEST(FacingFrame_FollowsTheCameraAboutTheVerticalAxis)
    {
        Matrix4x4f flipped = Matrix4x4f::identity;
        flipped.Get(2, 2) = -1.0f;
        // Looking straight down: the third row is the vertical.
        Matrix4x4f down = Matrix4x4f::identity;
        down.Get(0, 0) = 0.0f;
        // With a vertical third row there is no horizontal direction left to take the normal from,
        // so the frame must come from the first row. Its length of 2 is deliberate: the tangent is
        // expected to keep it, as (0, 0, 2), while the normal still comes out with length 1.
        down.Get(0, 2) = 2.0f;
        down.Get(1, 1) = 0.0f;
        down.Get(1, 2) = 1.0f;
        down.Get(2, 1) = -1.0f;
        down.Get(2, 2) = 0.0f;
        struct Case
        {
            Matrix4x4f view;
            Vector3f tangent, normal;
            float angle;
        };
        const Case cases[] = {
            {Matrix4x4f::identity, Vector3f(-1, 0, 0), Vector3f(0, 0, 1), kBillboardTestPi / 2},
            {flipped, Vector3f(1, 0, 0), Vector3f(0, 0, -1), 3 * kBillboardTestPi / 2},
            {down, Vector3f(0, 0, 2), Vector3f(1, 0, 0), 0.0f},
        };
        for (const Case& c : cases)
        {
            Vector3f tangent, normal;
            float angle;
            BillboardBatchManager::CalculateBillboardProperties(c.view, tangent, normal, angle);
            CHECK(BillboardNear(c.tangent, tangent));
            CHECK(BillboardNear(c.normal, normal));
            CHECK_CLOSE(c.angle, angle, 1e-5f);
        }
        // An angle just below 0 comes out just below 2 pi, never at it.
        Matrix4x4f almost = Matrix4x4f::identity;
        almost.Get(2, 0) = 1.0f;
        // Floats near 2 pi are about 4.8e-7 apart, so adding 2 pi to an angle of -1e-7 rounds to 2
        // pi itself. The case therefore needs more than a plain wrap to stay below the upper end.
        almost.Get(2, 2) = -1e-7f;
        Vector3f tangent, normal;
        float angle;
        BillboardBatchManager::CalculateBillboardProperties(almost, tangent, normal, angle);
        CHECK(angle < 2 * kBillboardTestPi && angle > 2 * kBillboardTestPi - 1e-3f);
    }

    TEST(ShaderProps_SetTheKeywordAndVectors_TheGuardPutsBackOnlyWhatItApplied)
    {
        BillboardBatchManager& manager = BillboardBatchManager::Get();
        const int keyword = manager.GetFaceCameraPositionKeyword();
        ShaderKeywordSet keywords;
        BuiltinShaderParamValues values;
        // The position goes to the xyz of the camera parameters and the facing angle to w, here pi
        // / 2 for the identity view.
        BillboardBatchManager::SetBillboardShaderProps(keywords, values, true, Matrix4x4f::identity, Vector3f(1, 2, 3));
        CHECK(keywords.IsEnabled(keyword));
        const Vector4f normal = values.GetVectorParam(kShaderVecNorvoBillboardNormal);
        const Vector4f tangent = values.GetVectorParam(kShaderVecNorvoBillboardTangent);
        const Vector4f camera = values.GetVectorParam(kShaderVecNorvoBillboardCameraParams);
        CHECK(normal.z == 1.0f && normal.w == 0.0f && tangent.x == -1.0f && tangent.w == 0.0f);
        CHECK(camera.x == 1.0f && camera.y == 2.0f && camera.z == 3.0f);
        CHECK_CLOSE(kBillboardTestPi / 2, camera.w, 1e-5f);
        {
            // Apply switches the keyword off and moves the camera to the origin. Leaving the block
            // must bring back both the keyword and the x of 1 set above.
            AutoBillboardShaderProps guard(keywords, values);
            guard.Apply(false, Matrix4x4f::identity, Vector3f(0, 0, 0));
            CHECK(!keywords.IsEnabled(keyword));
            CHECK_EQUAL(0.0f, values.GetVectorParam(kShaderVecNorvoBillboardCameraParams).x);
        }
        CHECK(keywords.IsEnabled(keyword));
        CHECK_EQUAL(1.0f, values.GetVectorParam(kShaderVecNorvoBillboardCameraParams).x);
        {
            // Not applied: later changes stay.
            AutoBillboardShaderProps guard(keywords, values);
            keywords.Disable(keyword);
        }
        CHECK(!keywords.IsEnabled(keyword));
    }

    // The sheet starts with an unrelated float to show that it is emptied first; otherwise values
    // from an earlier use would reach the shader.
    TEST_FIXTURE(BillboardFixture, MakeTempProperties_ReplacesTheSheetWithTheAssetsValuesAndTheCamerasFacing)
    {
        BillboardAsset* asset = NewQuadAsset();
        asset->SetImages(Images(2));
        // Unattached, the camera looks down -z from the origin.
        Camera* camera = NewTestObject<Camera>(true);
        ShaderPropertySheet sheet(kMemTempAlloc);
        Prismal::FastPropertyName stale;
        stale.Init("_Stale");
        sheet.SetFloat(stale, 1.0f);
        BillboardBatchManager::MakeTempProperties(sheet, *camera, asset->GetBillboardData());
        CHECK(sheet.FindFloatOffset(stale) < 0);
        CHECK_EQUAL(2.0f, BillboardDrawDevice::VectorOf(sheet, "norvo_BillboardInfo").x);
        CHECK_EQUAL(4.0f, BillboardDrawDevice::VectorOf(sheet, "norvo_BillboardSize").y);
        CHECK(BillboardDrawDevice::Has(sheet, "norvo_BillboardImageTexCoords1"));
        // This camera's view gives the same frame as the flipped matrix in the facing test:
        // tangent +x, normal -z and angle 3 pi / 2.
        CHECK_EQUAL(1.0f, BillboardDrawDevice::VectorOf(sheet, "norvo_BillboardTangent").x);
        CHECK_EQUAL(-1.0f, BillboardDrawDevice::VectorOf(sheet, "norvo_BillboardNormal").z);
        CHECK_CLOSE(3 * kBillboardTestPi / 2, BillboardDrawDevice::VectorOf(sheet, "norvo_BillboardCameraParams").w, 1e-5f);
        const uint32_t hash = sheet.GetHash();
        // The stored hash must equal a freshly computed one, so the sheet has to be rehashed after
        // its last value is written.
        CHECK_EQUAL(hash, sheet.ComputeHash());
    }

    TEST(VertexFormat_IsPositionAndTwoTextureCoordinatesIn36Bytes)
    {
        BillboardBatchManager& manager = BillboardBatchManager::Get();
        // 25 is 1 + 8 + 16, one bit for each of the three channels. The position fills bytes 0 to
        // 11, the first texture coordinate 12 to 19 and the second, with four floats, 20 to 35.
        CHECK_EQUAL(25, int(BillboardBatchManager::kVertexChannelMask));
        CHECK_EQUAL(36u, manager.GetVertexStride());
        const VertexChannelsInfo& channels = manager.GetVertexChannels();
        CHECK_EQUAL(12, int(channels.channels[kShaderChannelTexCoord0].offset));
        CHECK_EQUAL(4, int(channels.channels[kShaderChannelTexCoord1].dimension));
        CHECK_EQUAL(20, int(channels.channels[kShaderChannelTexCoord1].offset));
    }

    TEST_FIXTURE(BillboardBatchFixture, DrawSingleBillboard_WritesTheShapeAtTheOriginWithTheFactors_AndNamesTheInstance)
    {
        BillboardAsset* asset = NewQuadAsset();
        asset->SetIndices(Indices({0, 1, 2, 0, 2, 3, 1, 2, 3}));
        asset->SetImages(Images(3));
        BillboardBatchManager::Get().DrawSingleBillboard(channels, asset->GetBillboardData(), 2.0f, 3.0f, 0.5f, 0.25f, 99);
        REQUIRE CHECK_EQUAL(1u, device.draws.size());
        const SpriteDrawDevice::Draw& draw = device.draws[0];
        REQUIRE CHECK_EQUAL(4u * 36u, draw.vertexBytes.size());
        // Vertex 2 is the quad's corner (1, 1). The order is instance position (3 floats), shape
        // corner (2), then width factor, height factor, rotation and fourth value.
        const float expected[9] = {0, 0, 0, 1, 1, 2, 3, 0.5f, 0.25f};
        for (int component = 0; component < 9; ++component)
            CHECK_EQUAL(expected[component], FloatAt(draw.vertexBytes, 2, component));
        // An index count that is no multiple of 6 draws in full.
        CHECK(draw.indices == std::vector<uint16_t>({0, 1, 2, 0, 2, 3, 1, 2, 3}));
        CHECK(device.drawCallIDs == std::vector<int>({99}));
        REQUIRE CHECK_EQUAL(1u, device.properties.size());
        const BillboardDrawDevice::Properties& properties = device.properties[0];
        CHECK_EQUAL(3.0f, properties.info.x);
        // The second value is images per radian. Multiplied by an angle it gives a place in the
        // image list: 3 / (2 pi) times pi is 1.5, halfway through three images.
        CHECK_CLOSE(3.0f / (2 * kBillboardTestPi), properties.info.y, 1e-6f);
        CHECK(properties.size.x == 2.0f && properties.size.y == 4.0f && properties.size.z == 1.0f);
        CHECK_EQUAL(3, properties.imageCount);
    }

    TEST_FIXTURE(BillboardBatchFixture, DrawSingleBillboard_MoreThan16Images_TheShaderSeesTheFirst16)
    {
        BillboardAsset* asset = NewQuadAsset();
        asset->SetImages(Images(20));
        BillboardBatchManager::Get().DrawSingleBillboard(channels, asset->GetBillboardData(), 1.0f, 1.0f, 0.0f, 0.0f, 1);
        REQUIRE CHECK_EQUAL(1u, device.properties.size());
        CHECK_EQUAL(16, device.properties[0].imageCount);
        // The last image seen is index 15. The count in the info vector is limited to 16 as well,
        // so it agrees with the coordinates that were sent.
        CHECK_EQUAL(15.0f, device.properties[0].lastImage.x);
        CHECK_EQUAL(16.0f, device.properties[0].info.x);
    }

    TEST_FIXTURE(BillboardBatchFixture, NothingToDraw_DrawsNothing)
    {
        BillboardAsset* asset = NewQuadAsset();
        BillboardBatchManager& manager = BillboardBatchManager::Get();
        const SharedBillboardData& data = asset->GetBillboardData();
        // A width of zero and a negative height both count as nothing to draw.
        manager.DrawSingleBillboard(channels, data, 0.0f, 1.0f, 0.0f, 0.0f, 1);
        manager.DrawSingleBillboard(channels, data, 1.0f, -1.0f, 0.0f, 0.0f, 1);
        manager.BeginBatch(4);
        CHECK(!manager.AddBatchInstance(data, Vector3f(0, 0, 0), 1.0f, 0.0f, 0.0f, 0.0f));
        // A refused instance does not close the batch. The caller must still end it, and ending an
        // empty batch submits neither a draw nor a job group.
        CHECK(manager.IsCollectingBatch());
        manager.EndBatchAndSubmit(channels);
        CHECK(!manager.IsCollectingBatch());
        // An undrawable shape: neither alone nor in a batch.
        BillboardAsset* broken = NewQuadAsset();
        // Index 9 lies outside the quad's vertices 0 to 3, which makes the whole shape undrawable.
        // The expectation is registered before the change, so that it is in place whenever the
        // message arrives.
        ExpectLogMessageTriggeredByTest(LogType_Error, "is not drawn");
        broken->SetIndices(Indices({0, 1, 9}));
        manager.DrawSingleBillboard(channels, broken->GetBillboardData(), 1.0f, 1.0f, 0.0f, 0.0f, 1);
        manager.BeginBatch(1);
        CHECK(!manager.AddBatchInstance(broken->GetBillboardData(), Vector3f(0, 0, 0), 1.0f, 1.0f, 0.0f, 0.0f));
        manager.EndBatchAndSubmit(channels);
        CHECK_EQUAL(0u, device.draws.size());
        CHECK_EQUAL(0u, device.jobGroups.size());
    }

    TEST_FIXTURE(BillboardBatchFixture, Batch_SplitsAGroupIntoJobsOfAtLeast512)
    {
        BillboardAsset* asset = NewQuadAsset();
        struct Case
        {
            size_t count;
            std::vector<uint32_t> jobInstances;
        };
        // The job count is the instance count divided by 512, rounded down, but at least 1. So
        // 1023 stays one job and 1024 becomes two, while 1537 makes three, with the odd instance
        // in the last.
        const Case cases[] = {{1, {1}},           {511, {511}},         {1023, {1023}},
                              {1024, {512, 512}}, {1100, {550, 550}}, {1537, {512, 512, 513}}};
        for (const Case& c : cases)
        {
            // The device keeps adding to its records, so they are cleared for each case. After the
            // loop, draws[0] therefore belongs to the case of 1537 instances.
            device.jobGroups.clear();
            device.draws.clear();
            Submit(Copies(*asset, c.count));
            REQUIRE CHECK_EQUAL(1u, device.jobGroups.size());
            std::vector<uint32_t> jobs;
            // The device reports vertices per job; a quad has four, so 2048 vertices mean 512
            // instances.
            for (uint32_t vertices : device.jobGroups[0])
                jobs.push_back(vertices / 4);
            CHECK(c.jobInstances == jobs);
            REQUIRE CHECK_EQUAL(1u, device.draws.size());
            CHECK_EQUAL(uint32_t(c.count * 6), device.draws[0].range.indexCount);
        }
        // The last instance of the largest case sits at x = 1536 and its
        // indices address its own vertices.
        const SpriteDrawDevice::Draw& draw = device.draws[0];
        CHECK_EQUAL(1536.0f, FloatAt(draw.vertexBytes, 1536 * 4, 0));
        // Instance 1536 owns vertices 6144 to 6147, and the quad's last index is 3, which gives
        // 6147.
        CHECK_EQUAL(1536 * 4 + 3, int(draw.indices.back()));
    }

    TEST_FIXTURE(BillboardBatchFixture, Batch_InstancesOfOneShapeGroupIntoOneDraw_IndicesStartAtZeroInEach)
    {
        BillboardAsset* a = NewQuadAsset();
        BillboardAsset* b = NewQuadAsset();
        // Indices first: they must stay inside the shape at every step.
        b->SetIndices(Indices({0, 1, 2}));
        b->SetVertices(Vertices({Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)}));
        const SharedBillboardData* da = &a->GetBillboardData();
        const SharedBillboardData* db = &b->GetBillboardData();
        // The shapes alternate, so grouping has to gather instances that were not added next to
        // each other.
        Submit({da, db, da, db});
        REQUIRE CHECK_EQUAL(2u, device.draws.size());
        // The second quad's indices are raised by 4 and the second triangle's by 3, the vertex
        // count of each shape. Draw 1 starts again at 0, although it shares the batch with draw 0.
        CHECK(device.draws[0].indices == std::vector<uint16_t>({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
        CHECK(device.draws[1].indices == std::vector<uint16_t>({0, 1, 2, 3, 4, 5}));
        // Instances in scan order: A at x 0 then 2, B at x 1 then 3.
        CHECK_EQUAL(2.0f, FloatAt(device.draws[0].vertexBytes, 4, 0));
        CHECK_EQUAL(3.0f, FloatAt(device.draws[1].vertexBytes, 3, 0));
        // Each instance carries its factors and rotation.
        CHECK_EQUAL(2.0f, FloatAt(device.draws[1].vertexBytes, 5, 5));
        CHECK_EQUAL(3.0f, FloatAt(device.draws[1].vertexBytes, 5, 6));
        CHECK_EQUAL(0.5f, FloatAt(device.draws[1].vertexBytes, 5, 7));
        // Properties are set once per group, as they belong to the shape. The world matrix is set
        // once for the whole batch, because the positions are already in the vertices.
        REQUIRE CHECK_EQUAL(2u, device.properties.size());
        CHECK(device.drawCallIDs.empty());
        CHECK_EQUAL(1u, device.CountOf("SetWorldMatrixAndType"));
    }

    TEST_FIXTURE(BillboardBatchFixture, Batch_AGroupHoldsNoMoreInstancesThan16BitIndicesReach)
    {
        // 65536 / 100 rounds down to 655, whose vertices end at index 65499. A shape with a single
        // vertex is capped at 65535 rather than 65536, and one without vertices gives 0 instead of
        // a division by zero.
        CHECK_EQUAL(655u, BillboardBatchManager::GetMaxGroupInstances(100, 3));
        CHECK_EQUAL(16384u, BillboardBatchManager::GetMaxGroupInstances(4, 6));
        CHECK_EQUAL(65535u, BillboardBatchManager::GetMaxGroupInstances(1, 3));
        CHECK_EQUAL(0u, BillboardBatchManager::GetMaxGroupInstances(0, 3));
        BillboardAsset* asset = NewTestObject<BillboardAsset>(true);
        dynamic_array<Vector2f> vertices(kMemTempAlloc);
        // All corners may coincide: the test looks at indices, and the shape only needs 100
        // vertices so that index 99 is valid.
        vertices.resize_initialized(100, Vector2f(0, 0));
        asset->SetVertices(vertices);
        asset->SetIndices(Indices({0, 1, 99}));
        Submit(Copies(*asset, 1000));
        // 1000 instances split into 655 and the remaining 345. The second group counts its
        // vertices from 0 again, so it ends at 344 * 100 + 99 = 34499.
        REQUIRE CHECK_EQUAL(2u, device.draws.size());
        CHECK_EQUAL(655u * 3u, device.draws[0].range.indexCount);
        CHECK_EQUAL(345u * 3u, device.draws[1].range.indexCount);
        CHECK_EQUAL(654 * 100 + 99, int(device.draws[0].indices.back()));
        CHECK_EQUAL(344 * 100 + 99, int(device.draws[1].indices.back()));
    }

    TEST_FIXTURE(BillboardBatchFixture, Batch_JobsKeepTheDataTheyDraw_WhileTheAssetChanges)
    {
        BillboardAsset* asset = NewQuadAsset();
        // This reference keeps the old data alive for the checks below. The asset gives up its own
        // when the height changes.
        SharedBillboardData* old = asset->AcquireBillboardData();
        Submit(Copies(*asset, 2));
        asset->SetHeight(9.0f);
        // The jobs are done and gave their references back.
        CHECK_EQUAL(1, old->GetRefCount());
        CHECK_EQUAL(4.0f, old->height);
        // Released only after the last read, since this is the one reference left.
        old->Release();
        REQUIRE CHECK_EQUAL(1u, device.properties.size());
        CHECK_EQUAL(4.0f, device.properties[0].size.y);
    }
}
