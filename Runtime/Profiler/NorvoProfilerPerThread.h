#pragma once
// One thread's sample recorder, reached through a thread-local slot so that
// opening and closing samples takes no lock. It records only while active;
// a frame that ran out of samples or has unbalanced samples is reported once
// and discarded at its end. Only its own thread touches a recorder, apart
// from registration, which the profiler's threads lock guards.
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Profiler/ProfilerSample.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ProfilerFrameData;
class ForwardLinearAllocator;

class NorvoProfilerPerThread
{
public:
    struct OpenSample
    {
        uint32_t sampleIndex;
        uint64_t startTicks;
    };

    // The calling thread's recorder; null when the thread never registered.
    static NorvoProfilerPerThread* GetCurrent();
    // Registers the calling thread (once; later calls return its recorder).
    // Both names must outlive the recorder.
    static NorvoProfilerPerThread& Initialize(const char* groupName = "", const char* threadName = "Main Thread");
    // Unregisters and destroys the calling thread's recorder.
    static void Cleanup();

    NorvoProfilerPerThread(const char* groupName, const char* threadName);
    ~NorvoProfilerPerThread();
    NorvoProfilerPerThread(const NorvoProfilerPerThread&) = delete;
    NorvoProfilerPerThread& operator=(const NorvoProfilerPerThread&) = delete;

    bool IsActive() const { return m_Active; }
    // True only takes effect inside a frame; false injects pending GC time first.
    void SetIsActive(bool active);
    // Whether any thread's recorder is active: one test lets callers that
    // record nothing otherwise (script method samples) skip the rest.
    static bool AnyRecorderActive() { return s_ActiveRecorders.load(std::memory_order_relaxed) != 0; }

    // The budget is `maxSamples` (eight times that with deep scripts); with
    // growth it enlarges by half instead of overflowing.
    void BeginFrame(int maxSamples, bool allowGrowth, int profilerMode);
    // Discards the frame when it overflowed, is unbalanced or has no samples.
    void EndFrame();
    void ClearFrame();
    // True when the frame has samples below the root and neither overflowed
    // nor mismatched.
    bool IsFrameValid() const;

    uint32_t BeginSample(const ProfilerInformation* marker, int instanceID);
    void EndSample(uint64_t endTicks);
    void EndSampleNow();

    // Both do nothing while inactive.
    void BeginSampleDynamic(const std::string& name, int instanceID);
    void EndSampleDynamic();
    // The thread's run-time named marker; an existing one is returned
    // unchanged. Callers may keep it: it lives as long as the recorder.
    ProfilerInformation* GetProfilerInformation(const std::string& name, uint16_t group, uint8_t flags, bool isWarning);
    size_t GetMarkerCount() const { return m_DynamicMarkers.size(); }

    // Past this many markers that only script samples use, those no waiting
    // frame record can still name are forgotten at the next frame begin:
    // names built at run time would otherwise grow the map for the whole run.
    static const size_t kScriptMarkerLimit = 4096;
    // A frame's samples wait in the profiler's records for two more frames;
    // one frame of margin on top.
    static const uint32_t kFramesMarkersStayNamed = 4;

    // The open sample `depth` levels below the innermost (0 = innermost, the
    // root when nothing else is open); null outside the open stack.
    const ProfilerSample* GetActiveSample(int depth) const;
    uint32_t GetInnermostSampleIndex() const { return m_ActiveStack.empty() ? 0 : m_ActiveStack.back().sampleIndex; }
    size_t GetOpenDepth() const { return m_ActiveStack.size(); }

    // Garbage collection: time still to become a "GC.Collect" sample.
    void AddPendingGCTime(uint64_t nanoseconds) { m_PendingGCTime += nanoseconds; }
    void ClearPendingGCTime() { m_PendingGCTime = 0; }
    uint64_t GetPendingGCTime() const { return m_PendingGCTime; }
    void SetGCStartTicks(uint64_t ticks) { m_GCStartTime = ticks; }
    uint64_t GetGCStartTicks() const { return m_GCStartTime; }
    void InjectGCCollectSample();
    // Managed allocation of `bytes` under the innermost open sample.
    void AddGCAllocation(uint32_t bytes);

    // After the main thread's frame: the root gets the active time, pending
    // GC becomes a sample and, when asked, "Overhead" gets what no top-level
    // sample covers.
    void AddMiscSamplesAfterFrame(uint64_t activeNanoseconds, bool addOverhead, bool playingMode);
    void CreateOverheadSample();

    // Copies this frame into the record's slot for this thread, growing the
    // record's thread table when it is too small.
    void SaveToFrameData(ProfilerFrameData& frame) const;

    // Script method markers (main thread only).
    const ProfilerInformation* FindMethodMarker(const void* method) const;
    const ProfilerInformation* CreateMethodMarker(const void* method, const char* name);
    void ClearMethodMarkers() { m_MethodMarkers.clear(); }
    size_t GetMethodNameBytes() const { return m_MethodNameBytes; }

    int GetThreadIndex() const { return m_ThreadIndex; }
    void SetThreadIndex(int index) { m_ThreadIndex = index; }
    const char* GetGroupName() const { return m_GroupName; }
    const char* GetThreadName() const { return m_ThreadName; }

    uint32_t GetSampleCount() const { return m_NextSampleIndex; }
    const ProfilerSample* GetSamples() const { return m_Samples.data(); }
    size_t GetSampleBudget() const { return m_Samples.size(); }
    const std::vector<ProfilerData::InstanceID>& GetInstanceIDs() const { return m_InstanceIDs; }
    const std::vector<ProfilerData::AllocatedGCMemory>& GetGCAllocations() const { return m_GCAllocations; }
    const std::vector<uint32_t>& GetWarningIndices() const { return m_WarningIndices; }
    std::vector<ProfilerData::GPUTime>& GetGPUSamples() { return m_GPUSamples; }

private:
    // Every write of m_Active goes through here, keeping the count exact.
    void SetActiveFlag(bool active);

    // Each recorder counts itself from its own thread, so a thread always
    // sees its own recorder's state in it.
    static std::atomic<int> s_ActiveRecorders;

    bool m_Active = false;
    uint32_t m_NextSampleIndex = 0;
    std::vector<ProfilerSample> m_Samples;
    std::vector<OpenSample> m_ActiveStack;
    std::vector<ProfilerData::GPUTime> m_GPUSamples;
    std::vector<ProfilerData::InstanceID> m_InstanceIDs;
    std::vector<ProfilerData::AllocatedGCMemory> m_GCAllocations;
    std::vector<uint32_t> m_WarningIndices;
    bool m_OutOfSamples = false;
    bool m_MismatchedSamples = false;
    bool m_AllowSampleGrowth = false;
    std::unique_ptr<ForwardLinearAllocator> m_MethodNameAllocator;
    size_t m_MethodNameBytes = 0;
    std::map<uintptr_t, const ProfilerInformation*> m_MethodMarkers;
    struct DynamicMarker
    {
        ProfilerInformation marker;
        // The frame that last sampled it from a script.
        uint32_t lastFrame;
        // Handed out by GetProfilerInformation, so never forgotten.
        bool kept;
    };
    DynamicMarker& FindOrAddDynamicMarker(const std::string& name, uint16_t group, uint8_t flags, bool isWarning);
    void ForgetStaleScriptMarkers();

    // Keyed by a copy of the name; each marker's name points into its key.
    std::map<std::string, DynamicMarker> m_DynamicMarkers;
    size_t m_ScriptOnlyMarkers = 0;
    uint32_t m_FrameSerial = 0;
    uint64_t m_GCStartTime = 0;
    uint64_t m_PendingGCTime = 0;
    const char* m_GroupName;
    const char* m_ThreadName;
    int m_ThreadIndex = 0;
};

// The profiler clock: ticks, converted with TimeToNanoseconds.
uint64_t ProfilerTicksNow();
