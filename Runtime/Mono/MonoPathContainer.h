#pragma once
// The folders script assemblies load from, in search order. Written during
// runtime start-up, read afterwards from any thread.
#include <string>
#include <vector>

namespace MonoPathContainer
{
    typedef std::vector<std::string> PathList;

    void StaticInitialize();
    void StaticDestroy();
    // Null before start-up and after shutdown.
    PathList* GetMonoPaths();
    void SetMonoPaths(const PathList& paths);
    void AppendMonoPath(const std::string& path);
}

inline void StoreGlobalMonoPaths(const MonoPathContainer::PathList& paths) { MonoPathContainer::SetMonoPaths(paths); }
