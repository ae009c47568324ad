#include "Runtime/Profiler/NorvoProfiler.h"

#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // The main thread registers with the profiler at start-up, also in
    // hosts that do not start the whole engine.
    void RegisterMainThread(void*) { NorvoProfiler::Initialize(); }
    void UnregisterMainThread(void*) { NorvoProfiler::Cleanup(); }
    RegisterRuntimeInitializeAndCleanup gMainThreadRecorder(RegisterMainThread, UnregisterMainThread, 0);

    FILE* OpenLog(const std::string& path, const char* opening)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            ErrorString(Format("Failed to open '%s'", path.c_str()));
        else
            printf_console(opening, path.c_str());
        return file;
    }
}

NorvoProfiler& NorvoProfiler::Get()
{
    static NorvoProfiler profiler;
    return profiler;
}

NorvoProfiler::~NorvoProfiler() { CloseLogFiles(); }

void NorvoProfiler::Initialize() { NorvoProfilerPerThread::Initialize(); }

void NorvoProfiler::Cleanup() { NorvoProfilerPerThread::Cleanup(); }

bool NorvoProfiler::StartNewFrame(int)
{
    NorvoProfiler& profiler = Get();
    profiler.BeginFrame();
    return profiler.GetEnabled();
}

void NorvoProfiler::RecordPreviousFrame(int) { Get().EndFrame(); }

void NorvoProfiler::SetEnabled(bool enabled)
{
    if (enabled)
        m_RequestedFlags.fetch_or(kEnabledBit);
    else
        m_RequestedFlags.fetch_and(~uint32_t(kEnabledBit));
}

void NorvoProfiler::BeginFrame()
{
    const uint32_t flags = m_RequestedFlags.load();
    m_EnabledFlags.store(flags);
    NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
    if (recorder == nullptr)
        return;
    recorder->SetActive((flags & kEnabledBit) != 0);
    if (recorder->IsActive())
        recorder->BeginFrame(m_MaxSamplesPerFrame, m_UnlimitedSamples, int(flags));
}

void NorvoProfiler::EndFrame()
{
    NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
    if (recorder != nullptr && recorder->IsActive())
        recorder->EndFrame();
}

void NorvoProfiler::SetMaxProfilerSamples(int count)
{
    if (count == -1)
    {
        m_UnlimitedSamples = true;
        return;
    }
    if (count < 0 || count > kMaxSamplesPerFrameLimit)
    {
        ErrorString("Profiler.maxNumberOfSamplesPerFrame has to be within the range 0-8M");
        return;
    }
    m_MaxSamplesPerFrame = count;
    m_UnlimitedSamples = false;
}

void NorvoProfiler::SetLogPath(const std::string& path)
{
    if (path == m_LogPath)
        return;
    m_LogPath = path;
    CloseLogFiles();
    if (path.empty())
        return;
    m_TextLog = OpenLog(path, "Opening profile log at '%s'\n");
    m_DataLog = OpenLog(path + ".data", "Opening profile log data at '%s'\n");
}

void NorvoProfiler::CloseLogFiles()
{
    if (m_TextLog != nullptr)
        std::fclose(m_TextLog);
    if (m_DataLog != nullptr)
        std::fclose(m_DataLog);
    m_TextLog = nullptr;
    m_DataLog = nullptr;
}

void NorvoProfiler::ResetForTests()
{
    CloseLogFiles();
    m_LogPath.clear();
    m_RequestedFlags.store(0);
    m_EnabledFlags.store(0);
    m_MaxSamplesPerFrame = kDefaultMaxSamplesPerFrame;
    m_UnlimitedSamples = false;
    m_BinaryLog = false;
    if (NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent())
        recorder->SetActive(false);
}
