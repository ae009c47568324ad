#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <set>

TreeDatabase::TreeDatabase(TerrainData& owner)
    : m_TerrainData(owner), m_TreePrototypes(kMemTerrain), m_TreeInstances(kMemTerrain)
{
}

void TreeDatabase::ValidateTrees()
{
    const int prototypeCount = int(m_TreePrototypes.size());
    std::set<int> removed;
    size_t kept = 0;
    for (size_t i = 0; i < m_TreeInstances.size(); ++i)
    {
        TreeInstance instance = m_TreeInstances[i];
        instance.position.x = std::clamp(instance.position.x, 0.0f, 1.0f);
        instance.position.y = std::clamp(instance.position.y, 0.0f, 1.0f);
        instance.position.z = std::clamp(instance.position.z, 0.0f, 1.0f);
        if (instance.index < 0 || instance.index >= prototypeCount)
        {
            removed.insert(instance.index);
            continue;
        }
        m_TreeInstances[kept++] = instance;
    }
    m_TreeInstances.resize_uninitialized(kept);
    for (int index : removed)
        DebugStringToFile(Format("Tree removed: invalid prototype %d", index).c_str(), 0, __FILE__, __LINE__,
                          kLogModeError, m_TerrainData.GetInstanceID());
}

void TreeDatabase::RefreshPrototypes()
{
    // The prepared records come with the tree renderer's half; a missing
    // prefab is reported already.
    for (const TreePrototype& prototype : m_TreePrototypes)
    {
        if (static_cast<Norvo::GameObject*>(prototype.prefab) == nullptr)
            DebugStringToFile("A tree couldn't be loaded because the prefab is missing.", 0, __FILE__, __LINE__,
                              kLogModeError, m_TerrainData.GetInstanceID());
    }
    m_TerrainData.NotifyUsers(TerrainData::kPrototypesChanged);
}

void TreeDatabase::MainThreadCleanup()
{
}
