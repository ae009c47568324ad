#pragma once
// The frame rate a run reached, logged at quit with "-log-frame-rate" for
// benchmarks. Frames count from the end of the first one, whose loading and
// first-use work would otherwise weigh on a short run. Beside the rate it
// gives the process's CPU time per frame: a frame timer that paces the frames
// bounds the rate, never the work a frame costs. The main thread's own CPU
// time per frame shows what a render thread takes off it.
#include <string>

class FrameRateReport
{
public:
    // At the end of each player frame, with the engine clock's seconds, the
    // CPU seconds the process has used so far (all its threads) and those
    // of the main thread.
    void FrameEnded(double seconds, double cpuSeconds, double mainThreadCpuSeconds = 0.0);

    // Frames ended after the first, and the seconds they took.
    int GetFrames() const { return m_Ended > 1 ? m_Ended - 1 : 0; }
    double GetSeconds() const { return m_Ended > 1 ? m_LastEnd - m_FirstEnd : 0.0; }
    // The process's CPU milliseconds per frame over the same frames; 0
    // without frames.
    double GetCpuMillisecondsPerFrame() const;
    double GetMainThreadCpuMillisecondsPerFrame() const;
    // "Frame rate: <frames> frames in <seconds> s (<rate> fps), <ms> ms CPU
    // per frame"; the rate is 0 until time has passed.
    std::string Line() const;
    // "Main thread: <ms> ms CPU per frame".
    std::string MainThreadLine() const;

private:
    // Milliseconds per counted frame between two readings of a clock.
    double MillisecondsPerFrame(double first, double last) const;
    int m_Ended = 0;
    double m_FirstEnd = 0.0;
    double m_LastEnd = 0.0;
    double m_FirstCpu = 0.0;
    double m_LastCpu = 0.0;
    double m_FirstMainCpu = 0.0;
    double m_LastMainCpu = 0.0;
};
