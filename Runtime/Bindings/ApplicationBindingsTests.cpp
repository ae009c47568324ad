/*
 * Checks the script-facing application calls from both sides: App runs a named scenario of the
 * ApplicationProbe script and returns a string, which each test compares with an exact expected
 * text. Native code prepares the state first (scenes, arguments, frame rate, callbacks) and puts
 * it back afterwards, because that state is global and shared between tests. Tests that cause log
 * entries announce them before triggering them. The later tests cover logging from several kinds
 * of thread, callback changes during logging, and crashes, which run in a child process.
 */
#include "Runtime/Bindings/AsyncOperationBindings.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Misc/AdsIdHandler.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Testing/EventWait.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    std::string App(const char* scenario) { return ProbeOf("ApplicationProbe", scenario); }

    // Each adder supplies one argument of the scenario, in order, as in App("ValueFor",
    // Str("foo")).
    template<class... Adders>
    std::string App(const char* scenario, Adders... adders)
    {
        return ProbeOf("ApplicationProbe", scenario, adders...);
    }

    // Five scenes in the build for the test's span.
    struct FiveScenes
    {
        // The copy is taken in the initializer list, before the body clears the list. settings
        // must stay declared ahead of saved, since members are initialized in declaration order
        // and saved reads through it.
        FiveScenes() : settings(GetBuildSettings()), saved(settings.scenes)
        {
            settings.scenes.clear();
            for (const char* path : {"Assets/a.norvo", "Assets/b.norvo", "Assets/c.norvo", "Assets/d.norvo", "Assets/e.norvo"})
                settings.scenes.push_back(NorvoStr(path));
        }
        ~FiveScenes() { settings.scenes = saved; }
        BuildSettings& settings;
        BuildSettings::Names saved;
    };

    // Puts the process arguments back at scope end. Only the count and the pointer are kept, not
    // the strings, so the earlier array has to outlive this object.
    struct SavedArguments
    {
        SavedArguments() : argc(GetArgc()), argv(GetArgv()) {}
        ~SavedArguments() { SetupArgv(argc, argv); }
        int argc;
        const char** argv;
    };

    // Tests compare this with a count taken at their start, so callbacks registered elsewhere do
    // not matter.
    uint32_t LogCallbackCount() { return GlobalCallbacks::Get().logMessage.GetNumRegistered(); }
}

namespace ApplicationBindingsTestsDetail
{
    void LogFromJob(void* logged, unsigned)
    {
        LogString("engine job");
        // Counted after the log call has returned, so a total equal to the number of jobs means
        // that every entry has been delivered.
        ++*static_cast<std::atomic<int>*>(logged);
    }

    // The bound of an event at most.
    bool WaitUntil(const std::function<bool()>& done)
    {
        return testwait::Until(done);
    }

    void* LogFromPlainThread(void*)
    {
        WarningString("engine thread");
        return nullptr;
    }
}

SUITE(ApplicationBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, Levels_StreamingAnswersFollowTheBuildsSceneCount)
    {
        FiveScenes scenes;
        CHECK_EQUAL("5 0 0 10 False True 10", App("Levels"));
    }

    TEST_FIXTURE(ScriptFrameFixture, TargetFrameRate_IsStoredUnclamped)
    {
        const int saved = GetTargetFrameRateFromScripting();
        SetTargetFrameRate(-1);
        // The first number is the rate before the call and the second the rate read back after it:
        // -1 then 0 here, 0 then -7 next. The negative value comes back unchanged.
        CHECK_EQUAL("-1 0", App("TargetFrameRate", Int(0)));
        CHECK_EQUAL("0 -7", App("TargetFrameRate", Int(-7)));
        SetTargetFrameRate(saved);
    }

    TEST_FIXTURE(ScriptFrameFixture, GetValueForARGV_TheFirstValueAfterTheOption)
    {
        SavedArguments saved;
        // Looking up "foo" finds "-Foo", so case is ignored and the dash is left out of the name.
        // Only "a" is returned, not "b"; "-bar" is last and yields an empty value, just like an
        // absent option.
        const char* withValues[] = {"player", "-Foo", "a", "b", "-bar"};
        SetupArgv(5, withValues);
        CHECK_EQUAL("[a]", App("ValueFor", Str("foo")));
        CHECK_EQUAL("[]", App("ValueFor", Str("bar")));
        CHECK_EQUAL("[]", App("ValueFor", Str("absent")));
        // An option directly followed by another option has no value: "-bar" is not taken as the
        // value of "-foo".
        const char* withoutValue[] = {"player", "-foo", "-bar"};
        SetupArgv(3, withoutValue);
        CHECK_EQUAL("[]", App("ValueFor", Str("foo")));
    }

    TEST_FIXTURE(ScriptFrameFixture, Constants_OfThisPlayer)
    {
        CHECK_EQUAL("False False 1 [][] 0 2 True", App("Constants"));
    }

    TEST_FIXTURE(ScriptFrameFixture, AdvertisingIdentifierRequests_AnswerFalse_AndRepeatedOnesKeepNothingQueued)
    {
        // No source of the identifier here: no delegate can ever be called
        // back, so a game asking every frame must not grow the queue.
        AdsIdHandler* handler = GetAdsIdHandler();
        // REQUIRE ends the test on failure, so the null handler is not dereferenced below.
        REQUIRE CHECK(handler != nullptr);
        const size_t queuedBefore = handler->QueuedDelegateCount();
        CHECK_EQUAL("0", App("AdvertisingRequests", Int(500)));
        CHECK_EQUAL(queuedBefore, handler->QueuedDelegateCount());
    }

    TEST_FIXTURE(ScriptFrameFixture, UserAuthorization_GrantedAtOnce_PendingUntilReplied_OneRequestAtATime)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "A RequestUserAuthorization is already pending.");
        // granted done, pending not done, mode 4; second done; 4 not yet; after reply: 4, first done, 0 always, no request.
        CHECK_EQUAL("True False 4 True False True True True 0", App("Authorize"));
        // The manager outlives the test, so its state is cleared for the next one.
        GetUserAuthorizationManager().Reset();
    }

    TEST_FIXTURE(ScriptFrameFixture, AuthorizationDialog_IsTheEngineAssemblysBehaviour_AndItsAnswerEndsTheRequest)
    {
        CHECK_EQUAL(
            "True [This game asks to use your webcam. Allow it?] [This game asks to use your microphone. Allow it?] "
            "[This game asks to use your webcam and microphone. Allow it?] True True",
            App("AuthorizationDialog"));
        GetUserAuthorizationManager().Reset();
    }

    TEST_FIXTURE(ScriptFrameFixture, LogCallback_RegisteredOnce_SeesEntriesButNotItsOwn)
    {
        const uint32_t before = LogCallbackCount();
        App("SetLogCallbackDefined", Bool(true));
        App("SetLogCallbackDefined", Bool(true));
        // Two registrations add one callback, not two; otherwise each entry would reach the
        // scripts twice.
        CHECK_EQUAL(before + 1, LogCallbackCount());

        App("Listen", Bool(true));
        ExpectLogMessageTriggeredByTest(LogType_Warning, "seen");
        WarningString("seen");
        CHECK_EQUAL("<seen 2>{seen}", App("Seen"));

        App("Listen", Bool(false));
        App("SetLogCallbackDefined", Bool(false));
        CHECK_EQUAL(before, LogCallbackCount());
        // A second removal changes nothing: the count stays at its starting value and does not
        // drop below it.
        App("SetLogCallbackDefined", Bool(false));
        CHECK_EQUAL(before, LogCallbackCount());
    }

    TEST_FIXTURE(ScriptFrameFixture, LogCallback_ScriptThreadsLogWhileHandlersListen_AndStayAttached)
    {
        // One expectation per entry: 3 kinds times 20 makes 60.
        for (const char* kind : {"thread", "pool", "task"})
            for (int i = 0; i < 20; ++i)
                ExpectLogMessageTriggeredByTest(LogType_Log, kind);
        CHECK_EQUAL("20 20 20 xxx", App("LogFromScriptThreads"));
    }

    // Entries of the engine's own threads, which the script runtime does
    // not know, reach the threaded handler on the thread that logs.
    TEST_FIXTURE(ScriptFrameFixture, LogCallback_EngineThreadsReachTheThreadedHandlerOnTheirOwnThread)
    {
        using ApplicationBindingsTestsDetail::WaitUntil;
        App("ListenThreaded", Bool(true));
        // More workers at once than the runtime has attachment slots.
        const int kJobs = 16;
        // Job entries all have the same text, so the order in which workers finish cannot change
        // the string. The read error and the plain thread follow strictly one after the other,
        // which keeps the whole text predictable.
        std::string expected;
        for (int i = 0; i < kJobs; ++i)
        {
            ExpectLogMessageTriggeredByTest(LogType_Log, "engine job");
            expected += "[engine job off main]";
        }
        {
            JobSystemForTests jobs(6);
            std::atomic<int> logged{0};
            JobFence fence;
            ScheduleJobForEachInternal(fence, ApplicationBindingsTestsDetail::LogFromJob, &logged, kJobs, nullptr);
            // Waiting on the fence could run the jobs here; the workers must.
            CHECK(WaitUntil([&] { return logged == kJobs; }));
            // Still needed after the wait, which can give up at its bound: jobs hold a pointer to
            // logged, so they must be finished before it goes out of scope.
            SyncFence(fence);
        }

        logtest::TemporaryFolder folder;
        // Nothing creates this file in the fresh folder, so the read fails and the error is logged
        // during the request.
        const std::string missing = folder.Path() + "/engine missing.bytes";
        ExpectLogMessageTriggeredByTest(LogType_Error, ("Could not open file " + missing + " for read").c_str());
        InitializeAsyncReadManager();
        {
            char buffer[4];
            AsyncReadCommand read;
            read.fileName = missing;
            read.buffer = buffer;
            read.size = sizeof(buffer);
            AsyncReadRequest(&read);
            // The request works on read and buffer, both on this stack, so the block must not be
            // left while it is in progress.
            CHECK(WaitUntil([&] { return read.status != AsyncReadCommand::kInProgress; }));
            CHECK_EQUAL(int(AsyncReadCommand::kFailed), int(read.status.load()));
        }

        ExpectLogMessageTriggeredByTest(LogType_Warning, "engine thread");
        Thread plain;
        plain.SetName("EngineLogger");
        plain.Run(ApplicationBindingsTestsDetail::LogFromPlainThread, nullptr);
        // The thread has to end before the collected text is read, or its entry could be absent.
        plain.WaitForExit(false);

        expected += "[Could not open file " + missing + " for read off main][engine thread off main]";
        // Turning the listener off also returns what it collected, in order of arrival.
        CHECK_EQUAL(expected, App("ListenThreaded", Bool(false)));
    }

    TEST(LogCallbacks_ChangedWhileAnotherThreadLogs_EveryEntryReachesTheCallbacksThatStay)
    {
        // Static because a member function of a local class cannot use automatic variables of the
        // enclosing function. It is therefore reset before use.
        static std::atomic<int> kept{0};
        struct Callbacks
        {
            static void Kept(const char*, const char*, LogType, bool) { ++kept; }
            static void Churned(const char*, const char*, LogType, bool) {}
        };
        logtest::LogCapture capture;
        kept = 0;
        CHECK(AddLogMessageCallback(&Callbacks::Kept));
        // A duplicate is refused and reported as false. Were it accepted, 500 entries would count
        // as 1000.
        CHECK(!AddLogMessageCallback(&Callbacks::Kept));
        std::thread logger([] {
            for (int i = 0; i < 500; ++i)
                DebugStringToFile("quiet", 0, __FILE__, __LINE__, kLogModeLog | kLogModeNoSourceLocation);
        });
        // Adds and removes a second callback while the logger runs, so the list changes during
        // delivery.
        for (int i = 0; i < 500; ++i)
        {
            AddLogMessageCallback(&Callbacks::Churned);
            RemoveLogMessageCallback(&Callbacks::Churned);
        }
        // Join before removing Kept, or entries logged late would go uncounted.
        logger.join();
        RemoveLogMessageCallback(&Callbacks::Kept);
        // An exact match catches both kinds of error: a skipped entry gives less than 500, a
        // repeated delivery more.
        CHECK_EQUAL(500, kept.load());
        CHECK(!IsLogMessageCallbackRegistered(&Callbacks::Churned));
    }

    TEST_FIXTURE(ScriptFrameFixture, WeakListeners_AThrowingListenerIsLogged_TheNextOnesRun)
    {
        // The exception arrives as an ordinary log entry, its text joined to the prefix without a
        // separator.
        ExpectLogMessageTriggeredByTest(LogType_Log, "Error Invoking NorvoEventInvalidOperationException: listener 7");
        CHECK_EQUAL("r7a7", App("Listeners"));
    }

    TEST_FIXTURE(ScriptFrameFixture, ForceCrash_ModesFatalErrorAndNothing)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "Intentionally caused fatal error");
        // Mode 1 logs the error and comes back; mode 3 comes back too, and no entry is announced
        // for it.
        CHECK_EQUAL("returned", App("ForceCrash", Int(1)));
        CHECK_EQUAL("returned", App("ForceCrash", Int(3)));
    }

    TEST_FIXTURE(ScriptFrameFixture, ForceCrash_SegmentationViolationAndAbortEndTheProcess)
    {
        MonoClass* application = scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine", "Application");
        MonoMethod* method = mono_class_get_method_from_name(application, "ForceCrash", 1);
        typedef void (*CrashFunction)(int);
        // Fetches the native function behind the script method, so the child can call it directly
        // without running script code.
        CrashFunction crash = method != nullptr ? reinterpret_cast<CrashFunction>(const_cast<void*>(mono_lookup_internal_call(method))) : nullptr;
        CHECK(crash != nullptr);
        // CHECK records a failure but carries on. Calling a null pointer in the child would also
        // die by a signal and could pass for the crash expected of mode 2.
        if (crash == nullptr)
            return;
        for (int mode : {0, 2})
        {
            // The crash happens in a child, so the test process survives to inspect the exit code
            // and output.
            logtest::ChildResult child = logtest::RunInChildProcess([crash, mode] {
                // The runtime's crash handlers would report at length first.
                std::signal(SIGSEGV, SIG_DFL);
                std::signal(SIGABRT, SIG_DFL);
                crash(mode);
                // Reached only if the crash call returns, which makes this word the sign of
                // failure.
                printf("survived\n");
            });
            // Killed by the signal: no normal exit.
            CHECK_EQUAL(-1, child.exitCode);
            CHECK(child.output.find("survived") == std::string::npos);
            // Only mode 0 is checked for this message; for mode 2 the death by signal is enough.
            if (mode == 0)
                CHECK(child.output.find("Forcing a crash -- Intentionally Dereferencing NULL pointer") != std::string::npos);
        }
    }
}
