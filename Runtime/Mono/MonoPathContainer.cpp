/*
 * Keeps one process-wide path list on the heap; setting or appending creates it on demand, and
 * destroying it resets the pointer, so a later write starts a new list.
 */
#include "Runtime/Mono/MonoPathContainer.h"
#include "Runtime/Allocator/MemoryMacros.h"

namespace MonoPathContainer
{
    static PathList* g_MonoPaths = nullptr;

    void StaticInitialize()
    {
        if (g_MonoPaths == nullptr)
            g_MonoPaths = NORVO_NEW(PathList, kMemMono)();
    }

    void StaticDestroy()
    {
        NORVO_DELETE(g_MonoPaths, kMemMono);
        g_MonoPaths = nullptr;
    }

    PathList* GetMonoPaths() { return g_MonoPaths; }

    void SetMonoPaths(const PathList& paths)
    {
        StaticInitialize();
        // Copies into the existing list, so a pointer from GetMonoPaths stays valid.
        if (g_MonoPaths != nullptr)
            *g_MonoPaths = paths;
    }

    void AppendMonoPath(const std::string& path)
    {
        StaticInitialize();
        if (g_MonoPaths != nullptr)
            g_MonoPaths->push_back(path);
    }
}
