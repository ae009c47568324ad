/*
 * Captures return addresses and turns them into saved frames, a hash or readable text. The raw
 * forms capture into an array, drop the skipped frames and hash the rest without looking up
 * symbols, while the text forms resolve each address through the dynamic linker. Two hooks let a
 * script runtime describe its own frames; while they are unset, those details are left out. A null
 * entry ends a captured list in the raw forms.
 */
#include "Runtime/Utilities/Stacktrace.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Mutex.h"
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>

namespace
{
    const int kTextStackFrames = 128;
    // Scratch of the saved form up to this many bytes lives on the stack.
    const size_t kMaxStackScratchBytes = 1999;
    // With 8-byte pointers this is (1999 - 15) / 8 = 248 frames; a larger request goes to the
    // heap.
    const int kMaxStackScratchFrames = int((kMaxStackScratchBytes - 15) / sizeof(void*));
    const char kScriptCodeMarker[] = "[Mono JITed code]                  ";
    static_assert(sizeof(kScriptCodeMarker) - 1 == 35, "marker is padded to 35 characters");

    // Symbolization and the script runtime's address lookup must not run
    // concurrently.
    Mutex& StacktraceMutex()
    {
        // Built on first use, so it also works when called during static initialization.
        static Mutex g_Mutex;
        return g_Mutex;
    }

    const char* ImageName(const char* path)
    {
        if (path == nullptr || *path == '\0')
            return "???";
        const char* slash = strrchr(path, '/');
        return slash ? slash + 1 : path;
    }

    // "<index, 4 wide><image, 35 wide> 0x<address> <symbol> + 0x<offset>"; a
    // frame without a symbol gets "???" and its offset in the image.
    std::string FormatFrameLine(int index, void* address)
    {
        Dl_info info;
        memset(&info, 0, sizeof(info));
        // A return address may lie past the end of a function ending in a call.
        bool found = dladdr(static_cast<char*>(address) - 1, &info) != 0;
        uintptr_t value = reinterpret_cast<uintptr_t>(address);

        char head[320];
        snprintf(head, sizeof(head), "%-4d%-35s 0x%016" PRIxPTR " ", index, found ? ImageName(info.dli_fname) : "???", value);
        std::string line(head);

        uintptr_t offset = value;
        if (found && info.dli_sname != nullptr)
        {
            // Names that aren't mangled C++ names, such as those of C functions, make demangling
            // fail and are printed as they are. The demangled text is allocated with malloc, hence
            // the free, which accepts null.
            int status = 0;
            char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
            line += (status == 0 && demangled != nullptr) ? demangled : info.dli_sname;
            free(demangled);
            offset = value - reinterpret_cast<uintptr_t>(info.dli_saddr);
        }
        else
        {
            line += "???";
            if (found)
                offset = value - reinterpret_cast<uintptr_t>(info.dli_fbase);
        }
        char tail[32];
        snprintf(tail, sizeof(tail), " + 0x%" PRIxPTR, offset);
        line += tail;
        return line;
    }

    // Keeps used as the text length and the buffer terminated. With a size of 10 and 6 characters
    // used, room is 3, so a longer text loses its tail and the terminator lands in the last byte.
    void AppendTruncated(char* buffer, int bufferSize, int& used, const std::string& text)
    {
        int room = bufferSize - 1 - used;
        if (room <= 0)
            return;
        int count = int(text.size()) < room ? int(text.size()) : room;
        memcpy(buffer + used, text.data(), count);
        used += count;
        buffer[used] = '\0';
    }

    // Symbol lines of frames[first, count) into buffer; stops when full.
    void WriteFrameLines(char* buffer, int bufferSize, void* const* frames, int first, int count)
    {
        if (buffer == nullptr || bufferSize <= 0)
            return;
        buffer[0] = '\0';
        int used = 0;
        // Testing for space first avoids looking up symbols for lines that could no longer be
        // stored.
        for (int i = first; i < count && used < bufferSize - 1; ++i)
            AppendTruncated(buffer, bufferSize, used, FormatFrameLine(i, frames[i]) + "\n");
    }

    // Moves frames[skip, count) to the front, stopping at a null entry.
    int CompactFrames(void** frames, int count, int skipFrames)
    {
        // The write position never passes the read position, so moving in place loses nothing.
        // Skipping 2 of 5 frames moves entries 2 to 4 to 0 to 2 and returns 3; skipping more than
        // were captured returns 0.
        int moved = 0;
        for (int i = skipFrames < 0 ? 0 : skipFrames; i < count && frames[i] != nullptr; ++i)
            frames[moved++] = frames[i];
        return moved;
    }
}

// constinit gives the slot its value before any dynamic initialization runs, so a hook installed
// by another file's static constructor isn't overwritten later.
constinit HookSlot<TryGetManagedStackFrameDetailsFunc> gTryGetManagedStackFrameDetailsHook;

constinit HookSlot<MonoPmipFunc> gMonoPmipHook;

SavedStacktrace::SavedStacktrace(const MemLabelId& label)
    : m_Frames(label), m_Hash(0)
{
}

SavedStacktrace::~SavedStacktrace() = default;

void SavedStacktrace::AppendFrames(void* const* frames, size_t count)
{
    m_Frames.insert(m_Frames.end(), frames, frames + count);
}

// Resets the hash along with the frames, so that an emptied object doesn't keep the identity of
// its old stack.
void SavedStacktrace::Clear()
{
    m_Frames.clear();
    m_Hash = 0;
}

// The result depends on the order of frames: addresses 1, 2 give 131, while 2, 1 give 259. No
// frames give 0. Addresses vary with where modules are loaded, so the hash is meaningful only
// within one process run.
uint32_t HashStackFrames(void* const* frames, size_t count)
{
    uint32_t hash = 0;
    for (size_t i = 0; i < count; ++i)
    {
        uint64_t address = reinterpret_cast<uintptr_t>(frames[i]);
        // Folds the upper half in, so that addresses differing only above bit 31 still tend to
        // hash differently.
        uint32_t folded = uint32_t(address) ^ uint32_t(address >> 32);
        hash = hash ^ (hash << 7) ^ (hash >> 21) ^ folded;
    }
    return hash;
}

std::string GetStackFrameSymbolLine(int index, void* address)
{
    return FormatFrameLine(index, address);
}

// Kept out of line so that it remains a frame of its own and the meaning of skipFrames doesn't
// shift with inlining. Lines keep their index in the full capture, so skipping 2 starts the text
// at 2.
__attribute__((noinline)) std::string GetStacktrace(int skipFrames)
{
    Mutex::AutoLock lock(StacktraceMutex());
    void* frames[kTextStackFrames];
    int count = CaptureReturnAddresses(frames, kTextStackFrames);
    std::string text;
    const MonoPmipFunc describeScriptFrame = gMonoPmipHook.Get();
    for (int i = skipFrames < 0 ? 0 : skipFrames; i < count; ++i)
    {
        std::string line = FormatFrameLine(i, frames[i]);
        std::string description;
        // The question marks appear when the image or the symbol is unknown, as for code generated
        // at run time. Only then is the script runtime asked, and if it declines, the native line
        // stays.
        if (line.find("???") != std::string::npos && describeScriptFrame != nullptr &&
            describeScriptFrame(frames[i], description))
            line = line.substr(0, 4) + kScriptCodeMarker + description;
        text += line;
        text += '\n';
    }
    return text;
}

__attribute__((noinline)) uint32_t GetStacktrace(void** frames, int maxFrames, int skipFrames)
{
    if (frames == nullptr || maxFrames <= 0)
        return 0;
    int moved = CompactFrames(frames, CaptureReturnAddresses(frames, maxFrames), skipFrames);
    // Marks the end for callers who pass the array on without a count. A full array has no
    // terminator, so readers must also stop at maxFrames.
    if (moved < maxFrames)
        frames[moved] = nullptr;
    return HashStackFrames(frames, moved);
}

__attribute__((noinline)) void GetStacktrace(SavedStacktrace& savedStacktrace, int maxFrames, int skipFrames)
{
    if (maxFrames <= 0)
    {
        savedStacktrace.SetHash(0);
        return;
    }
    // Sized by the address width: a 4-byte sizing overflows this buffer.
    alignas(16) void* stackScratch[kMaxStackScratchFrames];
    void** scratch = stackScratch;
    // Long captures use temporary heap memory. The allocation may return null instead of failing
    // hard, and then the stack is given the hash 0 and no frames are added.
    if (maxFrames > kMaxStackScratchFrames)
    {
        scratch = static_cast<void**>(malloc_internal(maxFrames * sizeof(void*), 16, kMemTempAlloc,
                                                      kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (scratch == nullptr)
        {
            savedStacktrace.SetHash(0);
            return;
        }
    }
    int moved = CompactFrames(scratch, CaptureReturnAddresses(scratch, maxFrames), skipFrames);
    savedStacktrace.SetHash(HashStackFrames(scratch, moved));
    savedStacktrace.AppendFrames(scratch, moved);
    // The pointer itself records where the scratch came from, so only the heap block is freed.
    if (scratch != stackScratch)
        free_alloc_internal(scratch, kMemTempAlloc);
}

__attribute__((noinline)) void GetStacktrace(char* buffer, int bufferSize, int maxFrames)
{
    void* frames[kTextStackFrames];
    int count = CaptureReturnAddresses(frames, kTextStackFrames);
    // A negative maxFrames writes no lines and leaves an empty string, provided there is a buffer.
    WriteFrameLines(buffer, bufferSize, frames, 0, maxFrames < count ? maxFrames : count);
}

std::string GetReadableStackTrace(const SavedStacktrace&)
{
    return std::string();
}

void GetReadableStackTrace(char* buffer, int bufferSize, void* const* frames, int frameCount)
{
    WriteFrameLines(buffer, bufferSize, frames, 0, frames == nullptr ? 0 : frameCount);
}

// Frames the hook doesn't recognise are left out, so the result can be shorter than the trace and
// its indices don't match the frame indices. Without a hook it is empty.
ManagedStackFrameArray GetManagedStacktraceDetails(const SavedStacktrace& savedStacktrace)
{
    ManagedStackFrameArray result(SetCurrentMemoryOwner(kMemDynamicArray));
    result.reserve(savedStacktrace.GetFrameCount());
    const TryGetManagedStackFrameDetailsFunc tryGetDetails = gTryGetManagedStackFrameDetailsHook.Get();
    if (tryGetDetails == nullptr)
        return result;
    for (size_t i = 0; i < savedStacktrace.GetFrameCount(); ++i)
    {
        ManagedStackFrame frame;
        if (tryGetDetails(savedStacktrace.GetFrames()[i], frame))
            result.push_back(frame);
    }
    return result;
}
