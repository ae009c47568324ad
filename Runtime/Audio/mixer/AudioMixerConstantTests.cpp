// The mixer constant: its stored layout in both byte orders, name lookups,
// and the checks that keep a broken file from reaching the run time.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/mixer/AudioMixerConstantTestBuilder.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <functional>
#include <string>
#include <vector>

using namespace audio::mixer;
using mixertest::TestMixer;

namespace
{
    struct MixerConstantFixture
    {
        MixerConstantFixture() : allocator(kMemAudio) {}
        ~MixerConstantFixture()
        {
            for (AudioMixerConstant* c : built)
                DestroyAudioMixerConstant(c, allocator);
        }
        AudioMixerConstant& Build(const TestMixer& m)
        {
            built.push_back(mixertest::BuildMixerConstant(m, allocator));
            return *built.back();
        }
        AudioMixerConstant& Read(const std::vector<std::uint8_t>& bytes, bool swap, unsigned long* consumed = nullptr)
        {
            built.push_back(mixertest::ReadMixerConstant(bytes, swap, allocator, consumed));
            return *built.back();
        }
        std::string Rule(const AudioMixerConstant& c)
        {
            core::string rule;
            return CheckAudioMixerConstant(c, &rule) ? std::string("valid") : std::string(rule.c_str());
        }

        AudioMixerAllocator allocator;
        std::vector<AudioMixerConstant*> built;
    };

    bool MixerConstantsEqual(const AudioMixerConstant& a, const AudioMixerConstant& b)
    {
        if (a.groupCount != b.groupCount || a.effectCount != b.effectCount || a.snapshotCount != b.snapshotCount ||
            a.numSideChainBuffers != b.numSideChainBuffers || a.groupNameBufferSize != b.groupNameBufferSize ||
            a.snapshotNameBufferSize != b.snapshotNameBufferSize ||
            a.pluginEffectNameBufferSize != b.pluginEffectNameBufferSize || a.numExposedParameters != b.numExposedParameters)
            return false;
        for (std::uint32_t i = 0; i < a.groupCount; ++i)
        {
            const GroupConstant &x = a.groups[i], &y = b.groups[i];
            if (x.parentConstantIndex != y.parentConstantIndex || x.volumeIndex != y.volumeIndex ||
                x.pitchIndex != y.pitchIndex || x.mute != y.mute || x.solo != y.solo || x.bypassEffects != y.bypassEffects ||
                !(a.groupGUIDs[i] == b.groupGUIDs[i]))
                return false;
        }
        for (std::uint32_t i = 0; i < a.effectCount; ++i)
        {
            const EffectConstant &x = a.effects[i], &y = b.effects[i];
            if (x.type != y.type || x.groupConstantIndex != y.groupConstantIndex ||
                x.sendTargetEffectIndex != y.sendTargetEffectIndex || x.wetMixLevelIndex != y.wetMixLevelIndex ||
                x.prevEffectIndex != y.prevEffectIndex || x.bypass != y.bypass || x.parameterCount != y.parameterCount)
                return false;
            for (std::uint32_t p = 0; p < x.parameterCount; ++p)
                if (x.parameterIndices[p] != y.parameterIndices[p])
                    return false;
        }
        for (std::uint32_t i = 0; i < a.snapshotCount; ++i)
        {
            const SnapshotConstant &x = a.snapshots[i], &y = b.snapshots[i];
            if (x.nameHash != y.nameHash || x.valueCount != y.valueCount || x.transitionCount != y.transitionCount ||
                !(a.snapshotGUIDs[i] == b.snapshotGUIDs[i]))
                return false;
            for (std::uint32_t v = 0; v < x.valueCount; ++v)
                if (x.values[v] != y.values[v])
                    return false;
            for (std::uint32_t t = 0; t < x.transitionCount; ++t)
                if (x.transitionTypes[t] != y.transitionTypes[t] || x.transitionIndices[t] != y.transitionIndices[t])
                    return false;
        }
        return std::memcmp(a.groupNameBuffer.Get(), b.groupNameBuffer.Get(), a.groupNameBufferSize) == 0 &&
               std::memcmp(a.snapshotNameBuffer.Get(), b.snapshotNameBuffer.Get(), a.snapshotNameBufferSize) == 0;
    }

    TestMixer MixerConstantRichTest()
    {
        TestMixer m = TestMixer::Basic();
        audio::mixer::GroupConstant sfx;
        sfx.parentConstantIndex = 0;
        sfx.volumeIndex = 2;
        sfx.pitchIndex = 3;
        sfx.mute = true;
        m.groups.push_back(sfx);
        m.groupNames = std::string("Master\0Music\0SFX\0", 17);
        mixertest::TestEffect send;
        send.type = -3;
        send.group = 1;
        send.sendTarget = 1;
        send.parameters = {1, 2, 3};
        mixertest::TestEffect receive;
        receive.type = -4;
        receive.group = 2;
        receive.previous = 0;
        receive.bypass = true;
        m.effects = {send, receive};
        m.sideChains = 2;
        m.snapshots.push_back({"Quiet", {-80.0f, 0.5f, -80.0f, 2.0f}, {1, 4}, {0, 2}});
        m.snapshotNames = std::string("Snapshot\0Quiet\0", 15);
        m.pluginNames = std::string("Recorder Gain\0", 14);
        m.exposedNames = {"MusicVolume", "musicvolume", "MusicVolume"};
        m.exposedIndices = {2, 3, 0};
        return m;
    }
}

SUITE(AudioMixerConstantTests)
{
    TEST_FIXTURE(MixerConstantFixture, Names_AreFoundBySkippingStrings)
    {
        AudioMixerConstant& c = Build(MixerConstantRichTest());
        CHECK_EQUAL(17u, c.groupNameBufferSize);
        CHECK_EQUAL("SFX", std::string(GetAudioMixerGroupName(c, 2)));
        CHECK_EQUAL("Master", std::string(GetAudioMixerGroupName(c, 0)));
        CHECK(GetAudioMixerGroupName(c, 3) == nullptr);
        CHECK_EQUAL("Quiet", std::string(GetAudioMixerSnapshotName(c, 1)));
        // A last name without its NUL is no name.
        const char unterminated[] = {'A', 0, 'B', 'C'};
        CHECK(GetAudioMixerBufferName(unterminated, 4, 1) == nullptr);
        CHECK_EQUAL("A", std::string(GetAudioMixerBufferName(unterminated, 4, 0)));
    }

    TEST_FIXTURE(MixerConstantFixture, Lookups_HashTheName_CaseSensitively_LowestIndexWins)
    {
        AudioMixerConstant& c = Build(MixerConstantRichTest());
        CHECK_EQUAL(0, FindAudioMixerExposedParameter(c, "MusicVolume"));
        CHECK_EQUAL(1, FindAudioMixerExposedParameter(c, "musicvolume"));
        CHECK_EQUAL(-1, FindAudioMixerExposedParameter(c, "Music"));
        CHECK_EQUAL(1, FindAudioMixerSnapshot(c, "Quiet"));
        CHECK_EQUAL(-1, FindAudioMixerSnapshot(c, "quiet"));
        CHECK_EQUAL(-1, FindAudioMixerSnapshot(c, nullptr));
        CHECK_EQUAL(kinetra::processCRC32("Quiet", 5), c.snapshots[1].nameHash);
    }

    TEST_FIXTURE(MixerConstantFixture, BothByteOrders_ReadToTheConstantWritten)
    {
        AudioMixerConstant& original = Build(MixerConstantRichTest());
        REQUIRE CHECK_EQUAL("valid", Rule(original));
        for (int swap = 0; swap < 2; ++swap)
        {
            const std::vector<std::uint8_t> bytes = mixertest::WriteMixerConstant(original, swap != 0);
            unsigned long consumed = 0;
            AudioMixerConstant& read = Read(bytes, swap != 0, &consumed);
            CHECK_EQUAL(bytes.size(), size_t(consumed));
            CHECK(MixerConstantsEqual(original, read));
            CHECK_EQUAL("valid", Rule(read));
        }
        // The other byte order really is another layout.
        CHECK(mixertest::WriteMixerConstant(original, false) != mixertest::WriteMixerConstant(original, true));
    }

    TEST_FIXTURE(MixerConstantFixture, AnEmptyConstant_IsElevenEmptyArraysAndTheSideChainCount)
    {
        AudioMixerConstant& empty = Build(TestMixer());
        const std::vector<std::uint8_t> bytes = mixertest::WriteMixerConstant(empty, false);
        CHECK_EQUAL(size_t(12 * 4), bytes.size());
        AudioMixerConstant& read = Read(bytes, false);
        CHECK(read.groups.IsNull() && read.snapshots.IsNull() && read.groupNameBuffer.IsNull());
        CHECK_EQUAL("the mixer has no groups", Rule(read));
    }

    TEST_FIXTURE(MixerConstantFixture, ACountLargerThanTheData_IsRefused_AndTheConstantIsBroken)
    {
        AudioMixerConstant& original = Build(TestMixer::Basic());
        std::vector<std::uint8_t> bytes = mixertest::WriteMixerConstant(original, false);
        // The group count is the first word.
        const std::uint32_t huge = 0x40000000u;
        std::memcpy(bytes.data(), &huge, 4);
        logtest::LogCapture capture;
        AudioMixerConstant& read = Read(bytes, false);
        CHECK(capture.Text().find("corrupted") != std::string::npos);
        CHECK_EQUAL(0u, read.groupCount);
        CHECK(read.groups.IsNull());
        CHECK(Rule(read) != "valid");
    }

    TEST_FIXTURE(MixerConstantFixture, BrokenInvariants_AreEachNamed)
    {
        struct Case
        {
            const char* rule;
            std::function<void(TestMixer&)> breakIt;
        };
        const Case cases[] = {
            {"valid", [](TestMixer&) {}},
            {"the mixer has no snapshots", [](TestMixer& m) { m.snapshots.clear(); }},
            {"group 0 must be the only root", [](TestMixer& m) { m.groups[1].parentConstantIndex = -1; }},
            {"group 0 must be the only root", [](TestMixer& m) { m.groups[0].parentConstantIndex = 1; }},
            {"group 1 has parent 7", [](TestMixer& m) { m.groups[1].parentConstantIndex = 7; }},
            {"the parents of group 1 form a loop",
             [](TestMixer& m) {
                 m.groups.push_back(m.groups[1]);
                 m.groupNames += std::string("Loop\0", 5);
                 m.groups[1].parentConstantIndex = 2;
                 m.groups[2].parentConstantIndex = 1;
             }},
            {"group 1 names a parameter past 4", [](TestMixer& m) { m.groups[1].pitchIndex = 4; }},
            {"snapshot 1 has 3 values, not 4",
             [](TestMixer& m) {
                 m.snapshots.push_back({"Short", {0, 0, 0}, {}, {}});
                 m.snapshotNames += std::string("Short\0", 6);
             }},
            {"snapshot 0 has unequal transition arrays", [](TestMixer& m) { m.snapshots[0].transitionTypes = {1}; }},
            {"snapshot 0 names parameter 9 of 4",
             [](TestMixer& m) {
                 m.snapshots[0].transitionTypes = {1};
                 m.snapshots[0].transitionIndices = {9};
             }},
            {"fewer group names than groups", [](TestMixer& m) { m.groupNames = std::string("Master\0Music", 12); }},
            {"fewer snapshot names than snapshots", [](TestMixer& m) { m.snapshotNames.clear(); }},
            {"2 exposed parameter indices for 1 names",
             [](TestMixer& m) {
                 m.exposedNames = {"A"};
                 m.exposedIndices = {0, 1};
             }},
            {"exposed parameter 0 names parameter 4 of 4",
             [](TestMixer& m) {
                 m.exposedNames = {"A"};
                 m.exposedIndices = {4};
             }},
            {"effect 0 is in group 2",
             [](TestMixer& m) {
                 m.effects.resize(1);
                 m.effects[0].group = 2;
             }},
            {"effect 0 names an effect past 1",
             [](TestMixer& m) {
                 m.effects.resize(1);
                 m.effects[0].sendTarget = 1;
             }},
            {"effect 0 names parameter 5 of 4",
             [](TestMixer& m) {
                 m.effects.resize(1);
                 m.effects[0].parameters = {0, 5};
             }},
            {"effect 0 names parameter 4 of 4",
             [](TestMixer& m) {
                 m.effects.resize(1);
                 m.effects[0].wetMixLevel = 4;
             }},
            {"effect 0 names parameter 4294967294 of 4",
             [](TestMixer& m) {
                 m.effects.resize(1);
                 m.effects[0].wetMixLevel = kNoEffectIndex - 1;
             }},
            // No wet mix at all is the common case in real data.
            {"valid",
             [](TestMixer& m) {
                 m.effects.resize(1);
                 m.effects[0].wetMixLevel = kNoEffectIndex;
             }},
        };
        for (const Case& c : cases)
        {
            TestMixer m = TestMixer::Basic();
            c.breakIt(m);
            AudioMixerConstant& built = Build(m);
            // Through the stored form too, as a file would bring it.
            AudioMixerConstant& read = Read(mixertest::WriteMixerConstant(built, false), false);
            CHECK_EQUAL(std::string(c.rule), Rule(read));
        }
    }

    TEST(TheAllocator_GetsEveryBlockBack)
    {
        AudioMixerAllocator allocator(kMemAudio);
        {
            AudioMixerConstant* c = mixertest::BuildMixerConstant(MixerConstantRichTest(), allocator);
            AudioMixerConstant* read =
                mixertest::ReadMixerConstant(mixertest::WriteMixerConstant(*c, true), true, allocator);
            CHECK(allocator.GetLiveBlockCount() > 20);
            DestroyAudioMixerConstant(c, allocator);
            DestroyAudioMixerConstant(read, allocator);
        }
        CHECK_EQUAL(0, allocator.GetLiveBlockCount());
    }
}
