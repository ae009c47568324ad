/*
 * Picks a test list, filters it, then runs or lists it, for a caller inside the process or for the
 * command line. The RunNativeTests overloads differ in the filter they build and all end in
 * RunNativeTestsWith, which chooses the native reporter, or the NUnit one when a log file is
 * named. RunNativeTestsIfRequiredAndExit checks its arguments before any engine start-up, then
 * hands a run to RunFromCommandLine, which ends the process, while a listing returns.
 * gExecutingNativeTests is raised for the length of a run and is what IsExecutingNativeTests
 * reports.
 */
#include "Runtime/Testing/NativeTestRunner.h"
#include "Runtime/Utilities/OptionCheck.h"
#include "Runtime/Misc/UTF8.h"
#include "Runtime/Testing/AutomationTestReporter.h"
#include "Runtime/Testing/ConsoleTestReporter.h"
#include "Runtime/Testing/NativeTestEngine.h"
#include "Runtime/Testing/NunitTestReporter.h"
#include "Runtime/Testing/PerformanceTestFixture.h"
#include "Runtime/Testing/TestFilter.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include <UnitTest++/UnitTest++.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
    bool gExecutingNativeTests = false;

    // The length check comes first, so the loop cannot read past the 11 letters (sizeof also
    // counts the closing zero). "Perf" is folded to "perf" and matches; "performances" is too
    // long, and "erf" fails on its first letter.
    bool IsPrefixOfPerformance(const std::string& category)
    {
        static const char kPerformance[] = "performance";
        if (category.empty() || category.size() > sizeof(kPerformance) - 1)
            return false;
        for (size_t i = 0; i < category.size(); ++i)
        {
            char c = category[i];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            if (c != kPerformance[i])
                return false;
        }
        return true;
    }

    bool SwallowLogMessages(LogType, const char*, va_list)
    {
        return false;
    }

    std::unique_ptr<NativeTestReporter> CreateReporter()
    {
        if (HasARGV("automated") || !IsRunningUnitTests())
            return std::make_unique<AutomationTestReporter>();
        return std::make_unique<ConsoleTestReporter>();
    }

    template<class Filter>
    int RunWithNunitLog(const std::string& logFile, const UnitTest::TestList& list, const Filter& filter)
    {
        std::ostringstream stream;
        UnitTest::NunitTestReporter reporter(stream);
        UnitTest::TestRunner runner(reporter);
        int failures = runner.RunTestsIf(list, nullptr, filter, 0);
        // Opened only after the run: a file that cannot be opened costs the report, but the
        // failure count is still returned.
        std::ofstream file(logFile, std::ios::out | std::ios::trunc | std::ios::binary);
        if (file)
            file << stream.str();
        return failures;
    }

    template<class Filter>
    int RunWithNativeReporter(const UnitTest::TestList& list, bool summaryOnly, const Filter& filter)
    {
        int suiteColumnWidth, testColumnEnd;
        // Measured over the main list whichever list is run, so the columns do not shift with the
        // selection.
        ComputeTestColumnWidths(UnitTest::Test::GetTestList(), suiteColumnWidth, testColumnEnd);

        std::unique_ptr<NativeTestReporter> reporter = CreateReporter();
        reporter->SetSummaryOnly(summaryOnly);
        reporter->SetColumnWidths(suiteColumnWidth, testColumnEnd);
        {
            UnitTest::TestRunner runner(*reporter);
            // The returned count is of failed checks, so it is dropped; the result comes from the
            // reporter's list of failed tests, which also covers tests failed by their log
            // messages.
            runner.RunTestsIf(list, nullptr, filter, 0);
        }
        std::vector<const UnitTest::TestDetails*> ignored;
        int ran = 0;
        // The runner does not say how many tests the filter let through, so the list is walked
        // again. Ignored tests are gathered from the whole list, without asking the filter.
        for (const UnitTest::Test* t = list.GetHead(); t != nullptr; t = t->m_nextTest)
        {
            if (IsIgnored(t))
                ignored.push_back(&t->m_details);
            else if (filter(t))
                ++ran;
        }
        int failedTests = (int)reporter->GetFailedTests().size();
        reporter->ReportIgnoredTests(ignored);
        reporter->ReportSkippedTests();
        const int skipped = (int)reporter->GetSkippedTests().size();
        // Without ran > 0, a selection of no tests would compare 0 with 0 and count as a failure.
        // With 3 tests run and 3 skipped the result goes from 0 to 1; with 2 skipped it stays as
        // it was.
        if (ran > 0 && skipped == ran)
        {
            // A display or driver missing for every test must not read as a pass.
            printf_console("Nothing could run: all %d tests skipped themselves\n", ran);
            ++failedTests;
        }
        return failedTests;
    }

    template<class Filter>
    int RunNativeTestsWith(const std::string& logFile, const std::string& category, bool summaryOnly, const Filter& filter)
    {
        const UnitTest::TestList& list = SelectTestList(category);
        // Raised before the reporter is made and dropped after its last report, so code called
        // from either sees IsExecutingNativeTests() as true.
        gExecutingNativeTests = true;
        int result = logFile.empty() ? RunWithNativeReporter(list, summaryOnly, filter)
                                     : RunWithNunitLog(logFile, list, filter);
        gExecutingNativeTests = false;
        return result;
    }

    void ListTests(const UnitTest::TestList& list, const TestFilter& filter)
    {
        // Grouped by file in the order files first appear; one pass, since the
        // host lists over ten thousand tests.
        std::vector<std::string> files;
        std::unordered_map<std::string, std::vector<const UnitTest::Test*>> testsOfFile;
        for (const UnitTest::Test* t = list.GetHead(); t != nullptr; t = t->m_nextTest)
        {
            if (!filter(t))
                continue;
            const char* file = t->m_details.filename ? t->m_details.filename : "";
            // operator[] creates an empty vector for a file not met before, which is how a new
            // file is noticed; the test must therefore be added after the check. Files a, b, a
            // give the order a, b, which the unordered map alone would not keep.
            std::vector<const UnitTest::Test*>& tests = testsOfFile[file];
            if (tests.empty())
                files.push_back(file);
            tests.push_back(t);
        }
        int count = 0;
        for (const std::string& file : files)
        {
            printf_console("%s:\n", file.c_str());
            for (const UnitTest::Test* u : testsOfFile[file])
            {
                printf_console("\t[%s] %s\n", u->m_details.suiteName, u->m_details.testName);
                ++count;
            }
        }
        printf_console("%i test%s\n", count, count == 1 ? "" : "s");
    }

    // Start-up goes in stages: no graphics, the tag manager, graphics, then the global managers. A
    // failed stage exits with -1, which a POSIX parent sees as 255, apart from the 1 of failed
    // tests.
    [[noreturn]] void RunFromCommandLine(const std::string& category, const TestFilter& filter)
    {
        gLogEntryHandlerHook.Install(SwallowLogMessages);
        SetIsBatchmode(true);
        NativeTestEngine::CreatePersistentManager();
        NativeTestEngine::AddPathRemapsForBuiltinResources(NativeTestEngine::GetCurrentDirectory());
        if (!NativeTestEngine::InitializeEngineNoGraphics())
        {
            fputs("Failed to initialize engine (no graphics)!\n", stderr);
            exit(-1);
        }
        NativeTestEngine::CreateTagManager();
        if (!NativeTestEngine::InitializeEngineGraphics(false))
        {
            fputs("Failed to initialize engine!\n", stderr);
            exit(-1);
        }
        NativeTestEngine::CreateGlobalManagers();

        const bool summaryOnly = HasARGV("nativeTestsSummaryOnly");
        int failures = RunNativeTestsWith(std::string(), category, summaryOnly, filter);

        NativeTestEngine::CleanupEngine();
        NativeTestEngine::InputShutdown();
        // The count is reduced to 0 or 1 because a POSIX exit status keeps only 8 bits: 256
        // failures would read as 0.
        exit(failures != 0 ? 1 : 0);
    }
}

// A category that is no such prefix gets the main list without complaint.
UnitTest::TestList& SelectTestList(const std::string& category)
{
    return IsPrefixOfPerformance(category) ? PerformanceTestFixture::GetTestList() : UnitTest::Test::GetTestList();
}

// The two maxima are taken separately and may come from different tests: a suite of 10 letters and
// a name of 14 give 14 and 32. A null name counts as empty.
void ComputeTestColumnWidths(const UnitTest::TestList& list, int& suiteColumnWidth, int& testColumnEnd)
{
    size_t longestSuite = 0, longestTest = 0;
    for (const UnitTest::Test* t = list.GetHead(); t != nullptr; t = t->m_nextTest)
    {
        longestSuite = std::max(longestSuite, strlen(t->m_details.suiteName ? t->m_details.suiteName : ""));
        longestTest = std::max(longestTest, strlen(t->m_details.testName ? t->m_details.testName : ""));
    }
    suiteColumnWidth = (int)longestSuite + 4;
    testColumnEnd = (int)(longestSuite + longestTest) + 8;
}

bool IsExecutingNativeTests()
{
    return gExecutingNativeTests;
}

int RunNativeTests(const std::string& logFile)
{
    return RunNativeTestsWith(logFile, std::string(), false, NoFilter());
}

// A single name goes to TestNameFilter, which wants the exact name and so can also pick a
// DISABLED_ test; the vector overload takes words found in either name, whatever their case.
int RunNativeTests(const std::string& logFile, const std::string& category, const std::string& testName)
{
    if (testName.empty())
        return RunNativeTestsWith(logFile, category, false, NoFilter());
    return RunNativeTestsWith(logFile, category, false, TestNameFilter(testName));
}

int RunNativeTests(const std::string& logFile, const std::string& category, const std::vector<std::string>& filters)
{
    if (filters.empty())
        return RunNativeTestsWith(logFile, category, false, NoFilter());
    return RunNativeTestsWith(logFile, category, false, TestFilter(filters));
}

// Here the value of -runNativeTests is one exact test name, whereas
// RunNativeTestsIfRequiredAndExit takes its values as filter words.
int RunNativeTests()
{
    std::string logFile = HasARGV("unitTestsLog") ? GetFirstValueForARGV("unitTestsLog") : std::string();
    return RunNativeTests(logFile, GetFirstValueForARGV("nativeTestsCategory"), GetFirstValueForARGV("runNativeTests"));
}

void RunNativeTestsIfRequiredAndExit()
{
    std::string folder = NativeTestEngine::SelectDataFolder();
    if (folder.empty())
        folder = NativeTestEngine::GetApplicationContentsPath();
    // Done ahead of the option check, so the working directory changes even when no test is asked
    // for. RunFromCommandLine later reads it back for the resource path remaps.
    NativeTestEngine::SetCurrentDirectory(folder);

    const bool run = HasARGV("runNativeTests");
    const bool list = HasARGV("listNativeTests");
    if (!run && !list)
        return;
    // The player is built without suites: a run or listing of none would
    // pass for one that found nothing wrong.
    if (UnitTest::Test::GetTestList().GetHead() == nullptr &&
        PerformanceTestFixture::GetTestList().GetHead() == nullptr)
    {
        fprintf(stderr, "-%s: this executable holds no test suites; the test host norvo-native-tests holds them\n",
                run ? "runNativeTests" : "listNativeTests");
        // Status 2 stands for a request that could not be carried out, as with the bad shard and
        // the unmatched words below.
        exit(2);
    }

    const std::string category = GetFirstValueForARGV("nativeTestsCategory");
    // When both options are given, the run wins and its words are the ones used.
    const std::vector<std::string> words = GetValuesForARGV(run ? "runNativeTests" : "listNativeTests");
    TestFilter filter(words);
    if (HasARGV("nativeTestsWholeSuites"))
        filter.MatchWholeSuiteNames();
    if (HasARGV("nativeTestsShard"))
    {
        int index = 0, count = 0;
        if (!ParseTestShard(GetFirstValueForARGV("nativeTestsShard"), index, count))
        {
            fputs("-nativeTestsShard takes <index>/<count>, with 1 <= index <= count\n", stderr);
            exit(2);
        }
        // Shards are dealt from the same list that is then run or listed, so the category has to
        // be known first.
        filter.RestrictToShard(SelectTestList(category), index, count);
    }
    if (run)
    {
        // A mistyped suite would otherwise pass as a run of no tests.
        const std::vector<size_t> unmatched = filter.WordsMatchingNoTest(SelectTestList(category));
        // Every unmatched word is printed before the exit, so several typing errors show at once.
        // The indices are positions in words, from which the filter was built.
        for (size_t index : unmatched)
            fprintf(stderr, "-runNativeTests: no suite or test matches '%s'\n", ShownArgument(words[index]).c_str());
        if (!unmatched.empty())
            exit(2);
        RunFromCommandLine(category, filter);
    }

    // Only a listing gets here, since RunFromCommandLine does not return; no engine is started for
    // it.
    gLogEntryHandlerHook.Install(nullptr);
    ListTests(SelectTestList(category), filter);
}
