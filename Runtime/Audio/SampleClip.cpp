/*
 * Opens a clip's sound data and hands out channels that play it. LoadBaseSound is the centre: it
 * has OpenResource check the data range, combines the results of CalculateFMODMode and
 * CalculateFlags, and stores the sound manager's handle in m_Sound. LoadAudioData and
 * UnloadAudioData switch m_LoadedOnRequest for clips that are not preloaded, and LoadBaseSound
 * opens nothing unless that flag or m_PreloadAudioData is set. AllocateChannel tries a load itself
 * when there is no valid handle yet. With audio disabled, loading and channel calls return early.
 */
#include "Runtime/Audio/SampleClip.h"

#include "Runtime/Audio/AudioKitCallbacks.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundKit.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/Utilities/Word.h"

bool IsAudioDisabledForClips()
{
    // Without a manager audio counts as enabled, so callers still have to check the managers they
    // use for null.
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->IsAudioDisabled();
}

SampleClip::SampleClip(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_ModifiedClipsNode(this) {}

SampleClip::~SampleClip()
{
    // The node is a member of the clip, so a list that still linked it would point into freed
    // memory.
    m_ModifiedClipsNode.RemoveFromList();
}

void SampleClip::RegisterClass()
{
    RegisterObjectClass<SampleClip>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(SampleClip)

template<class TransferFunction>
void SampleClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(SampleClip)

void SampleClip::MainThreadCleanup()
{
    // The destructor unlinks again, which covers a clip destroyed without this call.
    m_ModifiedClipsNode.RemoveFromList();
    NamedObject::MainThreadCleanup();
}

SoundHandleShared::LoadState SampleClip::GetLoadState() const
{
    // Tested first, so the answer is unloaded whatever m_Sound holds.
    if (IsAudioDisabledForClips())
        return SoundHandleShared::kUnloaded;
    return SoundHandleAPI::GetLoadState(m_Sound);
}

std::uint32_t SampleClip::CalculateFMODMode() const
{
    std::uint32_t mode = audiokit::kModeSoftware | audiokit::kMode3D | audiokit::kModeLoopNormal;
    // These formats trade the software bit for the hardware bit; the 3D and loop bits stay the
    // same.
    if (m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8)
        mode = audiokit::kModeHardware | audiokit::kMode3D | audiokit::kModeLoopNormal;
    if (m_IsTrackerFormat)
    {
        // Tracker clips never get the non-blocking bit. Asking for background loading only logs
        // the error, and the open then blocks.
        mode |= audiokit::kModeAccurateTime;
        if (m_LoadInBackground)
            ErrorStringObject("At present background loading of tracked music files is not supported and will therefore "
                              "block the system. Consider changing the load type of the AudioClip such that it is loaded "
                              "when the scene is initialized.",
                              this);
    }
    else if (m_LoadInBackground)
    {
        mode |= audiokit::kModeNonBlocking;
    }
    // The rules below adjust a copy; m_LoadType keeps the stored choice.
    int loadType = m_LoadType;
    // A stereo streaming clip of 0.3 s becomes compressed in memory, while one of exactly 0.5 s
    // still streams.
    if (m_Channels < 3)
    {
        // Short clips are cheaper kept compressed in memory than streamed.
        if (loadType == kStreaming && m_Length < 0.5f)
            loadType = kCompressedInMemory;
    }
    else if (m_CompressionFormat != 0 && loadType == kCompressedInMemory)
    {
        // With three or more channels and a non-zero format, compressed in memory turns into
        // streaming at any length: the short clip rule belongs to the other branch.
        loadType = kStreaming;
    }
    // At most one create bit is added; a load type outside the three values adds none.
    if (loadType == kDecompressOnLoad)
        mode |= audiokit::kModeCreateSample;
    else if (loadType == kCompressedInMemory)
        mode |= audiokit::kModeCreateCompressedSample;
    else if (loadType == kStreaming)
        mode |= audiokit::kModeCreateStream;
    return mode;
}

std::uint32_t SampleClip::CalculateFlags() const
{
    // Asks the computed mode, not m_LoadType, because the mode may have switched to or from
    // streaming. A six-channel clip stored as compressed in memory with format 1 counts as a
    // stream here.
    if ((CalculateFMODMode() & audiokit::kModeCreateStream) != 0)
        return kSoundInstancePerChannel;
    if (m_IsTrackerFormat && m_LoadType == kCompressedInMemory)
        return kSoundInstancePerChannel;
    return 0;
}

bool SampleClip::OpenResource(StreamedResource& kitResource)
{
    // Offset and size carry over unchanged; further down only the source name may be replaced.
    kitResource = m_Resource;
    // Each load opens and judges again; a file the clip still holds is
    // the one judged before.
    const std::shared_ptr<const StoredFile> file = m_ResourceNamedByEngine ? nullptr
                                                                           : OpenStoredFile(m_Resource.m_Source.c_str(),
                                                                                            m_ResourceObjectFile);
    if (file != nullptr && file->IsRefused())
    {
        // Returning here leaves m_ResourceFile as it was, so a file held for an earlier load stays
        // held.
        ErrorStringObject(Format("AudioClip '%s' names the resource '%s', %s; the sound is not loaded", GetName(),
                                 m_Resource.m_Source.c_str(), file->DescribeRefusal("clip").c_str())
                              .c_str(),
                          this);
        return false;
    }
    std::uint64_t fileSize = 0;
    if (file != nullptr && file->GetState() != StoredFile::kServedByName)
    {
        // The kit reads the descriptor judged here, never the path (a file
        // missing or unreadable now fails there too); the clip holds it
        // while the sound may open it again (a stream's channels do).
        kitResource.m_Source = AudioKitNameOfStoredFile(file).c_str();
        m_ResourceFile = file;
        // A missing file is the kit's to report when it opens it.
        if (file->GetState() == StoredFile::kMissing)
            return true;
        fileSize = file->Size();
    }
    else
    {
        FileSystemEntry entry(m_Resource.m_Source.c_str());
        // A missing file is the kit's to report when it opens it.
        if (!entry.Exists())
            return true;
        fileSize = entry.Size();
    }
    // The offset is compared first so that the subtraction cannot wrap. In a file of 1000 bytes,
    // offset 900 with size 100 passes and size 101 fails; offset 1200 fails before 1000 - 1200 is
    // computed.
    if (m_Resource.m_Offset <= fileSize && m_Resource.m_Size <= fileSize - m_Resource.m_Offset)
        return true;
    ErrorStringObject(Format("The AudioClip %s refers to %llu bytes at offset %llu of %s, which holds %llu bytes",
                             GetName(), (unsigned long long)m_Resource.m_Size, (unsigned long long)m_Resource.m_Offset,
                             m_Resource.m_Source.c_str(), (unsigned long long)fileSize),
                      this);
    return false;
}

void SampleClip::LoadBaseSound()
{
    if (IsAudioDisabledForClips() || (!m_PreloadAudioData && !m_LoadedOnRequest) || m_Resource.m_Source.empty())
        return;
    SoundManager* manager = GetSoundManager();
    StreamedResource kitResource;
    // The manager is tested first, so without one no file is opened and no error is logged.
    if (manager == nullptr || !OpenResource(kitResource))
        return;
    // Passes kitResource rather than m_Resource, since its source may name the already opened
    // file.
    m_Sound = manager->GetHandle(kitResource, m_SubsoundIndex, CalculateFMODMode(), CalculateFlags(), this, false);
}

// True does not promise a loaded sound: it is also returned with audio off or after a failed open.
// False means the clip is preloaded or was already requested.
bool SampleClip::LoadAudioData()
{
    if (IsAudioDisabledForClips())
        return true;
    if (m_LoadedOnRequest || m_PreloadAudioData)
        return false;
    // Must be set before LoadBaseSound, which returns at once for a clip that is neither preloaded
    // nor requested.
    m_LoadedOnRequest = true;
    LoadBaseSound();
    if (SoundManager* manager = GetSoundManager())
        manager->RegisterModifiedClip(this);
    return true;
}

bool SampleClip::UnloadAudioData()
{
    if (IsAudioDisabledForClips())
        return true;
    if (m_PreloadAudioData)
    {
        ErrorStringObject("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().", this);
        return false;
    }
    if (!m_LoadedOnRequest)
        return false;
    // An unfinished load only earns a warning; the unload goes ahead.
    SoundHandleShared::LoadState state = SoundHandleAPI::GetLoadState(m_Sound);
    if (m_Sound.IsValid() && state != SoundHandleShared::kLoaded && state != SoundHandleShared::kFailed)
        DebugStringToFile("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, "
                          "some scripts may be doing too many dynamic load/unload operations which will negatively "
                          "affect performance.",
                          0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
    // From here LoadBaseSound refuses this clip again, so a later AllocateChannel does not reopen
    // it until LoadAudioData is called.
    m_LoadedOnRequest = false;
    if (SoundManager* manager = GetSoundManager())
        manager->UnloadDynamicClip(this);
    else
        m_ModifiedClipsNode.RemoveFromList();
    return true;
}

SoundChannel SampleClip::AllocateChannel(bool paused, std::uint64_t startTime)
{
    if (IsAudioDisabledForClips())
        return SoundChannel();
    // A clip that is neither preloaded nor requested stays without a sound here, so the channel's
    // validity is tested below.
    if (!m_Sound.IsValid())
        LoadBaseSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    if (channel.IsValid() && startTime != 0)
    {
        // The kit takes the 64-bit clock value as two halves: 0x100000002 gives high 1 and low 2.
        // A start time of 0 sets no delay.
        std::uint32_t high = std::uint32_t(startTime >> 32);
        std::uint32_t low = std::uint32_t(startTime & 0xFFFFFFFFu);
        int result = channel->setDelay(audiokit::kDelayTypeDSPClockStart, high, low);
        // A failed delay is reported, but the channel is still returned.
        if (result != audiokit::kOK)
            CheckAudioKitResult(result, __FILE__, __LINE__,
                                "channel->setDelay (FMOD_DELAYTYPE_DSPCLOCK_START, Norvo_HiWord(startTime), "
                                "Norvo_LoWord(startTime))");
    }
    return channel;
}
