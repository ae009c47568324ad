#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerVFS.h"
#include "Runtime/WebRequest/Tests/WebRequestLiveFixture.h"

#include <UnitTest++/UnitTest++.h>

#include <fstream>
#include <iterator>

namespace
{
    std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void WriteFile(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    struct FileHandlerFixture
    {
        FileHandlerFixture() : handler(NORVO_NEW(DownloadHandlerVFS, kMemWebRequest)()) {}
        ~FileHandlerFixture() { handler->Release(); }

        logtest::TemporaryFolder folder;
        DownloadHandlerVFS* handler;
    };

    struct FileDownloadFixture : WebRequestLiveFixture
    {
        logtest::TemporaryFolder folder;
    };
}

SUITE(DownloadHandlerVFS)
{
    TEST_FIXTURE(FileHandlerFixture, Received_IsWrittenInOrder_AndTheFileIsFreedOnCompletion)
    {
        const std::string path = folder / "body.bin";
        REQUIRE CHECK(handler->Init(path.c_str()));
        handler->OnReceiveContentLength(8);
        CHECK_EQUAL(0.0f, handler->GetProgress());
        CHECK_EQUAL(4u, handler->OnReceiveData("abcd", 4));
        CHECK_EQUAL(0.5f, handler->GetProgress());
        CHECK_EQUAL(4u, handler->OnReceiveData("efgh", 4));
        CHECK_EQUAL(8u, handler->GetLength());
        CHECK_EQUAL(8u, handler->GetBytesReceived());
        CHECK(handler->GetBytes() == nullptr);
        CHECK(!handler->IsDone());

        // Held exclusively until complete: a second writer is refused.
        DownloadHandlerVFS* rival = NORVO_NEW(DownloadHandlerVFS, kMemWebRequest)();
        CHECK(!rival->Init(path.c_str()));
        handler->OnCompleteContent();
        CHECK(handler->IsDone());
        CHECK_EQUAL(1.0f, handler->GetProgress());
        CHECK_EQUAL("abcdefgh", ReadFile(path));
        // Closed: nothing more is written, and the file is free again.
        CHECK_EQUAL(0u, handler->OnReceiveData("ij", 2));
        CHECK(rival->Init(path.c_str()));
        rival->Release();
    }

    TEST_FIXTURE(FileHandlerFixture, Progress_WithoutAnnouncedLength_IsOneHalf)
    {
        REQUIRE CHECK(handler->Init((folder / "unknown.bin").c_str()));
        handler->OnReceiveData("xyz", 3);
        CHECK_EQUAL(0.5f, handler->GetProgress());
    }

    TEST_FIXTURE(FileHandlerFixture, Init_OnALongerFile_LeavesOnlyTheNewBody)
    {
        const std::string path = folder / "old.bin";
        WriteFile(path, "an older and much longer body");
        REQUIRE CHECK(handler->Init(path.c_str()));
        handler->OnReceiveData("new", 3);
        handler->OnCompleteContent();
        CHECK_EQUAL("new", ReadFile(path));
    }

    TEST_FIXTURE(FileHandlerFixture, Init_Refused_LeavesNoFileOpenAndRefusesData)
    {
        const std::string missingFolder = folder / "missing/body.bin";
        const char* const refused[] = {"", missingFolder.c_str(), folder.Path().c_str()};
        for (const char* path : refused)
        {
            CHECK(!handler->Init(path));
            CHECK_EQUAL(0u, handler->OnReceiveData("data", 4));
        }
        CHECK(!handler->Init(nullptr));
        CHECK_EQUAL(0u, handler->OnReceiveData("data", 4));
        CHECK_EQUAL(0u, handler->GetBytesReceived());
    }

    TEST_FIXTURE(FileHandlerFixture, InitAgain_ClosesTheFirstFile)
    {
        const std::string first = folder / "first.bin";
        const std::string second = folder / "second.bin";
        REQUIRE CHECK(handler->Init(first.c_str()));
        handler->OnReceiveData("one", 3);
        REQUIRE CHECK(handler->Init(second.c_str()));
        handler->OnReceiveData("two", 3);
        handler->OnCompleteContent();
        CHECK_EQUAL("one", ReadFile(first));
        CHECK_EQUAL("two", ReadFile(second));
        DownloadHandlerVFS* other = NORVO_NEW(DownloadHandlerVFS, kMemWebRequest)();
        CHECK(other->Init(first.c_str()));
        other->Release();
    }

    TEST_FIXTURE(FileDownloadFixture, Request_WritesTheBodyToTheFile)
    {
        LocalHttpServer server;
        LocalHttpServer::Response response;
        response.body = std::string(200000, 'q') + "end";
        response.trickleChunk = 65536;
        server.SetResponse("/file", response);
        const std::string path = folder / "download.bin";
        DownloadHandlerVFS* handler = NORVO_NEW(DownloadHandlerVFS, kMemWebRequest)();
        REQUIRE CHECK(handler->Init(path.c_str()));
        NorvoWebRequest* request = NewRequest(server.Url("/file"));
        request->SetDownloadHandler(handler);
        handler->Release();
        REQUIRE CHECK(Run(request));
        CHECK_EQUAL(kNorvoWebRequestComplete, request->GetStatus());
        CHECK(handler->IsDone());
        CHECK_EQUAL(response.body.size(), handler->GetBytesReceived());
        CHECK(response.body == ReadFile(path));
    }

    TEST_FIXTURE(FileDownloadFixture, Request_WithoutAnOpenFile_FailsWithUnableToWrite)
    {
        LocalHttpServer server;
        LocalHttpServer::Response response;
        response.body = "body";
        server.SetResponse("/file", response);
        DownloadHandlerVFS* handler = NORVO_NEW(DownloadHandlerVFS, kMemWebRequest)();
        NorvoWebRequest* request = NewRequest(server.Url("/file"));
        request->SetDownloadHandler(handler);
        handler->Release();
        REQUIRE CHECK(Run(request));
        CHECK_EQUAL(kNorvoWebRequestError, request->GetStatus());
        CHECK_EQUAL(kWebErrorUnableToWriteData, request->GetErrorCode());
    }
}
