#pragma once
// The frame rate a run reached, logged at quit with "-log-frame-rate" for
// benchmarks. Frames count from the end of the first one, whose loading and
// first-use work would otherwise weigh on a short run.
#include <string>

class FrameRateReport
{
public:
    // At the end of each player frame, with the engine clock's seconds.
    void FrameEnded(double seconds);

    // Frames ended after the first, and the seconds they took.
    int GetFrames() const { return m_Ended > 1 ? m_Ended - 1 : 0; }
    double GetSeconds() const { return m_Ended > 1 ? m_LastEnd - m_FirstEnd : 0.0; }
    // "Frame rate: <frames> frames in <seconds> s (<rate> fps)"; the rate is
    // 0 until time has passed.
    std::string Line() const;

private:
    int m_Ended = 0;
    double m_FirstEnd = 0.0;
    double m_LastEnd = 0.0;
};
