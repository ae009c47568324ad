#pragma once
// Lists or runs the native test suites compiled into the player.
#include <string>
#include <vector>

namespace UnitTest { class TestList; }

// Called once the command line is stored and the logs are open; returns only
// when no test is to be run (no test option, or listing only).
void RunNativeTestsIfRequiredAndExit();

// Runs without leaving the process; each returns the number of failed tests
// (the failed-check count when results go to an NUnit log file). A run whose
// every test skipped itself counts one failure more: nothing was checked.
int RunNativeTests();
int RunNativeTests(const std::string& logFile);
int RunNativeTests(const std::string& logFile, const std::string& category, const std::string& testName);
int RunNativeTests(const std::string& logFile, const std::string& category, const std::vector<std::string>& filters);

bool IsExecutingNativeTests();

// The main list, or the performance list when category is a non-empty,
// case-insensitive prefix of "performance".
UnitTest::TestList& SelectTestList(const std::string& category);

// Console column widths from the main list: longest suite + 4, and longest
// suite + longest test + 8.
void ComputeTestColumnWidths(const UnitTest::TestList& list, int& suiteColumnWidth, int& testColumnEnd);
