#pragma once
// Tells, inside the fault handler in front of the script runtime's, a stack
// that ran out in native code from every other fault. The runtime keeps a
// guard zone at the foot of each thread's stack: a fault there in managed
// code becomes a StackOverflowException; one in native code gets the line
// "Stack overflow in unmanaged: IP: ..., fault addr: ..." and the zone
// opened, and the thread runs on into the last guard, where the runtime
// ends the process itself with no word of the player's. Only reads of the
// signal's own records: safe on an overflowed thread.
#include <csignal>
#include <cstdint>

// Where a thread stood: its instruction and stack pointers.
struct FaultPoint
{
    uintptr_t instruction = 0;
    uintptr_t stack = 0;
};

struct StackFault
{
    int signal = 0;
    int code = 0;
    uintptr_t address = 0;
    FaultPoint at;
};

// Zeros where this processor's registers are not known here.
FaultPoint ReadFaultPoint(const void* signalContext);
#if defined(__x86_64__) || defined(__aarch64__)
constexpr bool kFaultPointReadable = true;
#else
constexpr bool kFaultPointReadable = false;
#endif
StackFault ReadStackFault(int signal, const siginfo_t* info, const void* signalContext);

// How far from the stack pointer an access of a frame may land: a frame
// touched at an offset above it, a probe or a push below.
constexpr uintptr_t kStackOverflowReach = uintptr_t(64) << 10;

// True for a protected page hit within reach of the stack pointer that the
// runtime, handed it, gave back to the thread where it stood (`after`): its
// guard zone, opened for native code. A managed overflow leaves the thread
// elsewhere (the exception's throw); other faults land far from the stack
// pointer or on no mapping.
bool IsNativeStackOverflowRunOn(const StackFault& fault, const FaultPoint& after);
