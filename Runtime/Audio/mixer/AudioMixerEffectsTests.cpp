// The mixer's own units, called as the effect host calls them: the fader's
// ramp and meters, send and receive through a side chain, and the ducking
// compressor.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/mixer/AudioMixerEffects.h"
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include <cmath>
#include <cstring>
#include <vector>

using namespace audio::mixer;

namespace
{
    // The callbacks read and write through effectData, so what it points to must outlive the
    // returned state, and a test sees their changes in its own object. Fields not set here stay 0
    // or null.
    NorvoAudioEffectState MixerTestState(void* effectData, float* sideChain = nullptr, unsigned rate = 48000)
    {
        NorvoAudioEffectState state;
        std::memset(&state, 0, sizeof(state));
        state.structsize = sizeof(state);
        state.samplerate = rate;
        state.effectdata = effectData;
        state.sidechainbuffer = sideChain;
        return state;
    }

    ChannelGroupData MixerTestFader(float gain, float currentGain, std::int32_t flags)
    {
        ChannelGroupData data;
        std::memset(&data, 0, sizeof(data));
        data.gain = gain;
        data.currentGain = currentGain;
        data.flags = flags;
        return data;
    }

    std::vector<float> MixerTestNoise(size_t samples)
    {
        std::vector<float> v(samples);
        unsigned seed = 12345;
        for (float& x : v)
        {
            // Unsigned arithmetic wraps by definition, so the sequence is the same on each run.
            // After the shift the value fits in 23 bits and is not negative as an int; % 2001 -
            // 1000 gives -1000 to 1000, and the division brings that to about -0.81 to 0.81.
            seed = seed * 1103515245u + 12345u;
            x = float(int(seed >> 9) % 2001 - 1000) / 1234.5f;
        }
        return v;
    }

    // The target goes into wetLevel while sendLevel stays 0, so a send built here fades in from
    // silence over its first block unless the test sets sendLevel too. The receive and ducking
    // tests use the same helper for its buffer fields.
    EffectMemory MixerTestSend(float target, float* buffer, std::uint32_t floats)
    {
        EffectMemory memory;
        std::memset(&memory, 0, sizeof(memory));
        memory.wetLevel = target;
        memory.sideChainBuffer = buffer;
        memory.sideChainFloats = floats;
        return memory;
    }
}

SUITE(AudioMixerEffectsTests)
{
    TEST(Fader_SettledAtAGainOf1PassesBitExactAndASwitchedOffGainChangesNothing)
    {
        const std::vector<float> in = MixerTestNoise(256 * 2);
        // In the second row both gains lie 0.0005 from 1: the fader has to take them as 1 and copy
        // the samples, not ramp, and must leave currentGain at 0.9995. In the last two rows
        // kApplyGain is missing, so gains of 0.25 and 0 must have no effect.
        const struct
        {
            float gain, current;
            std::int32_t flags;
        } cases[] = {{1.0f, 1.0f, ChannelGroupData::kApplyGain},
                     {1.0005f, 0.9995f, ChannelGroupData::kApplyGain},
                     {0.25f, 0.5f, 0},
                     {0.0f, 0.0f, ChannelGroupData::kMeter}};
        for (const auto& c : cases)
        {
            ChannelGroupData data = MixerTestFader(c.gain, c.current, c.flags);
            NorvoAudioEffectState state = MixerTestState(&data);
            // The noise stays within 0.82 of zero, so a sample still at 7 shows that the callback
            // skipped it.
            std::vector<float> out(in.size(), 7.0f);
            AudioMixerFaderProcessCallback(&state, const_cast<float*>(in.data()), out.data(), 256, 2, 2);
            CHECK(std::memcmp(in.data(), out.data(), in.size() * sizeof(float)) == 0);
            CHECK_EQUAL(c.current, data.currentGain);
        }
    }

    TEST(Fader_ARiseFromZeroToOneGains1Over512PerFrameAndSettlesOnTheNextBlock)
    {
        ChannelGroupData data = MixerTestFader(1.0f, 0.0f, ChannelGroupData::kApplyGain);
        NorvoAudioEffectState state = MixerTestState(&data);
        std::vector<float> in(512 * 2, 1.0f), out(in.size());
        AudioMixerFaderProcessCallback(&state, in.data(), out.data(), 512, 2, 2);
        // The ramp starts at currentGain and adds 1/512 per frame, so frame 0 is silent, frame 100
        // has gain 0.1953 and frame 511 has 0.998; the target itself is reached only after the
        // last frame.
        for (int f : {0, 1, 100, 511})
        {
            CHECK_CLOSE(float(f) / 512.0f, out[size_t(f) * 2], 1e-6f);
            // Left and right must match exactly: the gain advances once per frame, not once per
            // interleaved sample.
            CHECK_EQUAL(out[size_t(f) * 2], out[size_t(f) * 2 + 1]);
        }
        CHECK_EQUAL(1.0f, data.currentGain);
        const std::vector<float> noise = MixerTestNoise(512 * 2);
        AudioMixerFaderProcessCallback(&state, const_cast<float*>(noise.data()), out.data(), 512, 2, 2);
        CHECK(std::memcmp(noise.data(), out.data(), noise.size() * sizeof(float)) == 0);
        // A later change ramps from where the ramp stands.
        data.gain = 0.5f;
        AudioMixerFaderProcessCallback(&state, in.data(), out.data(), 512, 2, 2);
        CHECK_CLOSE(1.0f, out[0], 1e-6f);
        CHECK_CLOSE(1.0f - 0.5f * 511.0f / 512.0f, out[511 * 2], 1e-6f);
    }

    TEST(Fader_MetersAtMostEightChannelsAndTracksTheLoudestForSuspension)
    {
        ChannelGroupData data = MixerTestFader(1.0f, 1.0f, ChannelGroupData::kMeter | ChannelGroupData::kTrackSuspend);
        data.meanSquareCoefficient = 1.0f; // follows each sample at once
        data.peakReleaseCoefficient = 0.5f;
        data.holdDecayCoefficient = 0.5f;
        data.holdSamples = 4;
        // The countdown is in frames: 100 - 64 leaves 36 after the first block, and the second
        // block stops at 0 instead of going to -28.
        data.suspendCountdown = 100;
        // Ten channels: channel c carries 0.1 x (c + 1); the ninth and tenth are not metered.
        const int width = 10;
        std::vector<float> in(size_t(64) * width);
        for (int f = 0; f < 64; ++f)
            for (int c = 0; c < width; ++c)
                in[size_t(f) * width + size_t(c)] = 0.1f * float(c + 1);
        std::vector<float> out(in.size());
        NorvoAudioEffectState state = MixerTestState(&data);
        AudioMixerFaderProcessCallback(&state, in.data(), out.data(), 64, width, width);
        // With meanSquareCoefficient at 1 the mean square is that of the last sample, so the
        // measured level equals the channel's constant value, for example 0.3 for channel 2.
        for (int c = 0; c < kMixerMeteredChannels; ++c)
        {
            CHECK_CLOSE(0.1f * float(c + 1), data.GetMeasuredVULevel(c), 1e-5f);
            CHECK_CLOSE(0.1f * float(c + 1), data.channels[c].peak, 1e-6f);
        }
        // An index equal to kMixerMeteredChannels asks for the loudest metered channel, here
        // channel 7 at 0.8; channels 8 and 9 at 0.9 and 1.0 do not count.
        CHECK_CLOSE(0.8f, data.GetMeasuredVULevel(kMixerMeteredChannels), 1e-5f);
        CHECK_CLOSE(0.8f, data.GetMeasuredPeakLevel(kMixerMeteredChannels), 1e-5f);
        // Suspension follows the loudest of all channels and counts the block down.
        CHECK_CLOSE(1.0f, data.suspendLevel, 1e-5f);
        CHECK_EQUAL(36, data.suspendCountdown);
        AudioMixerFaderProcessCallback(&state, in.data(), out.data(), 64, width, width);
        CHECK_EQUAL(0, data.suspendCountdown);
        // Suspended (-1) stays suspended.
        data.suspendCountdown = -1;
        AudioMixerFaderProcessCallback(&state, in.data(), out.data(), 64, width, width);
        CHECK_EQUAL(-1, data.suspendCountdown);
    }

    TEST(SendAndReceive_TwoRampedSendsAddInTheBufferAndTheReceiveAddsItToItsInput)
    {
        const unsigned frames = 64;
        const int channels = 2;
        const std::uint32_t floats = frames * channels;
        // A guard after the buffer: nothing may write past its floats.
        std::vector<float> buffer(floats + 16, 0.0f);
        const std::vector<float> in(floats, 0.5f);
        std::vector<float> out(floats);
        // Both sends share one buffer of 64 x 2 = 128 floats. The first ramps from 0 to 1; the
        // second already stands at its target of 0.5 and adds a steady 0.5 x 0.5 = 0.25.
        EffectMemory first = MixerTestSend(1.0f, buffer.data(), floats);
        EffectMemory second = MixerTestSend(0.5f, buffer.data(), floats);
        second.sendLevel = 0.5f;
        NorvoAudioEffectState a = MixerTestState(&first, buffer.data());
        NorvoAudioEffectState b = MixerTestState(&second, buffer.data());
        AudioMixerSendProcessCallback(&a, const_cast<float*>(in.data()), out.data(), frames, channels, channels);
        CHECK(std::memcmp(in.data(), out.data(), floats * sizeof(float)) == 0);
        AudioMixerSendProcessCallback(&b, const_cast<float*>(in.data()), out.data(), frames, channels, channels);
        // Unlike the fader, the send's ramp advances per float: entry 1 holds 0.5 x 1 / 128 + 0.25
        // = 0.2539 although it belongs to frame 0, and entry 64 holds 0.5.
        for (std::uint32_t i : {0u, 1u, 64u, floats - 1})
            CHECK_CLOSE(0.5f * float(i) / float(floats) + 0.25f, buffer[i], 1e-6f);
        CHECK_EQUAL(1.0f, first.sendLevel);
        CHECK_EQUAL(0.5f, second.sendLevel);
        for (size_t i = floats; i < buffer.size(); ++i)
            CHECK_EQUAL(0.0f, buffer[i]);

        EffectMemory target = MixerTestSend(0.0f, buffer.data(), floats);
        NorvoAudioEffectState receive = MixerTestState(&target, buffer.data());
        const std::vector<float> signal(floats, 0.125f);
        AudioMixerReceiveProcessCallback(&receive, const_cast<float*>(signal.data()), out.data(), frames, channels, channels);
        CHECK_CLOSE(0.125f + 0.25f, out[0], 1e-6f);
        CHECK_CLOSE(0.125f + buffer[floats - 1], out[floats - 1], 1e-6f);
    }

    TEST(SendAndReceive_ABlockLongerThanTheBufferTouchesOnlyTheBuffer)
    {
        const std::uint32_t floats = 32;
        std::vector<float> buffer(floats + 32, 0.0f);
        const std::vector<float> in(128, 1.0f);
        std::vector<float> out(128);
        // The block has 64 x 2 = 128 floats but the buffer only 32, so both callbacks must stop at
        // sideChainFloats. Equal wetLevel and sendLevel keep the gain at 1 without a ramp.
        EffectMemory send = MixerTestSend(1.0f, buffer.data(), floats);
        send.sendLevel = 1.0f;
        NorvoAudioEffectState state = MixerTestState(&send, buffer.data());
        AudioMixerSendProcessCallback(&state, const_cast<float*>(in.data()), out.data(), 64, 2, 2);
        CHECK_EQUAL(1.0f, buffer[floats - 1]);
        CHECK_EQUAL(0.0f, buffer[floats]);
        NorvoAudioEffectState receive = MixerTestState(&send, buffer.data());
        AudioMixerReceiveProcessCallback(&receive, const_cast<float*>(in.data()), out.data(), 64, 2, 2);
        CHECK_EQUAL(2.0f, out[floats - 1]);
        CHECK_EQUAL(1.0f, out[floats]);
    }

    TEST(Ducking_ParametersDetectorAndCurve)
    {
        const unsigned frames = 256;
        std::vector<float> sideChain(frames, 0.0f);
        EffectMemory memory = MixerTestSend(0.0f, sideChain.data(), frames);
        NorvoAudioEffectState state = MixerTestState(&memory, sideChain.data());
        REQUIRE CHECK_EQUAL(0, AudioMixerDuckingCreateCallback(&state));
        DuckingState* ducking = static_cast<DuckingState*>(state.effectdata);
        // Create swaps effectdata from the EffectMemory to a DuckingState of its own, so the
        // pointer has to be read after the call, not cached before it.
        REQUIRE CHECK(ducking != nullptr && ducking != static_cast<void*>(&memory));
        // Create leaves the threshold at 0 rather than at the parameter table's default of -10, so
        // a caller has to set the parameters afterwards.
        CHECK_EQUAL(0.0f, ducking->threshold);
        // In index order: threshold -20 dB and ratio 4 come first, the knee is at index 5 and the
        // side-chain mix at 6. Index 7 lies one past the table.
        const float parameters[] = {-20.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        for (int i = 0; i < 7; ++i)
            AudioMixerDuckingSetParameterCallback(&state, i, parameters[i]);
        AudioMixerDuckingSetParameterCallback(&state, 7, 99.0f); // ignored
        CHECK_EQUAL(-20.0f, ducking->threshold);
        CHECK_EQUAL(4.0f, ducking->ratio);

        // Sidechain mix 0 with attack 0: the detector follows the input at once.
        // Input at 0 dBFS is 20 dB over; with ratio 4 the gain is -15 dB.
        struct
        {
            float input, expectedGainDb;
        } cases[] = {{1.0f, -15.0f}, {0.1f, 0.0f}, {0.05f, 0.0f}};
        // The same unit runs through the rows, loud first. Release 0 lets the detector drop at
        // once, so the second row, 0.1 or exactly -20 dB, and the third, about -26 dB, come out
        // unchanged even after a ducked block.
        for (const auto& c : cases)
        {
            std::vector<float> in(frames, c.input), out(frames);
            AudioMixerDuckingProcessCallback(&state, in.data(), out.data(), frames, 1, 1);
            CHECK_CLOSE(std::pow(10.0f, c.expectedGainDb / 20.0f) * c.input, out[frames - 1], 1e-4f);
        }
        // Sidechain mix 1: only the side chain counts, so a loud side chain ducks a quiet input.
        AudioMixerDuckingSetParameterCallback(&state, 6, 1.0f);
        std::fill(sideChain.begin(), sideChain.end(), 1.0f);
        std::vector<float> quiet(frames, 0.05f), out(frames);
        AudioMixerDuckingProcessCallback(&state, quiet.data(), out.data(), frames, 1, 1);
        CHECK_CLOSE(0.05f * std::pow(10.0f, -15.0f / 20.0f), out[frames - 1], 1e-5f);

        // The readings land only where the caller has room.
        float readings[3] = {1.0f, 2.0f, 3.0f};
        // Reading 0 is the envelope in dB and reading 1 the applied gain in dB. With room for one,
        // the second entry must keep its old 2.0.
        AudioMixerDuckingGetFloatBufferCallback(&state, "ignored", readings, 1);
        CHECK_CLOSE(0.0f, readings[0], 1e-3f); // the envelope sits at 0 dB
        CHECK_EQUAL(2.0f, readings[1]);
        AudioMixerDuckingGetFloatBufferCallback(&state, "ignored", readings, 2);
        CHECK_CLOSE(-15.0f, readings[1], 1e-3f);
        CHECK_EQUAL(3.0f, readings[2]);

        CHECK_EQUAL(0, AudioMixerDuckingDestroyCallback(&state));
        CHECK(state.effectdata == nullptr);
    }

    TEST(Ducking_TheKneeBendsAroundTheThreshold)
    {
        // Knee 10 dB: at the threshold the curve sits between both straight parts.
        EffectMemory memory = MixerTestSend(0.0f, nullptr, 0);
        NorvoAudioEffectState state = MixerTestState(&memory);
        AudioMixerDuckingCreateCallback(&state);
        const float parameters[] = {-20.0f, 4.0f, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f};
        for (int i = 0; i < 7; ++i)
            AudioMixerDuckingSetParameterCallback(&state, i, parameters[i]);
        const float atThreshold = 0.1f;
        std::vector<float> in(64, atThreshold), out(64);
        AudioMixerDuckingProcessCallback(&state, in.data(), out.data(), 64, 1, 1);
        // 10 log10(x) = 0 at the threshold: C = knee, gain = 10^(0.025 slope C^2 / knee).
        const float slope = (1.0f / 4.0f - 1.0f) * 0.5f;
        // The slope is -0.375, so the exponent is 0.025 x -0.375 x 10 = -0.094 and the gain 0.806,
        // about -1.9 dB. With a knee of 0 the same input passes at gain 1, as the ducking test
        // above checks for 0.1.
        const float expected = std::pow(10.0f, 0.025f * slope * 10.0f * 10.0f / 10.0f);
        CHECK_CLOSE(expected * atThreshold, out[63], 1e-5f);
        AudioMixerDuckingDestroyCallback(&state);
    }

    TEST(Definitions_NamesFlagsAndTheDuckingTable)
    {
        // Flag 1 goes with the two units that read a side chain; Send writes into one and has 0.
        // Seven parameters match the indexes 0 to 6 that the ducking unit accepts.
        const struct
        {
            MixerEffectKind kind;
            const char* name;
            std::uint64_t flags;
            std::uint32_t parameters;
        } cases[] = {{kMixerEffectDuckVolume, "Duck Volume", 1, 7},
                     {kMixerEffectReceive, "Receive", 1, 0},
                     {kMixerEffectSend, "Send", 0, 0},
                     {kMixerEffectEmbeddedFader, "EmbeddedFader", 0, 0},
                     {kMixerEffectVUFader, "VUFader", 0, 0}};
        for (const auto& c : cases)
        {
            const NorvoAudioEffectDefinition d = MixerEffectDefinition(c.kind);
            CHECK_EQUAL(c.name, d.name);
            CHECK_EQUAL(c.flags, d.flags);
            CHECK_EQUAL(c.parameters, d.numparameters);
            // Both sizes pin the layout of the plug-in interface's records; a field added to
            // either struct can change them and then fails here.
            CHECK_EQUAL(136u, d.structsize);
            CHECK_EQUAL(64u, d.paramstructsize);
            CHECK(d.process != nullptr);
        }
        const NorvoAudioEffectDefinition ducking = MixerEffectDefinition(kMixerEffectDuckVolume);
        CHECK_EQUAL("Sidechain Mix", ducking.paramdefs[6].name);
        CHECK_EQUAL(100.0f, ducking.paramdefs[6].displayscale);
        CHECK_EQUAL(3.0f, ducking.paramdefs[2].displayexponent);
        CHECK_EQUAL(-10.0f, ducking.paramdefs[0].defaultval);
    }
}
