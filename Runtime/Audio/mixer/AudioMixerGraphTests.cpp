// Building a mixer's graph in the kit: groups under the holding group, each
// group's chain, side chains, wet/dry pairs, and what the built graph sounds like.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Audio/mixer/AudioMixerTestFixture.h"

using namespace audio::mixer;
using mixertest::MixerRuntimeFixture;
using mixertest::TestEffect;
using mixertest::TestMixer;

namespace
{
    TestMixer MasterOnly()
    {
        TestMixer m;
        GroupConstant master;
        master.volumeIndex = 0;
        master.pitchIndex = 1;
        m.groups = {master};
        m.groupNames = std::string("Master\0", 7);
        m.snapshots = {{"Snapshot", {0.0f, 1.0f}, {}, {}}};
        m.snapshotNames = std::string("Snapshot\0", 9);
        return m;
    }

    TestEffect Effect(std::int32_t type, std::uint32_t group, std::uint32_t wetMix = kNoEffectIndex)
    {
        TestEffect e;
        e.type = type;
        e.group = group;
        e.wetMixLevel = wetMix;
        return e;
    }

    float SteadyLeft(MixerRuntimeFixture& f)
    {
        const std::vector<float> left = f.MixedLeft();
        return left.empty() ? -1.0f : left.back();
    }
}

SUITE(AudioMixerGraphTests)
{
    TEST_FIXTURE(MixerRuntimeFixture, MasterOnly_OneGroupUnderTheMutedHoldingGroupWithOneMeteringFader)
    {
        REQUIRE CHECK(system != nullptr);
        AudioMixerConstant& constant = Build(MasterOnly());
        AudioMixerMemory& memory = Create(constant);
        audiokit::ChannelGroup* master = memory.channelGroups[0];
        CHECK_EQUAL("Master", GroupName(master));
        CHECK_EQUAL("MuteGroup", GroupName(Parent(master)));
        bool muted = false;
        memory.muteGroup->getMute(&muted);
        CHECK(muted);
        CHECK(Chain(master) == std::vector<std::string>{"VUFader"});
        CHECK(memory.groupVUDSPs[0] != nullptr);
        CHECK(memory.sideChainBuffers == nullptr);
        CHECK_EQUAL(0u, memory.sideChainCount);

        // Until routed the master is silent; routed, it plays at its volume.
        PlayConstant(0.5f, master);
        system->stepOutput(4);
        CHECK_EQUAL(0.0f, SteadyLeft(*this));
        AssignOutputGroup(constant, memory, manager->GetChannelGroup_FX_UseVolume());
        CHECK_EQUAL("FX_UseVol", GroupName(Parent(master)));
        system->stepOutput(4);
        CHECK_CLOSE(0.5f, SteadyLeft(*this), 1e-6f);
    }

    TEST_FIXTURE(MixerRuntimeFixture, EmbeddedFader_TakesTheGroupsVolumeInsteadOfAMeteringFader)
    {
        TestMixer m = TestMixer::Basic(); // Music at -6 dB
        m.effects = {Effect(kMixerEffectTypeEmbeddedFader, 1)};
        AudioMixerConstant& constant = Build(m);
        AudioMixerMemory& memory = Create(constant);
        CHECK(memory.groupVUDSPs[1] == nullptr);
        CHECK(memory.groupVUDSPs[0] != nullptr);
        CHECK(Chain(memory.channelGroups[1]) == std::vector<std::string>{"EmbeddedFader"});
        CHECK(memory.faderData[1].flags & ChannelGroupData::kApplyGain);
        CHECK_EQUAL(0, memory.vuData[1].flags & ChannelGroupData::kApplyGain);
        CHECK_EQUAL(AudioMixerDecibelToGain(-6.0f), memory.faderData[1].gain);
        CHECK(memory.faderData[1].holdSamples == 96000);

        AssignOutputGroup(constant, memory, manager->GetChannelGroup_FX_UseVolume());
        PlayConstant(0.5f, memory.channelGroups[1]);
        system->stepOutput(4);
        CHECK_CLOSE(0.5f * AudioMixerDecibelToGain(-6.0f), SteadyLeft(*this), 1e-6f);
    }

    TEST_FIXTURE(MixerRuntimeFixture, StartSnapshot_IsClampedIntoTheSnapshots)
    {
        TestMixer m = TestMixer::Basic();
        m.snapshots.push_back({"Loud", {0.0f, 1.0f, 6.0f, 1.0f}, {}, {}});
        m.snapshotNames += std::string("Loud\0", 5);
        AudioMixerConstant& constant = Build(m);
        const struct
        {
            int asked, started;
        } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {9, 1}};
        for (const auto& c : cases)
        {
            AudioMixerMemory& memory = Create(constant, c.asked);
            CHECK_EQUAL(c.started, memory.targetSnapshot);
            CHECK_EQUAL(c.started == 0 ? -6.0f : 6.0f, memory.liveValues[2]);
            Destroy(memory);
        }
    }

    TEST_FIXTURE(MixerRuntimeFixture, MissingPlugin_IsReportedOnceAndTheRestOfTheChainWorks)
    {
        TestMixer m = TestMixer::Basic();
        m.effects = {Effect(audiokit::kDSPTypeLowPass, 1), Effect(1000, 1), Effect(audiokit::kDSPTypeEcho, 1)};
        m.pluginNames = std::string("NoSuchEffect\0", 13);
        AudioMixerConstant& constant = Build(m);
        logtest::LogCapture capture;
        AudioMixerMemory& memory = Create(constant);
        CHECK_EQUAL(1u, capture.Count());
        CHECK(capture.Text().find("Audio effect NoSuchEffect could not be found. Check that the project contains the "
                                  "correct native audio plugin libraries and that the importer settings are set up "
                                  "correctly.") != std::string::npos);
        CHECK(memory.effectMemory[1].dsp == nullptr);
        CHECK(Chain(memory.channelGroups[1]) == (std::vector<std::string>{"FMOD Lowpass", "FMOD Echo", "VUFader"}));
    }

    TEST_FIXTURE(MixerRuntimeFixture, UnknownKitType_LogsBothMessagesAndIsLeftOut)
    {
        TestMixer m = TestMixer::Basic();
        m.effects = {Effect(audiokit::kDSPTypePitchShift, 1)};
        AudioMixerConstant& constant = Build(m);
        logtest::LogCapture capture;
        AudioMixerMemory& memory = Create(constant);
        CHECK(memory.effectMemory[0].dsp == nullptr);
        CHECK(capture.Text().find("Could not initialise internal audio effect") != std::string::npos);
        CHECK(capture.Text().find("AudioMixer: Instantiation of DSP effect of type 11 failed. The target platform does "
                                  "not seem to support it.") != std::string::npos);
    }

    TEST_FIXTURE(MixerRuntimeFixture, SideChains_GoOnlyToReadersAndNeverPastTheBuffersCount)
    {
        TestMixer m = TestMixer::Basic();
        TestEffect send0 = Effect(kMixerEffectTypeSend, 1, 0);
        send0.sendTarget = 0;
        TestEffect send1 = Effect(kMixerEffectTypeSend, 1, 0);
        send1.sendTarget = 1;
        TestEffect sendNowhere = Effect(kMixerEffectTypeSend, 1, 0);
        m.effects = {Effect(kMixerEffectTypeReceive, 0), Effect(kMixerEffectTypeReceive, 0), send0, send1, sendNowhere};
        const struct
        {
            std::uint32_t stored, allocated;
        } cases[] = {{1, 1}, {2, 2}, {0xFFFFFFFFu, 2}, {0, 0}};
        for (const auto& c : cases)
        {
            m.sideChains = c.stored;
            AudioMixerConstant& constant = Build(m);
            logtest::LogCapture capture;
            AudioMixerMemory& memory = Create(constant);
            CHECK_EQUAL(c.allocated, memory.sideChainCount);
            CHECK_EQUAL(2u * std::uint32_t(kBlock), memory.sideChainFloats);
            const EffectMemory* e = memory.effectMemory;
            CHECK_EQUAL(c.allocated >= 1, e[0].sideChainBuffer == memory.sideChainBuffers && e[0].sideChainBuffer != nullptr);
            CHECK_EQUAL(c.allocated >= 2, e[1].sideChainBuffer != nullptr);
            // A send whose target got no buffer, or that names none, is left out without a word.
            CHECK_EQUAL(c.allocated >= 1, e[2].dsp != nullptr);
            CHECK_EQUAL(c.allocated >= 2, e[3].dsp != nullptr);
            CHECK(e[4].dsp == nullptr);
            CHECK(e[2].sideChainBuffer == e[0].sideChainBuffer);
            CHECK_EQUAL(0u, capture.Count());
            Destroy(memory);
        }
    }

    TEST_FIXTURE(MixerRuntimeFixture, Sends_TwoSendsAddUpInOneReceive)
    {
        // Master <- Music, Voice, FX; Music and Voice send to FX's receive.
        TestMixer m = TestMixer::Basic();
        GroupConstant child;
        child.parentConstantIndex = 0;
        child.volumeIndex = 2;
        child.pitchIndex = 3;
        m.groups = {m.groups[0], m.groups[1], child, child};
        m.groupNames = std::string("Master\0Music\0Voice\0FX\0", 23);
        m.snapshots[0].values = {0.0f, 1.0f, 0.0f, 1.0f};
        TestEffect music = Effect(kMixerEffectTypeSend, 1, 0);
        music.sendTarget = 2;
        TestEffect voice = Effect(kMixerEffectTypeSend, 2, 0);
        voice.sendTarget = 2;
        m.effects = {music, voice, Effect(kMixerEffectTypeReceive, 3)};
        m.sideChains = 1;
        AudioMixerConstant& constant = Build(m);
        AudioMixerMemory& memory = Create(constant);
        AssignOutputGroup(constant, memory, manager->GetChannelGroup_FX_UseVolume());
        PlayConstant(0.25f, memory.channelGroups[1]);
        PlayConstant(0.125f, memory.channelGroups[2]);
        system->stepOutput(6);
        // Each plays dry once and once more through the receive.
        CHECK_CLOSE(2.0f * (0.25f + 0.125f), SteadyLeft(*this), 1e-5f);
    }

    TEST_FIXTURE(MixerRuntimeFixture, WetDry_ConnectionsFollowTheWetLevelAndThePreviousEffect)
    {
        TestMixer m = TestMixer::Basic();
        m.snapshots[0].values = {0.0f, 1.0f, 0.0f, 1.0f, -6.0f, -12.0f};
        TestEffect first = Effect(audiokit::kDSPTypeDistortion, 1, 4);
        TestEffect second = Effect(audiokit::kDSPTypeEcho, 1, 5);
        second.previous = 0;
        m.effects = {first, second};
        AudioMixerConstant& constant = Build(m);
        AudioMixerMemory& memory = Create(constant);
        const EffectMemory& a = memory.effectMemory[0];
        const EffectMemory& b = memory.effectMemory[1];
        REQUIRE CHECK(a.wetConnection != nullptr && a.dryConnection != nullptr);
        REQUIRE CHECK(b.wetConnection != nullptr && b.dryConnection != nullptr);
        const float wetA = AudioMixerDecibelToGain(-6.0f), wetB = AudioMixerDecibelToGain(-12.0f);
        float mix = 0.0f;
        a.wetConnection->getMix(&mix);
        CHECK_EQUAL(wetA, mix);
        a.dryConnection->getMix(&mix);
        CHECK_CLOSE(1.0f - wetA, mix, 1e-6f);
        b.wetConnection->getMix(&mix);
        CHECK_EQUAL(wetB, mix);
        // The second effect's dry path carries the first effect's unit output.
        b.dryConnection->getMix(&mix);
        CHECK_CLOSE((1.0f - wetB) * wetA, mix, 1e-6f);
        CHECK_EQUAL(wetA, a.wetLevel);
    }

    TEST_FIXTURE(MixerRuntimeFixture, FindChannelGroup_UnknownIsNullAndMutedIsTheHoldingGroup)
    {
        AudioMixerConstant& constant = Build(TestMixer::Basic());
        AudioMixerMemory& memory = Create(constant);
        CHECK(FindChannelGroup(constant, memory, mixertest::MixerTestGUID(1, 7)) == nullptr);
        const NorvoGUID music = constant.groupGUIDs[1];
        CHECK(FindChannelGroup(constant, memory, music) == memory.channelGroups[1]);
        SetResultingMuteState(constant, memory, 1, true);
        CHECK(FindChannelGroup(constant, memory, music) == memory.muteGroup);
        SetResultingMuteState(constant, memory, 1, false);
        CHECK(FindChannelGroup(constant, memory, music) == memory.channelGroups[1]);
    }

    TEST_FIXTURE(MixerRuntimeFixture, Destroy_ReturnsEveryBlockAndEveryGroup)
    {
        TestMixer m = TestMixer::Basic();
        m.effects = {Effect(kMixerEffectTypeReceive, 0), Effect(kMixerEffectTypeEmbeddedFader, 1),
                     Effect(kMixerEffectTypeDuckVolume, 1)};
        m.sideChains = 2;
        AudioMixerConstant& constant = Build(m);
        audiokit::ChannelGroup* kitMaster = manager->GetChannelGroup_FMODMaster();
        int groupsBefore = 0;
        kitMaster->getNumGroups(&groupsBefore);
        const int blocksBefore = allocator.GetLiveBlockCount();
        AudioMixerMemory& memory = Create(constant, 0, true);
        CHECK(allocator.GetLiveBlockCount() > blocksBefore);
        Destroy(memory);
        CHECK_EQUAL(blocksBefore, allocator.GetLiveBlockCount());
        int groupsAfter = 0;
        kitMaster->getNumGroups(&groupsAfter);
        CHECK_EQUAL(groupsBefore, groupsAfter);
    }
}
