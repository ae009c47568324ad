#pragma once
// The profiler: the mode flags, the main thread's frames and activation
// spans, the other threads' recorders, and the numbered frame records that
// wait two frames (for other threads' samples) before they are finalised:
// logged and handed to the host link. Frame steps belong to the main
// thread; registration and other threads' saves take the locks.
#include "Runtime/Core/Hook.h"
#include "Runtime/Threads/Mutex.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class NorvoProfilerPerThread;
class ProfilerFrameData;
struct AllProfilerStats;
struct DebugStats;

// Hooks that higher libraries install; a null hook is skipped.
// Fills a new record's statistics (the profiler's own part too) and its audio
// snapshot, while the record is the main thread's alone.
typedef void (*ProfilerStatsCollector)(ProfilerFrameData& frame);
// Hands a finalised record to the host link.
typedef void (*ProfilerFrameSender)(const ProfilerFrameData& frame);
// The render thread's frame control: 0 begin (mode), 1 end (frame index), 2 active (0/1).
typedef void (*ProfilerRenderThreadControl)(int control, uint32_t parameter);

extern HookSlot<ProfilerStatsCollector> gProfilerStatsCollectorHook;
extern HookSlot<ProfilerFrameSender> gProfilerFrameSenderHook;
extern HookSlot<ProfilerRenderThreadControl> gProfilerRenderThreadControlHook;

class NorvoProfiler
{
public:
    enum
    {
        kDefaultMaxSamplesPerFrame = 524288,
        kMaxSamplesPerFrameLimit = 0x800000,
        kEnabledBit = 1,
        kPlayingBit = 2
    };

    static NorvoProfiler& Get();

    // The engine's start and end: the main thread registers its recorder and
    // the profiler's hooks are installed.
    static void Initialize();
    static void Cleanup();
    // Before the graphics device goes: every timer query is deleted.
    static void CleanupGfx();
    static void InstallHooks();
    // The text log's rating of a frame rate.
    static const char* FramerateRating(float fps);

    // The player loop's two calls.
    static bool StartNewFrame(int mode);
    static void RecordPreviousFrame(int mode);

    NorvoProfiler() = default;
    ~NorvoProfiler();
    NorvoProfiler(const NorvoProfiler&) = delete;
    NorvoProfiler& operator=(const NorvoProfiler&) = delete;

    // Takes effect when the next frame begins.
    void SetEnabled(bool enabled);
    // In effect for the current frame.
    bool GetEnabled() const { return (m_FrameMode & kEnabledBit) != 0; }
    bool GetEnabledThisFrame() const { return m_EnabledThisFrame; }
    void SetModeFlags(int flags) { m_ModeFlags = flags; }
    int GetModeFlags() const { return m_ModeFlags; }
    int GetFrameMode() const { return m_FrameMode; }

    // Begins the main thread's recorder frame (inactive until activated).
    void BeginFrame();
    // Finalises the record made two frames ago, then records this frame.
    void EndFrame();
    // Nested activation spans; only the outermost switches recording.
    void SetIsActive(bool active);
    bool IsActive() const { return m_IsActive; }
    void StartProfilingMode(int mode);
    void EndProfilingMode(int mode);
    uint64_t GetActiveTimeNanoseconds() const { return m_ActiveTime; }

    // -1: growth (the stored limit stays); 0 to 8M: the limit; anything
    // else is refused with an error.
    void SetMaxProfilerSamples(int count);
    int GetMaxProfilerSamples() const { return m_MaxSamples; }
    bool IsUnlimitedSamples() const { return m_AllowSampleGrowth; }

    // The same path again does nothing; "" closes the logs; otherwise opens
    // the text log at the path and the data log at the path plus ".data".
    void SetLogPath(const std::string& path);
    const std::string& GetLogPath() const { return m_LogPath; }
    void SetBinaryLogEnabled(bool enabled) { m_EnableBinaryLog = enabled; }
    bool GetBinaryLogEnabled() const { return m_EnableBinaryLog; }

    // Reading profiler frame files is not part of the player.
    void AddFramesFromFile(const std::string&) {}

    void GetDebugStats(DebugStats& stats);
    void ClearPendingFrames();
    // The records waiting to be finalised (null when none).
    const ProfilerFrameData* GetCurrentFrame() const { return m_CurrentFrame; }
    const ProfilerFrameData* GetPreviousFrame() const { return m_PreviousFrame; }

    // Recorder registration (threads lock); indices follow registration order.
    void RegisterRecorder(NorvoProfilerPerThread* recorder);
    void UnregisterRecorder(NorvoProfilerPerThread* recorder);
    int GetThreadCount();
    // Another thread saves its frame into the waiting record of that index.
    void SaveSeparateThreadFrame(NorvoProfilerPerThread& recorder, int frameIndex);
    Mutex& GetThreadsLock() { return m_ThreadsLock; }
    NorvoProfilerPerThread* GetMainRecorder() const { return m_MainRecorder; }
    bool IsMainThread() const;

    // Puts everything back as after start-up (closing the logs, dropping records).
    void ResetForTests();

private:
    ProfilerFrameData* SaveCurrentFrameRecording();
    void FinalizeAndStoreFrame(ProfilerFrameData* frame);
    void LogFrame(const ProfilerFrameData& frame);
    ProfilerFrameData* GetAvailableFrame();
    void ReturnFrameToPool(ProfilerFrameData* frame);
    void RenderThreadControl(int control, uint32_t parameter);
    void CloseLogFiles();
    void DestroyFrames();

    bool m_EnabledThisFrame = false;
    bool m_FrameInProgress = false;
    bool m_IsActive = false;
    int m_ActiveCount = 0;
    int m_MaxSamples = kDefaultMaxSamplesPerFrame;
    bool m_AllowSampleGrowth = false;
    ProfilerFrameData* m_CurrentFrame = nullptr;
    ProfilerFrameData* m_PreviousFrame = nullptr;
    ProfilerFrameData* m_FramePool[2] = {nullptr, nullptr};
    int m_FrameMode = kPlayingBit;
    int m_ModeFlags = kPlayingBit;
    // The world's mode of the frame in progress (playing or editing).
    int m_WorldMode = kPlayingBit;
    uint64_t m_MainThreadID = 0;
    uint64_t m_FrameStartTime = 0;
    uint64_t m_ActiveTime = 0;
    uint64_t m_ActiveStartTime = 0;
    std::vector<NorvoProfilerPerThread*> m_Recorders;
    Mutex m_ThreadsLock;
    NorvoProfilerPerThread* m_MainRecorder = nullptr;
    Mutex m_FramesLock;
    uint32_t m_FrameCounter = 1;
    std::string m_LogPath;
    int m_LogFrameCounter = 0;
    bool m_EnableBinaryLog = false;
    FILE* m_LogFile = nullptr;
    FILE* m_LogDataFile = nullptr;
};
