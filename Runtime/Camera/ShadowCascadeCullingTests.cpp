/*
 * Checks the cascade masks end to end, through the culling template, for a light shining straight
 * down on unit boxes. The fixture turns centres and cascades into caster records, sets the shadow
 * projection, runs the culling and hands back the masks; the tests compare those for close fit
 * (projection 0) and stable fit (projection 1). The projection is a shared quality setting, so the
 * fixture saves it on construction and puts it back on destruction.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/Lighting/LightCullingTestFixture.h"
#include "Runtime/Camera/ShadowCascadeCulling.h"
#include <vector>

namespace
{
    // The culling template reads and writes these fields by name, so they must keep the names it
    // uses.
    struct TestCaster
    {
        const AABB* box;
        uint32_t visibleCascades;
    };

    struct TestCascade
    {
        bool enabled;
        Vector3f sphereCenter;
        float sphereRadius;
        float minViewDistance;
        float maxViewDistance;
    };

    // A sun shining straight down on the fixture's camera; shadow distance 20.
    struct CascadeFixture : lightculltest::ActiveLightFixture
    {
        CascadeFixture()
        {
            savedProjection = GetQualitySettings().GetCurrent().shadowProjection;
            sun = NewLight(kLightDirectional, Vector3f::zero);
            Aim(sun, Vector3f(0.0f, -1.0f, 0.0f));
        }
        ~CascadeFixture() override { GetQualitySettings().SetShadowProjection(savedProjection); }

        std::vector<uint32_t> Masks(const std::vector<Vector3f>& centers, const std::vector<TestCascade>& cascades,
                                    int projection)
        {
            GetQualitySettings().SetShadowProjection(projection);
            std::vector<AABB> boxes;
            for (const Vector3f& center : centers)
                boxes.push_back(AABB(center, Vector3f(0.5f, 0.5f, 0.5f)));
            // Casters point into boxes, so they are built only once that vector has stopped
            // growing; a later push_back could move the boxes and leave the pointers dangling.
            std::vector<TestCaster> casters;
            // With a starting mask of 1, a 0, 2 or 3 in the result must come from the culling,
            // while a 1 may be the untouched start value.
            for (const AABB& box : boxes)
                casters.push_back(TestCaster{&box, 1u});
            const SharedLightData& light = sun->GetLightData();
            CullDirectionalCascades(casters, cascades.data(), int(cascades.size()), light.m_LocalToWorld,
                                    light.m_LocalToWorld.GetAxisZ(), CullData());
            std::vector<uint32_t> masks;
            for (const TestCaster& caster : casters)
                masks.push_back(caster.visibleCascades);
            return masks;
        }

        Light* sun = nullptr;
        int savedProjection = 1;
    };
}

SUITE(ShadowCascadeCulling)
{
    TEST_FIXTURE(CascadeFixture, CloseFit_OneCascadeKeepsEveryMask_TwoSplitAtTheirViewDistances)
    {
        const std::vector<Vector3f> centers = {Vector3f(0, 0, 5), Vector3f(0, 0, 15), Vector3f(0, 0, 10),
                                               Vector3f(0, 0, 80)};
        const TestCascade whole{true, Vector3f::zero, 0.0f, 0.5f, 20.0f};
        CHECK(Masks(centers, {whole}, 0) == std::vector<uint32_t>({1, 1, 1, 1}));

        // The ranges meet at 10. The box centred there spans 9.5 to 10.5, so it reaches both
        // cascades and gets 1 + 2 = 3.
        const TestCascade first{true, Vector3f::zero, 0.0f, 0.5f, 10.0f};
        const TestCascade second{true, Vector3f::zero, 0.0f, 10.0f, 20.0f};
        const std::vector<uint32_t> split = Masks(centers, {first, second}, 0);
        CHECK_EQUAL(1u, split[0]);
        CHECK_EQUAL(2u, split[1]);
        CHECK_EQUAL(3u, split[2]);
        // Beyond the last cascade's far end nothing clips it: its near edge only.
        CHECK_EQUAL(2u, split[3]);
    }

    TEST_FIXTURE(CascadeFixture, StableFit_CastersOutsideACascadeSphereInLightSpaceLoseIt)
    {
        // Straight above the sphere's centre still casts into it.
        const std::vector<Vector3f> centers = {Vector3f(0, 0, 10), Vector3f(30, 0, 10), Vector3f(0, 50, 10)};
        // The reach is 6 plus the box's 0.87, so the caster 30 to the side drops out. The one 50
        // up differs only along the light and stays.
        const TestCascade sphere{true, Vector3f(0, 0, 10), 6.0f, 0.5f, 20.0f};
        CHECK(Masks(centers, {sphere}, 1) == std::vector<uint32_t>({1, 0, 1}));
        // The same casters keep their bit here, even the one 30 away, because a disabled cascade
        // is not tested.
        const TestCascade disabled{false, Vector3f(0, 0, 10), 6.0f, 0.5f, 20.0f};
        CHECK(Masks(centers, {disabled}, 1) == std::vector<uint32_t>({1, 1, 1}));
    }
}
