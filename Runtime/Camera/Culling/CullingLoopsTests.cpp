/*
 * Checks the node, frustum and shadow-caster filters, the bounding sphere flags and the LOD fade
 * weights against small hand-built scenes. The fixture's one renderer backs each node that Node()
 * makes, so changing it changes all of them at once. Run() points an IndexList at the fixture's
 * storage, the loop under test rewrites that storage in place, and Kept() copies out what is left.
 * Results must be read before the next Run(), which overwrites the storage. Table-driven tests set
 * the fields they vary again for each row, so rows do not depend on their order.
 */
#include "Runtime/Camera/Culling/CullingLoops.h"
#include "Runtime/Camera/Culling/CullingTestSupport.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Camera/ShadowCullData.h"
#include <UnitTest++/UnitTest++.h>
#include <vector>

using cullingtest::TestRenderer;

namespace
{
    // UnitTest++ builds a new fixture for each test, so planes, masks and renderer state changed
    // by one test do not reach the next.
    struct CullingLoopFixture
    {
        CullingLoopFixture()
        {
            parameters.cullingMask = ~0u;
            // The box planes have to be set before plane 5 is replaced, or they would overwrite
            // it. Afterwards x and y are limited to [-10, 10] and z to [-10, 100].
            cullingtest::SetBoxPlanes(parameters, 10.0f);
            // Far plane faces the camera at the origin looking down +z.
            parameters.cullingPlanes[5] = Plane(0, 0, -1, 100);
        }

        SceneNode Node(uint32_t layer = 0)
        {
            SceneNode node;
            // The node borrows the fixture's renderer, so it must not outlive the fixture.
            node.renderer = &renderer;
            node.layer = layer;
            return node;
        }

        std::vector<int> Run(IndexList& list, std::vector<int> indices)
        {
            // The list does not own its indices. They live in the fixture, which keeps them valid
            // while the loop under test runs.
            storage = indices;
            list.indices = storage.data();
            list.size = int(storage.size());
            // The list has room for just the indices passed in, so a loop that fills it from
            // scratch needs as many placeholders as it may write.
            list.reservedSize = list.size;
            return storage;
        }
        static std::vector<int> Kept(const IndexList& list) { return std::vector<int>(list.indices, list.indices + list.size); }

        TestRenderer renderer;
        SceneCullingParameters parameters;
        std::vector<int> storage;
    };
}

SUITE(CullingLoops)
{
    TEST_FIXTURE(CullingLoopFixture, NodeVisibility_BasicAndLODSteps)
    {
        // Record 1 shows level 0x2 and record 2 shows no level. The fades are null because
        // visibility depends on the masks alone.
        uint8_t masks[3] = {0, 0x2, 0x0};
        const LODDataArray lod[1] = {{masks, nullptr, 3}};
        parameters.lodDataArrays = lod;
        parameters.lodDataArrayCount = 1;

        struct Case
        {
            const char* name;
            uint32_t cullingMask;
            uint32_t layer;
            bool nullRenderer;
            bool pending;
            uint16_t lodArray;
            uint16_t lodGroup;
            uint32_t lodMask;
            bool visible;
        };
        // A node with a nonzero lodMask is visible if that mask shares a bit with its group's
        // record: 0x2 & 0x2 passes, 0x1 & 0x2 does not. Array index 1 and group index 3 are the
        // first values past the one array and its three records, and both must hide the node. With
        // lodMask 0 the indices are not looked at, so even 9 and 900 are harmless.
        const Case cases[] = {
            {"layer 31 in mask", 0x80000000u, 31, false, false, 0, 0, 0, true},
            {"layer 31 not in mask", 0x7FFFFFFFu, 31, false, false, 0, 0, 0, false},
            {"no renderer", ~0u, 0, true, false, 0, 0, 0, false},
            {"pending removal", ~0u, 0, false, true, 0, 0, 0, false},
            {"LOD level shown", ~0u, 0, false, false, 0, 1, 0x2, true},
            {"LOD level not shown", ~0u, 0, false, false, 0, 1, 0x1, false},
            {"LOD group culled (mask 0)", ~0u, 0, false, false, 0, 2, 0x1, false},
            {"LOD array index past the data", ~0u, 0, false, false, 1, 1, 0x2, false},
            {"LOD group index past the array", ~0u, 0, false, false, 0, 3, 0x2, false},
            {"no LOD mask ignores LOD data", ~0u, 0, false, false, 9, 900, 0, true},
        };
        for (const Case& c : cases)
        {
            parameters.cullingMask = c.cullingMask;
            SceneNode node = Node(c.layer);
            node.renderer = c.nullRenderer ? nullptr : &renderer;
            node.pendingRemoval = c.pending;
            node.lodArrayIndex = c.lodArray;
            node.lodGroupIndex = c.lodGroup;
            node.lodMask = c.lodMask;
            // Compared by hand so that a failure reports the name of the row, not just a line that
            // all rows share.
            if (IsNodeVisibleFast(node, parameters) != c.visible)
                CHECK_EQUAL(c.name, "");
        }
    }

    TEST_FIXTURE(CullingLoopFixture, NodeVisibility_LayerDistance)
    {
        struct Case
        {
            const char* name;
            int mode;
            float distance;
            float z;
            bool visible;
        };
        // The box has half-size 1. In planar mode at distance 50, a centre at z = 50.5 puts the
        // near face at 49.5, which is still visible, while 52 puts it at 51, beyond the plane.
        // Distance 0 turns spherical culling off but is a real limit in planar mode. The rows
        // visible at z = 1e6 lie far past the far plane at 100, so this step leaves frustum
        // culling to others.
        const Case cases[] = {
            {"spherical 0 never culls", kLayerCullSpherical, 0.0f, 1e6f, true},
            {"spherical inside", kLayerCullSpherical, 50.0f, 49.0f, true},
            {"spherical outside", kLayerCullSpherical, 50.0f, 51.0f, false},
            // The box reaches 1 unit towards the plane.
            {"planar before the plane", kLayerCullPlanar, 50.0f, 50.5f, true},
            {"planar beyond the plane", kLayerCullPlanar, 50.0f, 52.0f, false},
            {"planar with distance 0 is applied", kLayerCullPlanar, 0.0f, 2.0f, false},
            {"no mode", kLayerCullNone, 1.0f, 1e6f, true},
        };
        for (const Case& c : cases)
        {
            parameters.layerCull = c.mode;
            // Only layer 4 gets a distance, and the node below is put on that layer, so the row
            // also checks that the layer picks the right entry.
            parameters.layerFarCullDistances[4] = c.distance;
            const AABB box(Vector3f(0, 0, c.z), Vector3f(1, 1, 1));
            if (IsNodeVisibleSlow(Node(4), box, parameters) != c.visible)
                CHECK_EQUAL(c.name, "");
        }
    }

    TEST_FIXTURE(CullingLoopFixture, FilteringLoops_KeepOrderAndNeverKeepAbsentNodes)
    {
        // Nodes 1, 2 and 4 must drop out for different reasons: no renderer, a layer that is
        // masked out, and a pending removal.
        SceneNode nodes[6] = {Node(), Node(), Node(1), Node(), Node(), Node()};
        nodes[1].renderer = nullptr;
        nodes[4].pendingRemoval = true;
        AABB bounds[6];
        for (int i = 0; i < 6; ++i)
            bounds[i] = AABB(Vector3f(float(i) * 3.0f, 0, 0), Vector3f(1, 1, 1));
        parameters.cullingMask = ~2u;  // layer 1 out

        IndexList list;
        // The zeros are only room for six results. This loop writes the indices of the range
        // itself and does not filter those in the list.
        Run(list, {0, 0, 0, 0, 0, 0});
        ProcessIndexListIsNodeVisibleStep1(parameters, nodes, 0, 6, list);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // argument.
        CHECK(Kept(list) == (std::vector<int>{0, 3, 5}));

        // A list from the occlusion module gets the full test.
        Run(list, {5, 4, 1, 3, 2, 0});
        // Node 5 stays although its box lies outside the planes, because this loop does not test
        // the frustum. The order 5, 3, 0 shows that survivors keep their input order and are not
        // sorted.
        ProcessIndexListIsNodeVisibleInOut(parameters, nodes, bounds, list);
        CHECK(Kept(list) == (std::vector<int>{5, 3, 0}));

        // Planes at +-10: node 5 (x = 15) is outside.
        Run(list, {5, 3, 0});
        // Node 3 has its centre at x = 9 and spans 8 to 10, so it stays. Node 5 spans 14 to 16 and
        // goes.
        CullObjectsWithoutUmbra(parameters, bounds, list);
        CHECK(Kept(list) == (std::vector<int>{3, 0}));

        // An empty node range must set the size to 0 even though the list came in with two
        // entries.
        Run(list, {0, 0});
        ProcessIndexListIsNodeVisibleStep1(parameters, nodes, 2, 2, list);
        CHECK_EQUAL(0, list.size);
        Run(list, {});
        CullObjectsWithoutUmbra(parameters, bounds, list);
        CHECK_EQUAL(0, list.size);
    }

    TEST_FIXTURE(CullingLoopFixture, CasterTest_ShadowModeLightmapLayerAndDistance)
    {
        ShadowCullData data;
        // The plane starts at distance 0, and a layer's own distance takes its place for the test.
        // With 20 on layer 2, a box passes if its near face is at z = 20 or less.
        data.shadowCullPlanes[5] = Plane(0, 0, -1, 0);
        data.layerCullDistances[2] = 20.0f;
        DirectionalCullContext context;
        context.shadowCullData = &data;

        struct Case
        {
            const char* name;
            ShadowCastingMode mode;
            int lightmap;
            bool exclude;
            uint32_t contextMask;
            uint32_t layer;
            bool spherical;
            float z;
            bool kept;
        };
        // At z = 19.5 the near face is at 18.5 and passes, at 22 it is at 21 and fails. The
        // spherical row uses 20.5, where the near face at 19.5 would still pass the planar test,
        // so it fails only if the spherical flag is honoured.
        const Case cases[] = {
            {"casts", kShadowCastingOn, -1, true, ~0u, 0, false, 0, true},
            {"casts no shadows", kShadowCastingOff, -1, false, ~0u, 0, false, 0, false},
            {"lightmapped, excluded", kShadowCastingOn, 3, true, ~0u, 0, false, 0, false},
            {"lightmapped, not excluded", kShadowCastingOn, 3, false, ~0u, 0, false, 0, true},
            {"layer outside the light's mask", kShadowCastingOn, -1, false, ~1u, 0, false, 0, false},
            {"layer distance, planar, inside", kShadowCastingOn, -1, false, ~0u, 2, false, 19.5f, true},
            {"layer distance, planar, beyond", kShadowCastingOn, -1, false, ~0u, 2, false, 22.0f, false},
            {"layer distance, spherical, beyond", kShadowCastingOn, -1, false, ~0u, 2, true, 20.5f, false},
        };
        for (const Case& c : cases)
        {
            renderer.SetShadowCastingMode(c.mode);
            renderer.SetStaticLightmapIndex(c.lightmap);
            context.excludeLightmapped = c.exclude;
            context.cullingMask = c.contextMask;
            data.layerCullSpherical = c.spherical;
            // Nodes, bounds and list are rebuilt for each row because the loop shrinks the list in
            // place.
            SceneNode nodes[1] = {Node(c.layer)};
            AABB bounds[1] = {AABB(Vector3f(0, 0, c.z), Vector3f(1, 1, 1))};
            IndexList list;
            Run(list, {0});
            CullDirectionalShadows(list, nodes, bounds, context);
            if ((list.size == 1) != c.kept)
                CHECK_EQUAL(c.name, "");
        }
    }

    TEST_FIXTURE(CullingLoopFixture, PointAndSpotCasters_NeedTheLightVolume)
    {
        ShadowCullData data;
        SceneNode nodes[2] = {Node(), Node()};
        AABB bounds[2] = {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 30), Vector3f(1, 1, 1))};

        PointCullContext point;
        point.shadowCullData = &data;
        // The sphere's centre is 2 units from the first box's face at z = 1, within the radius of
        // 2.5. The second box starts at z = 29 and is far out of reach.
        point.lightSphere = Sphere(Vector3f(0, 0, 3), 2.5f);
        IndexList list;
        Run(list, {0, 1});
        CullPointShadows(list, nodes, bounds, point);
        // The braces make a vector with the single element 0, not an empty one.
        CHECK(Kept(list) == std::vector<int>{0});

        // The spot frustum is the box [-10, 10]^3; the renderer's local box
        // sits at the origin of its own space.
        SpotCullContext spot;
        spot.shadowCullData = &data;
        cullingtest::BoxPlanes(spot.lightFrustumPlanes, 10.0f);
        // Scaling by 0.1 maps the box [-10, 10] to [-1, 1], so the projection and the planes above
        // describe the same volume.
        spot.lightProjection.SetScale(Vector3f(0.1f, 0.1f, 0.1f));
        renderer.SetWorldBounds(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
        // SetWorldBounds only marks the transform info dirty, so it is fetched here to bring it up
        // to date before the loop runs.
        renderer.GetTransformInfo();
        Run(list, {0, 1});
        CullSpotShadows(list, nodes, bounds, spot);
        // Both nodes share the renderer and thus its transform, so node 1 can only be rejected by
        // its world box at z = 30.
        CHECK(Kept(list) == std::vector<int>{0});

        // A world box inside the frustum whose object lies outside it.
        renderer.SetWorldBounds(AABB(Vector3f(0, 0, 40), Vector3f(1, 1, 1)));
        renderer.GetTransformInfo();
        Run(list, {0});
        CullSpotShadows(list, nodes, bounds, spot);
        CHECK_EQUAL(0, list.size);
    }

    TEST_FIXTURE(CullingLoopFixture, BoundingSpheres_SetTheBitAndClearItOnlyWhenAsked)
    {
        // The third sphere reaches from x = -12 to -10 and so just touches the plane at -10.
        const Vector4f spheres[3] = {Vector4f(0, 0, 0, 1), Vector4f(30, 0, 0, 1), Vector4f(-11, 0, 0, 1)};
        // Bit 0x10 stands for flags owned by someone else. It must survive both passes, whether
        // 0x4 is set or cleared.
        uint8_t flags[3] = {0x10, 0x14, 0x14};
        CullBoundingSpheresWithoutUmbra(parameters, spheres, 0, 3, flags, 0x4, false);
        CHECK_EQUAL(0x14, int(flags[0]));
        CHECK_EQUAL(0x14, int(flags[1]));  // outside, bit kept
        CHECK_EQUAL(0x14, int(flags[2]));  // touching from outside counts as inside
        CullBoundingSpheresWithoutUmbra(parameters, spheres, 0, 3, flags, 0x4, true);
        CHECK_EQUAL(0x14, int(flags[0]));
        CHECK_EQUAL(0x10, int(flags[1]));
        // An empty range must change nothing. The check also shows that the touching sphere kept
        // bit 0x4 in the clearing pass before.
        CullBoundingSpheresWithoutUmbra(parameters, spheres, 2, 2, flags, 0x1, true);
        CHECK_EQUAL(0x14, int(flags[2]));
    }
}

SUITE(LODFade)
{
    TEST(CalculateLODFade_PerRendererWeights)
    {
        struct Case
        {
            uint8_t mask;
            float fade;
            unsigned rendererMask;
            float expected;
        };
        // With two levels shown, the finer one gets the fade and the coarser one 1 - fade, so 0.3
        // gives 0.3 and 0.7. The last four rows show that the weight stays away from 0, 0.5 and 1:
        // 0.5 becomes 0.4999, 0.50001 becomes 0.5001 and 1.0 becomes 0.9999. In the one-level
        // rows, -1 yields 0, not 1.
        const Case cases[] = {
            {0x1, 0.3f, 0, kLODFadeDisabled},  // outside any group
            {0x1, 0.3f, 0x1, -0.3f},           // one level: progress handed on negated
            {0x1, -1.0f, 0x1, 0.0f},
            {0x7, 0.3f, 0x1, kLODFadeDisabled},  // three levels
            {0x6, 0.3f, 0x6, kLODFadeDisabled},  // drawn in full in both levels
            {0x6, 0.3f, 0x2, 0.3f},              // the finer level keeps the weight
            {0x6, 0.3f, 0x4, 0.7f},              // the coarser one gets the rest
            {0x6, 0.00001f, 0x2, 0.0001f},
            {0x6, 0.5f, 0x2, 0.4999f},
            {0x6, 0.50001f, 0x2, 0.5001f},
            {0x6, 1.0f, 0x2, 0.9999f},
        };
        for (const Case& c : cases)
        {
            // The record under test is number 1. Record 0 is empty, so reading the wrong record
            // would not give the expected weights.
            uint8_t masks[2] = {0, c.mask};
            float fades[2] = {0, c.fade};
            LODDataArray data;
            data.lodMasks = masks;
            data.lodFades = fades;
            data.count = 2;
            // The tolerance is well below the 0.0001 steps in the table, so an unadjusted 0.5
            // would not pass for 0.4999.
            CHECK_CLOSE(c.expected, LODGroupManager::CalculateLODFade(1, c.rendererMask, data), 1e-6f);
        }
    }
}
