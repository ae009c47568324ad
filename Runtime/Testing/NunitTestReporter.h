#pragma once
// Writes a run's results as an NUnit XML document when the summary comes.
#include <UnitTest++/TestReporter.h>
#include <ostream>
#include <string>
#include <vector>

namespace UnitTest
{
    class NunitTestReporter : public TestReporter
    {
    public:
        explicit NunitTestReporter(std::ostream& stream) : m_Stream(stream) {}

        void ReportTestStart(const TestDetails& test) override;
        void ReportFailure(const TestDetails& check, const char* message) override;
        void ReportTestFinish(const TestDetails& test, float secondsElapsed) override;
        void ReportSummary(int totalTestCount, int failedTestCount, int failureCount, float secondsElapsed) override;

    private:
        struct Result
        {
            std::string suite;
            std::string name;
            float seconds = 0.0f;
            std::vector<std::string> failures;
            // Why the test skipped itself; empty when it ran.
            std::string skipReason;
        };

        std::ostream& m_Stream;
        std::vector<Result> m_Results;
    };
}

std::string XmlEscape(const std::string& text);
