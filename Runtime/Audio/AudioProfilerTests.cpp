// What the profiler gets of sound: the frame record and the snapshot of
// groups and channels.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/AudioProfiler.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/Profiler/ProfilerStats.h"
#include <cstring>
#include <string>
#include <vector>

namespace
{
    using audiotest::AudioSourceFixture;

    // Checks the offset first, so a bad one fails the comparison with "<out>" instead of reading
    // outside the buffer. Reading up to the terminator relies on AppendName ending each name with
    // a zero.
    std::string NameAt(const std::vector<char>& names, int offset)
    {
        return offset >= 0 && size_t(offset) < names.size() ? std::string(names.data() + offset) : std::string("<out>");
    }

    // The kind sits in the low bits of the id: groups end in 1 and channels in 2, so the lowest
    // two bits tell them apart. Returns the first channel, or null; the pointer is valid only
    // while the vector is unchanged.
    const AudioProfilerInfo* FindChannel(const std::vector<AudioProfilerInfo>& records)
    {
        for (const AudioProfilerInfo& record : records)
            if ((record.uniqueId & 3) == 2)
                return &record;
        return nullptr;
    }

    const AudioProfilerInfo* FindById(const std::vector<AudioProfilerInfo>& records, int id)
    {
        for (const AudioProfilerInfo& record : records)
            if (record.uniqueId == id)
                return &record;
        return nullptr;
    }

    // Fills the record with a pattern that lets a test tell written fields from untouched ones; an
    // untouched 32-bit field reads 0x5A5A5A5A.
    AudioStats Sentinel()
    {
        AudioStats stats;
        // Every byte, padding included, so a field left unwritten shows.
        std::memset(static_cast<void*>(&stats), 0x5A, sizeof(stats));
        return stats;
    }
}

SUITE(AudioProfilerTests)
{
    TEST_FIXTURE(AudioSourceFixture, WithoutAKit_NothingIsRecorded_AndTheNameBufferHasItsHeader)
    {
        // Both arrays start with old contents, to show that a capture discards them even when
        // there is nothing to record.
        std::vector<AudioProfilerInfo> records(3);
        std::vector<char> names(40, 'x');
        // One byte for the empty name and eight for "UNKNOWN" with its terminator make 9, padded
        // to 12.
        CHECK_EQUAL(12u, AudioProfiler::CaptureFrame(records, names));
        CHECK(records.empty());
        REQUIRE CHECK_EQUAL(12u, names.size());
        const char expected[12] = {'\0', 'U', 'N', 'K', 'N', 'O', 'W', 'N', '\0', '\0', '\0', '\0'};
        CHECK(std::memcmp(expected, names.data(), 12) == 0);

        // With audio disabled the manager exists but has no kit, so GetProfilerData must return
        // before it writes a single byte.
        audiotest::StoredAudioSettings disabled;
        disabled.disableAudio = true;
        AudioManager* manager = Load(disabled);
        REQUIRE CHECK(manager->GetFMODSystem() == nullptr);
        AudioStats stats = Sentinel();
        manager->GetProfilerData(stats);
        const AudioStats untouched = Sentinel();
        CHECK(std::memcmp(&untouched, &stats, sizeof(stats)) == 0);
    }

    TEST_FIXTURE(AudioSourceFixture, A2DChannel_HangsUnderTheListenerRecord_WithItsClipAndSourceNames)
    {
        AudioManager* manager = StartKit();
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        // 48000 samples, which the duration check below expects to last one second.
        AudioClip& clip = NewClip(std::vector<std::int16_t>(48000, 1000));
        clip.SetName("Beep");
        AudioSource& source = NewSource("Speaker");
        // No spatial blend, so the channel has to take the unpositioned path: distance -1, both
        // range limits 1000000 and flag 0x01 clear.
        source.SetSpatialBlendMix(0.0f);
        source.SetAudioClip(&clip);
        source.Play();
        Frame(*manager, 2);

        std::vector<AudioProfilerInfo> records;
        std::vector<char> names;
        const size_t length = AudioProfiler::CaptureFrame(records, names);
        CHECK_EQUAL(names.size(), length);
        CHECK_EQUAL(0u, length % 4);
        REQUIRE CHECK(!records.empty());
        // The master group is captured before anything else, so its record comes first, renamed
        // and with parent id 0.
        const AudioProfilerInfo& top = records[0];
        CHECK_EQUAL("Audio Listener", NameAt(names, top.objectNameOffset));
        CHECK_EQUAL(0, top.parentId);
        CHECK_EQUAL(1, top.uniqueId & 0xF);
        CHECK((top.flags & 0x40) != 0);
        // Hidden groups must leave no record of their own, wherever they sit in the tree.
        for (const AudioProfilerInfo& record : records)
        {
            const std::string name = NameAt(names, record.objectNameOffset);
            CHECK(name != "FX_IgnoreVol" && name != "FX_UseVol" && name != "ASrcDryGroup" && name != "ASrcWetGroup");
        }

        const AudioProfilerInfo* channel = FindChannel(records);
        REQUIRE CHECK(channel != nullptr);
        // The channel hangs directly under the top record, because hidden groups in between pass
        // their parent's id on.
        CHECK_EQUAL(top.uniqueId, channel->parentId);
        CHECK_EQUAL(clip.GetInstanceID(), channel->assetInstanceId);
        CHECK_EQUAL("Beep", NameAt(names, channel->assetNameOffset));
        CHECK_EQUAL(source.GetGameObjectPtr()->GetInstanceID(), channel->objectInstanceId);
        CHECK_EQUAL("Speaker", NameAt(names, channel->objectNameOffset));
        CHECK_EQUAL(-1.0f, channel->distanceToListener);
        CHECK_EQUAL(1000000.0f, channel->minDistance);
        CHECK_EQUAL(1000000.0f, channel->maxDistance);
        CHECK_EQUAL(0, channel->flags & 0x01);
        CHECK_CLOSE(1.0f, channel->duration, 1e-3f);
        CHECK_EQUAL(clip.m_PlayCount, channel->playCount);
        CHECK(FindById(records, channel->parentId) != nullptr);
    }

    TEST_FIXTURE(AudioSourceFixture, FrameRecord_CountsThePlayingSource_AndItsSumsAddUp)
    {
        AudioManager* manager = StartKit();
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        AudioClip& clip = NewClip(std::vector<std::int16_t>(48000, 1000));
        AudioSource& playing = NewSource("Playing");
        playing.SetAudioClip(&clip);
        playing.Play();
        // Never played, so it counts as active but not as playing: 2 active less 1 playing gives 1
        // inactive.
        NewSource("Idle");
        Frame(*manager, 2);

        // Starting from the pattern makes a field that GetProfilerData forgets fail the exact
        // checks below.
        AudioStats stats = Sentinel();
        manager->GetProfilerData(stats);
        CHECK_EQUAL(2, stats.activeSources);
        CHECK_EQUAL(1, stats.registeredPlayingSources);
        CHECK_EQUAL(1, stats.audioSourcesInactive);
        // A lower bound, since the count is global and not tied to this test's clip.
        CHECK(stats.audioClipCount >= 1);
        CHECK_EQUAL(1, stats.kitChannelsPlaying);
        CHECK(stats.soundInstanceCount >= 1);
        // Neither GetProfilerData writes this field or the reserved words, so the pattern must
        // survive.
        CHECK_EQUAL(0x5A5A5A5A, stats.unused14);
        // Exact equality holds because the remainder is computed from the already rounded fields;
        // the memory remainder likewise uses the clamped ones.
        CHECK_EQUAL(stats.totalCPU - stats.streamCPU - stats.dspCPU, stats.otherCPU);
        CHECK_EQUAL(stats.totalMemory - stats.streamMemory - stats.sampleMemory - stats.channelMemory - stats.dspMemory -
                        stats.extraDSPMemory - stats.codecMemory - stats.recordMemory - stats.reverbMemory - stats.audioDataMemory,
                    stats.otherMemory);
        CHECK(stats.totalMemory > 0);
        for (int word : stats.reserved)
            CHECK_EQUAL(0x5A5A5A5A, word);
    }
}
