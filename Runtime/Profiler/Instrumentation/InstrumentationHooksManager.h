#pragma once
// Patches compiled functions so each call becomes a profiler sample: the
// first bytes jump to a per-function trampoline that opens a sample under
// the function's own marker, runs the function and closes the sample when
// it returns. x86-64 System V only.
#include "Runtime/Threads/Mutex.h"
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

struct ProfilerInformation;

namespace profiler
{
    class TrampolineArena;

    class InstrumentationHooksManager
    {
    public:
        struct ProfilerHookInfo
        {
            unsigned char* site = nullptr;
            unsigned char* trampoline = nullptr;
            unsigned char savedBytes[32] = {};
            unsigned savedCount = 0;
            unsigned jumpSize = 0;  // bytes of the site the jump overwrote
            ProfilerInformation* marker = nullptr;
        };

        InstrumentationHooksManager();
        ~InstrumentationHooksManager();
        InstrumentationHooksManager(const InstrumentationHooksManager&) = delete;
        InstrumentationHooksManager& operator=(const InstrumentationHooksManager&) = delete;

        bool PatchFunction(const std::string& name, void* address, unsigned long size);
        void UnpatchFunction(const std::string& name);
        void UnpatchAll();
        bool IsFunctionPatched(const std::string& name);
        const ProfilerHookInfo* GetHookInfo(const std::string& name);

        // Targets of the direct (E8 rel32) calls in the code; indirect calls are skipped.
        static void GetFunctionCallees(const void* code, unsigned long size, std::set<uintptr_t>& out);
        // Where a call to `address` ends up once jump thunks are followed.
        static unsigned char* FollowJumpThunks(unsigned char* address);

    private:
        bool Hook(const std::string& name, unsigned char* address);
        void Unhook(ProfilerHookInfo& hook);

        std::map<std::string, ProfilerHookInfo> m_Hooks;
        Mutex m_Mutex;
        TrampolineArena* m_Arena;
    };

    // Called only by trampolines: the slot holds the call's return address,
    // which the trampoline then swaps for its return point.
    void ProfilerBegin(void** returnSlot, ProfilerInformation* marker);
    void ProfilerEnd(void** slot);

    // The script runtime's exception events, on the thread of the exception.
    // Thrown: every slot of the thread's instrumented calls gets its
    // caller's address back, so that the runtime finds every caller and its
    // handlers, as without instrumentation.
    void RestoreReturnAddressesForException();
    bool IsExceptionOnItsWay();
    // The runtime unwinds a frame of the function of that name: when it is
    // the innermost instrumented call, its sample ends and it leaves the stack.
    void EndCallUnwoundByException(const char* functionName);
    // A handler catches the exception: the calls still running return
    // through their trampolines again.
    void ResumeCallsAfterException();
    // The instrumented calls this thread is inside.
    size_t GetInstrumentedCallDepth();
}
