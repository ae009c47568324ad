/*
 * Prints each test as a padded name followed by its verdict; the base class keeps the records and
 * decides when the two protected hooks run.
 */
#pragma once
// Results for a person at a terminal.
#include "Runtime/Testing/NativeTestReporter.h"

class ConsoleTestReporter : public NativeTestReporter
{
public:
    void ReportSummary(int totalTestCount, int failedTestCount, int failureCount, float secondsElapsed) override;
    void ReportIgnoredTests(std::vector<const UnitTest::TestDetails*>& ignored) override;
    void ReportSkippedTests() override;

protected:
    void ReportTestNameOnTestStart(const UnitTest::TestDetails& test) override;
    void ReportTestStatusOnFinish(const UnitTest::TestDetails& test, float secondsElapsed) override;
};
