/*
 * Checks the GI kit's light maths against numbers worked out by hand, then drives probe sets and
 * cube maps through the update manager. The solve test takes its expected values from
 * AddLightToL1, so it relies on the earlier test that pins that function to constants. Manager
 * calls are queued for a command thread, which is why the tests call FlushCommands before they
 * read outputs, counters or registrations; after StopWorking the same calls take effect directly.
 * An object belongs to the manager once its add returns true, while a refused one stays with the
 * test, which must release it.
 */
#include "Platform/GIKit/EnlightenObjects.h"
#include "Platform/GIKit/EnlightenPrecomp.h"
#include "Platform/GIKit/EnlightenUpdateManager.h"

#include <UnitTest++/UnitTest++.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{
    // Red is 1, so the red channel LightArriving returns for this light is the falloff itself and
    // can be compared with the formula directly.
    Enlighten::InputLight Point(float x, float y, float z, float range)
    {
        Enlighten::InputLight light;
        light.m_Kind = Enlighten::kPointLight;
        light.m_Position = {x, y, z, 1};
        light.m_Colour = {1, 0.5f, 0.25f, 1};
        light.m_Range = range;
        return light;
    }

    // A probe-set core holding its count and nothing else.
    struct ProbeSetCoreFixture
    {
        explicit ProbeSetCoreFixture(uint32_t count)
        {
            std::memset(static_cast<void*>(&core), 0, sizeof(core));
            core.m_MetaData.m_ProbeSetId = Geo::GeoGuid{1, 2, 3, 4};
            // The core points into this same fixture, so a copied fixture would still refer to the
            // original's probeCount. Use it in place and keep it alive while a core is being read.
            core.m_ProbeSetPrecomp.m_DataStart = &probeCount;
            // The length in bytes of the single uint32_t count.
            core.m_ProbeSetPrecomp.m_Length = 4;
            probeCount = count;
        }
        Enlighten::RadProbeSetCore core;
        uint32_t probeCount;
    };
}

SUITE(EnlightenObjectsTests)
{
    TEST(RGBM_EncodesWithRangeFive)
    {
        struct Case
        {
            float colour[3];
            uint8_t expected[4];
        };
        // Halves round up: in the third row green is 0.5 / (5 × 0.2) = 0.5, which is 127.5 and is
        // stored as 128. The fourth row reaches the same byte with M held at 1, as 2.5 / 5 = 0.5.
        const Case cases[] = {
            {{0, 0, 0}, {0, 0, 0, 0}},
            {{5, 5, 5}, {255, 255, 255, 255}},
            // M = ceil(255 × 0.2) / 255 = 51 / 255; RGB = c / (5 × M).
            {{1, 0.5f, 0}, {255, 128, 0, 51}},
            // Beyond the range: M saturates and so does the channel.
            {{10, 2.5f, 0}, {255, 128, 0, 255}},
            // Negative channels clamp to zero.
            {{-1, 1, 0}, {0, 255, 0, 51}},
        };
        for (const Case& c : cases)
        {
            uint8_t out[4];
            Enlighten::EncodeRGBM(c.colour, out);
            CHECK_ARRAY_EQUAL(c.expected, out, 4);
        }
    }

    TEST(LightArriving_AppliesFalloffAndCone)
    {
        const float origin[3] = {0, 0, 0};
        struct Case
        {
            const char* name;
            Enlighten::InputLight light;
            bool arrives;
            float red;
        };
        Enlighten::InputLight directional;
        directional.m_Kind = Enlighten::kDirectionalLight;
        // Two units long, so the unit-length check on the returned direction also proves that the
        // light's direction gets normalised.
        directional.m_Direction = {0, -2, 0, 0};
        directional.m_Colour = {0.75f, 0, 0, 1};
        // Four units above the origin with range 10 gives x = 16 / 100 = 0.16 and a falloff of 1 /
        // (1 + 4) = 0.2. Shining straight down puts the origin on the axis, inside the inner
        // angle, so the cone takes nothing away.
        Enlighten::InputLight spotInside = Point(0, 4, 0, 10);
        spotInside.m_Kind = Enlighten::kSpotLight;
        spotInside.m_Direction = {0, -1, 0, 0};
        spotInside.m_ConeAngle = 1.0f;
        spotInside.m_InnerAngle = 0.5f;
        Enlighten::InputLight spotAside = spotInside;
        // The origin now lies 90 degrees (about 1.57 radians) off the axis, well past the half
        // cone angle of 0.5, although it is still within range.
        spotAside.m_Direction = {1, 0, 0, 0};
        Enlighten::InputLight noDirection = directional;
        noDirection.m_Direction = {0, 0, 0, 0};
        // The rows without arriving light include the degenerate inputs: a range of zero, a light
        // exactly on the sample and a zero direction. These have no usable distance ratio or
        // direction, so the answer must be false rather than a division by zero.
        const Case cases[] = {
            // x = 0.25: 1 / (1 + 6.25).
            {"point inside", Point(5, 0, 0, 10), true, 1.0f / 7.25f},
            // x = 0.81: 1 / 21.25 faded by (1 - 0.17 / 0.36).
            {"point in the fade", Point(9, 0, 0, 10), true, (1.0f / 21.25f) * (1.0f - 0.17f / 0.36f)},
            {"point beyond range", Point(11, 0, 0, 10), false, 0},
            {"point without range", Point(1, 0, 0, 0), false, 0},
            {"point on the sample", Point(0, 0, 0, 10), false, 0},
            {"directional", directional, true, 0.75f},
            {"directional without direction", noDirection, false, 0},
            // x = 0.16, on the axis.
            {"spot on its axis", spotInside, true, 1.0f / 5.0f},
            {"spot looking away", spotAside, false, 0},
        };
        for (const Case& c : cases)
        {
            float colour[3] = {-1, -1, -1}, towards[3];
            const bool arrives = Enlighten::LightArriving(c.light, origin, colour, towards);
            CHECK_EQUAL(c.arrives, arrives);
            // Both flags are needed: towards has no initial value and may be read only when light
            // arrived, and a row that wrongly arrives has already failed the check above.
            if (arrives && c.arrives)
            {
                CHECK_CLOSE(c.red, colour[0], 1e-5f);
                CHECK_CLOSE(1.0f, std::sqrt(towards[0] * towards[0] + towards[1] * towards[1] + towards[2] * towards[2]), 1e-5f);
            }
        }
    }

    TEST(AddLightToL1_ProjectsConstantAndLinearTermsPerChannel)
    {
        Enlighten::InputLight directional;
        directional.m_Kind = Enlighten::kDirectionalLight;
        directional.m_Direction = {0, 0, -1, 0};
        directional.m_Colour = {2, 1, 0, 1};
        const float position[3] = {3, 4, 5};
        // Must start at zero, because AddLightToL1 adds to what the array holds.
        float sh[12] = {};
        Enlighten::AddLightToL1(directional, position, 0.5f, sh);
        // Light from +z: only the constant and the z terms.
        const float expected[12] = {0.282095f, 0, 0, 0.488603f, 0.1410475f, 0, 0, 0.2443015f, 0, 0, 0, 0};
        CHECK_ARRAY_CLOSE(expected, sh, 12, 1e-5f);
    }

    TEST(ProbeSetCreate_RefusesWhatItCannotSolve)
    {
        ProbeSetCoreFixture fixture(2);
        // Four floats a probe, with the fourth unused as a coordinate; the output needs 12 floats
        // a probe, hence 24 for two.
        const float positions[8] = {0, 0, 0, 0, 1, 0, 0, 0};
        float output[24];
        struct Case
        {
            const char* name;
            const Enlighten::RadProbeSetCore* core;
            int count;
            int order;
            float* output;
            bool made;
        };
        // Each refused row changes one argument of the row that fits, so a refusal can be traced
        // to that argument.
        const Case cases[] = {
            {"fits", &fixture.core, 2, 4, output, true},
            {"no core", nullptr, 2, 4, output, false},
            {"count unlike the core's", &fixture.core, 1, 4, output, false},
            {"order other than L1", &fixture.core, 2, 9, output, false},
            {"no output", &fixture.core, 2, 4, nullptr, false},
            {"negative count", &fixture.core, -1, 4, output, false},
        };
        for (const Case& c : cases)
        {
            Enlighten::BaseProbeSet* probeSet = Enlighten::BaseProbeSet::Create(c.core, false, positions, c.count, c.order, c.output);
            CHECK_EQUAL(c.made, probeSet != nullptr);
            if (probeSet != nullptr)
            {
                CHECK(probeSet->GetId() == (Geo::GeoGuid{1, 2, 3, 4}));
                probeSet->Release();
            }
        }
    }

    TEST(UpdateManager_SolvesRegisteredProbeSetsWithItsLightsAndHonoursCounters)
    {
        ProbeSetCoreFixture fixture(2);
        // The light at x = 1 sits midway between the probes. Both get the falloff 1 / 1.25 = 0.8
        // at distance 1, but from opposite sides, so their x terms differ in sign and swapped or
        // repeated probes would show.
        const float positions[8] = {0, 0, 0, 0, 2, 0, 0, 0};
        float output[24] = {};
        Enlighten::UpdateManagerProperties properties;
        Enlighten::MultithreadCpuUpdateManager* manager = new Enlighten::MultithreadCpuUpdateManager(properties);
        Enlighten::BaseProbeSet* probeSet = manager->AllocateProbeSet(&fixture.core, false, positions, 2, 4, output);
        // REQUIRE ends the test on failure, since the lines below dereference the pointer.
        REQUIRE CHECK(probeSet != nullptr);
        CHECK(manager->EnqueueAddProbeSet(probeSet));
        const Enlighten::InputLight light = Point(1, 0, 0, 10);
        manager->EnqueueUpdateLight(Geo::GeoGuid{9, 9, 9, 9}, light);
        Enlighten::UpdateManagerWorkerProperties worker;
        worker.m_IndirectOutputScale = 2.0f;
        manager->EnqueueSetWorkerProperties(worker);
        manager->Update();
        // The solve writes into output from another thread, so the array may be read only after
        // this returns.
        manager->FlushCommands();
        CHECK(manager->HasProbeSet(Geo::GeoGuid{1, 2, 3, 4}));
        CHECK(probeSet->GetAndClearUpdated());
        for (int p = 0; p < 2; ++p)
        {
            float expected[12] = {};
            // The scale is the indirect scale 2 times the default output gain 1. For the first
            // probe the red constant term is 0.282095 × 0.8 × 2 = 0.451352.
            Enlighten::AddLightToL1(light, positions + p * 4, 2.0f, expected);
            CHECK_ARRAY_CLOSE(expected, output + p * 12, 12, 1e-6f);
        }

        // A counter of 0 leaves the output alone; removing the light and
        // counting 1 solves once more, to black.
        manager->EnqueueSetAllUpdateCounters(0);
        manager->EnqueueRemoveLight(Geo::GeoGuid{9, 9, 9, 9});
        manager->Update();
        manager->FlushCommands();
        CHECK(!probeSet->GetAndClearUpdated());
        // The light is gone by now, yet the old value remains because no solve has run since.
        CHECK(output[0] > 0.0f);
        probeSet->SetUpdateCounter(1);
        manager->Update();
        manager->FlushCommands();
        CHECK(probeSet->GetAndClearUpdated());
        CHECK_EQUAL(0, probeSet->GetUpdateCounter());
        // Zero here shows that a solve replaces the previous result instead of adding to it.
        CHECK_EQUAL(0.0f, output[0]);

        // A gain that is not positive is ignored, and so is its limit.
        worker.m_OutputGain = 0.0f;
        worker.m_MaxUpdatesInFlight = 7;
        // An ignored record is never queued, so the unchanged command count is enough to prove it
        // and no flush is needed.
        const int before = manager->GetEnqueuedCommandCount();
        manager->EnqueueSetWorkerProperties(worker);
        CHECK_EQUAL(before, manager->GetEnqueuedCommandCount());

        // The manager owns the probe set, so probeSet is not used after its removal.
        manager->EnqueueRemoveProbeSet(Geo::GeoGuid{1, 2, 3, 4}, 0);
        manager->FlushCommands();
        CHECK(!manager->HasProbeSet(Geo::GeoGuid{1, 2, 3, 4}));
        manager->Release();
    }

    TEST(UpdateLimit_ComesFromTheWorkerProperties)
    {
        for (int limit : {1, 2, 3})
        {
            Enlighten::UpdateManagerProperties properties;
            Enlighten::MultithreadCpuUpdateManager* manager = new Enlighten::MultithreadCpuUpdateManager(properties);
            Enlighten::UpdateManagerWorkerProperties worker;
            worker.m_MaxUpdatesInFlight = limit;
            manager->EnqueueSetWorkerProperties(worker);
            // Hold the command thread so the updates stay in flight.
            std::atomic<bool> release{false};
            // The lambda holds release by reference, so the command has to finish before the
            // variable leaves scope; the flush below sees to that.
            manager->EnqueueCommand([&release] {
                while (!release.load())
                    std::this_thread::yield();
            });
            for (int i = 0; i < limit; ++i)
            {
                CHECK(!manager->IsUpdateLimited());
                manager->Update();
            }
            CHECK(manager->IsUpdateLimited());
            // One update beyond the limit. With a limit of 2, two updates are in flight and this
            // third call adds none, so the completed count below is 2, not 3.
            manager->Update();
            // Has to come before the flush, which would otherwise wait forever on the spinning
            // command.
            release = true;
            manager->FlushCommands();
            CHECK_EQUAL(limit, manager->GetCompletedUpdates());
            manager->Release();
        }
    }

    TEST(UpdateManager_RegistersAndRemovesCubeMapsByGuid)
    {
        Enlighten::RadCubeMapCore core;
        std::memset(static_cast<void*>(&core), 0, sizeof(core));
        core.m_MetaData.m_CubeMapId = Geo::GeoGuid{3, 3, 3, 3};
        Enlighten::UpdateManagerProperties properties;
        Enlighten::MultithreadCpuUpdateManager* manager = new Enlighten::MultithreadCpuUpdateManager(properties);
        CHECK(manager->AllocateCubeMap(nullptr) == nullptr);
        Enlighten::BaseCubeMap* cubeMap = manager->AllocateCubeMap(&core);
        REQUIRE CHECK(cubeMap != nullptr);
        CHECK(manager->EnqueueAddCubeMap(cubeMap));
        // Queued after the add, so the cube map is already registered when the counters are set.
        // No Update runs in between, so the value is still 3 when it is read.
        manager->EnqueueSetAllUpdateCounters(3);
        manager->FlushCommands();
        CHECK(manager->HasCubeMap(Geo::GeoGuid{3, 3, 3, 3}));
        CHECK_EQUAL(3, cubeMap->GetUpdateCounter());
        manager->EnqueueRemoveCubeMap(Geo::GeoGuid{3, 3, 3, 3}, 0);
        manager->FlushCommands();
        CHECK(!manager->HasCubeMap(Geo::GeoGuid{3, 3, 3, 3}));
        manager->Release();
    }

    TEST(UpdateManager_RefusesAddsOnceStopped_AndAppliesParametersDirectly)
    {
        // With no probes there is nothing to read or write, so Create accepts null positions and a
        // null output.
        ProbeSetCoreFixture fixture(0);
        Enlighten::UpdateManagerProperties properties;
        Enlighten::MultithreadCpuUpdateManager* manager = new Enlighten::MultithreadCpuUpdateManager(properties);
        Enlighten::BaseProbeSet* kept = manager->AllocateProbeSet(&fixture.core, false, nullptr, 0, 4, nullptr);
        REQUIRE CHECK(kept != nullptr);
        CHECK(manager->EnqueueAddProbeSet(kept));
        CHECK(!manager->EnqueueAddProbeSet(nullptr));
        manager->StopWorking();
        CHECK(!manager->IsWorkerThreadRunning());
        Enlighten::BaseProbeSet* late = manager->AllocateProbeSet(&fixture.core, false, nullptr, 0, 4, nullptr);
        REQUIRE CHECK(late != nullptr);
        // Refused: the caller still owns it.
        CHECK(!manager->EnqueueAddProbeSet(late));
        late->Release();
        const Geo::GeoGuid environment{5, 6, 7, 8};
        // Removal still works after the stop, applied at once.
        manager->EnqueueRemoveProbeSet(Geo::GeoGuid{9, 9, 9, 9}, 0);
        // Also shows that the add queued before StopWorking was carried out, and that removing an
        // unknown id leaves other sets alone.
        CHECK(manager->HasProbeSet(Geo::GeoGuid{1, 2, 3, 4}));
        manager->EnqueueSetObjectParameter(Geo::GeoGuid{1, 2, 3, 4}, &Enlighten::BaseProbeSet::SetEmissiveEnvironment, environment);
        // Read without a flush, because a stopped manager has already called the setter by the
        // time the enqueue returns.
        CHECK(kept->GetEmissiveEnvironment() == environment);
        manager->Release();
    }
}
