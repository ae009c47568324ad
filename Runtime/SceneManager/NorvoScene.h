#pragma once
// One scene of the running player: where it comes from, how far its load
// has got, its four level game managers and the intrusive list of its root
// transforms. Owned by the scene manager; main thread only.
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/NorvoGUID.h"
#include "Runtime/Utilities/NorvoStr.h"

class AwakeFromLoadQueue;
class GameManager;
class Object;
class Transform;
struct GarbageCollectorThreadState;

class NorvoScene
{
public:
    typedef List<ListNode<Transform> > RootList;

    enum LoadingState
    {
        kNotLoaded = 0,
        kLoading = 1,
        kLoaded = 2
    };

    // Level manager slots of the manager context, in the order kept here.
    enum { kFirstLevelGameManagerSlot = 23, kLevelGameManagerCount = 4 };

    NorvoScene(int handle, const NorvoStr& path, const NorvoStr& assetPath, const NorvoGUID& guid, int buildIndex);
    // Unlinks the remaining roots and forgets itself in them.
    ~NorvoScene();
    NorvoScene(const NorvoScene&) = delete;
    NorvoScene& operator=(const NorvoScene&) = delete;

    int GetHandle() const { return m_Handle; }
    const NorvoStr& GetPath() const { return m_Path; }
    const NorvoStr& GetName() const { return m_Name; }
    // Scripts name a scene loaded by name after that name.
    void SetName(const NorvoStr& name) { m_Name = name; }
    const NorvoStr& GetAssetPath() const { return m_AssetPath; }
    const NorvoGUID& GetGUID() const { return m_GUID; }
    int GetBuildIndex() const { return m_BuildIndex; }
    // The name is the path's last component without its extension.
    void SetPathAndGUID(const NorvoStr& path, const NorvoGUID& guid);

    LoadingState GetLoadingState() const { return m_LoadingState; }
    void SetLoadingState(LoadingState state) { m_LoadingState = state; }
    bool IsLoaded() const { return m_LoadingState == kLoaded; }

    RootList& GetRoots() { return m_Roots; }
    const RootList& GetRoots() const { return m_Roots; }
    // Appends the transform and records the scene in it, unless the
    // transform is in a root list already (it must leave that one first).
    static void AddRootToScene(NorvoScene& scene, Transform& transform);
    // Unlinks the transform when linked; it keeps the scene it last joined.
    // The flag is not used.
    static void RemoveRootFromScene(Transform& transform, bool flag);
    // Unlinks every root, destroying nothing; they then belong to no scene.
    void ClearRoots();
    int GetRootCount() const;
    // Destroys every root game object with its hierarchy.
    void UnloadSceneObjects();

    // Takes the level managers out of a load's awake queue: the first of each
    // class, an error for every further one, and a new default manager for
    // each class the load lacks.
    void ExtractLevelGameManagers(const AwakeFromLoadQueue& queue);
    // Four new managers with default values.
    void CreateLevelGameManagers();
    // Puts the managers that exist into the manager context; other slots
    // keep what the context held.
    void RegisterLevelGameManagersWithManagerContext();
    // Slot 23 to 26 of the manager context; null when absent.
    Object* GetLevelGameManager(int slot) const;
    int GetLevelGameManagerInstanceID(int slot) const;
    bool HasLevelGameManager(const GameManager* manager) const;
    void UnloadLevelGameManagers();
    void MarkLevelGameManagerDependencies(GarbageCollectorThreadState& state) const;

private:
    int m_Handle;
    NorvoStr m_Path;
    NorvoStr m_Name;
    NorvoStr m_AssetPath;
    NorvoGUID m_GUID;
    int m_BuildIndex;
    LoadingState m_LoadingState;
    int m_LevelGameManagers[kLevelGameManagerCount];
    RootList m_Roots;
};
