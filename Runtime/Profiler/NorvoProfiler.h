#pragma once
// The profiler's switches as scripts and the frame loop see them: the
// enabled flags (requested, and in effect for the current profiler frame),
// the per-frame sample limit, the log files and the binary-log flag. Frames
// start and end on the main thread, which owns every setter.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

class NorvoProfiler
{
public:
    enum
    {
        kDefaultMaxSamplesPerFrame = 524288,
        kMaxSamplesPerFrameLimit = 0x800000,
        // Bit of the enabled flags.
        kEnabledBit = 1
    };

    static NorvoProfiler& Get();

    // The engine's start and end: the main thread registers (once) and
    // unregisters its recorder.
    static void Initialize();
    static void Cleanup();
    static void CleanupGfx() {}
    // The frame loop's two calls: a profiler frame starts (true when the
    // profiler is enabled for it), and the previous one is recorded.
    static bool StartNewFrame(int mode);
    static void RecordPreviousFrame(int mode);

    NorvoProfiler() = default;
    ~NorvoProfiler();
    NorvoProfiler(const NorvoProfiler&) = delete;
    NorvoProfiler& operator=(const NorvoProfiler&) = delete;

    // Takes effect when the next profiler frame starts.
    void SetEnabled(bool enabled);
    // In effect for the current profiler frame.
    bool GetEnabled() const { return (m_EnabledFlags.load() & kEnabledBit) != 0; }

    // Starts a profiler frame: the requested flags take effect and the calling
    // thread's recorder (if registered) follows them and begins its frame.
    void BeginFrame();
    // Ends the calling thread's recorder frame, if it is recording.
    void EndFrame();

    // -1: no limit (the stored limit stays); 0 to 8M: the limit; anything
    // else is refused with an error.
    void SetMaxProfilerSamples(int count);
    int GetMaxProfilerSamples() const { return m_MaxSamplesPerFrame; }
    bool IsUnlimitedSamples() const { return m_UnlimitedSamples; }

    // The same path again does nothing; "" closes the logs; otherwise opens
    // the text log at the path and the binary log at the path plus ".data".
    // A path that cannot be opened is still recorded.
    void SetLogPath(const std::string& path);
    const std::string& GetLogPath() const { return m_LogPath; }

    void SetBinaryLogEnabled(bool enabled) { m_BinaryLog = enabled; }
    bool GetBinaryLogEnabled() const { return m_BinaryLog; }

    // Reading profiler frame files is not part of the player.
    void AddFramesFromFile(const std::string&) {}

    // Puts everything back as after construction (closing the logs).
    void ResetForTests();

private:
    void CloseLogFiles();

    std::atomic<uint32_t> m_RequestedFlags{0};
    std::atomic<uint32_t> m_EnabledFlags{0};
    int m_MaxSamplesPerFrame = kDefaultMaxSamplesPerFrame;
    bool m_UnlimitedSamples = false;
    bool m_BinaryLog = false;
    std::string m_LogPath;
    FILE* m_TextLog = nullptr;
    FILE* m_DataLog = nullptr;
};
