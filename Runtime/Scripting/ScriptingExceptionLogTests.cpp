/*
 * Runs the exception log against a live Mono runtime and a managed probe assembly, and checks what
 * reaches the console sink. LogSinkFixture records the sink's entries, ThrowFrom obtains
 * exceptions from managed throwers, and CallLogThroughNative goes through a managed method back
 * into LogFromNativeICall, so that a script frame is on the stack when the message is logged. The
 * recorded entries and s_Logger are static and outlive a test, so they have to be cleared or set
 * before use. Results also depend on whether the core scripting classes are set up, which tests do
 * only for their own scope.
 */
#include "Runtime/Scripting/ScriptingExceptionLog.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/Stacktrace.h"

#include <UnitTest++/UnitTest++.h>
#include <mono/jit/jit.h>
#include <mono/metadata/object.h>
#include <mono/utils/mono-error.h>

#include <cstdio>

#include <string>
#include <vector>

using scriptingtest::ProbeMethod;
using scriptingtest::StartTestRuntime;

namespace
{
    struct SinkEntry
    {
        std::string text;
        std::string file;
        int line;
        int mode;
        int instanceID;
    };

    // Records what the log hands its console sink.
    struct LogSinkFixture
    {
        LogSinkFixture()
        {
            StartTestRuntime();
            // Entries of an earlier test would still be there, so the list is emptied before the
            // sink is installed.
            Entries().clear();
            gLogToConsoleHook.Install(Sink);
        }
        ~LogSinkFixture() { UnregisterLogToConsole(Sink); }

        // Static because the hook takes a plain function, which has no fixture to reach.
        static std::vector<SinkEntry>& Entries()
        {
            static std::vector<SinkEntry> entries;
            return entries;
        }
        static void Sink(const std::string& text, int, const char* file, int line, int mode, int instanceID, int, LogCallback)
        {
            Entries().push_back(SinkEntry{text, file, line, mode, instanceID});
        }
    };

    MonoException* ThrowFrom(const char* method)
    {
        MonoObject* exception = nullptr;
        mono_runtime_invoke(ProbeMethod("NorvoEngine", "Throwers", method, 0), nullptr, nullptr, &exception);
        return reinterpret_cast<MonoException*>(exception);
    }

    void LogThroughNative(const char* message)
    {
        DebugStringToFile(message, 0, "Native/Logger.cpp", 7, kLogModeError);
    }

    void LogThroughNativeNoLocation(const char* message)
    {
        DebugStringToFile(message, 0, "Native/Logger.cpp", 7, kLogModeError | kLogModeNoSourceLocation);
    }

    // How Probe.LogFromNative logs its message.
    void (*s_Logger)(const char*) = nullptr;

    void CallLogThroughNative(void (*native)(const char*))
    {
        // Set before the call, since LogFromNativeICall reads it while the managed method runs.
        s_Logger = native;
        MonoObject* exception = nullptr;
        mono_runtime_invoke(ProbeMethod("NorvoEngine", "Probe", "LogThroughNative", 0), nullptr, nullptr, &exception);
    }

    void LogFromNativeICall(MonoString* message)
    {
        char text[256];
        MonoError error;
        char* utf8 = mono_string_to_utf8_checked(message, &error);
        // Copied so that the runtime's string is freed before the logger runs. Text beyond 255
        // bytes is cut, and a failed conversion logs an empty text.
        snprintf(text, sizeof(text), "%s", utf8 != nullptr ? utf8 : "");
        mono_free(utf8);
        s_Logger(text);
    }
}

// Native code: no script frame lies there.
static void ManagedFrameDetailsTestProbe() {}

SUITE(ScriptingExceptionLogTests)
{
    TEST_FIXTURE(LogSinkFixture, LogException_NamesTheFirstScriptFrame)
    {
        scriptingtest::EngineAssemblyScope engine;
        const char* throwers[] = {"ForwardSlashes", "Backslashes"};
        for (const char* thrower : throwers)
        {
            Entries().clear();
            ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: thrown by the player");
            Scripting::LogException(ThrowFrom(thrower), 31, "");
            REQUIRE CHECK_EQUAL(1u, Entries().size());
            const SinkEntry& entry = Entries()[0];
            CHECK_EQUAL("Assets/Scripts/Player.cs", entry.file);
            CHECK_EQUAL(42, entry.line);
            // The value of kLogExceptionMode written out, so a change of the constant is noticed
            // here.
            CHECK_EQUAL(0x20104, entry.mode);
            CHECK_EQUAL(31, entry.instanceID);
            CHECK(entry.text.find("(at Assets") != std::string::npos);
        }

        Entries().clear();
        ExpectLogMessageTriggeredByTest(LogType_Log, "While awake: InvalidOperationException");
        Scripting::LogException(ThrowFrom("ForwardSlashes"), 0, "While awake: ");
        CHECK_EQUAL(1u, Entries().size());
    }

    TEST_FIXTURE(LogSinkFixture, LogException_WithoutTheEngineAssemblyLogsAnEmptyEntry)
    {
        StackTraceInfo info;
        // With no core scripting classes set, the managed extraction is skipped and both strings
        // stay null, which gives these empty fields. An earlier test that left the classes set up
        // would break this one.
        scripting_stack_trace_info_for(ThrowFrom("ForwardSlashes"), info);
        CHECK_EQUAL("", info.message);
        CHECK_EQUAL("", info.rawTrace);
        CHECK_EQUAL("", info.processedTrace);
        CHECK_EQUAL("", info.sourceFile);
        CHECK_EQUAL(-1, info.sourceLine);
    }

    TEST(ExceptionToLineAndPath_TakesTheFirstLocatedFrame)
    {
        struct Case
        {
            const char* trace;
            const char* path;
            int line;
        };
        // "untouched" and -5 are the starting values, so finding them again shows that nothing was
        // written: the fourth trace has no "(at ", the fifth no colon after it. In the third, no
        // digits follow the colon, which reads as 0. The located cases need a mounted file system.
        const Case cases[] = {
            {"A:B () (at Assets/A.cs:12)\nC:D () (at Assets/C.cs:3)\n", "Assets/A.cs", 12},
            {"A:B () (at Assets\\Scripts\\B.cs:7)", "Assets/Scripts/B.cs", 7},
            {"A:B () (at Assets/A.cs:)", "Assets/A.cs", 0},
            {"A:B () no location", "untouched", -5},
            {"A:B () (at Assets/A.cs", "untouched", -5},
        };
        for (const Case& c : cases)
        {
            std::string path = "untouched";
            int line = -5;
            CHECK(!ExceptionToLineAndPath(c.trace, line, path));
            CHECK_EQUAL(c.path, path);
            CHECK_EQUAL(c.line, line);
        }
    }

    TEST_FIXTURE(LogSinkFixture, ExtractMonoStacktrace_MovesScriptLogsToTheScriptFrame)
    {
        scriptingtest::EngineAssemblyScope engine;
        scripting_add_internal_call("NorvoEngine.Probe::LogFromNative", reinterpret_cast<const void*>(LogFromNativeICall));
        // Puts ExtractMonoStacktrace in front of the sink for the rest of the test, including the
        // native-only case at the end.
        ScopedHook extract(gLogPreprocessorHook, ExtractMonoStacktrace);
        struct Case
        {
            void (*logger)(const char*);
            bool nativeLocationAppended;
        };
        // The native location is appended to the trace unless the mode has
        // kLogModeNoSourceLocation; the script frame is reported in both cases.
        const Case cases[] = {{LogThroughNative, true}, {LogThroughNativeNoLocation, false}};
        for (const Case& c : cases)
        {
            Entries().clear();
            ExpectLogMessageTriggeredByTest(LogType_Error, "logged by a script");
            CallLogThroughNative(c.logger);
            REQUIRE CHECK_EQUAL(1u, Entries().size());
            CHECK_EQUAL("Probe.cs", Entries()[0].file);
            CHECK(Entries()[0].line > 0);
            CHECK(Entries()[0].text.find("NorvoEngine.Probe:LogThroughNative() (at Probe.cs:") != std::string::npos);
            CHECK_EQUAL(c.nativeLocationAppended, Entries()[0].text.find("[Native/Logger.cpp line 7]") != std::string::npos);
        }

        // Native code with no script on the stack keeps its own location.
        Entries().clear();
        ExpectLogMessageTriggeredByTest(LogType_Error, "native only");
        // Called directly, not through the probe: the runtime then finds no managed method on the
        // stack, and file and line are left alone.
        LogThroughNative("native only");
        REQUIRE CHECK_EQUAL(1u, Entries().size());
        CHECK_EQUAL("Native/Logger.cpp", Entries()[0].file);
        CHECK_EQUAL(7, Entries()[0].line);
    }

    TEST_FIXTURE(LogSinkFixture, ExtractMonoStacktrace_ALogWhileExtractingGetsNoTrace)
    {
        // The probe's trace extractor logs: the nested entry must not extract again.
        SetupCoreScriptingClasses(StartTestRuntime().probeImage);
        scripting_add_internal_call("NorvoEngine.Probe::LogFromNative", reinterpret_cast<const void*>(LogFromNativeICall));
        {
            ScopedHook extract(gLogPreprocessorHook, ExtractMonoStacktrace);
            ExpectLogMessageTriggeredByTest(LogType_Error, "logged while extracting");
            ExpectLogMessageTriggeredByTest(LogType_Error, "logged by a script");
            CallLogThroughNative(LogThroughNative);
        }
        // Cleared before the REQUIRE, which leaves the test when it fails and would pass the set
        // classes on to later tests.
        ClearCoreScriptingClasses();
        REQUIRE CHECK_EQUAL(2u, Entries().size());
        // The nested message comes first: the extractor logs while the outer entry is still being
        // prepared. t_ExtractingStacktrace makes ExtractMonoStacktrace return at once for it, so
        // it keeps the native location.
        CHECK_EQUAL("Native/Logger.cpp", Entries()[0].file);
        CHECK_EQUAL("Nested.cs", Entries()[1].file);
        CHECK_EQUAL(5, Entries()[1].line);
    }

    TEST(SimpleGetExceptionString_IsTheExceptionsOwnText)
    {
        StartTestRuntime();
        std::string text = SimpleGetExceptionString(ThrowFrom("ForwardSlashes"));
        // Position 0 means the text starts this way; what follows, such as a stack trace, is not
        // compared.
        CHECK_EQUAL(0u, text.find("System.InvalidOperationException: thrown by the player"));
        CHECK_EQUAL("", SimpleGetExceptionString(nullptr));
    }

    TEST(PrintStackTrace_NumbersEveryFrame)
    {
        logtest::LogCapture capture;
        PrintStackTraceOSX(nullptr);
        std::vector<logtest::CapturedLine> lines = capture.Lines();
        REQUIRE CHECK(!lines.empty());
        size_t frames = 0;
        CHECK_EQUAL(1, sscanf(lines[0].text.c_str(), "Obtained %zu stack frames.", &frames));
        // One heading line plus one line per frame. The first frame reads "#0  0x" because the
        // number is padded to three characters.
        CHECK_EQUAL(frames + 1, lines.size());
        if (lines.size() > 1)
            CHECK_EQUAL(0u, lines[1].text.find("#0  0x"));
    }

    TEST(ManagedFrameDetails_NameTheCompiledMethod)
    {
        StartTestRuntime();
        MonoMethod* add = ProbeMethod("NorvoEngine", "Probe", "Add", 2);
        // Compiling gives the start of the method's code and puts it into the JIT table that the
        // look-up searches.
        void* code = mono_compile_method(add);
        ManagedStackFrame frame;
        CHECK(!TryGetManagedStackFrameDetails(code, frame));  // no script manager yet
        scriptingtest::EngineAssemblyScope engine;
        CHECK(!TryGetManagedStackFrameDetails(reinterpret_cast<void*>(&ManagedFrameDetailsTestProbe), frame));
        REQUIRE CHECK(TryGetManagedStackFrameDetails(code, frame));
        CHECK_EQUAL("Add", frame.methodName);
        CHECK_EQUAL("NorvoScriptingProbe", frame.imageName);
        CHECK(frame.fullMethodName.find("NorvoEngine.Probe:Add (int,int)") != std::string::npos);
    }
}
