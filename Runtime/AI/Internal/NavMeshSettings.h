#pragma once
// The per-scene navigation settings (class 196, a level manager): names the
// navigation data baked for the scene. Its class start-up creates the
// navigation manager and hooks scene loads, scene unloads and the unused-
// asset collector, which load, unload and keep alive the named data.
#include "Runtime/AI/Internal/NavMeshData.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

class AwakeFromLoadQueue;
struct GarbageCollectorThreadState;

class NavMeshSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(NavMeshSettings, LevelGameManager, 196)
    DECLARE_OBJECT_SERIALIZE()
public:
    NavMeshSettings(MemLabelId label, ObjectCreationMode mode);
    ~NavMeshSettings() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode) override {}
    void Reset() override {}
    // Only while the named data exists.
    bool ShouldWriteForBuild() const override;

    const PPtr<NavMeshData>& GetNavMeshData() const { return m_NavMeshData; }
    void SetNavMeshData(NavMeshData* data) { m_NavMeshData = data; }

    // The three hooks.
    static void NavMeshLoadScene(int sceneHandle, AwakeFromLoadQueue& queue, int loadingMode);
    static void NavMeshUnloadScene(int sceneHandle);
    static void NavMeshGarbageCollect(GarbageCollectorThreadState& state);

private:
    PPtr<NavMeshData> m_NavMeshData;
};

NavMeshSettings* GetNavMeshSettingsPtr();

void RegisterClass_NavMeshSettings();
