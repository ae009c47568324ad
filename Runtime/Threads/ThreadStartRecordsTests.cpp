#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Thread.h"
#include <dlfcn.h>

// Counts, per thread, the C++ runtime's records of thread-local destructors:
// the C library allocates each at the object's first touch and ends the
// process by abort when that allocation finds no room (a new thread on a
// full address space), so an engine thread's start must make none.
namespace ThreadStartRecordsTestsHelpers
{
    __thread int t_DestructorRecords = 0;
    using RecordFunction = int (*)(void (*)(void*), void*, void*);

    struct Seen
    {
        int recordsAtStart = -1;
        int recordsAfterRequests = -1;
    };

    void* RequestBlocks(void* data)
    {
        Seen& seen = *static_cast<Seen*>(data);
        seen.recordsAtStart = t_DestructorRecords;
        for (size_t size : {16, 64, 200, 4000, 100000})
            NORVO_FREE(kMemDefault, NORVO_MALLOC(kMemDefault, size));
        seen.recordsAfterRequests = t_DestructorRecords;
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
    TEST(AnEngineThreadsStartAndFirstRequests_RecordNoThreadLocalDestructor)
    {
        using namespace ThreadStartRecordsTestsHelpers;
        Seen seen;
        Thread thread;
        thread.SetName("RecordsProbe");
        thread.Run(RequestBlocks, &seen);
        thread.WaitForExit(false);
        CHECK_EQUAL(0, seen.recordsAtStart);
        CHECK_EQUAL(0, seen.recordsAfterRequests);
    }
}
