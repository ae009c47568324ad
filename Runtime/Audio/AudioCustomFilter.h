#pragma once
// The kit unit that runs a behaviour's OnAudioFilterRead: on the mixer
// thread each block goes to the script through the shared float array and
// what the script leaves there is played. One user at a time: the source
// that plays it without a clip, or the listener that took it into its chain.
#include "Platform/AudioKit/AudioKitTypes.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include <atomic>

class MonoBehaviour;
class AudioSource;
class AudioListener;

class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(MonoBehaviour* behaviour);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    void Init();
    audiokit::DSP* GetOrCreateDSP();
    audiokit::DSP* GetDSP() const { return m_DSP; }
    // Releases the unit (the kit returns once the mixer no longer runs it).
    void Cleanup();
    // Returns once the mixer thread is not inside the script's callback.
    void WaitForScriptCallback() const;
    MonoBehaviour* GetBehaviour() const { return m_Behaviour; }

    static audiokit::Result readCallback(audiokit::DSPState* state, float* in, float* out, unsigned int length,
                                         int inChannels, int outChannels);

    bool m_SavedBypassState = false;
    AudioSource* m_PlayingSource = nullptr;
    AudioListener* m_PlayingListener = nullptr;

private:
    void RunScript(float* in, float* out, unsigned int length, int channels);

public:
    static std::uint32_t GetTypeTag();
    // The filter whose tagged record a unit's user data is; null for any other.
    static AudioCustomFilter* OfUserData(const void* userData);

    audiokit::DSP* m_DSP = nullptr;
    MonoBehaviour* m_Behaviour;
    TypeTaggedUserData m_UserData;
    std::atomic<bool> m_InScriptCallback{false};
};

// The filter behind a unit's user data: only units made by AudioCustomFilter
// carry one, tagged so that other user data is never taken for it.
AudioCustomFilter* GetAudioCustomFilterOfDSP(audiokit::DSP* dsp);
