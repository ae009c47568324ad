/*
 * Collects what happens during each test and settles whether it failed, was skipped or passed.
 * ReportTestStart opens the record, checks and log messages add to it from any thread under one
 * mutex, and ReportTestFinish decides the verdict, lets the derived class print it and clears the
 * record. Log messages arrive through a hook installed by the constructor; one that meets no
 * expectation fails the test, so an expectation must be registered before its message is logged.
 */
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestSkip.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <csignal>
#include <cstdio>

namespace
{
    // There is room for one reporter at a time: a second would take over this pointer and the log
    // hook, and either destructor clears both.
    NativeTestReporter* gInstance = nullptr;

    // Messages may come from any thread while a test runs.
    Mutex& ReporterMutex()
    {
        static Mutex mutex;
        return mutex;
    }
}

NativeTestReporter::NativeTestReporter()
    : m_TestIsRunning(false), m_SummaryOnly(false), m_SuiteColumnWidth(100), m_TestColumnEnd(256),
      m_CurrentTestFailed(false), m_CurrentTestSkipped(false), m_CurrentTest(nullptr)
{
    gInstance = this;
    gLogEntryHandlerHook.Install(UnitTestLogEntryHandler);
}

NativeTestReporter::~NativeTestReporter()
{
    gLogEntryHandlerHook.Install(nullptr);
    gInstance = nullptr;
}

NativeTestReporter* NativeTestReporter::GetInstance()
{
    return gInstance;
}

void NativeTestReporter::ReportTestStart(const UnitTest::TestDetails& test)
{
    // Runs before the test counts as running, so anything the hook logs is not held against the
    // test.
    if (!m_SummaryOnly)
        ReportTestNameOnTestStart(test);
    ClearRunningTestSkip();
    Mutex::AutoLock lock(ReporterMutex());
    m_CurrentTest = &test;
    m_TestIsRunning = true;
    m_CurrentTestFailed = false;
    m_CurrentTestSkipped = false;
}

void NativeTestReporter::ReportFailure(const UnitTest::TestDetails& check, const char* message)
{
    if (IsDebuggerPresent())
        raise(SIGTRAP);
    Mutex::AutoLock lock(ReporterMutex());
    Failure failure{check.filename ? check.filename : "", check.lineNumber, message ? message : ""};
    // A check that fails identically 1000 times in a loop leaves one entry.
    if (std::find(m_Failures.begin(), m_Failures.end(), failure) != m_Failures.end())
        return;
    m_Failures.push_back(failure);
    MarkCurrentTestFailed();
}

void NativeTestReporter::ReportTestFinish(const UnitTest::TestDetails& test, float secondsElapsed)
{
    // A capture still listed lived in the finished test's frames (a crash
    // skipped its destructor); later writes must not reach it.
    logtest::LogCapture::AbandonLeftovers();
    {
        Mutex::AutoLock lock(ReporterMutex());
        // From here on log messages go to stdout, so the reporter's own output cannot become an
        // unexpected message.
        m_TestIsRunning = false;
        // An expectation still listed was never met. This must come before the skip decision,
        // because a failed test does not count as skipped.
        if (!m_ExpectedMessages.empty())
            MarkCurrentTestFailed();
        m_CurrentTestSkipped = !m_CurrentTestFailed && !RunningTestSkipReason().empty();
        // Added before the status hook runs, since reporters read the reason from the end of this
        // list.
        if (m_CurrentTestSkipped)
            m_SkippedTests.push_back(Skip{&test, RunningTestSkipReason()});
    }
    ClearRunningTestSkip();
    if (!m_SummaryOnly)
        ReportTestStatusOnFinish(test, secondsElapsed);
    else if (m_CurrentTestFailed)
    {
        // A summary still says why a test failed: a whole-run shard's log may
        // be all a failed CI run leaves.
        ReportTestNameOnTestStart(test);
        ReportTestStatusOnFinish(test, secondsElapsed);
    }
    // Cleared only now, because the status hooks read these lists.
    Mutex::AutoLock lock(ReporterMutex());
    m_Failures.clear();
    m_UnexpectedMessages.clear();
    m_ExpectedMessages.clear();
    m_CurrentTest = nullptr;
}

void NativeTestReporter::MarkCurrentTestFailed()
{
    // Lists a test once however many checks fail; with no current test there is nothing to mark.
    if (m_CurrentTestFailed || m_CurrentTest == nullptr)
        return;
    m_CurrentTestFailed = true;
    m_FailedTests.push_back(m_CurrentTest);
}

void NativeTestReporter::ExpectLogMessage(LogType type, const char* text)
{
    Mutex::AutoLock lock(ReporterMutex());
    if (!m_TestIsRunning)
        return;
    m_ExpectedMessages.push_back(LogMessage(type, text ? text : ""));
}

void NativeTestReporter::ReportMessage(LogType type, const std::string& text)
{
    Mutex::AutoLock lock(ReporterMutex());
    // The first expectation of the same type whose text occurs in the message is used up by it.
    // Expecting "disk" once covers one "no disk left"; a second such message is unexpected. An
    // empty expected text matches any message of its type.
    for (auto it = m_ExpectedMessages.begin(); it != m_ExpectedMessages.end(); ++it)
    {
        if (it->first == type && text.find(it->second) != std::string::npos)
        {
            m_ExpectedMessages.erase(it);
            return;
        }
    }
    LogMessage message(type, text);
    if (std::find(m_UnexpectedMessages.begin(), m_UnexpectedMessages.end(), message) != m_UnexpectedMessages.end())
        return;
    m_UnexpectedMessages.push_back(message);
    MarkCurrentTestFailed();
}

void ExpectLogMessageTriggeredByTest(LogType type, const char* text)
{
    if (NativeTestReporter* reporter = NativeTestReporter::GetInstance())
        reporter->ExpectLogMessage(type, text);
}

bool UnitTestLogEntryHandler(LogType type, const char* format, va_list args)
{
    // ReportMessage locks this mutex again on the same thread, so it has to be one that allows
    // nested locking.
    Mutex::AutoLock lock(ReporterMutex());
    char buffer[4096];
    vsnprintf(buffer, sizeof(buffer), format, args);
    NativeTestReporter* reporter = NativeTestReporter::GetInstance();
    // Outside a test the text is only printed. During a test debug messages are dropped and the
    // others are matched against the expectations.
    if (reporter == nullptr || !reporter->IsTestRunning())
    {
        fputs(buffer, stdout);
        fflush(stdout);
    }
    else if (type != LogType_Debug)
    {
        reporter->ReportMessage(type, buffer);
    }
    return false;
}
