#pragma once
// GPU timer queries of the legacy device: chained GL_TIME_ELAPSED queries
// (one runs from each measured point to the next), their GL names pooled
// 128 at a time. A query reports the span that ends at its own point.
#include "Runtime/GfxDevice/GfxTimerQuery.h"
#include "Runtime/Utilities/LinkedList.h"
#include <cstdint>

class TimerQueryGL : public GfxTimerQuery, public ListElement
{
public:
    TimerQueryGL();
    ~TimerQueryGL() override;

    void Measure() override;
    // As Measure, without ending a running query first.
    void MeasureBegin();
    uint64_t GetElapsed(uint32_t flags) override;
    // Takes this query's result against the carried one; false while the
    // result is not there and wait is false.
    bool PollResult(uint64_t& carried, bool wait);

    unsigned GetName() const { return m_Query; }

private:
    unsigned m_Query;
    uint64_t m_Elapsed;
};

class TimerQueriesGL
{
public:
    enum { kPoolSize = 128, kFrameQueries = 3 };

    TimerQueriesGL();
    ~TimerQueriesGL();

    unsigned AllocateQuery();
    void ReleaseQuery(unsigned name);
    void AddActiveTimerQuery(TimerQueryGL* query);

    void BeginTimerQueries();
    void EndTimerQueries();
    bool PollNextTimerQuery(bool wait);
    // Deletes the frame queries and the pooled names (context current).
    void Cleanup();

    int GetPooledCount() const { return m_PoolCount; }
    int GetActiveCount() const { return int(m_Active.size_slow()); }
    int GetPolledCount() const { return int(m_Polled.size_slow()); }
    // Between BeginTimerQueries and EndTimerQueries.
    bool IsRunning() const { return m_Running; }

private:
    unsigned m_Pool[kPoolSize];
    int m_PoolCount;
    uint64_t m_Carried;
    TimerQueryGL* m_FrameQueries[kFrameQueries];
    int m_NextFrameQuery;
    // Newest first.
    List<TimerQueryGL> m_Active;
    List<TimerQueryGL> m_Polled;
    int m_BegunThisFrame;
    bool m_Running;
};

TimerQueriesGL& GetTimerQueriesGL();
