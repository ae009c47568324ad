/*
 * Turns running clock readings into a frame rate and a CPU cost per frame. FrameEnded keeps the
 * first reading and overwrites the last, so each figure is last minus first over the frames
 * between, and no per-frame history is stored.
 */
#include "PlatformDependent/OSX/FrameRateReport.h"
#include <cstdio>

void FrameRateReport::FrameEnded(double seconds, double cpuSeconds, double mainThreadCpuSeconds)
{
    if (m_Ended == 0)
    {
        m_FirstEnd = seconds;
        m_FirstCpu = cpuSeconds;
        m_FirstMainCpu = mainThreadCpuSeconds;
    }
    m_LastEnd = seconds;
    m_LastCpu = cpuSeconds;
    m_LastMainCpu = mainThreadCpuSeconds;
    ++m_Ended;
}

double FrameRateReport::MillisecondsPerFrame(double first, double last) const
{
    const int frames = GetFrames();
    // CPU readings from 9.0 to 9.004 s over five frame ends span four frames: 1000 * 0.004 / 4 = 1
    // ms. Without a counted frame the result is 0 instead of a division by zero.
    return frames > 0 ? 1000.0 * (last - first) / double(frames) : 0.0;
}

double FrameRateReport::GetCpuMillisecondsPerFrame() const
{
    return MillisecondsPerFrame(m_FirstCpu, m_LastCpu);
}

double FrameRateReport::GetMainThreadCpuMillisecondsPerFrame() const
{
    return MillisecondsPerFrame(m_FirstMainCpu, m_LastMainCpu);
}

std::string FrameRateReport::MainThreadLine() const
{
    char line[80];
    std::snprintf(line, sizeof(line), "Main thread: %.4f ms CPU per frame", GetMainThreadCpuMillisecondsPerFrame());
    return line;
}

std::string FrameRateReport::Line() const
{
    const double seconds = GetSeconds();
    const double rate = seconds > 0.0 ? double(GetFrames()) / seconds : 0.0;
    char line[160];
    std::snprintf(line, sizeof(line), "Frame rate: %d frames in %.3f s (%.1f fps), %.4f ms CPU per frame", GetFrames(),
                  seconds, rate, GetCpuMillisecondsPerFrame());
    return line;
}
