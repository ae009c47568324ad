// A tracker clip of each load type played by 32 sources, then let go of the
// ways a game lets go of it: the memory its voices took goes back to the
// system, not only to the C library's heap, whichever way it went.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/testing/AudioKitHeapMeter.h"
#include "Platform/AudioKit/testing/AudioKitTrackerBuilder.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Testing/EventWait.h"
#include "Runtime/Testing/ResidentMemory.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <cstdio>
#include <string>

namespace AudioTrackerHeapReturnTestsDetail
{
    const int kVoices = 32;
    const float kSongSeconds = 10.0f;

    // A song of 50 instruments, each with a 120 KB sample: under the C
    // library's threshold for a mapping of its own, so what the voices'
    // module instances free goes back only if the heap is trimmed.
    std::vector<std::uint8_t> SongOfManySamples()
    {
        audiokit_testing::TrackerSong song = audiokit_testing::SimpleTrackerSong(4);
        song.rows = 60;
        song.orders = 4;
        song.wave.resize(1900);
        song.instruments = 50;
        for (size_t i = 0; i < song.wave.size(); ++i)
            song.wave[i] = std::int8_t((i / 64) % 2 ? 90 : -90);
        return audiokit_testing::MakeXm(song);
    }

    // How the game lets go of the clip and its sources.
    enum class Ending
    {
        kDestroyedFramesGoOn, // sources and clip destroyed, the game's frames go on
        kAudioManagerGoes,    // the audio manager goes at once (the player's end), sources and all
        kAudioRestarts,       // the kit restarts (`AudioSettings.Reset`), then the frames go on
        kRestartCannotReopen  // a restart finds no output to open again: audio is off from then
    };

    // What may stay: the engine's pools and the kit's own state, not the
    // voices' module instances (a sanitizer's shadow of the heap's peak
    // besides).
    double BoundMegabytes(std::int64_t voiceInstance, const audiokit_testing::HeapPeakMeter& meter)
    {
        const std::int64_t peak = meter.PeakAboveStart();
        const std::uint64_t shadow = SanitizerShadowOf(std::uint64_t(std::max<std::int64_t>(peak, 0)));
        return double(2 * voiceInstance + (32ll << 20) + std::int64_t(shadow)) / (1 << 20);
    }

    struct HeapReturnFixture : audiotest::AudioSourceFixture
    {
        HeapReturnFixture()
        {
            // A restart's script event looks its methods up once; this host
            // has no script classes for it, which the lookup logs.
            logtest::LogCapture lookup;
            GetAudioScriptingClasses();
        }
        ~HeapReturnFixture() override { ForgetAudioScriptingClassesForTests(); }
    };
}

SUITE(AudioTrackerHeapReturnTests)
{
    using namespace AudioTrackerHeapReturnTestsDetail;

    TEST_FIXTURE(HeapReturnFixture, ATrackerClipOfEachLoadType_LetGoOf_GivesItsVoicesMemoryBackToTheSystem)
    {
        const std::vector<std::uint8_t> module = SongOfManySamples();
        const std::int64_t moduleBytes = std::int64_t(module.size());
        // An instance holds about 1.3 times the module's samples (0 measured
        // without a sanitizer's heap hooks).
        const std::int64_t voiceInstance = std::max(audiokit_testing::ModuleHeapWithLibrary(module),
                                                    3 * moduleBytes / 2);
        struct Case
        {
            const char* name;
            int loadType;
            bool sourcesStopped; // stopped in the frame it ends, not destroyed
            Ending ending;
            bool measured;
        };
        // The first pass is not measured: the C library maps the first large
        // blocks of the process for themselves and hands them back at once;
        // those after it keep in its heap.
        const Case cases[] = {
            {"warm-up", SampleClip::kCompressedInMemory, false, Ending::kAudioManagerGoes, false},
            {"decompressed on load, destroyed", SampleClip::kDecompressOnLoad, false, Ending::kDestroyedFramesGoOn,
             true},
            {"compressed in memory, destroyed", SampleClip::kCompressedInMemory, false, Ending::kDestroyedFramesGoOn,
             true},
            {"streamed, destroyed", SampleClip::kStreaming, false, Ending::kDestroyedFramesGoOn, true},
            {"decompressed on load, stopped, destroyed", SampleClip::kDecompressOnLoad, true,
             Ending::kDestroyedFramesGoOn, true},
            {"compressed in memory, stopped, destroyed", SampleClip::kCompressedInMemory, true,
             Ending::kDestroyedFramesGoOn, true},
            {"streamed, stopped, destroyed", SampleClip::kStreaming, true, Ending::kDestroyedFramesGoOn, true},
            {"decompressed on load, manager goes", SampleClip::kDecompressOnLoad, false, Ending::kAudioManagerGoes,
             true},
            {"compressed in memory, manager goes", SampleClip::kCompressedInMemory, false, Ending::kAudioManagerGoes,
             true},
            {"streamed, manager goes", SampleClip::kStreaming, false, Ending::kAudioManagerGoes, true},
            {"decompressed on load, stopped, manager goes", SampleClip::kDecompressOnLoad, true,
             Ending::kAudioManagerGoes, true},
            {"compressed in memory, stopped, manager goes", SampleClip::kCompressedInMemory, true,
             Ending::kAudioManagerGoes, true},
            {"streamed, stopped, manager goes", SampleClip::kStreaming, true, Ending::kAudioManagerGoes, true},
            {"decompressed on load, restart", SampleClip::kDecompressOnLoad, false, Ending::kAudioRestarts, true},
            {"compressed in memory, restart", SampleClip::kCompressedInMemory, false, Ending::kAudioRestarts, true},
            {"streamed, restart", SampleClip::kStreaming, false, Ending::kAudioRestarts, true},
            {"decompressed on load, restart cannot reopen", SampleClip::kDecompressOnLoad, false,
             Ending::kRestartCannotReopen, true},
            {"compressed in memory, restart cannot reopen", SampleClip::kCompressedInMemory, false,
             Ending::kRestartCannotReopen, true},
            {"streamed, restart cannot reopen", SampleClip::kStreaming, false, Ending::kRestartCannotReopen, true}};
        for (const Case& c : cases)
        {
            AudioManager* manager = StartKit();
            REQUIRE CHECK(manager != nullptr);
            const int instancesBefore = SoundHandle::Instance::GetLiveCount();
            const std::uint64_t residentBefore = ResidentBytesOfLiveMemory();
            audiokit_testing::HeapPeakMeter meter;
            AudioClip& clip = NewStoredClip(audiokit::kSoundTypeXM, module, 2, kSongSeconds, c.loadType);
            const std::vector<AudioSource*> sources = PlayOnNewSources(clip, kVoices);
            for (int frame = 0; frame < 10; ++frame)
                PlayerFrame(*manager, 1);
            const int playing = CountPlaying(sources);
            const double residentPlaying = ResidentMegabytesSince(residentBefore);

            if (c.sourcesStopped)
                for (AudioSource* source : sources)
                    source->Stop(true);
            if (c.ending == Ending::kDestroyedFramesGoOn)
            {
                for (Norvo::GameObject* gameObject : objects)
                    DestroyObjectHighLevel(gameObject, true);
                objects.clear();
                for (AudioClip* made : clips)
                    DestroySingleObject(made);
                clips.clear();
                for (int frame = 0; frame < 200 && SoundHandle::Instance::GetLiveCount() > instancesBefore; ++frame)
                    PlayerFrame(*manager, 1);
                for (int frame = 0; frame < 5; ++frame)
                    PlayerFrame(*manager, 1);
                // The kit frees a released voice once its mixer and streaming
                // threads are past it, which a busy machine may put off for
                // frames: they go on until it has, within the event bound.
                if (c.measured && ResidentMemoryDropsFreedBlocks())
                    testwait::StepUntil(
                        [&] { PlayerFrame(*manager, 1); },
                        [&] { return ResidentMegabytesSince(residentBefore) < BoundMegabytes(voiceInstance, meter); });
            }
            else if (c.ending == Ending::kAudioRestarts)
            {
                manager->ShutdownReinitializeAndReload();
                for (int frame = 0; frame < 5; ++frame)
                    PlayerFrame(*manager, 1);
            }
            else if (c.ending == Ending::kRestartCannotReopen)
            {
                const audiokit::OutputType played = output.output;
                output.output = audiokit::kOutputUnknown;
                AudioManager::SetOutputOverrideForTests(&output);
                {
                    logtest::LogCapture log;
                    manager->ShutdownReinitializeAndReload();
                    CHECK(log.Text().find("failed to initialize") != std::string::npos);
                }
                output.output = played;
                AudioManager::SetOutputOverrideForTests(&output);
                CHECK(manager->GetFMODSystem() == nullptr);
                for (int frame = 0; frame < 5; ++frame)
                {
                    manager->Update();
                    GetMemoryManager().FrameMaintenance(false);
                }
            }
            else
                CloseKit();
            const int instancesAfter = SoundHandle::Instance::GetLiveCount();
            const double kept = ResidentMegabytesSince(residentBefore);
            const double bound = BoundMegabytes(voiceInstance, meter);
            CloseKit();
            for (AudioClip* made : clips)
                DestroySingleObject(made);
            clips.clear();
            if (!c.measured)
                continue;
            std::printf("tracker %s, %d voices of a %.1f MB module: resident %+.1f MB playing, %+.1f MB after (at "
                        "most %.1f)\n",
                        c.name, kVoices, double(moduleBytes) / (1 << 20), residentPlaying, kept, bound);
            CHECK_EQUAL(kVoices, playing);
            if (c.ending == Ending::kDestroyedFramesGoOn)
                CHECK_EQUAL(instancesBefore, instancesAfter);
            // Freed memory goes back to the system: not kept by the C
            // library's heap (no sanitizer), or as live blocks (with one).
            if (ResidentMemoryDropsFreedBlocks())
                CHECK(kept < bound);
        }
    }
}
