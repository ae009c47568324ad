#include "Runtime/Mono/NativeStackOverflow.h"

#include "Runtime/Testing/TestSkip.h"

#include <UnitTest++/UnitTest++.h>

#include <pthread.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

// Each real fault is taken in a child of its own, on a thread whose stack
// ends in a protected zone as the script runtime's threads do; the handler
// judges the fault as the player's does and tells the parent.
namespace NativeStackOverflowTestsDetail
{
    const size_t kStackBytes = size_t(512) << 10;
    const size_t kGuardBytes = size_t(16) << 10;

    int gVerdictPipe = -1;
    // Volatile, so that the compiler cannot see the null read coming.
    char* volatile gNullPage = nullptr;
    char* gFarPage = nullptr;

    void JudgeFault(int signal, siginfo_t* info, void* context)
    {
        const StackFault fault = ReadStackFault(signal, info, context);
        // Nothing changed the thread: it would run on where it stood.
        const char verdict = IsNativeStackOverflowRunOn(fault, ReadFaultPoint(context)) ? 'O' : '-';
        const ssize_t written = write(gVerdictPipe, &verdict, 1);
        (void)written;
        _exit(0);
    }

    // Far deeper than the stack holds.
    volatile int gDepthBound = 1 << 30;

    int Recurse(int depth)
    {
        if (depth >= gDepthBound)
            return 0;
        volatile char frame[512];
        frame[0] = char(depth);
        return Recurse(depth + 1) + frame[0];
    }

    enum class Fault
    {
        kStackRunsOut,
        kNullRead,
        kFarProtectedPage,
    };

    void* FaultOnThisThread(void* which)
    {
        static char alternate[64 << 10];
        stack_t handlerStack = {};
        handlerStack.ss_sp = alternate;
        handlerStack.ss_size = sizeof(alternate);
        sigaltstack(&handlerStack, nullptr);
        const Fault fault = *static_cast<Fault*>(which);
        if (fault == Fault::kStackRunsOut)
            return reinterpret_cast<void*>(uintptr_t(Recurse(0)));
        char* const page = fault == Fault::kNullRead ? gNullPage : gFarPage;
        return reinterpret_cast<void*>(uintptr_t(*static_cast<volatile char*>(page)));
    }

    // 'O' for a fault judged a stack run out, '-' for another, "" where the
    // child never faulted.
    std::string VerdictOfChild(Fault which)
    {
        int ends[2];
        if (pipe(ends) != 0)
            return "no pipe";
        const pid_t child = fork();
        if (child == 0)
        {
            close(ends[0]);
            gVerdictPipe = ends[1];
            struct sigaction action = {};
            action.sa_sigaction = JudgeFault;
            action.sa_flags = SA_SIGINFO | SA_ONSTACK;
            sigemptyset(&action.sa_mask);
            sigaction(SIGSEGV, &action, nullptr);
            const long page = sysconf(_SC_PAGESIZE);
            gFarPage = static_cast<char*>(mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
            char* stack = static_cast<char*>(
                mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
            if (stack == MAP_FAILED || gFarPage == MAP_FAILED || mprotect(stack, kGuardBytes, PROT_NONE) != 0)
                _exit(3);
            pthread_attr_t attributes;
            pthread_attr_init(&attributes);
            pthread_attr_setstack(&attributes, stack, kStackBytes);
            pthread_t thread;
            if (pthread_create(&thread, &attributes, FaultOnThisThread, &which) != 0)
                _exit(4);
            pthread_join(thread, nullptr);
            _exit(5);
        }
        close(ends[1]);
        std::string said;
        char byte;
        while (read(ends[0], &byte, 1) == 1)
            said += byte;
        close(ends[0]);
        int status = 0;
        waitpid(child, &status, 0);
        return said;
    }
}

SUITE(NativeStackOverflowTests)
{
    using namespace NativeStackOverflowTestsDetail;

    TEST(ARealFault_IsAStackRunOutOnlyWhereTheStackRanIntoItsGuard)
    {
        NORVO_SKIP_TEST_UNLESS(kFaultPointReadable, "a processor whose registers the fault handler reads");
        struct Case
        {
            Fault fault;
            const char* verdict;
        };
        const Case cases[] = {
            {Fault::kStackRunsOut, "O"},
            {Fault::kNullRead, "-"},
            {Fault::kFarProtectedPage, "-"},
        };
        for (const Case& row : cases)
            CHECK_EQUAL(row.verdict, VerdictOfChild(row.fault));
    }

    TEST(AStackRunOut_IsOneTheRuntimeGaveBackWhereTheThreadStood)
    {
        const uintptr_t stack = uintptr_t(0x7fff00100000);
        const FaultPoint at = {uintptr_t(0x401000), stack};
        struct Case
        {
            int signal;
            int code;
            uintptr_t address;
            FaultPoint after;
            bool runOn;
        };
        const Case cases[] = {
            // A push or call below the stack pointer, a frame touched above it.
            {SIGSEGV, SEGV_ACCERR, stack - 8, at, true},
            {SIGSEGV, SEGV_ACCERR, stack + kStackOverflowReach, at, true},
            {SIGSEGV, SEGV_ACCERR, stack - kStackOverflowReach, at, true},
            // Managed code's overflow: the runtime moved the thread to its throw.
            {SIGSEGV, SEGV_ACCERR, stack - 8, {uintptr_t(0x7f0000001000), stack - 4096}, false},
            {SIGSEGV, SEGV_ACCERR, stack - 8, {at.instruction, stack - 4096}, false},
            // Far from the stack, or on no mapping, or no fault of memory.
            {SIGSEGV, SEGV_ACCERR, stack - kStackOverflowReach - 1, at, false},
            {SIGSEGV, SEGV_ACCERR, 0, at, false},
            {SIGSEGV, SEGV_MAPERR, stack - 8, at, false},
            {SIGBUS, BUS_ADRERR, stack - 8, at, false},
            {SIGFPE, FPE_INTDIV, stack - 8, at, false},
        };
        for (const Case& row : cases)
        {
            StackFault fault;
            fault.signal = row.signal;
            fault.code = row.code;
            fault.address = row.address;
            fault.at = at;
            CHECK_EQUAL(row.runOn, IsNativeStackOverflowRunOn(fault, row.after));
        }
        // A thread whose pointers could not be read is never judged one.
        StackFault unread;
        unread.signal = SIGSEGV;
        unread.code = SEGV_ACCERR;
        unread.address = 8;
        CHECK(!IsNativeStackOverflowRunOn(unread, FaultPoint()));
    }
}
