/*
 * Checks the wording and the number of error reads of CheckErrorGL, and the console line of
 * DebugOutputGL, without a GL context. The fixture puts TakePendingError in the place of
 * glGetError; it hands out s_PendingError once and counts its calls. A test therefore sets the
 * error, calls the check and compares the log with the expected text.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengl/ErrorCheckGL.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <GL/glew.h>

namespace
{
    unsigned s_PendingError = GL_NO_ERROR;
    int s_ErrorReads = 0;
    unsigned TakePendingError()
    {
        // Reads are counted even when no error is pending, which lets the tests tell one read from
        // a loop.
        ++s_ErrorReads;
        const unsigned error = s_PendingError;
        s_PendingError = GL_NO_ERROR;
        return error;
    }

    // The counter starts at zero for each test and a leftover error is cleared afterwards, since
    // both variables outlive the fixture. ScopedHook holds the replacement only for the fixture's
    // lifetime.
    struct PendingErrorFixture
    {
        PendingErrorFixture() { s_ErrorReads = 0; }
        ~PendingErrorFixture() { s_PendingError = GL_NO_ERROR; }
        ScopedHook<gl::GetErrorFunc> pendingError{gl::gGetErrorHook, TakePendingError};
    };
}

SUITE(ErrorCheckGL)
{
    TEST_FIXTURE(PendingErrorFixture, CheckErrorGL_ReportsTheFirstPendingErrorAsAnAssertion)
    {
        struct Row
        {
            const char* prefix;
            unsigned error;
            const char* message;
        };
        const Row rows[] = {
            { "Tex", GL_INVALID_ENUM, "Tex: invalid enum" },
            { nullptr, GL_INVALID_ENUM, "invalid enum" },
            { "Draw", GL_INVALID_VALUE, "Draw: invalid value" },
            { "Draw", GL_INVALID_OPERATION, "Draw: invalid operation" },
            { "Draw", GL_STACK_OVERFLOW, "Draw: stack overflow" },
            { "Draw", GL_STACK_UNDERFLOW, "Draw: stack underflow" },
            { "Draw", GL_OUT_OF_MEMORY, "Draw: out of memory" },
            { "FBO", GL_INVALID_FRAMEBUFFER_OPERATION, "FBO: invalid framebuffer operation" },
            { "X", 0x1234, "X: unknown error 0x1234" },
        };
        for (const Row& row : rows)
        {
            // The expectation is registered before the call that logs the assertion.
            ExpectLogMessageTriggeredByTest(LogType_Assert, row.message);
            s_PendingError = row.error;
            CheckErrorGL(row.prefix, __FILE__, __LINE__);
        }
        // Nine rows must give nine reads; reading on until GL_NO_ERROR would give eighteen.
        CHECK_EQUAL(int(sizeof(rows) / sizeof(rows[0])), s_ErrorReads);
    }

    TEST_FIXTURE(PendingErrorFixture, CheckErrorGL_WithoutPendingErrorLogsNothing)
    {
        logtest::LogCapture log;
        CheckErrorGL("Tex", __FILE__, __LINE__);
        CHECK_EQUAL(0u, log.Count());
        CHECK_EQUAL(1, s_ErrorReads);
    }

    TEST(DebugOutputGL_PrintsSourceTypeSeverityIdAndText)
    {
        struct Row
        {
            unsigned source, type, severity, id;
            const char* line;
        };
        // The last row uses values outside the word tables: the words come out empty while the
        // punctuation, id and text remain.
        const Row rows[] = {
            { GL_DEBUG_SOURCE_API_ARB, GL_DEBUG_TYPE_ERROR_ARB, GL_DEBUG_SEVERITY_HIGH_ARB, 7, "GLDebug: OpenGL: error(high) 7: msg\n" },
            { GL_DEBUG_SOURCE_SHADER_COMPILER_ARB, GL_DEBUG_TYPE_PERFORMANCE_ARB, GL_DEBUG_SEVERITY_NOTIFICATION, 1,
              "GLDebug: Shader Compiler: performance(notification) 1: msg\n" },
            { GL_DEBUG_SOURCE_WINDOW_SYSTEM_ARB, GL_DEBUG_TYPE_OTHER_ARB, GL_DEBUG_SEVERITY_LOW_ARB, 2, "GLDebug: Windows: message(low) 2: msg\n" },
            { GL_DEBUG_SOURCE_OTHER_ARB, GL_DEBUG_TYPE_POP_GROUP, GL_DEBUG_SEVERITY_MEDIUM_ARB, 3, "GLDebug: Other: pop group(medium) 3: msg\n" },
            { 0x1234, 0x1234, 0x1234, 4, "GLDebug: : () 4: msg\n" },
        };
        for (const Row& row : rows)
        {
            // A new capture per row keeps the lines of earlier rows out of the comparison.
            logtest::LogCapture log;
            DebugOutputGL(row.source, row.type, row.id, row.severity, 3, "msg", nullptr);
            CHECK_EQUAL(row.line, log.Text());
        }
    }
}
