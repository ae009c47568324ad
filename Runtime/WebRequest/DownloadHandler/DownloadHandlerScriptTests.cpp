#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerScript.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/WebRequest/Tests/WebRequestLiveFixture.h"
#include "Runtime/Testing/EventWait.h"

#include <UnitTest++/UnitTest++.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    // Records what the script side would see.
    struct RecordingReceiver : DownloadHandlerScript::Receiver
    {
        struct Log
        {
            std::vector<size_t> chunks;
            std::string data;
            std::vector<int> contentLengths;
            int completions = 0;
            bool refuseData = false;
            size_t preallocated = 0;
            float progress = 0.0f;
        };

        explicit RecordingReceiver(Log& log) : log(log) {}
        bool ReceiveContentLength(int length) override
        {
            log.contentLengths.push_back(length);
            return true;
        }
        size_t GetPreallocatedLength() override { return log.preallocated; }
        bool ReceiveData(const std::uint8_t* chunk, size_t length) override
        {
            log.chunks.push_back(length);
            log.data.append(reinterpret_cast<const char*>(chunk), length);
            return !log.refuseData;
        }
        bool CompleteContent() override
        {
            ++log.completions;
            return true;
        }
        float GetProgress() override { return log.progress; }

        Log& log;
    };

    struct ScriptHandlerFixture
    {
        ScriptHandlerFixture() : handler(NORVO_NEW(DownloadHandlerScript, kMemWebRequest)())
        {
            handler->Bind(new RecordingReceiver(log));
        }
        ~ScriptHandlerFixture() { handler->Release(); }

        RecordingReceiver::Log log;
        DownloadHandlerScript* handler;
    };
}

SUITE(DownloadHandlerScript)
{
    TEST_FIXTURE(ScriptHandlerFixture, PreallocatedBuffer_SplitsARecordIntoItsLength)
    {
        log.preallocated = 3;
        CHECK_EQUAL(10u, handler->OnReceiveData("0123456789", 10));
        CHECK_EQUAL(2u, handler->OnReceiveData("ab", 2));
        CHECK(handler->HasPendingData());
        CHECK_EQUAL(false, handler->InvokeScript());
        const size_t expected[] = {3, 3, 3, 1, 2};
        CHECK_ARRAY_EQUAL(expected, log.chunks, 5);
        CHECK_EQUAL("0123456789ab", log.data);
        CHECK_EQUAL(12u, handler->GetBytesReceived());
        CHECK(!handler->HasPendingData());
    }

    TEST_FIXTURE(ScriptHandlerFixture, ContentLengthAndCompletion_ReachTheScriptOnceInOrder)
    {
        handler->OnReceiveContentLength(5);
        handler->OnReceiveData("hello", 5);
        handler->OnCompleteContent();
        CHECK_EQUAL(true, handler->InvokeScript());
        REQUIRE CHECK_EQUAL(1u, log.contentLengths.size());
        CHECK_EQUAL(5, log.contentLengths[0]);
        CHECK_EQUAL("hello", log.data);
        CHECK_EQUAL(1, log.completions);
    }

    TEST_FIXTURE(ScriptHandlerFixture, RefusedData_StopsTheHandlerAndDropsWhatIsQueued)
    {
        log.refuseData = true;
        handler->OnReceiveData("first", 5);
        handler->OnReceiveData("second", 6);
        CHECK_EQUAL(true, handler->InvokeScript());
        CHECK_EQUAL(1u, log.chunks.size());
        CHECK(handler->IsStopped());
        CHECK(!handler->HasPendingData());
        CHECK_EQUAL(0u, handler->OnReceiveData("more", 4));
    }

    TEST_FIXTURE(ScriptHandlerFixture, Progress_IsClampedToZeroOne)
    {
        const float table[][2] = {{1.7f, 1.0f}, {-2.0f, 0.0f}, {0.25f, 0.25f}};
        for (const float* row : table)
        {
            log.progress = row[0];
            CHECK_EQUAL(row[1], handler->GetProgress());
        }
    }

    // More than the stream holds: the writer waits until the main thread has
    // taken records, and every byte arrives in order.
    TEST_FIXTURE(ScriptHandlerFixture, WriterWaitsForRoom_AndAllBytesArrive)
    {
        std::string body(200000, '\0');
        for (size_t i = 0; i < body.size(); ++i)
            body[i] = static_cast<char>('a' + i % 26);
        std::thread writer([&] { handler->OnReceiveData(body.data(), body.size()); });
        testwait::StepUntil([&] { handler->InvokeScript(); }, [&] { return log.data.size() >= body.size(); });
        writer.join();
        handler->InvokeScript();
        CHECK(log.data == body);
        for (size_t chunk : log.chunks)
            CHECK(chunk <= DownloadHandlerScript::kMaxRecordPayload);
    }

    TEST_FIXTURE(ScriptHandlerFixture, Unbind_ReleasesAWaitingWriter)
    {
        std::string body(3 * DownloadHandlerScript::kStreamSize, 'x');
        size_t accepted = 1;
        std::thread writer([&] { accepted = handler->OnReceiveData(body.data(), body.size()); });
        Thread::Sleep(0.05);
        handler->Unbind();
        writer.join();
        CHECK_EQUAL(0u, accepted);
    }

    TEST_FIXTURE(ScriptHandlerFixture, BoundToNothing_WarnsAndRefusesTheBody)
    {
        ExpectLogMessageTriggeredByTest(
            LogType_Warning, "DownloadHandlerScript::OnBindScriptingObject - bound to NULL scripting object");
        handler->Bind(nullptr);
        CHECK(handler->GetReceiver() == nullptr);
        CHECK(handler->IsStopped());
        CHECK_EQUAL(0u, handler->OnReceiveData("abc", 3));
        CHECK(handler->InvokeScript());
    }

    // Over the wire: the pump hands data to the script; a script that says
    // "no more" ends the request with "Unable to write data".
    TEST_FIXTURE(WebRequestLiveFixture, ScriptRefusingData_FailsTheRequestWith11)
    {
        LocalHttpServer server;
        LocalHttpServer::Response body;
        body.body = std::string(1000, 'z');
        body.trickleChunk = 100;
        body.trickleDelayMs = 20;
        server.SetResponse("/data", body);
        const bool refuse[] = {false, true};
        for (bool refuseData : refuse)
        {
            RecordingReceiver::Log log;
            log.refuseData = refuseData;
            DownloadHandlerScript* handler = NORVO_NEW(DownloadHandlerScript, kMemWebRequest)();
            handler->Bind(new RecordingReceiver(log));
            NorvoWebRequest* request = NewRequest(server.Url("/data"));
            request->SetDownloadHandler(handler);
            REQUIRE CHECK(Run(request));
            for (int i = 0; i < 10; ++i)
                NorvoWebRequestManager::InvokeScriptHandlers();
            if (refuseData)
            {
                CHECK_EQUAL(kWebErrorUnableToWriteData, request->GetErrorCode());
                CHECK_EQUAL(0, log.completions);
            }
            else
            {
                CHECK_EQUAL(kWebErrorOK, request->GetErrorCode());
                CHECK_EQUAL(body.body, log.data);
                CHECK_EQUAL(1, log.completions);
            }
            handler->Unbind();
            handler->Release();
        }
    }

    // At shutdown no frame serves the script handlers any more: a body that
    // waits in the queue (small) or a worker that waits for room in it
    // (larger than the queue) must not keep the manager's clean-up waiting.
    TEST_FIXTURE(WebRequestLiveFixture, Cleanup_StopsScriptHandlersThatNoFrameWillServe)
    {
        LocalHttpServer server;
        const size_t bodySizes[] = {1000, 4 * DownloadHandlerScript::kStreamSize};
        for (size_t bodySize : bodySizes)
        {
            LocalHttpServer::Response body;
            body.body = std::string(bodySize, 'q');
            server.SetResponse("/data", body);
            RecordingReceiver::Log log;
            DownloadHandlerScript* handler = NORVO_NEW(DownloadHandlerScript, kMemWebRequest)();
            handler->Bind(new RecordingReceiver(log));
            NorvoWebRequest* request = NewRequest(server.Url("/data"));
            request->SetDownloadHandler(handler);
            NorvoWebRequestAsyncOperation* operation = request->BeginWithOperation();
            REQUIRE CHECK(operation != nullptr);

            // Data queued and never taken: no frame pumps the handlers here.
            const auto queuedBy = std::chrono::steady_clock::now() + testwait::kEventBound;
            while (!handler->HasPendingData() && std::chrono::steady_clock::now() < queuedBy)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            CHECK(handler->HasPendingData());

            // Bounds a hang: past the limit the watchdog drains the queue
            // itself so that the clean-up can end, and the test fails.
            std::atomic<bool> cleanedUp{false};
            std::atomic<bool> timedOut{false};
            std::thread watchdog([&] {
                const auto limit = std::chrono::steady_clock::now() + testwait::kEventBound;
                while (!cleanedUp.load() && std::chrono::steady_clock::now() < limit)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                while (!cleanedUp.load())
                {
                    timedOut.store(true);
                    NorvoWebRequestManager::InvokeScriptHandlers();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
            NorvoWebRequestManager::Cleanup();
            cleanedUp.store(true);
            watchdog.join();

            CHECK(!timedOut.load());
            CHECK(request->IsDone());
            CHECK_EQUAL(0, NorvoWebRequestManager::GetRunningJobCount());
            CHECK(!handler->HasPendingData());
            operation->Release();
            handler->Unbind();
            handler->Release();
            NorvoWebRequestManager::Initialize();
        }
    }
}
