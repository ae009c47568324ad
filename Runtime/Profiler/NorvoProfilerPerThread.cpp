/*
 * Records one thread's samples for a frame as a flat array in depth-first order, with a child
 * count on each sample in place of tree links. Initialize gives the calling thread its recorder;
 * BeginFrame then lays down the root sample and the stack of open samples, without which
 * SetIsActive(true) leaves the recorder inactive. BeginSample and EndSample must pair up and fill
 * the array between them. EndFrame drops a frame that is empty, overflowed or mismatched, and
 * SaveToFrameData copies the samples into a frame record. Samples hold bare pointers to markers,
 * so the marker maps outlive the frame.
 */
#include "Runtime/Profiler/NorvoProfilerPerThread.h"

#include "Runtime/Allocator/ForwardLinearAllocator.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerObjectStats.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TimeTicks.h"

#include <cstring>
#include <new>

namespace
{
    // Each thread sees only its own pointer, so Cleanup must run on the same thread that called
    // Initialize.
    thread_local NorvoProfilerPerThread* t_Recorder = nullptr;

    ProfilerInformation gGCCollect("GC.Collect", kGroupGC);
    ProfilerInformation gOverheadProfile("Overhead", kGroupOverhead);

    const size_t kReservedStackDepth = 64;
    const size_t kMethodNameBlockSize = 131072;

    // Cuts down to whole microseconds, so 1999 ns gives 1. The 32-bit result holds a span of about
    // 71 minutes.
    uint32_t Microseconds(uint64_t ticks) { return uint32_t(TimeToNanoseconds(ticks) / 1000); }
}

uint64_t ProfilerTicksNow() { return GetHighResolutionTicks(); }

// Finds the index just past the subtree that starts at index, stopping at count if the data ends
// first. pending is the number of samples still to visit: each visit takes one off and adds its
// children. With child counts 2, 1, 0, 0, a start at 0 takes pending through 1, 2, 2, 1, 0 and
// returns 4; a start at 1 returns 3.
uint32_t SkipSampleRecurse(const ProfilerSample* samples, uint32_t count, uint32_t index)
{
    // Iterative: a damaged tree read from a stream must not exhaust the stack.
    uint64_t pending = 1;
    while (pending > 0 && index < count)
    {
        const int32_t children = samples[index].childCount;
        // A negative child count is taken as zero; cast straight to unsigned it would become a
        // huge number.
        pending += uint64_t(children > 0 ? children : 0);
        --pending;
        ++index;
    }
    return index;
}

NorvoProfilerPerThread* NorvoProfilerPerThread::GetCurrent() { return t_Recorder; }

NorvoProfilerPerThread& NorvoProfilerPerThread::Initialize(const char* groupName, const char* threadName)
{
    if (t_Recorder == nullptr)
    {
        t_Recorder = new NorvoProfilerPerThread(groupName, threadName);
        NorvoProfiler::Get().RegisterRecorder(t_Recorder);
    }
    return *t_Recorder;
}

void NorvoProfilerPerThread::Cleanup()
{
    if (t_Recorder == nullptr)
        return;
    // Unregistering comes before the delete, so the profiler is told while the recorder still
    // exists.
    NorvoProfiler::Get().UnregisterRecorder(t_Recorder);
    delete t_Recorder;
    t_Recorder = nullptr;
}

NorvoProfilerPerThread::NorvoProfilerPerThread(const char* groupName, const char* threadName)
    : m_MethodNameAllocator(new ForwardLinearAllocator(kMethodNameBlockSize, kMemProfiler)), m_GroupName(groupName),
      m_ThreadName(threadName)
{
    m_ActiveStack.reserve(kReservedStackDepth);
}

std::atomic<int> NorvoProfilerPerThread::s_ActiveRecorders{0};

NorvoProfilerPerThread::~NorvoProfilerPerThread()
{
    SetActiveFlag(false);
}

void NorvoProfilerPerThread::SetActiveFlag(bool active)
{
    // A repeated call with the same value must not touch the shared total, or a recorder would be
    // counted twice. The destructor relies on this too, as it clears the flag whether or not it
    // was set.
    if (active == m_Active)
        return;
    m_Active = active;
    s_ActiveRecorders.fetch_add(active ? 1 : -1, std::memory_order_relaxed);
}

void NorvoProfilerPerThread::SetIsActive(bool active)
{
    if (active)
    {
        // The stack holds at least the root between BeginFrame and ClearFrame, so a recorder
        // without a begun frame stays inactive.
        SetActiveFlag(!m_ActiveStack.empty());
        return;
    }
    // Collection time still waiting is written out now, while the recorder is active and the
    // sample it belongs under is still open.
    if (m_Active && m_PendingGCTime != 0)
        InjectGCCollectSample();
    SetActiveFlag(false);
}

void NorvoProfilerPerThread::BeginFrame(int maxSamples, bool allowGrowth, int profilerMode)
{
    m_AllowSampleGrowth = allowGrowth;
    size_t budget = maxSamples > 0 ? size_t(maxSamples) : 0;
    if ((profilerMode & kModeDeepScripts) != 0)
        budget *= 8;
    // The root and one slot that overflowing samples share.
    if (budget < 2)
        budget = 2;
    // Shrinking a vector keeps its memory, so the swap is what really frees it after the limit is
    // lowered or growth is switched off.
    if (!allowGrowth && m_Samples.capacity() > budget)
        std::vector<ProfilerSample>().swap(m_Samples);
    m_Samples.resize(budget);

    m_Samples[0] = ProfilerSample{TimeToNanoseconds(ProfilerTicksNow()) / 1000, 0, nullptr, 0};
    m_NextSampleIndex = 1;
    m_ActiveStack.clear();
    // The root stays at the bottom of the stack for the whole frame. EndSample never pops it, so
    // samples can still be added under it after EndFrame has accepted the frame.
    m_ActiveStack.push_back(OpenSample{0, 0});
    m_GPUSamples.clear();
    m_InstanceIDs.clear();
    m_GCAllocations.clear();
    m_WarningIndices.clear();
    m_PendingGCTime = 0;
    m_OutOfSamples = false;
    m_MismatchedSamples = false;
    ++m_FrameSerial;
    if (m_ScriptOnlyMarkers > kScriptMarkerLimit)
        ForgetStaleScriptMarkers();
}

bool NorvoProfilerPerThread::IsFrameValid() const
{
    // A root without children means nothing was recorded, and such a frame is dropped just like a
    // broken one.
    return m_NextSampleIndex > 0 && !m_Samples.empty() && m_Samples[0].childCount > 0 && !m_OutOfSamples && !m_MismatchedSamples;
}

void NorvoProfilerPerThread::EndFrame()
{
    if (m_NextSampleIndex == 0 || m_Samples.empty())
        return;
    if (m_ActiveStack.size() >= 2)
    {
        if (!m_MismatchedSamples)
            ErrorString("Too many Profiler.BeginSample (BeginSample and EndSample count must match)");
        m_MismatchedSamples = true;
    }
    if (!IsFrameValid())
    {
        // A frame thrown away gives its queries back, so the pool stays flat.
        GPUProfiler::ClearTimerQueries(m_GPUSamples);
        // This must follow the hand-back above, because it empties the list that names the
        // queries. It also sets the next index to 0, which makes a second EndFrame return at once.
        ClearFrame();
    }
}

void NorvoProfilerPerThread::ClearFrame()
{
    m_NextSampleIndex = 0;
    m_ActiveStack.clear();
    m_GPUSamples.clear();
    m_InstanceIDs.clear();
    m_GCAllocations.clear();
    m_WarningIndices.clear();
    SetActiveFlag(false);
    m_OutOfSamples = false;
    m_MismatchedSamples = false;
}

uint32_t NorvoProfilerPerThread::BeginSample(const ProfilerInformation* marker, int instanceID)
{
    if (m_PendingGCTime != 0)
        InjectGCCollectSample();
    if (m_ActiveStack.empty() || m_Samples.empty())
        return 0;
    // The parent is counted before the array can grow, and is reached by index because growth
    // moves the samples.
    m_Samples[m_ActiveStack.back().sampleIndex].childCount++;

    uint32_t index = m_NextSampleIndex++;
    const size_t size = m_Samples.size();
    // The last slot is kept for overflow. With 10 slots and no growth, the root and eight samples
    // fit; the next one gets index 9, marks the frame as out of samples, and all later ones reuse
    // slot 9. Begin and end calls therefore still pair up, though the frame is dropped. With
    // growth, 10 slots become 15.
    if (index >= size - 1)
    {
        if (m_AllowSampleGrowth)
        {
            const size_t grown = size_t(float(size) * 1.5f);
            m_Samples.resize(grown > size ? grown : size + 1);
        }
        else
        {
            index = uint32_t(size - 1);
            m_NextSampleIndex = index;
            if (!m_OutOfSamples)
                ErrorString("The profiler has run out of samples for this frame. This frame will be skipped. Increase the sample limit "
                            "using Profiler.maxNumberOfSamplesPerFrame");
            m_OutOfSamples = true;
        }
    }
    m_ActiveStack.push_back(OpenSample{index, 0});

    ProfilerSample& sample = m_Samples[index];
    sample.information = marker;
    if (marker != nullptr && marker->isWarning)
        m_WarningIndices.push_back(index);
    sample.childCount = 0;
    sample.startTime = 0;
    if (instanceID != 0)
        m_InstanceIDs.push_back(ProfilerData::InstanceID{index, instanceID});
    // The clock is read last, so that the bookkeeping above, including a possible resize, is not
    // charged to this sample.
    m_ActiveStack.back().startTicks = ProfilerTicksNow();
    return index;
}

void NorvoProfilerPerThread::EndSample(uint64_t endTicks)
{
    if (m_ActiveStack.size() <= 1)
    {
        if (!m_MismatchedSamples)
            ErrorString("Non matching Profiler.EndSample (BeginSample and EndSample count must match)");
        m_MismatchedSamples = true;
        return;
    }
    const OpenSample open = m_ActiveStack.back();
    ProfilerSample& sample = m_Samples[open.sampleIndex];
    // Times are written before the injection below, which may grow the array and leave this
    // reference dangling.
    sample.startTime = TimeToNanoseconds(open.startTicks) / 1000;
    sample.duration = endTicks > open.startTicks ? Microseconds(endTicks - open.startTicks) : 0;
    // The sample is still on the stack here, so the collection becomes its child and not its
    // sibling.
    if (m_PendingGCTime != 0)
        InjectGCCollectSample();
    m_ActiveStack.pop_back();
}

void NorvoProfilerPerThread::EndSampleNow() { EndSample(ProfilerTicksNow()); }

void NorvoProfilerPerThread::InjectGCCollectSample()
{
    const uint64_t pending = m_PendingGCTime;
    // Cleared before BeginSample, which would otherwise find time pending and call back here
    // without end.
    m_PendingGCTime = 0;
    const uint32_t index = BeginSample(&gGCCollect, 0);
    EndSampleNow();
    // The begin and end calls above only make the entry; its real length is the pending time in
    // nanoseconds, so 2500000 becomes 2500 microseconds.
    if (index < m_Samples.size())
        m_Samples[index].duration = uint32_t(pending / 1000);
}

void NorvoProfilerPerThread::AddGCAllocation(uint32_t bytes)
{
    if (!m_Active)
        return;
    m_GCAllocations.push_back(ProfilerData::AllocatedGCMemory{GetInnermostSampleIndex(), bytes});
    profiler_register_gc_allocation(bytes);
}

void NorvoProfilerPerThread::BeginSampleDynamic(const std::string& name, int instanceID)
{
    if (!m_Active)
        return;
    // A frame past its budget is discarded, so new names would only grow
    // the map: its samples share the unnamed marker.
    const bool known = !m_OutOfSamples || m_DynamicMarkers.count(name) != 0;
    DynamicMarker& entry = FindOrAddDynamicMarker(known ? name : std::string(), kGroupScripts, 0, false);
    entry.lastFrame = m_FrameSerial;
    BeginSample(&entry.marker, instanceID);
}

void NorvoProfilerPerThread::EndSampleDynamic()
{
    if (m_Active)
        EndSampleNow();
}

NorvoProfilerPerThread::DynamicMarker& NorvoProfilerPerThread::FindOrAddDynamicMarker(const std::string& name, uint16_t group,
                                                                                      uint8_t flags, bool isWarning)
{
    auto found = m_DynamicMarkers.find(name);
    if (found == m_DynamicMarkers.end())
    {
        found = m_DynamicMarkers.emplace(name, DynamicMarker{ProfilerInformation(nullptr, group, isWarning), m_FrameSerial, false}).first;
        // The name points into the map's own key, and samples point at the marker, so an entry
        // must stay at its address for as long as it exists. For a name already present, the
        // group, flags and warning arguments have no effect.
        found->second.marker.name = found->first.c_str();
        found->second.marker.flags = flags;
        ++m_ScriptOnlyMarkers;
    }
    return found->second;
}

ProfilerInformation* NorvoProfilerPerThread::GetProfilerInformation(const std::string& name, uint16_t group,
                                                                    uint8_t flags, bool isWarning)
{
    DynamicMarker& entry = FindOrAddDynamicMarker(name, group, flags, isWarning);
    // The caller receives a lasting pointer, so the entry is exempted from
    // ForgetStaleScriptMarkers. The script-only count drops just once, however often the name is
    // asked for.
    if (!entry.kept)
    {
        entry.kept = true;
        --m_ScriptOnlyMarkers;
    }
    return &entry.marker;
}

void NorvoProfilerPerThread::ForgetStaleScriptMarkers()
{
    for (auto it = m_DynamicMarkers.begin(); it != m_DynamicMarkers.end();)
    {
        // Recently used markers stay because recorded samples may still point at them; erasing one
        // also frees its name.
        if (!it->second.kept && m_FrameSerial - it->second.lastFrame >= kFramesMarkersStayNamed)
        {
            it = m_DynamicMarkers.erase(it);
            --m_ScriptOnlyMarkers;
        }
        else
            ++it;
    }
}

const ProfilerSample* NorvoProfilerPerThread::GetActiveSample(int depth) const
{
    if (depth < 0 || size_t(depth) >= m_ActiveStack.size())
        return nullptr;
    // Depth 0 is the innermost open sample. With three on the stack, depth 2 is the root and depth
    // 3 gives null. The pointer lasts only until the array is next resized.
    return &m_Samples[m_ActiveStack[m_ActiveStack.size() - 1 - size_t(depth)].sampleIndex];
}

void NorvoProfilerPerThread::AddMiscSamplesAfterFrame(uint64_t activeNanoseconds, bool addOverhead, bool playingMode)
{
    if (!IsFrameValid())
        return;
    if (playingMode)
        SetIsActive(true);
    if (m_PendingGCTime != 0)
        InjectGCCollectSample();
    // The root never passes through EndSample, so its duration is set here, before
    // CreateOverheadSample reads it.
    m_Samples[0].duration = uint32_t(activeNanoseconds / 1000);
    if (addOverhead)
        CreateOverheadSample();
    if (playingMode)
        SetIsActive(false);
}

void NorvoProfilerPerThread::CreateOverheadSample()
{
    const uint32_t index = BeginSample(&gOverheadProfile, 0);
    EndSampleNow();
    // Adding the overhead sample may itself have used up the budget, which makes the frame
    // invalid.
    if (!IsFrameValid())
        return;
    const int64_t rootDuration = int64_t(m_Samples[0].duration);
    int64_t covered = 0;
    uint32_t child = 1;
    for (int32_t i = 0; i < m_Samples[0].childCount && child < m_NextSampleIndex; ++i)
    {
        covered += int64_t(m_Samples[child].duration);
        child = SkipSampleRecurse(m_Samples.data(), m_NextSampleIndex, child);
    }
    const int64_t remainder = rootDuration - covered;
    // The overhead sample takes the time that the root's direct children leave uncovered. With a
    // root of 1000 and children of 300, 500 and 0 (the new sample), 200 is added. Nothing is added
    // when the children exceed the root or cover none of it.
    if (remainder >= 0 && remainder < rootDuration)
        m_Samples[index].duration += uint32_t(remainder);
}

void NorvoProfilerPerThread::SaveToFrameData(ProfilerFrameData& frame) const
{
    if (m_ThreadIndex < 0)
        return;
    ProfilerFrameData::ThreadData& thread = frame.GetThreadSlot(m_ThreadIndex);
    thread.m_GroupName = m_GroupName;
    thread.m_ThreadName = m_ThreadName;
    // The array is sized to the whole budget, so only the part used in this frame is copied.
    const size_t count = m_NextSampleIndex < m_Samples.size() ? m_NextSampleIndex : m_Samples.size();
    thread.m_Samples.assign(m_Samples.begin(), m_Samples.begin() + std::ptrdiff_t(count));
    // The record owns the queries from here on; older ones in the slot go back.
    GPUProfiler::ClearTimerQueries(thread.m_GPUSamples);
    thread.m_GPUSamples = m_GPUSamples;
    thread.m_InstanceIDs = m_InstanceIDs;
    thread.m_GCAllocations = m_GCAllocations;
    thread.m_WarningIndices = m_WarningIndices;
    thread.m_Filled = true;
}

const ProfilerInformation* NorvoProfilerPerThread::FindMethodMarker(const void* method) const
{
    auto found = m_MethodMarkers.find(reinterpret_cast<uintptr_t>(method));
    return found != m_MethodMarkers.end() ? found->second : nullptr;
}

// Copies the name, so the caller's string need not outlive the call. Returns null and registers
// nothing if either allocation fails. A second call for the same method replaces the map entry but
// does not release the earlier marker.
const ProfilerInformation* NorvoProfilerPerThread::CreateMethodMarker(const void* method, const char* name)
{
    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(m_MethodNameAllocator->allocate(length + 1, 1));
    void* storage = m_MethodNameAllocator->allocate(sizeof(ProfilerInformation), alignof(ProfilerInformation));
    if (copy == nullptr || storage == nullptr)
        return nullptr;
    std::memcpy(copy, name, length + 1);
    ProfilerInformation* marker = new (storage) ProfilerInformation(copy, kGroupScripts, false);
    marker->flags = 1;
    m_MethodNameBytes += length + 1 + sizeof(ProfilerInformation);
    m_MethodMarkers[reinterpret_cast<uintptr_t>(method)] = marker;
    return marker;
}
