#pragma once
// The audio clip asset: the format description and the resource range of
// a sound bank entry, the kit mode chosen from them, and the queries and
// sample access scripts use.
#include "Runtime/Audio/SampleClip.h"
#include <cstdint>

class AudioClip : public SampleClip
{
    DECLARE_OBJECT_CLASS(AudioClip, SampleClip, 83)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioClip(MemLabelId label, ObjectCreationMode mode);
    ~AudioClip() override;
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);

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
    int GetMusicChannelCount() const;

    static int GetFormatFromExtension(const char* extension);
    static bool IsFormatSupportedByPlatform(const char* extension);

    static int GetGlobalCount();

private:
    SoundHandle::Instance* m_PendingSound = nullptr;
    bool m_CountedAlive = true;
};

void RegisterClass_AudioClip();
