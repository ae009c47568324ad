#include "Runtime/Audio/mixer/AudioMixerEffects.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include "Runtime/Audio/mixer/AudioMixerShared.h"
#include <cmath>
#include <cstring>
#include <limits>

namespace audio
{
namespace mixer
{
namespace
{
    NorvoAudioParameterDefinition s_DuckingParameters[] = {
        {"Threshold", "dB", "Sidechain threshold above which ducking is applied", -80.0f, 0.0f, -10.0f, 1.0f, 1.0f},
        {"Ratio", "%", "Ducking ratio", 0.2f, 10.0f, 2.0f, 1.0f, 1.0f},
        {"Attack Time", "s", "Attack time for sidechain level detector", 0.0f, 10.0f, 0.1f, 1.0f, 3.0f},
        {"Release Time", "s", "Release time for sidechain level detector", 0.0f, 10.0f, 0.3f, 1.0f, 3.0f},
        {"Make-up Gain", "dB", "Make-up gain", -80.0f, 40.0f, 0.0f, 1.0f, 1.0f},
        {"Knee", "dB", "Sharpness of compression curve knee", 0.0f, 50.0f, 10.0f, 1.0f, 1.0f},
        {"Sidechain Mix", "%",
         "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.", 0.0f,
         1.0f, 1.0f, 100.0f, 1.0f}};


    // Counts down while positive; the main thread's -1 (suspended) or a new
    // second is never overwritten by a stale value.
    void CountSuspendDown(std::int32_t& countdown, unsigned int length)
    {
        std::int32_t seen = __atomic_load_n(&countdown, __ATOMIC_RELAXED);
        while (seen > 0)
        {
            const std::int32_t next = seen > std::int32_t(length) ? seen - std::int32_t(length) : 0;
            if (__atomic_compare_exchange_n(&countdown, &seen, next, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
                break;
        }
    }

    // A held value: refreshed while the level rises, released after its hold.
    void HoldLevel(float level, float& held, std::int32_t& counter, std::int32_t holdSamples, float decay)
    {
        if (level > held)
        {
            held = level;
            counter = holdSamples;
            return;
        }
        const std::int32_t before = counter;
        if (counter > -1)
            --counter;
        if (before <= 0)
            held = held * decay + 1e-16f;
    }

    void MeterBlock(ChannelGroupData& d, const float* out, unsigned int length, int width)
    {
        const int metered = width < kMixerMeteredChannels ? width : kMixerMeteredChannels;
        ChannelMeter& loudest = d.channels[kMixerMeteredChannels];
        for (unsigned int f = 0; f < length; ++f)
        {
            float meanSquare = 0.0f, meanSquareHold = 0.0f;
            for (int c = 0; c < metered; ++c)
            {
                ChannelMeter& m = d.channels[c];
                const float x = out[size_t(f) * size_t(width) + size_t(c)];
                m.meanSquare += (x * x - m.meanSquare) * d.meanSquareCoefficient + 1e-16f;
                HoldLevel(m.meanSquare, m.meanSquareHold, m.meanSquareHoldCounter, d.holdSamples, d.holdDecayCoefficient);
                meanSquare = m.meanSquare > meanSquare ? m.meanSquare : meanSquare;
                meanSquareHold = m.meanSquareHold > meanSquareHold ? m.meanSquareHold : meanSquareHold;
            }
            loudest.meanSquare = meanSquare;
            loudest.meanSquareHold = meanSquareHold;
        }
        for (unsigned int f = 0; f < length; ++f)
        {
            float peak = 0.0f, peakHold = 0.0f;
            for (int c = 0; c < metered; ++c)
            {
                ChannelMeter& m = d.channels[c];
                const float a = std::fabs(out[size_t(f) * size_t(width) + size_t(c)]);
                m.peak = a >= m.peak ? a : m.peak * d.peakReleaseCoefficient + 1e-16f;
                HoldLevel(m.peak, m.peakHold, m.peakHoldCounter, d.holdSamples, d.holdDecayCoefficient);
                peak = m.peak > peak ? m.peak : peak;
                peakHold = m.peakHold > peakHold ? m.peakHold : peakHold;
            }
            loudest.peak = peak;
            loudest.peakHold = peakHold;
        }
    }

    float SideChainSample(const float* sideChain, std::uint32_t floats, size_t i)
    {
        return sideChain != nullptr && i < floats ? sideChain[i] : 0.0f;
    }

    float ToDecibels(float value, float scale)
    {
        return value > 0.0f ? scale * std::log10(value) : -std::numeric_limits<float>::infinity();
    }
}

NorvoAudioEffectDefinition MixerEffectDefinition(MixerEffectKind kind)
{
    NorvoAudioEffectDefinition d;
    std::memset(&d, 0, sizeof(d));
    d.structsize = sizeof(NorvoAudioEffectDefinition);
    d.paramstructsize = sizeof(NorvoAudioParameterDefinition);
    const char* name = "";
    switch (kind)
    {
        case kMixerEffectDuckVolume:
            name = "Duck Volume";
            d.flags = kNorvoAudioEffectDefinitionFlags_IsSideChainTarget;
            d.numparameters = sizeof(s_DuckingParameters) / sizeof(s_DuckingParameters[0]);
            d.paramdefs = s_DuckingParameters;
            d.create = &AudioMixerDuckingCreateCallback;
            d.release = &AudioMixerDuckingDestroyCallback;
            d.process = &AudioMixerDuckingProcessCallback;
            d.setfloatparameter = &AudioMixerDuckingSetParameterCallback;
            d.getfloatbuffer = &AudioMixerDuckingGetFloatBufferCallback;
            break;
        case kMixerEffectReceive:
            name = "Receive";
            d.flags = kNorvoAudioEffectDefinitionFlags_IsSideChainTarget;
            d.process = &AudioMixerReceiveProcessCallback;
            break;
        case kMixerEffectSend:
            name = "Send";
            d.process = &AudioMixerSendProcessCallback;
            break;
        case kMixerEffectEmbeddedFader:
            name = "EmbeddedFader";
            d.process = &AudioMixerFaderProcessCallback;
            break;
        case kMixerEffectVUFader:
            name = "VUFader";
            d.process = &AudioMixerFaderProcessCallback;
            break;
    }
    std::strncpy(d.name, name, sizeof(d.name) - 1);
    return d;
}

int AudioMixerFaderProcessCallback(NorvoAudioEffectState* state, float* in, float* out, unsigned int length,
                                   int, int outChannels)
{
    ChannelGroupData* d = static_cast<ChannelGroupData*>(state->effectdata);
    const int width = outChannels > 0 ? outChannels : 0;
    const size_t samples = size_t(length) * size_t(width);
    if (d == nullptr)
    {
        if (in != out)
            std::memcpy(out, in, samples * sizeof(float));
        return 0;
    }
    const std::int32_t flags = LoadShared(d->flags);
    const float gain = LoadShared(d->gain);
    // Settled at a gain of 1 the input passes bit for bit; anything else ramps.
    const bool settledAtGainOfOne = std::fabs(gain - 1.0f) < 0.001f && std::fabs(d->currentGain - 1.0f) < 0.001f;
    if ((flags & ChannelGroupData::kApplyGain) && !settledAtGainOfOne && length > 0)
    {
        const float step = (gain - d->currentGain) / float(length);
        for (unsigned int f = 0; f < length; ++f)
        {
            const float factor = d->currentGain + float(f) * step;
            for (int c = 0; c < width; ++c)
                out[size_t(f) * size_t(width) + size_t(c)] = in[size_t(f) * size_t(width) + size_t(c)] * factor;
        }
        d->currentGain = d->currentGain + float(length) * step;
    }
    else if (in != out)
        std::memcpy(out, in, samples * sizeof(float));

    if (flags & ChannelGroupData::kMeter)
        MeterBlock(*d, out, length, width);
    if (flags & ChannelGroupData::kTrackSuspend)
    {
        for (unsigned int f = 0; f < length; ++f)
        {
            float loudest = 0.0f;
            for (int c = 0; c < width; ++c)
            {
                const float a = std::fabs(out[size_t(f) * size_t(width) + size_t(c)]);
                loudest = a > loudest ? a : loudest;
            }
            d->suspendLevel += (loudest * loudest - d->suspendLevel) * d->meanSquareCoefficient + 1e-16f;
        }
        CountSuspendDown(d->suspendCountdown, length);
    }
    return 0;
}

int AudioMixerDuckingCreateCallback(NorvoAudioEffectState* state)
{
    const EffectMemory* memory = static_cast<const EffectMemory*>(state->effectdata);
    DuckingState* ducking = static_cast<DuckingState*>(NORVO_MALLOC_ALIGNED(kMemAudio, sizeof(DuckingState), 16));
    std::memset(ducking, 0, sizeof(DuckingState));
    ducking->sideChainFloats = memory != nullptr && state->sidechainbuffer != nullptr ? memory->sideChainFloats : 0;
    state->effectdata = ducking;
    return 0;
}

int AudioMixerDuckingDestroyCallback(NorvoAudioEffectState* state)
{
    if (state->effectdata != nullptr)
        NORVO_FREE(kMemAudio, state->effectdata);
    state->effectdata = nullptr;
    return 0;
}

int AudioMixerDuckingSetParameterCallback(NorvoAudioEffectState* state, int index, float value)
{
    DuckingState* s = static_cast<DuckingState*>(state->effectdata);
    if (s == nullptr)
        return 0;
    float* fields[] = {&s->threshold, &s->ratio, &s->attackTime, &s->releaseTime,
                       &s->makeupGain, &s->knee,  &s->sidechainMix};
    if (index >= 0 && index < int(sizeof(fields) / sizeof(fields[0])))
        StoreShared(*fields[index], value);
    return 0;
}

int AudioMixerDuckingGetFloatBufferCallback(NorvoAudioEffectState* state, const char*, float* buffer, int numSamples)
{
    const DuckingState* s = static_cast<const DuckingState*>(state->effectdata);
    if (s == nullptr || buffer == nullptr)
        return 0;
    // The two readings go only where the caller has room.
    if (numSamples > 0)
        buffer[0] = ToDecibels(LoadShared(s->envelope), 10.0f);
    if (numSamples > 1)
        buffer[1] = ToDecibels(LoadShared(s->appliedGain), 20.0f);
    return 0;
}

int AudioMixerDuckingProcessCallback(NorvoAudioEffectState* state, float* in, float* out, unsigned int length,
                                     int inChannels, int)
{
    DuckingState* s = static_cast<DuckingState*>(state->effectdata);
    const int channels = inChannels > 0 ? inChannels : 0;
    const size_t samples = size_t(length) * size_t(channels);
    if (s == nullptr)
    {
        if (in != out)
            std::memcpy(out, in, samples * sizeof(float));
        return 0;
    }
    const double rate = double(state->samplerate);
    const double attackSamples = double(LoadShared(s->attackTime)) * rate * double(channels);
    const double releaseSamples = double(channels) * rate * double(LoadShared(s->releaseTime));
    const float attack = attackSamples > 0.0 ? float(1.0 - std::pow(0.00999999, 1.0 / attackSamples)) : 1.0f;
    const float release = releaseSamples > 0.0 ? float(1.0 - std::pow(0.00999999, 1.0 / releaseSamples)) : 1.0f;
    const float knee = LoadShared(s->knee);
    const float ratio = LoadShared(s->ratio);
    const float mix = LoadShared(s->sidechainMix);
    const float makeup = std::pow(10.0f, 0.05f * LoadShared(s->makeupGain));
    const float inverseThreshold = std::pow(10.0f, -0.1f * LoadShared(s->threshold));
    const float kneeFloor = std::pow(10.0f, -0.1f * knee);
    const float slope = (1.0f / ratio - 1.0f) * 0.5f;
    const float kneeSlope = 0.025f * slope / (knee > 0.0f ? knee : 1.0f);
    const float* sideChain = state->sidechainbuffer;
    float envelope = s->envelope;
    float gain = s->appliedGain;
    for (size_t i = 0; i < samples; ++i)
    {
        const float u = in[i];
        const float detector = (SideChainSample(sideChain, s->sideChainFloats, i) - u) * mix + u;
        const float w = detector * detector + 1e-11f;
        envelope += (w - envelope) * (envelope < w ? attack : release) + 1e-16f;
        const float x = envelope * inverseThreshold;
        gain = makeup;
        if (x >= kneeFloor)
        {
            if (x < 1.0f / kneeFloor)
            {
                const float c = 10.0f * std::log10(x) + knee;
                gain = std::pow(10.0f, kneeSlope * c * c) * makeup;
            }
            else
                gain = std::pow(x, slope) * makeup;
        }
        out[i] = u * gain;
    }
    StoreShared(s->envelope, envelope);
    StoreShared(s->appliedGain, gain);
    return 0;
}

int AudioMixerSendProcessCallback(NorvoAudioEffectState* state, float* in, float* out, unsigned int length,
                                  int inChannels, int)
{
    EffectMemory* memory = static_cast<EffectMemory*>(state->effectdata);
    const size_t samples = size_t(length) * size_t(inChannels > 0 ? inChannels : 0);
    if (in != out)
        std::memcpy(out, in, samples * sizeof(float));
    if (memory == nullptr || samples == 0)
        return 0;
    const float target = LoadShared(memory->wetLevel);
    const float start = memory->sendLevel;
    const float step = (target - start) / float(samples);
    float* sideChain = state->sidechainbuffer;
    const size_t reach = sideChain != nullptr ? (samples < memory->sideChainFloats ? samples : memory->sideChainFloats) : 0;
    for (size_t i = 0; i < reach; ++i)
        sideChain[i] += in[i] * (start + float(i) * step);
    memory->sendLevel = target;
    return 0;
}

int AudioMixerReceiveProcessCallback(NorvoAudioEffectState* state, float* in, float* out, unsigned int length,
                                     int inChannels, int)
{
    const EffectMemory* memory = static_cast<const EffectMemory*>(state->effectdata);
    const size_t samples = size_t(length) * size_t(inChannels > 0 ? inChannels : 0);
    const float* sideChain = state->sidechainbuffer;
    const std::uint32_t floats = memory != nullptr ? memory->sideChainFloats : 0;
    for (size_t i = 0; i < samples; ++i)
        out[i] = in[i] + SideChainSample(sideChain, floats, i);
    return 0;
}
} // namespace mixer
} // namespace audio
