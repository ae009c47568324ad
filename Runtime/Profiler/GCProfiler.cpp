#include "Runtime/Profiler/GCProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TimeTicks.h"
#include <mono/metadata/profiler.h>

namespace
{
    // The runtime keeps every handle for the life of the process; the one
    // profiler it reports to is whichever GCProfiler was made last.
    MonoProfilerHandle s_Handle = nullptr;
    GCProfiler* s_Installed = nullptr;

    void OnGCEvent(MonoProfiler*, MonoProfilerGCEvent event, uint32_t generation, mono_bool)
    {
        if (s_Installed != nullptr)
            s_Installed->RegisterEvent(int(event), int(generation));
    }

    void Begin(uint64_t& value) { value = ProfilerTicksNow(); }
    void Finish(uint64_t& value) { value = ProfilerTicksNow() - value; }
    float Seconds(uint64_t ticks) { return float(double(TimeToNanoseconds(ticks)) * 1e-9); }
}

GCProfiler::GCProfiler()
{
    if (s_Handle == nullptr)
    {
        s_Handle = mono_profiler_create(nullptr);
        mono_profiler_set_gc_event_callback(s_Handle, OnGCEvent);
    }
    s_Installed = this;
}

GCProfiler::~GCProfiler()
{
    // A collection after this must not reach a dead profiler.
    if (s_Installed == this)
        s_Installed = nullptr;
}

bool GCProfiler::DetailsAreClear() const
{
    return m_DetailTotal == 0 && m_DetailMark == 0 && m_DetailReclaim == 0 && m_DetailStopWorld == 0 && m_DetailStartWorld == 0;
}

void GCProfiler::ResetStats()
{
    m_TotalGCTime = 0;
    m_GCCount = 0;
    m_DetailTotal = m_DetailMark = m_DetailReclaim = m_DetailStopWorld = m_DetailStartWorld = 0;
}

void GCProfiler::RegisterEvent(int event, int)
{
    const uint64_t now = ProfilerTicksNow();
    if (event == kCollectionStart)
    {
        // The runtime may send no mark events: time from the collection's start then.
        m_MarkStart = now;
    }
    else if (event == kMarkStart)
    {
        m_MarkStart = now;
    }
    else if (event == kCollectionEnd)
    {
        m_TotalGCTime += TimeToNanoseconds(now > m_MarkStart ? now - m_MarkStart : 0);
        ++m_GCCount;
    }

    if (!m_PrintDetailedStats)
        return;
    switch (event)
    {
        case kCollectionStart: Begin(m_DetailTotal); break;
        case kMarkStart: Begin(m_DetailMark); break;
        case kMarkEnd: Finish(m_DetailMark); break;
        case kReclaimStart: Begin(m_DetailReclaim); break;
        case kReclaimEnd: Finish(m_DetailReclaim); break;
        case kPreStopWorld: Begin(m_DetailStopWorld); break;
        case kPostStopWorld: Finish(m_DetailStopWorld); break;
        case kPreStartWorld: Begin(m_DetailStartWorld); break;
        case kPostStartWorld: Finish(m_DetailStartWorld); break;
        case kCollectionEnd:
            Finish(m_DetailTotal);
            printf_console("scripting-gc>   stop time: %4.1f mark time: %4.1f reclaim time: %4.1f start time: %4.1f total time: %4.1f \n",
                           Seconds(m_DetailStopWorld), Seconds(m_DetailMark), Seconds(m_DetailReclaim), Seconds(m_DetailStartWorld),
                           Seconds(m_DetailTotal));
            m_DetailTotal = m_DetailMark = m_DetailReclaim = m_DetailStopWorld = m_DetailStartWorld = 0;
            break;
        default:
            break;
    }
}
