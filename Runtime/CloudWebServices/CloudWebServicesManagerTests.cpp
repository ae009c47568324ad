#include "Runtime/CloudWebServices/CloudWebServicesManager.h"

#include "Runtime/CloudWebServices/CloudWebServicesManagerTestScope.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

using NorvoEngine::CloudWebService::CloudServiceHandler;
namespace TestFiles = NorvoEngine::CloudWebService::TestFiles;

namespace
{
    struct ManagerFixture : NorvoEngine::CloudWebService::CloudWebServicesManagerTestScope
    {
        ManagerFixture() : CloudWebServicesManagerTestScope("managed") {}
    };
}

SUITE(CloudWebServicesManagerTests)
{
    TEST_FIXTURE(ManagerFixture, GetCloudService_MakesOnlyTheAnalyticsServices)
    {
        REQUIRE CHECK(manager != nullptr);
        CHECK(&GetCloudWebServicesManager() == manager);
        struct Case
        {
            int32_t type;
            bool made;
        };
        const Case cases[] = {{1, true}, {2, true}, {0, false}, {3, false}, {7, false}, {-1, false}};
        for (const Case& c : cases)
        {
            CloudServiceHandler* handler = manager->GetCloudService(c.type);
            CHECK_EQUAL(c.made, handler != nullptr);
            if (handler != nullptr)
            {
                CHECK(manager->GetCloudService(c.type) == handler);
                CHECK_EQUAL(c.type, int32_t(handler->GetServiceType()));
            }
        }
    }

    TEST_FIXTURE(ManagerFixture, Ticks_FollowInitialiseAndClose)
    {
        REQUIRE CHECK(manager != nullptr);
        CloudServiceHandler* analytics = manager->GetCloudService(CloudServiceHandler::Analytics);
        CloudServiceHandler* editor = manager->GetCloudService(CloudServiceHandler::EditorAnalytics);
        REQUIRE CHECK(analytics->Initialize("p1"));
        REQUIRE CHECK(editor->Initialize("p1"));
        CHECK(TestFiles::Exists(Root() + "/Norvo/p1/Analytics/ArchivedEvents"));
        CHECK_EQUAL(2u, manager->GetTickCount());
        // The editor service leaves the ticks on its first one.
        manager->PlayerLoopHandler();
        CHECK_EQUAL(1u, manager->GetTickCount());

        // A domain reload closes all but the editor service.
        GlobalCallbacks::Get().didReloadMonoDomain.Invoke();
        CHECK(!analytics->IsInitialized());
        CHECK(editor->IsInitialized());
        CHECK_EQUAL(0u, manager->GetTickCount());
        REQUIRE CHECK(analytics->Initialize("p1"));
        CHECK_EQUAL(1u, manager->GetTickCount());
        CHECK(analytics->CloseService());
        CHECK_EQUAL(0u, manager->GetTickCount());
    }

    TEST_FIXTURE(ManagerFixture, Shutdown_ClosesHandlersAndLeavesScriptReferences)
    {
        REQUIRE CHECK(manager != nullptr);
        CloudServiceHandler* held = manager->GetCloudService(CloudServiceHandler::Analytics);
        held->Retain();
        REQUIRE CHECK(held->Initialize("p1"));
        DestroyManager();
        CHECK(!held->IsInitialized());
        CHECK_EQUAL(1, held->GetRefCount());
        CHECK(CloudServiceHandler::GetRegistry() == nullptr);
        // Its last release no longer reaches the manager.
        held->Release();
    }
}
