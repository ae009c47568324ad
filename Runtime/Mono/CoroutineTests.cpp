/*
 * Drives coroutines of a managed CoroutineHost script through frames the test steps itself, then
 * compares what the script logged, and in which pass, with an expected trace. The usual path is
 * BeginFrame, a start whose first step runs at once, EndFrame, then Frames, whose passes resume
 * whatever is still waiting. Calls takes the words logged so far, while trace gathers them by
 * frame and pass, so words already taken by Calls no longer show up in trace. Leaks are caught by
 * comparing the number of unended records with the number taken when the fixture was built. An
 * expected log message has to be announced before the call that causes it.
 */
#include "Runtime/Mono/Coroutine.h"

#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include "Runtime/Testing/EventWait.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/appdomain.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace scriptframetest;

namespace
{
    // An operation whose completion the test controls: it sets done and then calls InvokeCoroutine
    // itself, which runs the continuation of the waiting coroutine.
    class TestOperation : public AsyncOperation
    {
    public:
        bool IsDone() override { return done; }
        float GetProgress() override { return done ? 1.0f : 0.0f; }
        bool done = false;
    };

    // A managed object of the class, made without the engine's help, with its
    // first native field set.
    MonoObject* ManagedWithPointer(MonoObject* object, int offset, void* native)
    {
        // The offset counts bytes from the start of the managed object and must belong to that
        // object's class, since nothing here checks it. Only the raw pointer is stored; no
        // reference is added for it.
        std::memcpy(reinterpret_cast<char*>(object) + offset, &native, sizeof(native));
        return object;
    }
    MonoObject* ManagedWithPointer(MonoClass* klass, int offset, void* native)
    {
        return ManagedWithPointer(scripting_object_new(klass), offset, native);
    }

    // Reads the native pointer out of the managed Coroutine object. The result is borrowed, and it
    // is null once DetachRecord has run, so tests fetch it first.
    Coroutine* RecordOf(MonoObject* coroutine)
    {
        Coroutine* record = nullptr;
        std::memcpy(&record, reinterpret_cast<char*>(coroutine) + GetCoreScriptingClasses().coroutinePtrOffset, sizeof(record));
        return record;
    }

    // The managed object gives the record up once here, not again when the
    // collector finalises it.
    void DetachRecord(MonoObject* coroutine)
    {
        // After this the caller owes the release: without a call to ReleaseCoroutineFromScripting
        // the record would stay held for an object that no longer points at it.
        Coroutine* none = nullptr;
        std::memcpy(reinterpret_cast<char*>(coroutine) + GetCoreScriptingClasses().coroutinePtrOffset, &none, sizeof(none));
    }

    // The call goes to the class and not to an instance, so the setting is not tied to one host;
    // whoever turns it on has to turn it off again.
    void SetHold(bool hold)
    {
        ScriptingInvocation set(scriptmanagertest::GameClass("", "CoroutineHost"), "SetHold");
        set.arguments.AddBoolean(hold);
        set.Invoke();
    }

    // Members are initialised in declaration order, so liveBefore is read after the host script
    // exists. A test that ends with the same count has left no running record behind.
    struct CoroutineFixture : ScriptFrameFixture
    {
        CoroutineFixture() : host(AddScript(Make("Host"), "CoroutineHost")), liveBefore(GetRunningCoroutineCount()) {}

        // Returns null both when the coroutine could not start and when it ended within its first
        // step; a non-null result means it is still waiting.
        Coroutine* Start(const char* method, MonoObject* value) { return host.StartCoroutine(method, value); }

        MonoBehaviour& host;
        int liveBefore;
    };
}

SUITE(CoroutineTests)
{
    TEST_FIXTURE(CoroutineFixture, FinishedInTheFirstStep_StartReturnsNullAndNoRecordStays)
    {
        BeginFrame();
        CHECK(Start("Immediate", nullptr) == nullptr);
        CHECK_EQUAL("immediate", Calls());
        CHECK_EQUAL(0, host.GetActiveCoroutineCount());
        CHECK_EQUAL(liveBefore, GetRunningCoroutineCount());

        ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: step failed");
        // An exception makes InvokeMoveNext return false, just as the end of the enumerator does,
        // so the caller again gets null and the record is gone.
        CHECK(Start("Throws", nullptr) == nullptr);
        CHECK_EQUAL("throws", Calls());
        CHECK_EQUAL(liveBefore, GetRunningCoroutineCount());
    }

    TEST_FIXTURE(CoroutineFixture, YieldedValues_ResumeInTheirPass)
    {
        // Each trace entry reads frame, pass, then the words logged there. With even frame steps,
        // "seconds0.05" resuming in frame 4 means two steps stay below 0.05 s and three reach it,
        // so a step is at least about 0.017 s and below 0.025 s. In the nested case inner1 and
        // step1 share a pass, because the outer coroutine goes on as soon as the inner one ends.
        struct Case
        {
            const char* yielded;
            const char* trace;
        };
        // Started during frame 1's Update; the first step runs at once.
        const Case cases[] = {
            {"null", "1.update: step0 | 2.afterUpdate: step1"},
            {"seconds0", "1.update: step0 | 2.afterUpdate: step1"},
            {"seconds0.05", "1.update: step0 | 4.afterUpdate: step1"},
            {"endOfFrame", "1.update: step0 | 1.endOfFrame: step1"},
            {"fixed", "1.update: step0 | 2.fixed: step1"},
            {"number", "1.update: step0 | 2.afterUpdate: step1"},
            {"nested", "1.update: step0 inner0 | 2.afterUpdate: inner1 step1"},
        };
        for (const Case& test : cases)
        {
            trace.clear();
            // Without the reset the second case would begin in a later frame and its trace would
            // not start with "1.".
            clock.frameCount = 0;
            BeginFrame();
            CHECK(Start("Yield", String(test.yielded)) != nullptr);
            EndFrame();
            // Runs frames 2 to 5: the latest resume expected is in frame 4, and one more frame
            // shows that nothing follows it.
            Frames(4);
            CHECK_EQUAL(test.trace, trace);
            CHECK_EQUAL(0, host.GetActiveCoroutineCount());
            CHECK_EQUAL(liveBefore, GetRunningCoroutineCount());
        }
    }

    // A record has a single m_ContinueWhenFinished pointer, so it can resume one waiter. A takes
    // that place; B logs its wait, is refused and never resumes.
    TEST_FIXTURE(CoroutineFixture, TwoCoroutinesWaitingForOne_TheSecondLogsAndEnds)
    {
        BeginFrame();
        ExpectLogMessageTriggeredByTest(LogType_Log, "Another coroutine is already waiting for this coroutine!\nCurrently only one "
                                                     "coroutine can wait for another coroutine!");
        ScriptingInvocation(host.GetInstance(), "StartTwoWaiters").Invoke();
        EndFrame();
        Frames(3);
        CHECK_EQUAL("1.update: A waits B waits | 2.afterUpdate: ticker done A resumed", trace);
        CHECK_EQUAL(0, host.GetActiveCoroutineCount());
    }

    TEST_FIXTURE(CoroutineFixture, AsyncOperation_ResumesAtCompletion_ASecondYieldGoesOnNextFrame)
    {
        TestOperation* operation = new TestOperation();
        const CoreScriptingClasses& core = GetCoreScriptingClasses();
        MonoObject* managed = ManagedWithPointer(core.asyncOperation, core.asyncOperationPtrOffset, operation);

        BeginFrame();
        CHECK(Start("YieldValue", managed) != nullptr);
        // One reference belongs to the test, the other is held for as long as the coroutine waits;
        // the count is back at 1 after completion.
        CHECK_EQUAL(2, operation->GetRefCount());
        ExpectLogMessageTriggeredByTest(LogType_Error, "This asynchronous operation is already being yielded from another coroutine. "
                                                       "An asynchronous operation can only be yielded once.");
        // The second yield reports an error but does not end its coroutine. That one produces the
        // "resumed" in frame 2, while the first goes on waiting for the operation.
        CHECK(Start("YieldValue", managed) != nullptr);
        EndFrame();
        Frames(2);
        CHECK_EQUAL("1.update: wait wait | 2.afterUpdate: resumed", trace);

        operation->done = true;
        operation->InvokeCoroutine();
        // This resume happens inside InvokeCoroutine, outside any frame pass, so it is read with
        // Calls and not from the trace.
        CHECK_EQUAL("resumed", Calls());
        CHECK_EQUAL(0, host.GetActiveCoroutineCount());
        CHECK_EQUAL(1, operation->GetRefCount());
        // The test keeps the reference, not the script object's finalizer.
        ManagedWithPointer(managed, core.asyncOperationPtrOffset, nullptr);
        operation->Release();
    }

    TEST_FIXTURE(CoroutineFixture, StoppedWhileWaitingForAnOperation_ItsCompletionResumesNothing)
    {
        TestOperation* operation = new TestOperation();
        const CoreScriptingClasses& core = GetCoreScriptingClasses();
        BeginFrame();
        MonoObject* managed = ManagedWithPointer(core.asyncOperation, core.asyncOperationPtrOffset, operation);
        Start("YieldValue", managed);
        // Empties the log of the first step's words, so that the later check for an empty string
        // sees only what completion might have caused.
        Calls();
        host.StopAllCoroutines();
        // Stopping has to take the callback off the operation as well as drop the wait's
        // reference; otherwise the completion below would reach a coroutine that has already
        // ended.
        CHECK(!operation->HasCoroutineCallback());
        CHECK_EQUAL(1, operation->GetRefCount());
        operation->done = true;
        operation->InvokeCoroutine();
        CHECK_EQUAL("", Calls());
        CHECK_EQUAL(liveBefore, GetRunningCoroutineCount());
        ManagedWithPointer(managed, core.asyncOperationPtrOffset, nullptr);
        operation->Release();
    }

    TEST_FIXTURE(CoroutineFixture, YieldedWithoutNativeObject_CoroutineCountsAsDoneOperationGoesOnNextFrameDownloadEnds)
    {
        const CoreScriptingClasses& core = GetCoreScriptingClasses();
        BeginFrame();
        Start("YieldValue", ManagedWithPointer(core.coroutine, core.coroutinePtrOffset, nullptr));
        Start("YieldValue", ManagedWithPointer(core.asyncOperation, core.asyncOperationPtrOffset, nullptr));
        Start("YieldValue", ManagedWithPointer(core.www, core.wwwPtrOffset, nullptr));
        EndFrame();
        Frames(2);
        // Read in start order: the null coroutine logs "wait resumed" in one step, since it counts
        // as finished. The null operation logs "wait" and resumes in frame 2. The null download
        // logs "wait" and ends there without a resume.
        CHECK_EQUAL("1.update: wait resumed wait wait | 2.afterUpdate: resumed", trace);
        CHECK_EQUAL(0, host.GetActiveCoroutineCount());
        CHECK_EQUAL(liveBefore, GetRunningCoroutineCount());
    }

    TEST_FIXTURE(CoroutineFixture, YieldedDownload_ResumesOnlyOnceTheBodyHasArrived)
    {
        LocalHttpServer server;
        LocalHttpServer::Response late;
        late.body = "the body";
        late.answerDelayMs = 300;
        server.SetResponse("/late", late);

        // Taken before the request is sent, so the measured time must include the server's whole
        // 300 ms delay.
        const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
        BeginFrame();
        CHECK(Start("Download", String(server.Url("/late").c_str())) != nullptr);
        EndFrame();
        // Frames go on in real time until the coroutine ends (the bound of an
        // event at most: a loaded machine can hold the download's threads
        // for seconds).
        testwait::StepUntil([&] { Frames(1); }, [&] { return host.GetActiveCoroutineCount() == 0; });
        const std::chrono::steady_clock::duration waited = std::chrono::steady_clock::now() - started;

        CHECK_EQUAL(0, host.GetActiveCoroutineCount());
        CHECK(waited >= std::chrono::milliseconds(300));
        // Whole traces in the failure messages: a loaded machine may show an order not foreseen here.
        const std::string start = "1.update: wait | ";
        // On a shorter trace substr from 0 returns what there is, so a mismatch shows up as a
        // failed check and not as an exception.
        CHECK_EQUAL(start, trace.substr(0, start.size()));
        const std::string ending = ": resumed the body";
        // The resuming frame varies with the machine, so only the text after the pass name is
        // compared, which is the last 18 characters. The size test comes first because subtracting
        // from a shorter trace would wrap around and make substr throw; in that case the whole
        // trace is shown.
        CHECK_EQUAL(ending, trace.size() >= ending.size() ? trace.substr(trace.size() - ending.size()) : trace);
        // Frame 2's own step only: "12.afterUpdate" or "32.afterUpdate" is a late, correct resume.
        if (trace.find("| 2.afterUpdate") != std::string::npos)
            CHECK_EQUAL("no step in frame 2's afterUpdate", trace);
        CHECK_EQUAL(liveBefore, GetRunningCoroutineCount());
    }

    TEST_FIXTURE(CoroutineFixture, StoppedWhileWaitingForADownload_TheWaitIsCancelledAndTheRecordFreed)
    {
        LocalHttpServer server;
        LocalHttpServer::Response held;
        held.body = "never read";
        held.held = true;
        server.SetResponse("/held", held);

        // Both ways of stopping must cancel the same pending wait. The lambdas capture nothing,
        // which is what lets them convert to plain function pointers.
        void (*const stops[])(MonoBehaviour&) = {
            [](MonoBehaviour& behaviour) { behaviour.StopAllCoroutines(); },
            [](MonoBehaviour& behaviour) { behaviour.StopCoroutine("Download"); },
        };
        for (void (*stop)(MonoBehaviour&) : stops)
        {
            trace.clear();
            BeginFrame();
            CHECK(Start("Download", String(server.Url("/held").c_str())) != nullptr);
            // Also takes "wait" out of the log, so that the trace can be expected to be empty at
            // the end.
            CHECK_EQUAL("wait", Calls());
            stop(host);
            CHECK_EQUAL(0, host.GetActiveCoroutineCount());
            CHECK_EQUAL(liveBefore, GetRunningCoroutineCount());
            EndFrame();
        }
        // Finished downloads resume nothing, and report no continuation failure.
        server.ReleaseHeld();
        // Gives a continuation left behind by either stop two frames in which to show itself.
        Frames(2);
        CHECK_EQUAL("", trace);
    }

    TEST_FIXTURE(CoroutineFixture, StopCoroutineByName_CancelsEveryContinuationAndStopsTheFirstStarted)
    {
        BeginFrame();
        Start("Loop", String("a"));
        Start("Loop", String("b"));
        Start("Yield", String("null"));
        EndFrame();
        // Both loops are waiting on delayed calls here. Cancelling goes by method name, so it ends
        // a and b alike, while the coroutine started from "Yield" keeps its continuation.
        host.StopCoroutine("Loop");
        Frames(2);
        CHECK_EQUAL("1.update: a b step0 | 2.afterUpdate: step1", trace);

        // Waiting for nested coroutines there is nothing to cancel: only the
        // first one started by that name stops.
        trace.clear();
        clock.frameCount = 0;
        // While the hold is on the nested coroutines do not finish, so both outer ones are still
        // waiting for them when the stop arrives. Turning it off before EndFrame lets the inner
        // ones finish in frame 2.
        SetHold(true);
        BeginFrame();
        Start("WaitNested", String("first"));
        Start("WaitNested", String("second"));
        host.StopCoroutine("WaitNested");
        SetHold(false);
        EndFrame();
        Frames(2);
        // "first inner done" still appears because only the outer coroutine was stopped, not the
        // one it waited for. There is no "first resumed".
        CHECK_EQUAL("2.afterUpdate: first inner done second inner done second resumed", trace);
        CHECK_EQUAL(0, host.GetActiveCoroutineCount());
    }

    TEST_FIXTURE(CoroutineFixture, StopByEnumeratorAndByCoroutine_StopOnlyThatOne)
    {
        BeginFrame();
        MonoObject* first = host.StartCoroutineManaged("Loop", String("a"));
        Start("Loop", String("b"));
        Coroutine* record = RecordOf(first);
        MonoObject* enumerator = record->m_CoroutineEnumerator;
        host.StopCoroutineFromEnumeratorManaged(enumerator);
        EndFrame();
        Frames(1);
        CHECK_EQUAL("1.update: a b | 2.afterUpdate: b", trace);
        CHECK_EQUAL(1, host.GetActiveCoroutineCount());
        // Done, and kept for the managed object until it is released.
        CHECK(record->m_DoneRunning);
        // Stopping a record that is already done changes nothing: the count stays at 1, which is
        // the loop logging b.
        host.StopCoroutineManaged(record);
        CHECK_EQUAL(1, host.GetActiveCoroutineCount());
        CHECK(IsCoroutineHeldByScripting(record));
        DetachRecord(first);
        // On the main thread this takes effect at once. Afterwards the record's address may only
        // be compared, not read through.
        ReleaseCoroutineFromScripting(record);
        CHECK(!IsCoroutineHeldByScripting(record));
    }

    TEST_FIXTURE(CoroutineFixture, Deactivation_StopsAll_DisablingDoesNot)
    {
        BeginFrame();
        Start("Loop", String("tick"));
        EndFrame();
        host.SetEnabled(false);
        Frames(1);
        // The disabled script still ticked in frame 2. Deactivation ends the loop, and activating
        // the object again does not bring it back, so frames 3 and 4 leave no entry.
        host.GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        Frames(1);
        host.GetGameObjectPtr()->Activate();
        Frames(1);
        CHECK_EQUAL("1.update: tick | 2.afterUpdate: tick", trace);
        CHECK_EQUAL(0, host.GetActiveCoroutineCount());
        CHECK_EQUAL(liveBefore, GetRunningCoroutineCount());
    }

    TEST_FIXTURE(CoroutineFixture, StartByName_ConvertsTheArgumentOrCallsThroughReflection)
    {
        MonoBehaviour& arguments = AddScript(*host.GetGameObjectPtr(), "CoroutineArguments");
        // The class tells how many bytes to read at &value, so each lambda's parameter type has to
        // match the class it passes.
        auto boxInt = [](int value) { return scripting_value_box(mono_get_int32_class(), &value); };
        auto boxFloat = [](float value) { return scripting_value_box(mono_get_single_class(), &value); };
        auto boxDouble = [](double value) { return scripting_value_box(mono_get_double_class(), &value); };
        // Names ending in "/100" log the value times 100: int 5 arrives as 5.0 and gives 500,
        // float 2.5 gives 250. Conversion to int cuts towards zero, so 3.9 becomes 3 and -2.7
        // becomes -2, not -3.
        struct Case
        {
            const char* method;
            MonoObject* value;
            const char* logged;
        };
        const Case cases[] = {
            {"TakesFloat", boxInt(5), "float/100 500"},
            {"TakesDouble", boxFloat(2.5f), "double/100 250"},
            {"TakesInt", boxDouble(3.9), "int 3"},
            {"TakesInt", boxFloat(-2.7f), "int -2"},
            {"TakesInt", boxInt(8), "int 8"},
            {"TakesObject", boxInt(4), "object 4"},
            {"TakesString", String("text"), "string text"},
            // No direct conversion: the reflection road widens it.
            {"TakesLong", boxInt(7), "long 7"},
        };
        for (const Case& test : cases)
        {
            CHECK(arguments.StartCoroutine(test.method, test.value) == nullptr);
            CHECK_EQUAL(test.logged, Calls());
        }

        // Through reflection too, where nothing converts.
        ExpectLogMessageTriggeredByTest(LogType_Log, "MissingMethodException");
        // A string is not parsed into a number, even when it holds digits.
        arguments.StartCoroutine("TakesInt", String("7"));
        ExpectLogMessageTriggeredByTest(LogType_Log, "MissingMethodException");
        // 1e20 lies far beyond the int maximum of 2147483647, so the direct conversion does not
        // apply, and reflection does not narrow a double to an int.
        arguments.StartCoroutine("TakesInt", boxDouble(1e20));
        CHECK_EQUAL("", Calls());
    }

    TEST_FIXTURE(CoroutineFixture, StartByName_Refusals)
    {
        MonoBehaviour& arguments = AddScript(*host.GetGameObjectPtr(), "CoroutineArguments");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to call function TakesInt of class CoroutineArguments\nCalling function "
                                                       "TakesInt with no parameters but the function requires 1.");
        // A null value counts as no argument, not as one null argument, hence "with no parameters"
        // in the message.
        CHECK(arguments.StartCoroutine("TakesInt", nullptr) == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to call function TakesTwo of class CoroutineArguments\nCalling function "
                                                       "TakesTwo with 1 parameter but the function requires 2.");
        CHECK(arguments.StartCoroutine("TakesTwo", String("x")) == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Coroutine 'Missing' couldn't be started!");
        CHECK(arguments.StartCoroutine("Missing", nullptr) == nullptr);

        Norvo::GameObject& inactive = Make("Sleeper", false);
        MonoBehaviour& asleep = AddScript(inactive, "CoroutineHost");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Coroutine 'Immediate' couldn't be started because the the game object 'Sleeper' is "
                                                       "inactive!");
        CHECK(asleep.StartCoroutine("Immediate", nullptr) == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Coroutine couldn't be started because the the game object 'Sleeper' is inactive!");
        // Activity is checked before the argument: the same string gives the "inactive" message
        // here and the general one on the active host below.
        CHECK(asleep.StartCoroutineManaged2(String("not an enumerator")) == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Log, "Coroutine couldn't be started!");
        CHECK(host.StartCoroutineManaged2(String("not an enumerator")) == nullptr);
        CHECK_EQUAL("", Calls());
    }

    TEST_FIXTURE(CoroutineFixture, ManagedCoroutineReleasedOffTheMainThread_FreedAtTheNextDelayedCallPass)
    {
        BeginFrame();
        MonoObject* running = host.StartCoroutineManaged("Yield", String("null"));
        MonoObject* finished = host.StartCoroutineManaged("Yield", String("null"));
        Coroutine* runningRecord = RecordOf(running);
        Coroutine* finishedRecord = RecordOf(finished);
        EndFrame();
        host.StopCoroutineManaged(finishedRecord);
        CHECK(IsCoroutineHeldByScripting(finishedRecord));

        DetachRecord(running);
        DetachRecord(finished);
        // Stands in for the collector's finaliser thread. Off the main thread the release only
        // queues the records.
        std::thread finaliser([&] {
            ReleaseCoroutineFromScripting(runningRecord);
            ReleaseCoroutineFromScripting(finishedRecord);
        });
        // Joining first ensures that both releases are queued before the checks; that they are
        // still held is then down to the queue and not to timing.
        finaliser.join();
        CHECK(IsCoroutineHeldByScripting(finishedRecord));
        // Only the running coroutine is counted. The stopped one has ended already, although its
        // record is still held for the managed object.
        CHECK_EQUAL(liveBefore + 1, GetRunningCoroutineCount());

        // The pass frees the finished one; the running one ends on its own.
        Frames(1);
        CHECK(!IsCoroutineHeldByScripting(finishedRecord));
        CHECK(!IsCoroutineHeldByScripting(runningRecord));
        CHECK_EQUAL(liveBefore, GetRunningCoroutineCount());
        // The single step1 belongs to the running coroutine: giving up its managed object does not
        // stop it.
        CHECK_EQUAL("1.update: step0 step0 | 2.afterUpdate: step1", trace);
    }
}
