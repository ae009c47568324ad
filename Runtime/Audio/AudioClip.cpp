/*
 * Opens, adopts and queries the sound of an audio clip. A preloaded clip is opened on the loading
 * thread into m_PendingSound, and AwakeFromLoad on the main thread turns that into m_Sound; other
 * paths go through LoadSound. Clips with a run-time block (m_LegacyData) create their sound from
 * it, the others from their stored resource. The same distinction decides whether the format
 * queries read the stored header or ask the movie or the kit.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioClipLegacyData.h"
#include "Runtime/Audio/MovieAudioHooks.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/sound/SoundKit.h"
#include "Runtime/Audio/sound/SoundKitOpenGate.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Number of living clips. The constructor adds one; MainThreadCleanup or the destructor takes
    // it away, whichever runs first, with m_CountedAlive preventing a second decrement.
    volatile int s_AudioClipGlobalCount = 0;

    // Stored headers may hold any value: conversions saturate instead of
    // overflowing.
    std::uint32_t ClipHeaderToUInt32(double value)
    {
        // Written as a negated comparison so that NaN, for which every comparison is false, also
        // gives 0.
        if (!(value > 0.0))
            return 0;
        // Converting a double beyond the range of the integer type is undefined in C++, so the
        // limit is tested before the cast: 120000.7 becomes 120000, 5e9 becomes 0xFFFFFFFF.
        return value >= 4294967295.0 ? 0xFFFFFFFFu : std::uint32_t(value);
    }
}

AudioClip::AudioClip(MemLabelId label, ObjectCreationMode mode) : SampleClip(label, mode)
{
    AtomicIncrement(&s_AudioClipGlobalCount);
}

AudioClip::~AudioClip()
{
    if (m_CountedAlive)
        AtomicDecrement(&s_AudioClipGlobalCount);
    // An opened sound the main thread never adopted.
    DestroySoundHandleInstance(m_PendingSound);
    m_PendingSound = nullptr;
    ReleaseLegacyData();
    NORVO_DELETE(m_LegacyData, kMemAudio);
}

void AudioClip::RegisterClass()
{
    RegisterObjectClass<AudioClip>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(AudioClip)

int AudioClip::GetGlobalCount()
{
    return __atomic_load_n(&s_AudioClipGlobalCount, __ATOMIC_ACQUIRE);
}

template<class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    // Reading and writing share this list, so moving a field or an Align call changes the stored
    // layout for both.
    Super::Transfer(transfer);
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    if (transfer.IsReading())
        KeepResourceInsideGame(SerializedFilePathOf(transfer));
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

void AudioClip::KeepResourceInsideGame(const std::string& objectFile)
{
    // Points into m_Resource, so the error below must be formatted before m_Resource is replaced.
    const char* source = m_Resource.m_Source.c_str();
    m_ResourceObjectFile = objectFile;
    m_ResourceNamedByEngine = false;
    // Dropped before the early return, so a clip read again without a resource does not hold on to
    // the file of its former one.
    m_ResourceFile.reset();
    if (m_Resource.m_Source.empty())
        return;
    std::shared_ptr<const StoredFile> file = OpenStoredFile(source, objectFile);
    // Only a refusal clears the resource. A file that is neither refused nor opened keeps its
    // name, and a later load can try it again.
    if (!file->IsRefused())
    {
        // Held for the first load, which finds it opened.
        if (file->GetState() == StoredFile::kOpened)
            m_ResourceFile = std::move(file);
        return;
    }
    ErrorStringObject(Format("AudioClip '%s' names the resource '%s', %s; the sound is not loaded", GetName(), source,
                             file->DescribeRefusal("clip").c_str())
                          .c_str(),
                      this);
    m_Resource = StreamedResource();
}

void AudioClip::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    // An existing pending sound must not be overwritten, since this pointer is what its later
    // adoption or destruction goes by. OpenResource stands last because it fills
    // m_PendingResource, which is wanted only when an open follows.
    if (!m_PreloadAudioData || m_Resource.m_Source.empty() || m_PendingSound != nullptr || IsAudioDisabledForClips() ||
        !OpenResource(m_PendingResource))
        return;
    // The whole 64-bit range reaches the kit.
    const int result = LoadFMODSound(&m_PendingSound, m_PendingResource.m_Source.c_str(), CalculateFMODMode(), this,
                                     m_PendingResource.m_Size, m_PendingResource.m_Offset, nullptr);
    // Only this result makes AwakeFromLoad open the sound again. After any other failure the clip
    // wakes without a new sound.
    m_ThreadedOpenRefused = result == audiokit::kErrUninitialized;
    // The kit reads a bank's entry when it is first asked for: asked here, a
    // blocking open's entry is read on this thread, not in the main thread's
    // update that adopts it (which asks again and judges the answer).
    // Through the kit's gate, as every open from this thread: a restart then
    // waits for the read, or the adopting update reads the entry instead.
    SoundKitOpenPass pass;
    audiokit::Sound* bank = m_PendingSound != nullptr ? m_PendingSound->GetContainer() : nullptr;
    int entries = 0;
    audiokit::Sound* entry = nullptr;
    // The index comes from stored data, so it is checked against the bank's entry count before
    // use. A non-blocking open may still be running, so its bank is not asked here.
    if (pass.GetSystem() != nullptr && bank != nullptr && (CalculateFMODMode() & audiokit::kModeNonBlocking) == 0 &&
        bank->getNumSubSounds(&entries) == audiokit::kOK && m_SubsoundIndex >= 0 && m_SubsoundIndex < entries)
        bank->getSubSound(m_SubsoundIndex, &entry);
}

// Finishes what AwakeFromLoadThreaded began when the mode says the clip was loaded on a thread;
// otherwise opens the sound right here. A threaded load that left nothing pending, such as a clip
// without preload, returns with m_Sound untouched.
void AudioClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kAwakeLoadedOnThread) != 0)
    {
        if (m_ThreadedOpenRefused)
        {
            // Cleared before the retry so that a later awakening does not open the sound once more
            // on account of an old refusal.
            m_ThreadedOpenRefused = false;
            LoadSound();
            return;
        }
        if (m_PendingSound == nullptr)
            return;
        SoundManager* manager = GetSoundManager();
        if (manager == nullptr)
        {
            // With no manager to adopt the sound, the clip still owns it and has to destroy it.
            DestroySoundHandleInstance(m_PendingSound);
            m_PendingSound = nullptr;
            return;
        }
        m_Sound = manager->IntegrateFMODSound(m_PendingSound, m_PendingResource, CalculateFlags(), m_SubsoundIndex,
                                              SoundHandleShared::kLoadingFSB);
        // m_Sound now stands for the sound. Leaving the pointer set would make the destructor
        // destroy it a second time.
        m_PendingSound = nullptr;
        return;
    }
    LoadSound();
}

void AudioClip::MainThreadCleanup()
{
    if (m_CountedAlive)
    {
        AtomicDecrement(&s_AudioClipGlobalCount);
        m_CountedAlive = false;
    }
    m_Sound.Release();
    ReleaseLegacyData();
    Super::MainThreadCleanup();
}

// A stored clip's sound is put into m_Sound by LoadBaseSound, so the returned handle is the clip's
// own; a clip with a run-time block returns a newly made one.
SoundHandle AudioClip::CreateSound()
{
    if (m_LegacyData != nullptr)
        return CreateLegacySound();
    LoadBaseSound();
    return m_Sound;
}

bool AudioClip::LoadSound()
{
    if (IsAudioDisabledForClips())
        return false;
    // The old sound is let go before the new one is made, so a failed load leaves the clip without
    // a valid sound. While audio is disabled the function has already returned and the old handle
    // stays.
    m_Sound.Release();
    m_Sound = CreateSound();
    if (m_Sound.IsValid() && m_LegacyData != nullptr)
        m_LegacyData->m_OpenState = LegacyData::kSoundOpen;
    return m_Sound.IsValid();
}

void AudioClip::Cleanup()
{
    m_Sound.Release();
}

void AudioClip::Reload()
{
    // SetData puts the clip on the list of modified clips. Both ways of reloading replace the
    // written samples, so the entry is removed first.
    m_ModifiedClipsNode.RemoveFromList();
    // Clips made in code (generated, downloaded, recorded) have no file to
    // read back: they open their sound again.
    if (m_LegacyData != nullptr || !IsPersistent() || GetPersistentManagerPtr() == nullptr)
    {
        LoadSound();
        return;
    }
    GetPersistentManager().ReloadFromDisk(*this);
}

bool AudioClip::GetData(float* out, std::uint32_t frames, std::uint32_t offsetFrames)
{
    if (IsAudioDisabledForClips())
        return false;
    return SoundHandleAPI::GetData(m_Sound, out, frames, offsetFrames);
}

bool AudioClip::SetData(const float* in, std::uint32_t frames, std::uint32_t offsetFrames)
{
    if (IsAudioDisabledForClips())
        return false;
    if (!SoundHandleAPI::SetData(m_Sound, in, frames, offsetFrames))
        return false;
    // Reached only when the kit took the samples: a failed write neither marks the clip as
    // script-written nor registers it as modified.
    m_ScriptWroteSamples = true;
    if (SoundManager* manager = GetSoundManager())
        manager->RegisterModifiedClip(this);
    return true;
}

namespace
{
    // A movie's length in seconds, negative when unknown.
    double MovieDuration(const MoviePlayback* movie)
    {
        const MovieAudioHooks* hooks = gMovieAudioHooks.Get();
        return hooks != nullptr && hooks->getDuration != nullptr ? hooks->getDuration(movie) : -1.0;
    }
}

// Clips from data answer from their stored header; clips with a run-time
// block from their movie or their kit sound.
bool AudioClip::AnswersFromHeader() const
{
    // While audio is disabled, clips with a run-time block use the header too, so the queries do
    // not go to a kit sound.
    return m_LegacyData == nullptr || IsAudioDisabledForClips();
}

std::uint32_t AudioClip::GetSampleCount() const
{
    // Counts frames per channel: 48000 Hz for 2.5 seconds gives 120000.
    if (AnswersFromHeader())
        return ClipHeaderToUInt32(double(float(m_Frequency) * m_Length));
    if (const MoviePlayback* movie = GetMovie())
    {
        const double duration = MovieDuration(movie);
        return duration < 0.0 ? 0u : ClipHeaderToUInt32(double(m_Channels) * duration * double(m_Frequency));
    }
    return SoundHandleAPI::GetLengthPCM(m_Sound);
}

int AudioClip::GetChannelCount() const
{
    return AnswersFromHeader() ? m_Channels : SoundHandleAPI::GetNumChannels(m_Sound);
}

int AudioClip::GetFrequency() const
{
    return AnswersFromHeader() ? m_Frequency : int(SoundHandleAPI::GetFrequency(m_Sound));
}

int AudioClip::GetBitsPerSample() const
{
    return AnswersFromHeader() ? m_BitsPerSample : SoundHandleAPI::GetBitsPerSample(m_Sound);
}

int AudioClip::GetBitRate() const
{
    // Computed in 64 bits because the product of two large header values can exceed an int. For a
    // kit sound, 2 channels of 16 bits at 48000 Hz give 1536000.
    long long rate = (long long)m_BitsPerSample * m_Frequency;
    if (!AnswersFromHeader())
        rate = (long long)SoundHandleAPI::GetNumChannels(m_Sound) * SoundHandleAPI::GetBitsPerSample(m_Sound) *
               (long long)SoundHandleAPI::GetFrequency(m_Sound);
    // Saturates at the limits of int. The lower one is written as a subtraction because 2147483648
    // does not fit an int literal.
    return rate > 2147483647LL ? 2147483647 : rate < -2147483647LL - 1 ? -2147483647 - 1 : int(rate);
}

float AudioClip::GetLength() const
{
    // This query answers in milliseconds, GetLengthSec in seconds: a stored length of 2.5 gives
    // 2500 here.
    if (AnswersFromHeader())
        return m_Length * 1000.0f;
    // An unknown duration of -1 stays recognisable by its sign and comes out as -1000.
    if (const MoviePlayback* movie = GetMovie())
        return float(MovieDuration(movie) * 1000.0);
    return SoundHandleAPI::GetLengthMS(m_Sound);
}

float AudioClip::GetLengthSec() const
{
    if (AnswersFromHeader())
        return m_Length;
    if (const MoviePlayback* movie = GetMovie())
        return float(MovieDuration(movie));
    return SoundHandleAPI::GetLengthMS(m_Sound) * 0.001f;
}

std::size_t AudioClip::GetSoundSize() const
{
    if (IsAudioDisabledForClips())
        return 0;
    return SoundHandleAPI::GetMemoryInfo(m_Sound, true);
}

// Expects the extension without its dot and ignores case: "OGG" is found, ".ogg" is not. Null and
// unlisted extensions give the unknown type.
int AudioClip::GetFormatFromExtension(const char* extension)
{
    struct KnownExtension
    {
        const char* extension;
        int type;
    };
    static const KnownExtension kFormats[] = {
        {"ogg", audiokit::kSoundTypeOggVorbis}, {"mp2", audiokit::kSoundTypeMPEG}, {"mp3", audiokit::kSoundTypeMPEG},
        {"wav", audiokit::kSoundTypeWAV},       {"it", audiokit::kSoundTypeIT},    {"xm", audiokit::kSoundTypeXM},
        {"s3m", audiokit::kSoundTypeS3M},       {"mod", audiokit::kSoundTypeMOD},
    };
    if (extension == nullptr)
        return audiokit::kSoundTypeUnknown;
    for (const KnownExtension& format : kFormats)
        if (StrICmp(extension, format.extension) == 0)
            return format.type;
    return audiokit::kSoundTypeUnknown;
}

// MPEG is recognised but not supported, so "mp3" gives false just as an unknown extension does,
// while "wav" gives true.
bool AudioClip::IsFormatSupportedByPlatform(const char* extension)
{
    int type = GetFormatFromExtension(extension);
    return type != audiokit::kSoundTypeUnknown && type != audiokit::kSoundTypeMPEG;
}
