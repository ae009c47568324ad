// A tracker clip that is one entry of a bank of many, played by 32 sources on
// each load type and destroyed: every channel's own instance of it opens the
// bank, and what it costs is that entry, not the bank's other entries decoded.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/testing/AudioKitHeapMeter.h"
#include "Platform/AudioKit/testing/AudioKitTrackerBuilder.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Testing/ResidentMemory.h"
#include <algorithm>
#include <cstdio>

namespace AudioBankEntryMemoryTestsDetail
{
    const int kVoices = 32;
    const int kOtherEntries = 200;
    const std::uint64_t kEntryFrames = 24000; // half a second, mono, at 48 kHz

    // The game's bank: many short Ogg Vorbis entries, the song last.
    std::vector<std::uint8_t> BankWithSongLast()
    {
        audiokit_testing::BankEntry tone;
        tone.type = audiokit::kSoundTypeOggVorbis;
        tone.data = audiokit_testing::MakeOggVorbis(1, 48000,
                                                    audiokit_testing::SineFrames(1, 48000, kEntryFrames, 300.0f, 0.3f));
        std::vector<audiokit_testing::BankEntry> entries(kOtherEntries, tone);
        audiokit_testing::BankEntry song;
        song.type = audiokit::kSoundTypeXM;
        song.data = audiokit_testing::MakeXm(audiokit_testing::SimpleTrackerSong(4));
        entries.push_back(song);
        return audiokit_testing::MakeBank(entries);
    }

    struct BankEntryFixture : audiotest::AudioSourceFixture
    {};
}

SUITE(AudioBankEntryMemoryTests)
{
    using namespace AudioBankEntryMemoryTestsDetail;

    TEST_FIXTURE(BankEntryFixture, ATrackerEntryOfALargeBankOnEachLoadType_CostsItsEntryNotTheBank)
    {
        const std::vector<std::uint8_t> bank = BankWithSongLast();
        // What the bank's other entries decode to: what one open of the whole
        // bank would hold.
        const double otherEntries = double(kOtherEntries * kEntryFrames * sizeof(float)) / (1 << 20);
        struct Case
        {
            const char* name;
            int loadType;
            bool measured;
        };
        // The first pass is not measured: the process's own tables may grow
        // for it, for good.
        const Case cases[] = {{"warm-up", SampleClip::kDecompressOnLoad, false},
                              {"decompressed on load", SampleClip::kDecompressOnLoad, true},
                              {"compressed in memory", SampleClip::kCompressedInMemory, true},
                              {"streamed", SampleClip::kStreaming, true}};
        for (const Case& c : cases)
        {
            AudioManager* manager = StartKit();
            REQUIRE CHECK(manager != nullptr);
            const int instancesBefore = SoundHandle::Instance::GetLiveCount();
            const std::uint64_t residentBefore = ResidentBytesOfLiveMemory();
            const std::uint64_t arenaBefore = CLibraryHeapArenaBytes();
            audiokit_testing::HeapPeakMeter meter;
            AudioClip& clip = NewClipOfBank(bank, "bank", 2, 2.0f, c.loadType, true, kOtherEntries);
            const std::vector<AudioSource*> sources = PlayOnNewSources(clip, kVoices);
            for (int frame = 0; frame < 10; ++frame)
                PlayerFrame(*manager, 1);
            const int playing = CountPlaying(sources);
            const double residentPlaying = ResidentMegabytesSince(residentBefore);
            for (Norvo::GameObject* gameObject : objects)
                DestroyObjectHighLevel(gameObject, true);
            objects.clear();
            DestroySingleObject(&clip);
            clips.clear();
            for (int frame = 0; frame < 200 && SoundHandle::Instance::GetLiveCount() > instancesBefore; ++frame)
                PlayerFrame(*manager, 1);
            for (int frame = 0; frame < 5; ++frame)
                PlayerFrame(*manager, 1);
            const int instancesAfter = SoundHandle::Instance::GetLiveCount();
            const double residentAfter = ResidentMegabytesSince(residentBefore);
            const double arenaAfter = (double(CLibraryHeapArenaBytes()) - double(arenaBefore)) / (1 << 20);
            const std::int64_t peak = meter.PeakAboveStart();
            CloseKit();
            if (!c.measured)
                continue;
            // The voices' renders and the engine's pools, with room for two
            // opens' worth of the other entries: 32 instances that each
            // decoded the whole bank hold 32 (a sanitizer's shadow of the
            // heap's peak besides).
            const double shadow = double(SanitizerShadowOf(std::uint64_t(std::max<std::int64_t>(peak, 0)))) / (1 << 20);
            const double bound = 2 * otherEntries + 32.0 + shadow;
            std::printf("a tracker entry of a bank of %d others (%.1f MB decoded), %s, %d sources: resident %+.1f MB "
                        "playing, %+.1f MB after, the C library's arena %+.1f MB after (at most %.1f)\n",
                        kOtherEntries, otherEntries, c.name, kVoices, residentPlaying, residentAfter, arenaAfter,
                        bound);
            CHECK_EQUAL(kVoices, playing);
            CHECK_EQUAL(instancesBefore, instancesAfter);
            CHECK(residentPlaying < bound);
            CHECK(arenaAfter < bound);
            if (ResidentMemoryDropsFreedBlocks())
                CHECK(residentAfter < bound);
        }
    }
}
