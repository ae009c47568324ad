#include "Runtime/Profiler/NorvoProfilerPerThread.h"

#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"

#include <chrono>
#include <limits>

namespace
{
    thread_local std::unique_ptr<NorvoProfilerPerThread> t_Recorder;

    // An open sample that has no slot (a frame limit of 0).
    const size_t kNoSlot = std::numeric_limits<size_t>::max();
}

NorvoProfilerPerThread* NorvoProfilerPerThread::GetCurrent() { return t_Recorder.get(); }

NorvoProfilerPerThread& NorvoProfilerPerThread::Initialize()
{
    if (t_Recorder == nullptr)
        t_Recorder.reset(new NorvoProfilerPerThread());
    return *t_Recorder;
}

void NorvoProfilerPerThread::Cleanup() { t_Recorder.reset(); }

uint64_t NorvoProfilerPerThread::Now()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

void NorvoProfilerPerThread::BeginFrame(int maxSamples, bool unlimited, int profilerMode)
{
    if (m_InFrame)
        EndFrame();
    const size_t limit = maxSamples > 0 ? size_t(maxSamples) : 0;
    m_Capacity = (profilerMode & kModeDeepScripts) != 0 ? limit * 8 : limit;
    m_Unlimited = unlimited;
    m_Overflowed = false;
    m_Broken = false;
    m_Samples.clear();
    m_Open.clear();
    m_InFrame = true;
}

void NorvoProfilerPerThread::EndFrame()
{
    const bool samplesOpen = !m_Open.empty();
    if (samplesOpen)
        ErrorString("Too many Profiler.BeginSample (BeginSample and EndSample count must match)");
    if (m_Overflowed || m_Broken || samplesOpen)
    {
        m_LastFrame.clear();
        ++m_DroppedFrames;
    }
    else
        m_LastFrame.swap(m_Samples);
    m_Samples.clear();
    m_Open.clear();
    m_InFrame = false;
}

void NorvoProfilerPerThread::BeginSampleDynamic(const std::string& name, int instanceID)
{
    if (!m_Active)
        return;
    std::unique_ptr<Marker>& marker = m_Markers[name];
    if (marker == nullptr)
        marker.reset(new Marker{name});
    BeginSample(marker.get(), instanceID);
}

void NorvoProfilerPerThread::EndSampleDynamic()
{
    if (m_Active)
        EndSample(Now());
}

void NorvoProfilerPerThread::BeginSample(const Marker* marker, int instanceID)
{
    const Sample sample{marker, instanceID, Now(), 0, int(m_Open.size())};
    if (m_Samples.size() >= m_Capacity && m_Unlimited)
        m_Capacity += m_Capacity / 2 > 0 ? m_Capacity / 2 : 1;
    if (m_Samples.size() < m_Capacity)
    {
        m_Open.push_back(m_Samples.size());
        m_Samples.push_back(sample);
        return;
    }
    if (!m_Overflowed)
        ErrorString("The profiler has run out of samples for this frame. This frame will be skipped. Increase the sample limit using "
                    "Profiler.maxNumberOfSamplesPerFrame");
    m_Overflowed = true;
    if (m_Samples.empty())
    {
        m_Open.push_back(kNoSlot);
        return;
    }
    m_Samples.back() = sample;
    m_Open.push_back(m_Samples.size() - 1);
}

void NorvoProfilerPerThread::EndSample(uint64_t time)
{
    if (m_Open.empty())
    {
        if (!m_Broken)
            ErrorString("Non matching Profiler.EndSample (BeginSample and EndSample count must match)");
        m_Broken = true;
        return;
    }
    const size_t slot = m_Open.back();
    m_Open.pop_back();
    if (slot != kNoSlot)
        m_Samples[slot].endTime = time;
}

const char* NorvoProfilerPerThread::GetActiveSample(int depth) const
{
    if (depth < 0 || size_t(depth) >= m_Open.size())
        return nullptr;
    const size_t slot = m_Open[m_Open.size() - 1 - size_t(depth)];
    return slot != kNoSlot ? m_Samples[slot].marker->name.c_str() : nullptr;
}
