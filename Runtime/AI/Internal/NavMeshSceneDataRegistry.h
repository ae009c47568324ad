#pragma once
// Which loaded scene names which navigation data set: pairs in registration
// order; one data set may be named by several scenes and a scene may name
// several sets.
#include "Runtime/Utilities/dynamic_array.h"

class NavMeshData;

class NavMeshSceneDataRegistry
{
public:
    struct Entry
    {
        int sceneHandle;
        const NavMeshData* data;
    };

    void Add(int sceneHandle, const NavMeshData* data);
    // Each pair of the scene is replaced by the last pair, so the order of
    // the rest changes.
    void RemoveScene(int sceneHandle);
    bool Contains(const NavMeshData* data) const;

    // Appended in registry order.
    void GetData(dynamic_array<const NavMeshData*>& out, int sceneHandle) const;
    void GetScenes(dynamic_array<int>& out, const NavMeshData* data) const;

    const dynamic_array<Entry>& GetEntries() const { return m_Entries; }

private:
    dynamic_array<Entry> m_Entries{kMemAI};
};
