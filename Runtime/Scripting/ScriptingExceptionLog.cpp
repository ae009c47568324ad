/*
 * Turns managed exceptions and log calls made under scripts into entries with a managed stack
 * trace and a source location. LogException gathers message and trace through
 * scripting_stack_trace_info_for, writes the entry and then, for an out-of-memory exception,
 * measures the heap and calls the hook. ExtractMonoStacktrace adds the trace to ordinary entries;
 * both paths share PostprocessStacktrace and ExceptionToLineAndPath. Managed calls are made only
 * on a thread attached to the runtime, and what they throw lands in a slot instead of unwinding
 * native frames.
 */
#include "Runtime/Scripting/ScriptingExceptionLog.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Profiler/MonoProfilerSamples.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptHeapRoomProbe.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Stacktrace.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "Platform/MonoExtensions/MonoExtensions.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/object.h>
#include <mono/metadata/threads.h>

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>

namespace
{
    // Calls a static method without target when the thread is attached; the
    // exception stays in the slot.
    MonoObject* InvokeStatic(MonoMethod* method, void** arguments, MonoObject** exception)
    {
        *exception = nullptr;
        if (!CheckThreadAttachedToScriptingRuntime())
            return nullptr;
        int sample = mono_profiler_begin(method, nullptr, nullptr);
        MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, exception);
        // Reached even when the method threw, since the exception goes to the slot; begin and end
        // stay paired.
        mono_profiler_end(sample);
        return result;
    }

    MonoClass* FindStackTraceUtilityClass()
    {
        if (MonoClass* klass = mono_class_from_name(mono_get_corlib(), "NorvoEngine", "StackTraceUtility"))
            return klass;
        MonoImage* engine = GetEngineAssemblyImage();
        return engine != nullptr ? mono_class_from_name(engine, "NorvoEngine", "StackTraceUtility") : nullptr;
    }

    // Compares names only: among overloads the first one listed is returned, and inherited methods
    // are not listed.
    MonoMethod* FindOwnMethod(MonoClass* klass, const char* name)
    {
        void* iter = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iter))
            if (std::strcmp(mono_method_get_name(method), name) == 0)
                return method;
        return nullptr;
    }

    // The preprocessor calls scripts, which may log again on this thread.
    thread_local bool t_ExtractingStacktrace = false;

    // 0 means no exception is set. The handle is strong, so the object stays alive and its address
    // cannot be reused by another exception that LogException would then drop by mistake.
    uint32_t gUnloggedExceptionHandle = 0;
}

namespace Scripting
{
    constinit HookSlot<OutOfMemoryFunc> gScriptOutOfMemoryHook;
    constinit HookSlot<HeapExhaustedEndFunc> gScriptHeapExhaustedEndHook;
    constinit HookSlot<StackExhaustedEndFunc> gScriptStackExhaustedEndHook;

    ScriptHeapAfterCollection CollectAndMeasureScriptHeap(ScriptHeapRoomProbe& probe)
    {
        // The order matters: garbage goes first, then the size is read, and only then is a new
        // array requested, so the 16 MB asked for by Take is not part of this measure. What the
        // previous array still occupies is subtracted, or an old reference to it would look like
        // growth of the game's heap.
        mono_gc_collect(mono_gc_max_generation());
        ScriptHeapAfterCollection heap;
        heap.heapBytes = mono_gc_get_heap_size() - probe.BytesStillHeld();
        heap.hasRoom = probe.Take(kScriptHeapRoomBytes);
        return heap;
    }

    bool SaysMemoryRanOut(const char* message)
    {
        // The first letters are left out so that both "Could not allocate" and "could not
        // allocate" match.
        return message != nullptr && (strstr(message, "ould not allocate") != nullptr ||
                                      strstr(message, "ut of memory") != nullptr);
    }

    bool IsOrWrapsOutOfMemory(MonoException* exception)
    {
        MonoClass* outOfMemory = mono_class_from_name(mono_get_corlib(), "System", "OutOfMemoryException");
        MonoClassField* inner = mono_class_get_field_from_name(mono_get_exception_class(), "_innerException");
        MonoObject* current = reinterpret_cast<MonoObject*>(exception);
        // Bounded: a chain the script made into a loop is not followed.
        for (int depth = 0; current != nullptr && depth < 16; ++depth)
        {
            // Subclasses of OutOfMemoryException are accepted too. Depth 0 is the exception
            // itself, so at most 15 inner exceptions are looked at.
            if (outOfMemory != nullptr && mono_object_isinst(current, outOfMemory) != nullptr)
                return true;
            if (inner == nullptr)
                return false;
            MonoObject* next = nullptr;
            mono_field_get_value(current, inner, &next);
            current = next;
        }
        return false;
    }

    void SetUnloggedException(MonoException* exception)
    {
        if (gUnloggedExceptionHandle != 0)
            mono_gchandle_free(gUnloggedExceptionHandle);
        gUnloggedExceptionHandle = exception != nullptr
                                       ? mono_gchandle_new(reinterpret_cast<MonoObject*>(exception), false)
                                       : 0;
    }

    void LogException(MonoException* exception, int instanceID, const std::string& prefix)
    {
        // Compares identity: another exception that wraps the unlogged one is still logged.
        if (gUnloggedExceptionHandle != 0 &&
            mono_gchandle_get_target(gUnloggedExceptionHandle) == reinterpret_cast<MonoObject*>(exception))
            return;
        StackTraceInfo info;
        scripting_stack_trace_info_for(exception, info);
        if (!prefix.empty())
            info.message = prefix + info.message;
        DebugStringToFilePostprocessedStacktrace(info.message.c_str(), info.processedTrace.c_str(), info.rawTrace.c_str(),
                                                 info.errorNumber, info.sourceFile.c_str(), info.sourceLine, kLogExceptionMode,
                                                 instanceID, 0, nullptr);
        // The hook runs after the entry is written, so the message is logged even if the hook ends
        // the process. The full collection is paid for only when a hook is installed and the
        // exception qualifies.
        if (OutOfMemoryFunc outOfMemory = gScriptOutOfMemoryHook.Get();
            outOfMemory != nullptr && IsOrWrapsOutOfMemory(exception))
        {
            // Its weak reference goes with the runtime.
            static ScriptHeapRoomProbe probe;
            // One probe serves all calls, so that each measure can subtract the array the previous
            // call took.
            outOfMemory(info.message, CollectAndMeasureScriptHeap(probe));
        }
    }
}

void scripting_stack_trace_info_for(MonoException* exception, StackTraceInfo& info)
{
    MonoString* message = nullptr;
    MonoString* trace = nullptr;
    const ScriptingMethodMono& extract = GetCoreScriptingClasses().stackTraceUtility_ExtractStringFromExceptionInternal;
    // When a condition fails, both strings stay null and info ends with empty texts and line -1.
    if (HasCoreScriptingClasses() && !extract.IsNull() && CheckThreadAttachedToScriptingRuntime())
    {
        void* arguments[3] = {exception, &message, &trace};
        MonoObject* thrown = nullptr;
        mono_runtime_invoke(extract.monoMethod, nullptr, arguments, &thrown);
        if (thrown != nullptr)
        {
            ErrorString(Format("Couldn't extract exception string from exception (another exception of class '%s' was thrown while "
                               "processing the stack trace)", mono_class_get_name(mono_object_get_class(thrown))));
            // info is left as the caller passed it; LogException's fresh one then yields an entry
            // with just the prefix.
            return;
        }
    }
    info.message = MonoStringToCpp(message);
    info.rawTrace = MonoStringToCpp(trace);
    info.errorNumber = 0;
    info.processedTrace.clear();
    info.sourceFile.clear();
    info.sourceLine = -1;
    if (!info.rawTrace.empty())
    {
        PostprocessStacktrace(info.rawTrace.c_str(), info.processedTrace);
        // The location comes from the processed trace: if post-processing gave nothing, file and
        // line keep the defaults set above.
        ExceptionToLineAndPath(info.processedTrace, info.sourceLine, info.sourceFile);
    }
}

bool ExceptionToLineAndPath(const std::string& trace, int& line, std::string& path)
{
    if (!FileSystemIsMounted())
        return false;
    size_t at = trace.find("(at ");
    if (at == std::string::npos)
        return false;
    // In "A:B () (at Assets/A.cs:12)" the search for the colon starts after "(at ", so the one in
    // "A:B" is not taken; path becomes "Assets/A.cs".
    size_t start = at + 4;
    size_t colon = trace.find(':', start);
    if (colon == std::string::npos)
        return false;
    path = trace.substr(start, colon - start);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // atoi stops at the closing bracket: "12)" gives 12, and ")" alone gives 0.
    line = atoi(trace.c_str() + colon + 1);
    return false;
}

void ExtractMonoStacktrace(const std::string&, std::string& processedTrace, std::string& rawTrace, int, std::string& file, int& line,
                           int mode, int)
{
    if (t_ExtractingStacktrace || !CurrentThread::IsMainThread() || scripting_thread_current() == nullptr)
        return;
    // No managed method on the stack means that native code logged on its own; the entry keeps its
    // native location.
    if ((mode & kLogModeNoScriptStackTrace) || mono_method_get_last_managed() == nullptr)
        return;
    MonoClass* utility = FindStackTraceUtilityClass();
    MonoMethod* extract = utility != nullptr ? FindOwnMethod(utility, "ExtractStackTrace") : nullptr;
    if (extract == nullptr)
        return;

    // Set until the post-processing below is done, because both steps run managed code that can
    // log. Every return past this point has to clear it, or later logs on this thread get no
    // script trace.
    t_ExtractingStacktrace = true;
    MonoObject* thrown = nullptr;
    MonoObject* result = InvokeStatic(extract, nullptr, &thrown);
    if (thrown != nullptr)
    {
        printf_console("Failed to extract mono stacktrace from Log message\n");
        t_ExtractingStacktrace = false;
        return;
    }
    rawTrace = MonoStringToCpp(reinterpret_cast<MonoString*>(result));
    if (!rawTrace.empty())
    {
        // Copied first, since the next call overwrites file and line with the script frame;
        // without a located frame they keep the native values.
        std::string nativeFile = file;
        int nativeLine = line;
        ExceptionToLineAndPath(rawTrace, line, file);
        if (!(mode & kLogModeNoSourceLocation))
            rawTrace = Format("%s\n[%s line %d]", rawTrace.c_str(), nativeFile.c_str(), nativeLine);
        PostprocessStacktrace(rawTrace.c_str(), processedTrace);
    }
    t_ExtractingStacktrace = false;
}

void PostprocessStacktrace(const char* trace, std::string& result)
{
    const ScriptingMethodMono& postprocess = GetCoreScriptingClasses().stackTraceUtility_PostprocessStacktrace;
    if (!HasCoreScriptingClasses() || postprocess.IsNull() || !CheckThreadAttachedToScriptingRuntime())
        return;
    mono_bool stripEngineFrames = true;
    // A managed bool is passed by address, a string as the object itself.
    void* arguments[2] = {MonoStringNew(trace), &stripEngineFrames};
    MonoObject* thrown = nullptr;
    MonoObject* processed = InvokeStatic(postprocess.monoMethod, arguments, &thrown);
    if (thrown != nullptr)
    {
        printf_console("Failed to postprocess stacktrace\n");
        return;
    }
    result = MonoStringToCpp(reinterpret_cast<MonoString*>(processed));
}

std::string SimpleGetExceptionString(MonoException* exception)
{
    // Tested first: this Mono aborts when an unattached thread looks anything up.
    if (exception == nullptr || !CheckThreadAttachedToScriptingRuntime())
        return std::string();
    if (mono_object_get_class(reinterpret_cast<MonoObject*>(exception)) == nullptr)
        return std::string();
    MonoMethod* toString = mono_class_get_method_from_name(mono_get_exception_class(), "ToString", 0);
    if (toString == nullptr)
        return std::string();
    MonoObject* object = reinterpret_cast<MonoObject*>(exception);
    int sample = mono_profiler_begin(toString, nullptr, object);
    MonoObject* thrown = nullptr;
    // The method was looked up on the base exception class; the virtual look-up picks the override
    // of the actual class, since invoke does no dispatch itself. If that override throws, the
    // result is an empty string.
    MonoObject* text = mono_runtime_invoke(mono_object_get_virtual_method(object, toString), object, nullptr, &thrown);
    mono_profiler_end(sample);
    return thrown == nullptr ? MonoStringToCpp(reinterpret_cast<MonoString*>(text)) : std::string();
}

void PrintStackTraceOSX(void* signalContext)
{
    void* frames[256] = {};
    size_t count = mono_norvo_backtrace_from_context(signalContext, frames, 256);
    printf_console("Obtained %zu stack frames.\n", count);
    // A crash before the runtime made its domain (its configuration read on
    // a tight address space) has no managed frames, and asking for them
    // faults inside the runtime.
    const bool runtimeStarted = mono_get_root_domain() != nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        char* managed = runtimeStarted ? mono_pmip(frames[i]) : nullptr;
        const char* name = managed;
        char* demangled = nullptr;
        Dl_info symbol;
        if (name == nullptr && dladdr(frames[i], &symbol) != 0 && symbol.dli_sname != nullptr)
        {
            int status = 0;
            demangled = abi::__cxa_demangle(symbol.dli_sname, nullptr, nullptr, &status);
            // A symbol that is not a mangled C++ name, such as a C function, fails to demangle and
            // is printed as it is.
            name = status == 0 && demangled != nullptr ? demangled : symbol.dli_sname;
        }
        // "%016p" spelled out: the zero flag is not defined for %p.
        printf_console("#%-3d0x%014" PRIxPTR " in %s\n", int(i), reinterpret_cast<uintptr_t>(frames[i]),
                       name != nullptr ? name : "(Unknown)");
        // name may point into either buffer, so both are freed only after printing, each by its
        // own allocator's function.
        free(demangled);
        mono_free(managed);
    }
}

bool TryGetManagedStackFrameDetails(void* codeAddress, ManagedStackFrame& frame)
{
    MonoDomain* domain = mono_domain_get();
    if (!HasCoreScriptingClasses() || domain == nullptr)
        return false;
    MonoJitInfo* jit = mono_jit_info_table_find(domain, static_cast<char*>(codeAddress));
    if (jit == nullptr)
        return false;
    MonoMethod* method = mono_jit_info_get_method(jit);
    frame.methodName = mono_method_get_name(method);
    char* fullName = mono_method_full_name(method, true);
    frame.fullMethodName = fullName != nullptr ? fullName : "";
    mono_free(fullName);
    frame.imageName = mono_image_get_name(mono_class_get_image(mono_method_get_class(method)));
    // The source look-up takes the offset from the start of the compiled code, not the address.
    uint32_t offset = uint32_t(static_cast<char*>(codeAddress) - static_cast<char*>(mono_jit_info_get_code_start(jit)));
    // Without debug data the file and line keep what the caller had, and the frame still counts as
    // found.
    if (MonoDebugSourceLocation* location = mono_debug_lookup_source_location(method, offset, domain))
    {
        frame.sourceFile = location->source_file != nullptr ? location->source_file : "";
        frame.lineNumber = int32_t(location->row);
        mono_debug_free_source_location(location);
    }
    return true;
}
