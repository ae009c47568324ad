#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/ActiveLightCulling.h"
#include "Runtime/Camera/Lighting/LightCullingTestFixture.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using lightculltest::ActiveLightFixture;

namespace
{
    struct DirectionalLightSetup
    {
        float intensity;
        int renderMode;
        int shadowType;
    };
}

SUITE(ActiveLightCulling)
{
    TEST_FIXTURE(ActiveLightFixture, MainLight_IsTheBrightestImportantEnoughDirectionalLight)
    {
        struct Case
        {
            const char* name;
            std::vector<DirectionalLightSetup> lights;
            bool hasMainLight;
            std::vector<int> order;
            bool hasShadowed;
        };
        const Case cases[] = {
            {"none", {}, false, {}, false},
            {"equal scores: the earlier", {{1.0f, 0, 0}, {1.0f, 0, 0}}, true, {0, 1}, false},
            {"brighter later", {{0.5f, 0, 0}, {1.0f, 0, 0}}, true, {1, 0}, false},
            {"not important alone", {{1.0f, 2, 0}}, false, {0}, false},
            {"not important but brighter", {{2.0f, 2, 0}, {1.0f, 0, 0}}, true, {1, 0}, false},
            {"shadowed at half luminance", {{1.0f, 0, 0}, {0.5f, 1, 1}}, true, {1, 0}, true},
        };
        for (const Case& c : cases)
        {
            std::vector<const Light*> lights;
            for (const DirectionalLightSetup& setup : c.lights)
            {
                Light* light = NewLight(kLightDirectional, Vector3f::zero);
                light->GetWritableLightData().m_Intensity = setup.intensity;
                light->GetWritableLightData().m_RenderMode = setup.renderMode;
                light->SetShadowType(setup.shadowType);
                lights.push_back(light);
            }
            ActiveLights active;
            AddDirectionalLights(lights.data(), lights.size(), active);
            CHECK_EQUAL(c.hasMainLight, active.hasMainLight);
            CHECK_EQUAL(c.hasShadowed, active.hasShadowedDirLight);
            REQUIRE CHECK_EQUAL(c.order.size(), active.lights.size());
            CHECK_EQUAL(int(c.order.size()), active.dirLightCount);
            for (size_t i = 0; i < c.order.size(); ++i)
            {
                const ActiveLight& entry = active.lights[i];
                CHECK(entry.lightData == RecordOf(lights[size_t(c.order[i])]));
                CHECK(entry.onScreen && entry.insideShadowRange && !entry.offScreen);
                CHECK(std::isinf(entry.bounds.GetExtent().x));
                CHECK_EQUAL(1.0f, entry.screenRect.width);
            }
            if (!c.lights.empty())
            {
                Light* brightest = FindBrightestDirectionalLight(false);
                CHECK(c.hasMainLight ? brightest == lights[size_t(c.order[0])] : brightest == nullptr);
            }
            DestroyLights();
        }
    }

    TEST_FIXTURE(ActiveLightFixture, FindActiveLights_LeavesOutLightsThatCannotLightAnything)
    {
        struct Case
        {
            const char* name;
            LightType type;
            std::function<void(SharedLightData&)> change;
            bool active;
        };
        const Case cases[] = {
            {"plain point", kLightPoint, [](SharedLightData&) {}, true},
            {"plain spot", kLightSpot, [](SharedLightData&) {}, true},
            {"spot range below 0.001", kLightSpot, [](SharedLightData& d) { d.m_Range = 0.0009f; }, false},
            {"spot angle below 0.001", kLightSpot, [](SharedLightData& d) { d.m_SpotAngle = 0.0009f; }, false},
            {"intensity below 0.001", kLightPoint, [](SharedLightData& d) { d.m_Intensity = 0.0009f; }, false},
            {"area light", kLightArea, [](SharedLightData&) {}, false},
            {"fully baked", kLightPoint, [](SharedLightData& d) { d.m_ActuallyLightmapped = true; d.m_Lightmapping = 2; }, false},
            {"mixed baked", kLightPoint, [](SharedLightData& d) { d.m_ActuallyLightmapped = true; d.m_Lightmapping = 1; }, true},
            {"no layer of the camera", kLightPoint, [](SharedLightData& d) { d.m_CullingMask = 0; }, false},
        };
        for (const Case& c : cases)
        {
            Light* light = NewLight(c.type, Vector3f(0.0f, 0.0f, 10.0f));
            c.change(light->GetWritableLightData());
            dynamic_array<const Light*> dirLights(kMemTempAlloc), localLights(kMemTempAlloc);
            dynamic_array<Vector4f> spheres(kMemTempAlloc);
            dynamic_array<uint32_t> shadowFlags(kMemTempAlloc);
            FindActiveLights(dirLights, localLights, spheres, shadowFlags, CullData());
            CHECK_EQUAL(c.active ? 1u : 0u, localLights.size());
            CHECK_EQUAL(localLights.size(), spheres.size());
            if (c.active && c.type == kLightSpot)
                CHECK_CLOSE(2.0f * light->GetLightData().m_SpotInverseCosine, spheres[0].w, 1e-5f);
            DestroyLights();
        }
    }

    TEST_FIXTURE(ActiveLightFixture, LocalLights_OnScreenOffScreenWithFadeOrGone_SameWithAndWithoutWorkers)
    {
        // Radius 2 behind the far plane at 100: 3 away fades to 0.5, 5 away is gone.
        Light* inside = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f));
        Light* spot = NewLight(kLightSpot, Vector3f(0.0f, 0.0f, 5.0f));
        Light* fading = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 103.0f));
        NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 105.0f));
        // Enough lights for several job ranges.
        for (int i = 0; i < 40; ++i)
            NewLight(i % 2 ? kLightPoint : kLightSpot, Vector3f(float(i - 20) * 4.0f, 0.0f, 30.0f), 3.0f);

        ActiveLights single;
        Build(single);
        CHECK(!single.hasMainLight);
        CHECK_EQUAL(0, single.dirLightCount);
        REQUIRE CHECK(single.onScreenSpotCount >= 1 && single.onScreenPointCount >= 1);
        CHECK(single.lights[0].lightData == RecordOf(spot));
        CHECK(single.lights[size_t(single.onScreenSpotCount)].lightData == RecordOf(inside));
        CHECK_EQUAL(single.GetLocalLightCount(), int(single.lights.size()));

        const ActiveLight* fadingEntry = nullptr;
        for (const ActiveLight& light : single.lights)
            if (light.lightData == RecordOf(fading))
                fadingEntry = &light;
        REQUIRE CHECK(fadingEntry != nullptr);
        CHECK(fadingEntry->offScreen && !fadingEntry->onScreen);
        CHECK_CLOSE(0.5f, fadingEntry->fade, 1e-3f);
        CHECK_EQUAL(0.0f, fadingEntry->screenRect.width);
        // Spot and point entries come in their groups.
        const int offStart = single.dirLightCount + single.GetOnScreenLocalCount();
        for (int i = 0; i < int(single.lights.size()); ++i)
        {
            const ActiveLight& light = single.lights[size_t(i)];
            const bool spotGroup = i < single.onScreenSpotCount ||
                                   (i >= offStart && i < offStart + single.offScreenSpotCount);
            CHECK_EQUAL(spotGroup ? int(kLightSpot) : int(kLightPoint), light.lightType);
            CHECK_EQUAL(i >= offStart, light.offScreen);
        }

        JobSystemForTests jobs(3);
        ActiveLights parallel;
        Build(parallel);
        REQUIRE CHECK_EQUAL(single.lights.size(), parallel.lights.size());
        CHECK_EQUAL(single.onScreenSpotCount, parallel.onScreenSpotCount);
        CHECK_EQUAL(single.offScreenPointCount, parallel.offScreenPointCount);
        for (size_t i = 0; i < single.lights.size(); ++i)
        {
            CHECK(single.lights[i].lightData == parallel.lights[i].lightData);
            CHECK_EQUAL(single.lights[i].fade, parallel.lights[i].fade);
            CHECK_EQUAL(single.lights[i].screenRect.width, parallel.lights[i].screenRect.width);
        }
    }

    TEST_FIXTURE(ActiveLightFixture, ScreenInfo_InvalidGoesOffScreenWithFadeOne_ThinIsDropped)
    {
        struct Case
        {
            const char* name;
            LightScreenInfo info;
            int onScreen;
            int offScreen;
        };
        const Case cases[] = {
            {"valid", {Rectf(0.25f, 0.25f, 0.5f, 0.5f), true}, 1, 0},
            {"bounds unknown", {Rectf(0.25f, 0.25f, 0.5f, 0.5f), false}, 0, 1},
            {"thinner than 1e-5", {Rectf(0.25f, 0.25f, 0.000009f, 0.5f), true}, 0, 0},
            {"flatter than 1e-5", {Rectf(0.25f, 0.25f, 0.5f, 0.000009f), true}, 0, 0},
        };
        const Light* light = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f));
        const Vector4f sphere(0.0f, 0.0f, 10.0f, 2.0f);
        for (const Case& c : cases)
        {
            IndexList visible, offScreen;
            InitIndexList(visible, 1);
            InitIndexList(offScreen, 1);
            visible[0] = 0;
            visible.size = 1;
            float fades[1] = {0.25f};
            LightScreenInfo info = c.info;
            ActiveLights active;
            AddActiveLocalLights(CullData(), &light, &sphere, visible, fades, offScreen, active, &info);
            CHECK_EQUAL(c.onScreen, active.onScreenPointCount);
            CHECK_EQUAL(c.offScreen, active.offScreenPointCount);
            if (c.offScreen == 1)
                CHECK_EQUAL(1.0f, active.lights[0].fade);
            DestroyIndexList(visible);
            DestroyIndexList(offScreen);
        }
    }

    TEST_FIXTURE(ActiveLightFixture, MixedBakedLight_OutsideShadowRange_StaysInItsGroupButOffScreen)
    {
        // Shadow distance 20: a light at 60 cannot cast shadows here.
        Light* mixed = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 60.0f));
        mixed->GetWritableLightData().m_ActuallyLightmapped = true;
        mixed->GetWritableLightData().m_Lightmapping = 1;
        Light* realtime = NewLight(kLightPoint, Vector3f(1.0f, 0.0f, 60.0f));
        Light* near = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 8.0f));

        ActiveLights active;
        Build(active);
        REQUIRE CHECK_EQUAL(3, active.onScreenPointCount);
        for (const ActiveLight& light : active.lights)
        {
            if (light.lightData == RecordOf(mixed))
            {
                CHECK_EQUAL(1, light.bakedState);
                CHECK(!light.onScreen && !light.offScreen && !light.insideShadowRange);
                CHECK_EQUAL(0.0f, light.screenRect.width);
            }
            else if (light.lightData == RecordOf(realtime))
                CHECK(light.onScreen && !light.insideShadowRange && light.screenRect.width > 0.0f);
            else if (light.lightData == RecordOf(near))
                CHECK(light.onScreen && light.insideShadowRange);
        }
    }

    TEST_FIXTURE(ActiveLightFixture, ScreenBounds_CoverTheLightInFront_NoneBehindTheCamera)
    {
        const Light* ahead = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f), 1.0f);
        const Light* behind = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, -10.0f), 1.0f);
        Rectf rect;
        REQUIRE CHECK(CalculateLightScreenBounds(CullData(), *ahead, ahead->GetLightData().m_LocalToWorld, rect));
        CHECK_CLOSE(0.5f, rect.x + rect.width * 0.5f, 1e-4f);
        CHECK_CLOSE(0.5f, rect.y + rect.height * 0.5f, 1e-4f);
        CHECK(rect.width > 0.05f && rect.width < 0.5f);
        CHECK(!CalculateLightScreenBounds(CullData(), *behind, behind->GetLightData().m_LocalToWorld, rect));
    }
}
