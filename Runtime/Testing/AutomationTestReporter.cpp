/*
 * Writes each test's start and outcome to the log as text, and sums up a test that was not skipped
 * in one "Test Result:" line carrying a JSON document. The finish hook reads the failures and
 * messages the base class collected, logs each one and joins them into the document's message. For
 * a passing test that message is a performance record instead, so one JSON text sits as an escaped
 * string inside another. The base class clears its lists after the hook returns, so everything
 * must be read within it.
 */
#include "Runtime/Testing/AutomationTestReporter.h"
#include "Runtime/Misc/BuildInfo.h"
#include "Platform/SystemInfo/SystemInfo.h"
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <cstdio>

namespace
{
    typedef rapidjson::Writer<rapidjson::StringBuffer> JsonWriter;

    void StringField(JsonWriter& w, const char* key, const std::string& value)
    {
        w.Key(key);
        // The explicit length keeps a value whole even if it holds a null byte.
        w.String(value.c_str(), (rapidjson::SizeType)value.size());
    }

    // Takes the file and line from the caller, so a failed check is logged with its own place in
    // the test source rather than this one.
    void LogPlain(const std::string& text, const char* file, int line)
    {
        DebugStringToFile(text.c_str(), 0, file, line, kLogModeLog);
    }

    // Formats that use only the two strings may leave out the line number, as snprintf ignores
    // surplus arguments. The result holds at most 4095 characters; the rest is cut off.
    std::string FormatLine(const char* format, const char* a, const char* b, int line = 0)
    {
        char buffer[4096];
        snprintf(buffer, sizeof(buffer), format, a, b, line);
        return buffer;
    }
}

// Values go through the JSON writer, so names holding quotes, backslashes or
// control characters stay valid JSON; ordinary names give the same bytes as
// plain concatenation.
std::string BuildPerformanceRecord(const char* suiteName, unsigned elapsedMilliseconds)
{
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    StringField(w, "type", "performance-data");
    StringField(w, "test-area", suiteName ? suiteName : "");
    StringField(w, "test-version", "1");
    w.Key("system-info");
    w.StartObject();
    StringField(w, "os", systeminfo::GetOperatingSystem());
    StringField(w, "device", systeminfo::GetDeviceModel());
    StringField(w, "model", systeminfo::GetDeviceName());
    w.EndObject();
    w.Key("editor-info");
    w.StartObject();
    StringField(w, "version", kNorvoVersion);
    StringField(w, "revision", kNorvoRevision);
    StringField(w, "branch", kNorvoBranch);
    StringField(w, "date", kNorvoBuildTime);
    w.EndObject();
    w.Key("sample-groups");
    w.StartArray();
    w.StartObject();
    StringField(w, "name", "TotalTime");
    w.Key("samples");
    w.StartArray();
    w.Uint(elapsedMilliseconds);
    w.EndArray();
    w.EndObject();
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string BuildTestResultDocument(bool passed, const std::string& name, const std::string& message, int timeMs)
{
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("state");
    w.Int(passed ? 1 : 2);
    StringField(w, "name", name);
    StringField(w, "message", message);
    w.Key("results");
    // The array is written empty: failures travel in the message text, not here.
    w.StartArray();
    w.EndArray();
    w.Key("time");
    w.Int(timeMs);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void AutomationTestReporter::ReportTestNameOnTestStart(const UnitTest::TestDetails& test)
{
    LogPlain(std::string("Starting Test:") + test.suiteName + "." + test.testName, __FILE__, __LINE__);
}

void AutomationTestReporter::ReportTestStatusOnFinish(const UnitTest::TestDetails& test, float secondsElapsed)
{
    std::string message;
    for (const Failure& f : GetFailures())
    {
        std::string line = FormatLine("\tCHECK FAILURE: %s\n\t\t(%s:%i)\n", f.message.c_str(), f.file.c_str(), f.line);
        LogPlain(line, f.file.c_str(), f.line);
        message += line;
    }
    for (const LogMessage& m : GetUnexpectedMessages())
    {
        std::string line = FormatLine("\tUNEXPECTED %s: %s\n", LogTypeToString(m.first), m.second.c_str());
        LogPlain(line, __FILE__, __LINE__);
        message += line;
    }
    // ReportMessage erases an expectation once it is met, so what remains here was expected and
    // never logged.
    for (const LogMessage& m : GetExpectedMessages())
    {
        std::string line = FormatLine("\tEXPECTED %s: %s\n", LogTypeToString(m.first), m.second.c_str());
        LogPlain(line, __FILE__, __LINE__);
        message += line;
    }

    // A skipped test gets this line and no result document. The base class adds the skip to its
    // list before calling this hook, so the last entry is the current test's.
    if (CurrentTestSkipped())
    {
        LogPlain(FormatLine("Skipped Test:%s.%s", test.suiteName, test.testName) + " (" +
                     GetSkippedTests().back().reason + ")",
                 __FILE__, __LINE__);
        return;
    }
    // The cast drops fractions: 0.0127 seconds is reported as 12 ms.
    const int timeMs = (int)(secondsElapsed * 1000.0f);
    const bool passed = !CurrentTestFailed();
    // Replaces whatever text was gathered above.
    if (passed)
        message = BuildPerformanceRecord(test.suiteName, (unsigned)timeMs);
    const std::string name = std::string(test.suiteName) + "." + test.testName;
    LogPlain("Test Result:" + BuildTestResultDocument(passed, name, message, timeMs), __FILE__, __LINE__);
}

void AutomationTestReporter::ReportSummary(int, int, int, float)
{
    // The totals are not used; this fixed line only marks the end of the run.
    LogPlain("All tests run", __FILE__, __LINE__);
}

void AutomationTestReporter::ReportIgnoredTests(std::vector<const UnitTest::TestDetails*>&)
{
}

void AutomationTestReporter::ReportSkippedTests() {}
