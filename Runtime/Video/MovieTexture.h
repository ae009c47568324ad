#pragma once
// The texture asset that shows a movie: the Ogg file's bytes (serialized) or
// a running download, decoded by the embedded playback into the image, its
// sound queued into a linked clip. Loads lazily: the first successful load
// sizes the image to the picture.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Video/BaseVideoTexture.h"
#include "Runtime/Video/MoviePlayback.h"

class AudioClip;
class WWW;

class MovieTexture : public BaseVideoTexture
{
    DECLARE_OBJECT_CLASS(MovieTexture, BaseVideoTexture, 152)
    DECLARE_OBJECT_SERIALIZE()
public:
    MovieTexture(MemLabelId label, ObjectCreationMode mode);
    ~MovieTexture() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    // Its references count for the unused-asset tracking.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return false; }
    int GetStorageMemorySize() const override { return int(m_MovieData.size()); }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;
    void Update() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Rewind();

    // Playing as scripts see it: false once a movie that does not loop ended.
    bool IsMoviePlaying() const { return IsLoaded() && m_MoviePlayback.IsPlaying(); }
    bool IsLoaded() const { return m_MoviePlayback.MovieHasAudio() || m_MoviePlayback.MovieHasVideo(); }

    // The download it streams from (one reference held) with a new clip for
    // its sound; null clears both.
    void InitStream(WWW* download);
    void SetMovieData(const std::uint8_t* bytes, size_t size);
    // Null clears the link.
    void SetMovieAudioClip(AudioClip* clip);
    PPtr<AudioClip> GetMovieAudioClip() const { return m_AudioClip; }
    bool TryLoadMovie();
    bool ReadyToPlay();

    MoviePlayback& GetMoviePlayback() { return m_MoviePlayback; }
    const MoviePlayback& GetMoviePlayback() const { return m_MoviePlayback; }
    WWW* GetDownload() const { return m_Download; }

private:
    void LoadMovie();

    dynamic_array<std::uint8_t> m_MovieData;
    MoviePlayback m_MoviePlayback;
    PPtr<AudioClip> m_AudioClip;
    WWW* m_Download = nullptr;
};

void RegisterClass_MovieTexture();
