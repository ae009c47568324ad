#pragma once
// Decodes one movie held in memory as an Ogg stream of at most one Theora
// picture stream and one Vorbis sound stream. Each update decodes just
// enough to keep a 16384-byte block of 16-bit PCM for the movie's clip and
// the next picture ready for its display time; pictures already late when
// decoded are dropped. While the clip's channel plays, the movie clock
// follows the sound, otherwise real time. Embedded in a movie texture; main
// thread only. The codec libraries' states stay in the implementation.
#include "Runtime/Audio/sound/SoundChannel.h"
#include <cstdint>
#include <memory>

class AudioClip;
class BaseVideoTexture;
class WWW;

// Points `held` at `download` with one reference on it, dropping the one on
// what it pointed at before; the same download keeps its single reference.
void HoldDownload(WWW*& held, WWW* download);

class MoviePlayback
{
public:
    static const int kAudioBufferSize = 16384;
    static const int kReadChunkSize = 4096;
    // Downloads still coming are loaded once they hold this much.
    static const int kMinimumDownloadBytes = 16384;

    MoviePlayback();
    ~MoviePlayback();
    MoviePlayback(const MoviePlayback&) = delete;
    MoviePlayback& operator=(const MoviePlayback&) = delete;

    // Parses the headers and prepares decoding from the start. Not owned:
    // the bytes must stay while the movie uses them.
    bool LoadMovieData(const std::uint8_t* data, long size);
    // Keeps one reference to the download; false while it holds too little
    // and more is coming.
    bool LoadMovieData(WWW* download);
    // Points at grown data without parsing again.
    void ChangeMovieData(const std::uint8_t* data, long size);
    void Cleanup();

    bool MovieHasAudio() const { return m_HasAudio; }
    bool MovieHasVideo() const { return m_HasVideo; }
    double GetMovieTime(bool useAudio);
    // Decodes and presents; true when a picture reached its time in this call.
    bool MovieStreamImage();
    // One frame; true when a picture went into a texture with an image.
    bool Update();

    void Play();
    void Pause();
    void Stop();
    void Rewind();
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Loop; }
    bool IsPlaying() const { return m_IsPlaying; }
    // The channel that plays the movie's clip; its clock follows from now.
    void SetAudioChannel(const SoundChannel& channel);
    bool IsAudioChannelLive() const { return m_AudioChannel.IsValid(); }

    int GetMovieBitrate() const;
    int GetMovieWidth() const;
    int GetMovieHeight() const;
    int GetMovieAudioRate() const;
    int GetMovieAudioChannelCount() const;
    // Seconds; -1 until known.
    float GetMovieDuration() const { return m_Duration; }
    void SetMovieDuration(float seconds) { m_Duration = seconds; }

    void SetMovieTexture(BaseVideoTexture* texture) { m_Texture = texture; }
    void SetMovieAudioClip(AudioClip* clip) { m_Clip = clip; }
    AudioClip* GetMovieAudioClip() const { return m_Clip; }
    // The clip goes away.
    void ForgetAudioClip(AudioClip* clip);
    // The clip stops reading from this playback and the link goes.
    void DetachFromAudioClip();

    bool IsPlaybackStarted() const { return m_PlaybackStarted; }
    // Sample frames the clip accepted since the movie was loaded.
    std::int64_t GetQueuedSampleFrames() const { return m_QueuedSampleFrames; }
    bool IsEndOfData() const { return m_EndOfData; }

    struct Codecs;

private:
    int ReadBufferIntoOggStream();
    void QueueOggPageIntoStream();
    bool InitStreams(int& theoraHeaders, int& vorbisHeaders);
    bool ParseHeaders(int theoraHeaders, int vorbisHeaders);
    // True when it decoded anything.
    bool DecodeAudio(bool audioPlaying);
    // Whole sample frames that still fit into the PCM block.
    int AudioFramesFree() const;
    double RealTimeNow() const;
    void PauseChannel(bool paused);

    std::unique_ptr<Codecs> m_Codecs;
    bool m_PlaybackStarted = false;
    bool m_VideoFrameReady = false;
    double m_VideoFrameTime = 0.0;
    std::int32_t m_AudioBufferFill = 0;
    bool m_AudioBufferReady = false;
    std::int16_t* m_AudioBuffer = nullptr;
    std::int64_t m_AudioGranulePos = -1;
    std::int64_t m_QueuedSampleFrames = 0;
    double m_AudioWriteTime = 0.0;
    bool m_EndOfData = false;
    const std::uint8_t* m_Data = nullptr;
    std::int32_t m_DataSize = 0;
    std::int32_t m_ReadPosition = 0;
    double m_StartTime = 0.0;
    double m_LastMovieTime = 0.0;
    bool m_IsPlaying = false;
    bool m_Loop = false;
    bool m_Initialized = false;
    bool m_HasAudio = false;
    bool m_VorbisStreamFound = false;
    bool m_HasVideo = false;
    bool m_TheoraStreamFound = false;
    float m_Duration = -1.0F;
    BaseVideoTexture* m_Texture = nullptr;
    AudioClip* m_Clip = nullptr;
    WWW* m_Download = nullptr;
    SoundChannel m_AudioChannel;
};

// The value behind "<tag>=" of the comment that is match number `index`
// (from 0), compared byte for byte (case matters); null with fewer matches.
struct vorbis_comment;
const char* QueryVorbisComment(const vorbis_comment* comments, const char* tag, int index);
