#pragma once
// The interface through which the engine core reaches the audio module.
// Null while the module is absent; callers skip it then.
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
};

IAudio* GetIAudio();
void SetIAudio(IAudio* instance);
