#pragma once
// The audio clip asset: the format description and the resource range of
// a sound bank entry, the kit mode chosen from them, and the queries and
// sample access scripts use.
#include "Runtime/Audio/SampleClip.h"
#include <cstdint>
#include <string>
#include <vector>

class WWW;
class MoviePlayback;
namespace audiokit
{
    class Sound;
    enum Result : int;
}

class AudioClip : public SampleClip
{
    DECLARE_OBJECT_CLASS(AudioClip, SampleClip, 83)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioClip(MemLabelId label, ObjectCreationMode mode);
    ~AudioClip() override;

    void AwakeFromLoadThreaded() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    SoundHandle CreateSound();
    bool LoadSound();
    void Cleanup();
    void Reload();
    // Plays a kit sound made elsewhere (a microphone recording); false while audio is disabled.
    bool InitWSound(SoundHandle::Instance* instance);

    bool GetData(float* out, std::uint32_t frames, std::uint32_t offsetFrames);
    bool SetData(const float* in, std::uint32_t frames, std::uint32_t offsetFrames);

    std::uint32_t GetSampleCount() const;
    int GetChannelCount() const;
    int GetFrequency() const;
    int GetBitsPerSample() const;
    int GetBitRate() const;
    float GetLength() const;
    float GetLengthSec() const;
    std::size_t GetSoundSize() const;

    static int GetFormatFromExtension(const char* extension);
    static bool IsFormatSupportedByPlatform(const char* extension);

    static int GetGlobalCount();

    // A restart of the kit drops every sound. Before it closes, a clip keeps
    // the samples no file gives back (a script wrote them, or it is a sample
    // made in code, whose reader is then not run again); once the kit is back
    // and the clip reloaded, they go into its new sound.
    void KeepSamplesAcrossRestart();
    void RestoreSamplesKeptAcrossRestart();

    // Clips without a resource file: a download, a movie's sound or a
    // script's samples. The block exists only for such clips.
    struct LegacyData;
    void EnableLegacyMode();
    bool HasLegacyData() const { return m_LegacyData != nullptr; }
    const LegacyData* GetLegacyData() const { return m_LegacyData; }
    bool InitStream(WWW* download, MoviePlayback* movie, bool stream, bool compressed, int soundType);
    bool CreateUserSound(const std::string& name, std::uint32_t frames, int channels, int frequency, bool stream);
    void SetMoviePlayback(MoviePlayback* movie);
    MoviePlayback* GetMoviePlayback() const;
    MoviePlayback* GetMovie() const;
    bool QueueAudioData(const void* data, std::uint32_t bytes);
    bool GetQueuedAudioData(void** destination, std::uint32_t bytes);
    void ClearQueue();
    // No more sound follows what is queued; the next read takes the rest and silence after it.
    void EndQueuedAudio();
    std::size_t GetQueuedAudioBytes() const;
    bool ReadyToPlay();

    // Kit callbacks of download, movie and generated clips; the kit calls
    // them on the thread that creates the sound or on its streaming thread.
    static audiokit::Result WWWOpen(const char* name, int unicode, std::uint64_t* fileSize, void** handle, void** userData);
    static audiokit::Result WWWClose(void* handle, void* userData);
    static audiokit::Result WWWRead(void* handle, void* buffer, unsigned int bytes, unsigned int* bytesRead, void* userData);
    static audiokit::Result WWWSeek(void* handle, std::uint64_t position, void* userData);
    static audiokit::Result moviepcmread(audiokit::Sound* sound, void* data, unsigned int bytes);
    static audiokit::Result ScriptPCMReadCallback(audiokit::Sound* sound, void* data, unsigned int bytes);
    static audiokit::Result ScriptPCMSetPositionCallback(audiokit::Sound* sound, int subSound, unsigned int position, unsigned int unit);

private:
    bool AnswersFromHeader() const;
    // A stored resource must lie inside the game (StoredStreamPath.h): one
    // elsewhere is logged with the clip's name and dropped.
    void KeepResourceInsideGame(const std::string& objectFile);
    SoundHandle CreateLegacySound();
    SoundHandle CreateGeneratedSound();
    void ReleaseLegacyData();
    void CopyScriptMethods();
    // The clip whose kit sound this is, or null (logged when the clip has no block).
    static AudioClip* ClipOfSound(audiokit::Sound* sound, const char* operation);

    bool HoldsSamplesNoFileGivesBack() const;

    LegacyData* m_LegacyData = nullptr;
    bool m_ScriptWroteSamples = false;
    std::vector<float> m_SamplesAcrossRestart;
    SoundHandle::Instance* m_PendingSound = nullptr;
    // What the pending sound was opened from (the kit's name of the file).
    StreamedResource m_PendingResource;
    // The loading thread found the kit restarting: the main thread opens.
    bool m_ThreadedOpenRefused = false;
    bool m_CountedAlive = true;
};

void RegisterClass_AudioClip();
