/*
 * Prints one line per test in aligned columns, followed by its failures and messages, and the
 * closing lists at the end of the run. The start hook leaves its line open after padding it, and
 * the finish hook completes it with the verdict, so the two belong together in that order. Column
 * widths, verdicts and the failed and skipped lists come from the base class.
 */
#include "Runtime/Testing/ConsoleTestReporter.h"
#include <algorithm>
#include <cstring>

namespace
{
    const int kFieldWidth = 1024;

    // Ends a full row of blanks at the wanted length. A negative count prints nothing, and one
    // above 1024 prints 1024.
    void PrintSpaces(int count)
    {
        char spaces[kFieldWidth + 1];
        memset(spaces, ' ', kFieldWidth);
        spaces[std::clamp(count, 0, kFieldWidth)] = '\0';
        printf_console("%s", spaces);
    }
}

void ConsoleTestReporter::ReportTestNameOnTestStart(const UnitTest::TestDetails& test)
{
    char field[kFieldWidth + 1];
    memset(field, ' ', kFieldWidth);
    field[kFieldWidth] = '\0';
    const char* suite = test.suiteName ? test.suiteName : "";
    size_t at = 0;
    field[at++] = '[';
    for (size_t i = 0; suite[i] != '\0' && at < kFieldWidth; ++i)
        field[at++] = suite[i];
    if (at < kFieldWidth)
        field[at] = ']';
    // Cuts the blank-filled field to the column width. With a width of 100, suite "Math" gives the
    // 6 characters "[Math]" and 94 blanks; a suite name too long for the column loses its end and
    // the closing bracket.
    field[std::clamp(m_SuiteColumnWidth, 0, kFieldWidth)] = '\0';

    const char* name = test.testName ? test.testName : "";
    printf_console("%s%s", field, name);
    // With columns at 100 and 256, a name of 20 characters is followed by 136 blanks. A name too
    // long for its column gets none, and the verdict follows directly.
    PrintSpaces(m_TestColumnEnd - m_SuiteColumnWidth - (int)strlen(name));
}

void ConsoleTestReporter::ReportTestStatusOnFinish(const UnitTest::TestDetails&, float secondsElapsed)
{
    if (CurrentTestFailed())
        printf_console("FAIL!!!!\n");
    else if (CurrentTestSkipped())
        printf_console("SKIPPED (%s)\n", GetSkippedTests().back().reason.c_str());
    else
        printf_console("PASS (%ims)\n", (int)(secondsElapsed * 1000.0f));
    for (const Failure& f : GetFailures())
        printf_console("\tCHECK FAILURE: %s\n\t\t(%s:%i)\n", f.message.c_str(), f.file.c_str(), f.line);
    for (const LogMessage& m : GetUnexpectedMessages())
        printf_console("\tUNEXPECTED %s: %s\n", LogTypeToString(m.first), m.second.c_str());
    // Only expectations that no message met are still listed here.
    for (const LogMessage& m : GetExpectedMessages())
        printf_console("\tEXPECTED %s: %s\n", LogTypeToString(m.first), m.second.c_str());
}

void ConsoleTestReporter::ReportSummary(int totalTestCount, int, int, float secondsElapsed)
{
    // Counts failed tests, not failed checks: a test with three failed checks adds one.
    printf_console("Ran %i tests with %i failures in %.2f seconds\n", totalTestCount, (int)GetFailedTests().size(),
                   secondsElapsed);
    for (const UnitTest::TestDetails* t : GetFailedTests())
        printf_console("\tFAILED: %s [%s]\n", t->testName, t->suiteName);
}

void ConsoleTestReporter::ReportIgnoredTests(std::vector<const UnitTest::TestDetails*>& ignored)
{
    printf_console("\n%d %s IGNORED!\n", (int)ignored.size(), ignored.size() == 1 ? "test was" : "tests were");
    for (const UnitTest::TestDetails* t : ignored)
        printf_console("\n%s in [%s]\n", t->testName, t->suiteName);
}

void ConsoleTestReporter::ReportSkippedTests()
{
    const std::vector<Skip>& skipped = GetSkippedTests();
    if (skipped.empty())
        return;
    printf_console("\n%d %s SKIPPED (nothing checked on this machine)\n", (int)skipped.size(),
                   skipped.size() == 1 ? "test was" : "tests were");
    for (const Skip& s : skipped)
        printf_console("\tSKIPPED: %s [%s]: %s\n", s.test->testName, s.test->suiteName, s.reason.c_str());
}
