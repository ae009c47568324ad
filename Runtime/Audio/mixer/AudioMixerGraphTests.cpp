// Building a mixer's graph in the kit: groups under the holding group, each
// group's chain, side chains, wet/dry pairs, and what the built graph sounds like.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Audio/mixer/AudioMixerTestFixture.h"
#include "Platform/AudioKit/testing/AudioKitToneMeter.h"
#include <cmath>

using namespace audio::mixer;
using mixertest::MixerRuntimeFixture;
using mixertest::TestEffect;
using mixertest::TestMixer;

namespace
{
    // A mixer with a single group. Its volumeIndex and pitchIndex point into the snapshot's value
    // list, so slot 0 holds its volume of 0 dB and slot 1 its pitch of 1.
    TestMixer MasterOnly()
    {
        TestMixer m;
        GroupConstant master;
        master.volumeIndex = 0;
        master.pitchIndex = 1;
        m.groups = {master};
        // The explicit length keeps the closing zero, which ends each name in the packed table:
        // "Master" is 6 characters, plus the zero makes 7. Without it std::string would stop
        // before that zero.
        m.groupNames = std::string("Master\0", 7);
        m.snapshots = {{"Snapshot", {0.0f, 1.0f}, {}, {}}};
        m.snapshotNames = std::string("Snapshot\0", 9);
        return m;
    }

    // `wetMix` is an index into the snapshot values, not a level. Left out, it stays
    // kNoEffectIndex.
    TestEffect Effect(std::int32_t type, std::uint32_t group, std::uint32_t wetMix = kNoEffectIndex)
    {
        TestEffect e;
        e.type = type;
        e.group = group;
        e.wetMixLevel = wetMix;
        return e;
    }

    // Takes the last sample of everything mixed so far, so the start of playback doesn't count.
    // With nothing mixed it gives -1, which no caller here expects, so an empty mix fails its
    // check.
    float SteadyLeft(MixerRuntimeFixture& f)
    {
        const std::vector<float> left = f.MixedLeft();
        return left.empty() ? -1.0f : left.back();
    }
}

namespace MixerGraphTestsDetail
{
    // Every kit type the kit makes: all of 1 to 18 but the plug-in hosts 13 and 14.
    const std::vector<int> kKitTypes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18};

    // Covers samples from `from` up to but not including `to`; an empty range gives 0 instead of a
    // division by zero. `to` isn't checked against the size, so callers must keep it within the
    // vector.
    double Rms(const std::vector<float>& samples, size_t from, size_t to)
    {
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += double(samples[i]) * samples[i];
        return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
    }

    // Looks at the second half only, so that an effect's settling at the start can't set the peak.
    float Peak(const std::vector<float>& samples)
    {
        float peak = 0.0f;
        for (size_t i = samples.size() / 2; i < samples.size(); ++i)
            peak = std::fmax(peak, std::fabs(samples[i]));
        return peak;
    }

    // The loudest over the quietest 5 ms of the second half.
    double EnvelopeSwing(const std::vector<float>& samples)
    {
        double loudest = 0.0, quietest = 1e9;
        // Windows don't overlap, and a partial one at the end is dropped. For 48000 samples they
        // start at 24000, which gives 100 windows of 240 samples.
        for (size_t from = samples.size() / 2; from + 240 <= samples.size(); from += 240)
        {
            const double level = Rms(samples, from, from + 240);
            loudest = std::fmax(loudest, level);
            quietest = std::fmin(quietest, level);
        }
        // A silent window would divide by zero, so it counts as a huge swing. A steady 2000 Hz
        // tone fits ten whole cycles in each window and comes out near 1.
        return quietest > 0.0 ? loudest / quietest : 1e9;
    }

    // One second of `tone`, looped, through the Music group of a mixer with
    // `effect` (none: dry) whose parameters take `parameters`; its left channel.
    std::vector<float> RenderTone(MixerRuntimeFixture& f, const TestEffect* effect, const std::vector<float>& parameters,
                                  const std::vector<float>& tone)
    {
        TestMixer m = TestMixer::Basic();
        // Both groups at 0 dB and pitch 1, so that a dry render keeps the tone's own level and a
        // wet one differs by the effect alone.
        m.snapshots[0].values = {0.0f, 1.0f, 0.0f, 1.0f};
        if (effect != nullptr)
        {
            // Works on a copy, because the parameter indices added below belong to this mixer's
            // value list only.
            TestEffect e = *effect;
            for (float value : parameters)
            {
                // An effect parameter is stored as an index into the snapshot values. The index is
                // taken before the value is appended: the groups use slots 0 to 3, so the first
                // parameter gets 4, the next 5.
                e.parameters.push_back(std::uint32_t(m.snapshots[0].values.size()));
                m.snapshots[0].values.push_back(value);
            }
            m.effects = {e};
        }
        AudioMixerConstant& constant = f.Build(m);
        AudioMixerMemory& memory = f.Create(constant);
        AssignOutputGroup(constant, memory, f.manager->GetChannelGroup_FX_UseVolume());
        // The mix keeps growing while the fixture lives, and one test renders many times. This
        // count marks where the present render begins.
        const size_t before = f.MixedLeft().size();
        audiokit::Channel* channel = f.PlayLooping(tone, memory.channelGroups[1]);
        UpdateAudioMixerMemory(constant, memory, 0.0f, f.system, 0.0f);
        // The division rounds down, so one more block makes sure a full second is there. With
        // blocks of 1024 frames, for example, 46 would give 47104 frames and 47 give 48128.
        f.system->stepOutput(48000 / MixerRuntimeFixture::kBlock + 1);
        std::vector<float> left = f.MixedLeft();
        // The offset is capped at the vector's size, so the erase can't run past its end.
        left.erase(left.begin(), left.begin() + std::ptrdiff_t(before < left.size() ? before : left.size()));
        // Cuts the surplus of the last block, or pads with zeros, so that dry and wet renders have
        // the same length and can be compared from the same positions.
        left.resize(48000);
        // The tone loops and wouldn't end by itself, so it is stopped before the groups are
        // destroyed.
        if (channel != nullptr)
            channel->stop();
        f.Destroy(memory);
        return left;
    }
}

SUITE(AudioMixerGraphTests)
{
    TEST_FIXTURE(MixerRuntimeFixture, MasterOnly_OneGroupUnderTheMutedHoldingGroupWithOneMeteringFader)
    {
        // REQUIRE ends the test when the check fails, so the code below never runs with a null
        // system.
        REQUIRE CHECK(system != nullptr);
        AudioMixerConstant& constant = Build(MasterOnly());
        AudioMixerMemory& memory = Create(constant);
        audiokit::ChannelGroup* master = memory.channelGroups[0];
        CHECK_EQUAL("Master", GroupName(master));
        // A new master hangs under the muted holding group; AssignOutputGroup below is what moves
        // it to an audible parent.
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
        // At 0 dB the gain is 1, so the constant 0.5 must arrive unchanged.
        CHECK_CLOSE(0.5f, SteadyLeft(*this), 1e-6f);
    }

    TEST_FIXTURE(MixerRuntimeFixture, EmbeddedFader_TakesTheGroupsVolumeInsteadOfAMeteringFader)
    {
        TestMixer m = TestMixer::Basic(); // Music at -6 dB
        m.effects = {Effect(kMixerEffectTypeEmbeddedFader, 1)};
        AudioMixerConstant& constant = Build(m);
        AudioMixerMemory& memory = Create(constant);
        // The group with its own fader gets no metering one, while the master, which has no such
        // effect, still does.
        CHECK(memory.groupVUDSPs[1] == nullptr);
        CHECK(memory.groupVUDSPs[0] != nullptr);
        CHECK(Chain(memory.channelGroups[1]) == std::vector<std::string>{"EmbeddedFader"});
        // Exactly one of the two data blocks may apply the group's volume. If both carried the
        // flag, -6 dB would be applied twice.
        CHECK(memory.faderData[1].flags & ChannelGroupData::kApplyGain);
        CHECK_EQUAL(0, memory.vuData[1].flags & ChannelGroupData::kApplyGain);
        CHECK_EQUAL(AudioMixerDecibelToGain(-6.0f), memory.faderData[1].gain);
        CHECK(memory.faderData[1].holdSamples == 96000);

        AssignOutputGroup(constant, memory, manager->GetChannelGroup_FX_UseVolume());
        PlayConstant(0.5f, memory.channelGroups[1]);
        system->stepOutput(4);
        // The gain for -6 dB is about 0.501, so 0.5 comes out near 0.251. Applied twice it would
        // be near 0.126 and fail.
        CHECK_CLOSE(0.5f * AudioMixerDecibelToGain(-6.0f), SteadyLeft(*this), 1e-6f);
    }

    TEST_FIXTURE(MixerRuntimeFixture, StartSnapshot_IsClampedIntoTheSnapshots)
    {
        TestMixer m = TestMixer::Basic();
        // Differs from the first snapshot only in slot 2, Music's volume, so that slot tells which
        // snapshot was loaded.
        m.snapshots.push_back({"Loud", {0.0f, 1.0f, 6.0f, 1.0f}, {}, {}});
        m.snapshotNames += std::string("Loud\0", 5);
        AudioMixerConstant& constant = Build(m);
        const struct
        {
            // With two snapshots the valid indices are 0 and 1: -3 is raised to 0 and 9 lowered to
            // 1.
            int asked, started;
        } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {9, 1}};
        for (const auto& c : cases)
        {
            AudioMixerMemory& memory = Create(constant, c.asked);
            CHECK_EQUAL(c.started, memory.targetSnapshot);
            // Checks the values as well as the index, since a clamped index with the wrong
            // snapshot's values would otherwise pass.
            CHECK_EQUAL(c.started == 0 ? -6.0f : 6.0f, memory.liveValues[2]);
            Destroy(memory);
        }
    }

    TEST_FIXTURE(MixerRuntimeFixture, MissingPlugin_IsReportedOnceAndTheRestOfTheChainWorks)
    {
        TestMixer m = TestMixer::Basic();
        // The unknown effect sits between two working ones, so the test shows that a failure
        // neither ends the chain early nor drops what follows.
        m.effects = {Effect(audiokit::kDSPTypeLowPass, 1), Effect(1000, 1), Effect(audiokit::kDSPTypeEcho, 1)};
        m.pluginNames = std::string("NoSuchEffect\0", 13);
        AudioMixerConstant& constant = Build(m);
        // Capturing starts after Build, so only messages logged from Create on are counted.
        logtest::LogCapture capture;
        AudioMixerMemory& memory = Create(constant);
        CHECK_EQUAL(1u, capture.Count());
        CHECK(capture.Text().find("Audio effect NoSuchEffect could not be found. Check that the project contains the "
                                  "correct native audio plugin libraries and that the importer settings are set up "
                                  "correctly.") != std::string::npos);
        // The failed effect keeps its slot with a null dsp, so effectMemory indices still match
        // those of the mixer's effect list. Code that walks the slots must expect null.
        CHECK(memory.effectMemory[1].dsp == nullptr);
        CHECK(Chain(memory.channelGroups[1]) == (std::vector<std::string>{"FMOD Lowpass", "FMOD Echo", "VUFader"}));
    }

    TEST_FIXTURE(MixerRuntimeFixture, EveryKitType_LoadsWithoutAWordAndPlays)
    {
        // Master and four groups under it, the sixteen kit types spread over them.
        TestMixer m = TestMixer::Basic();
        // The new groups are copies of Music and so share its value slots until the loop below
        // gives each its own.
        m.groups.resize(5, m.groups[1]);
        for (std::uint32_t g = 1; g < 5; ++g)
        {
            // Group g takes slots 2g and 2g + 1: group 1 uses 2 and 3, group 4 uses 8 and 9. The
            // snapshot therefore needs ten values.
            m.groups[g].volumeIndex = 2 * g;
            m.groups[g].pitchIndex = 2 * g + 1;
        }
        m.groupNames = std::string("Master\0A\0B\0C\0D\0", 15);
        m.snapshots[0].values = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
        const std::vector<int> types = MixerGraphTestsDetail::kKitTypes;
        // The remainder deals the types out in turn to groups 1 to 4, so sixteen types make four
        // per group.
        for (size_t i = 0; i < types.size(); ++i)
            m.effects.push_back(Effect(types[i], std::uint32_t(1 + i % 4)));
        AudioMixerConstant& constant = Build(m);
        logtest::LogCapture capture;
        AudioMixerMemory& memory = Create(constant);
        AssignOutputGroup(constant, memory, manager->GetChannelGroup_FX_UseVolume());
        for (std::uint32_t g = 1; g < 5; ++g)
            PlayLooping(audiokit_testing::SineFrames(1, 48000, 4800, 1000.0f, 0.25f), memory.channelGroups[g]);
        UpdateAudioMixerMemory(constant, memory, 0.0f, system, 0.0f);
        system->stepOutput(40);
        CHECK_EQUAL(0u, capture.Count());
        for (size_t i = 0; i < types.size(); ++i)
        {
            // Starts as unknown, so a getType that writes nothing can't pass for the expected
            // type.
            audiokit::DSPType type = audiokit::kDSPTypeUnknown;
            REQUIRE CHECK(memory.effectMemory[i].dsp != nullptr);
            memory.effectMemory[i].dsp->getType(&type);
            CHECK_EQUAL(types[i], int(type));
        }
        const std::vector<float> left = MixedLeft();
        REQUIRE CHECK(left.size() >= 40u * kBlock);
        // Counts NaN and infinite samples and checks the total once, instead of reporting a
        // failure for every bad sample.
        int notFinite = 0;
        for (float v : left)
            notFinite += !std::isfinite(v);
        CHECK_EQUAL(0, notFinite);
        // Finite output could still be silence, so the second half must also carry real signal.
        CHECK(MixerGraphTestsDetail::Rms(left, left.size() / 2, left.size()) > 0.05);
    }

    TEST_FIXTURE(MixerRuntimeFixture, KitEffects_ChangeATonePlayedThroughTheMixerAsTheySay)
    {
        using MixerGraphTestsDetail::Rms;
        using audiokit_testing::ToneAmplitude;
        // Each case renders its tone twice, without and with the effect, and hands both to
        // `heard`. The lambdas capture nothing, which lets them convert to a plain function
        // pointer.
        struct Case
        {
            const char* what;
            int type;
            std::vector<float> parameters;
            std::vector<float> tone; // one loop, 4800 frames: 10 Hz bins fit it exactly
            // True when the effect did as it says, given the dry and wet left channels.
            bool (*heard)(const std::vector<float>& dry, const std::vector<float>& wet);
        };
        std::vector<float> twoTones = audiokit_testing::SineFrames(1, 48000, 4800, 1000.0f, 0.25f);
        const std::vector<float> high = audiokit_testing::SineFrames(1, 48000, 4800, 8000.0f, 0.25f);
        // Two tones at 0.25 each can't add up beyond 0.5, which leaves the 1 kHz one room below
        // full scale when it is tripled.
        for (size_t i = 0; i < twoTones.size(); ++i)
            twoTones[i] += high[i];
        const Case cases[] = {
            {"flange sweeps its notches through a steady tone", audiokit::kDSPTypeFlange, {0.5f, 0.5f, 1.0f, 2.0f},
             audiokit_testing::SineFrames(1, 48000, 4800, 2000.0f, 0.5f),
             [](const std::vector<float>& dry, const std::vector<float>& wet) {
                 // The limit on the dry tone proves that the swing comes from the effect and not
                 // from the source or the measuring.
                 return MixerGraphTestsDetail::EnvelopeSwing(dry) < 1.05 && MixerGraphTestsDetail::EnvelopeSwing(wet) > 3.0;
             }},
            {"normalize lifts a quiet tone's peak to full scale", audiokit::kDSPTypeNormalize, {100.0f, 0.01f, 20.0f},
             audiokit_testing::SineFrames(1, 48000, 4800, 440.0f, 0.25f),
             [](const std::vector<float>& dry, const std::vector<float>& wet) {
                 // Checking the dry peak too shows that the tone really went in at 0.25, so
                 // reaching 1.0 means a fourfold lift.
                 return std::fabs(MixerGraphTestsDetail::Peak(dry) - 0.25f) < 0.01f &&
                        std::fabs(MixerGraphTestsDetail::Peak(wet) - 1.0f) < 0.01f;
             }},
            {"the EQ lifts its band threefold and leaves 8 kHz", audiokit::kDSPTypeParamEQ, {1000.0f, 1.0f, 3.0f}, twoTones,
             [](const std::vector<float>& dry, const std::vector<float>& wet) {
                 // Measures 4800 samples starting 9600 before the end, well after the effect has
                 // started. In one second of 48000 samples that is 38400 up to 43200.
                 const size_t from = wet.size() - 9600;
                 // Dividing wet by dry cancels the tone's own level, so the ratio is the gain at
                 // that frequency.
                 const double band = ToneAmplitude(wet, from, 4800, 1000.0, 48000) / ToneAmplitude(dry, from, 4800, 1000.0, 48000);
                 const double other = ToneAmplitude(wet, from, 4800, 8000.0, 48000) / ToneAmplitude(dry, from, 4800, 8000.0, 48000);
                 return std::fabs(band - 3.0) < 0.05 && std::fabs(other - 1.0) < 0.03;
             }},
            {"pitch 2 moves 440 Hz to 880 Hz", audiokit::kDSPTypePitchShift, {2.0f},
             audiokit_testing::SineFrames(1, 48000, 4800, 440.0f, 0.5f),
             [](const std::vector<float>& dry, const std::vector<float>& wet) {
                 const size_t from = wet.size() - 9600;
                 // Exact comparison works because both 440 and 880 are multiples of the 10 Hz bin
                 // width.
                 return audiokit_testing::LoudestFrequency(dry, from, 4800, 48000) == 440.0 &&
                        audiokit_testing::LoudestFrequency(wet, from, 4800, 48000) == 880.0 &&
                        ToneAmplitude(wet, from, 4800, 880.0, 48000) > 0.35 &&
                        ToneAmplitude(wet, from, 4800, 440.0, 48000) < 0.02;
             }},
            {"a full-scale tone 17 dB over a -20 dB threshold comes out 17/4 dB over it",
             audiokit::kDSPTypeCompressor, {-20.0f, 4.0f, 20.0f, 20.0f, 0.0f},
             audiokit_testing::SineFrames(1, 48000, 4800, 1000.0f, 1.0f),
             [](const std::vector<float>& dry, const std::vector<float>& wet) {
                 const size_t from = wet.size() - 9600;
                 // A sine of amplitude 1 has an RMS of 0.707, or -3.01 dB; the check on `in`
                 // confirms this before `out` is judged.
                 const double in = 20.0 * std::log10(Rms(dry, from, dry.size()));
                 const double out = 20.0 * std::log10(Rms(wet, from, wet.size()));
                 // Above the threshold the excess is divided by the ratio: -3.01 dB is 16.99 over
                 // -20, a quarter of that is 4.25, so about -15.75 dB is expected.
                 return std::fabs(in + 3.01) < 0.05 && std::fabs(out - (-20.0 + (in + 20.0) / 4.0)) < 0.3;
             }},
            {"a tone under the compressor's threshold passes as it is", audiokit::kDSPTypeCompressor,
             {-20.0f, 4.0f, 20.0f, 20.0f, 0.0f}, audiokit_testing::SineFrames(1, 48000, 4800, 1000.0f, 0.05f),
             [](const std::vector<float>& dry, const std::vector<float>& wet) {
                 // Amplitude 0.05 has an RMS near -29 dB, about 9 dB under the threshold, so wet
                 // and dry should match.
                 const size_t from = wet.size() - 9600;
                 return std::fabs(Rms(wet, from, wet.size()) / Rms(dry, from, dry.size()) - 1.0) < 0.01;
             }},
        };
        for (const Case& c : cases)
        {
            // With no effect the parameters are ignored, so this is the reference for the wet
            // render below.
            const std::vector<float> dry = MixerGraphTestsDetail::RenderTone(*this, nullptr, c.parameters, c.tone);
            const TestEffect effect = Effect(c.type, 1);
            const std::vector<float> wet = MixerGraphTestsDetail::RenderTone(*this, &effect, c.parameters, c.tone);
            REQUIRE CHECK(dry.size() == wet.size() && wet.size() >= 48000u);
            if (!c.heard(dry, wet))
                CHECK(!c.what); // names the case that failed
        }
    }

    TEST_FIXTURE(MixerRuntimeFixture, AKitTypeTheKitLeavesOut_LogsBothMessagesAndIsLeftOut)
    {
        TestMixer m = TestMixer::Basic();
        m.effects = {Effect(13, 1)}; // a plug-in host type
        AudioMixerConstant& constant = Build(m);
        logtest::LogCapture capture;
        AudioMixerMemory& memory = Create(constant);
        CHECK(memory.effectMemory[0].dsp == nullptr);
        CHECK(capture.Text().find("Could not initialise internal audio effect") != std::string::npos);
        CHECK(capture.Text().find("AudioMixer: Instantiation of DSP effect of type 13 failed. The target platform does "
                                  "not seem to support it.") != std::string::npos);
    }

    TEST_FIXTURE(MixerRuntimeFixture, SideChains_GoOnlyToReadersAndNeverPastTheBuffersCount)
    {
        TestMixer m = TestMixer::Basic();
        // The last argument is a value slot: slot 0 holds 0 dB, so the send passes its signal at
        // full level.
        TestEffect send0 = Effect(kMixerEffectTypeSend, 1, 0);
        // sendTarget is a position in m.effects, where the two receives stand at 0 and 1.
        send0.sendTarget = 0;
        TestEffect send1 = Effect(kMixerEffectTypeSend, 1, 0);
        send1.sendTarget = 1;
        TestEffect sendNowhere = Effect(kMixerEffectTypeSend, 1, 0);
        m.effects = {Effect(kMixerEffectTypeReceive, 0), Effect(kMixerEffectTypeReceive, 0), send0, send1, sendNowhere};
        const struct
        {
            // The buffers made are the smaller of the stored count and the number of receives,
            // which is two here. A stored 0xFFFFFFFF therefore gives 2 and not a vast allocation.
            std::uint32_t stored, allocated;
        } cases[] = {{1, 1}, {2, 2}, {0xFFFFFFFFu, 2}, {0, 0}};
        for (const auto& c : cases)
        {
            m.sideChains = c.stored;
            AudioMixerConstant& constant = Build(m);
            logtest::LogCapture capture;
            AudioMixerMemory& memory = Create(constant);
            CHECK_EQUAL(c.allocated, memory.sideChainCount);
            // The size of one buffer doesn't depend on how many there are, so it holds even in the
            // case that allocates none.
            CHECK_EQUAL(2u * std::uint32_t(kBlock), memory.sideChainFloats);
            const EffectMemory* e = memory.effectMemory;
            // The first receive uses the start of the shared allocation. The null test is needed
            // because with no buffers both pointers are null and would compare equal.
            CHECK_EQUAL(c.allocated >= 1, e[0].sideChainBuffer == memory.sideChainBuffers && e[0].sideChainBuffer != nullptr);
            CHECK_EQUAL(c.allocated >= 2, e[1].sideChainBuffer != nullptr);
            // A send whose target got no buffer, or that names none, is left out without a word.
            CHECK_EQUAL(c.allocated >= 1, e[2].dsp != nullptr);
            CHECK_EQUAL(c.allocated >= 2, e[3].dsp != nullptr);
            CHECK(e[4].dsp == nullptr);
            // Send and receive meet in the same buffer; with none allocated both are null.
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
        // The braces copy the old groups before the vector is replaced, so reading m.groups on the
        // right is fine.
        m.groups = {m.groups[0], m.groups[1], child, child};
        m.groupNames = std::string("Master\0Music\0Voice\0FX\0", 23);
        // Music, Voice and FX all read their volume from slot 2, so this one 0 dB brings all three
        // to a gain of 1.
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
        // Music's 0.25 and Voice's 0.125 make 0.375 dry. The receive adds the same sum again, so
        // 0.75 is expected; a receive that kept only one send would fall short.
        PlayConstant(0.25f, memory.channelGroups[1]);
        PlayConstant(0.125f, memory.channelGroups[2]);
        system->stepOutput(6);
        // Each plays dry once and once more through the receive.
        CHECK_CLOSE(2.0f * (0.25f + 0.125f), SteadyLeft(*this), 1e-5f);
    }

    TEST_FIXTURE(MixerRuntimeFixture, WetDry_ConnectionsFollowTheWetLevelAndThePreviousEffect)
    {
        TestMixer m = TestMixer::Basic();
        // Slots 4 and 5 hold the wet levels of the two effects, -6 and -12 dB, apart from the
        // groups' own values.
        m.snapshots[0].values = {0.0f, 1.0f, 0.0f, 1.0f, -6.0f, -12.0f};
        TestEffect first = Effect(audiokit::kDSPTypeDistortion, 1, 4);
        TestEffect second = Effect(audiokit::kDSPTypeEcho, 1, 5);
        // Names the effect before it by its position in m.effects; this is what makes the second
        // dry mix depend on the first wet level.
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
        // The dry share is what the wet one leaves of 1: about 1 - 0.501 = 0.499.
        CHECK_CLOSE(1.0f - wetA, mix, 1e-6f);
        b.wetConnection->getMix(&mix);
        CHECK_EQUAL(wetB, mix);
        // The second effect's dry path carries the first effect's unit output.
        b.dryConnection->getMix(&mix);
        // With wetA near 0.501 and wetB near 0.251 this is 0.749 * 0.501, about 0.375. Without the
        // first effect's level it would be 0.749.
        CHECK_CLOSE((1.0f - wetB) * wetA, mix, 1e-6f);
        CHECK_EQUAL(wetA, a.wetLevel);
    }

    TEST_FIXTURE(MixerRuntimeFixture, FindChannelGroup_UnknownIsNullAndMutedIsTheHoldingGroup)
    {
        AudioMixerConstant& constant = Build(TestMixer::Basic());
        AudioMixerMemory& memory = Create(constant);
        // A GUID that matches no group gives null, whereas a known but muted group below gives the
        // holding group. Callers can tell the two apart.
        CHECK(FindChannelGroup(constant, memory, mixertest::MixerTestGUID(1, 7)) == nullptr);
        const NorvoGUID music = constant.groupGUIDs[1];
        CHECK(FindChannelGroup(constant, memory, music) == memory.channelGroups[1]);
        SetResultingMuteState(constant, memory, 1, true);
        CHECK(FindChannelGroup(constant, memory, music) == memory.muteGroup);
        // Muting changes only what the lookup returns; once it is lifted, the same group comes
        // back.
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
        // Counted after Build, so the constant's own blocks are in both totals and only those of
        // the runtime memory can make a difference.
        const int blocksBefore = allocator.GetLiveBlockCount();
        AudioMixerMemory& memory = Create(constant, 0, true);
        // Proves that Create allocated something; otherwise equal counts at the end would say
        // nothing about Destroy.
        CHECK(allocator.GetLiveBlockCount() > blocksBefore);
        Destroy(memory);
        CHECK_EQUAL(blocksBefore, allocator.GetLiveBlockCount());
        int groupsAfter = 0;
        kitMaster->getNumGroups(&groupsAfter);
        CHECK_EQUAL(groupsBefore, groupsAfter);
    }
}
