#pragma once
// The mixer's own units, run by the effect host like plug-ins: the fader
// ("EmbeddedFader" inside a group's chain, "VUFader" at its end), the
// compressor "Duck Volume" that listens to a side chain, and "Send" and
// "Receive" that fill and read side-chain buffers. Process callbacks run on
// the kit's mixer thread; the rest on the caller's thread.
#include "Runtime/PluginInterface/NorvoAudioEffect.h"
#include <cstdint>

namespace audio
{
namespace mixer
{
enum MixerEffectKind
{
    kMixerEffectDuckVolume,
    kMixerEffectReceive,
    kMixerEffectSend,
    kMixerEffectEmbeddedFader,
    kMixerEffectVUFader
};

// The record the effect host wraps for one unit of that kind; its parameter
// table (ducking only) is static.
NorvoAudioEffectDefinition MixerEffectDefinition(MixerEffectKind kind);

// The ducking unit's state, in place of its effect memory.
struct DuckingState
{
    float envelope;
    float appliedGain;
    float threshold;
    float ratio;
    float attackTime;
    float releaseTime;
    float makeupGain;
    float knee;
    float sidechainMix;
    // Floats of the side-chain buffer, taken from the effect memory at create.
    std::uint32_t sideChainFloats;
};

int AudioMixerFaderProcessCallback(NorvoAudioEffectState* state, float* in, float* out, unsigned int length,
                                   int inChannels, int outChannels);
int AudioMixerDuckingCreateCallback(NorvoAudioEffectState* state);
int AudioMixerDuckingDestroyCallback(NorvoAudioEffectState* state);
int AudioMixerDuckingSetParameterCallback(NorvoAudioEffectState* state, int index, float value);
int AudioMixerDuckingGetFloatBufferCallback(NorvoAudioEffectState* state, const char* name, float* buffer,
                                            int numSamples);
int AudioMixerDuckingProcessCallback(NorvoAudioEffectState* state, float* in, float* out, unsigned int length,
                                     int inChannels, int outChannels);
int AudioMixerSendProcessCallback(NorvoAudioEffectState* state, float* in, float* out, unsigned int length,
                                  int inChannels, int outChannels);
int AudioMixerReceiveProcessCallback(NorvoAudioEffectState* state, float* in, float* out, unsigned int length,
                                     int inChannels, int outChannels);
} // namespace mixer
} // namespace audio
