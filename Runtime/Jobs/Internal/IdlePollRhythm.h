#pragma once
// What a job worker learns from its waits for work: whether to poll for the
// next work before it sleeps. A frame loop whose parallel stages follow each
// other within a fraction of a millisecond finds its workers awake; a game
// whose bursts of jobs come milliseconds apart, or mostly so, keeps them
// asleep between bursts. Polls bounded by twice or three times the last
// wait missed the next stage of a steady frame loop often enough to cost a
// good part of the gain.
class IdlePollRhythm
{
public:
    static constexpr long kLongestPollMicroseconds = 500;
    static constexpr int kWaitsKept = 8;
    static constexpr int kShortWaitsToPoll = 6;

    // The worker waited this long for the work it has just found.
    void RecordWait(long microseconds)
    {
        m_LastWait = microseconds;
        m_ShortWaits = ((m_ShortWaits << 1) | (IsShort(microseconds) ? 1u : 0u)) & ((1u << kWaitsKept) - 1);
    }

    // How long to poll once this work is done; 0: sleep at once. Only when
    // the last wait was short and most of the kept ones were.
    long PollMicroseconds() const
    {
        if (!IsShort(m_LastWait) || __builtin_popcount(m_ShortWaits) < kShortWaitsToPoll)
            return 0;
        return kLongestPollMicroseconds;
    }

private:
    static bool IsShort(long microseconds) { return microseconds >= 0 && microseconds < kLongestPollMicroseconds; }

    // One bit a wait, the latest lowest: set for a short one.
    unsigned m_ShortWaits = 0;
    long m_LastWait = -1;
};
