// A mixer's frames: transitions and their curves, weighted mixes, exposed
// parameters, what reaches the kit, suspension, meters and lookups.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Audio/mixer/AudioMixerTestFixture.h"
#include <cmath>

using namespace audio::mixer;
using mixertest::MixerRuntimeFixture;
using mixertest::TestEffect;
using mixertest::TestMixer;

namespace
{
    // Master (0, 1), Music (2, 3) and two more parameters; snapshots A and B.
    TestMixer TwoSnapshots()
    {
        TestMixer m = TestMixer::Basic();
        m.snapshots = {{"A", {0.0f, 1.0f, -6.0f, 1.0f, 0.0f}, {}, {}}, {"B", {-10.0f, 2.0f, -20.0f, 0.5f, 10.0f}, {}, {}}};
        // The explicit length keeps the zero bytes that separate the names; without it the string
        // would end after A.
        m.snapshotNames = std::string("A\0B\0", 4);
        return m;
    }

    // Sets only type, group and wet level index; other fields keep the defaults of TestEffect.
    TestEffect KitEffect(std::int32_t type, std::uint32_t group, std::uint32_t wetMix)
    {
        TestEffect e;
        e.type = type;
        e.group = group;
        e.wetMixLevel = wetMix;
        return e;
    }

    // Also reads as false when the kit call fails, so only a true result proves that the unit was
    // reached.
    bool Bypassed(audiokit::DSP* dsp)
    {
        bool bypass = false;
        dsp->getBypass(&bypass);
        return bypass;
    }
}

SUITE(AudioMixerUpdateTests)
{
    // Checks the shares through the live values. With weights 3 and 1, parameter 2 becomes 0.75 *
    // -6 + 0.25 * -20 = -9.5.
    TEST_FIXTURE(MixerRuntimeFixture, WeightedMix_BlendsByNormalisedPositiveWeights)
    {
        AudioMixerConstant& constant = Build(TwoSnapshots());
        AudioMixerMemory& memory = Create(constant);
        const int both[] = {0, 1};
        const struct
        {
            float weights[2];
            int count;
            // The expected shares: a negative or NaN weight leaves everything to the other
            // snapshot, while two zero weights or a count of 0 leave every value at 0.
            float a, b; // shares of A and B
        } cases[] = {{{1.0f, 1.0f}, 2, 0.5f, 0.5f}, {{-1.0f, 2.0f}, 2, 0.0f, 1.0f}, {{0.0f, 0.0f}, 2, 0.0f, 0.0f},
                     {{NAN, 3.0f}, 2, 0.0f, 1.0f},   {{1.0f, 1.0f}, 0, 0.0f, 0.0f},  {{3.0f, 1.0f}, 2, 0.75f, 0.25f}};
        for (const auto& c : cases)
        {
            // Time 0 completes the move in the next update, so the live values show the blend
            // alone and nothing of the case before.
            SetWeightedMix(constant, memory, both, c.weights, c.count, 0.0f);
            CHECK(memory.weightedMix);
            UpdateAudioMixerMemory(constant, memory, 0.0f, system, 0.0f);
            for (std::uint32_t i = 0; i < memory.valueCount; ++i)
                CHECK_CLOSE(c.a * constant.snapshots[0].values[i] + c.b * constant.snapshots[1].values[i],
                            memory.liveValues[i], 1e-5f);
        }
        // Back to one snapshot: the weighted mode ends.
        TransitionToSnapshot(memory, 1, 0.0f);
        UpdateAudioMixerMemory(constant, memory, 0.0f, system, 0.0f);
        // The same update path now reads snapshot B directly; had weightedMix stayed set, the old
        // blend would still be the target.
        CHECK(!memory.weightedMix);
        CHECK_EQUAL(-20.0f, memory.liveValues[2]);
    }

    // Runs each curve number to a quarter and to the end of a one-second transition, with an
    // unknown number as the last case.
    TEST_FIXTURE(MixerRuntimeFixture, Transitions_EachCurveOverTheProgress)
    {
        const struct
        {
            std::uint32_t curve;
            // At 0.25 the factors are 0.25 for linear, 0.15625 for smooth, 0.0625 for the square
            // and 0.5 for the root. Curve 4 has already jumped, curve 5 still waits, and the
            // unknown 9 gives 0 even at the end.
            float quarter, end; // value of parameter 4 (0 -> 10) at t = 0.25 and t = 1
        } cases[] = {{0, 2.5f, 10.0f}, {1, 1.5625f, 10.0f}, {2, 0.625f, 10.0f}, {3, 5.0f, 10.0f},
                     {4, 10.0f, 10.0f}, {5, 0.0f, 10.0f},   {9, 0.0f, 0.0f}};
        for (const auto& c : cases)
        {
            TestMixer m = TwoSnapshots();
            // The curve for parameter 4; parameter 3 gets an unknown curve but starts where it ends.
            m.snapshots[1].transitionIndices = {4, 3};
            m.snapshots[1].transitionTypes = {c.curve, 9};
            // Raised from 0.5 to the value in A, so source and target are equal and the early
            // return must hide the unknown curve.
            m.snapshots[1].values[3] = 1.0f;
            AudioMixerConstant& constant = Build(m);
            AudioMixerMemory& memory = Create(constant);
            TransitionToSnapshot(memory, 1, 1.0f);
            UpdateAudioMixerMemory(constant, memory, 0.25f, system, 0.0f);
            CHECK_CLOSE(c.quarter, memory.liveValues[4], 1e-5f);
            CHECK_EQUAL(1.0f, memory.liveValues[3]);
            CHECK_CLOSE(-2.5f, memory.liveValues[0], 1e-5f); // the snapshot's own curve: linear
            // 0.25 + 0.75 brings progress to exactly 1, which curve 5 needs before it switches.
            UpdateAudioMixerMemory(constant, memory, 0.75f, system, 0.0f);
            CHECK_CLOSE(c.end, memory.liveValues[4], 1e-5f);
            // Each case builds a mixer of its own, so this one goes before the next is made.
            Destroy(memory);
        }
    }

    // A repeated call for the same target must not restart the transition, while a call for
    // another target must.
    TEST_FIXTURE(MixerRuntimeFixture, Transitions_TheSameTargetKeepsItsProgressAndZeroTimeJumps)
    {
        AudioMixerConstant& constant = Build(TwoSnapshots());
        AudioMixerMemory& memory = Create(constant);
        TransitionToSnapshot(memory, 1, 1.0f);
        UpdateAudioMixerMemory(constant, memory, 0.5f, system, 0.0f);
        CHECK_CLOSE(5.0f, memory.liveValues[4], 1e-5f);
        TransitionToSnapshot(memory, 1, 2.0f);
        // Only the time has changed. The next half second adds 0.5 / 2 = 0.25, so progress is 0.75
        // and the value 7.5; a restart would have given 2.5.
        CHECK_EQUAL(0.5f, memory.transitionProgress);
        UpdateAudioMixerMemory(constant, memory, 0.5f, system, 0.0f);
        CHECK_CLOSE(7.5f, memory.liveValues[4], 1e-5f);
        // A new target starts from the live values; time 0 gets there at once.
        TransitionToSnapshot(memory, 0, 0.0f);
        UpdateAudioMixerMemory(constant, memory, 0.0f, system, 0.0f);
        CHECK_EQUAL(0.0f, memory.liveValues[4]);
        CHECK_EQUAL(1.0f, memory.transitionProgress);
    }

    // Takes volume and wet level to -80 dB and back, and checks the gain, the bypass of each kind
    // of effect and the audibility given to the kit.
    TEST_FIXTURE(MixerRuntimeFixture, Levels_AtMinus80GainIsZeroAndBuiltInEffectsAreBypassed)
    {
        TestMixer m = TwoSnapshots();
        m.snapshots[0].values = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
        // Index 2 is the volume of group 1 and index 4 the wet level shared by all three effects,
        // so one transition silences both.
        m.snapshots[1].values = {0.0f, 1.0f, -80.0f, 1.0f, -80.0f};
        TestEffect send = KitEffect(kMixerEffectTypeSend, 1, 4);
        // 2 is the position of the receive in the effect list below.
        send.sendTarget = 2;
        m.effects = {KitEffect(audiokit::kDSPTypeLowPass, 1, 4), send, KitEffect(kMixerEffectTypeReceive, 0, 4)};
        m.sideChains = 1;
        AudioMixerConstant& constant = Build(m);
        AudioMixerMemory& memory = Create(constant);
        audiokit::DSP* lowPass = memory.effectMemory[0].dsp;
        audiokit::DSP* sendUnit = memory.effectMemory[1].dsp;
        audiokit::DSP* receive = memory.effectMemory[2].dsp;
        // The checks after this one dereference the units, so a missing one has to end the test
        // here.
        REQUIRE CHECK(lowPass != nullptr && sendUnit != nullptr && receive != nullptr);
        CHECK(!Bypassed(lowPass) && !Bypassed(sendUnit) && !Bypassed(receive));
        CHECK_EQUAL(1.0f, memory.vuData[1].gain);

        TransitionToSnapshot(memory, 1, 0.0f);
        UpdateAudioMixerMemory(constant, memory, 0.0f, system, 0.0f);
        CHECK_EQUAL(0.0f, memory.vuData[1].gain);
        CHECK_EQUAL(0.0f, memory.effectMemory[0].wetLevel);
        CHECK(Bypassed(lowPass));
        // A send has a negative type, yet zero mix bypasses it too, by the special case in
        // EffectBypassed.
        CHECK(Bypassed(sendUnit));
        CHECK(!Bypassed(receive)); // the mixer's other units always run
        // Starts at a value the mixer wouldn't set, so a failed read can't pass for the expected
        // 0.
        float audibility = -1.0f;
        memory.channelGroups[1]->getAudibilityFactor(&audibility);
        CHECK_EQUAL(0.0f, audibility);

        TransitionToSnapshot(memory, 0, 0.0f);
        UpdateAudioMixerMemory(constant, memory, 0.0f, system, 0.0f);
        // Bypass must also be lifted when the level returns, not only set when it falls.
        CHECK(!Bypassed(lowPass) && !Bypassed(sendUnit));
    }

    // The wet level in snapshot A is 0 dB, so zero mix plays no part and only the two switches can
    // cause a bypass.
    TEST_FIXTURE(MixerRuntimeFixture, Bypass_TheGroupsOrTheEffectsSwitchOnlyReachesBuiltInEffects)
    {
        TestMixer m = TwoSnapshots();
        m.groups[1].bypassEffects = true;
        TestEffect echo = KitEffect(audiokit::kDSPTypeEcho, 0, 4);
        echo.bypass = true;
        // The low-pass falls under its group's switch and the echo under its own. The embedded
        // fader sits in the switched group but must keep running, and the chorus has neither
        // switch set.
        m.effects = {KitEffect(audiokit::kDSPTypeLowPass, 1, 4), KitEffect(kMixerEffectTypeEmbeddedFader, 1, kNoEffectIndex),
                     echo, KitEffect(audiokit::kDSPTypeChorus, 0, 4)};
        AudioMixerConstant& constant = Build(m);
        AudioMixerMemory& memory = Create(constant);
        UpdateBypass(constant, memory);
        CHECK(Bypassed(memory.effectMemory[0].dsp));
        CHECK(!Bypassed(memory.effectMemory[1].dsp));
        CHECK(Bypassed(memory.effectMemory[2].dsp));
        CHECK(!Bypassed(memory.effectMemory[3].dsp));
    }

    // Follows one override through an update, a snapshot change, copying and clearing, with a
    // second exposed parameter that is never set as the control.
    TEST_FIXTURE(MixerRuntimeFixture, ExposedParameters_OverrideThroughTransitionsUntilCleared)
    {
        TestMixer m = TwoSnapshots();
        m.exposedNames = {"MusicVolume", "Cutoff"};
        m.exposedIndices = {2, 4};
        AudioMixerConstant& constant = Build(m);
        AudioMixerMemory& memory = Create(constant);
        const int music = GetExposedPropertyIndex(constant, "MusicVolume");
        REQUIRE CHECK_EQUAL(0, music);
        // Names are matched with case, and a name that isn't found gives -1.
        CHECK_EQUAL(-1, GetExposedPropertyIndex(constant, "musicvolume"));
        // No override yet, so this is the value of snapshot A, already live after creation.
        CHECK_EQUAL(-6.0f, GetExposedPropertyValue(memory, music));

        SetExposedProperty(memory, music, -3.0f);
        UpdateAudioMixerMemory(constant, memory, 0.0f, system, 0.0f);
        CHECK_EQUAL(-3.0f, memory.liveValues[2]);
        CHECK_EQUAL(AudioMixerDecibelToGain(-3.0f), memory.vuData[1].gain);
        TransitionToSnapshot(memory, 1, 0.0f);
        UpdateAudioMixerMemory(constant, memory, 0.0f, system, 0.0f);
        // Snapshot B would give -20, but the override is written after the transition; the
        // parameter without one has moved to 10.
        CHECK_EQUAL(-3.0f, GetExposedPropertyValue(memory, music));
        CHECK_EQUAL(10.0f, memory.liveValues[4]);

        float copied[2] = {};
        // One value for two parameters is refused as a whole rather than copied in part.
        CHECK(!CopyExposedParameterValues(constant, memory, copied, 1));
        CHECK(CopyExposedParameterValues(constant, memory, copied, 2));
        CHECK_EQUAL(-3.0f, copied[0]);
        // The second parameter was never set, so the copy holds the sentinel and not its live
        // value of 10.
        CHECK_EQUAL(UNINITIALIZED_SNAPSHOT, copied[1]);

        ClearExposedProperty(memory, music);
        UpdateAudioMixerMemory(constant, memory, 0.0f, system, 0.0f);
        // Clearing needs no new transition: the next update computes the value from snapshot B
        // again.
        CHECK_EQUAL(-20.0f, GetExposedPropertyValue(memory, music));
        const float restored[2] = {-1.0f, 5.0f};
        CHECK(SetExposedParameterValues(constant, restored, 2, memory));
        // Cleared before any update, so the values set just above never reach the live values.
        ClearExposedParameterValues(constant, memory);
        UpdateAudioMixerMemory(constant, memory, 0.0f, system, 0.0f);
        CHECK_EQUAL(-20.0f, memory.liveValues[2]);
    }

    // Follows the whole cycle: asleep when built, woken by a channel, kept awake while it plays,
    // then asleep again after the countdown and the fall of the level.
    TEST_FIXTURE(MixerRuntimeFixture, Suspension_ASilentMixerSleepsAndAPlayingChannelWakesIt)
    {
        TestMixer m = TestMixer::Basic();
        m.snapshots[0].values = {0.0f, 1.0f, 0.0f, 1.0f};
        AudioMixerConstant& constant = Build(m);
        AudioMixerMemory& memory = Create(constant, 0, true);
        AssignOutputGroup(constant, memory, manager->GetChannelGroup_FX_UseVolume());
        const float threshold = AudioMixerSuspendThreshold(true, -80.0f);
        // Built with nothing playing: suspended at once.
        CHECK(IsSuspended(memory));
        // Played in group 1 and not in the master, so it is found only by the walk into child
        // groups.
        audiokit::Channel* channel = PlayConstant(0.5f, memory.channelGroups[1]);
        UpdateAudioMixerMemory(constant, memory, 0.0f, system, threshold);
        CHECK(!IsSuspended(memory));
        system->stepOutput(4);
        // The first update found the head inactive and only woke it; the countdown is loaded by an
        // update that finds it active, which is this one.
        UpdateAudioMixerMemory(constant, memory, 0.0f, system, threshold);
        CHECK_EQUAL(48000, memory.vuData[0].suspendCountdown);
        channel->stop();

        // A second of countdown, then the output level must fall below -80 dB.
        int blocks = 0;
        // The block limit ends the loop if the mixer never falls asleep; the check after it then
        // fails instead of the test hanging.
        while (!IsSuspended(memory) && blocks < 400)
        {
            system->stepOutput(1);
            ++blocks;
            UpdateAudioMixerMemory(constant, memory, 0.0f, system, threshold);
        }
        CHECK(IsSuspended(memory));
        // Blocks times block size gives samples: more than one second, because the countdown must
        // run out first, and less than two, so the level may not hold it up for long.
        CHECK(blocks * kBlock > 48000);
        CHECK(blocks * kBlock < 2 * 48000);
        // -1 shows that TrackSuspension did the suspending and not a countdown that merely reached
        // 0.
        CHECK_EQUAL(-1, memory.vuData[0].suspendCountdown);
        PlayConstant(0.5f, memory.channelGroups[0]);
        UpdateAudioMixerMemory(constant, memory, 0.0f, system, threshold);
        CHECK(!IsSuspended(memory));
    }

    // With a threshold of 0 the strict comparison can't hold for a level of 0 or more, so 200
    // blocks without a channel leave the mixer awake.
    TEST_FIXTURE(MixerRuntimeFixture, Suspension_OffKeepsTheMixerRunning)
    {
        AudioMixerConstant& constant = Build(TestMixer::Basic());
        AudioMixerMemory& memory = Create(constant, 0, false);
        CHECK(!IsSuspended(memory));
        system->stepOutput(200);
        UpdateAudioMixerMemory(constant, memory, 0.0f, system, 0.0f);
        CHECK(!IsSuspended(memory));
    }

    // Covers the three ways to get no real reading, namely an unknown group, a clear meter bit and
    // a suspended mixer, and one true measurement in between.
    TEST_FIXTURE(MixerRuntimeFixture, Meters_UnknownGroupsSuspendedMixersAndUnmeteredFaders)
    {
        AudioMixerConstant& constant = Build(TestMixer::Basic());
        AudioMixerMemory& memory = Create(constant, 0, false);
        VUInfo info;
        // A marker value: the unknown group must return 0 and leave info as it was.
        info.vuLevels[0] = 123.0f;
        CHECK_EQUAL(0, GetGroupVUInfo(constant, memory, mixertest::MixerTestGUID(1, 9), false, info));
        CHECK_EQUAL(123.0f, info.vuLevels[0]);
        // The builder leaves the meter bit clear: the records stay at 0, read as -80 dB.
        CHECK_EQUAL(2, GetGroupVUInfo(constant, memory, constant.groupGUIDs[1], true, info));
        // The last index is included, so the entry after the metered channels is checked as well.
        for (int i = 0; i <= kMixerMeteredChannels; ++i)
        {
            CHECK_EQUAL(-80.0f, info.vuLevels[i]);
            CHECK_EQUAL(-80.0f, info.peakLevels[i]);
        }
        // Metering switched on by hand reads the level; suspended reads -80.
        memory.vuData[1].flags |= ChannelGroupData::kMeter;
        AssignOutputGroup(constant, memory, manager->GetChannelGroup_FX_UseVolume());
        PlayConstant(0.5f, memory.channelGroups[1]);
        // Gives the meter enough blocks to settle on the constant signal before it is read.
        system->stepOutput(60);
        GetGroupVUInfo(constant, memory, constant.groupGUIDs[1], false, info);
        // Amplitude 0.5 is about -6 dB and the group's volume takes off another 6, so about -12 dB
        // is expected.
        CHECK_CLOSE(20.0f * std::log10(0.5f * AudioMixerDecibelToGain(-6.0f)), info.vuLevels[0], 0.1f);
        // The channel is still playing, so -80 can come only from the suspended state and not from
        // silence.
        SetSuspended(memory, true);
        GetGroupVUInfo(constant, memory, constant.groupGUIDs[1], false, info);
        CHECK_EQUAL(-80.0f, info.vuLevels[0]);
    }

    // Builds the constant alone, without a mixer or a kit, and looks groups up by GUID and by part
    // of their path.
    TEST(Lookups_NamesPathsAndPartialPaths)
    {
        mixertest::TestMixer m = mixertest::TestMixer::Basic();
        GroupConstant drums;
        drums.parentConstantIndex = 1;
        GroupConstant lower;
        lower.parentConstantIndex = 0;
        GroupConstant fx;
        fx.parentConstantIndex = 0;
        // FX is put in before Music, which moves Music to index 2. Parents are stored as indices,
        // so those of Music and Drums are set again below.
        m.groups = {m.groups[0], fx, m.groups[1], drums, lower};
        m.groups[2].parentConstantIndex = 0;
        m.groups[3].parentConstantIndex = 2;
        // Names follow the order of the groups. Music and music differ only in case, to show that
        // the search tells them apart.
        m.groupNames = std::string("Master\0FX\0Music\0Drums\0music\0", 29);
        AudioMixerAllocator allocator(kMemAudio);
        AudioMixerConstant* constant = mixertest::BuildMixerConstant(m, allocator);
        const NorvoGUID* g = constant->groupGUIDs.Get();
        CHECK_EQUAL("/Master", GetGroupPathFromGUID(*constant, g[0]).c_str());
        CHECK_EQUAL("/Master/Music/Drums", GetGroupPathFromGUID(*constant, g[3]).c_str());
        CHECK_EQUAL("Drums", GetGroupNameFromGUID(*constant, g[3]).c_str());
        // An unknown GUID gives an empty path here and -1 from the index lookups.
        CHECK_EQUAL("", GetGroupPathFromGUID(*constant, mixertest::MixerTestGUID(1, 77)).c_str());
        CHECK_EQUAL(-1, FindGroupIndex(*constant, mixertest::MixerTestGUID(1, 77)));
        // The GUID of a group isn't found among the effects, as each kind is searched separately.
        CHECK_EQUAL(-1, FindEffectIndex(*constant, g[0]));
        const struct
        {
            const char* part;
            // Expected group indices in order. Mus also finds Drums because its path runs through
            // Music, Master/F matches across the separator, and an empty part or a single slash
            // matches every group.
            std::vector<int> found;
        } cases[] = {{"Mus", {2, 3}}, {"/", {0, 1, 2, 3, 4}}, {"", {0, 1, 2, 3, 4}}, {"music", {4}},
                     {"Master/F", {1}}, {"xyz", {}}};
        for (const auto& c : cases)
        {
            dynamic_array<NorvoGUID> result(kMemTempAlloc);
            GetGroupGUIDsContainingSubString(*constant, c.part, result);
            // The loop indexes both lists by the size of the result, so unequal sizes must stop
            // the test first.
            REQUIRE CHECK_EQUAL(c.found.size(), result.size());
            for (size_t i = 0; i < result.size(); ++i)
                CHECK(result[i] == g[c.found[i]]);
        }
        // No fixture owns this constant, so the test returns it to the allocator it was built
        // with.
        DestroyAudioMixerConstant(constant, allocator);
    }
}
