// The script callback of a server download, from script through the local
// HTTP server and the handler's frames back into the target's method.
#include "Runtime/CloudWebServices/Bindings/CloudServiceScriptFixture.h"
#include "Runtime/CloudWebServices/Bindings/DownloadScriptCallback.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include "Runtime/Testing/EventWait.h"

#include <UnitTest++/UnitTest++.h>

#include <chrono>
#include <string>
#include <thread>

using namespace runtimebindingstest;
using namespace cloudservicescripttest;
using NorvoEngine::CloudWebService::CloudServiceHandler;

namespace
{
    template<class... Adders>
    std::string Downloads(const char* scenario, Adders... adders)
    {
        return ProbeOf("CloudDownloadProbe", scenario, adders...);
    }

    struct DownloadCallbackFixture : CloudServiceScriptFixture
    {
        DownloadCallbackFixture()
        {
            LocalHttpServer::Response tagged;
            tagged.body = "tagged body";
            tagged.headers.push_back({"ETag", "\"v1\""});
            server.SetResponse("/tagged", tagged);
            LocalHttpServer::Response missing;
            missing.status = 404;
            missing.reason = "Not Found";
            server.SetResponse("/missing", missing);
            server.SetResponse("/moved", LocalHttpServer::Redirect(302, server.Url("/tagged")));
            server.SetResponse("/moved-away", LocalHttpServer::Redirect(301, server.Url("/missing")));
        }

        std::string Url(const char* path) { return server.Url(path); }

        // Frames until the service's download queue is empty (the bound of an
        // event at most).
        bool TickUntilIdle()
        {
            CloudServiceHandler* handler = manager->GetCloudService(1);
            return testwait::StepUntil([&] { handler->PlayerLoopHandler(); },
                                       [&] { return handler->GetQueuedDownloadCount() == 0; });
        }

        LocalHttpServer server;
    };
}

SUITE(DownloadScriptCallbackTests)
{
    TEST_FIXTURE(DownloadCallbackFixture, FinishedDownload_CallsTheNamedMethodOnceWithItsOutcome)
    {
        REQUIRE CHECK(manager != nullptr);
        struct Case
        {
            const char* path;
            const char* ifNoneMatch;
            const char* target;
            const char* method;
            const char* heard;
            bool warned;
        };
        const Case cases[] = {
            {"/tagged", nullptr, "receiver", "OnDownloaded", "f|\"v1\"|True|200", false},
            {"/tagged", "\"v1\"", "derived", "OnDownloaded", "f|\"v1\"|False|200", false},
            {"/missing", nullptr, "receiver", "OnDownloaded", "f||True|404", false},
            // A followed redirect reports the answer it led to.
            {"/moved", nullptr, "receiver", "OnDownloaded", "f|\"v1\"|True|200", false},
            {"/moved-away", nullptr, "receiver", "OnDownloaded", "f||True|404", false},
            {"/tagged", nullptr, "receiver", "", "", false},
            {"/tagged", nullptr, "none", "OnDownloaded", "", false},
            {"/tagged", nullptr, "receiver", "NoSuchMethod", "", true},
            {"/tagged", nullptr, "receiver", "WrongShape", "", true},
        };
        for (const Case& c : cases)
        {
            logtest::LogCapture capture;
            REQUIRE CHECK_EQUAL("True", Downloads("Download", Str("f"), Str(Url(c.path).c_str()), Str(c.ifNoneMatch),
                                                  Str(c.target), Str(c.method)));
            // Only the download holds the target; a collection must not take it.
            CHECK_EQUAL(std::string(c.target) != "none", Downloads("TargetAlive") == "True");
            REQUIRE CHECK(TickUntilIdle());
            CHECK_EQUAL(c.heard, Downloads("Heard"));
            CHECK_EQUAL(0, CloudDownloadScriptCallback::GetHeldCount());
            CHECK_EQUAL(c.warned, capture.Text().find("has no method " + std::string(c.method)) != std::string::npos);
        }
    }

    TEST_FIXTURE(DownloadCallbackFixture, ThrowingCallback_IsLoggedAndTheNextDownloadStillRuns)
    {
        REQUIRE CHECK(manager != nullptr);
        logtest::LogCapture capture;
        REQUIRE CHECK_EQUAL("True", Downloads("Download", Str("a"), Str(Url("/tagged").c_str()), Str(nullptr),
                                              Str("receiver"), Str("Throws")));
        REQUIRE CHECK_EQUAL("True", Downloads("Download", Str("b"), Str(Url("/tagged").c_str()), Str(nullptr),
                                              Str("receiver"), Str("OnDownloaded")));
        REQUIRE CHECK(TickUntilIdle());
        CHECK_EQUAL("throws a;b|\"v1\"|True|200", Downloads("Heard"));
        CHECK(capture.Text().find("thrown by the download callback") != std::string::npos);
    }

    TEST_FIXTURE(DownloadCallbackFixture, BehaviourTarget_IsCalledWhileAliveAndSkippedOnceDestroyed)
    {
        REQUIRE CHECK(manager != nullptr);
        struct Case
        {
            bool destroy;
            const char* heard;
        };
        const Case cases[] = {{false, "behaviour f|\"v1\"|True|200"}, {true, ""}};
        for (const Case& c : cases)
        {
            Norvo::GameObject& gameObject = Make("receiver");
            MonoBehaviour& behaviour = AddScript(gameObject, "CloudDownloadBehaviour");
            REQUIRE CHECK(behaviour.GetInstance() != nullptr);
            REQUIRE CHECK_EQUAL("True", Downloads("DownloadTo", Obj(behaviour.GetInstance()), Str("f"),
                                                  Str(Url("/tagged").c_str()), Str("OnDownloaded")));
            if (c.destroy)
                DestroyObjectHighLevel(&behaviour);
            REQUIRE CHECK(TickUntilIdle());
            CHECK_EQUAL(c.heard, Downloads("Heard"));
        }
    }

    TEST_FIXTURE(DownloadCallbackFixture, ClosedService_DropsTheCallbackAndLetsGoOfTheTarget)
    {
        REQUIRE CHECK(manager != nullptr);
        REQUIRE CHECK_EQUAL("True", Downloads("Download", Str("f"), Str(Url("/tagged").c_str()), Str(nullptr),
                                              Str("receiver"), Str("OnDownloaded")));
        CHECK_EQUAL(1, CloudDownloadScriptCallback::GetHeldCount());
        CloudServiceHandler* handler = manager->GetCloudService(1);
        REQUIRE CHECK(handler->CloseService());
        CHECK_EQUAL(0u, handler->GetQueuedDownloadCount());
        CHECK_EQUAL(0, CloudDownloadScriptCallback::GetHeldCount());
        handler->PlayerLoopHandler();
        CHECK_EQUAL("", Downloads("Heard"));
    }
}
