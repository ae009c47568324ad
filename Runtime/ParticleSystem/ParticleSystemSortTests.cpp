/*
 * Exercises the particle sort on small hand-built stores, both through the full Sort call and
 * through GenerateSortIndices and ApplySortRemap on their own. SortStore tags each particle's
 * seed, size and x position with its original index, so the order after a sort can be read back
 * and a half-moved particle shows up. The tests cover age and distance order, swap counts, modes
 * that sort nothing, a large store and an empty one. The last test installs recording profiler
 * hooks to capture the markers.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemSort.h"
#include "Runtime/Profiler/Profiler.h"
#include <bit>
#include <string>
#include <vector>

namespace
{
    std::string gSortMarkers;
    void RecordBegin(ProfilerInformation* information, const Object*) { gSortMarkers += std::string("begin ") + information->name + ";"; }
    void RecordEnd() { gSortMarkers += "end;"; }
    void Ignore(const char*, const char*) {}
    void IgnoreNothing() {}
    void IgnoreActive(bool) {}
    void IgnoreFrame(ProfilerMode) {}
    void IgnoreEndFrame(int) {}
    // The entries fill ProfilerHooks by position, so their order must follow that struct's
    // members. Only begin and end record; the rest do nothing.
    const ProfilerHooks kMarkerHooks = {RecordBegin, RecordEnd, Ignore, IgnoreNothing, IgnoreActive, IgnoreFrame, IgnoreEndFrame};

    // A store whose particles carry their original index in the seed, so
    // every channel's move can be followed.
    struct SortStore
    {
        ParticleSystemParticles particles;

        explicit SortStore(const std::vector<float>& ages, const std::vector<float>& depths = {})
        {
            particles.array_resize(ages.size());
            for (size_t i = 0; i < ages.size(); ++i)
            {
                particles.agePercent[i] = ages[i];
                particles.randomSeed[i] = uint32_t(i);
                particles.size[i] = float(i) * 10.0F;
                particles.position[i] = Vector3f(float(i), 0.0F, i < depths.size() ? depths[i] : 0.0F);
            }
        }

        // Reads the original indices back in store order. Each call also checks size and x against
        // the seed, which fails if a swap missed one of those channels.
        std::vector<uint32_t> Order() const
        {
            std::vector<uint32_t> order;
            for (size_t i = 0; i < particles.array_size(); ++i)
            {
                order.push_back(particles.randomSeed[i]);
                // The other channels moved with the seed.
                CHECK_EQUAL(float(particles.randomSeed[i]) * 10.0F, particles.size[i]);
                CHECK_EQUAL(float(particles.randomSeed[i]), particles.position[i].x);
            }
            return order;
        }

        size_t Sort(int mode)
        {
            return ::Sort(Matrix4x4f::identity, Matrix4x4f::identity, particles, mode);
        }
    };
}

SUITE(ParticleSystemSortTests)
{
    TEST(Age_OldestInFrontDrawsTheYoungestFirst_YoungestInFrontTheOpposite)
    {
        struct Case
        {
            int mode;
            std::vector<uint32_t> order;
        };
        // With ages 90 and 10, oldest in front puts index 1 (age 10) first and the older particle
        // last.
        const Case cases[] = {{kParticleSortOldestInFront, {1, 0}}, {kParticleSortYoungestInFront, {0, 1}}};
        for (const Case& c : cases)
        {
            SortStore store({90.0F, 10.0F});
            store.Sort(c.mode);
            CHECK(c.order == store.Order());
        }
    }

    TEST(Distance_FarthestFirst_LevelAndBehindTheCameraLast)
    {
        // An identity camera looks down -z: depth is the z coordinate.
        SortStore store({0, 0, 0, 0, 0}, {-5.0F, 3.0F, -10.0F, 0.0F, -1.0F});
        store.Sort(kParticleSortByDistance);
        const std::vector<uint32_t> order = store.Order();
        REQUIRE CHECK_EQUAL(5u, order.size());
        CHECK_EQUAL(2u, order[0]);
        CHECK_EQUAL(0u, order[1]);
        CHECK_EQUAL(4u, order[2]);
        // 3 and 1 share the last key, in no defined order.
        CHECK((order[3] == 1 && order[4] == 3) || (order[3] == 3 && order[4] == 1));

        // The store is already sorted here, so the fresh keys at 3 and 4 belong to the particles
        // at z = 0 and z = 3. Both get exactly the behind-camera key, and no key is above it.
        ParticleSort keys[5];
        CHECK(GenerateSortIndices(keys, Plane(Vector3f(0, 0, 1), 0.0F), store.particles, kParticleSortByDistance));
        for (const ParticleSort& key : keys)
            CHECK(std::bit_cast<float>(key.key) <= kParticleSortBehindCameraKey);
        const uint32_t behind = std::bit_cast<uint32_t>(kParticleSortBehindCameraKey);
        CHECK_EQUAL(behind, keys[3].key);
        CHECK_EQUAL(behind, keys[4].key);
    }

    TEST(Distance_MeasuredFromTheCameraPosition)
    {
        // The camera at z = -20 looking down -z: the particle at z = 0 is
        // behind it, the one at z = -30 in front.
        SortStore store({0, 0}, {0.0F, -30.0F});
        // Sort takes both directions, so the two matrices must stay inverses: -20 one way, +20 the
        // other. In camera space z = -30 becomes -10, in front, and z = 0 becomes 20, behind.
        Matrix4x4f cameraToWorld = Matrix4x4f::identity;
        cameraToWorld.Get(2, 3) = -20.0F;
        Matrix4x4f worldToCamera = Matrix4x4f::identity;
        worldToCamera.Get(2, 3) = 20.0F;
        ::Sort(worldToCamera, cameraToWorld, store.particles, kParticleSortByDistance);
        CHECK(std::vector<uint32_t>({1, 0}) == store.Order());
    }

    TEST(OrderedStore_SwapsNothing_ACycleOfThreeTakesTwoSwaps)
    {
        SortStore youngestFirst({1.0F, 2.0F, 3.0F, 4.0F});
        CHECK_EQUAL(0u, youngestFirst.Sort(kParticleSortOldestInFront));
        SortStore oldestFirst({4.0F, 3.0F, 2.0F, 1.0F});
        CHECK_EQUAL(0u, oldestFirst.Sort(kParticleSortYoungestInFront));
        // The check before left the store as it was, so this reverses 4, 3, 2, 1: the outer pair
        // and the inner pair, one swap each.
        CHECK_EQUAL(2u, oldestFirst.Sort(kParticleSortOldestInFront));

        // Sorted positions take store positions 1, 2, 0: particle 0 goes to 2,
        // 1 to 0 and 2 to 1.
        SortStore cycle({0, 0, 0});
        // The remap is handed over ready-made, so the equal ages play no part. A cycle of n
        // particles needs n - 1 swaps.
        ParticleSort sorts[3] = {{1, 0}, {2, 0}, {0, 0}};
        CHECK_EQUAL(2u, ApplySortRemap(sorts, 3, cycle.particles));
        CHECK(std::vector<uint32_t>({1, 2, 0}) == cycle.Order());
    }

    TEST(ModesWithoutKeys_LeaveTheStoreAndTheEntriesAlone)
    {
        for (int mode : {0, 4, 7, 0xFFFF})
        {
            SortStore store({10.0F, 90.0F, 50.0F});
            CHECK_EQUAL(0u, store.Sort(mode));
            CHECK(std::vector<uint32_t>({0, 1, 2}) == store.Order());
            // The 7s are filler: the last key must still hold it after a refused mode.
            ParticleSort sorts[3] = {{7, 7}, {7, 7}, {7, 7}};
            CHECK(!GenerateSortIndices(sorts, Plane(), store.particles, mode));
            CHECK_EQUAL(7u, sorts[2].key);
        }
    }

    TEST(LargeStore_SortsThroughTheHeapBuffer)
    {
        std::vector<float> ages;
        // 379 shares no factor with 1000, so the ages are a shuffle of 0.0 to 99.9 without
        // repeats: 0, 37.9, 75.8, 13.7 and so on. At four bytes a key, 1000 entries also exceed
        // the 1999-byte stack limit of ParticleSystemTempBuffer.
        for (int i = 0; i < 1000; ++i)
            ages.push_back(float((i * 379) % 1000) * 0.1F);
        SortStore store(ages);
        store.Sort(kParticleSortYoungestInFront);
        for (size_t i = 1; i < store.particles.array_size(); ++i)
            CHECK(store.particles.agePercent[i - 1] >= store.particles.agePercent[i]);
        store.Order();
    }

    TEST(EmptyStore_StillOpensAndClosesTheMarker)
    {
        gSortMarkers.clear();
        SortStore store({});
        size_t swaps = 0;
        {
            // The inner block limits the hooks to this one sort; swaps lives outside it to be
            // checked afterwards.
            ScopedHook markers(gProfilerHooks, &kMarkerHooks);
            swaps = store.Sort(kParticleSortByDistance);
        }
        CHECK_EQUAL(0u, swaps);
        CHECK_EQUAL("begin ParticleSystem.Sort;end;", gSortMarkers);
    }
}
