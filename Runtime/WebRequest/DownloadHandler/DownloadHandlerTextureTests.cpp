#include "Runtime/Graphics/testing/ImageFixtureBuilder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerTexture.h"
#include "Runtime/WebRequest/Tests/WebRequestLiveFixture.h"

#include <UnitTest++/UnitTest++.h>

#include <thread>

namespace
{
    std::string SmallPng(int width, int height)
    {
        PngFixture fixture;
        fixture.width = width;
        fixture.height = height;
        fixture.rows.assign(size_t(width) * height * 3, 77);
        const std::vector<uint8_t> bytes = BuildPng(fixture);
        return std::string(bytes.begin(), bytes.end());
    }

    std::string DataOf(DownloadHandlerTexture& handler)
    {
        Mutex::AutoLock lock(handler.GetDataMutex());
        const std::uint8_t* bytes = handler.GetBytes();
        return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), handler.GetLength()) : std::string();
    }

    // The device first: textures go before it does. With a job system the
    // upload and the release run as main-thread jobs, as in the player.
    struct MainThreadJobsScope
    {
        JobSystemForTests jobs{1};
    };

    struct TextureJobsFixture : TextureDeviceScope, TestFixtureBase, MainThreadJobsScope
    {
    };

    struct TextureDownloadFixture : TextureDeviceScope, TestFixtureBase, MainThreadJobsScope, WebRequestLiveFixture
    {
        DownloadHandlerTexture* Download(const std::string& body, bool nonReadable)
        {
            LocalHttpServer::Response response;
            response.body = body;
            server.SetResponse("/image", response);
            DownloadHandlerTexture* handler = NORVO_NEW(DownloadHandlerTexture, kMemWebRequest)(nonReadable);
            NorvoWebRequest* request = NewRequest(server.Url("/image"));
            request->SetDownloadHandler(handler);
            handler->Release();
            if (!Run(request) || request->GetStatus() != kNorvoWebRequestComplete)
                return nullptr;
            return handler;
        }

        LocalHttpServer server;
    };
}

SUITE(DownloadHandlerTexture)
{
    TEST_FIXTURE(TextureDownloadFixture, ImageBody_BecomesATextureBeforeTheHandlerIsDone)
    {
        const std::string png = SmallPng(4, 2);
        for (bool nonReadable : {false, true})
        {
            DownloadHandlerTexture* handler = Download(png, nonReadable);
            REQUIRE CHECK(handler != nullptr);
            CHECK(handler->IsDone());
            Texture2D* texture = handler->GetTexture();
            REQUIRE CHECK(texture != nullptr);
            CHECK_EQUAL(4, texture->GetDataWidth());
            CHECK_EQUAL(2, texture->GetDataHeight());
            CHECK_EQUAL(!nonReadable, texture->IsReadable());
            CHECK(texture->GetInstanceID() != 0);
            CHECK(texture->IsTextureUploaded());
            CHECK_EQUAL(1, texture->GetRefCount());
            CHECK(png == DataOf(*handler));
        }
    }

    TEST_FIXTURE(TextureDownloadFixture, BodiesThatAreNoImage_CompleteWithoutTexture)
    {
        const std::string png = SmallPng(4, 4);
        const std::string cases[] = {"plain text, no image", std::string("\x89PNG damaged", 12), png.substr(0, png.size() / 2), ""};
        for (const std::string& body : cases)
        {
            DownloadHandlerTexture* handler = Download(body, false);
            REQUIRE CHECK(handler != nullptr);
            CHECK(handler->IsDone());
            CHECK(handler->GetTexture() == nullptr);
            CHECK(body == DataOf(*handler));
        }
    }

    TEST_FIXTURE(TextureJobsFixture, LastHandlerReference_DestroysTheTexture_EvenFromAWorker)
    {
        const std::string png = SmallPng(2, 2);
        for (bool onWorker : {false, true})
        {
            DownloadHandlerTexture* handler = NORVO_NEW(DownloadHandlerTexture, kMemWebRequest)(false);
            handler->OnReceiveData(png.data(), png.size());
            handler->OnCompleteContent();
            Texture2D* texture = handler->GetTexture();
            REQUIRE CHECK(texture != nullptr);
            const int instanceID = texture->GetInstanceID();
            if (onWorker)
            {
                std::thread([handler] { handler->Release(); }).join();
                // The release waits for the main thread.
                CHECK(Object::IDToPointer(instanceID) != nullptr);
                while (ExecuteOneJobInMainThread())
                {
                }
            }
            else
                handler->Release();
            CHECK(Object::IDToPointer(instanceID) == nullptr);
        }
    }

    TEST_FIXTURE(TextureJobsFixture, TextureDestroyedElsewhere_IsNoLongerHandedOut)
    {
        const std::string png = SmallPng(2, 2);
        DownloadHandlerTexture* handler = NORVO_NEW(DownloadHandlerTexture, kMemWebRequest)(false);
        handler->OnReceiveData(png.data(), png.size());
        handler->OnCompleteContent();
        REQUIRE CHECK(handler->GetTexture() != nullptr);
        DestroySingleObject(handler->GetTexture());
        CHECK(handler->GetTexture() == nullptr);
        // A second completion makes no new texture.
        handler->CreateTexture();
        CHECK(handler->GetTexture() == nullptr);
        handler->Release();
    }
}
