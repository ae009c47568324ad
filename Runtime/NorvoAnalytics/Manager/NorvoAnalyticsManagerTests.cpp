#include "Platform/SystemInfo/SystemInfo.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/NorvoAnalytics/Manager/NorvoAnalyticsManager.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

SUITE(NorvoAnalyticsManagerTests)
{
    TEST_FIXTURE(TestFixtureBase, Answers_NoAdsIdNoTrackingAndTheDeviceIdentifier)
    {
        NorvoAnalyticsManager& manager = *NewTestObject<NorvoAnalyticsManager>(true);
        for (int call = 0; call < 2; ++call)
        {
            CHECK(manager.GetNorvoAdsId() == nullptr);
            CHECK(!manager.GetNorvoAdsTrackingEnabled());
            CHECK_EQUAL(systeminfo::GetDeviceUniqueIdentifier(), manager.GetDeviceUniqueIdentifier());
        }
        CHECK_EQUAL(303, manager.GetClassIDVirtualInternal());
        // Nothing of its own is stored.
        CHECK_EQUAL(0u, WriteStoredForm<false>(manager).size());
    }

    TEST_FIXTURE(TestFixtureBase, ManagerAccess_ThroughSlotTwentyOne)
    {
        NorvoAnalyticsManager& manager = *NewTestObject<NorvoAnalyticsManager>(true);
        Object* saved = GetManagerPtrFromContext(ManagerContext::kNorvoAnalyticsManager);
        SetManagerPtrInContext(ManagerContext::kNorvoAnalyticsManager, nullptr);
        CHECK(GetNorvoAnalyticsManagerPtr() == nullptr);
        SetManagerPtrInContext(ManagerContext::kNorvoAnalyticsManager, &manager);
        CHECK(GetNorvoAnalyticsManagerPtr() == &manager);
        CHECK(&GetNorvoAnalyticsManager() == &manager);
        SetManagerPtrInContext(ManagerContext::kNorvoAnalyticsManager, saved);
    }
}
