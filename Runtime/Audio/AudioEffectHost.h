#pragma once
// Turns native effect definitions (from plug-ins, or the player's own effects
// written in that form) and the kit's built-in unit types into kit units.
// A definition keeps a shared, counted description that outlives it while
// any of its units lives.
#include "Platform/AudioKit/AudioKitTypes.h"
#include "Runtime/PluginInterface/NorvoAudioEffect.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>

struct AudioEffectInternalDescription;
struct AudioEffectInternalInstance;

class AudioEffectInternalDefinition
{
public:
    // Wraps a plug-in or host effect; with `trackInstances` the units created
    // from it are released when it is destroyed.
    AudioEffectInternalDefinition(const NorvoAudioEffectDefinition* definition, bool trackInstances);
    // Wraps a built-in kit type for inspection of its parameters.
    explicit AudioEffectInternalDefinition(audiokit::DSPType type);
    ~AudioEffectInternalDefinition();

    AudioEffectInternalDefinition(const AudioEffectInternalDefinition&) = delete;
    AudioEffectInternalDefinition& operator=(const AudioEffectInternalDefinition&) = delete;

    // Null when the kit refuses the unit; `spatializerData` receives the
    // unit's spatializer record when it has one and is untouched otherwise.
    // The host clears at most `sideChainFloats` floats of the side-chain buffer.
    audiokit::DSP* CreateDSP(audiokit::System* system, void* effectData, float* sideChainBuffer,
                             NorvoAudioSpatializerData** spatializerData, size_t sideChainFloats = 0);

    // The host's copy of the definition; its parameter array is the host's.
    const NorvoAudioEffectDefinition& GetDefinition() const;
    const char* GetName() const;
    audiokit::DSPType GetKitType() const { return m_KitType; }
    bool IsFailed() const { return m_Failed; }
    int GetLiveInstanceCount() const;

    bool m_Kept = false;

private:
    AudioEffectInternalDescription* m_Description = nullptr;
    AudioEffectInternalInstance* m_FirstInstance = nullptr;
    audiokit::DSPType m_KitType = audiokit::kDSPTypeUnknown;
    bool m_TrackInstances = false;
    bool m_Failed = false;

    friend struct AudioEffectInternalInstance;
};

// The kit callbacks of every wrapped effect.
audiokit::Result NorvoAudioEffect_InternalCreateCallback(audiokit::DSPState* dspState);
audiokit::Result NorvoAudioEffect_InternalReleaseCallback(audiokit::DSPState* dspState);
audiokit::Result NorvoAudioEffect_InternalResetCallback(audiokit::DSPState* dspState);
audiokit::Result NorvoAudioEffect_InternalReadCallback(audiokit::DSPState* dspState, float* in, float* out,
                                                       unsigned int length, int inChannels, int outChannels);
audiokit::Result NorvoAudioEffect_InternalSetPositionCallback(audiokit::DSPState* dspState, unsigned int position);
audiokit::Result NorvoAudioEffect_InternalSetFloatParameterCallback(audiokit::DSPState* dspState, int index,
                                                                    float value);
audiokit::Result NorvoAudioEffect_InternalGetFloatParameterCallback(audiokit::DSPState* dspState, int index,
                                                                    float* value, char* valueText);

// The plug-in state of a unit the host made; null for any other unit.
NorvoAudioEffectState* GetAudioEffectStateOfDSP(audiokit::DSP* dsp);

// Refreshes the list of the loaded plug-ins' effects and returns it; null and
// 0 when there are none or audio is disabled. Existing wrappers are kept.
AudioEffectInternalDefinition** GetAudioEffectDefinitions(int* count);
// The first definition named `name` (exact, case-sensitive); a null list or
// a count of 0 searches the refreshed plug-in list.
AudioEffectInternalDefinition* GetAudioEffectDefinition(const char* name, AudioEffectInternalDefinition** list,
                                                        int count);
void GetAudioSpatializerDefinitions(dynamic_array<AudioEffectInternalDefinition*>& out);
// Destroys every plug-in definition, releasing their units; before the kit closes.
void ReleaseAudioEffectDefinitions();
