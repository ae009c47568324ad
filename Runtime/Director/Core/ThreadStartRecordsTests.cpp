#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Director/Core/ConnectionPool.h"
#include "Runtime/Scripting/MonoScriptingClassSeam.h"
#include "Runtime/Threads/Thread.h"
#include <cstdio>
#include <dlfcn.h>
#include <string>

// Counts, per thread, the C++ runtime's records of thread-local destructors:
// the C library allocates each at the object's first touch and ends the
// process by abort when that allocation finds no room (a new thread on a
// full address space), so what an engine thread touches first must make none.
namespace ThreadStartRecordsTestsHelpers
{
    __thread int t_DestructorRecords = 0;
    using RecordFunction = int (*)(void (*)(void*), void*, void*);

    void RequestBlocks()
    {
        for (size_t size : {16, 64, 200, 4000, 100000})
            NORVO_FREE(kMemDefault, NORVO_MALLOC(kMemDefault, size));
    }

    // What every binding asks after its engine call.
    void AskForAPendingException()
    {
        std::string message;
        bool isNullReference = false;
        Scripting::TakePendingEngineException(message, isNullReference);
    }

    // Outlives the probe threads, whose record caches it takes back at their end.
    DirectorConnectionPool gPool;

    void TakeAndGiveBackARecord()
    {
        gPool.Free(gPool.Allocate(0));
    }

    struct FirstTouch
    {
        const char* name;
        void (*touch)();
        int recordsAtStart = -1;
        int recordsAfterTouch = -1;
    };

    void* TouchOnce(void* data)
    {
        FirstTouch& first = *static_cast<FirstTouch*>(data);
        first.recordsAtStart = t_DestructorRecords;
        first.touch();
        first.recordsAfterTouch = t_DestructorRecords;
        return nullptr;
    }
}

extern "C" int __cxa_thread_atexit_impl(void (*destructor)(void*), void* object, void* dso)
{
    using namespace ThreadStartRecordsTestsHelpers;
    static const RecordFunction next = reinterpret_cast<RecordFunction>(dlsym(RTLD_NEXT, "__cxa_thread_atexit_impl"));
    ++t_DestructorRecords;
    return next(destructor, object, dso);
}

SUITE(ThreadStartRecords)
{
    TEST(AnEngineThreadsStartAndFirstTouches_RecordNoThreadLocalDestructor)
    {
        using namespace ThreadStartRecordsTestsHelpers;
        FirstTouch touches[] = {
            {"the allocator's requests", RequestBlocks},
            {"the pending engine exception", AskForAPendingException},
            {"the playable connections' records", TakeAndGiveBackARecord},
        };
        for (FirstTouch& first : touches)
        {
            Thread thread;
            thread.SetName("RecordsProbe");
            thread.Run(TouchOnce, &first);
            thread.WaitForExit(false);
            CHECK_EQUAL(0, first.recordsAtStart);
            if (first.recordsAfterTouch != 0)
                printf("%s: %d records\n", first.name, first.recordsAfterTouch);
            CHECK_EQUAL(0, first.recordsAfterTouch);
        }
    }
}
