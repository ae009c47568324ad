#pragma once
// The interface through which the engine core reaches the audio module.
// Null while the module is absent; callers skip it then. The slots keep
// their order; those whose targets are not built answer neutral values.
#include "Runtime/BaseClasses/ObjectDefines.h"
#include <vector>

class Object;
class WWW;
class MonoBehaviour;
class AudioCustomFilter;
struct AudioStats;
struct AudioProfilerInfo;
namespace audiokit
{
    class DSP;
}

class IAudio
{
public:
    virtual ~IAudio() = default;
    virtual void SetListenerPause(bool paused) = 0;
    virtual void SetApplicationPause(bool paused) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual void StopVideoTextures() = 0;
    virtual void UpdateVideoTextures() = 0;
    virtual void PauseVideoTextures() = 0;
    virtual void SuspendVideoTextures() = 0;
    virtual void ResumeVideoTextures() = 0;
    // A new movie texture or clip made from a download's data; null when
    // the module cannot make one.
    virtual Object* CreateMovieTextureFromWWW(WWW& /*download*/) { return nullptr; }
    virtual Object* CreateAudioClipFromWWW(WWW& /*download*/, bool /*threeD*/, bool /*stream*/, int /*audioType*/) { return nullptr; }
    virtual bool IsFormatSupportedByPlatform(const char* /*format*/) { return false; }
    // The script filter that runs a behaviour's audio callback, and its kit unit.
    virtual audiokit::DSP* GetOrCreateDSPFromCustomFilter(AudioCustomFilter* /*filter*/) { return nullptr; }
    virtual AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour* /*behaviour*/) { return nullptr; }
    // Null is ignored.
    virtual void DeleteAudioCustomFilter(AudioCustomFilter* /*filter*/) {}
    virtual audiokit::DSP* GetDSPFromAudioCustomFilter(AudioCustomFilter* /*filter*/) { return nullptr; }
    virtual void SetBypassOnDSP(audiokit::DSP* /*dsp*/, bool /*bypass*/) {}
    // Profiler capture.
    virtual void GetProfilerStats(AudioStats& /*stats*/) {}
    // A vector: its element type may stay incomplete here.
    virtual void CaptureFrame(std::vector<AudioProfilerInfo>& /*info*/, std::vector<char>& /*names*/) {}
    virtual void AudioManagerAwakeFromLoad(AwakeFromLoadMode /*mode*/) {}
};

IAudio* GetIAudio();
void SetIAudio(IAudio* instance);
