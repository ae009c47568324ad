/*
 * Runs the culling entry points on small hand-built scenes and compares the visible indices, the
 * records and the callback order with worked-out expectations. SceneListFixture keeps its own node
 * and bounds arrays, so a test can place nodes in the visible lists it chooses; SceneCullFixture
 * uses the shared renderer scene, which the tests of removal and script callbacks need. In both,
 * Prepare points the culling parameters at those arrays and initialises the results, so the scene
 * must be filled first. The probes count or log what culling calls, and those reached from jobs
 * use atomics.
 */
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/Culling/CullingTestSupport.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include <UnitTest++/UnitTest++.h>
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

using cullingtest::TestRenderer;
using cullingtest::TestTome;
using cullingtest::TestUmbra;

namespace
{
    // Renderer lists the test builds, culled through a box of planes at +-10.
    struct SceneListFixture
    {
        // Returns the index within the one list, which is what the visible lists hold. The
        // renderers vector spans all lists in the order of the calls, so the two indices agree
        // only while a single list has been filled. Each renderer has its own allocation, so the
        // pointer in its node stays valid as the vector grows.
        int Add(int list, const Vector3f& center, uint32_t layer = 0)
        {
            renderers.push_back(std::make_unique<TestRenderer>(AABB(center, Vector3f(0.5f, 0.5f, 0.5f)), int(layer)));
            SceneNode node;
            node.renderer = renderers.back().get();
            node.layer = layer;
            nodes[list].push_back(node);
            bounds[list].push_back(renderers.back()->worldBounds);
            return int(nodes[list].size()) - 1;
        }
        // Call this after the last Add: the parameters take raw pointers into the vectors, and a
        // later push_back could move the storage. The node and bounds arrays run in parallel, so
        // one count serves both. InitDynamic comes after the loop because it is given the finished
        // lists.
        void Prepare(CullResults& results, const Umbra::Tome* tome = nullptr)
        {
            SceneCullingParameters& parameters = results.sceneCullParameters;
            for (int list = 0; list < kVisibleListCount; ++list)
            {
                parameters.renderers[list].nodes = nodes[list].data();
                parameters.renderers[list].bounds = bounds[list].data();
                parameters.renderers[list].count = int(nodes[list].size());
            }
            parameters.cullingMask = ~0u;
            cullingtest::SetBoxPlanes(parameters, 10.0f);
            parameters.umbraTome = tome;
            results.Init(tome);
            results.InitDynamic(parameters.renderers);
            // Occlusion is asked for exactly when a tome is given; a query that fails can still
            // turn it off later.
            results.output.useOcclusion = tome != nullptr;
        }
        // Copies the indices in their stored order, so comparing with an expected vector checks
        // the order as well as the contents.
        static std::vector<int> Visible(const CullResults& results, int list)
        {
            const IndexList& l = results.output.visible[list];
            return std::vector<int>(l.indices, l.indices + l.size);
        }

        std::vector<std::unique_ptr<TestRenderer> > renderers;
        std::vector<SceneNode> nodes[kVisibleListCount];
        std::vector<AABB> bounds[kVisibleListCount];
    };

    // Counts the blocks culled per node array.
    struct BlockCounter
    {
        // The array's base address tells which list a block belongs to. The index list is left
        // alone, so counting does not change what is visible. Blocks of one list can run on
        // several workers at once, hence the atomic add.
        static void Filter(const SceneNode* nodes, const AABB*, IndexList&, void* userData)
        {
            BlockCounter& counter = *static_cast<BlockCounter*>(userData);
            for (int list = 0; list < kVisibleListCount; ++list)
                if (nodes == counter.lists[list])
                    counter.blocks[list].fetch_add(1);
        }
        const SceneNode* lists[kVisibleListCount] = {};
        std::atomic<int> blocks[kVisibleListCount] = {};
    };

    // What the main thread saw, in order.
    std::vector<std::string> gEvents;
    // Written by a worker and read by the message sender on the main thread, so it has to be
    // atomic.
    std::atomic<bool> gCasterJobDone{false};

    void SlowCasterJob(void*)
    {
        // The delay makes a missing wait show up: if the script message were sent without waiting
        // for this job, the sender would most likely still read false and log the other event
        // text.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        gCasterJobDone = true;
    }

    class EventRenderer : public TestRenderer
    {
    public:
        void RendererBecameVisible() override
        {
            // The base version still runs, so the log entry is added to what TestRenderer does and
            // does not replace it.
            TestRenderer::RendererBecameVisible();
            gEvents.push_back("visible");
        }
    };

    struct SceneCullFixture
    {
        // The event log is global and outlives each test, so it is emptied here.
        SceneCullFixture() : scene(Norvo::GetRendererScene()) { gEvents.clear(); }
        ~SceneCullFixture()
        {
            // The scene is shared and holds pointers to the fixture's renderers, which are
            // destroyed right after this body. Taking the last node each time avoids relying on
            // how the other indices shift.
            while (scene.GetNodeCount() > 0)
                scene.RemoveRenderer(scene.GetNodeCount() - 1);
        }
        // Called anew for each camera, because removals between cameras change both the counts and
        // the arrays. The other visible lists stay as the results were constructed.
        void Prepare(CullResults& results)
        {
            SceneCullingParameters& parameters = results.sceneCullParameters;
            parameters.renderers[kStaticRenderers] = {scene.GetStaticBoundingBoxes(), scene.GetStaticSceneNodes(),
                                                      scene.GetStaticObjectCount()};
            parameters.renderers[kDynamicRenderers] = {scene.GetDynamicBoundingBoxes(), scene.GetDynamicSceneNodes(),
                                                       scene.GetDynamicObjectCount()};
            parameters.cullingMask = ~0u;
            cullingtest::SetBoxPlanes(parameters, 10.0f);
            results.Init(nullptr);
            results.InitDynamic(parameters.renderers);
        }

        Norvo::RendererScene& scene;
        EventRenderer renderers[4];
    };

    struct TypeCallbackProbe
    {
        static void Record(BaseRenderer** renderers, int count, const Camera* camera)
        {
            // Copies the renderers, so the checks do not depend on the caller's array after the
            // callback returns.
            calls.push_back(std::vector<BaseRenderer*>(renderers, renderers + count));
            lastCamera = camera;
        }
        static std::vector<std::vector<BaseRenderer*> > calls;
        static const Camera* lastCamera;
    };
    std::vector<std::vector<BaseRenderer*> > TypeCallbackProbe::calls;
    const Camera* TypeCallbackProbe::lastCamera = nullptr;
}

SUITE(SceneCulling)
{
    TEST_FIXTURE(SceneListFixture, Lists_BlocksCombineWithoutGaps_EmptyListsScheduleNothing)
    {
        // 2000 dynamic nodes: every third outside the planes, 600 to 899 all
        // outside, so whole blocks contribute nothing; 5 camera intermediates.
        std::vector<int> expectedDynamic;
        // Boxes have a half size of 0.5, so one centred at 40 spans 39.5 to 40.5, well past the
        // plane at 10. Of the 2000 nodes 667 are multiples of 3, and 600 to 899 rules out 200
        // more, which leaves 1133 expected.
        for (int i = 0; i < 2000; ++i)
        {
            const bool outside = i % 3 == 0 || (i >= 600 && i < 900);
            Add(kDynamicRenderers, Vector3f(outside ? 40.0f : 1.0f, 0, 0));
            if (!outside)
                expectedDynamic.push_back(i);
        }
        // Added after the dynamic nodes, so the last of these is also the last entry of the
        // renderers vector, which the check on the final record uses.
        for (int i = 0; i < 5; ++i)
            Add(kCameraIntermediateRenderers, Vector3f(0, float(i), 0));

        // The same scene is culled without workers and with four: the visible indices must match
        // exactly, and only the number of blocks may differ.
        for (int workers : {0, 4})
        {
            // Declared before the results so that it is destroyed after them; the results hold job
            // fences.
            JobSystemForTests jobs(workers);
            CullResults results;
            Prepare(results);
            BlockCounter counter;
            for (int list = 0; list < kVisibleListCount; ++list)
                counter.lists[list] = nodes[list].empty() ? nullptr : nodes[list].data();
            results.sceneCullParameters.filterNode = BlockCounter::Filter;
            results.sceneCullParameters.filterNodeUserData = &counter;
            CullScene(results.sceneCullParameters, nullptr, results);

            CHECK(Visible(results, kDynamicRenderers) == expectedDynamic);
            CHECK(Visible(results, kCameraIntermediateRenderers) == (std::vector<int>{0, 1, 2, 3, 4}));
            for (int empty : {kStaticRenderers, kSceneIntermediateRenderers, kTreeRenderers})
            {
                CHECK_EQUAL(0, results.output.visible[empty].size);
                CHECK_EQUAL(0, counter.blocks[empty].load());
            }
            // Without workers the whole list is one block; with four workers the 2000 nodes are
            // split into eight.
            CHECK_EQUAL(workers == 0 ? 1 : 8, counter.blocks[kDynamicRenderers].load());

            // One record per visible renderer, lists in order, with its transform.
            REQUIRE CHECK_EQUAL(expectedDynamic.size() + 5, results.visibleRecords.size());
            for (size_t i = 0; i < expectedDynamic.size(); ++i)
                CHECK(results.visibleRecords[i].renderer == nodes[kDynamicRenderers][size_t(expectedDynamic[i])].renderer);
            // With 1133 dynamic and 5 intermediate renderers there are 1138 records, and the last
            // one belongs to the fifth intermediate.
            const VisibleNode& last = results.visibleRecords[results.visibleRecords.size() - 1];
            CHECK(last.renderer == renderers.back().get());
            CHECK(last.worldAABB == renderers.back()->worldBounds);
        }
        const RendererCullData none[kVisibleListCount];
        CHECK_EQUAL(0, CountListsWithValidRendererCount(none));
    }

    TEST_FIXTURE(SceneListFixture, PerTypeCallbacks_GetTheVisibleRenderersOfTheirType)
    {
        // The middle renderer lies outside the planes, so the callback should get the first and
        // third, in list order and in a single call.
        Add(kDynamicRenderers, Vector3f(0, 0, 0));
        Add(kDynamicRenderers, Vector3f(50, 0, 0));
        Add(kDynamicRenderers, Vector3f(1, 0, 0));
        CallbackArray<GlobalCallbacks::RendererCullingOutputCallback>& meshCallbacks =
            GlobalCallbacks::Get().rendererCullingOutputReady[kRendererMesh];
        meshCallbacks.Register(TypeCallbackProbe::Record);
        TypeCallbackProbe::calls.clear();
        {
            JobSystemForTests jobs(2);
            CullResults results;
            Prepare(results);
            // The pointer serves only as an identity here: the probe stores it and the test
            // compares it, and neither reads through it.
            const Camera* camera = reinterpret_cast<const Camera*>(&results);
            CullScene(results.sceneCullParameters, camera, results);
            REQUIRE CHECK_EQUAL(1u, TypeCallbackProbe::calls.size());
            CHECK(TypeCallbackProbe::calls[0] == (std::vector<BaseRenderer*>{renderers[0].get(), renderers[2].get()}));
            CHECK(TypeCallbackProbe::lastCamera == camera);
        }
        // The callback array is global, so a probe left registered would also be called by later
        // tests.
        meshCallbacks.Unregister(TypeCallbackProbe::Record);
    }

    TEST_FIXTURE(SceneListFixture, Occlusion_PortalQueryFillsTheStaticList_AFailedQueryFallsBackToFrustumCulling)
    {
        // Static nodes 0 to 7; 2 has no renderer, 5 waits for removal, 6 is outside the planes.
        for (int i = 0; i < 8; ++i)
            Add(kStaticRenderers, Vector3f(i == 6 ? 40.0f : 0.0f, 0, 0));
        // Node 2 becomes an empty slot and node 5 a waiting removal. Both remain in the array, so
        // the indices of the others do not shift.
        nodes[kStaticRenderers][2].renderer = nullptr;
        nodes[kStaticRenderers][5].pendingRemoval = true;
        // The occlusion stand-in hides the dynamic node left of the origin.
        Add(kDynamicRenderers, Vector3f(-1, 0, 0));
        Add(kDynamicRenderers, Vector3f(1, 0, 0));
        TestTome tome;
        // Eight entries, as many as there are static nodes.
        tome.objectUserIDs.assign(8, 0);

        struct Case
        {
            int failingJob;
            std::vector<int> expectedStatic;
            std::vector<int> expectedDynamic;
            bool occlusionUsed;
        };
        // In the first case 2 and 5 are dropped from the module's list, as is 9, which is past the
        // eight nodes; 7, 0, 3 keep the module's order. Nodes 1 and 4 stay hidden because the
        // module did not name them. After a failure the frustum test drops only 2, 5 and 6 and
        // gives ascending order, and the dynamic node at -1 is visible again.
        const Case cases[] = {
            // The module's list, filtered: absent nodes and an index past the list go.
            {-1, {7, 0, 3}, {1}, true},
            // Any failed job: every list is frustum-culled.
            {2, {0, 1, 3, 4, 7}, {0, 1}, false},
        };
        for (const Case& c : cases)
        {
            // A fresh module for each case starts all its counters from zero, and it outlives the
            // results that use it.
            TestUmbra umbra;
            umbra.visibleStatic = {7, 0, 2, 5, 3, 9};
            umbra.failingJob = c.failingJob;
            JobSystemForTests jobs(3);
            {
                CullResults results;
                Prepare(results, TestUmbra::AsTome(tome));
                // The portal query has to be started first, with its fence in the results, because
                // CullScene expects the static query to be under way.
                CullStaticSceneWithUmbra(results.staticFence, results.sceneCullParameters, results.output);
                CullScene(results.sceneCullParameters, nullptr, results);
                // Six jobs are expected in both cases, so a failing job does not keep the others
                // from running.
                CHECK_EQUAL(6, umbra.jobCount.load());
                CHECK_EQUAL(c.occlusionUsed, results.output.useOcclusion);
                CHECK(Visible(results, kStaticRenderers) == c.expectedStatic);
                CHECK(Visible(results, kDynamicRenderers) == c.expectedDynamic);
                CHECK_EQUAL(c.occlusionUsed, umbra.dynamicCulls.load() > 0);
                CHECK_EQUAL(c.occlusionUsed ? 1 : 0, umbra.merges);
            }
            // Checked after the results are gone, so memory they release on destruction counts
            // too, and the failed query must balance as well.
            CHECK_EQUAL(umbra.allocated, umbra.freed);
        }
    }

    TEST_FIXTURE(SceneListFixture, IntermediateOnly_ReturnsEveryCameraIntermediateWithItsFade)
    {
        Add(kCameraIntermediateRenderers, Vector3f(0, 0, 0));
        // This position and the next are far outside the planes at 10, so a visibility test would
        // reject both; all three renderers must still come back.
        Add(kCameraIntermediateRenderers, Vector3f(1e6f, 0, 0));
        Add(kCameraIntermediateRenderers, Vector3f(0, -1e6f, 0));
        // LOD level 1 of group 1, in the first LOD array by default. The group's mask 0x6 holds
        // levels 1 and 2, and 0x6 & 0x2 is not zero, so the record should carry the group's fade
        // of 0.3. Node 0 belongs to no group and gets the disabled value.
        nodes[kCameraIntermediateRenderers][2].lodMask = 0x2;
        nodes[kCameraIntermediateRenderers][2].lodGroupIndex = 1;
        uint8_t masks[2] = {0, 0x6};
        float fades[2] = {0, 0.3f};
        const LODDataArray lod[1] = {{masks, fades, 2}};

        CullResults results;
        Prepare(results);
        results.sceneCullParameters.lodDataArrays = lod;
        results.sceneCullParameters.lodDataArrayCount = 1;
        CullIntermediateRenderersOnly(results.sceneCullParameters, results);
        REQUIRE CHECK_EQUAL(3u, results.visibleRecords.size());
        for (size_t i = 0; i < 3; ++i)
        {
            CHECK(results.visibleRecords[i].renderer == renderers[i].get());
            CHECK(results.visibleRecords[i].worldAABB == renderers[i]->worldBounds);
        }
        CHECK_EQUAL(kLODFadeDisabled, results.visibleRecords[0].lodFade);
        CHECK_CLOSE(0.3f, results.visibleRecords[2].lodFade, 1e-6f);
    }

    TEST_FIXTURE(SceneCullFixture, WillRenderObject_OncePerCameraAfterBecameVisible_RemovalsWait)
    {
        for (EventRenderer& r : renderers)
            r.handle = scene.AddRenderer(&r);
        // Only this renderer asks for the script message, so each camera logs one such event
        // although several renderers are visible.
        scene.GetRendererNode(renderers[1].handle).needsCullCallback = true;
        // The script moves its object and destroys renderer 3; a shadowed
        // light's caster job must be done by then.
        ScopedHook sender(gWillRenderObjectSenderHook, [](BaseRenderer& r) {
            gEvents.push_back(gCasterJobDone.load() ? "will" : "will while casters run");
            static_cast<TestRenderer&>(r).SetWorldBounds(AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)));
            Norvo::GetRendererScene().RemoveRenderer(Norvo::GetRendererScene().GetNodeCount() - 1);
        });

        JobSystemForTests jobs(2);
        for (int camera = 0; camera < 2; ++camera)
        {
            CullResults results;
            Prepare(results);
            gCasterJobDone = false;
            results.shadowedLights.resize_initialized(1);
            // The fence belongs to a shadowed light of these results, which is how CullScene can
            // know that the job must finish before scripts run.
            ScheduleJobInternal(results.shadowedLights[0].cullingFence, SlowCasterJob, nullptr);
            scene.NotifyInvisible();
            CullScene(results.sceneCullParameters, nullptr, results);
            // The removal made during the cull is not counted yet: 4 nodes for the first camera, 3
            // for the second. EndCameraRender lets it take effect, which leaves 2 after both
            // cameras.
            CHECK_EQUAL(4 - camera, scene.GetNodeCount());
            // The record shows the object where the script left it.
            bool found = false;
            for (const VisibleNode& record : results.visibleRecords)
                if (record.renderer == &renderers[1])
                {
                    found = true;
                    CHECK(record.worldAABB.GetCenter() == Vector3f(2, 0, 0));
                }
            CHECK(found);
            scene.EndCameraRender();
        }
        // All four renderers become visible once, before the first message. The second camera adds
        // only its own message, since the renderers were already visible.
        const std::vector<std::string> expected = {"visible", "visible", "visible", "visible", "will", "will"};
        CHECK(gEvents == expected);
        CHECK_EQUAL(2, scene.GetNodeCount());
    }
}
