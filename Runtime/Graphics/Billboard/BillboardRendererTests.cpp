/*
 * Drives billboard renderers by hand and checks what they hand to a recording sprite device: the
 * number of draws, the raw vertex bytes and the world matrix calls. The assets are the quad from
 * BillboardFixture, so the expected bounds follow from width 2, height 4 and bottom 1. Most tests
 * use a bare renderer without a game object; those about world transforms or bounds attach one to
 * a real object. The shadow view hook is tested without the fixture, through the camera's hook
 * table.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"
#include "Runtime/Graphics/Billboard/BillboardTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RendererTestScene.h"
#include "Runtime/Graphics/SpriteDrawDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    // Member order matters: scope takes the address of device, so device is declared first and
    // destroyed after it. The destructor body runs before either goes, so the game objects are
    // destroyed while the test device is still installed.
    struct BillboardRendererFixture : BillboardFixture
    {
        BillboardRendererFixture() { channels.Bind(kShaderChannelVertex, kVertexCompVertex); }
        ~BillboardRendererFixture() override
        {
            for (int id : gameObjects)
                DestroyObjectHighLevel(Object::IDToPointer(id), true);
            GetMeshVertexFormatManager().ReleaseAll();
        }

        // Builds the renderer as a component beside a Transform, which the bare renderer of
        // NewRenderer does not have. The object's id is recorded so that the fixture destroys it,
        // and a test must not destroy it by another path without regard to that list.
        BillboardRenderer& NewAttachedRenderer(BillboardAsset* asset)
        {
            Norvo::GameObject& gameObject = CreateGameObject("Tree", "Transform", "BillboardRenderer", nullptr);
            gameObjects.push_back(gameObject.GetInstanceID());
            // The lookup is by the base class id. The cast holds because the only renderer created
            // on this object is a BillboardRenderer.
            BillboardRenderer& renderer = *static_cast<BillboardRenderer*>(gameObject.QueryComponentImplementation(Renderer::kClassID));
            renderer.SetBillboard(PPtr<BillboardAsset>(asset));
            return renderer;
        }

        // Reads one 4-byte float out of the recorded vertex bytes. With the 36-byte stride the
        // batching test expects, vertex 4 and component 5 lie at 4 * 36 + 5 * 4 = 164. There is no
        // bounds check, so check the draw's size first.
        static float FloatAt(const std::vector<uint8_t>& bytes, size_t vertex, size_t component)
        {
            float value;
            // Copying avoids reading a float through a byte pointer, which has no alignment
            // promise.
            memcpy(&value, bytes.data() + vertex * BillboardBatchManager::kVertexStride + component * 4, sizeof(value));
            return value;
        }

        RecordingRendererScene scene;
        std::vector<int> gameObjects;
        SpriteDrawDevice device;
        ScopedGfxDeviceForTests scope{&device, &device};
        ChannelAssigns channels;
    };
}

SUITE(BillboardRendererTests)
{
    TEST_FIXTURE(BillboardRendererFixture, NewRenderer_CastsAndReceivesNoShadows_UsesNoProbes_HasNoMaterial)
    {
        BillboardRenderer* renderer = NewTestObject<BillboardRenderer>(true);
        CHECK_EQUAL(int(kShadowCastingOff), int(renderer->GetShadowCastingMode()));
        CHECK(!renderer->GetReceiveShadows());
        CHECK_EQUAL(0, renderer->GetLightProbeUsage());
        CHECK_EQUAL(0, renderer->GetReflectionProbeUsage());
        CHECK_EQUAL(0, renderer->GetMaterialCount());
        // Batching stays off until a billboard is cached; the SetBillboard test below sees it
        // switch on.
        CHECK(!renderer->AllowsBatching());
        CHECK_EQUAL(int(kRendererBillboard), int(renderer->GetRendererType()));
        // The camera reaches the billboard values through its hook.
        CHECK(gCameraRenderingHooks.Get().setBillboardShaderProps == &BillboardBatchManager::SetBillboardShaderProps);
    }

    TEST(ShadowViewHook_SetsTheValuesForItsBodyOnly)
    {
        // Carries the inputs and results through the hook's user pointer, since the callback
        // captures nothing.
        struct Seen
        {
            int keyword;
            ShaderKeywordSet* keywords;
            BuiltinShaderParamValues* values;
            bool keywordOn = false;
            Vector4f cameraParams;
        };
        ShaderKeywordSet keywords;
        BuiltinShaderParamValues values;
        // The nines differ from each part of the position (1, 2, 3), so a restored vector cannot
        // be mistaken for one the hook set.
        values.SetVectorParam(kShaderVecNorvoBillboardCameraParams, Vector4f(9, 9, 9, 9));
        Seen seen = {BillboardBatchManager::Get().GetFaceCameraPositionKeyword(), &keywords, &values, false, Vector4f()};
        const auto renderWithBillboardShaderProps = gCameraRenderingHooks.Get().renderWithBillboardShaderProps;
        REQUIRE CHECK(renderWithBillboardShaderProps != nullptr);
        renderWithBillboardShaderProps(
            keywords, values, true, Matrix4x4f::identity, Vector3f(1, 2, 3),
            [](void* user) {
                Seen& inside = *static_cast<Seen*>(user);
                inside.keywordOn = inside.keywords->IsEnabled(inside.keyword);
                inside.cameraParams = inside.values->GetVectorParam(kShaderVecNorvoBillboardCameraParams);
            },
            &seen);
        // These values were copied while the callback ran. The two checks on keywords and values
        // further down read the live objects after the hook returned, and expect the earlier state
        // back.
        CHECK(seen.keywordOn);
        CHECK(seen.cameraParams.x == 1.0f && seen.cameraParams.z == 3.0f);
        CHECK(!keywords.IsEnabled(seen.keyword));
        CHECK_EQUAL(9.0f, values.GetVectorParam(kShaderVecNorvoBillboardCameraParams).w);
    }

    TEST_FIXTURE(BillboardRendererFixture, SetBillboard_CachesTheAssetAndItsMaterial_NullDrawsNothing)
    {
        BillboardAsset* asset = NewQuadAsset();
        // Only the instance id is compared in this test, so no material with this id has to exist.
        asset->SetMaterial(PPtr<Norvo::Material>(555));
        BillboardRenderer* renderer = NewRenderer(asset);
        CHECK_EQUAL(asset, renderer->GetCachedBillboard());
        CHECK(renderer->AllowsBatching());
        CHECK_EQUAL(1, renderer->GetMaterialCount());
        // Index 3 is past the material count of 1 and still gives the one cached material.
        CHECK_EQUAL(555, renderer->GetMaterial(3).GetInstanceID());
        // A later material change waits for the asset to be cached again.
        asset->SetMaterial(PPtr<Norvo::Material>(556));
        CHECK_EQUAL(555, renderer->GetMaterial(0).GetInstanceID());
        AABB bounds;
        renderer->GetLocalAABB(bounds);
        // Bottom 1 plus half of height 4 puts the centre at y = 3.
        CHECK(Vector3f(0, 3, 0) == bounds.GetCenter());
        renderer->Render(0, channels);
        CHECK_EQUAL(1u, device.draws.size());

        renderer->SetBillboard(PPtr<BillboardAsset>());
        CHECK(renderer->GetCachedBillboard() == nullptr);
        // Dropping the billboard must also take the renderer off the asset's user list, or the
        // asset would go on notifying it.
        CHECK_EQUAL(0u, asset->GetUsers().size_slow());
        renderer->Render(0, channels);
        // The count is still 1 from the first Render, so the second one drew nothing.
        CHECK_EQUAL(1u, device.draws.size());
        renderer->GetLocalAABB(bounds);
        CHECK(Vector3f(0, 0, 0) == bounds.GetExtent());
    }

    TEST_FIXTURE(BillboardRendererFixture, TransformInfo_KeepsTheTurnAboutYForTheShader_AndScalesZLikeX)
    {
        BillboardAsset* asset = NewQuadAsset();
        BillboardRenderer& renderer = NewAttachedRenderer(asset);
        Transform& transform = renderer.GetTransform();
        transform.SetPosition(Vector3f(5, 6, 7));
        transform.SetLocalEulerAngles(Vector3f(0, -10, 0));
        transform.SetLocalScale(Vector3f(2, 3, 4));
        // Marks the cached info stale, so that the next call computes it from the transform values
        // set above.
        renderer.SetTransformInfoDirty();
        const TransformInfo& info = renderer.GetTransformInfo();
        // A turn of -10 degrees comes back as 350 degrees in radians, about 6.1087, not as a
        // negative angle.
        CHECK_CLOSE(350.0f * 3.14159265f / 180.0f, renderer.GetRotation(), 1e-4f);
        CHECK_CLOSE(6.1087f, renderer.GetRotation(), 1e-4f);
        CHECK_CLOSE(2.0f, renderer.GetScaleX(), 1e-5f);
        CHECK_CLOSE(3.0f, renderer.GetScaleY(), 1e-5f);
        // Translation and scale only.
        CHECK_CLOSE(2.0f, info.worldMatrix.Get(0, 0), 1e-5f);
        CHECK_CLOSE(3.0f, info.worldMatrix.Get(1, 1), 1e-5f);
        // The transform's z scale is 4, but x's 2 is expected here.
        CHECK_CLOSE(2.0f, info.worldMatrix.Get(2, 2), 1e-5f);
        // A turn about y would leave a sine term in this element, so an exact zero shows that the
        // rotation stayed out of the matrix.
        CHECK_EQUAL(0.0f, info.worldMatrix.Get(0, 2));
        CHECK_CLOSE(7.0f, info.worldMatrix.Get(2, 3), 1e-5f);
        // Bounds centre (0, 3, 0), extents (1, 2, 1) through that matrix.
        CHECK_CLOSE(6.0f + 9.0f, info.worldAABB.GetCenter().y, 1e-4f);
        CHECK_CLOSE(2.0f, info.worldAABB.GetExtent().x, 1e-4f);
        CHECK_CLOSE(2.0f, info.worldAABB.GetExtent().z, 1e-4f);
        CHECK_CLOSE(6.0f, info.worldAABB.GetExtent().y, 1e-4f);
    }

    TEST_FIXTURE(BillboardRendererFixture, AssetSizeChange_DirtiesTheRenderersBounds)
    {
        BillboardAsset* asset = NewQuadAsset();
        BillboardRenderer& renderer = NewAttachedRenderer(asset);
        // Computing the info clears the dirty flag, which gives the size change below something to
        // set.
        renderer.GetTransformInfo();
        CHECK(!renderer.IsTransformInfoDirty());
        asset->SetWidth(6.0f);
        CHECK(renderer.IsTransformInfoDirty());
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        // Half of the new width 6, at scale 1.
        CHECK_CLOSE(3.0f, bounds.GetExtent().x, 1e-5f);
    }

    TEST_FIXTURE(BillboardRendererFixture, RenderMultiple_BatchesByWorldPositionAndScale_OrDrawsOneByOne)
    {
        BillboardAsset* asset = NewQuadAsset();
        BillboardRenderer* near = NewRenderer(asset);
        BillboardRenderer* far = NewRenderer(asset);
        BillboardRenderer* gone = NewRenderer(NewQuadAsset());
        // This instance stays in the middle of the list without a billboard, so both paths have to
        // step over it.
        gone->DidDeleteBillboard();
        BatchInstanceData instances[3];
        instances[0].renderer = near;
        instances[1].renderer = gone;
        instances[2].renderer = far;
        for (BatchInstanceData& instance : instances)
            instance.xform = Matrix4x4f::identity;
        instances[2].xform.SetTranslate(Vector3f(10, 0, 0));
        RenderMultipleMeshData data;
        data.instances = instances;
        data.instanceCount = 3;
        data.allowDynamicBatching = true;
        near->RenderMultiple(data, channels);
        REQUIRE CHECK_EQUAL(1u, device.draws.size());
        // Two live quads of 4 vertices each, at 36 bytes a vertex; the third instance adds
        // nothing.
        CHECK_EQUAL(8u * 36u, device.draws[0].vertexBytes.size());
        // Vertices 0 to 3 belong to the first quad, so vertex 4 opens the one moved to x = 10.
        CHECK_EQUAL(10.0f, FloatAt(device.draws[0].vertexBytes, 4, 0));
        // Scale x and y of an unattached renderer: 1.
        CHECK_EQUAL(1.0f, FloatAt(device.draws[0].vertexBytes, 4, 5));

        device.draws.clear();
        // Without this the matrix count at the end would include entries of the batched pass.
        device.ClearEntries();
        data.allowDynamicBatching = false;
        near->RenderMultiple(data, channels);
        REQUIRE CHECK_EQUAL(2u, device.draws.size());
        // Each at its own origin: the matrix set before it places it.
        CHECK_EQUAL(0.0f, FloatAt(device.draws[1].vertexBytes, 0, 0));
        CHECK_EQUAL(2u, device.CountOf("SetWorldMatrixAndType"));
    }
}
