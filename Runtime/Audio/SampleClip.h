#pragma once
// The base of audio clips: owns the sound handle, the load type and the
// rules for when a clip's data is opened and released.
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/File/StreamedResource.h"
#include "Runtime/Utilities/LinkedList.h"
#include <cstdint>
#include <memory>
#include <string>

class StoredFile;

class SampleClip : public NamedObject
{
    DECLARE_OBJECT_CLASS(SampleClip, NamedObject, 271)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum LoadType
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2
    };

    SampleClip(MemLabelId label, ObjectCreationMode mode);
    ~SampleClip() override;

    void MainThreadCleanup() override;
    virtual SoundHandleShared::LoadState GetLoadState() const;

    bool LoadAudioData();
    bool UnloadAudioData();
    bool GetPreloadAudioData() const { return m_PreloadAudioData; }
    SoundChannel AllocateChannel(bool paused, std::uint64_t startTime);
    std::uint32_t CalculateFMODMode() const;
    std::uint32_t CalculateFlags() const;
    int GetCompressionFormat() const { return m_CompressionFormat; }
    const StreamedResource& GetResource() const { return m_Resource; }
    void LoadBaseSound();
    // Opens the resource for one load of the sound, judged as opened
    // (StoredStreamPath.h) when it was read from a file: kitResource names
    // what the kit then reads. False, logged, when the file is refused or
    // the resource range runs outside it.
    bool OpenResource(StreamedResource& kitResource);

    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    // Clip queries read these header values (the clip's serialized fields).
    int GetLoadTypeValue() const { return m_LoadType; }
    float GetLengthSecStored() const { return m_Length; }
    int GetStoredFrequency() const { return m_Frequency; }

    // Setters for clips made in code and tests.
    void SetLoadType(int loadType) { m_LoadType = loadType; }
    void SetFormat(int channels, int frequency, int bitsPerSample, float lengthSeconds)
    {
        m_Channels = channels;
        m_Frequency = frequency;
        m_BitsPerSample = bitsPerSample;
        m_Length = lengthSeconds;
    }
    void SetTrackerFormat(bool tracker) { m_IsTrackerFormat = tracker; }
    void SetSubsoundIndex(int index) { m_SubsoundIndex = index; }
    void SetPreloadAudioData(bool preload) { m_PreloadAudioData = preload; }
    void SetLoadInBackground(bool background) { m_LoadInBackground = background; }
    // A resource made in code or by a test: opened by name, never judged.
    void SetResource(const StreamedResource& resource)
    {
        m_Resource = resource;
        m_ResourceFile.reset();
        m_ResourceObjectFile.clear();
        m_ResourceNamedByEngine = true;
    }
    void SetCompressionFormat(int format) { m_CompressionFormat = format; }
    bool GetLoadInBackground() const { return m_LoadInBackground; }
    bool GetLegacy3D() const { return m_Legacy3D; }
    int GetSubsoundIndex() const { return m_SubsoundIndex; }

    // The sound manager's list of clips whose data scripts changed.
    ListNode<SampleClip> m_ModifiedClipsNode;
    // Channels of this clip started by audio sources.
    int m_PlayCount = 0;

protected:
    SoundHandle m_Sound;
    bool m_LoadedOnRequest = false;

    int m_LoadType = kDecompressOnLoad;
    int m_Channels = 0;
    int m_Frequency = 0;
    int m_BitsPerSample = 0;
    float m_Length = 0.0f;
    bool m_IsTrackerFormat = false;
    int m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    // The serialized file the resource was read from, and the opened file
    // the sound reads, held while the kit may open it again.
    std::string m_ResourceObjectFile;
    std::shared_ptr<const StoredFile> m_ResourceFile;
    bool m_ResourceNamedByEngine = false;
    int m_CompressionFormat = 0;
};

// Audio is off: clips, sounds and channels do nothing.
bool IsAudioDisabledForClips();

void RegisterClass_SampleClip();
