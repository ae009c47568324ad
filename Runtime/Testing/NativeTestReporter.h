#pragma once
// Base of the native reporters: watches the log while a test runs, decides
// which tests failed and keeps the failed-test list.
#include "Runtime/Utilities/LogAssert.h"
#include <UnitTest++/TestDetails.h>
#include <UnitTest++/TestReporter.h>
#include <cstdarg>
#include <string>
#include <utility>
#include <vector>

class NativeTestReporter : public UnitTest::TestReporter
{
public:
    struct Failure
    {
        std::string file;
        int line;
        std::string message;
        bool operator==(const Failure& o) const { return line == o.line && file == o.file && message == o.message; }
    };
    typedef std::pair<LogType, std::string> LogMessage;

    NativeTestReporter();
    ~NativeTestReporter() override;

    void ReportTestStart(const UnitTest::TestDetails& test) override;
    void ReportFailure(const UnitTest::TestDetails& check, const char* message) override;
    void ReportTestFinish(const UnitTest::TestDetails& test, float secondsElapsed) override;
    void ReportSummary(int totalTestCount, int failedTestCount, int failureCount, float secondsElapsed) override = 0;
    // Details are the registered tests' own (they live as long as the process):
    // this UnitTest++ declares but does not define TestDetails' copy constructor.
    virtual void ReportIgnoredTests(std::vector<const UnitTest::TestDetails*>& ignored) = 0;
    // After the ignored tests: the tests that skipped themselves, with their reasons.
    virtual void ReportSkippedTests() = 0;

    static NativeTestReporter* GetInstance();

    void ExpectLogMessage(LogType type, const char* text);
    void ReportMessage(LogType type, const std::string& text);

    void SetSummaryOnly(bool summaryOnly) { m_SummaryOnly = summaryOnly; }
    void SetColumnWidths(int suiteColumnWidth, int testColumnEnd)
    {
        m_SuiteColumnWidth = suiteColumnWidth;
        m_TestColumnEnd = testColumnEnd;
    }
    bool IsTestRunning() const { return m_TestIsRunning; }
    const std::vector<const UnitTest::TestDetails*>& GetFailedTests() const { return m_FailedTests; }
    struct Skip
    {
        const UnitTest::TestDetails* test;
        std::string reason;
    };
    // A test that skipped itself after a failed check counts as failed only.
    const std::vector<Skip>& GetSkippedTests() const { return m_SkippedTests; }

protected:
    virtual void ReportTestNameOnTestStart(const UnitTest::TestDetails& test) = 0;
    virtual void ReportTestStatusOnFinish(const UnitTest::TestDetails& test, float secondsElapsed) = 0;

    bool CurrentTestFailed() const { return m_CurrentTestFailed; }
    bool CurrentTestSkipped() const { return m_CurrentTestSkipped; }
    const std::vector<Failure>& GetFailures() const { return m_Failures; }
    const std::vector<LogMessage>& GetUnexpectedMessages() const { return m_UnexpectedMessages; }
    const std::vector<LogMessage>& GetExpectedMessages() const { return m_ExpectedMessages; }

    bool m_TestIsRunning;
    bool m_SummaryOnly;
    int m_SuiteColumnWidth;
    int m_TestColumnEnd;

private:
    void MarkCurrentTestFailed();

    std::vector<const UnitTest::TestDetails*> m_FailedTests;
    std::vector<Skip> m_SkippedTests;
    bool m_CurrentTestFailed;
    bool m_CurrentTestSkipped;
    // The running test; null outside a test.
    const UnitTest::TestDetails* m_CurrentTest;
    std::vector<Failure> m_Failures;
    std::vector<LogMessage> m_UnexpectedMessages;
    std::vector<LogMessage> m_ExpectedMessages;
};

// Declares a log message the running test is meant to cause: the first later
// message of that type containing the text is taken as expected.
void ExpectLogMessageTriggeredByTest(LogType type, const char* text);

bool UnitTestLogEntryHandler(LogType type, const char* format, va_list args);
