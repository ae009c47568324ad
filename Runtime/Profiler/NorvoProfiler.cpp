/*
 * Drives the profiler's frames: it switches recording on and off, turns each recorded frame into a
 * record, and logs and sends that record later. StartNewFrame and RecordPreviousFrame bracket a
 * frame on the main thread, while other threads add their samples through the hooks. A record
 * waits first as the current and then as the previous frame, which gives those threads and the GPU
 * time to deliver, and then returns to a small pool. The threads lock guards the recorder list and
 * the frames lock the waiting records; where both are needed, the threads lock is taken first.
 */
#include "Runtime/Profiler/NorvoProfiler.h"

#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerObjectStats.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/TimeTicks.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <pthread.h>

namespace
{
    // The main thread registers with the profiler at start-up, also in
    // hosts that do not start the whole engine.
    void RegisterMainThread(void*) { NorvoProfiler::Initialize(); }
    void UnregisterMainThread(void*) { NorvoProfiler::Cleanup(); }
    RegisterRuntimeInitializeAndCleanup gMainThreadRecorder(RegisterMainThread, UnregisterMainThread, 0);

    ProfilerInformation gFinalizeProfilingFrame("Profiler.FinalizeAndSendFrame", kGroupOverhead);

    // Gives null after logging an error, so every writer has to test its file. The opening text is
    // a format that must take the path as its one string.
    FILE* OpenLog(const std::string& path, const char* opening)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            ErrorString(Format("Failed to open '%s'", path.c_str()));
        else
            printf_console(opening, path.c_str());
        return file;
    }

    void PutWord(FILE* file, uint32_t word)
    {
        // Splitting the word by shifts keeps the log little-endian on every host.
        const unsigned char bytes[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
        std::fwrite(bytes, 1, 4, file);
    }

    // The free-form calls other threads (and any thread's samples) make.
    void HookBeginObject(ProfilerInformation* information, const Object* object)
    {
        // A thread without a recorder, or with one that is switched off, records nothing.
        NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
        if (recorder != nullptr && recorder->IsActive())
            recorder->BeginSample(information, GetProfilerObjectInstanceID(object));
    }

    void HookEnd()
    {
        NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
        if (recorder != nullptr && recorder->IsActive())
            recorder->EndSampleNow();
    }

    void HookInitializeThread(const char* group, const char* thread) { NorvoProfilerPerThread::Initialize(group, thread); }
    void HookCleanupThread() { NorvoProfilerPerThread::Cleanup(); }

    void HookSetActiveSeparateThread(bool active)
    {
        // This hook and the next two change or read a whole recorder, so they hold the threads
        // lock throughout. On a thread that never registered they do nothing.
        NorvoProfiler& profiler = NorvoProfiler::Get();
        Mutex::AutoLock lock(profiler.GetThreadsLock());
        if (NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent())
            recorder->SetIsActive(active);
    }

    void HookBeginFrameSeparateThread(ProfilerMode mode)
    {
        NorvoProfiler& profiler = NorvoProfiler::Get();
        Mutex::AutoLock lock(profiler.GetThreadsLock());
        if (NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent())
            recorder->BeginFrame(profiler.GetMaxProfilerSamples(), profiler.IsUnlimitedSamples(), mode);
    }

    void HookEndFrameSeparateThread(int frameIndex)
    {
        NorvoProfiler& profiler = NorvoProfiler::Get();
        Mutex::AutoLock lock(profiler.GetThreadsLock());
        if (NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent())
        {
            // The order matters: the frame is ended, then copied into the waiting record, and
            // cleared last, since clearing first would throw the samples away.
            // SaveSeparateThreadFrame takes the frames lock inside the threads lock held here.
            recorder->EndFrame();
            profiler.SaveSeparateThreadFrame(*recorder, frameIndex);
            recorder->ClearFrame();
        }
    }

    const ProfilerHooks kProfilerHooks = {HookBeginObject,
                                          HookEnd,
                                          HookInitializeThread,
                                          HookCleanupThread,
                                          HookSetActiveSeparateThread,
                                          HookBeginFrameSeparateThread,
                                          HookEndFrameSeparateThread};
}

// Slots for parts that may be absent: each user fetches the function and skips the step if none is
// installed. They are initialised at compile time, so code that runs during static start-up can
// already fill them.
constinit HookSlot<ProfilerStatsCollector> gProfilerStatsCollectorHook;
constinit HookSlot<ProfilerFrameSender> gProfilerFrameSenderHook;
constinit HookSlot<ProfilerRenderThreadControl> gProfilerRenderThreadControlHook;

// Each limit belongs to the better class: 24.9 is "Okay" and 25 is already "Good".
const char* NorvoProfiler::FramerateRating(float fps)
{
    if (fps < 10)
        return "Very Low";
    if (fps < 20)
        return "Low";
    if (fps < 25)
        return "Okay";
    if (fps < 40)
        return "Good";
    return "Very Good";
}

NorvoProfiler& NorvoProfiler::Get()
{
    // Built on first use, which lets static initialisers in other places reach the profiler
    // whatever order they run in.
    static NorvoProfiler profiler;
    return profiler;
}

NorvoProfiler::~NorvoProfiler()
{
    CloseLogFiles();
    DestroyFrames();
}

void NorvoProfiler::InstallHooks() { gProfilerHooks.Install(&kProfilerHooks); }

// Must run on the thread that is to count as the main one, since its id is stored here. The hooks
// go in last, when the main recorder exists.
void NorvoProfiler::Initialize()
{
    NorvoProfiler& profiler = Get();
    profiler.m_MainThreadID = uint64_t(pthread_self());
    profiler.m_MainRecorder = &NorvoProfilerPerThread::Initialize("", "Main Thread");
    InstallHooks();
}

void NorvoProfiler::Cleanup()
{
    NorvoProfiler& profiler = Get();
    // The per-thread cleanup acts on the calling thread's recorder, so it runs only if that is the
    // main one.
    if (profiler.IsMainThread())
    {
        NorvoProfilerPerThread::Cleanup();
        profiler.m_MainRecorder = nullptr;
    }
    profiler.ClearPendingFrames();
    GPUProfiler::FreeAllTimerQueries();
    profiler.CloseLogFiles();
    profiler.m_LogPath.clear();
}

void NorvoProfiler::CleanupGfx()
{
    NorvoProfiler& profiler = Get();
    {
        // The waiting records may hold timer queries, and other threads can be saving into them,
        // so the frames lock covers this part.
        Mutex::AutoLock lock(profiler.m_FramesLock);
        for (ProfilerFrameData* frame : {profiler.m_CurrentFrame, profiler.m_PreviousFrame})
            if (frame != nullptr)
                frame->ReleaseTimerQueries();
    }
    if (profiler.m_MainRecorder != nullptr)
        GPUProfiler::ClearTimerQueries(profiler.m_MainRecorder->GetGPUSamples());
    // Comes last, once the records and the main recorder have let go of their queries.
    GPUProfiler::FreeAllTimerQueries();
}

// Without a main recorder no thread counts as main, even if its id still matches.
bool NorvoProfiler::IsMainThread() const { return m_MainRecorder != nullptr && uint64_t(pthread_self()) == m_MainThreadID; }

void NorvoProfiler::RegisterRecorder(NorvoProfilerPerThread* recorder)
{
    Mutex::AutoLock lock(m_ThreadsLock);
    m_Recorders.push_back(recorder);
    // A recorder's index is its position in the list, so both registering and removing number them
    // anew.
    for (size_t i = 0; i < m_Recorders.size(); ++i)
        m_Recorders[i]->SetThreadIndex(int(i));
}

void NorvoProfiler::UnregisterRecorder(NorvoProfilerPerThread* recorder)
{
    Mutex::AutoLock lock(m_ThreadsLock);
    m_Recorders.erase(std::remove(m_Recorders.begin(), m_Recorders.end(), recorder), m_Recorders.end());
    // Removing from the middle shifts the rest: when index 1 of 0, 1 and 2 goes, the old 2 becomes
    // 1.
    for (size_t i = 0; i < m_Recorders.size(); ++i)
        m_Recorders[i]->SetThreadIndex(int(i));
    // Keeps no pointer to a recorder that is going away; the frame code tests for null.
    if (recorder == m_MainRecorder)
        m_MainRecorder = nullptr;
}

int NorvoProfiler::GetThreadCount()
{
    Mutex::AutoLock lock(m_ThreadsLock);
    return int(m_Recorders.size());
}

// Stores the samples in the waiting record with that index. If the thread is so late that neither
// record matches, its samples for the frame are dropped.
void NorvoProfiler::SaveSeparateThreadFrame(NorvoProfilerPerThread& recorder, int frameIndex)
{
    Mutex::AutoLock lock(m_FramesLock);
    if (m_CurrentFrame != nullptr && m_CurrentFrame->m_FrameIndex == frameIndex)
        recorder.SaveToFrameData(*m_CurrentFrame);
    if (m_PreviousFrame != nullptr && m_PreviousFrame->m_FrameIndex == frameIndex)
        recorder.SaveToFrameData(*m_PreviousFrame);
}

// Returns whether a frame is in progress. With profiling switched off it starts nothing and
// reports the existing state.
bool NorvoProfiler::StartNewFrame(int mode)
{
    NorvoProfiler& profiler = Get();
    // The requested flags are copied once, so changes made during the frame wait for the next one.
    profiler.m_FrameMode = profiler.m_ModeFlags;
    if ((profiler.m_FrameMode & kEnabledBit) == 0)
        return profiler.m_FrameInProgress;
    // Has to precede the mode's start: BeginFrame resets the active count and sets the enabled
    // mark, without which SetIsActive would return early.
    profiler.BeginFrame();
    // Remembered so that finalising an older record can switch the same mode on again.
    profiler.m_WorldMode = mode;
    profiler.StartProfilingMode(mode);
    // Once active, so the frame's own sample shows what starting the
    // queries cost.
    GPUProfiler::BeginFrame();
    profiler.m_FrameInProgress = true;
    return true;
}

void NorvoProfiler::RecordPreviousFrame(int mode)
{
    NorvoProfiler& profiler = Get();
    if (!profiler.m_FrameInProgress)
        return;
    // GPU work is ended while the recorder is still active; afterwards the mode is switched off,
    // and only then is the frame stored.
    GPUProfiler::EndFrame();
    profiler.EndProfilingMode(mode);
    profiler.EndFrame();
    profiler.m_FrameInProgress = false;
}

void NorvoProfiler::RenderThreadControl(int control, uint32_t parameter)
{
    if (const ProfilerRenderThreadControl send = gProfilerRenderThreadControlHook.Get())
        send(control, parameter);
}

// Changes the request alone. A frame already running keeps its mode, and StartNewFrame picks the
// new one up.
void NorvoProfiler::SetEnabled(bool enabled)
{
    if (enabled)
        m_ModeFlags |= kEnabledBit;
    else
        m_ModeFlags &= ~int(kEnabledBit);
}

void NorvoProfiler::BeginFrame()
{
    // Everything is switched off first, the render thread included, so that the new frame's
    // buffers are set up while nothing records. Activation follows with the first matching mode.
    RenderThreadControl(kProfilerRenderSetActive, 0);
    m_FrameMode = m_ModeFlags;
    m_EnabledThisFrame = (m_FrameMode & kEnabledBit) != 0;
    // The managed allocation counters cover the main thread's frame.
    profiler_reset_gc_allocations();
    m_IsActive = false;
    m_ActiveCount = 0;
    if (m_MainRecorder != nullptr)
        m_MainRecorder->SetIsActive(false);
    // A disabled frame stops here with its recorder inactive and its start time untouched.
    if (!m_EnabledThisFrame)
        return;
    RenderThreadControl(kProfilerRenderBeginFrame, uint32_t(m_FrameMode));
    if (m_MainRecorder != nullptr)
        m_MainRecorder->BeginFrame(m_MaxSamples, m_AllowSampleGrowth, m_FrameMode);
    m_FrameStartTime = ProfilerTicksNow();
    // Sums the active stretches of this frame, so it must begin at zero.
    m_ActiveTime = 0;
}

// Counts nested activations and acts at the outermost ones alone. For on, on, off, off the count
// runs 1, 2, 1, 0, and the recorder switches at the first and the last call.
void NorvoProfiler::SetIsActive(bool active)
{
    // Collection time that is still pending belongs to what ran before this activation, so it is
    // dropped and can't show up as a sample in the new stretch.
    if (active && m_MainRecorder != nullptr)
        m_MainRecorder->ClearPendingGCTime();
    if (!m_EnabledThisFrame)
        return;
    m_ActiveCount += active ? 1 : -1;
    if (active && m_ActiveCount == 1)
    {
        m_IsActive = true;
        if (m_MainRecorder != nullptr)
            m_MainRecorder->SetIsActive(true);
        RenderThreadControl(kProfilerRenderSetActive, 1);
        m_ActiveStartTime = ProfilerTicksNow();
    }
    else if (!active && m_ActiveCount == 0)
    {
        if (m_IsActive)
        {
            const uint64_t now = ProfilerTicksNow();
            // Adds this stretch to those before it. If the clock hasn't moved forward, nothing is
            // added, as the unsigned difference would wrap.
            m_ActiveTime += now > m_ActiveStartTime ? TimeToNanoseconds(now - m_ActiveStartTime) : 0;
            m_ActiveStartTime = 0;
        }
        m_IsActive = false;
        if (m_MainRecorder != nullptr)
            m_MainRecorder->SetIsActive(false);
        RenderThreadControl(kProfilerRenderSetActive, 0);
    }
    else if (m_ActiveCount < 0)
        m_ActiveCount = 0;
}

// Compares with the frame's own copy of the flags, as EndProfilingMode does, so that start and end
// decide alike within a frame.
void NorvoProfiler::StartProfilingMode(int mode)
{
    if ((mode & m_FrameMode) != 0)
        SetIsActive(true);
}

void NorvoProfiler::EndProfilingMode(int mode)
{
    if ((mode & m_FrameMode) != 0)
        SetIsActive(false);
}

// Moves the records one step on. When frame 5 ends, record 3 is finalised, 4 becomes the previous
// one and 5 the current one, so a record is sent two frames after it was made.
void NorvoProfiler::EndFrame()
{
    ProfilerFrameData* finished = nullptr;
    {
        // Taking the record out under the lock makes it this function's alone, since other threads
        // look only at the two waiting pointers.
        Mutex::AutoLock lock(m_FramesLock);
        finished = m_PreviousFrame;
        m_PreviousFrame = nullptr;
    }
    // Runs before the main recorder's frame is ended, because finalising adds a sample of its own
    // to it.
    if (finished != nullptr)
        FinalizeAndStoreFrame(finished);
    if (!m_EnabledThisFrame || m_MainRecorder == nullptr)
        return;
    m_MainRecorder->AddMiscSamplesAfterFrame(m_ActiveTime, true, (m_FrameMode & kPlayingBit) != 0);
    m_MainRecorder->EndFrame();
    // An invalid frame gives null, and the shift below still happens, so older records keep moving
    // towards the sender.
    ProfilerFrameData* recorded = m_MainRecorder->IsFrameValid() ? SaveCurrentFrameRecording() : nullptr;
    {
        Mutex::AutoLock lock(m_FramesLock);
        m_PreviousFrame = m_CurrentFrame;
        m_CurrentFrame = recorded;
    }
    // Only after the samples have been copied into the record may the recorder forget them.
    m_MainRecorder->ClearFrame();
    m_EnabledThisFrame = false;
    m_IsActive = false;
    m_ActiveCount = 0;
}

ProfilerFrameData* NorvoProfiler::SaveCurrentFrameRecording()
{
    // The threads lock comes before the frames lock, never inside it.
    const int threadCount = GetThreadCount();
    int index = 0;
    ProfilerFrameData* frame = nullptr;
    {
        Mutex::AutoLock lock(m_FramesLock);
        // Counted up before use: with the counter at 1 after a reset, the first record gets index
        // 2.
        index = int(++m_FrameCounter);
        frame = GetAvailableFrame();
    }
    // Other threads save only into the waiting records, so until EndFrame
    // makes this one current it is the main thread's alone: it is filled
    // without the frames lock, and the collector may take the threads lock.
    if (frame != nullptr)
        frame->Reset(index);
    else
        frame = new ProfilerFrameData(threadCount, index);
    m_MainRecorder->SaveToFrameData(*frame);
    if (const ProfilerStatsCollector collect = gProfilerStatsCollectorHook.Get())
        collect(*frame);
    // The index goes to the render thread and the job queue as well. Samples from other threads
    // are accepted only under the index of a waiting record.
    RenderThreadControl(kProfilerRenderEndFrame, uint32_t(index));
    if (JobQueueCreated())
        GetJobQueue().EndProfilerFrame(unsigned(index));
    // Both times are kept in microseconds, so 16,600,000 nanoseconds become 16,600.
    frame->m_StartTime = TimeToNanoseconds(m_FrameStartTime) / 1000;
    const uint64_t now = ProfilerTicksNow();
    frame->m_Duration = uint32_t(now > m_FrameStartTime ? TimeToNanoseconds(now - m_FrameStartTime) / 1000 : 0);
    return frame;
}

// Takes ownership of a record that has left the waiting places. It must be called while the
// current frame is still enabled, or the mode's restart and the sample would have no effect.
void NorvoProfiler::FinalizeAndStoreFrame(ProfilerFrameData* frame)
{
    // The frame's mode has ended by now: active again, the finalising sample
    // lands in the frame being recorded.
    StartProfilingMode(m_WorldMode);
    NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
    // Remembered, so that the sample is ended at the bottom exactly if it was begun here.
    const bool sampled = recorder != nullptr && recorder->IsActive();
    if (sampled)
        recorder->BeginSample(&gFinalizeProfilingFrame, 0);
    // EndFrame took the record out of the waiting ones, so no other thread
    // saves into it: it is read without the frames lock. Holding that lock
    // here would stop the render thread's end of frame, which the wait for
    // the GPU times below may be queued behind.
    // Slots no thread filled for this frame would re-send older samples.
    frame->ClearUnfilledSlots();
    // Two frames on, the main thread's queries have their answers.
    if (!frame->m_Threads.empty())
        frame->m_GPUTime = uint32_t(GPUProfiler::ComputeGPUTime(frame->m_Threads[0].m_GPUSamples));
    // Logging and sending come after the GPU time is filled in and before the record is given up
    // to the pool.
    LogFrame(*frame);
    if (const ProfilerFrameSender send = gProfilerFrameSenderHook.Get())
        send(*frame);
    // Only the main thread's queries are read; the others go back unread.
    frame->ReleaseTimerQueries();
    {
        // The lock is taken for the pool alone, now that the slow work on the record is done.
        Mutex::AutoLock lock(m_FramesLock);
        ReturnFrameToPool(frame);
    }
    if (sampled)
        recorder->EndSampleNow();
    EndProfilingMode(m_WorldMode);
}

// Writes one text line per frame and, with the binary log on, one block of data. Either file may
// have failed to open, so each is tested separately.
void NorvoProfiler::LogFrame(const ProfilerFrameData& frame)
{
    if (m_LogPath.empty())
        return;
    // The root sample of the first thread spans its frame in microseconds: 20,000 gives 1000000 /
    // 20000 = 50 frames per second, rated "Very Good".
    const uint32_t rootDuration = !frame.m_Threads.empty() && !frame.m_Threads[0].m_Samples.empty() ? frame.m_Threads[0].m_Samples[0].duration : 0;
    const float fps = float(1000000.0 / double(rootDuration));
    // Numbers the frames logged since the path was set, not the profiler's own frame index.
    ++m_LogFrameCounter;
    if (m_LogFile != nullptr)
    {
        std::fprintf(m_LogFile, " -- Frame %d Framerate: %.1f [%s Framerate]\n", m_LogFrameCounter, double(fps), FramerateRating(fps));
        // Flushing each frame keeps the log readable up to the last finished frame if the program
        // dies.
        std::fflush(m_LogFile);
    }
    if (!m_EnableBinaryLog || m_LogDataFile == nullptr)
        return;
    ProfilerWordStream stream;
    SerializeFrameData(frame, stream);
    // Four header words precede the data. The third is the payload's length in bytes without the
    // header: a stream of 100 words gives 400.
    PutWord(m_LogDataFile, 1);
    PutWord(m_LogDataFile, kProfilerDataStreamVersion);
    PutWord(m_LogDataFile, uint32_t(stream.size() * 4));
    PutWord(m_LogDataFile, uint32_t(frame.m_Threads.size()));
    for (int32_t word : stream)
        PutWord(m_LogDataFile, uint32_t(word));
    std::fflush(m_LogDataFile);
}

// Hands a pooled record to the caller, who owns it from then on, or gives null if the pool is
// empty. Like ReturnFrameToPool it takes no lock and expects the frames lock to be held.
ProfilerFrameData* NorvoProfiler::GetAvailableFrame()
{
    for (ProfilerFrameData*& slot : m_FramePool)
        if (slot != nullptr)
        {
            ProfilerFrameData* frame = slot;
            // The slot is a reference into the pool, so this empties the real entry and the record
            // can't be handed out twice.
            slot = nullptr;
            return frame;
        }
    return nullptr;
}

void NorvoProfiler::ReturnFrameToPool(ProfilerFrameData* frame)
{
    for (ProfilerFrameData*& slot : m_FramePool)
        if (slot == nullptr)
        {
            slot = frame;
            return;
        }
    // With every slot taken, the record is deleted instead of kept, so the caller must not use it
    // after the call in either case.
    ErrorString("No slots free for storing ProfilerFrameData*");
    delete frame;
}

void NorvoProfiler::ClearPendingFrames()
{
    Mutex::AutoLock lock(m_FramesLock);
    delete m_CurrentFrame;
    delete m_PreviousFrame;
    // Nulling both under the same lock means a thread that saves late finds no record instead of a
    // deleted one.
    m_CurrentFrame = nullptr;
    m_PreviousFrame = nullptr;
}

// Deletes the pooled records in addition to the waiting ones. The slots are nulled, so a second
// call, such as the destructor's after a reset, finds nothing to delete.
void NorvoProfiler::DestroyFrames()
{
    ClearPendingFrames();
    for (ProfilerFrameData*& slot : m_FramePool)
    {
        delete slot;
        slot = nullptr;
    }
}

void NorvoProfiler::GetDebugStats(DebugStats& stats)
{
    // Keeps the recorder list still while the sizes are added up.
    Mutex::AutoLock lock(m_ThreadsLock);
    size_t bytes = 0;
    for (const NorvoProfilerPerThread* recorder : m_Recorders)
        bytes += recorder->GetMethodNameBytes();
    stats.reservedWord0 = 0;
    // The field is a signed 32-bit number, so larger sums are held at its maximum and don't turn
    // negative.
    stats.profilerMethodMemory = int32_t(std::min<size_t>(bytes, 0x7FFFFFFF));
    stats.reservedWord2 = 0;
}

void NorvoProfiler::SetMaxProfilerSamples(int count)
{
    // The value -1 lifts the limit and leaves the stored count as it was; a later valid count
    // brings the limit back. Either change reaches the recorder at its next BeginFrame.
    if (count == -1)
    {
        m_AllowSampleGrowth = true;
        return;
    }
    // An invalid count is reported and leaves both settings unchanged.
    if (count < 0 || count > kMaxSamplesPerFrameLimit)
    {
        ErrorString("Profiler.maxNumberOfSamplesPerFrame has to be within the range 0-8M");
        return;
    }
    m_MaxSamples = count;
    m_AllowSampleGrowth = false;
}

void NorvoProfiler::SetLogPath(const std::string& path)
{
    // Setting the same path again must not reopen the files, because opening them for writing
    // would empty them.
    if (path == m_LogPath)
        return;
    m_LogPath = path;
    // The old files are closed even if the new path is empty, which is how logging is switched
    // off.
    CloseLogFiles();
    if (path.empty())
        return;
    m_LogFrameCounter = 0;
    m_LogFile = OpenLog(path, "Opening profile log at '%s'\n");
    // The binary data goes beside the text log: a path of "run.log" gives "run.log.data". It is
    // opened here whether or not binary logging is on.
    m_LogDataFile = OpenLog(path + ".data", "Opening profile log data at '%s'\n");
}

void NorvoProfiler::CloseLogFiles()
{
    if (m_LogFile != nullptr)
        std::fclose(m_LogFile);
    if (m_LogDataFile != nullptr)
        std::fclose(m_LogDataFile);
    // Cleared after closing, so that calling this again, as the destructor may, doesn't close a
    // file twice.
    m_LogFile = nullptr;
    m_LogDataFile = nullptr;
}

// Returns the frame state to a known start without unregistering any recorder, so the main
// thread's stays usable by the next test. Profiling is off afterwards, as the playing bit alone
// remains set.
void NorvoProfiler::ResetForTests()
{
    if (m_MainRecorder != nullptr)
        m_MainRecorder->ClearFrame();
    CloseLogFiles();
    DestroyFrames();
    m_LogPath.clear();
    m_ModeFlags = kPlayingBit;
    m_FrameMode = kPlayingBit;
    m_EnabledThisFrame = false;
    m_FrameInProgress = false;
    m_IsActive = false;
    m_ActiveCount = 0;
    m_MaxSamples = kDefaultMaxSamplesPerFrame;
    m_AllowSampleGrowth = false;
    m_EnableBinaryLog = false;
    m_FrameCounter = 1;
    // Puts the profiler's own hooks back in case a test has installed others.
    InstallHooks();
}
