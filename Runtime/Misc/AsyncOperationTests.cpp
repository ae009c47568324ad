/*
 * Checks the reference count and the coroutine slot of AsyncOperation through a probe whose
 * completion is a plain flag. Free functions count resumes and clean-ups in a Coroutine record
 * passed as user data, so a test can tell which of the two ran and how often. The counting
 * clean-up does not drop the reference taken by an attach, so tests that attach call
 * DetachCoroutineFromAsyncOperation themselves before the creator's Release.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Threads/Thread.h"

namespace
{
    class ProbeOperation : public AsyncOperation
    {
    public:
        explicit ProbeOperation(ThreadId* destroyedOn = nullptr) : m_DestroyedOn(destroyedOn) {}
        bool IsDone() override { return done; }
        float GetProgress() override { return 0.0f; }
        bool done = false;

    protected:
        ~ProbeOperation() override
        {
            if (m_DestroyedOn != nullptr)
                *m_DestroyedOn = Thread::GetCurrentThreadID();
        }

    private:
        ThreadId* m_DestroyedOn;
    };

    struct Coroutine
    {
        int resumed = 0;
        int cleanedUp = 0;
        Object* resumedWith = nullptr;
    };
    void Resume(Object* behaviour, void* data)
    {
        Coroutine* coroutine = static_cast<Coroutine*>(data);
        ++coroutine->resumed;
        coroutine->resumedWith = behaviour;
    }
    void Cleanup(void* data) { ++static_cast<Coroutine*>(data)->cleanedUp; }

    struct AsyncOperationFixture : TestFixtureBase
    {
        Norvo::GameObject* NewBehaviour(bool destroyAtTearDown) { return NewTestObject<Norvo::GameObject>(destroyAtTearDown); }
    };

    // Carries the operation to the worker thread, whose entry point takes only a void pointer; the
    // job must live until the thread has been joined.
    struct ReleaseJob
    {
        AsyncOperation* operation;
        static void* Run(void* job)
        {
            static_cast<ReleaseJob*>(job)->operation->Release();
            return nullptr;
        }
    };
}

SUITE(AsyncOperation)
{
    TEST(Release_TheLastReferenceDestroysOnTheThreadThatDropsIt)
    {
        // Starts as this thread's ID, so the final check also fails if the destructor never runs.
        ThreadId destroyedOn = Thread::GetCurrentThreadID();
        ProbeOperation* operation = new ProbeOperation(&destroyedOn);
        operation->Retain();
        // The count goes 1, 2, 1 here, which leaves the creator's reference for the worker to
        // drop.
        operation->Release();
        CHECK_EQUAL(1, operation->GetRefCount());

        ReleaseJob job{operation};
        Thread worker;
        worker.SetName("ReleaseWorker");
        worker.Run(ReleaseJob::Run, &job);
        // The join makes the worker's write to destroyedOn visible and keeps job alive while it is
        // in use.
        worker.WaitForExit(false);
        CHECK(!pthread_equal(destroyedOn, Thread::GetCurrentThreadID()));
    }

    TEST_FIXTURE(AsyncOperationFixture, InvokeCoroutine_ResumesOnceAndAlwaysCleansUpOnce)
    {
        struct Case
        {
            const char* name;
            bool withBehaviour;
            bool destroyBehaviourFirst;
            int resumed;
        };
        // The last column is the expected resume count: only a behaviour that still exists at
        // completion is called back, while the clean-up count is 1 in all three cases.
        const Case cases[] = {
            {"live behaviour", true, false, 1},
            {"destroyed behaviour", true, true, 0},
            {"no behaviour", false, false, 0},
        };
        for (const Case& test : cases)
        {
            // Passing false leaves the destruction to this loop, which does it before the resume
            // or at the end of the pass.
            Norvo::GameObject* behaviour = test.withBehaviour ? NewBehaviour(false) : nullptr;
            ProbeOperation* operation = new ProbeOperation();
            Coroutine coroutine;
            CHECK(AttachCoroutineToAsyncOperation(*operation, Resume, behaviour, &coroutine, Cleanup));
            if (behaviour != nullptr && test.destroyBehaviourFirst)
            {
                // The operation still holds the instance ID taken at the attach, which no longer
                // leads to an object.
                DestroySingleObject(behaviour);
                behaviour = nullptr;
            }

            operation->done = true;
            operation->InvokeCoroutine();
            operation->InvokeCoroutine();
            CHECK_EQUAL(test.resumed, coroutine.resumed);
            CHECK_EQUAL(1, coroutine.cleanedUp);
            if (test.resumed == 1)
                CHECK(coroutine.resumedWith == behaviour);
            // A detach after the resume cleans up nothing more.
            operation->CleanupCoroutine();
            CHECK_EQUAL(1, coroutine.cleanedUp);

            DetachCoroutineFromAsyncOperation(*operation);
            // The attach raised the count to 2 and the detach brings it back to 1, the creator's
            // own reference.
            CHECK_EQUAL(1, operation->GetRefCount());
            operation->Release();
            if (behaviour != nullptr)
                DestroySingleObject(behaviour);
        }
    }

    TEST_FIXTURE(AsyncOperationFixture, Yield_ASecondCoroutineIsRefusedAndTheFirstStaysAttached)
    {
        Norvo::GameObject* behaviour = NewBehaviour(true);
        ProbeOperation* operation = new ProbeOperation();
        Coroutine first;
        Coroutine second;
        CHECK(AttachCoroutineToAsyncOperation(*operation, Resume, behaviour, &first, Cleanup));
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error,
                                            "This asynchronous operation is already being yielded from another "
                                            "coroutine. An asynchronous operation can only be yielded once.");
            CHECK(!AttachCoroutineToAsyncOperation(*operation, Resume, behaviour, &second, Cleanup));
        }
        // One reference from the creator and one from the first coroutine; the two refused
        // attempts took none.
        CHECK_EQUAL(2, operation->GetRefCount());

        operation->done = true;
        operation->InvokeCoroutine();
        CHECK_EQUAL(1, first.resumed);
        CHECK_EQUAL(0, second.resumed + second.cleanedUp);

        // Done: yielding again attaches nothing and logs nothing.
        CHECK(!AttachCoroutineToAsyncOperation(*operation, Resume, behaviour, &second, Cleanup));
        DetachCoroutineFromAsyncOperation(*operation);
        operation->Release();
    }

    TEST(CleanupCoroutine_DetachesWithoutResuming)
    {
        ProbeOperation* operation = new ProbeOperation();
        Coroutine coroutine;
        // Set directly rather than attached, so no reference is taken and the single Release at
        // the end destroys the operation.
        operation->SetCoroutineCallback(Resume, nullptr, &coroutine, Cleanup);
        operation->CleanupCoroutine();
        operation->CleanupCoroutine();
        operation->InvokeCoroutine();
        CHECK_EQUAL(0, coroutine.resumed);
        CHECK_EQUAL(1, coroutine.cleanedUp);
        operation->Release();
    }
}
