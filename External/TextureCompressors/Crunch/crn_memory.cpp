// The library's allocator hooks and its reports. Reports go to standard
// output and fail the operation; they never stop the program.
#include "External/TextureCompressors/Crunch/crn_internal.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace crnd
{
    namespace
    {
        const size_t kMaxAllocation = 0x7FFF0000u;
        const char* const kHeaderPath = "External/TextureCompressors/Crunch/inc/crn_decomp.h";
        const unsigned kReportLine = 2523;

        // Serves as malloc, realloc and free in one: a null p allocates and a size of 0 frees.
        // When it cannot resize, it returns null, leaves p valid and reports the size p already
        // has.
        void* default_realloc(void* p, size_t size, size_t* actual_size, bool movable, void*)
        {
            void* result = nullptr;
            if (p == nullptr)
                result = malloc(size);
            else if (size == 0)
            {
                free(p);
                result = nullptr;
            }
            else if (movable)
            {
                result = realloc(p, size);
                if (result == nullptr)
                {
                    if (actual_size != nullptr)
                        *actual_size = malloc_usable_size(p);
                    return nullptr;
                }
            }
            else
            {
                // A block that may not move is never resized here, so the caller keeps it as it
                // is.
                if (actual_size != nullptr)
                    *actual_size = malloc_usable_size(p);
                return nullptr;
            }
            if (actual_size != nullptr)
                *actual_size = result != nullptr ? malloc_usable_size(result) : 0;
            return result;
        }

        size_t default_msize(void* p, void*)
        {
            return p != nullptr ? malloc_usable_size(p) : 0;
        }

        // All allocations and frees go through these globals, which are read and written without a
        // lock.
        crnd_realloc_func g_realloc = default_realloc;
        crnd_msize_func g_msize = default_msize;
        void* g_user = nullptr;

        bool misaligned(const void* p)
        {
            return (reinterpret_cast<uintptr_t>(p) & 7) != 0;
        }
    }

    // Prints the same fixed path and line for every caller, so only the message tells reports
    // apart.
    void crnd_report(const char* message)
    {
        crnd_assert(message, kHeaderPath, kReportLine);
    }

    // Returns after printing, so callers must return their own failure value.
    void crnd_assert(const char* message, const char* file, unsigned line)
    {
        printf("%s(%u): Assertion failure: \"%s\"\n", file, line, message);
    }

    void crnd_trace(const char*, ...)
    {
    }

    void crnd_output_debug_string(const char*)
    {
    }

    void crnd_debug_break()
    {
    }

    bool crnd_is_debugger_present()
    {
        return false;
    }

    // Hooks are replaced as a pair; if either is null, both defaults return and user is dropped.
    // Call it while no blocks are outstanding, because crnd_free hands every block to whichever
    // hook is current.
    void crnd_set_memory_callbacks(crnd_realloc_func realloc_func, crnd_msize_func msize_func, void* user)
    {
        if (realloc_func != nullptr && msize_func != nullptr)
        {
            g_realloc = realloc_func;
            g_msize = msize_func;
            g_user = user;
            return;
        }
        g_realloc = default_realloc;
        g_msize = default_msize;
        g_user = nullptr;
    }

    void* crnd_malloc(size_t size, size_t* actual_size)
    {
        // Rounds up to a multiple of 4, so 5 becomes 8; a request for 0 still gets a 4-byte block.
        size = (size + 3) & ~size_t(3);
        if (size == 0)
            size = 4;
        if (size > kMaxAllocation)
        {
            crnd_report("crnd_malloc: size too big");
            return nullptr;
        }
        size_t actual = size;
        void* p = g_realloc(nullptr, size, &actual, true, g_user);
        if (actual_size != nullptr)
            *actual_size = actual;
        // A hook that reports less than the requested size counts as out of memory.
        if (p == nullptr || actual < size)
        {
            crnd_report("crnd_malloc: out of memory");
            return nullptr;
        }
        return p;
    }

    // Unlike crnd_malloc, it neither rounds the size nor reports a null result, since null is also
    // the normal outcome of freeing with size 0. The early failures leave actual_size unwritten,
    // so callers should initialise it.
    void* crnd_realloc(void* p, size_t size, size_t* actual_size, bool movable)
    {
        if (misaligned(p))
        {
            crnd_report("crnd_realloc: bad ptr");
            return nullptr;
        }
        if (size > kMaxAllocation)
        {
            crnd_report("crnd_malloc: size too big");
            return nullptr;
        }
        size_t actual = size;
        void* result = g_realloc(p, size, &actual, movable, g_user);
        if (actual_size != nullptr)
            *actual_size = actual;
        return result;
    }

    void crnd_free(void* p)
    {
        if (p == nullptr)
            return;
        if (misaligned(p))
        {
            crnd_report("crnd_free: bad ptr");
            return;
        }
        // Freeing is a resize to 0, which a custom realloc hook must support, including a null
        // actual_size.
        g_realloc(p, 0, nullptr, true, g_user);
    }

    size_t crnd_msize(void* p)
    {
        if (p == nullptr)
            return 0;
        if (misaligned(p))
        {
            crnd_report("crnd_msize: bad ptr");
            return 0;
        }
        return g_msize(p, g_user);
    }
}
