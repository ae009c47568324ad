#include "Runtime/Serialize/TestSupport/ReadStoredFormSafely.h"
#include "Runtime/Terrain/WindZone.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdint>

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
}
