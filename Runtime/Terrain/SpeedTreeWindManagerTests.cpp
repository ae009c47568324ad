/*
 * Exercises the tree wind manager through a fixture that supplies the manager, one wind asset,
 * zones and a simulated frame step. The usual path is to add zones, run Frame, call TickWind with
 * a tree's times and handle, then look at the returned wind, the times or a filled property sheet.
 * Order matters, because a global wind is blown by a frame that comes after a tick has used it, so
 * several tests run a frame, tick, and run another frame. Counts of local winds are compared with
 * a count taken at the start of the test, and handles still held at the end go back through
 * DeleteLocalWind.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Terrain/TreeWindTestFixture.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <deque>
#include <vector>

namespace
{
    typedef Prismal::FastPropertyName Name;

    // Directly above the origin, so a spherical zone placed there blows this tree straight up and
    // the expected vectors stay simple.
    const AABB kTreeBox(Vector3f(0, 5, 0), Vector3f(1, 5, 1));

    // Returns -99 in all four components when the sheet lacks the name. Zero would not do as the
    // marker, since a sheet without wind really holds zeros.
    Vector4f VectorOf(const ShaderPropertySheet& sheet, const char* name)
    {
        const int offset = sheet.FindVectorOffset(Prismal::MakeFastPropertyName(name));
        return offset >= 0 ? sheet.GetVectorValue(offset) : Vector4f(-99, -99, -99, -99);
    }

    // Uses the same -99 marker for a missing name, so an absent float cannot pass for a disabled
    // wind.
    float FloatOf(const ShaderPropertySheet& sheet, const char* name)
    {
        const int offset = sheet.FindFloatOffset(Prismal::MakeFastPropertyName(name));
        return offset >= 0 ? sheet.GetFloatValue(offset) : -99.0f;
    }

    // Takes the whole serialized form, so a comparison also catches differences that a lookup by
    // name would hide. The buffer gets its full size first because SerializeTo writes through a
    // bare pointer.
    std::vector<unsigned char> BytesOf(const ShaderPropertySheet& sheet)
    {
        std::vector<unsigned char> bytes(sheet.GetSerializeSize());
        sheet.SerializeTo(bytes.data());
        return bytes;
    }
}

SUITE(SpeedTreeWindManagerTests)
{
    TEST_FIXTURE(TreeWindFixture, NoZones_TickWindGivesNoWind_ResetsTimes_AndTheSheetStaysEmpty)
    {
        Frame();
        SpeedTreeWindTimes times;
        // Values other than 0, so that the reset done by a tick without wind can be seen.
        times.stamp = 3.0f;
        times.times[4] = 7.0f;
        SpeedTreeLocalWind* handle = nullptr;
        CHECK(manager.TickWind(times, handle, kTreeBox, *asset) == nullptr);
        CHECK(handle == nullptr);
        CHECK_EQUAL(0.0f, times.stamp);
        CHECK_EQUAL(0.0f, times.times[4]);

        ShaderPropertySheet sheet(kMemTempAlloc);
        SpeedTreeWindManager::PrepareWindProperties(sheet, false);
        // The full layout is one float, _WindEnabled, and 15 vectors.
        CHECK_EQUAL(16, sheet.GetPropertyCount());
        SpeedTreeWindManager::FillWindProperties(sheet, false, nullptr, times);
        CHECK_EQUAL(0.0f, FloatOf(sheet, "_WindEnabled"));
        // Already empty by its hash: a second fill without wind writes nothing.
        sheet.SetFloat(Prismal::MakeFastPropertyName("_WindEnabled"), 5.0f);
        SpeedTreeWindManager::FillWindProperties(sheet, false, nullptr, times);
        // A fill that had written would have put 0 back over the 5.
        CHECK_EQUAL(5.0f, FloatOf(sheet, "_WindEnabled"));
    }

    // The first tick hands out the asset's wind while its requested strength is still 0, although
    // the zone already exists. That tick marks the wind as used, and the next frame then passes
    // the zone's direction and strength to it.
    TEST_FIXTURE(TreeWindFixture, DirectionalZone_RequestsItsDirectionAndStrength_AfterAFrameThatUsedTheWind)
    {
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 90.0f, 2.0f);
        Frame();
        SpeedTreeWindTimes times;
        SpeedTreeLocalWind* handle = nullptr;
        CHECK(manager.TickWind(times, handle, kTreeBox, *asset) == &asset->m_Wind);
        CHECK_EQUAL(0.0f, asset->m_Wind.GetRequestedStrength());
        Frame();
        // A zone turned by 0 degrees blows along +Z, so 90 degrees gives +X: the x component is 1
        // and z is 0.
        CHECK_CLOSE(1.0f, asset->m_Wind.GetRequestedDirection()[0], 1e-5f);
        CHECK_CLOSE(0.0f, asset->m_Wind.GetRequestedDirection()[2], 1e-5f);
        CHECK_CLOSE(2.0f, asset->m_Wind.GetRequestedStrength(), 1e-5f);
        CHECK(handle == nullptr);
    }

    TEST_FIXTURE(TreeWindFixture, TickWindTwiceInAFrame_AddsTheIncrementsOnce)
    {
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 0.0f, 1.0f);
        Frame();
        SpeedTreeWindTimes times;
        SpeedTreeLocalWind* handle = nullptr;
        // Starts the clock of these times. It must leave them at 0, as the later check expects
        // exactly the 0.5 of the next frame.
        manager.TickWind(times, handle, kTreeBox, *asset);
        Frame(0.5f);
        // The wind starts at strength 0, where every curve reads the same.
        manager.TickWind(times, handle, kTreeBox, *asset);
        manager.TickWind(times, handle, kTreeBox, *asset);
        // Half a second advances the first oscillator by 0.5 and the tenth, which runs ten times
        // as fast here, by 5. Had the repeated tick counted too, they would read 1 and 10.
        CHECK_CLOSE(0.5f, times.times[0], 1e-5f);
        CHECK_CLOSE(5.0f, times.times[9], 1e-5f);
        CHECK_EQUAL(manager.GetCurrentTime(), times.stamp);
        Frame(0.5f);
        manager.TickWind(times, handle, kTreeBox, *asset);
        CHECK_CLOSE(1.0f, times.times[0], 1e-5f);
    }

    TEST_FIXTURE(TreeWindFixture, SphericalZone_GivesALocalWind_FreedOnceItSettlesBack)
    {
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 0.0f, 1.0f);
        // Strength 3 straight up plus the directional 1 along +Z gives (0, 3, 1), whose length is
        // about 3.162. The new local wind has this request right after the tick that made it,
        // without the one-frame delay of the global wind.
        WindZone& sphere = AddZone(WindZone::kSpherical, Vector3f(0, 0, 0), 0.0f, 3.0f);
        const size_t before = manager.GetLocalWindCount();
        Frame();
        SpeedTreeWindTimes times;
        SpeedTreeLocalWind* handle = nullptr;
        const SpeedTreeWind* wind = manager.TickWind(times, handle, kTreeBox, *asset);
        // Stops the test here on failure, because the next lines dereference the handle.
        REQUIRE CHECK(handle != nullptr);
        // The returned wind lies inside the handle's object, so it lives no longer than the
        // handle.
        CHECK(wind == &handle->wind);
        CHECK_EQUAL(before + 1, manager.GetLocalWindCount());
        // Aimed up from the zone at the crown, plus the directional +Z.
        CHECK_CLOSE(Magnitude(Vector3f(0, 3, 1)), handle->wind.GetRequestedStrength(), 1e-5f);

        // With the sphere gone the tree still keeps its local wind for a while; it is freed once
        // it has come back to the global one.
        sphere.SetEnabled(false);
        bool freed = false;
        // The limit of 400 frames turns a wind that never settles into a failed check instead of
        // an endless loop.
        for (int frame = 0; frame < 400 && !freed; ++frame)
        {
            Frame();
            wind = manager.TickWind(times, handle, kTreeBox, *asset);
            freed = handle == nullptr;
        }
        CHECK(freed);
        // The tick that frees the local wind already returns the global one, so the caller is not
        // left with a pointer into freed memory.
        CHECK(wind == &asset->m_Wind);
        CHECK_EQUAL(before, manager.GetLocalWindCount());
    }

    TEST_FIXTURE(TreeWindFixture, AThousandTreesInSpheres_ReturnTheirHandles_PoolIsEmptyAgain)
    {
        // The trees stand at most about 137 units from the origin, so a radius of 1000 puts every
        // one of them inside both spheres.
        AddZone(WindZone::kSpherical, Vector3f(0, 0, 0), 0.0f, 1.0f).m_Radius = 1000.0f;
        AddZone(WindZone::kSpherical, Vector3f(50, 0, 0), 0.0f, 1.0f).m_Radius = 1000.0f;
        const size_t before = manager.GetLocalWindCount();
        Frame();
        // One handle and one set of times per tree, all sized up front. The 1000 winds are held at
        // once, against an s_PoolSize of 20.
        std::vector<SpeedTreeLocalWind*> handles(1000, nullptr);
        std::vector<SpeedTreeWindTimes> times(1000);
        for (int i = 0; i < 1000; ++i)
        {
            // Lays the trees out in 25 rows of 40, 3 units apart: tree 999 stands at x = 117, z =
            // 72.
            const AABB box(Vector3f(float(i % 40) * 3.0f, 2, float(i / 40) * 3.0f), Vector3f(1, 2, 1));
            CHECK(manager.TickWind(times[i], handles[i], box, *asset) != nullptr);
        }
        CHECK_EQUAL(before + 1000, manager.GetLocalWindCount());
        Frame();
        manager.DeleteLocalWind(nullptr);
        for (SpeedTreeLocalWind* handle : handles)
            manager.DeleteLocalWind(handle);
        CHECK_EQUAL(before, manager.GetLocalWindCount());
    }

    // A sheet kept prepared across frames takes its values in place; a bare
    // sheet takes them by name, as every fill once did. Both must end byte
    // for byte the same, wind or none, global or local.
    TEST_FIXTURE(TreeWindFixture, FillInPlace_KeepsTheSheetBytesOfTheFillByName)
    {
        // Only the second box lies within the sphere added later at x = 40 with radius 20; the
        // other two stay on the global wind.
        const AABB boxes[] = {kTreeBox, AABB(Vector3f(40, 5, 0), Vector3f(1, 5, 1)), AABB(Vector3f(0, 5, 80), Vector3f(2, 8, 2))};
        const int kTrees = 3;
        SpeedTreeWindTimes times[kTrees];
        SpeedTreeLocalWind* handles[kTrees] = {};
        // A deque builds each sheet in place and leaves the earlier ones where they are as it
        // grows, so sheets need not be moved or copied.
        std::deque<ShaderPropertySheet> prepared;
        // Two sheets per tree: tree t has its full layout at 2t and its reduced one at 2t + 1.
        for (int sheet = 0; sheet < 2 * kTrees; ++sheet)
        {
            prepared.emplace_back(kMemDefault);
            SpeedTreeWindManager::PrepareWindProperties(prepared.back(), sheet % 2 == 1);
        }

        for (int frame = 0; frame < 8; ++frame)
        {
            // Frame 0 runs without wind, frames 1 and 2 with the directional zone alone, and from
            // frame 3 on the sphere is added, so the kept sheets pass through every kind of fill.
            if (frame == 1)
                AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 30.0f, 1.5f);
            if (frame == 3)
                AddZone(WindZone::kSpherical, Vector3f(40, 0, 0), 0.0f, 4.0f).m_Radius = 20.0f;
            Frame();
            for (int tree = 0; tree < kTrees; ++tree)
            {
                const SpeedTreeWind* wind = manager.TickWind(times[tree], handles[tree], boxes[tree], *asset);
                for (int reduced = 0; reduced < 2; ++reduced)
                {
                    ShaderPropertySheet& inPlace = prepared[2 * tree + reduced];
                    SpeedTreeWindManager::FillWindProperties(inPlace, reduced == 1, wind, times[tree]);
                    // Made anew for each fill, so no earlier layout or hash can influence the
                    // reference.
                    ShaderPropertySheet byName(kMemTempAlloc);
                    SpeedTreeWindManager::FillWindProperties(byName, reduced == 1, wind, times[tree]);
                    CHECK(BytesOf(byName) == BytesOf(inPlace));
                    CHECK_EQUAL(byName.GetHash(), inPlace.GetHash());
                    CHECK_EQUAL(wind != nullptr ? 1.0f : 0.0f, FloatOf(inPlace, "_WindEnabled"));
                }
            }
        }
        // The sphere's tree had a wind of its own.
        CHECK(handles[1] != nullptr);
        for (int tree = 0; tree < kTrees; ++tree)
            manager.DeleteLocalWind(handles[tree]);
    }

    // A prepared sheet whose layout changed since (the same names in another
    // order) must take the fill by name, not at the offsets it was prepared with.
    TEST_FIXTURE(TreeWindFixture, PreparedSheetLaidOutAgain_TakesTheFillByName)
    {
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 30.0f, 1.5f);
        SpeedTreeWindTimes times;
        SpeedTreeLocalWind* handle = nullptr;
        // The second frame blows the wind the first one used.
        const SpeedTreeWind* wind = nullptr;
        for (int frame = 0; frame < 2; ++frame)
        {
            Frame();
            wind = manager.TickWind(times, handle, kTreeBox, *asset);
        }
        REQUIRE CHECK(wind != nullptr);

        using Change = void (*)(ShaderPropertySheet&, const ShaderPropertySheet&);
        // Two ways to reorder a prepared sheet: replacing its content with another sheet's, and
        // clearing it and setting the names again one by one.
        const Change changes[] = {
            [](ShaderPropertySheet& sheet, const ShaderPropertySheet& reversed) { sheet.CopyFrom(reversed); },
            [](ShaderPropertySheet& sheet, const ShaderPropertySheet& reversed) {
                sheet.Clear(true);
                for (int i = 0; i < reversed.GetPropertyCount(); ++i)
                {
                    // Floats come before vectors in a sheet, so an index below the end of the
                    // floats is a float and the rest are vectors.
                    if (i < reversed.GetTypeEnd(ShaderPropertySheet::kFloat))
                        sheet.SetFloat(reversed.GetPropertyName(i), 0.0f);
                    else
                        sheet.SetVector(reversed.GetPropertyName(i), Vector4f(0, 0, 0, 0));
                }
            },
        };
        for (int reduced = 0; reduced < 2; ++reduced)
        {
            ShaderPropertySheet byName(kMemTempAlloc);
            SpeedTreeWindManager::FillWindProperties(byName, reduced == 1, wind, times);
            ShaderPropertySheet reversed(kMemTempAlloc);
            // Property 0 is the single float and is set as such. The vectors follow from last to
            // first, which gives the same names at other offsets.
            reversed.SetFloat(byName.GetPropertyName(0), 0.0f);
            for (int i = byName.GetPropertyCount() - 1; i > 0; --i)
                reversed.SetVector(byName.GetPropertyName(i), Vector4f(0, 0, 0, 0));
            for (Change change : changes)
            {
                ShaderPropertySheet sheet(kMemTempAlloc);
                SpeedTreeWindManager::PrepareWindProperties(sheet, reduced == 1);
                change(sheet, reversed);
                SpeedTreeWindManager::FillWindProperties(sheet, reduced == 1, wind, times);
                CHECK_EQUAL(byName.GetPropertyCount(), sheet.GetPropertyCount());
                CHECK_EQUAL(1.0f, FloatOf(sheet, "_WindEnabled"));
                // Compared by name, because the two sheets hold the same vectors in different
                // orders.
                for (int i = 1; i < byName.GetPropertyCount(); ++i)
                {
                    const Name name = byName.GetPropertyName(i);
                    CHECK(byName.GetVectorValue(byName.FindVectorOffset(name)) ==
                          sheet.GetVectorValue(sheet.FindVectorOffset(name)));
                }
                // The hash is computed from a copy of the content and compared with the one the
                // filled sheet stores, which shows that the fill left it up to date. The hash of
                // byName would not serve, as its order differs.
                ShaderPropertySheet fresh(kMemTempAlloc, sheet);
                CHECK_EQUAL(fresh.ComputeHash(), sheet.GetHash());
            }
        }
        manager.DeleteLocalWind(handle);
    }

    TEST_FIXTURE(TreeWindFixture, ZoneOfAnotherMode_TakesPartInNeitherSum)
    {
        // Mode 2 is neither directional nor spherical. The radius of 1000 covers the tree, so
        // distance cannot be the reason it gets no wind.
        AddZone(WindZone::WindZoneMode(2), Vector3f(0, 0, 0), 0.0f, 4.0f).m_Radius = 1000.0f;
        Frame();
        CHECK(manager.GetCachedGlobalWindVector() == Vector3f::zero);
        SpeedTreeWindTimes times;
        SpeedTreeLocalWind* handle = nullptr;
        CHECK(manager.TickWind(times, handle, kTreeBox, *asset) == nullptr);
        CHECK(handle == nullptr);
    }

    TEST_FIXTURE(TreeWindFixture, Sheets_TakeTheTableAndTimesInPlace_ReducedGlobalXIsZero)
    {
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 90.0f, 1.0f);
        asset->m_Wind.m_afBranchWindAnchor[1] = 6.0f;
        Frame();
        SpeedTreeWindTimes times;
        SpeedTreeLocalWind* handle = nullptr;
        manager.TickWind(times, handle, kTreeBox, *asset);
        // The extra frames let the wind rise from strength 0, which the check that vector.w is
        // above 0 depends on.
        Frame();
        Frame();
        const SpeedTreeWind* wind = manager.TickWind(times, handle, kTreeBox, *asset);
        REQUIRE CHECK(wind != nullptr);
        // Gives each oscillator its own value, 10, 20 and so on up, so a time that lands in the
        // wrong shader component shows up at once.
        for (int i = 0; i < SpeedTreeWind::kOscillatorCount; ++i)
            times.times[i] = float(i + 1) * 10.0f;

        ShaderPropertySheet full(kMemTempAlloc);
        SpeedTreeWindManager::PrepareWindProperties(full, false);
        SpeedTreeWindManager::FillWindProperties(full, false, wind, times);
        const float* table = wind->GetShaderTable();
        CHECK_EQUAL(1.0f, FloatOf(full, "_WindEnabled"));
        const Vector4f vector = VectorOf(full, "_ST_WindVector");
        CHECK_EQUAL(table[0], vector.x);
        CHECK_EQUAL(table[3], vector.w);
        CHECK(vector.w > 0.0f);
        // The x component holds the first oscillator's time, while y comes straight from the
        // wind's table.
        CHECK_EQUAL(10.0f, VectorOf(full, "_ST_WindGlobal").x);
        CHECK_EQUAL(table[5], VectorOf(full, "_ST_WindGlobal").y);
        CHECK_EQUAL(20.0f, VectorOf(full, "_ST_WindBranch").x);
        CHECK_EQUAL(30.0f, VectorOf(full, "_ST_WindBranch").z);
        CHECK_EQUAL(6.0f, VectorOf(full, "_ST_WindBranchAnchor").y);
        // 60 is the sixth time and 90 the ninth; the two leaf groups take different oscillators.
        CHECK_EQUAL(60.0f, VectorOf(full, "_ST_WindLeaf1Twitch").z);
        CHECK_EQUAL(90.0f, VectorOf(full, "_ST_WindLeaf2Twitch").z);
        CHECK_EQUAL(100.0f, VectorOf(full, "_ST_WindFrondRipple").x);

        ShaderPropertySheet reduced(kMemTempAlloc);
        SpeedTreeWindManager::FillGlobalWindOnlyPropertiesFrom(reduced, full);
        // The reduced layout is _WindEnabled and three vectors. Its global x is 0 where the full
        // sheet has the time 10.
        CHECK_EQUAL(4, reduced.GetPropertyCount());
        CHECK_EQUAL(1.0f, FloatOf(reduced, "_WindEnabled"));
        CHECK_EQUAL(0.0f, VectorOf(reduced, "_ST_WindGlobal").x);
        CHECK_EQUAL(table[5], VectorOf(reduced, "_ST_WindGlobal").y);
        CHECK_EQUAL(vector.w, VectorOf(reduced, "_ST_WindVector").w);
        // -99 means the branch vector is absent from the reduced sheet, not that it is zero.
        CHECK_EQUAL(-99.0f, VectorOf(reduced, "_ST_WindBranch").x);

        // Filled directly, the reduced layout carries no time either.
        SpeedTreeWindManager::PrepareWindProperties(reduced, true);
        SpeedTreeWindManager::FillWindProperties(reduced, true, wind, times);
        CHECK_EQUAL(0.0f, VectorOf(reduced, "_ST_WindGlobal").x);
        CHECK_EQUAL(table[3], VectorOf(reduced, "_ST_WindVector").w);
        // Without wind every value goes back to 0.
        SpeedTreeWindManager::FillWindProperties(reduced, true, nullptr, times);
        CHECK_EQUAL(0.0f, FloatOf(reduced, "_WindEnabled"));
        CHECK_EQUAL(0.0f, VectorOf(reduced, "_ST_WindVector").w);
    }
}
