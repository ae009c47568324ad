/*
 * Times eight clears on a real context, between the frame query that BeginTimerQueries starts and
 * one measured point, and checks that the span is non-zero and that GL reports no error.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengl/GLContextTestFixture.h"
#include "Runtime/GfxDevice/opengl/LegacyGL.h"
#include "Runtime/GfxDevice/opengl/TimerQueryGL.h"
#include <GL/glew.h>

// The legacy queries through GLEW on a compatibility context.
SUITE(TimerQueryGLRealDriver)
{
    TEST_FIXTURE(GLContextFixture, LegacyChainedQueries_MeasureNonZeroSpans)
    {
        CHECK(ActivateMasterContextGL());
        if (!IsMasterGraphicsContextValid())
            return;
        CHECK(gl::InitializeExtensionLoader());
        TimerQueriesGL& queries = GetTimerQueriesGL();
        queries.BeginTimerQueries();
        TimerQueryGL point;
        for (int i = 0; i < 8; ++i)
        {
            glClearColor(float(i) / 8, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        point.Measure();
        // This reads both queries, so the point then holds the frame query's value, the span that
        // covers the clears.
        queries.EndTimerQueries();
        const uint64_t elapsed = point.GetElapsed(GfxTimerQuery::kWaitForResult);
        CHECK(elapsed != GfxTimerQuery::kInvalidTime);
        CHECK(elapsed > 0);
        queries.Cleanup();
        CHECK_EQUAL(GLenum(GL_NO_ERROR), glGetError());
    }
}
