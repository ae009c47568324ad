/*
 * Writes two small asset bundles to a temporary folder, has a game script open them, and checks
 * the text the script answers with. The fixture builds both files before a test body starts, so
 * each test only passes a path to a first script call. That call starts the work, and a second one
 * is then polled across player frames until its result is ready.
 */
#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/AssetBundles/testing/BundleArchiveWriter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <fstream>
#include <string>

// The bundle rows a game's downloadable content calls, through the
// player's frames, on bundles written as a build writes them.
namespace PlayerScriptRowsBundlesTestsDetail
{
    void WriteBytes(const std::string& path, const TestArchive::Bytes& bytes)
    {
        // The stream is a temporary, so it is flushed and closed when this statement ends, before
        // any script opens the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    struct BundleRowsFixture : startupprobe::ScriptRowsFixture
    {
        BundleRowsFixture()
            : ScriptRowsFixture("BundleRows"), shipsPath(folder / "ships.bundle"), scenesPath(folder / "dock.bundle")
        {
            BundleArchiveWriter ships("rowships", "CAB-rowships");
            Transform& ship = ships.AddGameObject("Ship");
            ships.AddGameObject("Mast", &ship);
            ships.AddPrefab("assets/prefabs/ship.prefab", ship);
            WriteBytes(shipsPath, ships.Build());
            WriteBytes(scenesPath,
                       BundleArchiveWriter::ForScene("rowdock", "Dock", "Assets/Dock.scene", {"DockRoot"})->Build());
        }

        // Frames until the call answers something but what it waits with.
        std::string PlayUntil(const char* method, const char* waiting)
        {
            std::string answer = Call(method);
            // The limit turns a load that never finishes into a failed comparison with the waiting
            // word instead of a hang. An answer that changes after two frames costs three calls.
            for (int frame = 0; frame < 200 && answer == waiting; ++frame)
            {
                RunFrames(1);
                answer = Call(method);
            }
            return answer;
        }

        // Declared before the two paths because members initialise in declaration order and both
        // paths are built from it.
        logtest::TemporaryFolder folder;
        std::string shipsPath;
        std::string scenesPath;
    };
}

SUITE(PlayerScriptRowsBundlesTests)
{
    using namespace PlayerScriptRowsBundlesTestsDetail;

    TEST_FIXTURE(BundleRowsFixture, FromMemory_AssetsByTheCurrentAndTheOlderCalls)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("7 rows", Call("FromMemory", shipsPath.c_str()));
        CHECK_EQUAL("<Ship> progress:1.000", PlayUntil("Loaded", "loading"));
    }

    TEST_FIXTURE(BundleRowsFixture, SceneBundle_OpenedInTheBackground)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("opening", Call("OpenScenes", scenesPath.c_str()));
        CHECK_EQUAL("scenes:Assets/Dock.scene progress:1.000", PlayUntil("Opened", "opening"));
    }
}
