// A large bank loaded as a clip, played and destroyed: the memory its sounds
// took goes back to the system, not only to the C library's heap, where
// blocks of a size it has seen freed stay.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Platform/AudioKit/testing/AudioKitMpegBuilder.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Testing/ResidentMemory.h"
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>

namespace AudioLargeSoundMemoryTestsDetail
{
    // Each entry's samples a block under the C library's threshold for a
    // mapping of its own, so only a trim hands them back.
    const int kEntries = 400;
    const float kEntrySeconds = 0.5f;
    const int kEntryChannels = 1;

    // A bank of many entries of the type, each half a second of a tone of
    // its own: they decode to 37 MB of float samples.
    std::vector<std::uint8_t> LargeBank(audiokit::SoundType type, int count = kEntries)
    {
        std::vector<audiokit_testing::BankEntry> entries;
        for (int e = 0; e < count; ++e)
        {
            const std::vector<float> tone = audiokit_testing::SineFrames(
                kEntryChannels, 48000, std::uint64_t(kEntrySeconds * 48000), 200.0f + 10.0f * e, 0.3f);
            audiokit_testing::BankEntry entry;
            entry.type = type;
            entry.data = type == audiokit::kSoundTypeMPEG
                             ? audiokit_testing::MakeMp3(kEntryChannels, 48000, tone, 64)
                             : audiokit_testing::MakeOggVorbis(kEntryChannels, 48000, tone);
            entries.push_back(entry);
        }
        return audiokit_testing::MakeBank(entries);
    }

    // Encoding 400 entries costs seconds: each type's bank is made once a
    // process and read by every case after.
    const std::vector<std::uint8_t>& SharedLargeBank(audiokit::SoundType type)
    {
        static std::map<audiokit::SoundType, std::vector<std::uint8_t>> made;
        auto found = made.find(type);
        if (found == made.end())
            found = made.emplace(type, LargeBank(type)).first;
        return found->second;
    }

    struct LargeSoundFixture : audiotest::AudioSourceFixture
    {
        // A clip of the bank's first entry, decoded when it loads.
        AudioClip& NewBankClip(const std::vector<std::uint8_t>& bank)
        {
            return NewClipOfBank(bank, "bank", kEntryChannels, kEntrySeconds, SampleClip::kDecompressOnLoad, false);
        }
    };
}

SUITE(AudioLargeSoundMemoryTests)
{
    using namespace AudioLargeSoundMemoryTestsDetail;

    TEST_FIXTURE(LargeSoundFixture, ALargeBankPlayedAndDestroyed_GivesItsMemoryBackToTheSystem)
    {
        struct Case
        {
            const char* name;
            audiokit::SoundType type;
            bool measured;
        };
        // The first pass is not measured: the process's own tables may grow
        // for it, for good.
        const Case cases[] = {{"warm-up", audiokit::kSoundTypeOggVorbis, false},
                              {"Ogg Vorbis entries", audiokit::kSoundTypeOggVorbis, true},
                              {"MP3 entries", audiokit::kSoundTypeMPEG, true}};
        const std::uint64_t samples = std::uint64_t(kEntries * kEntrySeconds * 48000) * kEntryChannels * sizeof(float);
        for (const Case& c : cases)
        {
            const std::vector<std::uint8_t>& bank = SharedLargeBank(c.type);
            const std::vector<std::uint8_t> small = LargeBank(c.type, 1);
            AudioManager* manager = StartKit();
            REQUIRE CHECK(manager != nullptr);
            const int instancesBefore = SoundHandle::Instance::GetLiveCount();
            const std::uint64_t before = ResidentBytesOfLiveMemory();
            AudioClip& clip = NewBankClip(bank);
            AudioSource& source = NewSource();
            source.SetAudioClip(&clip);
            source.Play();
            for (int frame = 0; frame < 5; ++frame)
                PlayerFrame(*manager, 0);
            const std::uint64_t loaded = ResidentBytesOfLiveMemory();
            CHECK(source.IsPlaying());
            // The game goes on: a short clip loaded after the bank stays, so
            // the bank's blocks lie below blocks still in use.
            AudioClip& kept = NewBankClip(small);
            for (Norvo::GameObject* gameObject : objects)
                DestroyObjectHighLevel(gameObject, true);
            objects.clear();
            DestroySingleObject(&clip);
            clips.erase(clips.begin());
            for (int frame = 0; frame < 200 && SoundHandle::Instance::GetLiveCount() > instancesBefore; ++frame)
                PlayerFrame(*manager, 0);
            for (int frame = 0; frame < 5; ++frame)
                PlayerFrame(*manager, 0);
            const std::uint64_t after = ResidentBytesOfLiveMemory();
            DestroySingleObject(&kept);
            clips.clear();
            CloseKit();
            if (!c.measured)
                continue;
            const double growth = (double(after) - double(before)) / (1 << 20);
            std::printf("a bank of %d %s (%.1f MB of samples) played and destroyed: resident %+.1f MB loaded, "
                        "%+.1f MB after\n",
                        kEntries, c.name, double(samples) / (1 << 20), (double(loaded) - double(before)) / (1 << 20),
                        growth);
            CHECK_EQUAL(instancesBefore, SoundHandle::Instance::GetLiveCount());
            // Freed memory goes back to the system: not kept by the C
            // library's heap (no sanitizer), or as live blocks (with one).
            if (ResidentMemoryDropsFreedBlocks())
                CHECK(growth < double((16u << 20) + SanitizerShadowOf(samples)) / (1 << 20));
        }
    }

    TEST_FIXTURE(LargeSoundFixture, EveryEntryOfALargeBankAClipOfItsOwn_PlayedAndDestroyed_GiveTheirMemoryBack)
    {
        // Each clip opens the bank for its own entry: none of their sounds is
        // large, what they hold together is.
        struct Case
        {
            const char* name;
            audiokit::SoundType type;
            bool measured;
        };
        const Case cases[] = {{"warm-up", audiokit::kSoundTypeOggVorbis, false},
                              {"Ogg Vorbis entries", audiokit::kSoundTypeOggVorbis, true},
                              {"MP3 entries", audiokit::kSoundTypeMPEG, true}};
        const std::uint64_t samples = std::uint64_t(kEntries * kEntrySeconds * 48000) * kEntryChannels * sizeof(float);
        for (const Case& c : cases)
        {
            const std::vector<std::uint8_t>& bank = SharedLargeBank(c.type);
            const std::vector<std::uint8_t> small = LargeBank(c.type, 1);
            const std::string path = folder.Path() + "/entries.resource";
            REQUIRE CHECK(audiokit_testing::WriteFileBytes(path, bank));
            AudioManager* manager = StartKit();
            REQUIRE CHECK(manager != nullptr);
            const int instancesBefore = SoundHandle::Instance::GetLiveCount();
            const std::uint64_t before = ResidentBytesOfLiveMemory();
            std::vector<AudioClip*> entryClips;
            for (int e = 0; e < kEntries; ++e)
                entryClips.push_back(&NewClipOfBankFile(path, bank.size(), "entry", kEntryChannels, kEntrySeconds,
                                                        SampleClip::kDecompressOnLoad, false, e));
            for (int i = 0; i < 8; ++i)
            {
                AudioSource& source = NewSource();
                source.SetAudioClip(entryClips[size_t(i) * 50]);
                source.Play();
            }
            for (int frame = 0; frame < 5; ++frame)
                PlayerFrame(*manager, 0);
            const std::uint64_t loaded = ResidentBytesOfLiveMemory();
            // The game goes on with a short clip loaded after them.
            AudioClip& kept = NewBankClip(small);
            for (Norvo::GameObject* gameObject : objects)
                DestroyObjectHighLevel(gameObject, true);
            objects.clear();
            for (AudioClip* clip : entryClips)
                DestroySingleObject(clip);
            clips.erase(clips.begin(), clips.begin() + kEntries);
            for (int frame = 0; frame < 200 && SoundHandle::Instance::GetLiveCount() > instancesBefore + 1; ++frame)
                PlayerFrame(*manager, 0);
            for (int frame = 0; frame < 5; ++frame)
                PlayerFrame(*manager, 0);
            const std::uint64_t after = ResidentBytesOfLiveMemory();
            const int instancesAfter = SoundHandle::Instance::GetLiveCount();
            DestroySingleObject(&kept);
            clips.clear();
            CloseKit();
            if (!c.measured)
                continue;
            const double held = (double(loaded) - double(before)) / (1 << 20);
            const double growth = (double(after) - double(before)) / (1 << 20);
            std::printf("%d clips, each of its own entry of a bank of %s (%.1f MB of samples), played and destroyed: "
                        "resident %+.1f MB loaded, %+.1f MB after\n",
                        kEntries, c.name, double(samples) / (1 << 20), held, growth);
            CHECK_EQUAL(instancesBefore + 1, instancesAfter);
            // Each held its own entry, not the bank's others.
            CHECK(held < double(2 * samples + (32u << 20) + SanitizerShadowOf(2 * samples)) / (1 << 20));
            // Without a trim once what they held adds up, 20 MB stay.
            if (ResidentMemoryDropsFreedBlocks())
                CHECK(growth < double((12u << 20) + SanitizerShadowOf(samples)) / (1 << 20));
        }
    }
}
