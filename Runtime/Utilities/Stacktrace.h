#pragma once
// Native stack traces of the calling thread: as text, as a hashable list of
// return addresses, and the script frames among saved addresses.
//
// A symbol line starts with a four-character frame-number column; a frame
// the symbolizer cannot name shows "???" in place of the symbol.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Return addresses under their own label, with the hash of the capture.
class SavedStacktrace
{
public:
    explicit SavedStacktrace(const MemLabelId& label = kMemDefault);
    ~SavedStacktrace();
    SavedStacktrace(const SavedStacktrace&) = delete;
    SavedStacktrace& operator=(const SavedStacktrace&) = delete;

    void* const* GetFrames() const { return m_Frames.data(); }
    size_t GetFrameCount() const { return m_Frames.size(); }
    uint32_t GetHash() const { return m_Hash; }
    void SetHash(uint32_t hash) { m_Hash = hash; }
    // Appends behind the frames already held.
    void AppendFrames(void* const* frames, size_t count);
    void Clear();

private:
    dynamic_array<void*> m_Frames;
    uint32_t m_Hash;
};

// One frame of compiled script code.
struct ManagedStackFrame
{
    int32_t lineNumber = 0;
    std::string sourceFile;
    std::string methodName;
    std::string fullMethodName;
    std::string imageName;
};
typedef dynamic_array<ManagedStackFrame> ManagedStackFrameArray;

// The calling thread's stack as text, one line per frame, the first
// skipFrames frames left out. Frames of compiled script code are described
// by the script runtime. Serialized by one lock.
std::string GetStacktrace(int skipFrames);
// Captures up to maxFrames addresses into frames, moves those from skipFrames
// on to the front and returns their hash. The entry after the last moved one
// is set to null when there is room.
uint32_t GetStacktrace(void** frames, int maxFrames, int skipFrames);
// Captures into a SavedStacktrace (appended) and stores the hash.
void GetStacktrace(SavedStacktrace& savedStacktrace, int maxFrames, int skipFrames);
// The symbol lines of the first maxFrames frames (this routine's own
// included) into buffer, truncated and NUL-terminated.
void GetStacktrace(char* buffer, int bufferSize, int maxFrames);

// Always empty on this platform.
std::string GetReadableStackTrace(const SavedStacktrace& savedStacktrace);
// Symbol lines of the given addresses into buffer, truncated and NUL-terminated.
void GetReadableStackTrace(char* buffer, int bufferSize, void* const* frames, int frameCount);

ManagedStackFrameArray GetManagedStacktraceDetails(const SavedStacktrace& savedStacktrace);

// glibc's backtrace under its other exported name: the sanitizers intercept
// the public one, and their interceptor would show as an extra first frame.
extern "C" int __backtrace(void** frames, int size);

// The calling thread's return addresses; inlined, so frame 0 lies in the
// function that captures.
__attribute__((always_inline)) inline int CaptureReturnAddresses(void** frames, int maxFrames)
{
#if defined(__SANITIZE_ADDRESS__)
    // The C library writes unchecked: capture aside and copy, so the sanitizer
    // checks that the destination holds every captured frame.
    void** aside = static_cast<void**>(malloc(size_t(maxFrames) * sizeof(void*)));
    if (aside == nullptr)
        return 0;
    int count = __backtrace(aside, maxFrames);
    memcpy(frames, aside, size_t(count) * sizeof(void*));
    free(aside);
    return count;
#else
    return __backtrace(frames, maxFrames);
#endif
}

// The symbol line of one frame, numbered index.
std::string GetStackFrameSymbolLine(int index, void* address);

// The hash of captured frames: each address folded to 32 bits (low XOR high).
uint32_t HashStackFrames(void* const* frames, size_t count);

// Script runtime hooks, installed when it loads. Without them no address is
// script code.
// Describes an address of compiled script code (the runtime's mono_pmip).
typedef bool (*MonoPmipFunc)(void* address, std::string& description);
extern HookSlot<MonoPmipFunc> gMonoPmipHook;
// Fills the managed frame of a script code address.
typedef bool (*TryGetManagedStackFrameDetailsFunc)(void* address, ManagedStackFrame& frame);
extern HookSlot<TryGetManagedStackFrameDetailsFunc> gTryGetManagedStackFrameDetailsHook;
