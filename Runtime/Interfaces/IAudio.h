#pragma once
// The interface through which the engine core reaches the audio module.
// Null while the module is absent; callers skip it then.
class Object;
class WWW;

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
    // A new clip or movie texture made from a download's data; null when
    // the module cannot make one.
    virtual Object* CreateAudioClipFromWWW(WWW& /*download*/, bool /*threeD*/, bool /*stream*/, int /*audioType*/) { return nullptr; }
    virtual Object* CreateMovieTextureFromWWW(WWW& /*download*/) { return nullptr; }
};

IAudio* GetIAudio();
void SetIAudio(IAudio* instance);
