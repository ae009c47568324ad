#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TestSupport/ReadStoredFormSafely.h"
#include "Runtime/Terrain/WindManager.h"
#include "Runtime/Terrain/WindZone.h"
#include "Runtime/Terrain/WindZoneTesting.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdint>
#include <vector>

namespace
{
    // Two of the zone's fields, stored as a file of another layout would.
    struct StoredPartialWindZone
    {
        int32_t m_Mode = 1;
        float m_WindMain = 3.5f;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Mode, "m_Mode");
            transfer.Transfer(m_WindMain, "m_WindMain");
        }
    };
}

SUITE(WindZoneTests)
{
    TEST_FIXTURE(TestFixtureBase, SafeRead_TakesFieldsByName_MissingOnesKeepTheirDefaults)
    {
        WindZone* zone = NewTestObject<WindZone>(true);
        StoredPartialWindZone stored;
        ReadStoredFormSafely(stored, "WindZone", *zone);
        CHECK_EQUAL(WindZone::kSpherical, zone->m_Mode);
        CHECK_EQUAL(3.5f, zone->m_WindMain);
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
        Norvo::GameObject* objects[3];
        WindZone* zones[3];
        for (int i = 0; i < 3; ++i)
        {
            objects[i] = &CreateWindZoneObject(*this, zones[i]);
        }
        auto mine = [&]() {
            std::vector<WindZone*> all = listed();
            return std::vector<WindZone*>(all.begin() + before.size(), all.end());
        };
        CHECK(mine() == (std::vector<WindZone*>{zones[0], zones[1], zones[2]}));
        zones[0]->SetEnabled(false);
        objects[1]->Deactivate(Norvo::kDeactivateNormal);
        CHECK(mine() == (std::vector<WindZone*>{zones[2]}));
        // Coming back puts a zone at the end.
        zones[0]->SetEnabled(true);
        CHECK(mine() == (std::vector<WindZone*>{zones[2], zones[0]}));
        for (Norvo::GameObject* object : objects)
            DestroyObjectHighLevel(object, true);
        CHECK(listed() == before);
    }
}
