// What the profiler gets of sound: the frame's counts, CPU and memory
// figures, and a snapshot of the kit's channel-group tree with every
// playing channel.
#include "Runtime/Audio/AudioProfiler.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioKitCallbacks.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Profiler/ProfilerStats.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // Rounds to the nearest tenth with halves going up, so the integer carries one decimal: 12.5
    // percent gives 125, and 0.25 becomes 2.5 + 0.5, floored to 3.
    int32_t Tenths(float percent)
    {
        return int32_t(std::floor(double(percent) * 10.0 + 0.5));
    }

    // Clamps instead of wrapping: 3 GiB does not fit a signed 32-bit field and is reported as
    // 2147483647, not as a negative size.
    int32_t Bytes(std::size_t bytes)
    {
        return bytes > std::size_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max() : int32_t(bytes);
    }

    int32_t LabelBytes(const MemLabelId& label)
    {
        return Bytes(GetMemoryManager().GetAllocatedMemory(label));
    }

    // Groups of the fixed tree and the sources' own pairs: their contents
    // show under the nearest recorded group.
    bool IsHiddenGroup(const char* name)
    {
        // Whole names are compared, case included, so a group renamed in the tree must be renamed
        // here too or it starts to show as a record.
        static const char* const kHidden[] = {"ASrcDryGroup", "ASrcWetGroup", "FX_IgnoreVol", "FX_UseVol", "NoFX_IgnoreVol", "NoFX_UseVol"};
        for (const char* hidden : kHidden)
            if (std::strcmp(name, hidden) == 0)
                return true;
        return false;
    }

    // Takes the low 32 bits of the address, clears the sign bit and the low four bits, and puts
    // the kind in the freed low bits. An address ending in F2345678 with kind 1 gives 0x72345671.
    // The kind must lie in 1 to 15: that keeps it out of the address bits and keeps every id
    // different from 0, the parent id of the top group.
    int32_t UniqueId(const void* kitObject, int32_t kind)
    {
        return int32_t(std::uint32_t(reinterpret_cast<std::uintptr_t>(kitObject)) & 0x7FFFFFF0u) | kind;
    }

    float Distance(const audiokit::Vector& a, const audiokit::Vector& b)
    {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }

    // Holds only because CaptureFrame appends the empty name first: its terminator fills byte 0
    // and "UNKNOWN" begins at byte 1.
    const std::uint32_t kUnknownNameOffset = 1;
}

void SoundManager::GetProfilerData(AudioStats& stats) const
{
    stats.soundHandleCount = SoundHandle::GetLiveCount();
    stats.soundInstanceCount = SoundHandle::Instance::GetLiveCount();
    stats.soundsLoading = m_Counters.loading;
    stats.soundsLoaded = m_Counters.loaded;
    stats.soundsDisposed = m_Counters.disposed;
    stats.soundsDisposedPending = m_Counters.disposedPending;
    // A handle is a reference to its instance's weak record.
    stats.channelWeakPtrCount = SoundChannel::GetLiveCount();
    // The same number as soundHandleCount, since each live handle counts as one weak reference.
    stats.soundWeakPtrCount = SoundHandle::GetLiveCount();
    stats.weakSharedDataCount = WeakPtrSharedData::GetGlobalCount();
    stats.channelInstanceSharedDataCount = WeakPtr<SoundChannelInstance>::SharedData::GetLiveCount();
    stats.soundInstanceSharedDataCount = WeakPtr<SoundHandle::Instance>::SharedData::GetLiveCount();
}

// Without a kit it returns before writing anything, so the caller's record keeps whatever it held
// and has to be initialised beforehand.
void AudioManager::GetProfilerData(AudioStats& stats)
{
    if (m_FMODSystem == nullptr)
        return;
    stats.activeSources = AudioSource::GetGlobalActiveCount();
    int playing = 0;
    for (List<ListNode<AudioSource> >::iterator it = m_Sources.begin(); it != m_Sources.end(); ++it)
        if ((*it)->IsPlaying())
            ++playing;
    stats.registeredPlayingSources = playing;
    // The active count is global while the playing count comes from this manager's list; two
    // active sources with one playing leave one inactive.
    stats.audioSourcesInactive = stats.activeSources - stats.registeredPlayingSources;
    stats.audioClipCount = AudioClip::GetGlobalCount();
    stats.channelInstanceCount = SoundChannelInstance::GetLiveCount();
    stats.channelCount = SoundChannel::GetLiveCount();
    // With a kit but no sound manager, the sound counts keep the caller's values.
    if (m_SoundManager != nullptr)
        m_SoundManager->GetProfilerData(stats);

    int channelsPlaying = 0;
    m_FMODSystem->getChannelsPlaying(&channelsPlaying);
    stats.kitChannelsPlaying = channelsPlaying;
    stats.kitOpenFiles = GetAudioKitOpenFileCount();
    // The query's result is not examined, so these zeros are what gets reported for a figure the
    // kit does not write.
    float dsp = 0.0f, stream = 0.0f, total = 0.0f;
    m_FMODSystem->getCPUUsage(&dsp, &stream, nullptr, nullptr, &total);
    stats.totalCPU = Tenths(total);
    stats.dspCPU = Tenths(dsp);
    stats.streamCPU = Tenths(stream);
    // Derived from the rounded figures so that the parts add up to the total exactly: 125 total,
    // 80 DSP and 15 stream leave 30. Rounding can push it just below zero: 0.5 total with 0.25 for
    // each part is 5 - 3 - 3 = -1.
    stats.otherCPU = stats.totalCPU - stats.streamCPU - stats.dspCPU;

    audiokit::MemoryUsageDetails details;
    // Zeroed first, so a detail the kit leaves unfilled counts as no memory.
    std::memset(&details, 0, sizeof(details));
    m_FMODSystem->getMemoryInfo(0xFFFFFFFFu, 0, nullptr, &details);
    stats.streamMemory = LabelBytes(kMemFMODStream);
    stats.sampleMemory = LabelBytes(kMemFMODSample);
    // Channel, DSP, codec, record and reverb sizes come from the kit's own details; the other
    // sizes are read per label from the memory manager. The cast makes the additions run in size_t
    // before the clamp.
    stats.channelMemory = Bytes(std::size_t(details.channel) + details.channelGroup);
    stats.dspMemory = Bytes(std::size_t(details.dspConnection) + details.dsp);
    stats.extraDSPMemory = LabelBytes(kMemFMODExtraDSP);
    stats.codecMemory = Bytes(std::size_t(details.codec) + details.dspCodec);
    stats.recordMemory = Bytes(details.recordBuffer);
    stats.reverbMemory = Bytes(details.reverb);
    stats.audioDataMemory = LabelBytes(kMemAudioData);
    // Only label figures are summed, in 64 bits because six values near the 32-bit limit would
    // overflow an int32_t. The kit's details are left out of the sum.
    const std::int64_t totalMemory = std::int64_t(stats.streamMemory) + stats.sampleMemory + stats.extraDSPMemory +
                                     stats.audioDataMemory + LabelBytes(kMemAudio) + LabelBytes(kMemFMOD);
    stats.totalMemory = Bytes(std::size_t(totalMemory));
    // kMemAudio and kMemFMOD have no field of their own and surface here, less the kit's details.
    // With 100 and 1000 bytes under those labels, 200 for channels, 300 for DSP, 50 for codecs and
    // nothing else, the remainder is 550.
    stats.otherMemory = stats.totalMemory - stats.streamMemory - stats.sampleMemory - stats.channelMemory - stats.dspMemory -
                        stats.extraDSPMemory - stats.codecMemory - stats.recordMemory - stats.reverbMemory - stats.audioDataMemory;
}

// Returns an offset, not a pointer, because later appends may move the buffer. The name must not
// be null. Equal names are not shared: two channels playing one clip store its name twice. After
// the 9 header bytes, "Beep" lands at offset 9 and the buffer grows to 14.
std::uint32_t AudioProfiler::AppendName(std::vector<char>& names, const char* name)
{
    const std::uint32_t offset = std::uint32_t(names.size());
    names.insert(names.end(), name, name + std::strlen(name));
    names.push_back('\0');
    return offset;
}

std::size_t AudioProfiler::CaptureFrame(std::vector<AudioProfilerInfo>& records, std::vector<char>& names)
{
    // Swapping with a temporary gives back the old storage as well, which clear() would not do.
    std::vector<AudioProfilerInfo>().swap(records);
    std::vector<char>().swap(names);
    AppendName(names, "");
    AppendName(names, "UNKNOWN");
    audiokit::System* system = GetAudioKitSystem();
    audiokit::ChannelGroup* master = nullptr;
    // When there is no kit or no master group the records stay empty, but the names still hold
    // their header.
    if (system != nullptr && system->getMasterChannelGroup(&master) == audiokit::kOK && master != nullptr)
    {
        CaptureChannelGroupContext context{records, names, {}};
        // Read once for the whole capture, so all distances refer to the same listener position.
        system->get3DListenerAttributes(0, &context.listenerPosition, nullptr, nullptr, nullptr);
        CaptureChannelGroup(master, context, 0);
    }
    // Zero bytes fill up the last word: the 9 header bytes alone become 12.
    while (names.size() % 4 != 0)
        names.push_back('\0');
    return names.size();
}

// Depth first: the group's record, then its channels, then its child groups, so a parent's record
// precedes those that refer to it. If one of the first queries fails, the group and everything
// below it are skipped.
int AudioProfiler::CaptureChannelGroup(audiokit::ChannelGroup* group, CaptureChannelGroupContext& context, int32_t parentId)
{
    char name[64] = {};
    float volume = 0.0f, pitch = 0.0f;
    bool mute = false, paused = false;
    if (group->getName(name, sizeof(name)) != audiokit::kOK || group->getVolume(&volume) != audiokit::kOK ||
        group->getPitch(&pitch) != audiokit::kOK || group->getMute(&mute) != audiokit::kOK ||
        group->getPaused(&paused) != audiokit::kOK)
        return 0;
    // A hidden group keeps its parent's id here, which hangs its channels and children directly
    // under the nearest recorded ancestor.
    int32_t parent = parentId;
    if (!IsHiddenGroup(name))
    {
        AudioProfilerInfo record;
        record.objectNameOffset =
            int32_t(AppendName(context.names, std::strcmp(name, "FMOD master group") == 0 ? "Audio Listener" : name));
        record.parentId = parentId;
        record.uniqueId = UniqueId(group, 1);
        // 0x40 marks a group; mute and pause use the same bits as in a channel's flags. A muted
        // and paused group has 0x4C.
        record.flags = 0x40 | (mute ? 0x08 : 0) | (paused ? 0x04 : 0);
        record.volume = volume;
        record.frequencyOrPitch = pitch;
        context.records.push_back(record);
        parent = record.uniqueId;
    }

    int channels = 0;
    // On failure the group's own record stays in the list, but its children are not visited.
    if (group->getNumChannels(&channels) != audiokit::kOK)
        return 0;
    int captured = 0;
    for (int i = 0; i < channels; ++i)
    {
        audiokit::Channel* channel = nullptr;
        if (group->getChannel(i, &channel) != audiokit::kOK || channel == nullptr)
            continue;
        AudioProfilerInfo record;
        record.parentId = parent;
        // Every failing return in CaptureChannel comes before its first AppendName, so a dropped
        // channel leaves no stray name behind. Keep that order when adding queries.
        if (CaptureChannel(channel, context, record))
        {
            context.records.push_back(record);
            ++captured;
        }
    }

    int children = 0;
    if (group->getNumGroups(&children) != audiokit::kOK)
        return captured;
    for (int i = 0; i < children; ++i)
    {
        audiokit::ChannelGroup* child = nullptr;
        if (group->getGroup(i, &child) == audiokit::kOK && child != nullptr)
            captured += CaptureChannelGroup(child, context, parent);
    }
    return captured;
}

bool AudioProfiler::CaptureChannel(audiokit::Channel* channel, CaptureChannelGroupContext& context, AudioProfilerInfo& record)
{
    audiokit::Mode mode = 0;
    if (channel->getMode(&mode) != audiokit::kOK)
        return false;
    float panLevel = 0.0f;
    // A 3D channel panned fully to 2D counts as unpositioned, as does one whose pan level cannot
    // be read.
    const bool positioned = (mode & audiokit::kMode3D) != 0 && channel->get3DPanLevel(&panLevel) == audiokit::kOK && panLevel > 0.0f;
    // Values for a channel without a position; a negative distance cannot be mistaken for a
    // measured one.
    record.distanceToListener = -1.0f;
    record.minDistance = 1000000.0f;
    record.maxDistance = 1000000.0f;
    if (positioned)
    {
        audiokit::Vector position{};
        if (channel->get3DAttributes(&position, nullptr) != audiokit::kOK ||
            channel->get3DMinMaxDistance(&record.minDistance, &record.maxDistance) != audiokit::kOK)
            return false;
        record.distanceToListener = Distance(position, context.listenerPosition);
    }
    bool playing = false, paused = false, isVirtual = false, mute = false;
    void* userData = nullptr;
    unsigned int positionMS = 0;
    audiokit::Sound* sound = nullptr;
    // One failed query drops the channel, and so does null user data, because the owner lookup
    // below starts from it.
    if (channel->getVolume(&record.volume) != audiokit::kOK || channel->getAudibility(&record.audibility) != audiokit::kOK ||
        channel->isPlaying(&playing) != audiokit::kOK || channel->getPaused(&paused) != audiokit::kOK ||
        channel->isVirtual(&isVirtual) != audiokit::kOK || channel->getMute(&mute) != audiokit::kOK ||
        channel->getUserData(&userData) != audiokit::kOK || userData == nullptr ||
        channel->getPosition(&positionMS, audiokit::kTimeUnitMS) != audiokit::kOK ||
        channel->getFrequency(&record.frequencyOrPitch) != audiokit::kOK || channel->getCurrentSound(&sound) != audiokit::kOK)
        return false;
    record.time = float(positionMS) * 0.001f;
    // Kind 2 keeps channels apart from groups, which use 1.
    record.uniqueId = UniqueId(channel, 2);

    // 0x01 follows the pan test above, not the mode bit alone. A looping compressed sample with no
    // other state set ends up as 0x300.
    int32_t flags = (positioned ? 0x01 : 0) | (paused ? 0x04 : 0) | (mute ? 0x08 : 0) | (isVirtual ? 0x10 : 0);
    flags |= (mode & audiokit::kModeCreateStream) != 0 ? 0x80 : 0;
    flags |= (mode & audiokit::kModeCreateCompressedSample) != 0 ? 0x100 : 0;
    flags |= (mode & (audiokit::kModeLoopNormal | audiokit::kModeLoopBidi)) != 0 ? 0x200 : 0;
    flags |= (mode & audiokit::kModeOpenMemory) != 0 ? 0x400 : 0;
    flags |= (mode & audiokit::kModeOpenMemoryPoint) != 0 ? 0x800 : 0;
    flags |= (mode & audiokit::kModeOpenUser) != 0 ? 0x1000 : 0;
    flags |= (mode & audiokit::kModeNonBlocking) != 0 ? 0x2000 : 0;

    // The user data is used as a channel instance only if its type tag matches; otherwise the
    // result is null and the names fall back to "UNKNOWN".
    const SoundChannelInstance* instance =
        static_cast<const SoundChannelInstance*>(TypeTaggedUserData::OwnerIf(userData, SoundChannelInstance::GetTypeTag()));
    AudioSource* source = nullptr;
    if (instance != nullptr)
    {
        flags |= instance->m_IsOneShot ? 0x20 : 0;
        source = instance->m_AudioSource;
    }
    else
    {
        // The asset name may still be replaced below, when the sound leads to a clip.
        record.assetNameOffset = kUnknownNameOffset;
        record.objectNameOffset = kUnknownNameOffset;
    }
    record.flags = flags;

    // A channel with no current sound is still recorded, without duration or clip data.
    if (sound != nullptr)
    {
        void* soundData = nullptr;
        unsigned int lengthMS = 0;
        if (sound->getUserData(&soundData) != audiokit::kOK || sound->getLength(&lengthMS, audiokit::kTimeUnitMS) != audiokit::kOK)
            return false;
        const SoundHandle::Instance* soundInstance =
            static_cast<const SoundHandle::Instance*>(TypeTaggedUserData::OwnerIf(soundData, SoundHandle::Instance::GetTypeTag()));
        // A sound that does not belong to a sound instance drops the whole channel.
        if (soundInstance == nullptr)
            return false;
        record.duration = float(lengthMS) * 0.001f;
        // The duration is already set, so it is kept even when the instance has no parent clip.
        if (SampleClip* clip = GetParentSampleClipFromInstance(soundInstance))
        {
            record.assetInstanceId = clip->GetInstanceID();
            record.assetNameOffset = int32_t(AppendName(context.names, clip->GetName()));
            record.playCount = clip->m_PlayCount;
        }
    }
    if (source != nullptr && source->GetGameObjectPtr() != nullptr)
    {
        record.objectInstanceId = source->GetGameObjectPtr()->GetInstanceID();
        record.objectNameOffset = int32_t(AppendName(context.names, source->GetGameObjectPtr()->GetName()));
    }
    return true;
}
