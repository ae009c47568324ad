/*
 * Drives the logging entry points and compares what reaches the console, the cleaned log and the
 * registered callbacks with exact expected text. Tests that redirect the log into real files do so
 * in a child process, while the others catch console output in this process with a LogCapture,
 * often through LogFixture, which also records the callbacks. Two tables hold the expected formats
 * and mode classifications, and loops replay them row by row. The fake hooks and callbacks have no
 * context argument, so they report through namespace-level variables, which a test resets before
 * it reads them.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogConsole.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

using namespace logtest;

namespace
{
    // Owns copies of the callback's strings, so a test can read them after the logging call has
    // returned and its buffers are gone.
    struct LoggedMessage
    {
        std::string message;
        std::string stackTrace;
        LogType type;
        bool isMainThread;
    };
    std::vector<LoggedMessage> gCallbackMessages;

    void RecordLogMessage(const char* message, const char* stackTrace, LogType type, bool isMainThread)
    {
        gCallbackMessages.push_back(LoggedMessage{message, stackTrace, type, isMainThread});
    }

    // Records the log-message callbacks and the console while alive.
    struct LogFixture
    {
        // Clears before registering, so the count starts at zero whatever an earlier test left in
        // the shared vector.
        LogFixture()
        {
            gCallbackMessages.clear();
            GlobalCallbacks::Get().logMessage.Register(RecordLogMessage);
        }
        ~LogFixture()
        {
            GlobalCallbacks::Get().logMessage.Unregister(RecordLogMessage);
            gCallbackMessages.clear();
        }
        // As a member it is built before the constructor body and destroyed after the destructor
        // body, so console output is captured for the whole time the callback is registered.
        LogCapture console;
    };

    // Puts the stack-trace log type back after a test changed it.
    struct StackTraceTypeScope
    {
        // The initializer reads the current type before the body sets the new one; the other way
        // round the scope would restore its own value.
        explicit StackTraceTypeScope(StackTraceLogType type) : previous(GetStackTraceLogType()) { SetStackTraceLogType(type); }
        ~StackTraceTypeScope() { SetStackTraceLogType(previous); }
        StackTraceLogType previous;
    };

    struct FileLogCase
    {
        // Printed when a row's output differs, since the comparison itself does not say which row
        // it belongs to.
        const char* name;
        StackTraceLogType stackTraceType;
        bool direct;  // DebugStringToFilePostprocessedStacktrace without a stripped stack trace
        const char* message;
        int errorNum;
        int mode;
        const char* expectedLog;
        // Differs from expectedLog in that no row has a location here, though a nonzero error
        // number is kept: message "M" with number 5 gives "M (Error: 5)".
        const char* expectedCleanLog;
    };

    // The usual console form is the message, a line holding one space, the location in parentheses
    // and an empty line. StackTraceLogNone reduces this to the bare message for kLogModeError with
    // error number 0, but a warning, a script error or a nonzero number keeps the location. In the
    // direct rows with a location, a one-line message carries it on the same line, while "A\nB"
    // gets it on a line of its own.
    const FileLogCase kFileLogCases[] = {
        {"error", StackTraceLogScriptOnly, false, "M", 0, kLogModeError, "M\n \n(Filename: F Line: 12)\n\n", "M\n"},
        {"error number", StackTraceLogScriptOnly, false, "M", 5, kLogModeError,
         "M\n \n(Error: 5 Filename: F Line: 12)\n\n", "M (Error: 5)\n"},
        {"none: bare native error", StackTraceLogNone, false, "M", 0, kLogModeError, "M\n", "M\n"},
        {"none: warning keeps location", StackTraceLogNone, false, "M", 0, kLogModeWarning,
         "M\n \n(Filename: F Line: 12)\n\n", "M\n"},
        {"none: script error keeps location", StackTraceLogNone, false, "M", 0, kLogModeScriptError,
         "M\n \n(Filename: F Line: 12)\n\n", "M\n"},
        {"none: error number keeps location", StackTraceLogNone, false, "M", 5, kLogModeError,
         "M\n \n(Error: 5 Filename: F Line: 12)\n\n", "M (Error: 5)\n"},
        {"direct one line", StackTraceLogScriptOnly, true, "M", 0, kLogModeError, "M (Filename: F Line: 12)\n", "M\n"},
        {"direct one line with number", StackTraceLogScriptOnly, true, "M", 5, kLogModeError,
         "M (Error: 5 Filename: F Line: 12)\n", "M (Error: 5)\n"},
        {"direct several lines", StackTraceLogScriptOnly, true, "A\nB", 0, kLogModeError,
         "A\nB \n(Filename: F Line: 12)\n\n", "A\nB\n"},
        // The cleaned log has no blank line, whatever the message holds.
        {"blank lines in the message", StackTraceLogNone, true, "\nA\n\nB\n", 0, kLogModeLog, "\nA\n\nB\n\n", "A\nB\n"},
        {"empty message", StackTraceLogNone, true, "", 0, kLogModeLog, "\n", ""},
    };

    // Leaves the stack-trace type changed, so it belongs in a child process. The "F" and 12 passed
    // here are the file and line that the expected texts contain.
    void LogCase(const FileLogCase& c)
    {
        SetStackTraceLogType(c.stackTraceType);
        if (c.direct)
            DebugStringToFilePostprocessedStacktrace(c.message, "", nullptr, c.errorNum, "F", 12, c.mode, 0, 0, nullptr);
        else
            DebugStringToFile(c.message, c.errorNum, "F", 12, c.mode);
    }

    // One mode has two expected types because callbacks and console may disagree: 0x20104 reaches
    // the callbacks as LogType_Exception but is printed as LogType_Log.
    struct ModeCase
    {
        int mode;
        // Expected both from LogModeToLogType and as the type the callback receives.
        LogType classified;
        // Expected as the type of the captured console line.
        LogType console;
    };

    // Rows whose two types differ, such as 0x1000 with a warning for callbacks and an error on the
    // console, pin down that the two choices are separate. Rows with several bits pin down which
    // bit wins: kLogModeContentError with kLogModeLog is classified as an error yet printed as a
    // log.
    const ModeCase kModeCases[] = {
        { kLogModeError, LogType_Error, LogType_Error },
        { kLogModeAssert, LogType_Assert, LogType_Assert },
        { kLogModeLog, LogType_Log, LogType_Log },
        { kLogModeWarning, LogType_Warning, LogType_Warning },
        { kLogModeContentWarning, LogType_Warning, LogType_Warning },
        { kLogModeScriptError, LogType_Error, LogType_Error },
        { kLogModeScriptLog, LogType_Log, LogType_Log },
        { kLogModeScriptAssert, LogType_Assert, LogType_Assert },
        { kLogModeError | kLogModeFailedCheck, LogType_Error, LogType_Error },
        { 0x1000, LogType_Warning, LogType_Error },
        { 0x2000, LogType_Error, LogType_Error },
        { 0x100000, LogType_Error, LogType_Error },
        // A managed exception: reported as an exception, printed by the log routine.
        { 0x20104, LogType_Exception, LogType_Log },
        { kLogModeContentError | kLogModeLog, LogType_Error, LogType_Log },
        // The script binding's table.
        { 0x4100, LogType_Error, LogType_Error },
        { 0x204000, LogType_Assert, LogType_Assert },
        { 0x4200, LogType_Warning, LogType_Warning },
        { 0x4400, LogType_Log, LogType_Log },
        { 0x24000, LogType_Exception, LogType_Error },
    };

    // Tells a dropped nested message apart from a callback that did not run at all, as both leave
    // "inner" out of the output.
    int gNestedLogCalls = 0;
    void LogFromInsideCallback(const char*, const char*, LogType, bool)
    {
        ++gNestedLogCalls;
        DebugStringToFile("inner", 0, "F", 1, kLogModeError);
    }

    // Returns fixed values whatever the message is. "ST" and "SST" differ so that a test can tell
    // which output received the full trace and which the stripped one, and "G" with 99 cannot be
    // confused with the caller's "F" and 12.
    void FakePreprocessor(const std::string&, std::string& stackTrace, std::string& strippedStackTrace, int,
                          std::string& file, int& line, int, int)
    {
        stackTrace = "ST";
        strippedStackTrace = "SST";
        file = "G";
        line = 99;
    }

    std::vector<std::string> gSinkMessages;
    // Keeps the message alone; the location, mode and remaining arguments are not recorded.
    void RecordingSink(const std::string& message, int, const char*, int, int, int, int, LogCallback)
    {
        gSinkMessages.push_back(message);
    }
    // Serves as a function with a different address from RecordingSink, for the test that
    // unregisters the wrong sink.
    void OtherSink(const std::string&, int, const char*, int, int, int, int, LogCallback) {}

    std::vector<std::string> gCleanCalls;
    // Formats at once, because the va_list is usable only during the call, and cuts text beyond
    // 255 characters. The "A:" prefix shows in gCleanCalls which handler ran and in what order.
    bool CleanHandlerA(LogType, const char* format, va_list args)
    {
        char buffer[256];
        vsnprintf(buffer, sizeof(buffer), format, args);
        gCleanCalls.push_back(std::string("A:") + buffer);
        return true;
    }
    bool CleanHandlerB(LogType, const char* format, va_list args)
    {
        char buffer[256];
        vsnprintf(buffer, sizeof(buffer), format, args);
        gCleanCalls.push_back(std::string("B:") + buffer);
        return true;
    }

    // Shared by the remove hook and the show hook, so the order of the values is the order of the
    // calls.
    std::vector<int> gHookArguments;
    void RecordHookArgument(int value) { gHookArguments.push_back(value); }

    // Does not look at the pointer, which lets a test pass an address that holds no Object.
    int FakeInstanceID(const Object*) { return 42; }
}

SUITE(LogAssertTests)
{
    // A new folder and a new child for each row keep one row's stack-trace type and open files
    // away from the next.
    TEST(DebugStringToFile_WritesConsoleAndCleanLogFormats)
    {
        for (const FileLogCase& c : kFileLogCases)
        {
            TemporaryFolder folder;
            std::string logPath = folder / "console.log";
            std::string cleanPath = folder / "clean.log";
            ChildResult child = RunInChildProcess([&] {
                // With both hooks empty, no installed handler or preprocessor takes part, so the
                // files show the plain formatting.
                gLogEntryHandlerHook.Install(nullptr);
                gLogPreprocessorHook.Install(nullptr);
                LogOutputToSpecificFile(logPath.c_str());
                InitializeCleanedLogFile(fopen(cleanPath.c_str(), "w"));
                LogCase(c);
            });
            CHECK_EQUAL(0, child.exitCode);
            // Names the row first, because the checks below print just the two texts.
            if (ReadFile(logPath) != c.expectedLog || ReadFile(cleanPath) != c.expectedCleanLog)
                printf("case: %s\n", c.name);
            CHECK_EQUAL(c.expectedLog, ReadFile(logPath));
            CHECK_EQUAL(c.expectedCleanLog, ReadFile(cleanPath));
        }
    }

    // The engine clean-up's call of it is guarded in a player's run
    // (PlayerFaultRuns: a finalizer's entry stays out of the cleaned log).
    TEST(ReleaseLogHandlers_EndsTheCleanedLogAndForgetsTheConsolePath)
    {
        TemporaryFolder folder;
        std::string logPath = folder / "console.log";
        std::string cleanPath = folder / "clean.log";
        ChildResult child = RunInChildProcess([&] {
            gLogPreprocessorHook.Install(nullptr);
            LogOutputToSpecificFile(logPath.c_str());
            InitializeCleanedLogFile(fopen(cleanPath.c_str(), "w"));
            DebugStringToFile("before", 0, "F", 12, kLogModeLog);
            ReleaseLogHandlers();
            // A path that is still set ends the child with code 3, which the exit code check in
            // the parent then reports.
            if (!GetConsoleLogPath().empty())
                _exit(3);
            DebugStringToFile("after", 0, "F", 12, kLogModeLog);
        });
        CHECK_EQUAL(0, child.exitCode);
        // Equality also proves that "after" did not reach the cleaned log.
        CHECK_EQUAL("before\n", ReadFile(cleanPath));
        // The console itself stays open and goes on writing.
        CHECK(ReadFile(logPath).find("after") != std::string::npos);
    }

    TEST_FIXTURE(LogFixture, Mode_ChoosesCallbackTypeAndConsoleRoutine)
    {
        for (const ModeCase& c : kModeCases)
        {
            // Both recorders are emptied for each row, so exactly one entry is expected every time
            // round.
            gCallbackMessages.clear();
            console.Clear();
            DebugStringToFile("M", 0, "F", 12, c.mode);
            CHECK_EQUAL(c.classified, LogModeToLogType(c.mode));
            CHECK_EQUAL(1u, gCallbackMessages.size());
            CHECK_EQUAL(1u, console.Count());
            // The count checks above have already recorded the failure; going on would index an
            // empty list or look at the wrong entry.
            if (gCallbackMessages.size() != 1 || console.Count() != 1)
                continue;
            if (gCallbackMessages[0].type != c.classified || console.Lines()[0].type != c.console)
                printf("mode 0x%x\n", c.mode);
            CHECK_EQUAL(c.classified, gCallbackMessages[0].type);
            CHECK_EQUAL(c.console, console.Lines()[0].type);
            CHECK_EQUAL("M", gCallbackMessages[0].message);
            CHECK(gCallbackMessages[0].isMainThread);
        }
    }

    TEST_FIXTURE(LogFixture, LogFromInsideCallback_IsDroppedAndLoggingGoesOn)
    {
        gNestedLogCalls = 0;
        // Runs in addition to the fixture's RecordLogMessage, which shows what the callbacks were
        // given.
        GlobalCallbacks::Get().logMessage.Register(LogFromInsideCallback);
        DebugStringToFile("outer", 0, "F", 1, kLogModeError);
        GlobalCallbacks::Get().logMessage.Unregister(LogFromInsideCallback);
        // Shows that the block on nested logging ends with the outer call: were it still in force,
        // this message would be missing too.
        DebugStringToFile("after", 0, "F", 2, kLogModeError);

        // Counts "outer" alone. Had "inner" been delivered to the callbacks, this one would have
        // run again, and the list checked next would hold more than "outer" and "after".
        CHECK_EQUAL(1, gNestedLogCalls);
        CHECK_EQUAL(2u, gCallbackMessages.size());
        CHECK_EQUAL("outer\n \n(Filename: F Line: 1)\n\nafter\n \n(Filename: F Line: 2)\n\n", console.Text());
    }

    TEST_FIXTURE(LogFixture, Preprocessor_FillsStackTracesAndLocation)
    {
        gSinkMessages.clear();
        {
            ScopedHook preprocessor(gLogPreprocessorHook, FakePreprocessor);
            ScopedHook sink(gLogToConsoleHook, RecordingSink);
            DebugStringToFile("M", 0, "F", 12, kLogModeError);
            // Declared between the two calls, so "M" is logged with the type in force before and
            // "N" with StackTraceLogNone. At the closing brace the type is restored first, then
            // the sink and the preprocessor, in reverse order of declaration.
            StackTraceTypeScope none(StackTraceLogNone);
            DebugStringToFile("N", 0, "F", 12, kLogModeError);
        }

        // The console gets the stripped trace and the replaced location G:99 for "M". For "N" the
        // trace and the location are both left out, although the preprocessor is still installed.
        CHECK_EQUAL("M\nSST \n(Filename: G Line: 99)\n\nN\n", console.Text());
        CHECK_EQUAL(2u, gCallbackMessages.size());
        CHECK_EQUAL("ST", gCallbackMessages[0].stackTrace);
        CHECK_EQUAL("", gCallbackMessages[1].stackTrace);
        CHECK_EQUAL(2u, gSinkMessages.size());
        // The sink receives the full trace joined to the message, unlike the console, which shows
        // "SST".
        CHECK_EQUAL("M\nST", gSinkMessages[0]);
        CHECK_EQUAL("N\n", gSinkMessages[1]);
    }

    TEST_FIXTURE(LogFixture, FullStackTraceType_PutsNativeTraceBeforeLocation)
    {
        {
            // The inner block limits the full type to one call, so the checks run with the
            // previous type restored.
            StackTraceTypeScope full(StackTraceLogFull);
            DebugStringToFile("M", 0, "F", 12, kLogModeError);
        }
        std::string text = console.Text();
        // Position 0 means that the text starts with the message and that frame 0 follows directly
        // on the next line.
        CHECK_EQUAL(0u, text.find("M\n0   "));
        // The test runner's own functions are on the stack, so their namespace must appear if
        // frames are printed with symbol names.
        CHECK(text.find("UnitTest::") != std::string::npos);
        const std::string location = "\n \n(Filename: F Line: 12)\n\n";
        // The size is compared first because the subtraction is unsigned and would wrap for a
        // shorter text.
        CHECK(text.size() > location.size() && text.compare(text.size() - location.size(), location.size(), location) == 0);
        CHECK_EQUAL(1u, gCallbackMessages.size());
        CHECK(gCallbackMessages[0].stackTrace.find("UnitTest::") != std::string::npos);
    }

    TEST_FIXTURE(LogFixture, FullStackTraceType_KeepsTheScriptFramesBeforeTheNativeOnes)
    {
        {
            ScopedHook preprocessor(gLogPreprocessorHook, FakePreprocessor);
            StackTraceTypeScope full(StackTraceLogFull);
            DebugStringToFile("M", 0, "F", 12, kLogModeError);
        }
        // Message, script frames, native frames is the order for both outputs; the console has
        // "SST" where the callback below has "ST".
        CHECK_EQUAL(0u, console.Text().find("M\nSST\n0   "));
        CHECK_EQUAL(1u, gCallbackMessages.size());
        CHECK_EQUAL(0u, gCallbackMessages[0].stackTrace.find("ST\n0   "));
    }

    TEST_FIXTURE(LogFixture, ConsoleSink_UnregisterOnlyClearsTheSameSink)
    {
        gSinkMessages.clear();
        // Installed directly instead of through a ScopedHook, because emptying the slot is the job
        // of the call under test.
        gLogToConsoleHook.Install(RecordingSink);
        // Must leave RecordingSink in place, as the slot holds a different function; "kept" is
        // recorded because of that.
        UnregisterLogToConsole(OtherSink);
        LogString("kept");
        UnregisterLogToConsole(RecordingSink);
        LogString("gone");
        CHECK_EQUAL(1u, gSinkMessages.size());
    }

    TEST_FIXTURE(LogFixture, CleanLogHandlers_RunInInsertionOrderAndRemoveAllCopies)
    {
        gCleanCalls.clear();
        AddCleanLogEntryHandler(CleanHandlerA);
        AddCleanLogEntryHandler(CleanHandlerB);
        // The list is now A, B, A: a handler added twice is called twice for one message.
        AddCleanLogEntryHandler(CleanHandlerA);
        ErrorStringWithNumber("M", 3);
        // Takes out both copies of A, so "N" reaches B alone. Once B is removed too, "O" reaches
        // nobody and has no entry in the expected list.
        RemoveCleanLogEntryHandler(CleanHandlerA);
        ErrorString("N");
        RemoveCleanLogEntryHandler(CleanHandlerB);
        ErrorString("O");

        const std::vector<std::string> expected = { "A:M (Error: 3)\n\n", "B:M (Error: 3)\n\n", "A:M (Error: 3)\n\n", "B:N\n\n" };
        CHECK(expected == gCleanCalls);
    }

    TEST_FIXTURE(LogFixture, RemoveAndShowHooks_ForwardOnlyWhenInstalled)
    {
        gHookArguments.clear();
        // With no hook installed these two calls must do nothing, so 1 and 2 are absent from the
        // recorded values.
        RemoveErrorWithIdentifierFromConsole(1);
        ShowErrorWithMode(2);
        {
            ScopedHook remove(gRemoveLogFromConsoleHook, RecordHookArgument);
            ScopedHook show(gShowLogWithModeHook, RecordHookArgument);
            RemoveErrorWithIdentifierFromConsole(3);
            ShowErrorWithMode(4);
        }
        CHECK(std::vector<int>({3, 4}) == gHookArguments);
    }

    TEST_FIXTURE(LogFixture, AssertionHook_LogsConditionAsAssert)
    {
        // The third argument, the function name, does not show up in the expected text; condition,
        // file and line do.
        __msl_assertion_failed("x > 0", "file.c", "function", 7);
        CHECK_EQUAL(1u, gCallbackMessages.size());
        CHECK_EQUAL(LogType_Assert, gCallbackMessages[0].type);
        CHECK_EQUAL("x > 0\n \n(Filename: file.c Line: 7)\n\n", console.Text());
    }

    TEST(GetObjectInstanceID_IsZeroForNoneOrWithoutObjectModel)
    {
        // Any non-null address will do, since nothing in this test reads an Object through it.
        const Object* someObject = reinterpret_cast<const Object*>(&gHookArguments);
        ScopedHook noObjectModel(gObjectInstanceIDHook, nullptr);
        CHECK_EQUAL(0, GetObjectInstanceID(someObject));
        // Stacked on the empty hook above. The scopes end in reverse order, so the slot finally
        // gets back what it held before the test.
        ScopedHook fakeIDs(gObjectInstanceIDHook, FakeInstanceID);
        // The fake would answer 42 here, so a result of 0 shows that null is handled without using
        // the hook's answer.
        CHECK_EQUAL(0, GetObjectInstanceID(nullptr));
        CHECK_EQUAL(42, GetObjectInstanceID(someObject));
    }

    TEST(DebugTextLineByLine_PrintsNonEmptyPiecesUpToTheLimit)
    {
        struct Case { std::string text; int maxLineLength; std::vector<std::string> lines; };
        // Line breaks separate pieces and empty pieces vanish: "\n\nab\r\n\ncd" with limit 1 gives
        // a, b, c and d. The rest of a cut line is not joined to the next one, so "abcdef\nxy"
        // with limit 4 gives abcd, ef, xy. A limit of -1 still cuts long lines: 1030 characters
        // come out as 1023 and 7.
        const Case cases[] = {
            { "\n\nab\r\n\ncd", 1, { "a\n", "b\n", "c\n", "d\n" } },
            { "one\ntwo\n", -1, { "one\n", "two\n" } },
            { "abcdef\nxy", 4, { "abcd\n", "ef\n", "xy\n" } },
            { "\r\n\r\n", -1, {} },
            { "", -1, {} },
            { "x\r\r\ny", 0, { "x\n", "y\n" } },
            { std::string(1030, 'z'), -1, { std::string(1023, 'z') + "\n", std::string(7, 'z') + "\n" } },
        };
        for (const Case& c : cases)
        {
            // Created inside the loop, so each case starts with no captured lines.
            LogCapture console;
            DebugTextLineByLine(c.text.c_str(), c.maxLineLength);
            std::vector<std::string> printed;
            for (const CapturedLine& line : console.Lines())
            {
                printed.push_back(line.text);
                CHECK_EQUAL(LogType_Debug, line.type);
            }
            // Compares whole lists, which also covers the cases that must print nothing.
            CHECK(c.lines == printed);
        }
    }

    TEST(LogCapture_EndingOutOfOrder_HandsWritesToTheCapturesStillAlive)
    {
        // Stays alive to the end, so the last write has a known capture to land in.
        LogCapture base;
        std::unique_ptr<LogCapture> outer(new LogCapture);
        std::unique_ptr<LogCapture> inner(new LogCapture);
        // Ends the older capture while the newer one is alive, an order that plain local variables
        // cannot produce.
        outer.reset();
        printf_console("to the inner\n");
        CHECK_EQUAL("to the inner\n", inner->Text());
        inner.reset();
        // Neither ended capture is written to; the one still alive is.
        printf_console("to the base\n");
        CHECK_EQUAL("to the base\n", base.Text());
    }

    TEST(LogCapture_LeftBehindByACrashedTest_IsDroppedAndTheHandlerPutBack)
    {
        const LogEntryHandler before = gLogEntryHandlerHook.Get();
        {
            // As a crash leaves one: made, never destroyed.
            alignas(LogCapture) static unsigned char storage[sizeof(LogCapture)];
            // Placement new into static storage: no destructor runs at the end of the block, and
            // the bytes stay valid for AbandonLeftovers.
            new (storage) LogCapture;
        }
        // Proves that making the capture replaced the handler; otherwise the comparison after the
        // clean-up would hold trivially.
        CHECK(gLogEntryHandlerHook.Get() != before);
        CHECK(LogCapture::AbandonLeftovers());
        CHECK(gLogEntryHandlerHook.Get() == before);
        // A second call finds nothing left to drop and says so.
        CHECK(!LogCapture::AbandonLeftovers());
    }

    TEST(LogCapture_WritesFromAWorker_LandInALiveCaptureWhileCapturesComeAndGo)
    {
        // Declared before the thread and alive until after the join, so the worker has a live
        // capture for every write.
        LogCapture base;
        std::atomic<bool> stop{false};
        std::atomic<int> sent{0};
        std::thread worker([&] {
            while (!stop)
            {
                printf_console("w\n");
                ++sent;
            }
        });
        // Waits for the first finished write. No other capture exists yet, so that line is in
        // base, which guarantees the last check of the test.
        while (sent == 0)
            std::this_thread::yield();
        size_t caught = 0;
        for (int round = 0; round < 200; ++round)
        {
            LogCapture passing;
            std::this_thread::yield();
            // Read while the worker goes on writing, so lines that arrive between this count and
            // the end of the round are not added.
            caught += passing.Count();
        }
        stop = true;
        // Joined before the totals are compared; a line already captured but not yet counted in
        // sent could otherwise tip the sum over.
        worker.join();
        // What the last moments of a capture took is gone with it.
        CHECK(caught + base.Count() <= size_t(sent.load()));
        CHECK(base.Count() > 0);
    }

    TEST(DumpCallstackConsole_PrintsLocationThenNumberedFrames)
    {
        LogCapture console;
        DumpCallstackConsole("at ", "F", 7);
        std::vector<CapturedLine> lines = console.Lines();
        CHECK(lines.size() > 3);
        if (lines.size() < 3)
            return;
        CHECK_EQUAL("at F:7\n", lines[0].text);
        CHECK_EQUAL(0u, lines[1].text.find(" #00 "));
        CHECK_EQUAL(0u, lines[2].text.find(" #01 "));
    }
}
