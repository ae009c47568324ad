/*
 * Each measured point records a GPU timestamp and links itself behind the previous point in a
 * chain kept by the TimerQueriesGLES singleton; elapsed times are worked out later as differences
 * between neighbours. BeginTimerQueries opens a chain with a pooled start query, Measure appends
 * to it, and EndTimerQueries checks for a disjoint event and forgets the chain's ends. The points
 * stay linked to each other after that, so GetElapsed can still walk back through them. A pooled
 * start query returns to the free list once such a walk has reached it.
 */
#include "Runtime/GfxDevice/opengles/TimerQueryGLES.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Threads/Thread.h"
#include <algorithm>

TimerQueriesGLES& TimerQueriesGLES::Get()
{
    static TimerQueriesGLES s_Queries;
    return s_Queries;
}

TimerQueryGLES::TimerQueryGLES()
{
    gGL->glGenQueries(1, &m_Query);
}

TimerQueryGLES::~TimerQueryGLES()
{
    TimerQueriesGLES& queries = TimerQueriesGLES::Get();
    // Neighbours and the free list hold raw pointers, so the query has to leave them before its
    // memory goes.
    queries.Unlink(this);
    queries.m_Owned.erase(std::remove(queries.m_Owned.begin(), queries.m_Owned.end(), this), queries.m_Owned.end());
    if (gGL != nullptr && gGL->glDeleteQueries != nullptr)
        gGL->glDeleteQueries(1, &m_Query);
}

uint64_t TimerQueryGLES::ReadTimestamp() const
{
    if (gGL->glGetQueryObjectui64v != nullptr)
    {
        GLuint64 value = 0;
        // GL_QUERY_RESULT blocks until the result exists; GetElapsed polls availability for the
        // requested point before it gets here.
        gGL->glGetQueryObjectui64v(m_Query, GL_QUERY_RESULT, &value);
        return value;
    }
    GLuint low = 0;
    gGL->glGetQueryObjectuiv(m_Query, GL_QUERY_RESULT, &low);
    return low;
}

void TimerQueryGLES::Measure()
{
    TimerQueriesGLES& queries = TimerQueriesGLES::Get();
    // Leave the old position first: Append overwrites both links, and the former neighbours would
    // keep pointing here.
    queries.Detach(this);
    gGL->glQueryCounter(m_Query, GL_TIMESTAMP);
    m_Disjoint = false;
    m_Timestamp = kInvalidTime;
    m_Elapsed = kInvalidTime;
    queries.Append(this);
}

uint64_t TimerQueryGLES::GetElapsed(uint32_t flags)
{
    // An answer is computed once per Measure and then repeated without any GL call.
    if (m_Elapsed != kInvalidTime)
        return m_Elapsed;
    if (m_Disjoint)
        return kDisjointTime;

    GLuint available = 0;
    gGL->glGetQueryObjectuiv(m_Query, GL_QUERY_RESULT_AVAILABLE, &available);
    if ((flags & kWaitForResult) != 0)
    {
        while (!available)
        {
            Thread::Sleep(0.005);
            gGL->glGetQueryObjectuiv(m_Query, GL_QUERY_RESULT_AVAILABLE, &available);
        }
    }
    else if (!available)
        return kInvalidTime;

    // Back to the newest point whose time is known, reading timestamps.
    TimerQueryGLES* stop = this;
    // Set only when the walk reaches the start of the chain, which is the one case where a start
    // query may be returned to the pool.
    TimerQueryGLES* oldest = nullptr;
    for (;;)
    {
        if (stop->m_Timestamp == kInvalidTime)
            stop->m_Timestamp = stop->ReadTimestamp();
        TimerQueryGLES* older = stop->m_Older;
        if (older == nullptr)
        {
            oldest = stop;
            break;
        }
        if (older->m_Timestamp != kInvalidTime || older->m_Disjoint)
            break;
        stop = older;
    }
    // And forward again, each point measured from the one before it.
    for (TimerQueryGLES* query = stop;; query = query->m_Newer)
    {
        // With timestamps 1000, 1600 and 2500 the second point gets 600 and the third 900. A point
        // with nothing older gets its raw timestamp, here 1000.
        const TimerQueryGLES* older = query->m_Older;
        if (older == nullptr)
            query->m_Elapsed = query->m_Timestamp;
        else if (older->m_Disjoint || older->m_Timestamp == kInvalidTime)
            query->m_Elapsed = kDisjointTime;
        else
            query->m_Elapsed = query->m_Timestamp - older->m_Timestamp;
        if (query == this)
            break;
    }
    const uint64_t elapsed = m_Elapsed;
    // The neighbour's elapsed time is stored by now, so the start query's timestamp is no longer
    // needed. The result was copied before the release.
    if (oldest != nullptr && oldest->m_OwnedByPool && oldest != this)
        TimerQueriesGLES::Get().Release(oldest);
    return elapsed;
}

bool TimerQueriesGLES::Init(const ApiGLES& api)
{
    m_First = m_Last = nullptr;
    m_Free.clear();
    GraphicsCaps& caps = GetGraphicsCaps();
    if (api.glQueryCounter == nullptr || api.glGetQueryObjectui64v == nullptr)
        caps.supportsTimerQuery = false;
    if (!caps.supportsTimerQuery)
        return false;
    m_Mode = caps.gles.hasDisjointTimerQuery ? kDisjointEXT : kDisjointNone;
    // On Adreno the disjoint mode counts as unusable, so support is withdrawn as a whole.
    if (m_Mode == kDisjointEXT && caps.gles.isAdreno)
    {
        caps.supportsTimerQuery = false;
        return false;
    }
    return true;
}

void TimerQueriesGLES::Append(TimerQueryGLES* query)
{
    query->m_Older = m_Last;
    query->m_Newer = nullptr;
    if (m_Last != nullptr)
        m_Last->m_Newer = query;
    m_Last = query;
    if (m_First == nullptr)
        m_First = query;
}

void TimerQueriesGLES::Unlink(TimerQueryGLES* query)
{
    TimerQueryGLES* older = query->m_Older;
    TimerQueryGLES* newer = query->m_Newer;
    if (older != nullptr)
        older->m_Newer = newer;
    if (newer != nullptr)
        newer->m_Older = older;
    if (m_First == query)
        m_First = newer;
    if (m_Last == query)
        m_Last = older;
    query->m_Older = query->m_Newer = nullptr;
    m_Free.erase(std::remove(m_Free.begin(), m_Free.end(), query), m_Free.end());
}

void TimerQueriesGLES::Release(TimerQueryGLES* query)
{
    Unlink(query);
    m_Free.push_back(query);
}

void TimerQueriesGLES::Detach(TimerQueryGLES* query)
{
    TimerQueryGLES* older = query->m_Older;
    if (older != nullptr && older->m_OwnedByPool && older->m_Older == nullptr &&
        (older->m_Timestamp == GfxTimerQuery::kInvalidTime || older->m_Disjoint))
        Release(older);
    Unlink(query);
}

void TimerQueriesGLES::MarkChainDisjoint()
{
    // The walk ends at m_Last, and the chain is then dropped so that later points do not measure
    // against a disjoint one.
    for (TimerQueryGLES* query = m_First; query != nullptr; query = query == m_Last ? nullptr : query->m_Newer)
        query->m_Disjoint = true;
    m_First = m_Last = nullptr;
}

bool TimerQueriesGLES::CheckForDisjoint()
{
    if (m_Mode != kDisjointEXT)
        return false;
    GLint disjoint = 0;
    // Reading this flag also resets it in the driver, so a raised flag must be applied to the
    // chain at once.
    gGL->glGetIntegerv(GL_GPU_DISJOINT_EXT, &disjoint);
    if (!disjoint)
        return false;
    MarkChainDisjoint();
    return true;
}

void TimerQueriesGLES::EndTimerQueries()
{
    CheckForDisjoint();
    m_First = m_Last = nullptr;
}

void TimerQueriesGLES::BeginTimerQueries()
{
    if (m_First != nullptr)
        EndTimerQueries();
    // The chain is empty here, so this reading only discards an event from before the new frame.
    CheckForDisjoint();
    TimerQueryGLES* start = nullptr;
    if (!m_Free.empty())
    {
        start = m_Free.back();
        m_Free.pop_back();
    }
    else
    {
        start = NORVO_NEW(TimerQueryGLES, kMemGfxDevice)();
        start->m_OwnedByPool = true;
        m_Owned.push_back(start);
    }
    start->Measure();
}

void TimerQueriesGLES::Cleanup()
{
    std::vector<TimerQueryGLES*> owned;
    // Each destructor erases its query from m_Owned; swapping the list out first keeps that from
    // disturbing the loop.
    owned.swap(m_Owned);
    m_Free.clear();
    for (TimerQueryGLES* query : owned)
    {
        query->m_OwnedByPool = false;
        NORVO_DELETE(query, kMemGfxDevice);
    }
    m_First = m_Last = nullptr;
}
