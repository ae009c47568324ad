/*
 * Runs real culls on a small scene and checks which renderers come out visible and what the
 * results carry. CullFixture owns the test renderers, registers them with the shared renderer
 * scene and turns visible records into a set that the tests query. Most cases are tables that put
 * the camera into a state, cull into a fresh CullResults and compare. The OnPreCull function and
 * the test clock are file-wide variables, so a test that changes them affects what runs after it
 * unless they are reset.
 */
#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/Culling/CullingTestSupport.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/ShadowMapPreparation.h"
#include "Runtime/Camera/testing/SceneComponents.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

using namespace cameratest;
using cullingtest::TestRenderer;

namespace
{
    // What a camera's "OnPreCull" does in the test; run by a message
    // handler registered for the camera class.
    std::function<void(Camera&)> gOnPreCull;
    // The receiver comes as an untyped pointer to an Object, so the cast goes through Object
    // before Camera. With no function set the message does nothing.
    void PreCullMessage(void* receiver, int, MessageData&)
    {
        if (gOnPreCull)
            gOnPreCull(*static_cast<Camera*>(static_cast<Object*>(receiver)));
    }

    // Seconds. The LOD test installs this clock and moves it forward by hand, so its outcome does
    // not hang on real time.
    double gNow = 1000.0;
    double TestClock() { return gNow; }

    // A camera at the origin looking along +z, and renderers in the renderer
    // scene that the test places; every node leaves the scene at tear-down.
    struct CullFixture : CameraFixture
    {
        CullFixture() : scene(Norvo::GetRendererScene()) { camera = NewCamera("cam"); }
        // The scene refers to the renderers by raw pointer, so they leave it here, before the
        // vector that owns them is destroyed. The OnPreCull function is dropped because it may
        // capture a test's local variables by reference.
        ~CullFixture() override
        {
            for (TestRenderer* renderer : Renderers())
                scene.RemoveRenderer(renderer->handle);
            gOnPreCull = nullptr;
        }

        TestRenderer& Add(const Vector3f& center, int layer = 0)
        {
            // Half extents of 0.5 make a box one unit wide. The renderer lives behind a
            // unique_ptr, so the returned reference stays valid when the vector grows.
            renderers.push_back(std::make_unique<TestRenderer>(AABB(center, Vector3f(0.5f, 0.5f, 0.5f)), layer));
            TestRenderer& renderer = *renderers.back();
            // The destructor needs this handle to take the renderer out of the scene.
            renderer.handle = scene.AddRenderer(&renderer);
            return renderer;
        }
        std::vector<TestRenderer*> Renderers()
        {
            std::vector<TestRenderer*> all;
            for (std::unique_ptr<TestRenderer>& renderer : renderers)
                all.push_back(renderer.get());
            return all;
        }

        // The renderers of the results' visible records.
        static std::set<const BaseRenderer*> Visible(const CullResults& results)
        {
            // A set, so a renderer with several visible records still counts once.
            std::set<const BaseRenderer*> visible;
            for (const VisibleNode& record : results.visibleRecords)
                visible.insert(record.renderer);
            return visible;
        }

        // Goes straight to CustomCull so that a test can choose the flags itself. The answer is
        // isValid, so pass fresh results: a refused cull does not reset it.
        bool Cull(uint32_t flags, CullResults& results)
        {
            camera->CustomCull(CameraCullingParameters(*camera, flags), results);
            return results.isValid;
        }

        Norvo::RendererScene& scene;
        Camera* camera = nullptr;
        std::vector<std::unique_ptr<TestRenderer> > renderers;
    };
}

SUITE(CameraCullingTests)
{
    TEST_FIXTURE(CameraFixture, CullFlags_FollowTheCallerAndOcclusionSetting)
    {
        struct Case
        {
            bool occlusion, standalone;
            uint32_t flags;
        };
        // Lighting is 4 in each row; occlusion adds 2 and standalone adds 1, which gives 7 for
        // both.
        const Case cases[] = {{false, false, 4}, {true, false, 6}, {false, true, 5}, {true, true, 7}};
        Camera* camera = NewCamera("flags");
        for (const Case& c : cases)
        {
            camera->SetUseOcclusionCulling(c.occlusion);
            CHECK_EQUAL(c.flags, CameraCullFlags(*camera, c.standalone));
        }
    }

    TEST_FIXTURE(CullFixture, InactiveOrDisabledCamera_CullsOnlyWithTheForceFlag)
    {
        struct Case
        {
            bool enabled, active, validViewport;
            uint32_t flags;
            bool valid;
        };
        // The row with flags 1 forces an inactive camera without asking for lights: the cull is
        // valid, yet no shadow culling data may appear.
        const Case cases[] = {
            {true, true, true, 4, true},
            {false, true, true, 4, false},
            {false, true, true, 5, true},
            {true, false, true, 4, false},
            {true, false, true, 1, true},
            // An empty viewport is never culled.
            {true, true, false, 5, false},
        };
        TestRenderer& ahead = Add(Vector3f(0, 0, 5));
        for (const Case& c : cases)
        {
            // Enabled state, activity and viewport are set anew for each row, so no row depends on
            // the one before it.
            camera->SetEnabled(c.enabled);
            if (c.active)
                camera->GetGameObjectPtr()->Activate();
            else
                camera->GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
            // A width of 0 makes the viewport empty, which CustomCull turns down before it looks
            // at the force flag.
            camera->SetNormalizedViewportRect(c.validViewport ? Rectf(0, 0, 1, 1) : Rectf(0, 0, 0, 1));

            CullResults results;
            CHECK_EQUAL(c.valid, Cull(c.flags, results));
            CHECK_EQUAL(c.valid ? 1u : 0u, Visible(results).count(&ahead));
            // Shadow culling data exactly for a valid cull that needs lights.
            const bool needsLights = c.valid && (c.flags & kCullFlagNeedsLighting) != 0;
            CHECK_EQUAL(needsLights, results.shadowCullData != nullptr);
            // Covers the early returns too: the recursion flag must be down again even when the
            // cull was refused.
            CHECK(!camera->IsCulling());
        }
    }

    TEST_FIXTURE(CullFixture, CameraCull_CullsWithoutTheForceFlag)
    {
        Add(Vector3f(0, 0, 5));

        CullResults enabled;
        camera->Cull(enabled);
        CHECK(enabled.isValid);
        CHECK_EQUAL(1u, Visible(enabled).size());

        camera->SetEnabled(false);
        CullResults disabled;
        camera->Cull(disabled);
        CHECK(!disabled.isValid);
        // The camera is still disabled here. StandaloneCull adds the force flag, so the same
        // camera that Cull has just refused is culled.
        CullResults standalone;
        camera->StandaloneCull(nullptr, "", standalone);
        CHECK(standalone.isValid);
    }

    // A renderer that moves after joining the scene is culled at its new
    // place: its transform's change queues its bounds for the cull.
    TEST_FIXTURE(CullFixture, RendererMovedAfterJoiningTheScene_IsCulledWhereItNowIs)
    {
        std::vector<int> objects;
        // A real renderer component on a game object, not a TestRenderer, because the test is
        // about the path from a transform change to the scene's bounds. The vector collects the
        // instance IDs to destroy at the end.
        Norvo::GameObject& gameObject = scenekit::NewPlacedObject(objects, Vector3f(0, 0, -5));
        std::string error;
        Renderer* renderer = static_cast<Renderer*>(AddComponent(gameObject, MeshRenderer::kClassID, nullptr, &error));
        REQUIRE CHECK(renderer != nullptr);
        gameObject.Activate();
        // Brings the new renderer into the scene; its handle is read only after that has been
        // checked.
        Renderer::UpdateAllRenderersInternal(true);
        REQUIRE CHECK(renderer->IsInScene());
        const int handle = renderer->GetSceneHandle();
        Transform& transform = *gameObject.GetTransformPtr();

        // Behind, ahead and behind again, so a stale box shows up whether the renderer enters the
        // view or leaves it.
        const struct
        {
            Vector3f position;
            bool visible;
        } steps[] = {{Vector3f(0, 0, -5), false}, {Vector3f(0, 0, 5), true}, {Vector3f(0, 0, -5), false}};
        for (const auto& step : steps)
        {
            // No update is called between the move and the cull, since CustomCull has to refresh
            // the bounds by itself. Flags of 0 are enough for an active camera.
            transform.SetPosition(step.position);
            CullResults results;
            REQUIRE CHECK(Cull(0, results));
            CHECK_EQUAL(step.position.z, scene.GetRendererAABB(handle).GetCenter().z);
            CHECK_EQUAL(step.visible, Visible(results).count(renderer) == 1);
        }
        for (int instanceID : objects)
            DestroyObjectHighLevel(Object::IDToPointer(instanceID));
    }

    TEST_FIXTURE(CullFixture, PreCullHandler_SecondCullIsRefusedAndDisablingStopsTheCull)
    {
        messagetest::ScopedMessageHandler handler;
        handler.Register(Camera::kClassID, kPreCull, &PreCullMessage);
        handler.Build();
        Add(Vector3f(0, 0, 5));

        int innerCalls = 0;
        // Starts as true so that the later check fails if the handler does not run or if the inner
        // cull succeeds.
        bool innerValid = true;
        gOnPreCull = [&](Camera& culled) {
            ++innerCalls;
            CullResults inner;
            // The outer cull has already raised the recursion flag, so this one returns before it
            // sends OnPreCull again. That is why the handler runs once.
            culled.CustomCull(CameraCullingParameters(culled, kCullFlagNeedsLighting), inner);
            innerValid = inner.isValid;
        };
        {
            logtest::LogCapture log;
            CullResults outer;
            CHECK(Cull(kCullFlagNeedsLighting, outer));
            CHECK_EQUAL(1, innerCalls);
            CHECK(!innerValid);
            // One message for one refused cull; the outer cull must add none.
            CHECK_EQUAL(1u, log.Count());
            CHECK(log.Text().find("Recursive culling with the same camera is not possible.") != std::string::npos);
        }

        // A script may disable the camera in its callback.
        gOnPreCull = [](Camera& culled) { culled.SetEnabled(false); };
        CullResults stopped;
        // The camera is enabled when the cull starts and disabled when the callback returns, so
        // this fails unless the activity test comes after OnPreCull.
        CHECK(!Cull(kCullFlagNeedsLighting, stopped));
        camera->SetEnabled(true);
        // The handler is still set and disables the camera again during this cull, so it is the
        // force flag that lets it through, not the SetEnabled above.
        CullResults forced;
        CHECK(Cull(kCullFlagNeedsLighting | kCullFlagForceEvenIfCameraIsNotActive, forced));
    }

    TEST_FIXTURE(CullFixture, LayerDistances_PlanarMeasureAlongTheViewSphericalFromTheEye)
    {
        // The camera sits off the origin so that the far distances' base shows.
        TransformOf(*camera).SetPosition(Vector3f(0, 0, -10));
        // One entry per layer; 0 means no limit of its own, and layer 3 alone gets 50.
        float distances[32] = {};
        distances[3] = 50.0f;
        camera->SetLayerCullDistances(distances);
        // 40 ahead of the camera at z = -10, so inside 50 by both measures.
        TestRenderer& near = Add(Vector3f(0, 0, 30), 3);
        // 45 ahead and 25 aside: inside the plane, 51 from the eye.
        TestRenderer& aside = Add(Vector3f(25, 0, 35), 3);
        // 60 ahead, past 50 by both measures.
        TestRenderer& beyond = Add(Vector3f(0, 0, 50), 3);
        // Layer 0 keeps distance 0: only the far clip limits it.
        TestRenderer& far = Add(Vector3f(0, 0, 900), 0);

        struct Case
        {
            bool spherical;
            bool nearVisible, asideVisible, beyondVisible, farVisible;
        };
        // The second renderer is the one whose answer changes between the modes; the others are
        // there to show that nothing else does.
        const Case cases[] = {{false, true, true, false, true}, {true, true, false, false, true}};
        for (const Case& c : cases)
        {
            camera->SetLayerCullSpherical(c.spherical);
            CullResults results;
            CHECK(Cull(kCullFlagNeedsLighting, results));
            const std::set<const BaseRenderer*> visible = Visible(results);
            CHECK_EQUAL(c.nearVisible, visible.count(&near) == 1);
            CHECK_EQUAL(c.asideVisible, visible.count(&aside) == 1);
            CHECK_EQUAL(c.beyondVisible, visible.count(&beyond) == 1);
            CHECK_EQUAL(c.farVisible, visible.count(&far) == 1);

            const SceneCullingParameters& parameters = results.sceneCullParameters;
            CHECK_EQUAL(c.spherical ? int(kLayerCullSpherical) : int(kLayerCullPlanar), parameters.layerCull);
            // Spherical distances go through raw, 0 included; planar ones are
            // planes at the distance (the far clip for 0) ahead of the camera.
            CHECK_CLOSE(c.spherical ? 0.0f : 1000.0f - 10.0f, parameters.layerFarCullDistances[0], 0.001f);
            // The planar base is the camera's position along its view, -10, so 50 becomes 40 while
            // the spherical value stays at 50.
            CHECK_CLOSE(c.spherical ? 50.0f : 50.0f - 10.0f, parameters.layerFarCullDistances[3], 0.001f);
        }
    }

    TEST_FIXTURE(CullFixture, CustomPlanes_KeepTheCameraViewAndTurnLayerCullingOff)
    {
        // The mask 0x5 has bits 0 and 2 set; a value other than the full mask shows that it is
        // really copied.
        camera->SetCullingMask(0x5u);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(3.0f);
        const Plane planes[2] = {Plane(Vector3f(1, 0, 0), 0.0f), Plane(Vector3f(0, 1, 0), 0.0f)};
        CullingParameters parameters;
        // Preset to another mode, so the check below proves that the call writes none and does not
        // merely leave a default.
        parameters.layerCull = kLayerCullSpherical;
        camera->CalculateCustomCullingParameters(parameters, planes, 2);
        CHECK_EQUAL(2, parameters.cullingPlaneCount);
        CHECK_EQUAL(int(kLayerCullNone), parameters.layerCull);
        CHECK_EQUAL(0x5u, parameters.cullingMask);
        CHECK(parameters.isOrthographic);
        CHECK_EQUAL(3.0f, parameters.orthoSize);
        CHECK_EQUAL(int(camera->GetCameraRect().height), parameters.cameraPixelHeight);
    }

    TEST_FIXTURE(CullFixture, ReplacementShader_FromTheRequestElseTheCamera)
    {
        // Two different shaders, so a result taken from the wrong source cannot pass.
        Shader* requested = NewTestObject<Shader>(false);
        Shader* own = NewTestObject<Shader>(false);
        struct Case
        {
            Shader* request;
            const char* requestTag;
            Shader* cameraShader;
            const char* cameraTag;
            Shader* expected;
            const char* expectedTag;
        };
        // In the third row the request has a tag but no shader, so its tag is ignored and the
        // camera's pair is used. In the last row both sides have a tag and neither has a shader,
        // which must give null and -1.
        const Case cases[] = {
            {requested, "RenderType", own, "Queue", requested, "RenderType"},
            {requested, "", nullptr, "", requested, ""},
            {nullptr, "RenderType", own, "Queue", own, "Queue"},
            {nullptr, "", own, "", own, ""},
            {nullptr, "RenderType", nullptr, "Queue", nullptr, ""},
        };
        for (const Case& c : cases)
        {
            camera->SetReplacementShader(c.cameraShader, c.cameraTag);
            CullResults results;
            camera->StandaloneCull(c.request, c.requestTag, results);
            const int expectedID = *c.expectedTag != 0 ? shadertag::GetShaderTagID(c.expectedTag) : -1;
            CHECK(results.replacementShader == c.expected);
            CHECK_EQUAL(expectedID, results.replacementTagID);
            // Shadow culling has to receive the same pair as the results. The data exists in each
            // case because StandaloneCull asks for lights.
            CHECK(results.shadowCullData != nullptr && results.shadowCullData->replacementShader == c.expected &&
                  results.shadowCullData->replacementTagID == expectedID);
        }
    }

    TEST_FIXTURE(CullFixture, LODGroups_ShowTheLevelOfTheCameraDistance)
    {
        ScopedHook clock(gTimeSinceStartupSourceHook, &TestClock);
        LODGroupManager& manager = GetLODGroupManager();
        // The manager is shared with other tests, so bias and maximum level are saved here and put
        // back at the end.
        const float savedBias = manager.GetLODBias();
        const int savedMaximum = manager.GetMaximumLODLevel();
        manager.SetLODBias(1.0f);
        manager.SetMaximumLODLevel(0);

        LODGroup* group = NewTestObject<LODGroup>(true);
        std::vector<LODGroup::LOD> levels(3);
        levels[0].screenRelativeHeight = 0.6f;
        levels[1].screenRelativeHeight = 0.3f;
        levels[2].screenRelativeHeight = 0.1f;
        group->SetLODArray(levels);
        const unsigned record = manager.AddLODGroup(group->GetLODGroupParameters(), Vector3f(0, 0, 0), 1.0f);
        TestRenderer* level[3];
        for (int i = 0; i < 3; ++i)
        {
            // The three levels sit at the same spot, so the view frustum cannot tell them apart
            // and the LOD mask alone decides which one is shown.
            level[i] = &Add(Vector3f(0, 0, 0));
            SceneNode& node = scene.GetRendererNode(level[i]->handle);
            // Ties the node to its group by hand: the manager's ID, the record within it, and one
            // bit per level, so the masks are 1, 2 and 4.
            node.lodArrayIndex = uint16_t(manager.GetManagerID());
            node.lodGroupIndex = uint16_t(record);
            node.lodMask = 1u << i;
        }
        // Belongs to no LOD group and must be visible at each distance. That shows a missing level
        // was dropped by its LOD and not by the frustum.
        TestRenderer& plain = Add(Vector3f(0, 0, 0));

        struct Case
        {
            float distance;
            // -1 stands for no level. Half the size over tan 30 is 0.866, and dividing by a
            // level's height gives its limit: 0.866 / 0.6 = 1.443 and 0.866 / 0.1 = 8.66. So
            // distance 2 shows level 1, and 10 shows none.
            int shownLevel;
        };
        // 60 degrees, size 1: level 0 to 1.443, level 1 to 2.887, level 2 to 8.660.
        const Case cases[] = {{1.0f, 0}, {2.0f, 1}, {5.0f, 2}, {10.0f, -1}};
        for (const Case& c : cases)
        {
            // The group stays at the origin and the camera looks along +z, so moving back by the
            // distance puts the group that far ahead.
            TransformOf(*camera).SetPosition(Vector3f(0, 0, -c.distance));
            // Past the millisecond in which the camera's LOD data is reused.
            gNow += 0.01;
            CullResults results;
            CHECK(Cull(kCullFlagNeedsLighting, results));
            CHECK_EQUAL(int(results.lodData.size()), results.sceneCullParameters.lodDataArrayCount);
            const std::set<const BaseRenderer*> visible = Visible(results);
            for (int i = 0; i < 3; ++i)
                CHECK_EQUAL(i == c.shownLevel, visible.count(level[i]) == 1);
            CHECK_EQUAL(1u, visible.count(&plain));
        }

        manager.RemoveLODGroup(int(record));
        // Drops the LOD data the manager holds for this camera, so none of it outlives the test.
        manager.DestroyCameraLODData(camera);
        manager.SetLODBias(savedBias);
        manager.SetMaximumLODLevel(savedMaximum);
    }

    TEST_FIXTURE(CullFixture, IntermediateRenderers_SceneWideAndTheCamerasOwnAreCulled)
    {
        // A static pointer, because the hook's lambda captures nothing and could not reach the
        // local list otherwise.
        static IntermediateRenderers* s_Own = nullptr;
        IntermediateRenderers own;
        s_Own = &own;
        ScopedHook ownList(gCameraIntermediateRenderersHook, [](Camera&) { return s_Own; });
        const AABB unitBox(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
        Matrix4x4f ahead = Matrix4x4f::identity, behind = Matrix4x4f::identity;
        ahead.SetTranslate(Vector3f(0, 0, 5));
        behind.SetTranslate(Vector3f(0, 0, -5));
        const PPtr<Norvo::Material> none;
        // The last argument picks the list: null queues for the whole scene, a camera queues for
        // that camera.
        MeshIntermediateRenderer* sceneAhead =
            AddMeshIntermediateRenderer(ahead, nullptr, unitBox, none, 0, kShadowCastingOff, false, 0, nullptr);
        MeshIntermediateRenderer* sceneBehind =
            AddMeshIntermediateRenderer(behind, nullptr, unitBox, none, 0, kShadowCastingOff, false, 0, nullptr);
        MeshIntermediateRenderer* ownAhead =
            AddMeshIntermediateRenderer(ahead, nullptr, unitBox, none, 0, kShadowCastingOff, false, 0, camera);

        CullResults results;
        CHECK(Cull(kCullFlagNeedsLighting, results));
        // The count is 2 although one of them lies behind the camera: the lists hold what is
        // queued, and visibility is decided later by the cull.
        CHECK_EQUAL(2, results.sceneCullParameters.renderers[kSceneIntermediateRenderers].count);
        CHECK_EQUAL(1, results.sceneCullParameters.renderers[kCameraIntermediateRenderers].count);
        const std::set<const BaseRenderer*> visible = Visible(results);
        CHECK_EQUAL(1u, visible.count(sceneAhead));
        CHECK_EQUAL(0u, visible.count(sceneBehind));
        CHECK_EQUAL(1u, visible.count(ownAhead));

        // The cull's work refers to nodes in these lists, so it has to be finished before they are
        // cleared.
        SyncFenceCullResults(results);
        own.Clear(0);
        Norvo::GetRendererScene().ClearIntermediateRenderers();
    }

    // Each camera culls the renderers queued for it and none of another's.
    TEST_FIXTURE(CullFixture, IntermediateRenderers_QueuedForOneCamera_AreCulledByThatCameraAlone)
    {
        // Both cameras have the renderer's place in view, so if the second does not see it, the
        // reason is the queue and not the frustum.
        Camera* other = NewCamera("other");
        const AABB unitBox(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
        Matrix4x4f ahead = Matrix4x4f::identity;
        ahead.SetTranslate(Vector3f(0, 0, 5));
        MeshIntermediateRenderer* mine =
            AddMeshIntermediateRenderer(ahead, nullptr, unitBox, PPtr<Norvo::Material>(), 0, kShadowCastingOff, false, 0, camera);
        REQUIRE CHECK(mine != nullptr);
        // Checks the queueing on its own before the cull, so a renderer put on the wrong list is
        // told apart from a culling error.
        CHECK_EQUAL(1u, camera->GetIntermediateRenderers().GetRendererCount());
        CHECK_EQUAL(0u, other->GetIntermediateRenderers().GetRendererCount());
        CHECK_EQUAL(0u, GetSceneIntermediateRenderers().GetRendererCount());

        CullResults ours, theirs;
        CHECK(Cull(kCullFlagNeedsLighting, ours));
        other->CustomCull(CameraCullingParameters(*other, kCullFlagNeedsLighting), theirs);
        CHECK_EQUAL(1, ours.sceneCullParameters.renderers[kCameraIntermediateRenderers].count);
        CHECK_EQUAL(1u, Visible(ours).count(mine));
        CHECK_EQUAL(0, theirs.sceneCullParameters.renderers[kCameraIntermediateRenderers].count);
        CHECK_EQUAL(0u, Visible(theirs).count(mine));
        // Both culls must be done before the camera's list is cleared.
        SyncFenceCullResults(ours);
        SyncFenceCullResults(theirs);

        camera->ClearIntermediateRenderers(0);
        CHECK_EQUAL(0u, camera->GetIntermediateRenderers().GetRendererCount());
    }

    TEST_FIXTURE(CullFixture, CanDoShadows_NeedsShadowsInUseAndNoObliqueNearPlane)
    {
        struct Case
        {
            ShouldUseShadowsFunc shadows;
            bool oblique;
            bool expected;
        };
        // The second function returns its own argument, so that row passes only if the camera asks
        // with forRendering set to true. The third says yes to shadows, which leaves the oblique
        // plane as the reason for false.
        const Case cases[] = {
            {[](bool) { return false; }, false, false},
            {[](bool forRendering) { return forRendering; }, false, true},
            {[](bool) { return true; }, true, false},
        };
        // The slot starts with the shadow-map preparation's answer.
        CHECK(gShouldUseShadowsHook.Get() == &ShouldUseShadows);
        for (const Case& c : cases)
        {
            ScopedHook shadows(gShouldUseShadowsHook, c.shadows);
            // Removes the oblique matrix a previous row may have set.
            camera->ResetProjectionMatrix();
            if (c.oblique)
            {
                Matrix4x4f projection = camera->GetProjectionMatrix();
                // One non-zero value among the two entries that CalculateCanDoShadows compares
                // with 0 is enough to rule shadows out.
                projection.Get(2, 0) = 0.25f;
                camera->SetProjectionMatrix(projection);
            }
            CHECK_EQUAL(c.expected, camera->CalculateCanDoShadows());
        }
        camera->ResetProjectionMatrix();

        // A far clip of 20 caps the distance whatever the quality settings say, so the check needs
        // no knowledge of them.
        camera->SetFar(20.0f);
        CHECK(camera->CalculateShadowDistance() <= 20.0f);
    }
}
