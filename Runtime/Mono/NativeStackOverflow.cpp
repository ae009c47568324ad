/*
 * Copies the signal number, code, fault address and the thread's registers out of the kernel's
 * records into plain values, then compares them with a second register reading to decide whether
 * the thread runs on from the faulting instruction.
 */
#include "Runtime/Mono/NativeStackOverflow.h"
#include <ucontext.h>

FaultPoint ReadFaultPoint(const void* signalContext)
{
    FaultPoint point;
    if (signalContext == nullptr)
        return point;
    const mcontext_t& registers = static_cast<const ucontext_t*>(signalContext)->uc_mcontext;
#if defined(__x86_64__)
    point.instruction = uintptr_t(registers.gregs[REG_RIP]);
    point.stack = uintptr_t(registers.gregs[REG_RSP]);
#elif defined(__aarch64__)
    point.instruction = uintptr_t(registers.pc);
    point.stack = uintptr_t(registers.sp);
#else
    (void)registers;
#endif
    return point;
}

StackFault ReadStackFault(int signal, const siginfo_t* info, const void* signalContext)
{
    StackFault fault;
    fault.signal = signal;
    if (info != nullptr)
    {
        fault.code = info->si_code;
        fault.address = reinterpret_cast<uintptr_t>(info->si_addr);
    }
    fault.at = ReadFaultPoint(signalContext);
    return fault;
}

bool IsNativeStackOverflowRunOn(const StackFault& fault, const FaultPoint& after)
{
    // A zero stack pointer marks registers that were not read; without this test a fault near
    // address zero would count as within reach.
    if (fault.signal != SIGSEGV || fault.code != SEGV_ACCERR || fault.at.stack == 0)
        return false;
    const uintptr_t stack = fault.at.stack;
    // The smaller is taken from the larger because unsigned subtraction wraps: 8 bytes below the
    // stack pointer must give 8, not a huge number.
    const uintptr_t distance = fault.address > stack ? fault.address - stack : stack - fault.address;
    return distance <= kStackOverflowReach && after.instruction == fault.at.instruction && after.stack == stack;
}
