#pragma once
// One log entry per managed exception that reaches native code, and the
// managed stack trace of entries logged while scripts run.
#include "Runtime/Core/Hook.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include <cstddef>
#include <cstdint>
#include <string>

struct StackTraceInfo
{
    std::string message;
    std::string processedTrace;
    std::string rawTrace;
    int errorNumber = 0;
    std::string sourceFile;
    int sourceLine = -1;
};

struct ManagedStackFrame;

namespace Scripting
{
    // Mode of the entry: an exception, printed plainly, with file and line.
    enum { kLogExceptionMode = 0x20104 };
    void LogException(MonoException* exception, int instanceID, const std::string& prefix);
    // An exception raised only to leave the scripts' frames at once (a
    // script's exit request) is never logged. Held through a GC handle
    // until replaced; null forgets it. Main thread.
    void SetUnloggedException(MonoException* exception);

    // The script heap just after a full collection: whether it had room for
    // kScriptHeapRoomBytes more, and its size.
    struct ScriptHeapAfterCollection
    {
        bool hasRoom = false;
        int64_t heapBytes = 0;
    };
    // Called after an exception is logged that is, or was raised for, an
    // OutOfMemoryException, with the heap as a full collection left it: the
    // player judges whether the scripts can go on (one request larger than
    // the heap could ever hold leaves room; refusals again and again while
    // the heap cannot grow do not). The argument is the logged message.
    using OutOfMemoryFunc = void (*)(const std::string& message, const ScriptHeapAfterCollection& heap);
    extern HookSlot<OutOfMemoryFunc> gScriptOutOfMemoryHook;
    bool IsOrWrapsOutOfMemory(MonoException* exception);
    constexpr size_t kScriptHeapRoomBytes = size_t(16) << 20;
    class ScriptHeapRoomProbe;
    // Collects the whole heap, then measures it without what the probe's
    // last array still holds, and asks the probe for room. Main thread.
    ScriptHeapAfterCollection CollectAndMeasureScriptHeap(ScriptHeapRoomProbe& probe);

    // Called when the script runtime stops on an error of its own that the
    // exhausted heap caused (a block it could not allocate), or after the
    // hook above judged the scripts out of memory: the player ends at once with its code for a script out
    // of memory, or returns false when no frame of the game has run (a
    // failed start, which keeps its own end). The argument is the runtime's
    // message.
    using HeapExhaustedEndFunc = bool (*)(const char* message);
    extern HookSlot<HeapExhaustedEndFunc> gScriptHeapExhaustedEndHook;
    // Called in the fault handler of a thread whose stack ran out in native
    // code, after the runtime's own line: the player ends at once with its
    // code for a script out of memory, taking no lock and allocating
    // nothing. Empty, the thread runs on as the runtime leaves it.
    using StackExhaustedEndFunc = void (*)();
    extern HookSlot<StackExhaustedEndFunc> gScriptStackExhaustedEndHook;
    // Whether a message of the runtime says it could not allocate memory.
    bool SaysMemoryRanOut(const char* message);
}

void scripting_stack_trace_info_for(MonoException* exception, StackTraceInfo& info);
// The first "(at <path>:<line>)" of a trace; backslashes become '/'. Outputs
// stay untouched when the file system is not mounted or no frame has a
// location. Callers use the outputs; the result is false.
bool ExceptionToLineAndPath(const std::string& trace, int& line, std::string& path);
// The log preprocessor installed by the script manager.
void ExtractMonoStacktrace(const std::string& message, std::string& processedTrace, std::string& rawTrace, int errorNumber,
                           std::string& file, int& line, int mode, int instanceID);
// Leaves result as it was when the engine assembly cannot post-process.
void PostprocessStacktrace(const char* trace, std::string& result);
std::string SimpleGetExceptionString(MonoException* exception);
// The crash dump of the signal handler: native and managed frames.
void PrintStackTraceOSX(void* signalContext);
bool TryGetManagedStackFrameDetails(void* codeAddress, ManagedStackFrame& frame);
