#include "Runtime/Scripting/ScriptingThreadAttachment.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"

#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace ScriptingThreadAttachmentTestsDetail
{
    // Stands in for the runtime: counts what reaches it; `knows` answers
    // whether the runtime already knows the calling thread. An attached
    // thread's object is at `attachedAt` when made and at `currentAt` from
    // then on, as after a collection that moved it; the detach must name the
    // object where it is.
    class CountingRuntime : public ScriptingThreadRuntime
    {
    public:
        // A true `knows` takes precedence over the attached flag. The addresses returned are only
        // compared, never dereferenced.
        MonoThread* CurrentThread() override
        {
            if (knows)
                return reinterpret_cast<MonoThread*>(0x20);
            return t_Attached ? reinterpret_cast<MonoThread*>(currentAt.load()) : nullptr;
        }
        MonoThread* Attach(MonoDomain*) override
        {
            ++attaches;
            t_Attached = true;
            return reinterpret_cast<MonoThread*>(attachedAt);
        }
        void Detach(MonoThread* thread) override
        {
            ++detaches;
            // Counts a detach that names an outdated address, which is what a registry that stored
            // the pointer from Attach would pass.
            if (thread != reinterpret_cast<MonoThread*>(currentAt.load()))
                ++staleDetaches;
            t_Attached = false;
        }

        // One flag per thread, as attachment is a per-thread state. Being static, it is shared by
        // all fixtures on a thread, so a test that attaches on the main thread must also detach
        // there.
        static thread_local bool t_Attached;
        const std::uintptr_t attachedAt = 0x10;
        std::atomic<std::uintptr_t> currentAt{0x10};
        std::atomic<bool> knows{false};
        std::atomic<int> attaches{0};
        std::atomic<int> detaches{0};
        std::atomic<int> staleDetaches{0};
    };
    thread_local bool CountingRuntime::t_Attached = false;

    struct RegistryFixture
    {
        // Declared before the registry, which binds a reference to it during construction.
        CountingRuntime runtime;
        ScriptingThreadRegistry registry{runtime};
    };
}

using namespace ScriptingThreadAttachmentTestsDetail;

SUITE(ScriptingThreadAttachmentTests)
{
    TEST_FIXTURE(RegistryFixture, NestedPairs_ReachTheRuntimeOnce)
    {
        // The count goes 1, 2, 3, and only the first step calls the runtime.
        for (int i = 0; i < 3; ++i)
            CHECK(registry.Attach(nullptr) == Thread::GetCurrentThreadID());
        CHECK_EQUAL(1, runtime.attaches.load());
        for (int i = 0; i < 3; ++i)
            CHECK(registry.Detach());
        CHECK_EQUAL(1, runtime.detaches.load());
        // The third detach emptied the slot, so a fourth finds nothing, returns false and leaves
        // the runtime's count at 1.
        CHECK(!registry.Detach());
        CHECK_EQUAL(1, runtime.detaches.load());
    }

    // The collector moves the runtime's thread object while the thread is
    // attached (the loading thread's, over a game's clean-ups): the detach
    // names the object where the runtime has it now.
    TEST_FIXTURE(RegistryFixture, ThreadObjectMovedWhileAttached_IsDetachedWhereItIsNow)
    {
        std::thread loader([&] {
            registry.Attach(nullptr);
            registry.Attach(nullptr);
            // Moves the object from 0x10 to 0x7f00 between attach and detach. The first detach
            // only lowers the count from 2 to 1; the second asks CurrentThread again and so passes
            // 0x7f00.
            runtime.currentAt = 0x7f00;
            registry.Detach();
            registry.Detach();
        });
        loader.join();
        CHECK_EQUAL(1, runtime.attaches.load());
        CHECK_EQUAL(1, runtime.detaches.load());
        CHECK_EQUAL(0, runtime.staleDetaches.load());
    }

    TEST_FIXTURE(RegistryFixture, FifthThread_GetsNoSlotAndCannotDetach)
    {
        std::atomic<int> attached{0};
        std::atomic<bool> release{false};
        std::vector<std::thread> holders;
        for (int i = 0; i < 4; ++i)
            holders.emplace_back([&] {
                registry.Attach(nullptr);
                ++attached;
                while (!release)
                    std::this_thread::yield();
                registry.Detach();
            });
        // The fifth attempt may start only when all four slots are really held, otherwise it could
        // get one itself.
        while (attached < 4)
            std::this_thread::yield();
        // This thread has no slot, is unknown to the runtime and finds no free entry, so it gets
        // the default identifier and the runtime is not called.
        CHECK(registry.Attach(nullptr) == ThreadId());
        CHECK(!registry.Detach());
        release = true;
        // After the joins each holder has finished its detach, so the counts are final and all
        // slots are free for the attach at the end.
        for (std::thread& holder : holders)
            holder.join();
        // Still 4, because the refused attach never reached the runtime.
        CHECK_EQUAL(4, runtime.attaches.load());
        CHECK_EQUAL(4, runtime.detaches.load());
        // Freed slots are taken again.
        CHECK(registry.Attach(nullptr) == Thread::GetCurrentThreadID());
        CHECK(registry.Detach());
    }

    TEST_FIXTURE(RegistryFixture, ThreadTheRuntimeKnows_IsUsedButNeverAttachedOrDetached)
    {
        runtime.knows = true;
        for (int i = 0; i < 2; ++i)
            CHECK(registry.Attach(nullptr) == Thread::GetCurrentThreadID());
        // Attach returned the thread's identifier without taking a slot, so there is nothing to
        // detach, however often it was called.
        CHECK(!registry.Detach());
        CHECK(!registry.Detach());
        CHECK_EQUAL(0, runtime.attaches.load());
        CHECK_EQUAL(0, runtime.detaches.load());
    }

    TEST_FIXTURE(RegistryFixture, NestedAttachAfterALowerSlotIsFreed_KeepsTheThreadsOwnSlot)
    {
        // A helper holds the first slot while this thread takes the second;
        // once the helper has left, this thread attaches again inside its pair.
        std::atomic<int> step{0};
        std::thread helper([&] {
            registry.Attach(nullptr);
            step = 1;
            while (step != 2)
                std::this_thread::yield();
            registry.Detach();
        });
        // Waiting for step 1 makes sure the helper has the first slot, which forces this thread
        // into the second.
        while (step != 1)
            std::this_thread::yield();
        CHECK(registry.Attach(nullptr) == Thread::GetCurrentThreadID());
        step = 2;
        helper.join();
        // The first slot is empty again, yet the search by thread finds the second and raises its
        // count to 2. Taking the first free slot instead would attach once more and make the total
        // 3.
        CHECK(registry.Attach(nullptr) == Thread::GetCurrentThreadID());
        CHECK_EQUAL(2, runtime.attaches.load());
        // Lowers the count from 2 to 1, so the runtime sees nothing; the next detach is the one
        // that gets through.
        CHECK(registry.Detach());
        CHECK_EQUAL(1, runtime.detaches.load()); // the helper's only
        CHECK(registry.Detach());
        CHECK_EQUAL(2, runtime.detaches.load());
    }

    TEST(AttachScope_LetsAWorkerThreadCallScripts)
    {
        // The runtime is started and the class looked up on the main thread, before the worker
        // exists.
        MonoDomain* domain = scriptingtest::StartTestRuntime().domain;
        MonoClass* probe = scriptingtest::ProbeClass("NorvoEngine", "Probe");
        int sum = 0;
        std::thread worker([&] {
            ScriptingThreadAttachScope scope(domain);
            // Leaves sum at 0, so a failed attachment shows up as a failed check and no script is
            // called from an unattached thread.
            if (!scope.IsAttached())
                return;
            ScriptingInvocation add(probe, "Add");
            add.arguments.AddInt(20);
            add.arguments.AddInt(22);
            sum = MonoObjectToInt(add.Invoke());
        });
        // The join also makes the worker's write to the plain int visible here.
        worker.join();
        CHECK_EQUAL(42, sum);
    }

    TEST(AttachScope_OnAThreadAttachedElsewhere_LeavesItAttached)
    {
        MonoDomain* domain = scriptingtest::StartTestRuntime().domain;
        MonoClass* probe = scriptingtest::ProbeClass("NorvoEngine", "Probe");
        bool attachedAfterScope = false;
        int sum = 0;
        std::thread kitThread([&] {
            // Attached for good by its owner, as the audio kit's threads are.
            MonoThread* own = scripting_thread_attach(domain);
            {
                // The runtime knows this thread already, so the scope takes no slot and its end
                // must leave the attachment alone.
                ScriptingThreadAttachScope scope(domain);
            }
            attachedAfterScope = scripting_thread_current() != nullptr;
            if (attachedAfterScope)
            {
                // A real script call shows that the attachment still works, beyond the thread
                // object merely being there.
                ScriptingInvocation add(probe, "Add");
                add.arguments.AddInt(40);
                add.arguments.AddInt(2);
                sum = MonoObjectToInt(add.Invoke());
            }
            // Asks for the thread object again instead of passing `own`, because the collector may
            // have moved it since the attach.
            if (own != nullptr)
                scripting_thread_detach(scripting_thread_current());
        });
        kitThread.join();
        CHECK(attachedAfterScope);
        CHECK_EQUAL(42, sum);
    }

    TEST(AttachScope_WithEverySlotTakenLogsAndLeavesTheThreadOut)
    {
        MonoDomain* domain = scriptingtest::StartTestRuntime().domain;
        std::atomic<int> attached{0};
        std::atomic<bool> release{false};
        std::vector<std::thread> holders;
        // These scopes fill the shared registry, so the four threads must be released and joined
        // before the test ends.
        for (int i = 0; i < ScriptingThreadRegistry::kMaxAttachedThreads; ++i)
            holders.emplace_back([&] {
                ScriptingThreadAttachScope scope(domain);
                ++attached;
                while (!release)
                    std::this_thread::yield();
            });
        while (attached < ScriptingThreadRegistry::kMaxAttachedThreads)
            std::this_thread::yield();
        // Registered before the fifth thread starts, as its scope logs the error while it is being
        // constructed.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Could not attach the thread to the scripting runtime");
        // Starts as true, so the check passes only if the fifth thread really reported a failed
        // attachment.
        bool fifthAttached = true;
        std::thread fifth([&] {
            ScriptingThreadAttachScope scope(domain);
            fifthAttached = scope.IsAttached();
        });
        fifth.join();
        // The holders are let go only after the fifth thread is done; releasing them earlier could
        // free a slot for it.
        release = true;
        for (std::thread& holder : holders)
            holder.join();
        CHECK(!fifthAttached);
    }

    TEST(UnattachedThread_IsToldApartAndMakesNoCall)
    {
        scriptingtest::StartTestRuntime();
        MonoClass* probe = scriptingtest::ProbeClass("NorvoEngine", "Probe");
        bool attached = true;
        // A non-null marker that is never dereferenced: a null at the end must have come from the
        // call.
        MonoObject* result = reinterpret_cast<MonoObject*>(1);
        // Made on the main thread, which is attached. The slot below starts out pointing to this
        // object, so an unchanged slot shows that the refused call wrote nothing to it.
        MonoObject* object = mono_object_new(mono_domain_get(), scriptingtest::ProbeClass("NorvoEngine", "CountingConstructor"));
        MonoException* slot = reinterpret_cast<MonoException*>(object);
        std::string text = "untouched";
        // Built and filled on the main thread, so that the worker does nothing but the invoke.
        ScriptingInvocation add(probe, "Add");
        add.arguments.AddInt(1);
        add.arguments.AddInt(2);
        MonoObject* sum = reinterpret_cast<MonoObject*>(1);
        // One message for each of the worker's six calls: the check, the two static calls, the
        // constructor call, the exception text and the invoke.
        for (int i = 0; i < 6; ++i)
            ExpectLogMessageTriggeredByTest(LogType_Error, "Thread is not attached to scripting runtime");
        std::thread worker([&] {
            attached = CheckThreadAttachedToScriptingRuntime();
            result = CallStaticMonoMethod(probe, "CallModuleValue", nullptr);
            // The overload that looks the class up by name runs only if the first call gave null,
            // so an unexpected result from the first is kept for the check.
            if (result == nullptr)
                result = CallStaticMonoMethod("Probe", "NorvoEngine", "CallModuleValue", nullptr);
            mono_runtime_object_init_exception(object, &slot);
            text = SimpleGetExceptionString(reinterpret_cast<MonoException*>(object));
            sum = add.Invoke();
        });
        worker.join();
        CHECK(!attached);
        CHECK(result == nullptr);
        CHECK(slot == reinterpret_cast<MonoException*>(object));
        CHECK_EQUAL("", text);
        CHECK(sum == nullptr);
        CHECK(scripting_thread_current() != nullptr);  // the main thread is the runtime's
    }
}
