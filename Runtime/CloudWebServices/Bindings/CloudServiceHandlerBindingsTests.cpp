// CloudService from script: thread and argument checks, the destroyed
// handler, and what the calls reach.
#include "Runtime/CloudWebServices/Bindings/CloudServiceScriptFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

using namespace runtimebindingstest;
using namespace cloudservicescripttest;
using NorvoEngine::CloudWebService::CloudServiceHandler;

SUITE(CloudServiceHandlerBindingsTests)
{
    TEST_FIXTURE(CloudServiceScriptFixture, WorkerThreadCall_RaisesTheMainThreadText)
    {
        REQUIRE CHECK(manager != nullptr);
        logtest::LogCapture capture;
        const std::string text = "QueueEvent can only be called from the main thread.\n"
                                 "Constructors and field initializers will be executed from the loading thread when "
                                 "loading a scene.\nDon't use this function in the constructor or field initializers, "
                                 "instead move initialization code to the Awake or Start function.";
        CHECK_EQUAL("System.ArgumentException: " + text, Cloud("QueueFromWorker"));
        CHECK(capture.Text().find(text) != std::string::npos);
        CHECK_EQUAL(0u, manager->GetCloudService(1)->GetSessionEventManager().GetContainer(0).GetEventCount());
    }

    TEST_FIXTURE(CloudServiceScriptFixture, DestroyedOrMissingHandler_RaisesAfterTheArgumentChecks)
    {
        REQUIRE CHECK(manager != nullptr);
        CHECK_EQUAL("System.NullReferenceException: CloudServiceHandler has already been destroyed", Cloud("AfterDispose", Str("{}")));
        CHECK_EQUAL("System.NullReferenceException: eventData is null", Cloud("AfterDispose", Str(nullptr)));
        // Two disposals released one reference: the manager's is left.
        CHECK_EQUAL(1, manager->GetCloudService(1)->GetRefCount());

        logtest::LogCapture capture;
        CHECK_EQUAL("System.NullReferenceException: CloudServiceHandler has already been destroyed", Cloud("UnknownService"));
        CHECK(capture.Text().find("Unable to initialize CloudServiceHandler") != std::string::npos);
    }

    TEST_FIXTURE(CloudServiceScriptFixture, NullArguments_RaiseTheirMessages)
    {
        REQUIRE CHECK(manager != nullptr);
        struct Case
        {
            const char* which;
            const char* message;
        };
        const Case cases[] = {
            {"Initialize", "ProjectId is null"},
            {"StartEventHandler", "sessionInfo is null"},
            {"StartEventDispatcher", "serviceConfig is null"},
            {"SaveFileFromServer", "url is null"},
            {"SaveFile", "data is null"},
            {"RestoreFile", "fileName is null"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(std::string("System.NullReferenceException: ") + c.message, Cloud("NullArguments", Str(c.which)));
    }

    TEST_FIXTURE(CloudServiceScriptFixture, StoppedHandler_RefusesTheEventAndFreesIt)
    {
        REQUIRE CHECK(manager != nullptr);
        CHECK_EQUAL("True False", Cloud("QueueStopped"));
    }

    TEST_FIXTURE(CloudServiceScriptFixture, Files_RoundTripThroughTheServiceFolder)
    {
        REQUIRE CHECK(manager != nullptr);
        CHECK_EQUAL("True True [data \xC3\xA9] null " + scope.Root() + "/Norvo/p1/Analytics", Cloud("Files", Str("p1")));
    }

    TEST_FIXTURE(CloudServiceScriptFixture, FileNamesAndProjectIdsReachingPastTheirFolder_AreRefusedNamingThem)
    {
        REQUIRE CHECK(manager != nullptr);
        const std::string service = scope.Root() + "/Norvo/p1/Analytics";
        // The project id names one folder too: refused, the service stays closed.
        {
            logtest::LogCapture log;
            CHECK_EQUAL("False False [] null ", Cloud("Files", Str("../up")));
            CHECK(log.Text().find("the project id \"../up\" is refused") != std::string::npos);
            CHECK(!FileSystemEntry((scope.Root() + "/up").c_str()).Exists());
        }
        struct Case
        {
            const char* name;
            const char* written; // what a refused write would have made, below the root
        };
        const Case cases[] = {{"../escape", "/Norvo/p1/escape"},
                              {"sub/f", "/Norvo/p1/Analytics/sub/f"},
                              {"..", nullptr},
                              {".", nullptr},
                              {"", nullptr}};
        for (const Case& c : cases)
        {
            logtest::LogCapture log;
            CHECK_EQUAL("False null False", Cloud("FileName", Str("p1"), Str(c.name)));
            CHECK(log.Text().find("the file name \"" + std::string(c.name) + "\" is refused") != std::string::npos);
            if (c.written != nullptr)
                CHECK(!FileSystemEntry((scope.Root() + c.written).c_str()).Exists());
        }
        CHECK(FileSystemEntry(service.c_str()).FolderExists());
        // A plain name is the service folder's own.
        CHECK_EQUAL("True null True", Cloud("FileName", Str("p1"), Str("plain")));
        CHECK(FileSystemEntry((service + "/plain").c_str()).Exists());
    }

    TEST_FIXTURE(CloudServiceScriptFixture, StartEventDispatcher_ReadsTheScriptConfig)
    {
        REQUIRE CHECK(manager != nullptr);
        struct Case
        {
            bool withRetries;
            size_t retries;
        };
        const Case cases[] = {{true, 2}, {false, 0}};
        for (const Case& c : cases)
        {
            CHECK_EQUAL("True True", Cloud("StartDispatcher", Str("http://127.0.0.1:9/e"), Bool(c.withRetries)));
            CloudServiceHandler* handler = manager->GetCloudService(1);
            const NorvoEngine::CloudWebService::CloudServiceConfig& config = handler->GetConfig();
            CHECK_EQUAL(3, config.m_MaxEventsPerDataBlock);
            CHECK_EQUAL(4, config.m_ArchivedSessionExpirySeconds);
            CHECK_EQUAL(5, config.m_MaxContinuousRequests);
            CHECK_EQUAL(6, config.m_ContinuousRequestPauseSeconds);
            CHECK_EQUAL("h", config.m_SessionHeaderKey);
            CHECK_EQUAL("", config.m_EventsKey);
            CHECK_EQUAL("http://127.0.0.1:9/e", config.m_EventsUrl);
            REQUIRE CHECK_EQUAL(c.retries, config.m_NetworkRetryTimeoutSeconds.size());
            if (c.retries == 2)
                CHECK_EQUAL(8, config.m_NetworkRetryTimeoutSeconds[1]);
            const std::string* a = handler->GetRestClient().GetRequestHeader("A");
            REQUIRE CHECK(a != nullptr);
            CHECK_EQUAL("1", *a);
            CHECK(handler->GetRestClient().GetRequestHeader("B") == nullptr);
            handler->CloseService();
        }
    }
}
