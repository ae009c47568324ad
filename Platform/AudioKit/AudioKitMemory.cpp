// The kit's memory: every allocation goes through the callbacks the engine
// installs, 16-byte aligned; without them, through the C library.
#include "Platform/AudioKit/AudioKitInternal.h"

#include <cstdlib>

namespace audiokit
{
namespace
{
// These hooks are process-wide and take no lock here. A later memoryInitialize replaces them, and
// passing null for alloc and free goes back to the C library.
MemoryAllocCallback s_KitAllocHook = nullptr;
MemoryReallocCallback s_KitReallocHook = nullptr;
MemoryFreeCallback s_KitFreeHook = nullptr;
MemoryType s_KitHookTypes = kMemoryAll;
std::atomic<int> s_KitDebugLevel{0};
} // namespace

Result memoryInitialize(void* poolmem, int poollen, MemoryAllocCallback alloc, MemoryReallocCallback realloc,
                        MemoryFreeCallback free, MemoryType memtypeflags)
{
    if (poolmem || poollen != 0)
        return kErrUnsupported; // a fixed pool is not offered
    // Alloc and free come as a pair or not at all, since a block made by one allocator must go
    // back to the same one.
    if ((alloc == nullptr) != (free == nullptr))
        return kErrInvalidParam;
    s_KitAllocHook = alloc;
    s_KitReallocHook = realloc;
    s_KitFreeHook = free;
    s_KitHookTypes = memtypeflags;
    return kOK;
}

bool memoryHasCallbacks()
{
    return s_KitAllocHook != nullptr;
}

Result debugSetLevel(int level)
{
    s_KitDebugLevel = level;
    return kOK;
}

int debugGetLevel()
{
    return s_KitDebugLevel;
}

namespace detail
{
// Each block starts with a 16-byte header saying which allocator made it, so
// a block outlives a change of the installed callbacks.
constexpr size_t kKitHeader = 16;
constexpr uint32_t kKitFromHook = 0x4B484F4Bu;
constexpr uint32_t kKitFromLibc = 0x4B4C4942u;

void* KitAlloc(size_t size, MemoryType type, const char* source)
{
    // The bound leaves room for the header, so total still fits the 32-bit size passed to the
    // hook.
    if (size > UINT32_MAX - kKitHeader)
        return nullptr; // the engine's callbacks take 32-bit sizes
    // The C library path rounds this up to a multiple of 16, as aligned_alloc expects: size 100
    // gives total 116 and a request of 128.
    size_t total = size + kKitHeader;
    uint8_t* p = nullptr;
    uint32_t from = kKitFromLibc;
    // Normal memory goes to the hook whatever the type mask says; other types need a bit in common
    // with it.
    if (s_KitAllocHook && s_KitFreeHook && (type == kMemoryNormal || (type & s_KitHookTypes)))
    {
        p = static_cast<uint8_t*>(s_KitAllocHook(static_cast<unsigned int>(total), type, source));
        from = kKitFromHook;
    }
    else
        p = static_cast<uint8_t*>(std::aligned_alloc(16, (total + 15) & ~size_t(15)));
    if (!p)
        return nullptr;
    // The tag sits at byte 0 and the free callback at byte 8, both copied with memcpy. Skipping 16
    // bytes keeps the alignment of the block.
    std::memcpy(p, &from, sizeof(from));
    MemoryFreeCallback freeHook = s_KitFreeHook;
    std::memcpy(p + 8, &freeHook, sizeof(freeHook));
    return p + kKitHeader;
}

void KitFree(void* ptr, MemoryType type, const char* source)
{
    if (!ptr)
        return;
    // The pointer must come from KitAlloc, because the 16 bytes before it are read as its header.
    uint8_t* p = static_cast<uint8_t*>(ptr) - kKitHeader;
    uint32_t from = 0;
    std::memcpy(&from, p, sizeof(from));
    if (from == kKitFromHook)
    {
        MemoryFreeCallback freeHook = nullptr;
        std::memcpy(&freeHook, p + 8, sizeof(freeHook));
        freeHook(p, type, source);
    }
    else
        std::free(p);
}

bool KitBuffer::allocate(uint64_t bytes)
{
    // The old block goes first, so after a failed or zero-byte request the buffer is empty with
    // size 0.
    reset();
    if (bytes == 0)
        return true;
    if (bytes > UINT32_MAX - 16)
        return false;
    m_Data = static_cast<uint8_t*>(KitAlloc(static_cast<size_t>(bytes), m_Type, "sample data"));
    if (!m_Data)
        return false;
    m_Size = bytes;
    return true;
}

void KitBuffer::reset()
{
    if (m_Data)
        KitFree(m_Data, m_Type, "sample data");
    m_Data = nullptr;
    m_Size = 0;
}

void CopyName(const char* from, char* to, int len)
{
    if (!to || len <= 0)
        return;
    size_t n = from ? std::strlen(from) : 0;
    // Long names are cut to leave room for the terminator: "abcd" with len 4 is stored as "abc". A
    // null source gives an empty string.
    if (n >= static_cast<size_t>(len))
        n = static_cast<size_t>(len) - 1;
    if (n)
        std::memcpy(to, from, n);
    to[n] = 0;
}
} // namespace detail
} // namespace audiokit
