#include "PlatformDependent/OSX/FrameRateReport.h"
#include <cstdio>

void FrameRateReport::FrameEnded(double seconds)
{
    if (m_Ended == 0)
        m_FirstEnd = seconds;
    m_LastEnd = seconds;
    ++m_Ended;
}

std::string FrameRateReport::Line() const
{
    const double seconds = GetSeconds();
    const double rate = seconds > 0.0 ? double(GetFrames()) / seconds : 0.0;
    char line[128];
    std::snprintf(line, sizeof(line), "Frame rate: %d frames in %.3f s (%.1f fps)", GetFrames(), seconds, rate);
    return line;
}
