#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/AssetBundles/testing/BundleArchiveWriter.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/testing/ImageFixtureBuilder.h"
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include <UnitTest++/UnitTest++.h>
#include <chrono>
#include <string>

// Downloads a game's script polls by isDone through the player's frames,
// reading what each carries in the first frame that says it is done.
namespace PlayerDownloadPollTestsDetail
{
    using namespace startupprobe;

    std::string Bytes(const std::vector<uint8_t>& bytes)
    {
        return std::string(bytes.begin(), bytes.end());
    }

    std::string Png3x2()
    {
        PngFixture png;
        png.width = 3;
        png.height = 2;
        png.rows.assign(3 * 2 * 3, 120);
        return Bytes(BuildPng(png));
    }

    // Each download its own bundle: two bundles of one archive cannot be
    // loaded at once.
    std::string CrateBundle(const std::string& name)
    {
        BundleArchiveWriter writer(name.c_str(), ("CAB-" + name).c_str());
        Transform& crate = writer.AddGameObject("Crate");
        writer.AddComponent(crate, MeshFilter::kClassID);
        writer.AddPrefab(("assets/prefabs/" + name + ".prefab").c_str(), crate);
        const TestArchive::Bytes bytes = writer.Build();
        return std::string(bytes.begin(), bytes.end());
    }

    std::string Wav()
    {
        return Bytes(audiokit_testing::MakeWav16(1, 8000, std::vector<int16_t>(800, 1000)));
    }

    struct DownloadPollFixture
    {
        DownloadPollFixture() : scripts(LoadProbeAssembly("frameScripts"))
        {
            const std::pair<const char*, std::string> bodies[] = {{"/image.png", Png3x2()},
                                                                  {"/tone.wav", Wav()},
                                                                  {"/request.bundle", CrateBundle("request")},
                                                                  {"/www.bundle", CrateBundle("www")},
                                                                  {"/memory.bundle", CrateBundle("memory")}};
            for (const auto& body : bodies)
            {
                LocalHttpServer::Response response;
                response.body = body.second;
                server.SetResponse(body.first, response);
            }
        }
        ~DownloadPollFixture()
        {
            if (scripts != nullptr)
                Call("Take");
        }

        std::string Call(const char* method, const std::string& text = std::string())
        {
            return CallStatic(scripts, "FrameProbe", "Downloads", method, text.empty() ? nullptr : text.c_str());
        }

        // The player's frames until every started download has reported,
        // however long the transfers take, within a bound no machine needs.
        bool PlayUntilReported()
        {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (Call("Pending") != "0")
            {
                if (std::chrono::steady_clock::now() > giveUp)
                    return false;
                PlayerLoop(true, true, nullptr);
            }
            return true;
        }

        MonoImage* scripts;
        LocalHttpServer server;
    };
}

SUITE(PlayerDownloadPollTests)
{
    using namespace PlayerDownloadPollTestsDetail;

    // Done means readable: a web request's texture or bundle handler and a
    // download's texture, bundle or sound carry their content in the frame
    // isDone turns true, as does a bundle loaded from downloaded bytes and
    // its assets.
    TEST_FIXTURE(DownloadPollFixture, DownloadsPolledByIsDone_CarryTheirContentInTheFrameTheyAreDone)
    {
        REQUIRE CHECK(scripts != nullptr);
        const struct
        {
            const char* kind;
            const char* path;
        } kDownloads[] = {
            {"request-texture", "/image.png"}, {"request-bundle", "/request.bundle"},
            {"www-texture", "/image.png"},     {"www-bundle", "/www.bundle"},
            {"www-audio", "/tone.wav"},        {"memory-bundle", "/memory.bundle"},
        };
        for (const auto& download : kDownloads)
            CHECK_EQUAL("started", Call("Start", std::string(download.kind) + " " + server.Url(download.path)));
        REQUIRE CHECK(PlayUntilReported());
        CHECK_EQUAL("memory-bundle:1 assets | request-bundle:assets/prefabs/request.prefab | request-texture:3x2 | "
                    "www-audio:800 samples 1 channels | www-bundle:assets/prefabs/www.prefab | www-texture:3x2",
                    Call("Take"));
    }
}
