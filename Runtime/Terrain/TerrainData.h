#pragma once
// The terrain asset (class 156): owns the height map, the splat, tree and
// detail databases, awakens them in two phases (loading thread, then main
// thread), keeps the sorted set of game objects that use it and tells them
// of every change.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace Norvo
{
    class Component;
    class GameObject;
}

// What a user's terrain component does with a notice: the slot starts with
// the terrain component's own, and suites put theirs. Without them a user only
// receives the message.
struct TerrainUserHooks
{
    void (*onTerrainChanged)(Norvo::Component& terrain, int flags) = nullptr;
    void (*onTreeUpdated)(Norvo::Component& terrain, int treeIndex) = nullptr;
    void (*setLightmapIndex)(Norvo::Component& terrain, int lightmapIndex, int lightmapType) = nullptr;
};

class TerrainData : public NamedObject
{
    DECLARE_OBJECT_CLASS(TerrainData, NamedObject, 156)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum ChangedFlags
    {
        kNoChange = 0,
        kHeightmapChanged = 1,
        kTreeInstancesChanged = 2,
        kHeightmapChangedDeferred = 4,
        kPrototypesChanged = 8,
        kDetailLayerChanged = 16,
        kTerrainDataDestroyed = 256,
    };
    enum { kTerrainClassID = 218 };

    TerrainData(MemLabelId label, ObjectCreationMode mode);
    ~TerrainData() override;
    static void InitializeClass() {}
    static void CleanupClass() {}

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    void CheckConsistency() override;
    void ThreadedCleanup() {}

    // Users, by instance ID (0 for null), ascending, no duplicates.
    void AddUser(Norvo::GameObject* user);
    void RemoveUser(Norvo::GameObject* user);
    bool HasUser(Norvo::GameObject* user) const;
    const dynamic_array<int, 16>& GetUsers() const { return m_Users; }

    void NotifyUsers(ChangedFlags flags);
    void NotifyUsersOnTreeUpdated(int treeIndex);
    void SetLightmapIndexOnUsers(int lightmapIndex);

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }

private:
    template<class Visit>
    void ForEachUserGameObject(Visit visit);
    size_t LowerBound(int instanceID) const;

    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    dynamic_array<int, 16> m_Users;
};
extern HookSlot<TerrainUserHooks> gTerrainUserHooks;

// Registers class 156 at start-up.
void RegisterClass_TerrainData();
