/*
 * Checks script logging from the managed call down to the entry that reaches the console. A
 * fixture hooks the console and collects each entry's text, mode flags and object ID in a list,
 * reached through a global because the hook is a plain function. The tests announce the message
 * they expect first, since the reporter watches the log as well, then run a probe script and
 * compare the collected entries. One test calls the native function directly from a worker thread.
 */
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogAssert.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>

#include <thread>
#include <vector>

using namespace runtimebindingstest;

namespace
{
    // The parts of a console entry that the tests compare; RecordEntry drops the rest.
    struct Entry
    {
        std::string message;
        int mode;
        int instanceID;
    };
    // Points at the list of the running fixture and is null between tests, when RecordEntry
    // ignores what it gets.
    std::vector<Entry>* gEntries = nullptr;

    void RecordEntry(const std::string& message, int, const char*, int, int mode, int instanceID, int, LogCallback)
    {
        if (gEntries != nullptr)
            gEntries->push_back(Entry{message, mode, instanceID});
    }

    // Records the mode flags and object of every entry that reaches the console.
    struct DebugBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        DebugBindingsFixture()
        {
            // Set before the hook goes in, so the first entry to arrive already has a list. The
            // destructor goes the other way round: hook out first, then the pointer.
            gEntries = &entries;
            gLogToConsoleHook.Install(&RecordEntry);
        }
        ~DebugBindingsFixture() override
        {
            UnregisterLogToConsole(&RecordEntry);
            gEntries = nullptr;
        }

        std::vector<Entry> entries;
    };
}

SUITE(DebugBindingsTests)
{
    TEST_FIXTURE(DebugBindingsFixture, Log_MapsScriptLogTypesToModeFlags_AndAttachesTheContext)
    {
        Norvo::GameObject& context = Make("Context");
        MonoObject* wrapper = Scripting::ScriptingWrapperFor(&context);
        struct Case
        {
            int level;
            // Can differ from the script's type: level 4, an exception, is expected as
            // LogType_Error.
            LogType type; // as the test reporter classes it
            int mode;
            bool withContext;
        };
        // All the expected modes contain 0x4000, the one bit they share, which is
        // kLogModeNoSourceLocation: an error is 0x100 with it, 0x4100. Levels 7 and -1 lie outside
        // the table on either side and must give the same 0x204000 as level 1.
        const Case cases[] = {
            {0, LogType_Error, 0x4100, true},     {1, LogType_Assert, 0x204000, false}, {2, LogType_Warning, 0x4200, true},
            {3, LogType_Log, 0x4400, true},       {4, LogType_Error, 0x24000, true}, {7, LogType_Assert, 0x204000, true},
            {-1, LogType_Assert, 0x204000, false},
        };
        for (const Case& test : cases)
        {
            const std::string message = "entry " + std::to_string(test.level);
            ExpectLogMessageTriggeredByTest(test.type, message.c_str());
            // Emptied for each case, so that a count of 1 means exactly one entry for this call.
            entries.clear();
            CHECK_EQUAL("ok", Probe("LogAt", Int(test.level), Str(message.c_str()), Obj(test.withContext ? wrapper : nullptr)));
            CHECK_EQUAL(1u, entries.size());
            // Moves on to the next case instead of reading the first element of an empty list.
            if (entries.empty())
                continue;
            CHECK_EQUAL(test.mode, entries[0].mode);
            CHECK_EQUAL(test.withContext ? context.GetInstanceID() : 0, entries[0].instanceID);
        }
    }

    TEST_FIXTURE(DebugBindingsFixture, Log_NullMessageLogsEmptyText_ExceptionsCarryTheirMessage)
    {
        ExpectLogMessageTriggeredByTest(LogType_Log, "");
        CHECK_EQUAL("ok", Probe("LogAt", Int(3), Str(nullptr), Obj(nullptr)));
        ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: boom");
        // Drops the entry of the null message, so the count below covers the exception alone.
        entries.clear();
        CHECK_EQUAL("ok", Probe("LogException", Str("boom")));
        CHECK_EQUAL(1u, entries.size());
        if (!entries.empty())
            CHECK((entries[0].mode & kLogModeException) != 0 && entries[0].instanceID == 0);
    }

    // Called straight, without managed frames: running managed code on a
    // native worker trips an AddressSanitizer check.
    TEST_FIXTURE(DebugBindingsFixture, Log_FromAWorker_HasNoMainThreadCheck)
    {
        MonoClass* handler = scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine", "DebugLogHandler");
        // The 3 is the number of parameters, which selects the overload to look up.
        MonoMethod* method = mono_class_get_method_from_name(handler, "Internal_Log", 3);
        typedef void (*LogFunction)(int, MonoString*, MonoObject*);
        // Fetches the function registered under the managed method's name, so the test calls what
        // a script would reach. The typedef has to repeat the native signature, because the cast
        // hides any difference from the compiler.
        LogFunction log = method != nullptr ? reinterpret_cast<LogFunction>(const_cast<void*>(mono_lookup_internal_call(method))) : nullptr;
        CHECK(log != nullptr);
        if (log == nullptr)
            return;
        ExpectLogMessageTriggeredByTest(LogType_Warning, "");
        std::thread worker([&] { log(2, nullptr, nullptr); });
        // The join must come before the list is read: RecordEntry appends to it on the worker
        // without a lock.
        worker.join();
        CHECK_EQUAL(1u, entries.size());
    }

    TEST_FIXTURE(DebugBindingsFixture, ConsoleAndDrawCalls_WithoutTheGUIModule_DoNothing)
    {
        const BuildSettings* settings = GetBuildSettingsPtr();
        // Computed by the same rule as get_isDebugBuild, null settings included, so the test holds
        // in debug and release builds. The leading False in the expected text is the console's
        // visibility without a GUI module.
        const bool debugBuild = settings != nullptr && settings->isDebugBuild;
        CHECK_EQUAL(std::string("False ") + (debugBuild ? "True" : "False"), Probe("Console"));
        CHECK(entries.empty());
    }
}
