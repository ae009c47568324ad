/*
 * Gathers one Result per test during the run and writes the whole XML document in ReportSummary,
 * since the totals stand at its head. ReportTestStart appends a Result, and the failures and the
 * finish go to the last one, so the calls must come one test at a time, in the runner's order. The
 * skip reason is kept outside the reporter: it is cleared at the start of a test, read at its
 * finish and cleared again.
 */
#include "Runtime/Testing/NunitTestReporter.h"
#include "Runtime/Testing/TestSkip.h"
#include <UnitTest++/TestDetails.h>
#include <cstdio>
#include <ctime>

std::string XmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // The bytes are taken as unsigned: with a signed char, those from 0x80 up would be negative,
    // fall below 0x20 and turn UTF-8 letters into question marks.
    for (unsigned char c : text)
    {
        switch (c)
        {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                // XML 1.0 admits no control characters but tab, line feed and return.
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                    out += '?';
                else
                    out += char(c);
        }
    }
    return out;
}

namespace UnitTest
{
    namespace
    {
        // Fixed at three decimals, so 1.5 is written as 1.500.
        std::string Seconds(float s)
        {
            char buffer[32];
            snprintf(buffer, sizeof(buffer), "%.3f", s);
            return buffer;
        }
    }

    void NunitTestReporter::ReportTestStart(const TestDetails& test)
    {
        Result r;
        r.suite = test.suiteName ? test.suiteName : "";
        r.name = test.testName ? test.testName : "";
        m_Results.push_back(r);
        // A reason left from before would otherwise be read at the finish as this test's own.
        ClearRunningTestSkip();
    }

    void NunitTestReporter::ReportFailure(const TestDetails& check, const char* message)
    {
        // A failure reported before the first test has no Result to go to and is dropped; back()
        // on an empty vector is undefined.
        if (m_Results.empty())
            return;
        char line[32];
        snprintf(line, sizeof(line), "(%d): ", check.lineNumber);
        m_Results.back().failures.push_back(std::string(check.filename ? check.filename : "") + line + (message ? message : ""));
    }

    void NunitTestReporter::ReportTestFinish(const TestDetails&, float secondsElapsed)
    {
        if (m_Results.empty())
            return;
        m_Results.back().seconds = secondsElapsed;
        // A failure outweighs a skip: the reason stays empty, so ReportSummary writes the test as
        // failed and does not count it as skipped.
        if (m_Results.back().failures.empty())
            m_Results.back().skipReason = RunningTestSkipReason();
        ClearRunningTestSkip();
    }

    void NunitTestReporter::ReportSummary(int totalTestCount, int failedTestCount, int, float secondsElapsed)
    {
        time_t now = time(nullptr);
        tm local;
        localtime_r(&now, &local);
        char date[16], clock[16];
        strftime(date, sizeof(date), "%Y-%m-%d", &local);
        strftime(clock, sizeof(clock), "%H:%M:%S", &local);

        // The runner passes no count of skipped tests, so it is taken from the results.
        int skipped = 0;
        for (const Result& r : m_Results)
            skipped += r.skipReason.empty() ? 0 : 1;
        m_Stream << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                 << "<test-results name=\"NativeTests\" total=\"" << totalTestCount << "\" errors=\"0\" failures=\""
                 << failedTestCount << "\" not-run=\"0\" inconclusive=\"0\" ignored=\"0\" skipped=\"" << skipped
                 << "\" invalid=\"0\" date=\"" << date << "\" time=\"" << clock << "\">\n"
                 << "  <test-suite type=\"Assembly\" name=\"NativeTests\" executed=\"True\" result=\""
                 << (failedTestCount ? "Failure" : "Success") << "\" success=\"" << (failedTestCount ? "False" : "True")
                 << "\" time=\"" << Seconds(secondsElapsed) << "\">\n    <results>\n";

        // Only neighbouring results of one suite are grouped: suites A, A, B, A give three
        // elements, the last a second A. The loop has no step of its own; the inner loop over the
        // group moves i up to end, which is at least i + 1 because a result matches its own suite.
        for (size_t i = 0; i < m_Results.size();)
        {
            size_t end = i;
            bool suiteFailed = false;
            float suiteSeconds = 0.0f;
            while (end < m_Results.size() && m_Results[end].suite == m_Results[i].suite)
            {
                suiteFailed |= !m_Results[end].failures.empty();
                suiteSeconds += m_Results[end].seconds;
                ++end;
            }
            m_Stream << "      <test-suite type=\"TestFixture\" name=\"" << XmlEscape(m_Results[i].suite)
                     << "\" executed=\"True\" result=\"" << (suiteFailed ? "Failure" : "Success") << "\" success=\""
                     << (suiteFailed ? "False" : "True") << "\" time=\"" << Seconds(suiteSeconds) << "\">\n        <results>\n";
            for (; i < end; ++i)
            {
                const Result& r = m_Results[i];
                // Must come before the failure check: a skipped test has no failures and would be
                // written as a success.
                if (!r.skipReason.empty())
                {
                    m_Stream
                        << "          <test-case name=\"" << XmlEscape(r.suite + "." + r.name)
                        << "\" executed=\"False\" result=\"Skipped\">\n            <reason>\n              <message>"
                        << XmlEscape(r.skipReason) << "</message>\n            </reason>\n          </test-case>\n";
                    continue;
                }
                const bool ok = r.failures.empty();
                m_Stream << "          <test-case name=\"" << XmlEscape(r.suite + "." + r.name)
                         << "\" executed=\"True\" result=\"" << (ok ? "Success" : "Failure") << "\" success=\""
                         << (ok ? "True" : "False") << "\" time=\"" << Seconds(r.seconds) << "\"";
                if (ok)
                {
                    m_Stream << "/>\n";
                    continue;
                }
                m_Stream << ">\n            <failure>\n              <message>";
                // All failures of a test share one message element, one to a line; the line break
                // goes before each but the first.
                for (size_t f = 0; f < r.failures.size(); ++f)
                    m_Stream << (f ? "\n" : "") << XmlEscape(r.failures[f]);
                m_Stream << "</message>\n            </failure>\n          </test-case>\n";
            }
            m_Stream << "        </results>\n      </test-suite>\n";
        }
        m_Stream << "    </results>\n  </test-suite>\n</test-results>\n";
    }
}
