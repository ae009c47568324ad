/*
 * Checks the name pool and the chaining of spans without a driver. The fixture swaps GLEW's query
 * pointers for static functions that log each call as text and serve results from a map, and the
 * tests then compare the log with the state of the shared TimerQueriesGL object. As that object
 * outlives every test, the fixture empties it on the way in and on the way out.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengl/TimerQueryGL.h"
#include <GL/glew.h>
#include <map>
#include <string>
#include <vector>

// The legacy queries against recording stand-ins of GLEW's query entry
// points; each test puts GLEW's pointers and the pool back.
SUITE(TimerQueryGL)
{
    struct FakeQueries
    {
        // The replaced entry points are plain functions without a user pointer, so they find the
        // live fixture through this static. It holds one fixture at a time.
        static FakeQueries*& Current()
        {
            static FakeQueries* current = nullptr;
            return current;
        }

        static void GLAPIENTRY Gen(GLsizei count, GLuint* names)
        {
            Current()->calls.push_back("gen " + std::to_string(count));
            for (GLsizei i = 0; i < count; ++i)
                names[i] = Current()->nextName++;
        }
        static void GLAPIENTRY Delete(GLsizei count, const GLuint*)
        {
            Current()->calls.push_back("delete " + std::to_string(count));
        }
        static void GLAPIENTRY Begin(GLenum, GLuint name)
        {
            Current()->calls.push_back("begin " + std::to_string(name));
        }
        static void GLAPIENTRY End(GLenum)
        {
            Current()->calls.push_back("end");
        }
        static void GLAPIENTRY GetAvailable(GLuint, GLenum, GLuint* value)
        {
            *value = Current()->available ? 1 : 0;
        }
        static void GLAPIENTRY GetResult(GLuint name, GLenum, GLint64* value)
        {
            // A name without an entry in results reads as 0, because the map's operator[] inserts
            // a zero value.
            Current()->calls.push_back("result " + std::to_string(name));
            *value = Current()->results[name];
        }

        FakeQueries()
            : gen(__glewGenQueriesARB), del(__glewDeleteQueriesARB), begin(__glewBeginQueryARB), end(__glewEndQueryARB),
              availableQuery(__glewGetQueryObjectuivARB), result(__glewGetQueryObjecti64vEXT)
        {
            // Current and the fake pointers must be in place before Cleanup, which may call the
            // delete function. Clearing the log afterwards keeps such a call out of the test's
            // counts.
            Current() = this;
            __glewGenQueriesARB = &Gen;
            __glewDeleteQueriesARB = &Delete;
            __glewBeginQueryARB = &Begin;
            __glewEndQueryARB = &End;
            __glewGetQueryObjectuivARB = &GetAvailable;
            __glewGetQueryObjecti64vEXT = &GetResult;
            GetTimerQueriesGL().Cleanup();
            calls.clear();
        }
        ~FakeQueries()
        {
            // Runs while the fakes are still installed: the pooled names came from Gen, and the
            // real delete function must not receive them.
            GetTimerQueriesGL().Cleanup();
            __glewGenQueriesARB = gen;
            __glewDeleteQueriesARB = del;
            __glewBeginQueryARB = begin;
            __glewEndQueryARB = end;
            __glewGetQueryObjectuivARB = availableQuery;
            __glewGetQueryObjecti64vEXT = result;
            Current() = nullptr;
        }

        int Count(const std::string& prefix) const
        {
            int count = 0;
            // Matches by prefix, so "result" counts the reads of all names while "gen 128" also
            // fixes the batch size.
            for (const std::string& call : calls)
                count += call.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
            return count;
        }

        PFNGLGENQUERIESARBPROC gen;
        PFNGLDELETEQUERIESARBPROC del;
        PFNGLBEGINQUERYARBPROC begin;
        PFNGLENDQUERYARBPROC end;
        PFNGLGETQUERYOBJECTUIVARBPROC availableQuery;
        PFNGLGETQUERYOBJECTI64VEXTPROC result;
        bool available = true;
        GLuint nextName = 1;
        std::map<GLuint, GLint64> results;
        std::vector<std::string> calls;
    };

    TEST_FIXTURE(FakeQueries, Pool_Generates128AtOnce_AndDeletesAFullPoolBeforeStoring)
    {
        TimerQueriesGL& queries = GetTimerQueriesGL();
        // The first allocation fills the pool with 128 names and takes one, leaving 127. Releasing
        // it makes 128 again, which is full but deletes nothing until one more name arrives.
        const unsigned first = queries.AllocateQuery();
        CHECK_EQUAL(1, Count("gen 128"));
        CHECK_EQUAL(127, queries.GetPooledCount());
        queries.ReleaseQuery(first);
        CHECK_EQUAL(0, Count("delete"));
        CHECK_EQUAL(128, queries.GetPooledCount());
        // Full: the 128 pooled names go before the released one is kept.
        queries.ReleaseQuery(500);
        CHECK_EQUAL(1, Count("delete 128"));
        CHECK_EQUAL(1, queries.GetPooledCount());
        // The pool hands out the name stored last, here the only one left, so no second batch is
        // generated.
        CHECK_EQUAL(500u, queries.AllocateQuery());
        CHECK_EQUAL(1, Count("gen 128"));
    }

    TEST_FIXTURE(FakeQueries, FrameWithOnlyTheFrameQuery_LeavesTheActiveListInPlace)
    {
        TimerQueriesGL& queries = GetTimerQueriesGL();
        queries.BeginTimerQueries();
        queries.EndTimerQueries();
        // One begun query is below the two that EndTimerQueries needs to move the list, so the
        // frame query stays active and unread.
        CHECK_EQUAL(1, queries.GetActiveCount());
        CHECK_EQUAL(0, queries.GetPolledCount());
        CHECK_EQUAL(0, Count("result"));
    }

    TEST_FIXTURE(FakeQueries, FrameWithPoints_ResolvesEveryPointBeforeEndReturns)
    {
        TimerQueriesGL& queries = GetTimerQueriesGL();
        queries.BeginTimerQueries();
        // Gen numbers the batch 1 to 128 and the pool hands it out from the end: the frame query
        // has 128, first gets 127 and second 126. That is why first.GetName() + 1 below means the
        // frame query.
        TimerQueryGL first, second;
        first.Measure();
        second.Measure();
        // Spans of the running queries: frame start to first, first to
        // second, second to the end of the frame.
        results[first.GetName() + 1] = 100;
        results[first.GetName()] = 250;
        results[second.GetName()] = 40;
        queries.EndTimerQueries();
        CHECK_EQUAL(0, queries.GetActiveCount());
        CHECK_EQUAL(0, queries.GetPolledCount());
        CHECK_EQUAL(3, Count("result"));
        // Each query reports the span that ends at its own point.
        CHECK_EQUAL(100u, first.GetElapsed(0));
        CHECK_EQUAL(250u, second.GetElapsed(0));
        // One end comes from each Measure and one from EndTimerQueries.
        CHECK_EQUAL(3, Count("end"));
    }
}
