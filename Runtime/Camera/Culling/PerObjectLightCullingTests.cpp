/*
 * Runs the per-object light culling on small hand-made scenes and compares the light indices
 * listed for the nodes with lists worked out by hand. The fixture turns short setups into active
 * lights, builds a renderer and a visible node together, and runs the culling to its end before a
 * test reads the results. A test sets its lights and renderers first, then culls, then reads; the
 * results stay in the fixture until the next cull clears them. The cases cover job splitting,
 * sorting, baked and masked lights, light volumes, the deferred path and empty input.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/Culling/CullingTestSupport.h"
#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <memory>
#include <vector>

namespace
{
    // Lets a test choose the materials the culling sees. The list starts empty, and a renderer
    // without materials counts as fully drawn by the deferred path.
    class MaterialRenderer : public cullingtest::TestRenderer
    {
    public:
        using TestRenderer::TestRenderer;
        int GetMaterialCount() const override { return int(materials.size()); }
        PPtr<Norvo::Material> GetMaterial(int i) const override { return materials[size_t(i)]; }
        std::vector<PPtr<Norvo::Material>> materials;
    };

    // Filled by brace lists in field order, so moving a field changes the meaning of the tests'
    // setups. The defaults give a realtime light without shadows that reaches all layers.
    struct LightSetup
    {
        LightType type;
        Vector3f position;
        float range;
        float luminance;
        int renderMode = kLightRenderModeAuto;
        int shadowType = 0;
        int bakedState = 0;
        uint32_t cullingMask = ~0u;
    };

    struct PerObjectFixture : materialtest::MaterialFixture
    {
        // Lights in the order given; the test passes them group by group.
        void SetLights(const std::vector<LightSetup>& setups, int dir, int onSpot, int onPoint, int offSpot, int offPoint)
        {
            // Cleared before the loop because the off-screen test below takes the list's size as
            // the index of the light being added.
            active.Reset();
            for (const LightSetup& setup : setups)
            {
                SharedLightData* data = new SharedLightData();
                data->m_Type = setup.type;
                data->m_Range = setup.range;
                data->m_SpotAngle = 60.0f;
                data->UpdateSpotAngleValues();
                data->m_Shadows.m_Type = setup.shadowType;
                data->m_LocalToWorld.SetTranslate(setup.position);
                // The matrix holds a translation without rotation, so negating the position
                // inverts it. It also leaves spots facing down +z, which the volume test relies
                // on.
                data->m_WorldToLocal.SetTranslate(-setup.position);
                ActiveLight light;
                light.lightData = data;
                light.lightType = setup.type;
                light.position = setup.position;
                light.range = setup.range;
                light.luminance = setup.luminance;
                light.renderMode = setup.renderMode;
                light.bakedState = setup.bakedState;
                light.cullingMask = setup.cullingMask;
                // A cube reaching the range to both sides on each axis, for spots too, so the cone
                // itself has to be tested by the culling.
                light.bounds = AABB(setup.position, Vector3f(setup.range, setup.range, setup.range));
                // Before the push the size is this light's index. With groups 2, 0, 3, 0, 1 the
                // limit is 5: indices 0 to 4 are on screen and index 5 is off screen.
                light.offScreen = active.lights.size() >= size_t(dir + onSpot + onPoint);
                active.lights.push_back(light);
            }
            active.dirLightCount = dir;
            active.onScreenSpotCount = onSpot;
            active.onScreenPointCount = onPoint;
            active.offScreenSpotCount = offSpot;
            active.offScreenPointCount = offPoint;
        }

        MaterialRenderer& NewRenderer(const Vector3f& center, int layer = 0)
        {
            // Renderers are held by pointer, so the node's pointer and the returned reference stay
            // valid while the vector grows.
            renderers.emplace_back(new MaterialRenderer(AABB(center, Vector3f(0.5f, 0.5f, 0.5f)), layer));
            MaterialRenderer& renderer = *renderers.back();
            VisibleNode node;
            // Has to come before the transform info is read, since the node copies its matrices
            // and boxes from it.
            renderer.UpdateTransformInfo();
            const TransformInfo& info = renderer.GetTransformInfo();
            node.renderer = &renderer;
            node.worldMatrix = info.worldMatrix;
            node.worldAABB = info.worldAABB;
            node.localAABB = info.localAABB;
            node.transformType = int32_t(info.transformType);
            // Starts as true so that a false after culling proves that a job wrote the flag.
            node.hasOffScreenLights = true;
            nodes.push_back(node);
            return renderer;
        }

        // Clears the old results first, because culling leaves its outputs untouched when there is
        // nothing to do. Waiting on the fence lets tests read lists and flags right after the
        // call.
        void Cull(int path = 1)
        {
            lights.clear();
            offsets.clear();
            JobFence fence;
            CullAllPerObjectLights(fence, path, nodes, active, lights, offsets);
            SyncFence(fence);
        }

        // Light indices of node k, in list order.
        std::vector<int> LightsOf(size_t k) const
        {
            std::vector<int> result;
            // The end is the next node's start; the extra offset after the last node makes this
            // work for that node too.
            for (uint32_t i = offsets[k]; i < offsets[k + 1]; ++i)
                result.push_back(lights[i].lightIndex);
            return result;
        }

        ActiveLights active;
        std::vector<std::unique_ptr<MaterialRenderer>> renderers;
        dynamic_array<VisibleNode> nodes{kMemTempAlloc};
        dynamic_array<CulledLight> lights{kMemTempAlloc};
        dynamic_array<uint32_t> offsets{kMemTempAlloc};
    };

    LightProbeBakeState ProbesEverywhere()
    {
        LightProbeBakeState state;
        state.hasTetrahedra = true;
        state.probesBaked = true;
        return state;
    }
}

SUITE(PerObjectLightCulling)
{
    TEST(JobSplit_AboutFiveHundredPairsPerJob_In64Bits)
    {
        struct Row
        {
            size_t nodes, lights;
            uint64_t jobsWanted;
            int nodesPerJob;
        };
        // Pairs are divided by 500 and rounded up, then nodes by jobs and rounded down. 1000 nodes
        // by 3 lights are 3000 pairs, so 6 jobs of 166 nodes; 10 by 1000 want 20 jobs, and 10 / 20
        // = 0 is raised to 1.
        const Row rows[] = {
            {1000, 3, 6, 166},
            {1, 1, 1, 1},
            {10, 1000, 20, 1},
            // Beyond 32 bits: 10^5 nodes by 3 * 10^4 lights.
            {100000, 30000, 6000000, 1},
            {size_t(1) << 20, size_t(1) << 13, ((uint64_t(1) << 33) + 499) / 500, 1},
        };
        for (const Row& row : rows)
        {
            const PerObjectLightJobSplit split = CalculatePerObjectLightJobSplit(row.nodes, row.lights);
            CHECK_EQUAL(row.jobsWanted, split.jobsWanted);
            CHECK_EQUAL(row.nodesPerJob, split.nodesPerJob);
        }
    }

    TEST_FIXTURE(PerObjectFixture, Lists_SortByImportance_FlagOffScreenLights_SameWithAndWithoutWorkers)
    {
        // 0, 1 directional; 2 an on-screen point far away; 3 important and 4
        // not-important points at the origin; 5 an off-screen point at x = 10
        // (importance 2).
        SetLights({{kLightDirectional, Vector3f::zero, 0.0f, 1.0f},
                   {kLightDirectional, Vector3f::zero, 0.0f, 0.5f, kLightRenderModeAuto, 1},
                   {kLightPoint, Vector3f(0, 50, 0), 2.0f, 5.0f},
                   {kLightPoint, Vector3f::zero, 3.0f, 0.01f, kLightRenderModeImportant},
                   {kLightPoint, Vector3f::zero, 3.0f, 100.0f, kLightRenderModeNotImportant},
                   {kLightPoint, Vector3f(10, 0, 0), 3.0f, 2.0f}},
                  2, 0, 3, 0, 1);
        // Light 2 (50 away, range 2) reaches neither object. The first object is out of reach of
        // light 5, and the second, at x = 10, is out of reach of lights 3 and 4, whose range is 3.
        NewRenderer(Vector3f::zero);
        NewRenderer(Vector3f(10, 0, 0));
        Cull();
        // Two nodes give three offsets. The test stops here otherwise, as the checks below index
        // into them.
        REQUIRE CHECK_EQUAL(3u, offsets.size());
        CHECK_EQUAL(0u, offsets[0]);
        CHECK_EQUAL(lights.size(), size_t(offsets[2]));
        // The shadowed light counts sixteen times: 8 against 1.
        CHECK(LightsOf(0) == std::vector<int>({3, 1, 0, 4}));
        // Order by importance: 0.5 * 16 = 8 for light 1, 2 for light 5, 1 for light 0. In the list
        // above, the important light leads despite its luminance of 0.01 and the not-important one
        // comes last despite 100.
        CHECK(LightsOf(1) == std::vector<int>({1, 5, 0}));
        CHECK(!nodes[0].hasOffScreenLights);
        CHECK(nodes[1].hasOffScreenLights);
        CHECK_CLOSE(8.0f, lights[offsets[1]].importance, 1e-5f);

        // Enough nodes for several jobs; the same lists with workers.
        for (int i = 0; i < 600; ++i)
            NewRenderer(Vector3f(float(i % 30), float(i / 30) * 0.5f, 0.0f));
        // 602 nodes by 6 lights are 3612 pairs, more than seven jobs' worth at 500 a job, so
        // joining the jobs' lists is tested as well.
        Cull();
        // Copied because the next cull clears and refills the fixture's arrays.
        const std::vector<CulledLight> single(lights.begin(), lights.end());
        const std::vector<uint32_t> singleOffsets(offsets.begin(), offsets.end());
        std::vector<bool> singleFlags;
        for (const VisibleNode& node : nodes)
            singleFlags.push_back(node.hasOffScreenLights);
        // Lives to the end of the test, so the cull below runs with workers while the one above
        // ran without.
        JobSystemForTests jobs(3);
        Cull();
        REQUIRE CHECK_EQUAL(single.size(), lights.size());
        CHECK(std::equal(singleOffsets.begin(), singleOffsets.end(), offsets.begin()));
        for (size_t i = 0; i < single.size(); ++i)
        {
            CHECK_EQUAL(single[i].lightIndex, lights[i].lightIndex);
            // Compared exactly, not within a tolerance: splitting the work must not change the
            // arithmetic.
            CHECK_EQUAL(single[i].importance, lights[i].importance);
        }
        for (size_t k = 0; k < nodes.size(); ++k)
            CHECK_EQUAL(bool(singleFlags[k]), nodes[k].hasOffScreenLights);
    }

    TEST_FIXTURE(PerObjectFixture, BakedAndMaskedLights_AreSkippedWhereTheObjectDoesNotNeedThem)
    {
        // 0 realtime, 1 mixed baked, 2 lighting only layer 3.
        SetLights({{kLightDirectional, Vector3f::zero, 0.0f, 1.0f},
                   {kLightDirectional, Vector3f::zero, 0.0f, 0.9f, kLightRenderModeAuto, 0, 1},
                   {kLightDirectional, Vector3f::zero, 0.0f, 0.8f, kLightRenderModeAuto, 0, 0, 1u << 3}},
                  3, 0, 0, 0, 0);
        // Four objects: plain, lightmapped, on layer 3, and lit by probes. The luminances 1.0, 0.9
        // and 0.8 fix the expected order as 0, 1, 2.
        NewRenderer(Vector3f::zero);
        NewRenderer(Vector3f::zero).SetStaticLightmapIndex(0);
        NewRenderer(Vector3f::zero, 3);
        MaterialRenderer& probed = NewRenderer(Vector3f::zero);
        probed.SetLightProbeUsage(1);
        // Probe usage on the renderer does not suffice; the bake state must also report baked
        // probes, which this hook supplies without lightmap settings.
        ScopedHook probesEverywhere(gLightProbeBakeStateHook, ProbesEverywhere);

        Cull(1);
        CHECK(LightsOf(0) == std::vector<int>({0, 1}));
        // The lightmapped object loses the mixed light through its lightmap index, the last object
        // through its probes. On path 0 just the first of these reasons still holds.
        CHECK(LightsOf(1) == std::vector<int>({0}));
        CHECK(LightsOf(2) == std::vector<int>({0, 1, 2}));
        CHECK(LightsOf(3) == std::vector<int>({0}));
        // Vertex lit: a probe-lit object still gets the mixed light.
        Cull(0);
        CHECK(LightsOf(3) == std::vector<int>({0, 1}));
        CHECK(LightsOf(1) == std::vector<int>({0}));
    }

    TEST_FIXTURE(PerObjectFixture, LocalLights_ReachOnlyObjectsInsideTheirVolume)
    {
        // A spot at the origin shines down +z; a point of range 2 at x = 20.
        SetLights({{kLightSpot, Vector3f::zero, 10.0f, 1.0f}, {kLightPoint, Vector3f(20, 0, 0), 2.0f, 1.0f}},
                  0, 1, 1, 0, 0);
        // The cone is 60 degrees wide, 30 to each side. At z = 5.5 its radius is about 3.2, while
        // the box at x = 6 starts at 5.5, so it is missed; the box at z = -5 lies behind the
        // light.
        NewRenderer(Vector3f(0, 0, 5));
        NewRenderer(Vector3f(0, 0, -5));
        NewRenderer(Vector3f(6, 0, 5));
        // The boxes reach 0.5 to each side: the one at x = 21 starts 0.5 from the point light,
        // inside its range of 2, and the one at x = 23 starts 2.5 away, outside it.
        NewRenderer(Vector3f(21, 0, 0));
        NewRenderer(Vector3f(23, 0, 0));
        Cull();
        CHECK(LightsOf(0) == std::vector<int>({0}));
        CHECK(LightsOf(1).empty());
        CHECK(LightsOf(2).empty());
        CHECK(LightsOf(3) == std::vector<int>({1}));
        CHECK(LightsOf(4).empty());
    }

    TEST_FIXTURE(PerObjectFixture, DeferredPath_EmptyListsForObjectsItDrawsCompletely)
    {
        GetGraphicsCaps().supportsDeferredRenderLoop = true;
        Shader* deferred = MakeShader("Test/Deferred", "", "Tags { \"LightMode\" = \"Deferred\" }");
        Shader* forward = MakeShader("Test/Forward", "", "Tags { \"LightMode\" = \"ForwardBase\" }");
        REQUIRE CHECK(deferred != nullptr && forward != nullptr);
        Norvo::Material* opaque = MakeMaterial(*deferred);
        Norvo::Material* transparent = MakeMaterial(*deferred);
        // Queue 3000 is in the transparent range, so this material is not drawn deferred even
        // though its shader has a deferred pass.
        transparent->SetCustomRenderQueue(3000);
        Norvo::Material* forwardOnly = MakeMaterial(*forward);

        SetLights({{kLightDirectional, Vector3f::zero, 0.0f, 1.0f}}, 1, 0, 0, 0, 0);
        NewRenderer(Vector3f::zero).materials = {PPtr<Norvo::Material>(opaque)};
        // One material outside the deferred path is enough for the whole object to need its
        // lights.
        NewRenderer(Vector3f::zero).materials = {PPtr<Norvo::Material>(opaque), PPtr<Norvo::Material>(transparent)};
        NewRenderer(Vector3f::zero).materials = {PPtr<Norvo::Material>(forwardOnly)};
        NewRenderer(Vector3f::zero);
        Cull(3);
        CHECK(LightsOf(0).empty());
        CHECK_EQUAL(1u, LightsOf(1).size());
        CHECK_EQUAL(1u, LightsOf(2).size());
        CHECK(LightsOf(3).empty());
        // The flag began as true, so it is cleared even for an object whose list is skipped.
        CHECK(!nodes[0].hasOffScreenLights);
        // Forward: every object needs its lights.
        Cull(1);
        for (size_t k = 0; k < nodes.size(); ++k)
            CHECK_EQUAL(1u, LightsOf(k).size());
    }

    TEST_FIXTURE(PerObjectFixture, NoNodesOrNoLights_ScheduleNothingAndKeepTheOutputs)
    {
        dynamic_array<CulledLight> keptLights(kMemTempAlloc);
        keptLights.push_back(CulledLight{7, 1.0f});
        dynamic_array<uint32_t> keptOffsets(kMemTempAlloc);
        keptOffsets.push_back(42);
        JobFence fence;
        // The first call has neither nodes nor lights, the second a node but no lights. The 7 and
        // the 42 are markers that would vanish if either call cleared or refilled the outputs.
        CullAllPerObjectLights(fence, 1, nodes, active, keptLights, keptOffsets);
        NewRenderer(Vector3f::zero);
        CullAllPerObjectLights(fence, 1, nodes, active, keptLights, keptOffsets);
        CHECK(fence.IsNull());
        CHECK_EQUAL(1u, keptLights.size());
        CHECK_EQUAL(42u, keptOffsets[0]);
    }
}
