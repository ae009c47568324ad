#pragma once
// A line that a host can make the player write again and again (a frame it
// does not read, a request the player refuses): the first is written, the
// ones after it are counted, and once a minute of the link's clock has
// passed the next is written with that count. No lock: its owner's.
#include <cstdint>

class RepeatedHostLine
{
public:
    static constexpr uint64_t kPeriodNs = 60000000000ull;

    // Whether to write the line now; heldBack is then how many were not
    // written since the last one.
    bool Take(uint64_t nowNs, uint64_t& heldBack)
    {
        if (m_WrittenCount != 0 && nowNs - m_LastWritten < kPeriodNs)
        {
            ++m_HeldBack;
            return false;
        }
        heldBack = m_HeldBack;
        m_HeldBack = 0;
        ++m_WrittenCount;
        m_LastWritten = nowNs;
        return true;
    }

    // How many times the line was written.
    uint64_t WrittenCount() const { return m_WrittenCount; }

private:
    uint64_t m_WrittenCount = 0;
    uint64_t m_LastWritten = 0;
    uint64_t m_HeldBack = 0;
};
