/*
 * Drives a RendererScene through adding, removing, visibility, dirty bounds and an occlusion
 * rebuild, and checks node order and what the renderers were told. SceneFixture owns the scene and
 * its renderers and stores the handles that AddRenderer returns; See stands in for scene culling.
 * OcclusionSource supplies the tome data through a hook for the static part. The tests rely on the
 * scene filling a freed dynamic slot with its last node, so most of them trace which node moves
 * where.
 */
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Culling/CullingTestSupport.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <memory>
#include <vector>

using cullingtest::TestRenderer;
using cullingtest::TestTome;
using cullingtest::TestUmbra;
using Norvo::RendererScene;

namespace
{
    struct SceneFixture
    {
        // The renderers sit behind unique_ptr, so the returned reference stays valid when the
        // vector grows. The handle is -1 if the scene refused the renderer.
        TestRenderer& Add()
        {
            renderers.push_back(std::make_unique<TestRenderer>());
            TestRenderer& renderer = *renderers.back();
            renderer.handle = scene.AddRenderer(&renderer);
            return renderer;
        }
        void AddMany(int count)
        {
            for (int i = 0; i < count; ++i)
                Add();
        }
        // The handle is cleared even when the scene only queues the removal, so a test can see
        // whether the scene writes to it afterwards.
        void Remove(TestRenderer& renderer)
        {
            scene.RemoveRenderer(renderer.handle);
            renderer.handle = -1;
        }
        // The cast holds only for scenes whose nodes are TestRenderers; the tests with sprite
        // renderers read the nodes directly.
        std::vector<TestRenderer*> NodeOrder()
        {
            std::vector<TestRenderer*> order;
            for (int i = 0; i < scene.GetNodeCount(); ++i)
                order.push_back(static_cast<TestRenderer*>(scene.GetRendererNode(i).renderer));
            return order;
        }
        TestRenderer* R(int i) { return renderers[size_t(i)].get(); }

        // Declared before the renderers, so it is destroyed after them.
        RendererScene scene;
        std::vector<std::unique_ptr<TestRenderer> > renderers;
    };

    // The visible lists as scene culling hands them over: static, then dynamic indices.
    void See(RendererScene& scene, std::vector<int> staticIndices, std::vector<int> dynamicIndices)
    {
        // The lists point into the vectors passed by value, so they are good only until this call
        // returns.
        IndexList lists[2];
        lists[0].indices = staticIndices.data();
        lists[0].size = int(staticIndices.size());
        lists[1].indices = dynamicIndices.data();
        lists[1].size = int(dynamicIndices.size());
        scene.NotifyVisible(lists[0], lists[1]);
    }

    // Scene settings of the test: a tome and the renderer instance IDs it names.
    struct OcclusionSource
    {
        // Hands out pointers into the current source, so its vectors must not change while the
        // scene may still read them.
        static bool Get(SceneOcclusionData& data)
        {
            data.tome = TestUmbra::AsTome(Current().tome);
            data.rendererInstanceIDs = Current().instanceIDs.data();
            data.rendererCount = int(Current().instanceIDs.size());
            return true;
        }
        // The hook's function gets no user data, hence the static instance. Its contents outlive a
        // test, so a test that uses it fills both fields first.
        static OcclusionSource& Current()
        {
            static OcclusionSource source;
            return source;
        }
        TestTome tome;
        std::vector<int32_t> instanceIDs;
    };
}

SUITE(RendererScene)
{
    TEST_FIXTURE(SceneFixture, Removal_OfTheLastDynamicNodeNotifiesNobody_OtherwiseOnlyTheMovedNode)
    {
        AddMany(4);
        Remove(*R(3));
        CHECK_EQUAL(3, scene.GetNodeCount());
        for (int i = 0; i < 4; ++i)
            CHECK(R(i)->handleChanges.empty());

        // With nodes 0, 1, 2 left, freeing slot 0 moves the last node there: the order becomes 2,
        // 1 and only renderer 2 hears of a new handle, 0.
        Remove(*R(0));
        CHECK_EQUAL(2, scene.GetNodeCount());
        CHECK(NodeOrder() == (std::vector<TestRenderer*>{R(2), R(1)}));
        CHECK(R(2)->handleChanges == std::vector<int>{0});
        CHECK(R(1)->handleChanges.empty());
    }

    TEST_FIXTURE(SceneFixture, Removal_WithBadHandle_ReportsAndChangesNothing)
    {
        AddMany(3);
        // One handle below the range and one just past it, as three nodes have handles 0 to 2.
        for (int handle : {-1, 3})
        {
            logtest::LogCapture log;
            CHECK(scene.RemoveRenderer(handle) == nullptr);
            CHECK(log.Text().find("Invalid SceneHandle") != std::string::npos);
            CHECK_EQUAL(3, scene.GetNodeCount());
        }
    }

    TEST_FIXTURE(SceneFixture, AddingWhilePrevented_GivesMinusOneAndNoNode)
    {
        AddMany(2);
        scene.SetPreventAddRemoveRenderer(true);
        // A refused renderer is not queued for later: the count is still 2 after the flag is
        // lifted.
        TestRenderer& refused = Add();
        scene.SetPreventAddRemoveRenderer(false);
        CHECK_EQUAL(-1, refused.handle);
        CHECK_EQUAL(2, scene.GetNodeCount());
    }

    TEST_FIXTURE(SceneFixture, RemovalsWhilePrevented_WaitForEndCameraRender_LargestFirst)
    {
        AddMany(8);
        scene.SetPreventAddRemoveRenderer(true);
        // The renderer is returned at once although its node stays, marked pendingRemoval, which
        // is why the count below is still 8.
        CHECK(scene.RemoveRenderer(3) == R(3));
        CHECK(scene.RemoveRenderer(7) == R(7));
        scene.SetPreventAddRemoveRenderer(false);
        CHECK_EQUAL(8, scene.GetNodeCount());
        CHECK(scene.GetRendererNode(3).pendingRemoval);

        // The order matters: taking 3 first would move node 7 into slot 3 and leave the queued
        // handle 7 past the end.
        scene.EndCameraRender();
        // 7 went first (the last node, nobody moved), then 3 took node 6.
        CHECK(NodeOrder() == (std::vector<TestRenderer*>{R(0), R(1), R(2), R(6), R(4), R(5)}));
        CHECK(R(6)->handleChanges == std::vector<int>{3});
        CHECK(R(7)->handleChanges.empty());
    }

    TEST_FIXTURE(SceneFixture, PendingRemovals_MovedByLaterRemovals_NeverReachTheirRenderersAndStillGo)
    {
        AddMany(5);
        // The dirty mark makes the later recalculation come across a node whose renderer is
        // already destroyed.
        scene.SetDirtyAABB(4);
        scene.SetPreventAddRemoveRenderer(true);
        Remove(*R(4));
        Remove(*R(3));
        scene.SetPreventAddRemoveRenderer(false);
        // The game destroys one of them before the camera's render ends.
        renderers[4].reset();

        // Each waiting node moves into a freed slot: the destroyed renderer's
        // node (bounds still dirty) into 0, then the other into 1.
        Remove(*R(0));
        // Slot 0 now holds the destroyed renderer's node, so its bounds must not be asked for.
        scene.RecalculateDirtyBounds();
        Remove(*R(1));
        CHECK(R(3)->handleChanges.empty());
        CHECK_EQUAL(-1, R(3)->handle);

        // The order is now 4, 3, 2 with slots 0 and 1 waiting. Slot 1 goes first and takes
        // renderer 2, then slot 0 takes it again, which gives the handle changes 1 and 0.
        scene.EndCameraRender();
        CHECK(NodeOrder() == (std::vector<TestRenderer*>{R(2)}));
        CHECK(R(2)->handleChanges == (std::vector<int>{1, 0}));
    }

    TEST_FIXTURE(SceneFixture, BecameInvisible_EveryRendererLeavingFromItsCallback_IsToldOnceAndGoes)
    {
        // A pool: each renderer leaves the scene when told it became invisible.
        struct LeavingRenderer : TestRenderer
        {
            explicit LeavingRenderer(RendererScene& in) : owner(in) {}
            void RendererBecameInvisible() override
            {
                TestRenderer::RendererBecameInvisible();
                // Earlier leavers may have moved this node, so the removal works only if the scene
                // has kept the handle up to date.
                owner.RemoveRenderer(handle);
                handle = -1;
            }
            RendererScene& owner;
        };
        // The renderers are removed while NotifyInvisible is still going through the scene, so
        // nodes move under its loop; none may be skipped or told twice.
        std::vector<std::unique_ptr<LeavingRenderer>> pool;
        std::vector<int> seen;
        for (int i = 0; i < 50; ++i)
        {
            pool.push_back(std::make_unique<LeavingRenderer>(scene));
            pool.back()->handle = scene.AddRenderer(pool.back().get());
            seen.push_back(pool.back()->handle);
        }
        // One that stays, seen with them.
        TestRenderer& staying = Add();
        seen.push_back(staying.handle);
        See(scene, {}, seen);
        scene.NotifyInvisible(); // seen in the period before
        scene.NotifyInvisible(); // and not since: every one is told
        CHECK_EQUAL(1, scene.GetNodeCount());
        for (const auto& renderer : pool)
        {
            CHECK_EQUAL(1, renderer->becameInvisible);
            CHECK_EQUAL(-1, renderer->handle);
        }
        // It was added at slot 50 and ends in slot 0 once the fifty nodes before it are gone.
        CHECK_EQUAL(0, staying.handle);
        // A further call must not tell it again: its total is still 1.
        scene.NotifyInvisible();
        CHECK_EQUAL(1, staying.becameInvisible);
    }

    TEST_FIXTURE(SceneFixture, Visibility_OneBecameVisiblePerFrame_BecameInvisibleOnceTwoFramesAfterLastSeen)
    {
        AddMany(2);
        // NotifyInvisible also marks the start of a frame: it tells the renderers that were seen
        // in neither of the two periods before it.
        scene.NotifyInvisible();
        See(scene, {}, {1});
        See(scene, {}, {1});  // a second camera in the same frame
        CHECK_EQUAL(1, R(1)->becameVisible);
        CHECK_EQUAL(0, R(0)->becameVisible);

        scene.NotifyInvisible();  // frame 2: seen again
        See(scene, {}, {1});
        CHECK_EQUAL(1, R(1)->becameVisible);

        scene.NotifyInvisible();  // frame 3: not seen
        CHECK_EQUAL(0, R(1)->becameInvisible);
        scene.NotifyInvisible();  // frame 4 starts: seen in neither period
        CHECK_EQUAL(1, R(1)->becameInvisible);
        scene.NotifyInvisible();
        CHECK_EQUAL(1, R(1)->becameInvisible);
        // A renderer that was never visible has nothing to leave, so it is not told.
        CHECK_EQUAL(0, R(0)->becameInvisible);
    }

    TEST_FIXTURE(SceneFixture, DirtyBounds_AreRecalculatedOnceAndStaleHandlesAreSkipped)
    {
        AddMany(3);
        R(2)->SetWorldBounds(AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1)));
        scene.SetDirtyAABB(2);
        // Marking a node twice must do no harm. After the removal below only slots 0 and 1 exist,
        // so the queued handle 2 is stale and slot 1 must get the bounds of renderer 2.
        scene.SetDirtyAABB(2);
        R(1)->SetWorldBounds(AABB(Vector3f(9, 0, 0), Vector3f(1, 1, 1)));
        scene.SetDirtyAABB(1);
        Remove(*R(1));  // node 2 moves into slot 1 and stays dirty
        scene.RecalculateDirtyBounds();
        CHECK_EQUAL(2, scene.GetNodeCount());
        CHECK(scene.GetRendererAABB(1) == R(2)->worldBounds);
        CHECK(!scene.GetRendererNode(1).boundsDirty);
    }

    // The base order matters: TestFixtureBase is constructed before the scene and destroyed after
    // it.
    struct StaticSceneFixture : TestFixtureBase, SceneFixture
    {
        TestUmbra umbra;
    };

    TEST_FIXTURE(StaticSceneFixture, StaticPart_FollowsTheTomeOrder_EmptySlotsStayAndARendererNamedTwiceKeepsOneIndex)
    {
        // Three scene renderers: a and b are in the occlusion data, c is not.
        SpriteRenderer* a = NewTestObject<SpriteRenderer>(true);
        SpriteRenderer* b = NewTestObject<SpriteRenderer>(true);
        SpriteRenderer* c = NewTestObject<SpriteRenderer>(true);
        // Added in the order c, b, a, so that the order of the tome differs from the one the scene
        // already has.
        for (SpriteRenderer* r : {c, b, a})
            r->NotifySceneHandleChange(scene.AddRenderer(r));

        // Objects: 0 -> b, 1 -> missing, 2 -> a, 3 -> b again, 4 -> ID outside the list.
        OcclusionSource& source = OcclusionSource::Current();
        // The tome's user IDs index this list: 1 gives b, 2 gives the ID 0 that no renderer here
        // has, 0 gives a, and 7 lies past its three entries.
        source.instanceIDs = {a->GetInstanceID(), b->GetInstanceID(), 0};
        source.tome.objectUserIDs = {1, 2, 0, 1, 7};
        ScopedHook occlusionSource(gSceneOcclusionDataSourceHook, OcclusionSource::Get);

        scene.CleanupPVSAndRequestRebuild();
        CHECK(scene.IsOcclusionRebuildRequested());
        // The clean-up only requests the rebuild; the start of a camera's render carries it out.
        scene.BeginCameraRender();
        CHECK_EQUAL(5, scene.GetStaticObjectCount());
        CHECK_EQUAL(1, scene.GetDynamicObjectCount());
        CHECK(scene.GetRendererNode(0).renderer == b);
        CHECK(scene.GetRendererNode(2).renderer == a);
        // Slot 3 names b again, but b already has slot 0, so 3 stays empty like the two unmatched
        // objects.
        for (int empty : {1, 3, 4})
            CHECK(scene.GetRendererNode(empty).renderer == nullptr);
        for (int i = 0; i < 5; ++i)
            CHECK_EQUAL(i, scene.GetRendererNode(i).occlusionIndex);
        CHECK(scene.GetRendererNode(5).renderer == c);
        // Every renderer knows where it now is.
        for (int i = 0; i < scene.GetNodeCount(); ++i)
            if (BaseRenderer* r = scene.GetRendererNode(i).renderer)
                CHECK_EQUAL(i, r->GetSceneHandle());

        // A static removal leaves its slot; the static count stays.
        CHECK(scene.RemoveRenderer(2) == a);
        // Moving the last node into the hole, as a dynamic removal does, would break the match
        // between slot and occlusion index.
        CHECK_EQUAL(6, scene.GetNodeCount());
        CHECK_EQUAL(5, scene.GetStaticObjectCount());
        CHECK(scene.GetRendererNode(2).renderer == nullptr);
        CHECK(scene.GetRendererNode(5).renderer == c);

        // Without occlusion data the empty slots go and the rest is dynamic.
        scene.CleanupUmbra();
        CHECK_EQUAL(0, scene.GetStaticObjectCount());
        // Only b and c are left, as a was removed above.
        CHECK_EQUAL(2, scene.GetNodeCount());
        for (int i = 0; i < scene.GetNodeCount(); ++i)
            CHECK(scene.GetRendererNode(i).renderer != nullptr);
        // The renderers outlive this scene: they must not name its nodes.
        for (SpriteRenderer* r : {a, b, c})
            r->NotifySceneHandleChange(-1);
    }
}
