/*
 * Checks wind zones through their two queries, the manager's list and sum, and reading by field
 * name. Tests that need placed zones take them from a fixture, which creates each on an active
 * object and so lists it with the global manager; destroying the objects empties the list again
 * for the next test. The remaining tests use a bare zone or look after their own objects. Expected
 * numbers are worked out from the pulse and falloff formulas, so a change to those formulas has to
 * be carried over here.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Terrain/WindManager.h"
#include "Runtime/Terrain/WindZone.h"
#include "Runtime/Terrain/WindZoneTesting.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
    // Two of the zone's fields, stored as a file of another layout would.
    struct StoredPartialWindZone
    {
        // Both values differ from the zone's defaults, 0 and 1, so a read that changed nothing
        // would fail the test.
        int32_t m_Mode = 1;
        float m_WindMain = 3.5f;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Mode, "m_Mode");
            transfer.Transfer(m_WindMain, "m_WindMain");
        }
    };

    // One zone on its own object, placed and turned; the object goes with the fixture.
    struct WindZoneFixture : TestFixtureBase
    {
        // The manager outlives the test, so a zone left listed would add its force to later sums.
        ~WindZoneFixture()
        {
            for (Norvo::GameObject* object : objects)
                DestroyObjectHighLevel(object, true);
        }

        WindZone& AddZone(WindZone::WindZoneMode mode, const Vector3f& position, const Vector3f& eulerDegrees)
        {
            WindZone* zone = nullptr;
            Norvo::GameObject& object = CreateWindZoneObject(*this, zone);
            objects.push_back(&object);
            object.GetTransformPtr()->SetPosition(position);
            object.GetTransformPtr()->SetLocalEulerAngles(eulerDegrees);
            // Setting fields after activation is enough, because the zone reads its mode and
            // transform on each query and the list holds no copy of them.
            zone->m_Mode = mode;
            return *zone;
        }

        std::vector<Norvo::GameObject*> objects;
    };

    // The tolerance is absolute and applies to each component; 0 demands equality.
    void CheckVector(const Vector4f& expected, const Vector4f& actual, float tolerance)
    {
        CHECK_CLOSE(expected.x, actual.x, tolerance);
        CHECK_CLOSE(expected.y, actual.y, tolerance);
        CHECK_CLOSE(expected.z, actual.z, tolerance);
        CHECK_CLOSE(expected.w, actual.w, tolerance);
    }

    // No expected wind here has a 9 in it, so finding these values afterwards shows that the query
    // did not write to its output.
    const Vector4f kUntouched(9.0f, 9.0f, 9.0f, 9.0f);
}

SUITE(WindZoneTests)
{
    TEST_FIXTURE(WindZoneFixture, DirectionalZone_BlowsAlongItsForwardAxis_WhateverTheBox)
    {
        // Turned a quarter about y: forward is +X.
        WindZone& zone = AddZone(WindZone::kDirectional, Vector3f(5, 5, 5), Vector3f(0, 90, 0));
        // Strength and turbulence differ so that a mix-up in w would show: the vector must carry 2
        // there, the force 3.
        zone.m_WindMain = 2.0f;
        zone.m_WindTurbulence = 3.0f;
        zone.m_WindPulseMagnitude = 0.0f;
        // The second box is far off and has no size. Its place enters only the phase, which a
        // pulse magnitude of 0 cancels.
        const AABB boxes[] = {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(-400, 7, 1e4f), Vector3f(0, 0, 0))};
        for (const AABB& box : boxes)
        {
            Vector4f v = kUntouched;
            CHECK(zone.ComputeWindVector(box, v));
            CheckVector(Vector4f(1, 0, 0, 2), v, 1e-5f);
            // No pulse: direction times main strength, turbulence in w.
            CheckVector(Vector4f(2, 0, 0, 3), zone.ComputeWindForce(box, 17.0f), 1e-5f);
        }
    }

    TEST_FIXTURE(WindZoneFixture, SphericalZone_ReachDecidesAndStrengthFadesWithSquaredDistance)
    {
        struct Case
        {
            // An int, so that the table can hold 7, which the enum does not name.
            int mode;
            float radius;
            AABB box;
            bool reaches;
            Vector4f vector;
            Vector4f force; // at t = 0, default pulse
        };
        // Pulse at t = 0 for a box centred on the origin: 1 + 3 * 0.333 * 0.5.
        const float p0 = 1.4995f;
        // In the first and last rows the near face is 29.5 units away, so falloff is 1 - 870.25 /
        // 400, about -1.18. In the second the distance is 0 and the aim point (0, 0.5, 0)
        // normalizes to +Y. In the third, 0 / 0 gives NaN, which fails the greater-than test.
        const Case cases[] = {
            // 30 units out with a radius of 20: nothing.
            {1, 20.0f, AABB(Vector3f(30, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), false, kUntouched, Vector4f()},
            // Containing the zone: falloff 1, aimed half the extent above the centre.
            {1, 20.0f, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), true, Vector4f(0, 1, 0, 1), Vector4f(0, p0, 0, p0)},
            // A radius of 0 never blows, even around the zone.
            {1, 0.0f, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), false, kUntouched, Vector4f()},
            // Any other mode counts as spherical here.
            {7, 20.0f, AABB(Vector3f(30, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), false, kUntouched, Vector4f()},
        };
        WindZone& zone = AddZone(WindZone::kSpherical, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        for (const Case& test : cases)
        {
            zone.m_Mode = WindZone::WindZoneMode(test.mode);
            zone.m_Radius = test.radius;
            Vector4f v = kUntouched;
            CHECK_EQUAL(test.reaches, zone.ComputeWindVector(test.box, v));
            CheckVector(test.vector, v, 1e-5f);
            CheckVector(test.force, zone.ComputeWindForce(test.box, 0.0f), 1e-4f);
        }
        // Half way out (squared) the force is 3/4 of the full one; the vector keeps full strength.
        zone.m_Mode = WindZone::kSpherical;
        zone.m_Radius = 20.0f;
        zone.m_WindPulseMagnitude = 0.0f;
        // With centre y -0.5 and extent 1 the aim point lands on y 0, so the direction is exactly
        // +X. The box spans y -1.5 to 0.5, which puts its nearest point at (10, 0, 0) and the
        // falloff at 1 - 100 / 400 = 0.75.
        const AABB away(Vector3f(10, -0.5f, 0), Vector3f(0, 1, 0));
        Vector4f v;
        CHECK(zone.ComputeWindVector(away, v));
        CheckVector(Vector4f(1, 0, 0, 1), v, 1e-5f);
        CheckVector(Vector4f(0.75f, 0, 0, 0.75f), zone.ComputeWindForce(away, 3.0f), 1e-5f);
    }

    TEST_FIXTURE(TestFixtureBase, Pulse_FollowsTimeAndPlace)
    {
        WindZone& zone = *NewTestObject<WindZone>(true);
        // The phase now grows by pi each second. At the default of 0.01, half a second would move
        // it by only about 0.016.
        zone.m_WindPulseFrequency = 1.0f;
        const AABB origin(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        // Without a transform the zone points along +Z.
        CHECK_CLOSE(1.4995f, zone.ComputeWindForce(origin, 0.0f).z, 1e-5f);
        // Half a second gives pi / 2: the first cosine is about 0, the others about 0.831 and
        // 0.997, so the pulse is near 1.304.
        const float phase = 3.1415927f * 0.5f;
        const float pulse = ((std::cos(phase) + std::cos(0.375f * phase)) + std::cos(0.05f * phase)) * 0.333f * 0.5f + 1.0f;
        CHECK_CLOSE(pulse, zone.ComputeWindForce(origin, 0.5f).z, 1e-5f);
        // A tenth of the box's x joins the phase: moving it 5 pi shifts it as half a second does.
        const AABB shifted(Vector3f(10.0f * phase, 0, 0), Vector3f(0, 0, 0));
        CHECK_CLOSE(pulse, zone.ComputeWindForce(shifted, 0.0f).z, 1e-5f);
        zone.m_WindPulseMagnitude = 0.0f;
        // A magnitude of 0 wipes out the cosine term whatever the phase, leaving a pulse of
        // exactly 1, hence the exact comparison.
        CHECK_EQUAL(1.0f, zone.ComputeWindForce(shifted, 123.0f).z);
    }

    TEST_FIXTURE(WindZoneFixture, Manager_SumsTheListedZonesForces)
    {
        const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        const Vector4f before = WindManager::GetInstance().ComputeWindForce(box, 0.0f);
        // No zone is listed between tests.
        CheckVector(Vector4f(0, 0, 0, 0), before, 0.0f);
        WindZone& a = AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), Vector3f(0, 90, 0));
        WindZone& b = AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        a.m_WindPulseMagnitude = 0.0f;
        b.m_WindPulseMagnitude = 0.0f;
        b.m_WindMain = 3.0f;
        const Vector4f sum = WindManager::GetInstance().ComputeWindForce(box, 0.0f);
        // The first zone adds 1 along +X and the second 3 along +Z; w gains the default turbulence
        // of 1 from each.
        CheckVector(Vector4f(before.x + 1, before.y, before.z + 3, before.w + 2), sum, 1e-5f);
        // Disabling takes the zones off the list while their objects live on, so the sum must drop
        // back at once.
        a.SetEnabled(false);
        b.SetEnabled(false);
        CheckVector(before, WindManager::GetInstance().ComputeWindForce(box, 0.0f), 1e-6f);
    }

    TEST_FIXTURE(TestFixtureBase, SafeRead_TakesFieldsByName_MissingOnesKeepTheirDefaults)
    {
        WindZone* zone = NewTestObject<WindZone>(true);
        StoredPartialWindZone stored;
        ReadStoredFormSafely(stored, "WindZone", *zone);
        CHECK_EQUAL(WindZone::kSpherical, zone->m_Mode);
        CHECK_EQUAL(3.5f, zone->m_WindMain);
        // The remaining fields were not stored. Changing a default in the class breaks these
        // checks, and also changes what data lacking that field reads as.
        CHECK_EQUAL(20.0f, zone->m_Radius);
        CHECK_EQUAL(1.0f, zone->m_WindTurbulence);
        CHECK_EQUAL(0.5f, zone->m_WindPulseMagnitude);
        CHECK_EQUAL(0.01f, zone->m_WindPulseFrequency);
    }

    TEST_FIXTURE(TestFixtureBase, Manager_ListsActiveEnabledZonesInTheOrderTheyCameOn)
    {
        auto listed = []() {
            std::vector<WindZone*> zones;
            for (ListNode<WindZone>& node : WindManager::GetInstance().GetList())
                zones.push_back(node.GetData());
            return zones;
        };
        const std::vector<WindZone*> before = listed();
        // This fixture does not record the objects, so the test has to destroy them itself at the
        // end.
        Norvo::GameObject* objects[3];
        WindZone* zones[3];
        for (int i = 0; i < 3; ++i)
        {
            objects[i] = &CreateWindZoneObject(*this, zones[i]);
        }
        auto mine = [&]() {
            std::vector<WindZone*> all = listed();
            // Zones are appended, so skipping as many entries as were listed at the start leaves
            // this test's own. That holds as long as none of the earlier ones leaves meanwhile.
            return std::vector<WindZone*>(all.begin() + before.size(), all.end());
        };
        CHECK(mine() == (std::vector<WindZone*>{zones[0], zones[1], zones[2]}));
        // Two ways off the list are tried: disabling the zone itself and deactivating the object
        // that carries it.
        zones[0]->SetEnabled(false);
        objects[1]->Deactivate(Norvo::kDeactivateNormal);
        CHECK(mine() == (std::vector<WindZone*>{zones[2]}));
        // Coming back puts a zone at the end.
        zones[0]->SetEnabled(true);
        // The middle zone stays out, since its object is still inactive.
        CHECK(mine() == (std::vector<WindZone*>{zones[2], zones[0]}));
        // One object is inactive here and its zone already unlisted, so destruction is covered for
        // both listed and unlisted zones.
        for (Norvo::GameObject* object : objects)
            DestroyObjectHighLevel(object, true);
        CHECK(listed() == before);
    }
}
