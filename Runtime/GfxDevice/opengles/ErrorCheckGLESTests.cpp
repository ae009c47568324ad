/*
 * Runs the error checks against a fake driver whose pending errors are a plain list, and reads the
 * outcome back through a log capture. Each test calls Init before using the api, and then looks
 * both at the lines logged and, where draining matters, at what is left in the driver's list.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/ErrorCheckGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"

// Error draining on the fake driver.
SUITE(ErrorCheckGLES)
{
    TEST_FIXTURE(FakeApiFixtureGLES, CheckOpenGLESError_ReportsElevenThenStops_TheTwelfthStaysPending)
    {
        Init();
        // One more than the check reports: eleven error lines plus the stop notice make the twelve
        // lines expected below, and one error is left in the driver.
        driver.pendingErrors.assign(12, GL_INVALID_ENUM);
        logtest::LogCapture log;
        CheckOpenGLESError(&api, "Draw", "File.cpp", 12);
        const std::vector<logtest::CapturedLine> lines = log.Lines();
        CHECK_EQUAL(12u, lines.size());
        if (lines.size() == 12)
        {
            CHECK(lines[0].text.find("Draw: GL_INVALID_ENUM: enum argument out of range") != std::string::npos);
            CHECK(lines[10].text.find("GL_INVALID_ENUM") != std::string::npos);
            CHECK_EQUAL("GLES: error count exceeds 10, stop reporting errors\n", lines[11].text);
        }
        CHECK_EQUAL(1u, driver.pendingErrors.size());
    }

    TEST_FIXTURE(FakeApiFixtureGLES, CheckOpenGLESError_NamesEachCode)
    {
        Init();
        struct Case
        {
            GLenum code;
            const char* text;
        };
        const Case cases[] = {
            { 0x0500, "GL_INVALID_ENUM: enum argument out of range" },
            { 0x0501, "GL_INVALID_VALUE: Numeric argument out of range" },
            { 0x0502, "GL_INVALID_OPERATION: Operation illegal in current state" },
            { 0x0503, "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow" },
            { 0x0504, "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow" },
            { 0x0505, "GL_OUT_OF_MEMORY: Not enough memory left to execute command" },
            { 0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command" },
            { 0x1234, "Unknown error" },
        };
        // The last case is a code the switch does not list, which covers its default branch.
        for (const Case& c : cases)
        {
            driver.pendingErrors = { c.code };
            logtest::LogCapture log;
            CheckOpenGLESError(&api, nullptr, "File.cpp", 1);
            const std::vector<logtest::CapturedLine> lines = log.Lines();
            CHECK_EQUAL(1u, lines.size());
            // Without a prefix the message starts with the text itself.
            if (!lines.empty())
                CHECK_EQUAL(0u, lines[0].text.find(c.text));
        }
    }

    TEST_FIXTURE(FakeApiFixtureGLES, CheckOpenGLESError_NothingWithoutTheEntryPoint)
    {
        // Marked missing before Init, so that the api comes up without the entry point. The
        // pending error must then be neither logged nor taken from the driver.
        driver.missing.insert("glGetError");
        Init();
        driver.pendingErrors = { GL_INVALID_VALUE };
        logtest::LogCapture log;
        CheckOpenGLESError(&api, "Draw", "File.cpp", 1);
        CHECK_EQUAL(0u, log.Count());
        CHECK_EQUAL(1u, driver.pendingErrors.size());
    }

    TEST_FIXTURE(FakeApiFixtureGLES, GLESPreApiCallChecks_ReportsACallWithoutContext)
    {
        Init();
        logtest::LogCapture log;
        GLESPreApiCallChecks(&api, "glDrawArrays", "File.cpp", 3);
        CHECK(log.Text().find("glDrawArrays: no current context") != std::string::npos);
        log.Clear();
        // A null function name gives a message without a prefix, so the text is expected at
        // position 0 and not after "glDrawArrays: ".
        GLESPreApiCallChecks(&api, nullptr, "File.cpp", 3);
        CHECK_EQUAL(0u, log.Text().find("no current context"));
    }
}
