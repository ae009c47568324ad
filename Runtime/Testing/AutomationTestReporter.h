#pragma once
// Results for a build machine: one log line per test start and one JSON
// document per result, with a performance record for every passing test.
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>

class AutomationTestReporter : public NativeTestReporter
{
public:
    void ReportSummary(int totalTestCount, int failedTestCount, int failureCount, float secondsElapsed) override;
    void ReportIgnoredTests(std::vector<const UnitTest::TestDetails*>& ignored) override;
    void ReportSkippedTests() override;

protected:
    void ReportTestNameOnTestStart(const UnitTest::TestDetails& test) override;
    void ReportTestStatusOnFinish(const UnitTest::TestDetails& test, float secondsElapsed) override;
};

// One-line JSON performance record of a passing test.
std::string BuildPerformanceRecord(const char* suiteName, unsigned elapsedMilliseconds);
// Compact JSON result document (state 1 passed, 2 failed).
std::string BuildTestResultDocument(bool passed, const std::string& name, const std::string& message, int timeMs);
