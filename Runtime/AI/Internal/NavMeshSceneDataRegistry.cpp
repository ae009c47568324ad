/*
 * Keeps one flat list of scene and data pairs that each query scans from front to back, so its
 * cost grows with the number of pairs.
 */
#include "Runtime/AI/Internal/NavMeshSceneDataRegistry.h"

void NavMeshSceneDataRegistry::Add(int sceneHandle, const NavMeshData* data)
{
    // Duplicates are kept: a pair added twice is also reported twice by GetData and GetScenes.
    m_Entries.push_back(Entry{sceneHandle, data});
}

void NavMeshSceneDataRegistry::RemoveScene(int sceneHandle)
{
    for (size_t i = 0; i < m_Entries.size();)
    {
        if (m_Entries[i].sceneHandle == sceneHandle)
        {
            // The index stays where it is, because the pair moved in has not been tested yet.
            m_Entries[i] = m_Entries.back();
            m_Entries.pop_back();
        }
        else
            ++i;
    }
}

bool NavMeshSceneDataRegistry::Contains(const NavMeshData* data) const
{
    for (const Entry& entry : m_Entries)
        if (entry.data == data)
            return true;
    return false;
}

void NavMeshSceneDataRegistry::GetData(dynamic_array<const NavMeshData*>& out, int sceneHandle) const
{
    for (const Entry& entry : m_Entries)
        if (entry.sceneHandle == sceneHandle)
            out.push_back(entry.data);
}

void NavMeshSceneDataRegistry::GetScenes(dynamic_array<int>& out, const NavMeshData* data) const
{
    for (const Entry& entry : m_Entries)
        if (entry.data == data)
            out.push_back(entry.sceneHandle);
}
