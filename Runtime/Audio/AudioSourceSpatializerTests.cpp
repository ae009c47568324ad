// Sources through the spatializer plug-in the project names: the unit made
// on the source's dry group, its parameter block fed from the scene, its
// rolloff in the source's volume, and the warning only where a named
// plug-in cannot be had, once.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/AudioEffectHost.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestDataPaths.h"
#include "Runtime/Utilities/LogUtility.h"
#include <cstring>
#include <dlfcn.h>

namespace AudioSourceSpatializerTestsDetail
{
    const char* const kNoPlugin = "Failed to initialize spatializer. No plugin has been selected. Please check that the "
                                  "project audio settings and the plugin importer settings have been set up correctly.";

    core::string SpatializerFinder(const char* name)
    {
        return core::string(std::strcmp(name, "Spatializer") == 0 ? TestDataPaths::SpatializerPlugin().c_str() : name);
    }

    // The test spatializer loaded as the player loads native plug-ins.
    struct SpatializerFixture : audiotest::AudioSourceFixture
    {
        SpatializerFixture()
        {
            FindAndLoadNorvoPlugin("Spatializer", &handle);
            seen = reinterpret_cast<float (*)(int)>(dlsym(handle, "TestSpatializerSeen"));
            blocks = reinterpret_cast<int (*)()>(dlsym(handle, "TestSpatializerBlocks"));
            lastDistance = reinterpret_cast<float (*)()>(dlsym(handle, "TestSpatializerLastDistance"));
        }
        ~SpatializerFixture() override
        {
            CloseKit();
            UnloadAllPlugins();
        }

        // The project's audio settings naming `spatializer`, the kit on the WAV writer.
        AudioManager* StartNaming(const char* spatializer)
        {
            output.driverData = folder.Path() + "/spatial.wav";
            audiotest::StoredAudioSettings settings;
            settings.dspBufferSize = 1024;
            settings.sampleRate = 48000;
            settings.spatializer = spatializer;
            return Load(settings);
        }

        AudioSource& PlayingSource(bool spatialize)
        {
            AudioSource& source = NewSource();
            source.SetAudioClip(&NewClip(std::vector<std::int16_t>(48000 * 4, 16384)));
            source.SetLoop(true);
            source.SetSpatialize(spatialize);
            source.Play();
            return source;
        }

        ScopedHook<PluginExecutableFinder> finder{gPluginExecutableFinderHook, SpatializerFinder};
        void* handle = nullptr;
        float (*seen)(int) = nullptr;
        int (*blocks)() = nullptr;
        float (*lastDistance)() = nullptr;
    };
}

using namespace AudioSourceSpatializerTestsDetail;

SUITE(AudioSourceSpatializerTests)
{
    TEST_FIXTURE(SpatializerFixture, TheNamedPlugin_IsMadeOnTheDryGroup_FedFromTheScene_AndItsRolloffSetsTheVolume)
    {
        REQUIRE CHECK(seen != nullptr && blocks != nullptr && lastDistance != nullptr);
        AudioManager* manager = StartNaming("Test Spatializer");
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        AudioListener& listener = NewListener();
        MoveTo(listener, Vector3f(1, 0, 0));
        // First as a plain 2D source: the level the plug-in's rolloff scales.
        AudioSource& source = PlayingSource(false);
        source.SetSpatialBlendMix(0.0f);
        MoveTo(source, Vector3f(0, 0, 10));
        for (int i = 0; i < 8; ++i)
            Frame(*manager);
        REQUIRE CHECK_EQUAL(0, blocks());

        source.SetSpatialize(true);
        source.SetSpatialBlendMix(1.0f);
        source.SetStereoPan(0.25f);
        for (int i = 0; i < 8; ++i)
            Frame(*manager);
        CHECK(blocks() > 0);
        const float expected[] = {0, 0, 10, -1, 0, 0, 1, 0.25f, 0, 1};
        for (int i = 0; i < 10; ++i)
            CHECK_CLOSE(expected[i], seen(i), 1e-5f);
        CHECK_CLOSE(Magnitude(Vector3f(-1, 0, 10)), lastDistance(), 1e-4f);
        const std::vector<float> mixed = CloseKitAndReadStereo(16 * 1024);
        REQUIRE CHECK(!mixed.empty());
        // Late in each half, both channels of one frame: the plug-in pans, the
        // kit does not, and the source is as loud as the plug-in's rolloff says.
        const size_t plain = size_t(6 * 1024 + 512) * 2;
        const size_t spatialized = size_t(14 * 1024 + 512) * 2;
        REQUIRE CHECK(mixed[plain] > 0.1f);
        CHECK_CLOSE(0.25f, mixed[spatialized] / mixed[plain], 1e-3f);
        CHECK_CLOSE(0.25f, mixed[spatialized + 1] / mixed[plain + 1], 1e-3f);
    }

    TEST_FIXTURE(SpatializerFixture, NoPluginNamed_PlaysUnspatializedWithoutAWord_AMissingOneIsToldOnce)
    {
        AudioManager* manager = StartNaming("");
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        AudioSource& quiet = PlayingSource(true);
        quiet.Stop(true);
        quiet.Play();
        Frame(*manager);
        CHECK(quiet.IsPlaying());
        CHECK_EQUAL(0, blocks());
        CloseKit();

        manager = StartNaming("Absent Spatializer");
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        // Told once, however often sources play.
        ClearRepeatingLogMessageState();
        ExpectLogMessageTriggeredByTest(LogType_Warning, kNoPlugin);
        AudioSource& told = PlayingSource(true);
        told.Stop(true);
        told.Play();
        PlayingSource(true);
        Frame(*manager);
        CHECK(told.IsPlaying());
    }

    TEST_FIXTURE(SpatializerFixture, UnloadingThePlugins_FirstTakesTheSourcesUnits)
    {
        // The module's hook releases plug-in effects before the plug-ins go.
        IAudio* savedAudio = GetIAudio();
        SetIAudio(nullptr);
        InitializeAudioModule();
        AudioManager* manager = StartNaming("Test Spatializer");
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        AudioSource& source = PlayingSource(true);
        Frame(*manager);
        AudioEffectInternalDefinition* definition = manager->GetCurrentSpatializerDefinition();
        REQUIRE CHECK(definition != nullptr);
        CHECK_EQUAL(1, definition->GetLiveInstanceCount());
        const int before = blocks();
        UnloadAllPlugins();
        // The source let go of its unit first: it plays on unspatialized, and
        // its clean-up finds nothing of the plug-in's to release.
        Frame(*manager);
        CHECK(source.IsPlaying());
        CloseKit();
        CleanupAudioModule();
        SetIAudio(savedAudio);
        CHECK(before > 0);
    }
}
