#pragma once
// The audio module's side of IAudio: every slot forwards to the audio
// manager, its sound manager or the clip classes. No state of its own.
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class AudioModule : public IAudio
{
public:
    void SetListenerPause(bool paused) override;
    void SetApplicationPause(bool paused) override;
    void FixedUpdate() override;
    void Update() override;
    // Forwarded to the video textures through their hooks.
    void StopVideoTextures() override;
    void UpdateVideoTextures() override;
    void PauseVideoTextures() override;
    void SuspendVideoTextures() override;
    void ResumeVideoTextures() override;
    Object* CreateMovieTextureFromWWW(WWW& download) override;
    // A clip that plays the download, streamed as it arrives when asked (a
    // script's GetAudioClip(threeD, stream)); null when the clip cannot play
    // it, and then no clip is left behind. Whether it sounds in 3-D is the
    // playing source's spatial blend.
    Object* CreateAudioClipFromWWW(WWW& download, bool threeD, bool stream, int audioType) override;
    bool IsFormatSupportedByPlatform(const char* format) override;
    audiokit::DSP* GetOrCreateDSPFromCustomFilter(AudioCustomFilter* filter) override;
    AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour* behaviour) override;
    void DeleteAudioCustomFilter(AudioCustomFilter* filter) override;
    audiokit::DSP* GetDSPFromAudioCustomFilter(AudioCustomFilter* filter) override;
    void SetBypassOnDSP(audiokit::DSP* dsp, bool bypass) override;
    void GetProfilerStats(AudioStats& stats) override;
    void CaptureFrame(std::vector<AudioProfilerInfo>& info, std::vector<char>& names) override;
    void AudioManagerAwakeFromLoad(AwakeFromLoadMode mode) override;
};

// Installs one module as IAudio; the clean-up frees it and installs null.
void InitializeAudioModule();
void CleanupAudioModule();

// The script members native audio code calls, looked up by name in the
// engine assembly; missing methods are logged and stay null, a missing
// class stays null. Rebuilt after every script domain reload.
struct AudioScriptingClasses
{
    ScriptingMethodMono invokePCMReaderCallback;
    ScriptingMethodMono invokePCMSetPositionCallback;
    ScriptingMethodMono invokeOnAudioConfigurationChanged;
    MonoClass* webCamDevice;
};
extern AudioScriptingClasses* s_AudioScriptingClasses;
// Made on first use.
const AudioScriptingClasses& GetAudioScriptingClasses();
// Tests only: frees the record and stops rebuilding it on reloads.
void ForgetAudioScriptingClassesForTests();
