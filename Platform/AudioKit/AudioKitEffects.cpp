// The kit's built-in effect units: their descriptions, callbacks and the
// biquad low- and high-pass, echo, distortion, chorus and SFX reverb (the
// other types live in their family's file). Each is a description the kit's
// custom-unit machinery runs; parameters are written on the caller's thread
// as single words and picked up by the mixer thread at the next block.
#include "Platform/AudioKit/AudioKitEffectState.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace audiokit
{
namespace detail
{
namespace
{
// ---- descriptions --------------------------------------------------------
DSPParameterDesc gLowPassParameters[] = {
    {10.0f, 22000.0f, 5000.0f, "Cutoff freq", "Hz", "Cutoff frequency in hz. 10.0 to 22000.0. Default = 5000.0."},
    {1.0f, 10.0f, 1.0f, "Resonance", "", "Resonance value. 1.0 to 10.0. Default = 1.0."}};
// Same layout as the low-pass table. Both types are handed to EffectPassFilter, so a change of
// order in either table has to suit that function as well.
DSPParameterDesc gHighPassParameters[] = {
    {10.0f, 22000.0f, 5000.0f, "Cutoff freq", "Hz", "Highpass cutoff frequency in hz. 10.0 to 22000.0. Default = 5000.0."},
    {1.0f, 10.0f, 1.0f, "Resonance", "", "Highpass resonance Q value. 1.0 to 10.0. Default = 1.0."}};
// A row's position is the index EffectEcho passes to EffectParameter, so rows can't be reordered
// on their own. The 5000 ms maximum is written again there as the size of the delay line; raising
// it here alone would let a delay reach past the line.
DSPParameterDesc gEchoParameters[] = {
    {10.0f, 5000.0f, 500.0f, "Delay", "ms", "Echo delay in ms. 10 to 5000. Default = 500."},
    {0.0f, 1.0f, 0.5f, "Decay", "%", "Echo decay per delay. 0 to 1. 1.0 = No decay, 0.0 = total decay. Default = 0.5."},
    {0.0f, 16.0f, 0.0f, "Max channels", "channels", "Maximum channels supported. 0 to 16. 0 = same as the input."},
    {0.0f, 1.0f, 1.0f, "Drymix", "%", "Volume of original signal to pass to output. 0.0 to 1.0. Default = 1.0."},
    {0.0f, 1.0f, 1.0f, "Wetmix", "%", "Volume of echo signal to pass to output. 0.0 to 1.0. Default = 1.0."}};
DSPParameterDesc gDistortionParameters[] = {
    {0.0f, 1.0f, 0.5f, "Level", "", "Distortion value. 0.0 to 1.0. Default = 0.5."}};
// EffectChorus sizes its line for twice the 100 ms maximum of the Delay row, because full depth
// swings a tap up to double the centre delay. The two numbers have to change together.
DSPParameterDesc gChorusParameters[] = {
    {0.0f, 1.0f, 0.5f, "Dry mix", "", "Volume of original signal to pass to output. 0.0 to 1.0. Default = 0.5."},
    {0.0f, 1.0f, 0.5f, "Wet mix tap 1", "", "Volume of 1st chorus tap. 0.0 to 1.0. Default = 0.5."},
    {0.0f, 1.0f, 0.5f, "Wet mix tap 2", "", "Volume of 2nd chorus tap, 90 degrees out of phase of the first. Default = 0.5."},
    {0.0f, 1.0f, 0.5f, "Wet mix tap 3", "", "Volume of 3rd chorus tap, 90 degrees out of phase of the second. Default = 0.5."},
    {0.1f, 100.0f, 40.0f, "Delay", "ms", "Chorus delay in ms. 0.1 to 100.0. Default = 40.0 ms."},
    {0.0f, 20.0f, 0.8f, "Mod rate", "hz", "Chorus modulation rate in hz. 0.0 to 20.0. Default = 0.8 hz."},
    {0.0f, 1.0f, 0.03f, "Mod depth", "", "Chorus modulation depth. 0.0 to 1.0. Default = 0.03."},
    {0.0f, 1.0f, 0.0f, "Feedback", "", "Chorus feedback. 0.0 to 1.0. Default = 0.0."}};
// These fourteen rows fill kEffectMaxParameters exactly. A fifteenth would need that constant
// raised, since EffectCreate stops storing defaults there and EffectSetParameter refuses the
// index.
DSPParameterDesc gReverbParameters[] = {
    {-10000.0f, 0.0f, 0.0f, "Dry Level", "mB", "Dry level. -10000 to 0. Default = 0."},
    {-10000.0f, 0.0f, -10000.0f, "Room", "mB", "Room effect level at mid frequencies. -10000 to 0."},
    {-10000.0f, 0.0f, 0.0f, "Room HF", "mB", "Relative room effect level at high frequencies. -10000 to 0."},
    {0.1f, 20.0f, 1.0f, "Decay Time", "s", "Reverberation decay time at mid frequencies. 0.1 to 20.0."},
    {0.1f, 2.0f, 0.5f, "Decay HF Ratio", "", "High-frequency to mid-frequency decay time ratio. 0.1 to 2.0."},
    {-10000.0f, 1000.0f, -10000.0f, "Reflections", "mB", "Early reflections level relative to room effect. -10000 to 1000."},
    {0.0f, 0.3f, 0.02f, "Reflect Delay", "s", "Delay time of first reflection. 0 to 0.3."},
    {-10000.0f, 2000.0f, 0.0f, "Reverb", "mB", "Late reverberation level relative to room effect. -10000 to 2000."},
    {0.0f, 0.1f, 0.04f, "Reverb Delay", "s", "Late reverberation delay time relative to first reflection. 0 to 0.1."},
    {0.0f, 100.0f, 100.0f, "Diffusion", "%", "Reverberation diffusion (echo density). 0 to 100."},
    {0.0f, 100.0f, 100.0f, "Density", "%", "Reverberation density (modal density). 0 to 100."},
    {20.0f, 20000.0f, 5000.0f, "HF Reference", "Hz", "Reference high frequency. 20 to 20000."},
    {-10000.0f, 0.0f, 0.0f, "Room LF", "mB", "Room effect level at low frequencies. -10000 to 0."},
    {20.0f, 1000.0f, 250.0f, "LF Reference", "Hz", "Reference low frequency. 20 to 1000."}};
DSPParameterDesc gOscillatorParameters[] = {
    {0.0f, 5.0f, 0.0f, "Type", "", "Waveform. 0 = sine, 1 = square, 2 = saw up, 3 = saw down, 4 = triangle, 5 = noise."},
    {1.0f, 22000.0f, 220.0f, "Rate", "Hz", "Frequency of the wave in hz. 1.0 to 22000.0. Default = 220.0."}};
DSPParameterDesc gITLowPassParameters[] = {
    {1.0f, 22000.0f, 5000.0f, "Cutoff freq", "Hz", "Cutoff frequency in hz. 1.0 to 22000.0. Default = 5000.0."},
    {0.0f, 127.0f, 1.0f, "Resonance", "dB", "Resonance, as a tracker module sets it. 0 to 127. Default = 1.0."}};
DSPParameterDesc gFlangeParameters[] = {
    {0.0f, 1.0f, 0.45f, "Drymix", "%", "Volume of original signal to pass to output. 0.0 to 1.0. Default = 0.45."},
    {0.0f, 1.0f, 0.55f, "Wetmix", "%", "Volume of flange signal to pass to output. 0.0 to 1.0. Default = 0.55."},
    {0.01f, 1.0f, 1.0f, "Depth", "", "Share of the 10 ms sweep the delay covers. 0.01 to 1.0. Default = 1.0."},
    {0.0f, 20.0f, 0.1f, "Rate", "hz", "Sweep rate in hz. 0.0 to 20.0. Default = 0.1."}};
DSPParameterDesc gNormalizeParameters[] = {
    {0.0f, 20000.0f, 5000.0f, "Fade in time", "ms", "Time to reach full amplification, in ms. 0 to 20000. Default = 5000."},
    {0.0f, 1.0f, 0.1f, "Lowest volume", "", "Peak below which no more gain is added. 0.0 to 1.0. Default = 0.1."},
    {1.0f, 100000.0f, 20.0f, "Maximum amp", "x", "Largest gain. 1.0 to 100000.0. Default = 20.0."}};
DSPParameterDesc gParamEQParameters[] = {
    {20.0f, 22000.0f, 8000.0f, "Center freq", "Hz", "Center of the band in hz. 20.0 to 22000.0. Default = 8000.0."},
    {0.2f, 5.0f, 1.0f, "Octave range", "octaves", "Width of the band in octaves. 0.2 to 5.0. Default = 1.0."},
    {0.05f, 3.0f, 1.0f, "Frequency gain", "", "Gain at the center. 0.05 to 3.0. 1.0 = none. Default = 1.0."}};
// BuiltInEffectLatency picks FFT size and overlap out of this table's order as entries 1 and 2, so
// they have to stay in those places.
DSPParameterDesc gPitchShiftParameters[] = {
    {0.5f, 2.0f, 1.0f, "Pitch", "x", "Pitch factor. 0.5 to 2.0. 2.0 = one octave up. Default = 1.0."},
    {256.0f, 4096.0f, 1024.0f, "FFT size", "", "Frames per analysis window, a power of two. 256 to 4096. Default = 1024."},
    {1.0f, 32.0f, 4.0f, "Overlap", "", "Windows per window length, at least 4. 1 to 32. Default = 4."},
    {0.0f, 16.0f, 0.0f, "Max channels", "channels", "Channels shifted; the rest pass. 0 to 16. 0 = all."}};
DSPParameterDesc gITEchoParameters[] = {
    {0.0f, 100.0f, 50.0f, "WetDryMix", "%", "Share of echo in the output. 0.0 to 100.0. Default = 50.0."},
    {0.0f, 100.0f, 50.0f, "Feedback", "%", "Share of the echo fed back. 0.0 to 100.0. Default = 50.0."},
    {1.0f, 2000.0f, 500.0f, "LeftDelay", "ms", "Delay of the left (and every even) channel. 1 to 2000. Default = 500."},
    {1.0f, 2000.0f, 500.0f, "RightDelay", "ms", "Delay of the right (and every odd) channel. 1 to 2000. Default = 500."},
    {0.0f, 1.0f, 0.0f, "PanDelay", "", "1 = echoes swap sides on every repeat. 0 or 1. Default = 0."}};
DSPParameterDesc gCompressorParameters[] = {
    {-60.0f, 0.0f, 0.0f, "Threshold", "dB", "Level above which the gain falls. -60 to 0. Default = 0."},
    {1.0f, 50.0f, 2.5f, "Ratio", "", "Input dB above the threshold per output dB. 1.0 to 50.0. Default = 2.5."},
    {0.1f, 500.0f, 50.0f, "Attack", "ms", "Time the detector takes to rise. 0.1 to 500. Default = 50."},
    {10.0f, 5000.0f, 100.0f, "Release", "ms", "Time the detector takes to fall. 10 to 5000. Default = 100."},
    {0.0f, 30.0f, 0.0f, "Make up gain", "dB", "Gain after compression. 0 to 30. Default = 0."}};
DSPParameterDesc gSimpleLowPassParameters[] = {
    {10.0f, 22000.0f, 5000.0f, "Cutoff freq", "Hz", "One-pole cutoff frequency in hz. 10.0 to 22000.0. Default = 5000.0."}};

// Declared ahead of their bodies because EffectDescription below takes their addresses.
Result EffectCreate(DSPState* state);
Result EffectRelease(DSPState* state);
Result EffectReset(DSPState* state);
Result EffectRead(DSPState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels);
Result EffectSetParameter(DSPState* state, int index, float value);
Result EffectGetParameter(DSPState* state, int index, float* value, char* valueText);

// Every built-in type gets the same six callbacks; what sets the types apart is the name, the
// parameter table and the type that EffectCreate copies into the state. The description keeps a
// pointer to the table, not a copy, so the table must outlive it, as the static arrays above do.
DSPDescription EffectDescription(const char* name, DSPParameterDesc* parameters, int count)
{
    DSPDescription d{};
    // The copy stops one short of the array, and the value-initialised description supplies the
    // terminating zero that strncpy leaves out when a name fills the space.
    std::strncpy(d.name, name, sizeof(d.name) - 1);
    d.version = 0x00010000;
    d.create = EffectCreate;
    d.release = EffectRelease;
    d.reset = EffectReset;
    d.read = EffectRead;
    d.numparameters = count;
    d.paramdesc = parameters;
    d.setparameter = EffectSetParameter;
    d.getparameter = EffectGetParameter;
    return d;
}

// Takes the row count from the array type, so adding or removing a row can't leave numparameters
// out of step with the table.
template<size_t N>
DSPDescription EffectDescription(const char* name, DSPParameterDesc (&parameters)[N])
{
    return EffectDescription(name, parameters, int(N));
}

// Null both for a null state and for a unit whose state was not created or is already released;
// callers test the one result for all three.
EffectState* EffectOf(DSPState* state)
{
    return state ? static_cast<EffectState*>(state->plugindata) : nullptr;
}

// The mixer's output rate. The fallback keeps the value positive, because the effects divide by it
// to turn times and frequencies into frames and phase steps.
int EffectRate(DSPState* state)
{
    const int rate = static_cast<DSPImpl*>(state->instance)->system->sampleRate;
    return rate > 0 ? rate : 48000;
}

// Allocates the record and loads the defaults, so a unit can run before a parameter is set. No
// delay memory is taken here: the lines are sized by Prepare at the first block, when the channel
// count is known.
Result EffectCreate(DSPState* state)
{
    DSPImpl* u = static_cast<DSPImpl*>(state->instance);
    EffectState* e = KitNew<EffectState>();
    if (!e)
        return kErrMemory;
    // EffectRead dispatches on this copy, so the unit's type must already be set when create runs.
    e->type = u->type;
    for (int i = 0; i < u->description.numparameters && i < kEffectMaxParameters; ++i)
        e->parameters[i].store(u->description.paramdesc[i].defaultval, std::memory_order_relaxed);
    state->plugindata = e;
    return kOK;
}

// The delay lines have no destructor, so their buffers and the pitch shifter have to be freed
// before the record that points to them. Clearing plugindata makes a second release find nothing
// and return kOK.
Result EffectRelease(DSPState* state)
{
    EffectState* e = EffectOf(state);
    if (!e)
        return kOK;
    e->delay.Free();
    e->reverb.Free();
    EffectPitchShiftFree(e);
    KitDelete(e);
    state->plugindata = nullptr;
    return kOK;
}

// Forgets the signal heard so far but keeps the parameters and the allocated lines, so a reset
// costs no allocation. Detector values go back to their initial 0, 1 and 1, which means no gain
// change is carried over.
Result EffectReset(DSPState* state)
{
    EffectState* e = EffectOf(state);
    if (!e)
        return kErrInvalidHandle;
    e->biquad.Clear();
    e->delay.Clear();
    e->reverb.Clear();
    EffectPitchShiftClear(e);
    e->phase = 0.0;
    std::memset(e->smoothed, 0, sizeof(e->smoothed));
    e->envelope = 0.0f;
    e->peak = 1.0f;
    e->gain = 1.0f;
    return kOK;
}

// Stores the value as given; nothing is clamped to the table's range at this point. Relaxed order
// is enough because each word stands alone, but a block may see one of two parameters changed and
// the other still old.
Result EffectSetParameter(DSPState* state, int index, float value)
{
    EffectState* e = EffectOf(state);
    if (!e || index < 0 || index >= kEffectMaxParameters)
        return kErrInvalidParam;
    e->parameters[index].store(value, std::memory_order_relaxed);
    return kOK;
}

// Writes through both pointers without testing them, so the caller has to supply both, with room
// for 32 characters of text. Longer text is cut and still terminated.
Result EffectGetParameter(DSPState* state, int index, float* value, char* valueText)
{
    EffectState* e = EffectOf(state);
    if (!e || index < 0 || index >= kEffectMaxParameters)
        return kErrInvalidParam;
    *value = EffectParameter(e, index);
    std::snprintf(valueText, 32, "%.2f", double(*value));
    return kOK;
}

// Hundredths of a decibel to linear gain: -2000 gives 0.1 and 1000 gives about 3.16. The bottom of
// the range is a true zero instead of 0.00001, so a muted level adds exactly nothing to the
// output.
float EffectMillibelGain(float mB)
{
    return mB <= -10000.0f ? 0.0f : std::pow(10.0f, mB / 2000.0f);
}

// ---- processing ----------------------------------------------------------
void EffectEcho(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate)
{
    const float delayMs = EffectParameter(e, 0), decay = EffectParameter(e, 1);
    const float dry = EffectParameter(e, 3), wet = EffectParameter(e, 4);
    // Rounded to the nearest frame: 10 ms at 48000 Hz is 480. At least one frame is kept, because
    // a delay of zero would read the slot this frame is about to write.
    size_t delayFrames = size_t(double(delayMs) * rate / 1000.0 + 0.5);
    if (delayFrames < 1)
        delayFrames = 1;
    // Room for the longest delay, so changing it keeps the line.
    const size_t lineFrames = size_t(5000.0 * rate / 1000.0) + 2;
    // Prepare returns at once while size and channel count hold. A new rate or channel count
    // replaces the line with silence, which drops the echoes under way. If memory runs out, the
    // block passes unprocessed and the allocation is tried again next block.
    if (!e->delay.Prepare(lineFrames, channels))
    {
        std::memcpy(out, in, size_t(length) * size_t(channels) * sizeof(float));
        return;
    }
    for (unsigned int i = 0; i < length; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            const size_t k = size_t(i) * size_t(channels) + size_t(c);
            const float echoed = e->delay.At(delayFrames, c);
            // What is stored includes the decayed echo, and that makes the repeats. With decay 0.5
            // and wet 0.8, an impulse of 1 comes back as 0.8, then 0.4, then 0.2. Wet scales only
            // the output, so it doesn't alter how fast the repeats die away.
            e->delay.At(0, c) = in[k] + echoed * decay;
            out[k] = in[k] * dry + echoed * wet;
        }
        // Once per frame, after all channels: they share a single write position, and moving it
        // inside the channel loop would scatter a frame over several slots.
        e->delay.Advance();
    }
}

// A curve without memory, applied to each sample alone, so channels need no separate handling and
// the effect has nothing to reset.
void EffectDistortion(EffectState* e, const float* in, float* out, unsigned int length, int channels)
{
    float level = EffectParameter(e, 0);
    // At level 1 the division for k would be by zero; the cap limits k to about 1998.
    if (level > 0.999f)
        level = 0.999f;
    const size_t n = size_t(length) * size_t(channels);
    // Written as a negation so that a NaN level also takes the copy. At zero the samples go
    // through bit for bit instead of through the formula.
    if (!(level > 0.0f))
    {
        std::memcpy(out, in, n * sizeof(float));
        return;
    }
    // A soft clip that steepens with the level.
    const float k = 2.0f * level / (1.0f - level);
    // Zero and full scale stay where they are and everything between is pushed outward, keeping
    // its sign. Level 0.5 gives k = 2, so 0.5 becomes 1.5 / 2 = 0.75, while 1.0 gives 3 / 3 = 1.0.
    for (size_t i = 0; i < n; ++i)
        out[i] = (1.0f + k) * in[i] / (1.0f + k * std::fabs(in[i]));
}

// Three taps read one delay line per channel at slowly moving distances. Their weighted sum goes
// to the output and, scaled by feedback, back into the line, so the tap volumes also affect how
// strongly the chorus feeds itself.
void EffectChorus(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate)
{
    const float dry = EffectParameter(e, 0);
    const float taps[3] = {EffectParameter(e, 1), EffectParameter(e, 2), EffectParameter(e, 3)};
    const double delayMs = EffectParameter(e, 4) < 0.1f ? 0.1 : EffectParameter(e, 4);
    const double modRate = EffectParameter(e, 5), depth = EffectParameter(e, 6);
    const float feedback = EffectParameter(e, 7);
    const double centre = delayMs * rate / 1000.0;
    // Sized for the longest delay at full depth, so changing either parameter keeps the line. At
    // 48000 Hz that is 9604 frames for a longest swing of 9600.
    const size_t lineFrames = size_t(2.0 * 100.0 * rate / 1000.0) + 4;
    if (!e->delay.Prepare(lineFrames, channels))
    {
        std::memcpy(out, in, size_t(length) * size_t(channels) * sizeof(float));
        return;
    }
    const double step = 2.0 * kEffectPi * modRate / rate;
    for (unsigned int i = 0; i < length; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            const size_t k = size_t(i) * size_t(channels) + size_t(c);
            float sum = 0.0f;
            for (int t = 0; t < 3; ++t)
            {
                // Taps 90 degrees apart, swinging around the centre delay.
                const double d = centre * (1.0 + depth * std::sin(e->phase + t * kEffectPi / 2.0));
                // The tap is held between 1 and lineFrames - 2. The lower bound keeps it off the
                // slot not yet written for this frame; the upper one leaves room for the extra
                // frame the interpolation reads at whole + 1.
                double at = d < 1.0 ? 1.0 : d;
                if (at > double(lineFrames - 2))
                    at = double(lineFrames - 2);
                // The swinging delay is rarely a whole number of frames, so the two neighbours are
                // blended: at 1920.25 the result is three quarters of frame 1920 and one quarter
                // of 1921. Rounding instead would make the tap jump and click.
                const size_t whole = size_t(at);
                const float frac = float(at - double(whole));
                const float a = e->delay.At(whole, c), b = e->delay.At(whole + 1, c);
                sum += taps[t] * (a + (b - a) * frac);
            }
            e->delay.At(0, c) = in[k] + sum * feedback;
            out[k] = in[k] * dry + sum;
        }
        e->delay.Advance();
        // The phase moves once per frame, so all channels swing together. It lives in the state,
        // letting the sweep run on smoothly from block to block. One subtraction is enough to wrap
        // it, as a step at 20 Hz is a tiny part of a turn.
        e->phase += step;
        if (e->phase > 2.0 * kEffectPi)
            e->phase -= 2.0 * kEffectPi;
    }
}

// The input is scaled and shelved, then written to the early line. One tap of that line gives the
// reflection and also feeds the predelay, whose output drives four parallel combs; their average
// runs through two all-passes in series. Dry, early and late parts are then added.
void EffectReverb(EffectState* e, const float* in, float* out, unsigned int length, int channels, int rate)
{
    EffectReverbParts& r = e->reverb;
    const float dry = EffectMillibelGain(EffectParameter(e, 0));
    const float room = EffectMillibelGain(EffectParameter(e, 1));
    const float roomHF = EffectMillibelGain(EffectParameter(e, 2));
    const float decay = EffectParameter(e, 3) < 0.1f ? 0.1f : EffectParameter(e, 3);
    const float decayHF = EffectParameter(e, 4);
    const float reflections = EffectMillibelGain(EffectParameter(e, 5));
    const float reflectDelay = EffectParameter(e, 6);
    const float reverbLevel = EffectMillibelGain(EffectParameter(e, 7));
    const float reverbDelay = EffectParameter(e, 8);
    const float diffusion = EffectParameter(e, 9) / 100.0f;
    const float density = EffectParameter(e, 10) / 100.0f;
    const float hfReference = EffectParameter(e, 11);
    const float roomLF = EffectMillibelGain(EffectParameter(e, 12));
    const float lfReference = EffectParameter(e, 13);

    static const float kCombMs[EffectReverbParts::kCombs] = {29.7f, 37.1f, 41.1f, 43.7f};
    static const float kAllPassMs[EffectReverbParts::kAllPasses] = {5.0f, 1.7f};
    const size_t earlyFrames = size_t(0.3 * rate) + 2;
    const size_t preFrames = size_t(0.1 * rate) + 2;
    bool ready = r.early.Prepare(earlyFrames, channels) && r.predelay.Prepare(preFrames, channels);
    size_t combLength[EffectReverbParts::kCombs];
    for (int i = 0; ready && i < EffectReverbParts::kCombs; ++i)
    {
        // Density shortens the loop within a buffer of fixed size, so changing it doesn't
        // reallocate or lose the tail. For 29.7 ms at 48000 Hz, full density gives 1426 frames and
        // zero density 713, in a buffer of 1427.
        combLength[i] = size_t(kCombMs[i] * (0.5f + 0.5f * density) * rate / 1000.0f) + 1;
        ready = r.combs[i].Prepare(size_t(kCombMs[i] * rate / 1000.0f) + 2, channels);
    }
    for (int i = 0; ready && i < EffectReverbParts::kAllPasses; ++i)
        ready = r.allPasses[i].Prepare(size_t(kAllPassMs[i] * rate / 1000.0f) + 2, channels);
    // The shelf memories hold kEffectMaxChannels entries, so wider blocks pass unprocessed. After
    // a failed Prepare some comb lengths may be unset, which is why this exit must come before
    // they are used.
    if (!ready || channels > kEffectMaxChannels)
    {
        std::memcpy(out, in, size_t(length) * size_t(channels) * sizeof(float));
        return;
    }
    // Both delays are clamped to the time their line was sized for, which keeps them below its
    // frame count as At requires. Zero is allowed, because each line is written before it is read.
    const size_t reflectFrames = size_t(double(reflectDelay < 0 ? 0 : reflectDelay > 0.3f ? 0.3f : reflectDelay) * rate);
    const size_t lateFrames = size_t(double(reverbDelay < 0 ? 0 : reverbDelay > 0.1f ? 0.1f : reverbDelay) * rate);
    // High frequencies damp in the loop so they decay decayHF times as long.
    const float dampHF = std::exp(-2.0f * float(kEffectPi) * hfReference / float(rate));
    const float hfLoss = decayHF >= 1.0f ? 0.0f : (1.0f - decayHF) * dampHF;
    const float shelf = std::exp(-2.0f * float(kEffectPi) * lfReference / float(rate));
    const float allPassGain = 0.7f * diffusion;
    float feedback[EffectReverbParts::kCombs];
    // The gain per pass that loses 60 dB over the decay time, before the hfLoss factor is applied.
    // A loop of 1426 frames at 48000 Hz with a decay of 1 s gets about 0.814. Longer loops make
    // fewer passes per second, so they get a smaller gain and all four fade together.
    for (int i = 0; i < EffectReverbParts::kCombs; ++i)
        feedback[i] = std::pow(10.0f, -3.0f * (float(combLength[i]) / float(rate)) / decay);

    for (unsigned int n = 0; n < length; ++n)
    {
        for (int c = 0; c < channels; ++c)
        {
            const size_t k = size_t(n) * size_t(channels) + size_t(c);
            // Room level, then its high and low shelves.
            float wet = in[k] * room;
            // A one-pole low-pass whose strength depends on the level asked for. With roomHF at 1
            // the previous value drops out and the sample passes unchanged; at 0 the full
            // smoothing applies.
            r.damp[c] = wet + (r.damp[c] - wet) * (1.0f - roomHF) * dampHF;
            wet = r.damp[c];
            r.lowShelf[c] = wet + (r.lowShelf[c] - wet) * shelf;
            // lowShelf holds the low band of the signal, and the share given by 1 - roomLF is
            // taken away from it. At roomLF 1 nothing is removed; at 0 the whole band is.
            wet = wet - r.lowShelf[c] * (1.0f - roomLF);

            r.early.At(0, c) = wet;
            const float early = r.early.At(reflectFrames, c) * reflections;
            // Taken from the early line's tap, so the late delay counts from the first reflection
            // and the two times add up. It is read before the reflections gain, so muting the
            // reflections leaves the tail in place.
            r.predelay.At(0, c) = r.early.At(reflectFrames, c);
            const float lateIn = r.predelay.At(lateFrames, c);
            float late = 0.0f;
            for (int i = 0; i < EffectReverbParts::kCombs; ++i)
            {
                // The old value is read at least one frame behind the write position and within
                // the buffer, so this slot and the one written below are different.
                float& tail = r.combs[i].At(combLength[i], c);
                const float y = tail;
                r.combs[i].At(0, c) = lateIn + y * feedback[i] * (1.0f - hfLoss);
                late += y;
            }
            late *= 0.25f;
            for (int i = 0; i < EffectReverbParts::kAllPasses; ++i)
            {
                // The longest delay the buffer allows, so each all-pass length follows from its
                // Prepare size alone: 5 ms at 48000 Hz gives 241 frames. With diffusion at 0 the
                // gain is 0 and the stage becomes a plain delay.
                const size_t d = r.allPasses[i].frames - 1;
                const float delayed = r.allPasses[i].At(d, c);
                const float v = late + delayed * allPassGain;
                r.allPasses[i].At(0, c) = v;
                late = delayed - v * allPassGain;
            }
            out[k] = in[k] * dry + early + late * reverbLevel;
        }
        // Each line wraps at its own length, so all of them have to step once per frame. Skipping
        // one would leave it overwriting a single slot.
        r.early.Advance();
        r.predelay.Advance();
        for (EffectDelayLines& comb : r.combs)
            comb.Advance();
        for (EffectDelayLines& allPass : r.allPasses)
            allPass.Advance();
    }
}

// The mixer's entry for every built-in unit. Length counts frames, not samples, and the work
// covers the smaller of the two channel counts; with no channels the output is left untouched and
// the call still succeeds.
Result EffectRead(DSPState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    EffectState* e = EffectOf(state);
    if (!e)
        return kErrInvalidHandle;
    const int channels = inChannels < outChannels ? inChannels : outChannels;
    if (channels <= 0)
        return kOK;
    const int rate = EffectRate(state);
    switch (e->type)
    {
        // Both types share one function, which receives the state and so can tell them apart by
        // its type.
        case kDSPTypeLowPass:
        case kDSPTypeHighPass:
            EffectPassFilter(e, in, out, length, channels, rate);
            break;
        case kDSPTypeEcho:
            EffectEcho(e, in, out, length, channels, rate);
            break;
        case kDSPTypeDistortion:
            EffectDistortion(e, in, out, length, channels);
            break;
        case kDSPTypeChorus:
            EffectChorus(e, in, out, length, channels, rate);
            break;
        case kDSPTypeSFXReverb:
            EffectReverb(e, in, out, length, channels, rate);
            break;
        case kDSPTypeOscillator:
            // The only case given no input, since the generated wave replaces it.
            EffectOscillator(e, out, length, channels, rate);
            break;
        case kDSPTypeITLowPass:
            EffectITLowPass(e, in, out, length, channels, rate);
            break;
        case kDSPTypeLowPassSimple:
            EffectSimpleLowPass(e, in, out, length, channels, rate);
            break;
        case kDSPTypeParamEQ:
            EffectParamEQ(e, in, out, length, channels, rate);
            break;
        case kDSPTypeFlange:
            EffectFlange(e, in, out, length, channels, rate);
            break;
        case kDSPTypeITEcho:
            EffectITEcho(e, in, out, length, channels, rate);
            break;
        case kDSPTypeNormalize:
            EffectNormalize(e, in, out, length, channels, rate);
            break;
        case kDSPTypeCompressor:
            EffectCompressor(e, in, out, length, channels, rate);
            break;
        case kDSPTypePitchShift:
            EffectPitchShift(e, in, out, length, channels, rate);
            break;
        default:
            // An unlisted type still has to fill the output, so it copies the input.
            EffectPassThrough(in, out, length, channels);
            break;
    }
    return kOK;
}
} // namespace

// Works from a parameter array instead of a unit. Fewer than three values can't hold the FFT size
// and overlap, so they report 0, as do all types other than the pitch shifter.
unsigned int BuiltInEffectLatency(DSPType type, const float* parameters, size_t count)
{
    if (type == kDSPTypePitchShift && count >= 3)
        return EffectPitchShiftLatency(parameters[1], parameters[2]);
    return 0;
}

// Adding a type takes a case here and one in EffectRead; with this one alone the unit would be
// created but only pass its input. For a type not listed the result is false and the description
// is left as it was.
bool BuiltInEffectDescription(DSPType type, DSPDescription* description)
{
    switch (type)
    {
        case kDSPTypeLowPass:
            *description = EffectDescription("FMOD Lowpass", gLowPassParameters);
            return true;
        case kDSPTypeHighPass:
            *description = EffectDescription("FMOD Highpass", gHighPassParameters);
            return true;
        case kDSPTypeEcho:
            *description = EffectDescription("FMOD Echo", gEchoParameters);
            return true;
        case kDSPTypeDistortion:
            *description = EffectDescription("FMOD Distortion", gDistortionParameters);
            return true;
        case kDSPTypeChorus:
            *description = EffectDescription("FMOD Chorus", gChorusParameters);
            return true;
        case kDSPTypeSFXReverb:
            *description = EffectDescription("SFX Reverb", gReverbParameters);
            return true;
        case kDSPTypeOscillator:
            *description = EffectDescription("Oscillator", gOscillatorParameters);
            return true;
        case kDSPTypeITLowPass:
            *description = EffectDescription("IT Lowpass", gITLowPassParameters);
            return true;
        case kDSPTypeFlange:
            *description = EffectDescription("Flange", gFlangeParameters);
            return true;
        case kDSPTypeNormalize:
            *description = EffectDescription("Normalize", gNormalizeParameters);
            return true;
        case kDSPTypeParamEQ:
            *description = EffectDescription("ParamEQ", gParamEQParameters);
            return true;
        case kDSPTypePitchShift:
            *description = EffectDescription("Pitch Shifter", gPitchShiftParameters);
            return true;
        case kDSPTypeITEcho:
            *description = EffectDescription("IT Echo", gITEchoParameters);
            return true;
        case kDSPTypeCompressor:
            *description = EffectDescription("Compressor", gCompressorParameters);
            return true;
        case kDSPTypeLowPassSimple:
            *description = EffectDescription("Lowpass Simple", gSimpleLowPassParameters);
            return true;
        default:
            return false;
    }
}
} // namespace detail
} // namespace audiokit
