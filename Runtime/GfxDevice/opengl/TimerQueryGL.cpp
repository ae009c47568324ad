/*
 * Cuts a frame into back-to-back GPU time spans, because only one GL_TIME_ELAPSED query can run at
 * a time: BeginTimerQueries opens the first, Measure closes one and opens the next, and
 * EndTimerQueries closes the last. Begun queries gather in m_Active, move to m_Polled at the end
 * of a frame that measured at least one point, and are read there oldest first. Each read passes
 * its value on through m_Carried, so the reading order must match the order of beginning.
 */
#include "Runtime/GfxDevice/opengl/TimerQueryGL.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <GL/glew.h>
#include <cstring>

TimerQueriesGL& GetTimerQueriesGL()
{
    static TimerQueriesGL s_Queries;
    return s_Queries;
}

TimerQueryGL::TimerQueryGL() : m_Query(GetTimerQueriesGL().AllocateQuery()), m_Elapsed(kInvalidTime) {}

TimerQueryGL::~TimerQueryGL()
{
    // The lists link the query objects themselves, so a dying query has to unlink first.
    if (IsInList())
        RemoveFromList();
    GetTimerQueriesGL().ReleaseQuery(m_Query);
}

void TimerQueryGL::Measure()
{
    glEndQueryARB(GL_TIME_ELAPSED);
    MeasureBegin();
}

void TimerQueryGL::MeasureBegin()
{
    // The name is reused: its previous span must be read first.
    GetElapsed(kWaitForResult);
    glBeginQueryARB(GL_TIME_ELAPSED, m_Query);
    GetTimerQueriesGL().AddActiveTimerQuery(this);
    m_Elapsed = kInvalidTime;
}

bool TimerQueryGL::PollResult(uint64_t& carried, bool wait)
{
    if (!wait)
    {
        GLuint available = 0;
        glGetQueryObjectuivARB(m_Query, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available)
            return false;
    }
    GLint64 value = 0;
    glGetQueryObjecti64vEXT(m_Query, GL_QUERY_RESULT, &value);
    // The GL query ran from this point to the next, so its value belongs to the next query and
    // this one takes what the previous query left. In a fresh chain with spans 100, 250 and 40,
    // the three queries report 0, 100 and 250, and 40 stays carried.
    m_Elapsed = carried;
    carried = uint64_t(value);
    if (IsInList())
        RemoveFromList();
    return true;
}

uint64_t TimerQueryGL::GetElapsed(uint32_t flags)
{
    const bool wait = (flags & kWaitForResult) != 0;
    // A waiting caller gets 0, not kInvalidTime, for a query that is still in m_Active, since the
    // loop below polls only m_Polled.
    if (wait && m_Elapsed == kInvalidTime)
        m_Elapsed = 0;
    TimerQueriesGL& queries = GetTimerQueriesGL();
    while (IsInList() && queries.GetPolledCount() > 0)
    {
        if (!queries.PollNextTimerQuery(wait))
            break;
    }
    return m_Elapsed;
}

TimerQueriesGL::TimerQueriesGL() : m_PoolCount(0), m_Carried(0), m_NextFrameQuery(0), m_BegunThisFrame(0), m_Running(false)
{
    memset(m_Pool, 0, sizeof(m_Pool));
    memset(m_FrameQueries, 0, sizeof(m_FrameQueries));
}

TimerQueriesGL::~TimerQueriesGL()
{
    // The GL context is gone by now: only let go of the nodes.
    m_Active.clear();
    m_Polled.clear();
}

unsigned TimerQueriesGL::AllocateQuery()
{
    if (m_PoolCount == 0)
    {
        glGenQueriesARB(kPoolSize, m_Pool);
        m_PoolCount = kPoolSize;
    }
    return m_Pool[--m_PoolCount];
}

void TimerQueriesGL::ReleaseQuery(unsigned name)
{
    if (m_PoolCount == kPoolSize)
    {
        glDeleteQueriesARB(kPoolSize, m_Pool);
        m_PoolCount = 0;
    }
    m_Pool[m_PoolCount++] = name;
}

void TimerQueriesGL::AddActiveTimerQuery(TimerQueryGL* query)
{
    ++m_BegunThisFrame;
    if (query->IsInList())
        query->RemoveFromList();
    m_Active.push_front(*query);
}

void TimerQueriesGL::BeginTimerQueries()
{
    if (m_Running)
        return;
    TimerQueryGL*& frame = m_FrameQueries[m_NextFrameQuery];
    if (frame == nullptr)
        frame = NORVO_NEW(TimerQueryGL, kMemGfxDevice)();
    frame->GetElapsed(GfxTimerQuery::kWaitForResult);
    frame->MeasureBegin();
    m_NextFrameQuery = (m_NextFrameQuery + 1) % kFrameQueries;
    m_Running = true;
}

void TimerQueriesGL::EndTimerQueries()
{
    if (!m_Running)
        return;
    glEndQueryARB(GL_TIME_ELAPSED);
    // A count of 1 is the frame query alone: with no measured point there is nothing to report.
    if (m_BegunThisFrame >= 2)
    {
        List<TimerQueryGL> frame;
        frame.swap(m_Active);
        frame.append(m_Polled);
        m_Polled.swap(frame);
    }
    if (!m_Polled.empty())
    {
        glFlush();
        while (!m_Polled.empty())
            m_Polled.back().PollResult(m_Carried, true);
    }
    m_BegunThisFrame = 0;
    m_Running = false;
}

bool TimerQueriesGL::PollNextTimerQuery(bool wait)
{
    return !m_Polled.empty() && m_Polled.back().PollResult(m_Carried, wait);
}

void TimerQueriesGL::Cleanup()
{
    // A deleted frame query returns its name to the pool, so this comes before the pooled names
    // are deleted.
    for (TimerQueryGL*& frame : m_FrameQueries)
        if (frame != nullptr)
            NORVO_DELETE(frame, kMemGfxDevice);
    m_Active.clear();
    m_Polled.clear();
    if (m_PoolCount > 0)
        glDeleteQueriesARB(m_PoolCount, m_Pool);
    m_PoolCount = 0;
    m_Carried = 0;
    m_NextFrameQuery = 0;
    m_BegunThisFrame = 0;
    m_Running = false;
}
