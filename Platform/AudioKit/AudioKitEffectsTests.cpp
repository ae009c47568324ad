// The built-in effect units, heard through the stepped WAV writer.
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTestFixture.h"
#include "Platform/AudioKit/testing/AudioKitToneMeter.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace audiokit;
using namespace audiokit_testing;

namespace AudioKitEffectsTestsDetail
{
// Each render uses up the system: it plays one sound, releases the unit and the system, then reads
// the file back. A test that renders again has to call StartWavWriter first, and must not touch
// the unit it passed in.
struct EffectKitFixture : KitFixture
{
    // Plays a mono sound through `dsp` on the master group for `blocks`
    // blocks of 1024 frames and returns the left channel written.
    std::vector<float> Render(const std::vector<float>& mono, DSP* dsp, int blocks)
    {
        // The written mix is interleaved stereo, so every second value is the left channel. The
        // loop condition leaves out a last value that has no partner.
        std::vector<float> left;
        const std::vector<float> written = RenderFrames(1, mono, dsp, blocks);
        for (size_t i = 0; i + 1 < written.size(); i += 2)
            left.push_back(written[i]);
        return left;
    }

    // The same for interleaved frames of `channels`; the stereo mix written.
    std::vector<float> RenderFrames(int channels, const std::vector<float>& frames, DSP* dsp, int blocks)
    {
        // The counter gives every load its own file name, so a later render in the same test can't
        // pick up an earlier sound.
        Sound* sound = Load("in" + std::to_string(renders++) + ".wav", MakeWav(channels, 48000, 32, frames));
        if (!sound)
            return {};
        // The unit joins the master group before the sound starts, so it processes the sound from
        // its very first frame; the tests depend on that when they compare by frame number.
        ChannelGroup* master = nullptr;
        system->getMasterChannelGroup(&master);
        if (dsp)
            master->addDSP(dsp, nullptr);
        Channel* channel = nullptr;
        system->playSound(kChannelFree, sound, false, &channel);
        system->stepOutput(blocks);
        if (dsp)
            dsp->release();
        system->release();
        // Cleared so that the released system isn't used or released again through this pointer.
        system = nullptr;
        return ReadFloatWav(wavPath);
    }

    // Null when the type can't be created, which is why callers check it. The unit belongs to the
    // caller until Render or an explicit release takes it.
    DSP* Make(DSPType type)
    {
        DSP* dsp = nullptr;
        system->createDSPByType(type, &dsp);
        return dsp;
    }

    int renders = 0;
};

// Divides by the requested span, not by the samples found, so a vector that is too short would
// read as quieter than it is. Callers check the size first and pass a span that isn't empty.
double EffectTestRms(const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to && i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

// Frames of an echoed impulse off its train: `dry` at 0, then `first`
// times `decay` to the k at every `delay` frames, silence between.
int EchoTrainMismatches(const std::vector<float>& out, size_t frames, float dry, size_t delay, float first, float decay)
{
    // The caller guarantees that the output holds at least this many frames. For a delay of 480,
    // frame 960 is repeat 2, so the exponent is 2 - 1 and the expected value is first times decay.
    // Silent frames are compared too, so stray output counts as a mismatch.
    int wrong = 0;
    for (size_t i = 0; i < frames; ++i)
    {
        float expected = 0.0f;
        if (i == 0)
            expected = dry;
        else if (i % delay == 0)
            expected = first * std::pow(decay, float(i / delay - 1));
        wrong += std::fabs(out[i] - expected) > 1e-6f;
    }
    return wrong;
}

float EffectTestPeak(const std::vector<float>& samples, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < to && i < samples.size(); ++i)
        peak = std::fmax(peak, std::fabs(samples[i]));
    return peak;
}
} // namespace AudioKitEffectsTestsDetail
using namespace AudioKitEffectsTestsDetail;

SUITE(AudioKitEffectsTests)
{
TEST_FIXTURE(EffectKitFixture, BuiltInTypes_HaveTheirNamesParametersAndType)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    struct Case
    {
        DSPType type;
        const char* name;
        int parameters;
    };
    // Each count has to match the rows of that type's parameter table, so adding a row there means
    // changing it here.
    const Case cases[] = {{kDSPTypeOscillator, "Oscillator", 2},      {kDSPTypeLowPass, "FMOD Lowpass", 2},
                          {kDSPTypeITLowPass, "IT Lowpass", 2},       {kDSPTypeHighPass, "FMOD Highpass", 2},
                          {kDSPTypeEcho, "FMOD Echo", 5},             {kDSPTypeFlange, "Flange", 4},
                          {kDSPTypeDistortion, "FMOD Distortion", 1}, {kDSPTypeNormalize, "Normalize", 3},
                          {kDSPTypeParamEQ, "ParamEQ", 3},            {kDSPTypePitchShift, "Pitch Shifter", 4},
                          {kDSPTypeChorus, "FMOD Chorus", 8},         {kDSPTypeITEcho, "IT Echo", 5},
                          {kDSPTypeCompressor, "Compressor", 5},      {kDSPTypeSFXReverb, "SFX Reverb", 14},
                          {kDSPTypeLowPassSimple, "Lowpass Simple", 1}};
    for (const Case& c : cases)
    {
        DSP* dsp = Make(c.type);
        REQUIRE CHECK(dsp != nullptr);
        // One byte more than 32 and zero-filled, so the text compared below is terminated even if
        // a name takes all 32.
        char name[33] = {};
        int count = 0;
        DSPType type = kDSPTypeUnknown;
        dsp->getInfo(name, nullptr, nullptr, nullptr, nullptr);
        dsp->getNumParameters(&count);
        dsp->getType(&type);
        // Converting to std::string makes this a comparison of text instead of two addresses.
        CHECK_EQUAL(c.name, std::string(name));
        CHECK_EQUAL(c.parameters, count);
        CHECK_EQUAL(int(c.type), int(type));
        dsp->release();
    }
    // The plug-in hosts are left out, and so is anything past the list.
    for (int type : {0, 13, 14, 19, 999})
    {
        DSP* none = nullptr;
        // The pointer starts null and is checked afterwards, so the test also covers that a
        // refused type hands nothing out.
        CHECK_EQUAL(int(kErrUnsupported), int(system->createDSPByType(DSPType(type), &none)));
        CHECK(none == nullptr);
    }
}

TEST_FIXTURE(EffectKitFixture, BuiltInParameters_AreClampedToTheirRange)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    DSP* echo = Make(kDSPTypeEcho);
    REQUIRE CHECK(echo != nullptr);
    struct Case
    {
        int index;
        float set, read;
    };
    // Index 0 is the delay (10 to 5000), 1 the decay and 4 the wet mix. The 250 case lies inside
    // its range and must come back unchanged; the others must land on the nearest bound.
    const Case cases[] = {{0, 3.0f, 10.0f}, {0, 6000.0f, 5000.0f}, {0, 250.0f, 250.0f}, {1, -1.0f, 0.0f}, {4, 2.0f, 1.0f}};
    for (const Case& c : cases)
    {
        CHECK_EQUAL(int(kOK), int(echo->setParameter(c.index, c.set)));
        // Starts at a value no case expects, so a read that writes nothing fails the check.
        float value = -1.0f;
        echo->getParameter(c.index, &value, nullptr, 0);
        CHECK_EQUAL(c.read, value);
    }
    // NaN compares false with both ends of a range, so it can't be clamped to either and has to be
    // refused.
    CHECK_EQUAL(int(kErrInvalidParam), int(echo->setParameter(0, std::nanf(""))));
    echo->release();
}

TEST_FIXTURE(EffectKitFixture, AnEchoedImpulse_RepeatsAtTheDelay_WetTimesDecayToTheK)
{
    // The last three numbers are what the listener should hear: the direct impulse, the first
    // repeat and the factor between repeats. Both echo types go through the same check with their
    // own parameters.
    struct Case
    {
        DSPType type;
        std::vector<std::pair<int, float>> parameters;
        float dry, first, decay;
    };
    const Case cases[] = {
        // 480 frames, decay 0.5, wet 0.8
        {kDSPTypeEcho, {{0, 10.0f}, {1, 0.5f}, {3, 1.0f}, {4, 0.8f}}, 1.0f, 0.8f, 0.5f},
        // 40 % wet, 50 % fed back, 480 frames on the left
        {kDSPTypeITEcho, {{0, 40.0f}, {1, 50.0f}, {2, 10.0f}}, 0.6f, 0.4f, 0.5f},
    };
    for (const Case& c : cases)
    {
        REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
        DSP* echo = Make(c.type);
        REQUIRE CHECK(echo != nullptr);
        for (const auto& parameter : c.parameters)
            echo->setParameter(parameter.first, parameter.second);
        // Longer than the 3072 frames rendered, so the sound doesn't end inside the window. Three
        // blocks cover six repeats, the last at frame 2880.
        std::vector<float> impulse(4096, 0.0f);
        impulse[0] = 1.0f;
        std::vector<float> out = Render(impulse, echo, 3);
        REQUIRE CHECK(out.size() >= 3072);
        CHECK_EQUAL(0, EchoTrainMismatches(out, 3072, c.dry, 480, c.first, c.decay));
    }
}

TEST_FIXTURE(EffectKitFixture, DistortionAtZero_AndABypassedUnit_PassSamplesBitExact)
{
    const std::vector<float> tone = SineFrames(1, 48000, 4096, 440.0f, 0.5f);
    for (int bypassed = 0; bypassed < 2; ++bypassed)
    {
        REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
        DSP* distortion = Make(kDSPTypeDistortion);
        REQUIRE CHECK(distortion != nullptr);
        // The bypassed unit gets a strong level on purpose: had it still been processing, the tone
        // would be bent, so an exact match shows that the bypass works. The other pass tests level
        // 0 in an active unit.
        distortion->setParameter(0, bypassed ? 0.9f : 0.0f);
        distortion->setBypass(bypassed != 0);
        std::vector<float> out = Render(tone, distortion, 2);
        REQUIRE CHECK(out.size() >= 2048);
        int different = 0;
        // Exact comparison without a tolerance, since both paths should copy samples and not
        // compute them.
        for (size_t i = 0; i < 2048; ++i)
            different += out[i] != tone[i];
        CHECK_EQUAL(0, different);
    }
    // A real level bends a loud sample toward the rails.
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    DSP* distortion = Make(kDSPTypeDistortion);
    distortion->setParameter(0, 0.5f);
    // The input is constant and the curve has no memory, so any sample inside the block would
    // serve; with level 0.5 an input of 0.5 gives 1.5 / 2.
    std::vector<float> out = Render(std::vector<float>(2048, 0.5f), distortion, 1);
    REQUIRE CHECK(!out.empty());
    CHECK_CLOSE(0.75f, out[10], 1e-5f);
}

TEST_FIXTURE(EffectKitFixture, PassFilters_KeepTheirBand_AndCutTheOtherByAtLeast20dB)
{
    struct Case
    {
        DSPType type;
        float cutoff, passHz, stopHz;
    };
    // The simple low-pass is measured at 16000 Hz instead of 8000. One pole loses only about 6 dB
    // per octave, some 18 dB three octaves above the cutoff, which would miss the 20 dB limit.
    const Case cases[] = {{kDSPTypeLowPass, 1000.0f, 100.0f, 8000.0f},
                          {kDSPTypeHighPass, 1000.0f, 8000.0f, 100.0f},
                          {kDSPTypeITLowPass, 1000.0f, 100.0f, 8000.0f},
                          {kDSPTypeLowPassSimple, 1000.0f, 100.0f, 16000.0f}};
    for (const Case& c : cases)
        for (int band = 0; band < 2; ++band)
        {
            REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
            DSP* filter = Make(c.type);
            REQUIRE CHECK(filter != nullptr);
            filter->setParameter(0, c.cutoff);
            // Resonance is taken to its minimum, below the default of 1, to measure the plain
            // slope without a lift near the cutoff.
            if (c.type == kDSPTypeITLowPass)
                filter->setParameter(1, 0.0f);
            const float hz = band == 0 ? c.passHz : c.stopHz;
            std::vector<float> out = Render(SineFrames(1, 48000, 8192, hz, 0.5f), filter, 8);
            // Only the second half is measured, after the filter has settled. The reference is the
            // level of the input sine, 0.5 divided by the square root of 2, so 0 dB means
            // unchanged.
            const double gainDb = 20.0 * std::log10(EffectTestRms(out, 4096, 8192) / (0.5 / std::sqrt(2.0)));
            if (band == 0)
                CHECK(gainDb > -1.0 && gainDb < 0.5);
            else
                CHECK(gainDb <= -20.0);
        }
}

TEST_FIXTURE(EffectKitFixture, ReverbAndChorus_AddWhatTheirLevelsAsk)
{
    std::vector<float> impulse(48000, 0.0f);
    impulse[0] = 1.0f;
    // A full room keeps ringing after the dry impulse; a silent one gives nothing.
    for (int silent = 0; silent < 2; ++silent)
    {
        REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
        DSP* reverb = Make(kDSPTypeSFXReverb);
        REQUIRE CHECK(reverb != nullptr);
        // Parameter 1 is the room level, which scales everything except the dry path. Its minimum
        // becomes a gain of exactly zero, so the tail can be compared with 0.0 without a
        // tolerance.
        reverb->setParameter(1, silent ? -10000.0f : 0.0f);
        reverb->setParameter(3, 2.0f);
        std::vector<float> out = Render(impulse, reverb, 16);
        REQUIRE CHECK(out.size() >= 16384);
        // Starts 100 ms in, well clear of the dry impulse at frame 0, so only the reverb can
        // contribute.
        const double tail = EffectTestRms(out, 4800, 16384);
        CHECK_EQUAL(1.0f, out[0]);
        if (silent)
            CHECK_EQUAL(0.0, tail);
        else
            CHECK(tail > 1e-4);
    }
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    DSP* chorus = Make(kDSPTypeChorus);
    REQUIRE CHECK(chorus != nullptr);
    std::vector<float> out = Render(impulse, chorus, 4);
    REQUIRE CHECK(out.size() >= 4096);
    // Dry half at once, then the three taps around the 40 ms delay.
    CHECK_CLOSE(0.5f, out[0], 1e-6f);
    // With the defaults, 40 ms is 1920 frames and a depth of 0.03 swings each tap by about 58, so
    // all three fall inside 1800 to 2100. Interpolation spreads each over neighbouring frames, so
    // the test adds magnitudes: three taps at 0.5 make 1.5.
    double around = 0.0;
    for (size_t i = 1800; i < 2100; ++i)
        around += std::fabs(out[i]);
    CHECK_CLOSE(1.5, around, 0.05);
}

TEST_FIXTURE(EffectKitFixture, ITLowPass_AtFullResonance_RingsAtItsCutoff)
{
    // The two ends of the resonance range, with the tone placed exactly on the cutoff, where
    // resonance has its greatest effect.
    const float levels[] = {0.0f, 127.0f};
    double gainDb[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
        DSP* filter = Make(kDSPTypeITLowPass);
        REQUIRE CHECK(filter != nullptr);
        filter->setParameter(0, 1000.0f);
        filter->setParameter(1, levels[i]);
        // The input is kept at 0.1 because the second pass should raise it by more than 15 dB,
        // over five times.
        std::vector<float> out = Render(SineFrames(1, 48000, 16384, 1000.0f, 0.1f), filter, 16);
        // Measured from frame 8192, to give the ringing time to build up to a steady level.
        gainDb[i] = 20.0 * std::log10(EffectTestRms(out, 8192, 16384) / (0.1 / std::sqrt(2.0)));
    }
    CHECK_CLOSE(-6.0, gainDb[0], 0.3); // two critically damped poles
    CHECK(gainDb[1] > 15.0);
}

TEST_FIXTURE(EffectKitFixture, Oscillator_ReplacesItsInputWithItsWave)
{
    struct Case
    {
        float type;
        double (*wave)(double cycles);
    };
    // The expected waves as functions of the position in the cycle, 0 up to but not including 1.
    // They also fix the starting point: the square begins high, while saw and triangle begin at
    // -1.
    const Case cases[] = {
        {0.0f, [](double t) { return std::sin(2.0 * M_PI * t); }},
        {1.0f, [](double t) { return t < 0.5 ? 1.0 : -1.0; }},
        {2.0f, [](double t) { return 2.0 * t - 1.0; }},
        {4.0f, [](double t) { return t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t; }},
    };
    for (const Case& c : cases)
    {
        REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
        DSP* oscillator = Make(kDSPTypeOscillator);
        REQUIRE CHECK(oscillator != nullptr);
        oscillator->setParameter(0, c.type);
        oscillator->setParameter(1, 750.0f); // 64 frames a cycle
        // The input is a constant 0.3, so any of it mixed into the output would shift the wave far
        // beyond the tolerance.
        std::vector<float> out = Render(std::vector<float>(2048, 0.3f), oscillator, 2);
        REQUIRE CHECK(out.size() >= 2048);
        int wrong = 0;
        for (size_t i = 0; i < 2048; ++i)
        {
            // At 64 frames a cycle every position is an exact fraction, so the jump of the square
            // at frame 32 falls on exactly 0.5 in both calculations, without rounding to either
            // side.
            const double cycles = double(i % 64) / 64.0;
            wrong += std::fabs(out[i] - c.wave(cycles)) > 1e-4;
        }
        CHECK_EQUAL(0, wrong);
    }
}

TEST_FIXTURE(EffectKitFixture, ITEchoWithPanDelay_BouncesEachRepeatToTheOtherSide)
{
    for (int crossed = 0; crossed < 2; ++crossed)
    {
        REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
        DSP* echo = Make(kDSPTypeITEcho);
        REQUIRE CHECK(echo != nullptr);
        echo->setParameter(2, 10.0f); // 480 frames on both sides
        echo->setParameter(3, 10.0f);
        echo->setParameter(4, float(crossed));
        std::vector<float> impulse(2 * 4096, 0.0f);
        impulse[0] = 1.0f; // left only
        const std::vector<float> out = RenderFrames(2, impulse, echo, 2);
        REQUIRE CHECK(out.size() >= 2 * 2048);
        // Half wet, half fed back: 0.5, 0.25, 0.125 at 480, 960, 1440 frames,
        // all on the left, or left, right, left when crossed.
        const float levels[] = {0.5f, 0.25f, 0.125f};
        for (size_t k = 0; k < 3; ++k)
        {
            // Uncrossed repeats stay on the left. When crossed, k = 1 gives side 1, so the second
            // repeat is looked up at 2 * 480 * 2 + 1 = 1921, the right sample of frame 960; the
            // other side must be silent at that moment.
            const size_t side = crossed ? k % 2 : 0;
            CHECK_CLOSE(levels[k], out[2 * 480 * (k + 1) + side], 1e-6f);
            CHECK_CLOSE(0.0f, out[2 * 480 * (k + 1) + (1 - side)], 1e-6f);
        }
    }
}

TEST_FIXTURE(EffectKitFixture, Normalize_NeverClipsALoudBlockAfterAQuietOne)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    DSP* normalize = Make(kDSPTypeNormalize);
    REQUIRE CHECK(normalize != nullptr);
    // With no fade-in the full gain is available at once, and the lowest volume of 0.01 lies below
    // the 0.05 tone, so that tone may be raised. The default maximum of 20 is just enough to take
    // 0.05 to 1.0.
    normalize->setParameter(0, 0.0f);
    normalize->setParameter(1, 0.01f);
    std::vector<float> tone = SineFrames(1, 48000, 8192, 441.0f, 0.05f);
    // The jump comes at frame 4096, a block boundary. A gain of 20 held over from the quiet part
    // would turn 0.9 into 18, which the peak check over the whole render would catch.
    for (size_t i = 4096; i < tone.size(); ++i)
        tone[i] *= 18.0f; // 0.9 from here on
    std::vector<float> out = Render(tone, normalize, 8);
    REQUIRE CHECK(out.size() >= 8192);
    CHECK(EffectTestPeak(out, 0, 8192) <= 1.0f + 1e-5f);
    // Both windows begin 2048 frames after their level starts, so they check that each part
    // settles at full scale, not merely that it stays below it.
    CHECK_CLOSE(1.0f, EffectTestPeak(out, 2048, 4096), 0.01f);
    CHECK_CLOSE(1.0f, EffectTestPeak(out, 6144, 8192), 0.01f);
}

TEST_FIXTURE(EffectKitFixture, PitchShifter_ReportsItsLatency_AndAtPitchOneGivesItsInputThatLate)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    struct Case
    {
        float size, overlap;
        unsigned int latency;
    };
    // The last two cases show sizes that aren't powers of two being rounded down: 300 to 256 and
    // 2000 to 1024. In all four the latency equals the window actually used, whatever the overlap.
    const Case cases[] = {{1024.0f, 4.0f, 1024}, {4096.0f, 8.0f, 4096}, {300.0f, 1.0f, 256}, {2000.0f, 32.0f, 1024}};
    for (const Case& c : cases)
    {
        DSP* shifter = Make(kDSPTypePitchShift);
        REQUIRE CHECK(shifter != nullptr);
        shifter->setParameter(1, c.size);
        shifter->setParameter(2, c.overlap);
        unsigned int latency = 0;
        CHECK_EQUAL(int(kOK), int(shifter->getLatency(&latency)));
        CHECK_EQUAL(c.latency, latency);
        shifter->release();
    }
    DSP* echo = Make(kDSPTypeEcho);
    // Starts at 1, so the check for zero passes only if the call really writes its answer.
    unsigned int none = 1;
    echo->getLatency(&none);
    CHECK_EQUAL(0u, none);
    echo->release();

    DSP* shifter = Make(kDSPTypePitchShift);
    REQUIRE CHECK(shifter != nullptr);
    const std::vector<float> tone = SineFrames(1, 48000, 16384, 1000.0f, 0.5f);
    std::vector<float> out = Render(tone, shifter, 16);
    REQUIRE CHECK(out.size() >= 16384);
    double worst = 0.0;
    // The default window of 1024 frames is the expected delay, so each output frame is compared
    // with the input 1024 earlier. The start is skipped to let the overlapping windows fill. One
    // frame of slip would show as 0.5 * 2 * pi * 1000 / 48000, about 0.065, over three times the
    // limit.
    for (size_t i = 4096; i < 16384; ++i)
        worst = std::fmax(worst, std::fabs(out[i] - tone[i - 1024]));
    // One frame off would leave 0.065 at 1000 Hz.
    CHECK(worst < 0.02);
}

TEST_FIXTURE(EffectKitFixture, PitchShifter_MovesAToneByItsFactor_AndKeepsItsLength)
{
    struct Case
    {
        float pitch, hz, expected;
    };
    // An octave up, an octave down and a ratio between them, each chosen so that the expected tone
    // is clearly separate from the original and both can be measured.
    const Case cases[] = {{2.0f, 440.0f, 880.0f}, {0.5f, 2000.0f, 1000.0f}, {1.5f, 1000.0f, 1500.0f}};
    for (const Case& c : cases)
    {
        REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
        DSP* shifter = Make(kDSPTypePitchShift);
        REQUIRE CHECK(shifter != nullptr);
        shifter->setParameter(0, c.pitch);
        // The sound lasts 24000 frames but 28 blocks write 28672, leaving a stretch after its end
        // in which to look for leftover output.
        std::vector<float> out = Render(SineFrames(1, 48000, 24000, c.hz, 0.5f), shifter, 28);
        REQUIRE CHECK(out.size() >= 28672);
        CHECK_EQUAL(c.expected, LoudestFrequency(out, 4800, 9600, 48000));
        // The shifted tone must keep at least 70 percent of its 0.5 amplitude, while the next
        // check allows hardly any of the original pitch to remain. Together they rule out a unit
        // that merely mixes a shifted copy with its input.
        CHECK(ToneAmplitude(out, 4800, 9600, c.expected, 48000) > 0.35);
        CHECK(ToneAmplitude(out, 4800, 9600, c.hz, 48000) < 0.02);
        // The sound ends when its input does, a window later at most.
        CHECK(EffectTestRms(out, 24000 + 2048, 28672) < 1e-4);
    }
}
}

