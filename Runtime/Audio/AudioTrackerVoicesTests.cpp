// A long tracker song with a large sample played by 32 sources at once on
// the real-time mixer: seeking them all deep into the song keeps the main
// thread's frames short, the voices share the module's bytes, and the
// memory goes back when the sources and the clip are gone. 32 sources
// landing their seeks leave a streamed MP3 beside them playing on.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/testing/AudioKitHeapMeter.h"
#include "Platform/AudioKit/testing/AudioKitMpegBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTrackerBuilder.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Testing/ResidentMemory.h"
#include <algorithm>
#include <chrono>
#include <cmath>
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

    // One row of 0.78 s (speed 31 at 100 BPM) with a note on each of 100
    // channels: a voice that seeks near the song's end renders about 0.7 s
    // of costly frames to land there.
    std::vector<std::uint8_t> OneCostlyRow()
    {
        audiokit_testing::TrackerSong song = audiokit_testing::SimpleTrackerSong(100);
        song.rows = 1;
        song.speed = 31;
        song.bpm = 100;
        song.notes.clear();
        for (int channel = 0; channel < song.channels; ++channel)
            song.notes.push_back(audiokit_testing::TrackerNote{0, channel, channel % 36});
        return audiokit_testing::MakeXm(song);
    }

    // Frames a source has played and frames the mixer has mixed, read
    // between the same two blocks.
    struct PlayedAgainstMixed
    {
        std::int64_t played = 0;
        std::int64_t mixed = 0;
    };

    PlayedAgainstMixed ReadPlayedAgainstMixed(const AudioManager& manager, const AudioSource& source)
    {
        PlayedAgainstMixed read;
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const std::uint64_t before = manager.GetRealDSPTime();
            read.played = source.GetSamplePosition();
            read.mixed = std::int64_t(manager.GetRealDSPTime());
            if (std::uint64_t(read.mixed) == before)
                break;
        }
        return read;
    }

    struct TrackerVoicesFixture : audiotest::AudioSourceFixture
    {
        TrackerVoicesFixture() { output.output = audiokit::kOutputNoSound; }

        AudioClip& NewTrackerClip(const std::vector<std::uint8_t>& module, float seconds, int loadType)
        {
            return NewStoredClip(audiokit::kSoundTypeXM, module, 2, seconds, loadType);
        }

        // A clip of a stored file (tracker music when its type is one), read from a bank.
        AudioClip& NewStoredClip(audiokit::SoundType type, const std::vector<std::uint8_t>& bytes, int channels,
                                 float seconds, int loadType)
        {
            audiokit_testing::BankEntry entry;
            entry.type = type;
            entry.data = bytes;
            const std::vector<std::uint8_t> bank = audiokit_testing::MakeBank({entry});
            const std::string path = folder.Path() + "/song" + std::to_string(clips.size()) + ".resource";
            audiokit_testing::WriteFileBytes(path, bank);
            AudioClip* clip = static_cast<AudioClip*>(
                Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            clip->Reset();
            clip->SetName("song");
            clip->SetFormat(channels, 48000, 16, seconds);
            clip->SetTrackerFormat(type == audiokit::kSoundTypeXM);
            clip->SetLoadType(loadType);
            StreamedResource resource;
            resource.m_Source = path.c_str();
            resource.m_Size = bank.size();
            clip->SetResource(resource);
            clip->AwakeFromLoad(kAwakeDefault);
            clips.push_back(clip);
            return *clip;
        }

        // One main-thread frame of the manager ended, as the player's frame
        // ends, with the memory manager's upkeep (frees other threads made of
        // main-thread blocks), then the rest of 10 ms; the frame's own
        // milliseconds.
        double TimedFrame(AudioManager& manager, const std::function<void()>& work = nullptr)
        {
            const auto start = std::chrono::steady_clock::now();
            if (work)
                work();
            Frame(manager, 0);
            GetMemoryManager().FrameMaintenance(false);
            const auto end = std::chrono::steady_clock::now();
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10));
            return std::chrono::duration<double, std::milli>(end - start).count();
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
            AudioClip& clip = NewTrackerClip(module, float(songFrames) / 48000.0f, c.loadType);
            std::vector<AudioSource*> sources;
            for (int i = 0; i < kVoices; ++i)
            {
                sources.push_back(&NewSource());
                sources.back()->SetAudioClip(&clip);
                sources.back()->Play();
            }
            double longestFrame = 0.0;
            for (int frame = 0; frame < 10; ++frame)
                longestFrame = std::max(longestFrame, TimedFrame(*manager));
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
            while (!(landed = allPlayOn()) && std::chrono::steady_clock::now() - waitStart < std::chrono::seconds(30))
                longestFrame = std::max(longestFrame, TimedFrame(*manager));
            const double landing = std::chrono::duration<double>(std::chrono::steady_clock::now() - waitStart).count();
            const std::int64_t peak = meter.PeakAboveStart();
            const double residentPlaying = (double(ResidentBytesOfLiveMemory()) - double(residentBefore)) / (1 << 20);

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
            // The mixer lets go of the voices it last played at its next block.
            for (int frame = 0; frame < 5; ++frame)
                TimedFrame(*manager);
            const std::int64_t retained = meter.LiveAboveStart();
            const std::uint64_t residentAfter = ResidentBytesOfLiveMemory();
            const double residentGrowth = (double(residentAfter) - double(residentBefore)) / (1 << 20);
            for (Norvo::GameObject* gameObject : objects)
                DestroyObjectHighLevel(gameObject, true);
            objects.clear();
            CloseKit();
            if (!c.measured)
                continue;
            std::printf("tracker %s, %d voices seeking to minute 28: seek frame %.1f ms, longest frame %.1f ms, all "
                        "landed in %.2f s; module %.1f MB (one instance %.1f MB), heap peak %.1f MB (%.1f MB a "
                        "voice), %.1f MB kept after release (resident %+.1f MB playing, %+.1f MB after)\n",
                        c.name, kVoices, seekFrame, longestFrame, landing, double(moduleBytes) / (1 << 20),
                        double(instance) / (1 << 20), double(peak) / (1 << 20), double(peak) / kVoices / (1 << 20),
                        double(retained) / (1 << 20), residentPlaying, residentGrowth);
            CHECK(landed);
            // A guard against a hang, not a speed target: a seek that renders
            // the song up to minute 28 takes seconds per voice.
            CHECK(longestFrame < 500.0);
            CHECK_EQUAL(instancesBefore, SoundHandle::Instance::GetLiveCount());
            if (audiokit_testing::HeapPeakMeter::Available())
            {
                // One copy of the bytes at a time, and each voice's own
                // module instance; rings and the kit's state in the rest.
                CHECK(peak < 2 * moduleBytes + kVoices * (instance + (2ll << 20)) + (32ll << 20));
                // What stays is the allocator's pools and the mixer's buffers
                // for that many voices, not the module or its instances.
                CHECK(retained < instance + (24ll << 20));
            }
            // Freed memory goes back to the system too: not kept by the C
            // library's heap (no sanitizer), or as live blocks (with one).
            if (ResidentMemoryDropsFreedBlocks())
                CHECK(residentGrowth <
                      double(2 * instance + (32ll << 20) + std::int64_t(SanitizerShadowOf(peak))) / (1 << 20));
        }
    }

    // The real-time mixer plays a streamed MP3 while 32 sources seek near
    // the end of a costly song: the voices' catch-up renders on the same
    // streaming thread as the MP3's decode, and the MP3 must not fall silent
    // for it. What the MP3 played is measured against what the mixer mixed
    // meanwhile, not against wall time, so a loaded machine only slows both.
    TEST_FIXTURE(TrackerVoicesFixture, ThirtyTwoVoicesLandingTheirSeeks_LeaveAStreamedMp3PlayingWithoutAGap)
    {
        const std::vector<std::uint8_t> module = OneCostlyRow();
        const std::uint64_t songFrames = audiokit_testing::ModuleFramesWithLibrary(module, 48000);
        REQUIRE CHECK(songFrames > 35000 && songFrames < 40000);
        std::vector<float> tone(size_t(8) * 48000);
        for (size_t f = 0; f < tone.size(); ++f)
            tone[f] = 0.3f * std::sin(float(f) * 0.05f);
        const std::vector<std::uint8_t> mp3 = audiokit_testing::MakeMp3(1, 48000, tone, 64);
        REQUIRE CHECK(!mp3.empty());

        AudioManager* manager = StartKit();
        REQUIRE CHECK(manager != nullptr);
        AudioClip& music = NewStoredClip(audiokit::kSoundTypeMPEG, mp3, 1, 8.0f, SampleClip::kStreaming);
        AudioClip& song = NewTrackerClip(module, float(songFrames) / 48000.0f, SampleClip::kCompressedInMemory);
        AudioSource& stream = NewSource("Stream");
        stream.SetAudioClip(&music);
        stream.Play();
        std::vector<AudioSource*> voices;
        for (int i = 0; i < kVoices; ++i)
        {
            voices.push_back(&NewSource());
            voices.back()->SetAudioClip(&song);
            voices.back()->Play();
        }
        for (int frame = 0; frame < 200 && stream.GetSamplePosition() < 4800; ++frame)
            TimedFrame(*manager);
        const PlayedAgainstMixed start = ReadPlayedAgainstMixed(*manager, stream);
        REQUIRE CHECK(start.played >= 4800);

        // About 32,000 frames to render and drop for each voice, then 4,800
        // to play.
        const std::uint32_t target = std::uint32_t(songFrames - 4800);
        TimedFrame(*manager, [&] {
            for (AudioSource* voice : voices)
                voice->SetSamplePosition(target);
        });
        const auto waitStart = std::chrono::steady_clock::now();
        auto voicesPlaying = [&] {
            return std::count_if(voices.begin(), voices.end(), [](AudioSource* voice) { return voice->IsPlaying(); });
        };
        while (voicesPlaying() > 0 && std::chrono::steady_clock::now() - waitStart < std::chrono::seconds(20))
            TimedFrame(*manager);
        const double landing = std::chrono::duration<double>(std::chrono::steady_clock::now() - waitStart).count();
        for (int frame = 0; frame < 5; ++frame)
            TimedFrame(*manager);
        const PlayedAgainstMixed end = ReadPlayedAgainstMixed(*manager, stream);
        const double playedMs = double(end.played - start.played) / 48.0;
        const double mixedMs = double(end.mixed - start.mixed) / 48.0;
        std::printf("streamed MP3 beside %d voices landing seeks in a 100-channel song: played %.0f ms of %.0f ms "
                    "mixed (gap %.0f ms); the voices played to the end in %.2f s\n",
                    kVoices, playedMs, mixedMs, mixedMs - playedMs, landing);
        // Every voice landed and played to the song's end, and the MP3 is
        // still playing: the stretch measured is all inside it.
        CHECK_EQUAL(0, int(voicesPlaying()));
        REQUIRE CHECK(stream.IsPlaying() && end.played < std::int64_t(tone.size()));
        CHECK(mixedMs > 100.0);
        CHECK(mixedMs - playedMs <= 50.0);
        CloseKit();
    }
}
