#pragma once
// One recorded frame: every registered thread's samples in its slot, the
// frame's statistics and the audio snapshot. Serialised into the frame word
// stream for the host link and the data log.
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Profiler/ProfilerStats.h"
#include "Runtime/Profiler/ProfilerWordStream.h"

#include <string>
#include <vector>

struct ProfilerInformation;

enum
{
    kProfilerDataStreamVersion = 0x20140726
};

class ProfilerFrameData
{
public:
    struct ThreadData
    {
        std::vector<ProfilerSample> m_Samples;
        std::vector<ProfilerData::GPUTime> m_GPUSamples;
        std::vector<ProfilerData::InstanceID> m_InstanceIDs;  // kept, not streamed
        std::vector<ProfilerData::AllocatedGCMemory> m_GCAllocations;
        std::vector<uint32_t> m_WarningIndices;
        std::string m_GroupName;
        std::string m_ThreadName;
        // A thread saved into the slot this frame.
        bool m_Filled = false;

        // Appends the indices of the sample's direct children, in order.
        void ExtractAllChildSamples(uint32_t index, std::vector<uint32_t>& children) const;
        void ClearSamples();
    };

    ProfilerFrameData(int threadCount, int frameIndex);
    // Gives the queries of every slot back to the pool.
    ~ProfilerFrameData();
    // Queries have one owner: a record moves, never copies.
    ProfilerFrameData(ProfilerFrameData&&) = default;
    ProfilerFrameData(const ProfilerFrameData&) = delete;
    ProfilerFrameData& operator=(const ProfilerFrameData&) = delete;

    // Starts the record afresh for reuse from the pool: new index, zeroed
    // statistics, every slot unfilled.
    void Reset(int frameIndex);
    // The slot of thread `index`, growing the table when needed.
    ThreadData& GetThreadSlot(int index);
    // Empties the samples of slots no thread saved into since the reset.
    void ClearUnfilledSlots();
    // Gives every slot's GPU queries back to the pool, read or not.
    void ReleaseTimerQueries();

    void Serialize(ProfilerWordStream& stream) const;
    bool Deserialize(ProfilerStreamReader& reader);

    int m_FrameIndex;
    int32_t m_Reserved0 = 0;
    int32_t m_Reserved1 = 0;
    AllProfilerStats m_AllStats;
    std::vector<ThreadData> m_Threads;
    uint64_t m_StartTime = 0;
    uint32_t m_Duration = 0;
    uint32_t m_GPUTime = 0;
    std::vector<AudioProfilerInfo> m_AudioInfos;
    std::vector<char> m_AudioNames;
};

// A marker: its name, then (group << 16) | (flags << 8) | isWarning.
void SerializeProfilerInformation(const ProfilerInformation& marker, ProfilerWordStream& stream);
// The reading thread's run-time marker of that name; null when the thread has
// no recorder or the stream is short.
const ProfilerInformation* DeserializeProfilerInformation(ProfilerStreamReader& reader);

// The whole frame stream: byte-order mark, version, the record, end mark.
void SerializeFrameData(const ProfilerFrameData& frame, ProfilerWordStream& stream);
// Reads a stream of `byteSize` bytes (swapping it in place when its first
// word is 0). False for a wrong version or end mark and for a damaged or
// truncated stream; nothing past byteSize is ever read.
bool DeserializeFrameData(ProfilerFrameData& frame, void* data, size_t byteSize);
