#pragma once
// GPU timer queries of the core device: GL_TIMESTAMP points chained per
// frame; a query's elapsed time is the GPU time from the previous measured
// point to its own. With the disjoint-timer extension a disjoint event
// invalidates every point of the frame.
#include "Runtime/GfxDevice/GfxTimerQuery.h"
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include <vector>

class ApiGLES;

class TimerQueryGLES : public GfxTimerQuery
{
public:
    // What GetElapsed answers for a point invalidated by a disjoint event.
    static constexpr uint64_t kDisjointTime = ~uint64_t(1);

    TimerQueryGLES();
    ~TimerQueryGLES() override;

    void Measure() override;
    uint64_t GetElapsed(uint32_t flags) override;

private:
    friend class TimerQueriesGLES;

    uint64_t ReadTimestamp() const;

    GLuint m_Query = 0;
    bool m_Disjoint = false;
    // Frame-start queries belong to the pool and go back to it.
    bool m_OwnedByPool = false;
    TimerQueryGLES* m_Older = nullptr;
    TimerQueryGLES* m_Newer = nullptr;
    uint64_t m_Timestamp = kInvalidTime;
    uint64_t m_Elapsed = kInvalidTime;
};

class TimerQueriesGLES
{
public:
    enum DisjointMode
    {
        kDisjointNone = 0,
        kDisjointEXT = 1,
    };

    static TimerQueriesGLES& Get();

    // Whether timer queries can be used; turns hasTimerQuery off when not.
    bool Init(const ApiGLES& api);
    void BeginTimerQueries();
    void EndTimerQueries();
    bool CheckForDisjoint();
    // Deletes the pool's queries (with the context current).
    void Cleanup();

    DisjointMode GetDisjointMode() const { return m_Mode; }

private:
    friend class TimerQueryGLES;

    void Append(TimerQueryGLES* query);
    // Takes the query out of the chain; a frame-start query left as the
    // oldest with nothing measured goes back to the pool.
    void Detach(TimerQueryGLES* query);
    void Unlink(TimerQueryGLES* query);
    void Release(TimerQueryGLES* query);
    void MarkChainDisjoint();

    DisjointMode m_Mode = kDisjointNone;
    TimerQueryGLES* m_First = nullptr;
    TimerQueryGLES* m_Last = nullptr;
    std::vector<TimerQueryGLES*> m_Free;
    std::vector<TimerQueryGLES*> m_Owned;
};
