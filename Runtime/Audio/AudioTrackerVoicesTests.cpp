// A long tracker song with a large sample played by 32 sources at once on
// the real-time mixer: seeking them all deep into the song keeps the main
// thread's frames short, the voices share the module's bytes, and the
// memory goes back when the sources and the clip are gone.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/testing/AudioKitHeapMeter.h"
#include "Platform/AudioKit/testing/AudioKitStreamingRounds.h"
#include "Platform/AudioKit/testing/AudioKitTrackerBuilder.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Testing/ResidentMemory.h"
#include "Runtime/Testing/EventWait.h"
#include "Runtime/Testing/ThreadSchedule.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace AudioTrackerVoicesTestsDetail
{
    const int kVoices = 32;
    const float kSeekSeconds = 28 * 60;

    // A 29-minute XM (12 orders of a 60-row pattern at speed 31 and 32 BPM)
    // with 4 MB of samples in 40 instruments of 100 KB: each under the C
    // library's threshold for a mapping of its own, so what libopenmpt frees
    // goes back only if the heap is trimmed.
    std::vector<std::uint8_t> LongSongWithLargeSample()
    {
        audiokit_testing::TrackerSong song = audiokit_testing::SimpleTrackerSong(4);
        song.rows = 60;
        song.speed = 31;
        song.bpm = 32;
        song.orders = 12;
        song.wave.resize(1600);
        song.instruments = 40;
        for (size_t i = 0; i < song.wave.size(); ++i)
            song.wave[i] = std::int8_t((i / 64) % 2 ? 90 : -90);
        return audiokit_testing::MakeXm(song);
    }

    struct TrackerVoicesFixture : audiotest::AudioSourceFixture
    {
        TrackerVoicesFixture() { output.output = audiokit::kOutputNoSound; }

        AudioClip& NewTrackerClip(const std::vector<std::uint8_t>& module, float seconds, int loadType)
        {
            return NewStoredClip(audiokit::kSoundTypeXM, module, 2, seconds, loadType);
        }

        // One main-thread frame of the manager ended, as the player's frame
        // ends, with the memory manager's upkeep (frees other threads made of
        // main-thread blocks), then the rest of 10 ms; the frame's own
        // milliseconds, its turns in the queue for a processor left out, so
        // other work on the machine lengthens it not.
        double TimedFrame(AudioManager& manager, const std::function<void()>& work = nullptr)
        {
            const auto start = std::chrono::steady_clock::now();
            const testwait::OwnTime frame;
            if (work)
                work();
            Frame(manager, 0);
            GetMemoryManager().FrameMaintenance(false);
            const double own = frame.OwnMs();
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10));
            return own;
        }

        // Frames until the mixer's clock has moved on by `blocks` whole
        // blocks (at most 30 s, so a stalled mixer fails the checks after).
        void WaitForMixerBlocks(AudioManager& manager, unsigned blocks)
        {
            audiokit::System* kit = manager.GetFMODSystem();
            unsigned int blockFrames = 0;
            int blockCount = 0;
            REQUIRE CHECK(kit->getDSPBufferSize(&blockFrames, &blockCount) == audiokit::kOK);
            const std::uint64_t target = MixerClock(*kit) + std::uint64_t(blocks) * blockFrames;
            const auto waitStart = std::chrono::steady_clock::now();
            while (MixerClock(*kit) < target && std::chrono::steady_clock::now() - waitStart < testwait::kEventBound)
                TimedFrame(manager);
            CHECK(MixerClock(*kit) >= target);
        }

        static std::uint64_t MixerClock(audiokit::System& kit)
        {
            unsigned int hi = 0, lo = 0;
            kit.getDSPClock(&hi, &lo);
            return (std::uint64_t(hi) << 32) | lo;
        }
    };
}

SUITE(AudioTrackerVoicesTests)
{
    using namespace AudioTrackerVoicesTestsDetail;

    TEST_FIXTURE(TrackerVoicesFixture, ThirtyTwoVoicesSeekingToMinute28_KeepFramesShort_ShareTheModule_AndGiveItBack)
    {
        const std::vector<std::uint8_t> module = LongSongWithLargeSample();
        const std::uint64_t songFrames = audiokit_testing::ModuleFramesWithLibrary(module, 48000);
        REQUIRE CHECK(songFrames > std::uint64_t(kSeekSeconds + 30) * 48000);
        const std::int64_t instance = audiokit_testing::ModuleHeapWithLibrary(module);
        // libopenmpt makes its tables on its first render and keeps them.
        audiokit_testing::RenderModuleWithLibrary(module, 48000, nullptr, 4096);
        const std::int64_t moduleBytes = std::int64_t(module.size());
        // An instance holds about 1.3 times the module's samples; what one
        // measures here depends on what earlier suites of the run left in the
        // heap (1.3 to 5.3 MB), so the estimate is the floor of every bound.
        const std::int64_t voiceInstance = std::max(instance, 3 * moduleBytes / 2);
        struct Case
        {
            const char* name;
            int loadType;
            bool measured;
            bool sourcesStopped; // stopped and kept, not destroyed, before the clip goes
        };
        // The first pass is not measured: the process's own tables (grown by
        // every earlier suite of the run) may grow once more for it, for good.
        const Case cases[] = {{"warm-up", SampleClip::kCompressedInMemory, false, false},
                              {"decompressed on load", SampleClip::kDecompressOnLoad, true, false},
                              {"compressed in memory", SampleClip::kCompressedInMemory, true, false},
                              {"compressed in memory, sources stopped", SampleClip::kCompressedInMemory, true, true},
                              {"streamed", SampleClip::kStreaming, true, false}};
        for (const Case& c : cases)
        {
            AudioManager* manager = StartKit();
            REQUIRE CHECK(manager != nullptr);
            const int instancesBefore = SoundHandle::Instance::GetLiveCount();
            const std::uint64_t residentBefore = ResidentBytesOfLiveMemory();
            audiokit_testing::HeapPeakMeter meter;
            const std::int64_t poolRoomBefore = std::int64_t(GetMemoryManager().GetTotalUnusedReservedMemory());
            AudioClip& clip = NewTrackerClip(module, float(songFrames) / 48000.0f, c.loadType);
            const std::vector<AudioSource*> sources = PlayOnNewSources(clip, kVoices);
            double longestFrame = 0.0;
            for (int frame = 0; frame < 10; ++frame)
                longestFrame = std::max(longestFrame, TimedFrame(*manager));
            const std::uint64_t landedOnCallersBefore = audiokit_testing::SeeksLandedOnCallersThreads();
            const double seekFrame = TimedFrame(*manager, [&] {
                for (AudioSource* source : sources)
                    source->SetSecPosition(kSeekSeconds);
            });
            longestFrame = std::max(longestFrame, seekFrame);
            // Every voice lands and plays on from there.
            const auto waitStart = std::chrono::steady_clock::now();
            auto allPlayOn = [&] {
                for (AudioSource* source : sources)
                    if (!source->IsPlaying() || source->GetSecPosition() < kSeekSeconds + 0.2f)
                        return false;
                return true;
            };
            bool landed = false;
            while (!(landed = allPlayOn()) && std::chrono::steady_clock::now() - waitStart < testwait::kEventBound)
                longestFrame = std::max(longestFrame, TimedFrame(*manager));
            const double landing = std::chrono::duration<double>(std::chrono::steady_clock::now() - waitStart).count();
            const std::uint64_t landedOnCallers = audiokit_testing::SeeksLandedOnCallersThreads() -
                                                  landedOnCallersBefore;
            const std::int64_t peak = meter.PeakAboveStart();
            const double residentPlaying = ResidentMegabytesSince(residentBefore);

            // The sources go (or stop), then the clip; the kit runs on.
            for (AudioSource* source : sources)
                if (c.sourcesStopped)
                    source->Stop(true);
            if (!c.sourcesStopped)
            {
                for (Norvo::GameObject* gameObject : objects)
                    DestroyObjectHighLevel(gameObject, true);
                objects.clear();
            }
            for (AudioClip* made : clips)
                DestroySingleObject(made);
            clips.clear();
            for (int frame = 0; frame < 200 && SoundHandle::Instance::GetLiveCount() > instancesBefore; ++frame)
                TimedFrame(*manager);
            // The mixer lets go of the voices it last played when it plans its
            // next block: two blocks on from here, whatever a busy machine
            // does to its thread, then the frees other threads made reach the
            // heap at a frame's upkeep.
            WaitForMixerBlocks(*manager, 2);
            for (int frame = 0; frame < 5; ++frame)
                TimedFrame(*manager);
            // The engine's allocator keeps a pool while any block lives in
            // it, and which pools the blocks that stay pin follows the
            // threads' timing (1 or 4 MB more from one run to the next): what
            // stays in use is the live heap less the pools' free room.
            const std::int64_t poolRoom = std::int64_t(GetMemoryManager().GetTotalUnusedReservedMemory()) -
                                          poolRoomBefore;
            const std::int64_t retained = meter.LiveAboveStart() - poolRoom;
            const std::uint64_t residentAfter = ResidentBytesOfLiveMemory();
            const double residentGrowth = (double(residentAfter) - double(residentBefore)) / (1 << 20);
            for (Norvo::GameObject* gameObject : objects)
                DestroyObjectHighLevel(gameObject, true);
            objects.clear();
            CloseKit();
            if (!c.measured)
                continue;
            std::printf(
                "tracker %s, %d voices seeking to minute 28: seek frame %.1f ms, longest frame %.1f ms, all "
                "landed in %.2f s; module %.1f MB (one instance %.1f MB), heap peak %.1f MB (%.1f MB a "
                "voice), %.1f MB kept after release (%+.1f MB of free pool room besides; resident %+.1f MB playing, "
                "%+.1f MB after)\n",
                c.name, kVoices, seekFrame, longestFrame, landing, double(moduleBytes) / (1 << 20),
                double(instance) / (1 << 20), double(peak) / (1 << 20), double(peak) / kVoices / (1 << 20),
                double(retained) / (1 << 20), double(poolRoom) / (1 << 20), residentPlaying, residentGrowth);
            CHECK(landed);
            // The main thread's frames never wait for the render: no seek
            // landed on its own thread (one that renders the song up to
            // minute 28 takes seconds per voice); the frames' own times are
            // printed, not judged.
            CHECK_EQUAL(0u, landedOnCallers);
            CHECK_EQUAL(instancesBefore, SoundHandle::Instance::GetLiveCount());
            // What the pools the kept blocks pin reserve besides them is
            // bounded too (12.7 to 18.1 MB of free room in the suite's runs,
            // whichever pools they pin): not a module's or a voice's worth
            // more.
            CHECK(poolRoom < voiceInstance + (16ll << 20));
            if (audiokit_testing::HeapPeakMeter::Available())
            {
                // One copy of the bytes at a time, and each voice's own
                // module instance; rings and the kit's state in the rest.
                CHECK(peak < 2 * moduleBytes + kVoices * (voiceInstance + (2ll << 20)) + (32ll << 20));
                // What stays in use is the mixer's buffers for that many
                // voices (9.6 MB while the stopped sources are kept, 1.3 to
                // 2.3 once they are gone), not the module or its instances.
                CHECK(retained < voiceInstance + (12ll << 20));
            }
            else
            {
                // Without heap hooks, the resident memory while they play:
                // an instance holds about 1.3 times the module's samples.
                CHECK(residentPlaying <
                      double(2 * moduleBytes + kVoices * (2 * moduleBytes + (2ll << 20)) + (32ll << 20)) / (1 << 20));
            }
            // Freed memory goes back to the system too: not kept by the C
            // library's heap (no sanitizer), or as live blocks (with one).
            if (ResidentMemoryDropsFreedBlocks())
                CHECK(residentGrowth <
                      double(2 * voiceInstance + (32ll << 20) + std::int64_t(SanitizerShadowOf(peak))) / (1 << 20));
        }
    }
}
