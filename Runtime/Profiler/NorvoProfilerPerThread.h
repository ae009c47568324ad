#pragma once
// One thread's sample recorder. It exists only on threads registered with
// the profiler and records only while active: then samples of script-named
// markers are opened and closed, and each frame is checked when it ends.
// A frame with unbalanced samples or more samples than the limit is
// reported once and dropped.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class NorvoProfilerPerThread
{
public:
    struct Marker
    {
        std::string name;
    };

    struct Sample
    {
        const Marker* marker;
        int instanceID;
        uint64_t startTime;
        uint64_t endTime;
        int depth;
    };

    // The calling thread's recorder; null when the thread never registered.
    static NorvoProfilerPerThread* GetCurrent();
    // Registers the calling thread (once) / removes its recorder.
    static NorvoProfilerPerThread& Initialize();
    static void Cleanup();

    bool IsActive() const { return m_Active; }
    void SetActive(bool active) { m_Active = active; }

    // Sizes the frame's sample buffer to the limit (eight times as many in a
    // deep-profiling mode) and takes the unlimited flag.
    void BeginFrame(int maxSamples, bool unlimited, int profilerMode);
    // Keeps the frame's samples, or drops them when the frame overflowed,
    // was broken or has samples still open.
    void EndFrame();

    // Both do nothing while inactive.
    void BeginSampleDynamic(const std::string& name, int instanceID);
    void EndSampleDynamic();

    void BeginSample(const Marker* marker, int instanceID);
    void EndSample(uint64_t time);

    // What the last finished frame kept (empty when it was dropped).
    const std::vector<Sample>& GetLastFrameSamples() const { return m_LastFrame; }
    int GetDroppedFrameCount() const { return m_DroppedFrames; }
    size_t GetMarkerCount() const { return m_Markers.size(); }
    // The open sample's name `depth` levels below the innermost; null past the outermost.
    const char* GetActiveSample(int depth) const;

private:
    static uint64_t Now();

    bool m_Active = false;
    bool m_Unlimited = false;
    bool m_Overflowed = false;
    bool m_Broken = false;
    bool m_InFrame = false;
    size_t m_Capacity = 0;
    std::vector<Sample> m_Samples;
    std::vector<size_t> m_Open;
    std::vector<Sample> m_LastFrame;
    int m_DroppedFrames = 0;
    std::map<std::string, std::unique_ptr<Marker>> m_Markers;
};
