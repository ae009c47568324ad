#pragma once
// The scenes of the running player in creation order (loaded, loading and
// unloaded ones), the active scene, the scenes whose activation is under
// way, and the objects kept across scene loads. Main thread only.
//
// The loads (LoadSceneAsync, LoadSceneAsyncInto, LoadScene) sit with the
// loading thread, one library up; everything else lives beside the
// transforms that join and leave the scenes' root lists.
#include "Runtime/Utilities/NorvoGUID.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <set>

class GameManager;
class NorvoScene;
class Object;
class PreloadManagerOperation;
struct GarbageCollectorThreadState;

class RuntimeSceneManager
{
public:
    // How a scene load treats the scenes already loaded.
    enum LoadingMode
    {
        kLoadSceneSingle = 0,
        kLoadSceneAdditive = 1,
        kLoadSceneFirstScene = 2,
        kLoadSceneSingleAfterFirst = 3
    };

    RuntimeSceneManager();
    // Scenes still listed are not deleted: their owners outlive this.
    virtual ~RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    virtual NorvoScene* GetScene(int handle) const;
    // Moves the source's roots to the end of the destination's, then unloads
    // and removes the source.
    virtual void MergeScenes(NorvoScene& source, NorvoScene& destination);

    // A new scene, not loaded, with a new handle, at the end of the list.
    NorvoScene* CreateScene(const NorvoStr& path = NorvoStr(), const NorvoStr& assetPath = NorvoStr(),
                            const NorvoGUID& guid = NorvoGUID(), int buildIndex = -1);

    // The caller owns one reference on the operation returned; null when no
    // scene load operation can be made.
    PreloadManagerOperation* LoadSceneAsync(const NorvoStr& path, const NorvoStr& filePath, const NorvoStr& assetPath,
                                            const NorvoGUID& guid, int buildIndex, LoadingMode mode,
                                            bool mustCompleteNextFrame, NorvoScene*& scene);
    PreloadManagerOperation* LoadSceneAsyncInto(NorvoScene& scene, const NorvoStr& filePath, LoadingMode mode,
                                                bool mustCompleteNextFrame);
    // Loads and waits until every queued operation has completed.
    NorvoScene* LoadScene(const NorvoStr& path, const NorvoStr& filePath, const NorvoStr& assetPath,
                          const NorvoGUID& guid, int buildIndex, LoadingMode mode);

    // False for a scene not listed, still loading, or the only loaded one.
    bool UnloadScene(NorvoScene* scene);
    bool UnloadAndRemoveScene(NorvoScene* scene);
    // Drops every scene but those being loaded; their objects stay alive.
    void UnloadAllScenesWithoutDestroyingGameObjects();
    // Takes one scene out of the list and deletes it; its roots stay alive.
    void RemoveSceneWithoutDestroyingGameObjects(NorvoScene* scene);

    // The active scene, else the innermost scene being activated, else null.
    NorvoScene* GetActiveScene() const;
    bool SetActiveScene(NorvoScene& scene);
    // Where a root transform that belongs to no scene goes when it awakens.
    NorvoScene* GetSceneForNewRoots() const;

    NorvoScene* FindSceneByPath(const char* path) const;
    NorvoScene* FindSceneByName(const char* name) const;
    NorvoScene* FindSceneByBuildIndex(int buildIndex) const;

    // Every scene in the list, in any state.
    int GetSceneCount() const { return int(m_Scenes.size()); }
    NorvoScene* GetSceneAt(int index) const { return m_Scenes[size_t(index)]; }
    int GetLoadedSceneCount() const;
    // Appends the scenes that are loading or loaded.
    void GetLoadedScenes(dynamic_array<NorvoScene*>& scenes) const;
    void GetScenes(const dynamic_array<int>& handles, dynamic_array<NorvoScene*>& scenes) const;
    bool IsLevelManagerOwnedByScene(const GameManager* manager) const;

    // Bracket a scene's activation; roots awakened meanwhile join it.
    void BeginIntegrateMainThread(NorvoScene* scene);
    void EndIntegrateMainThread();

    // Only root game objects, or components on them, are kept.
    bool DontDestroyOnLoad(Object& object);
    // The kept objects and everything they reference; forgets the ones gone.
    void CollectDontDestroyOnLoadObjects(std::set<int>& instanceIDs);
    const dynamic_array<int>& GetDontDestroyOnLoadObjects() const { return m_DontDestroyOnLoad; }
    // Start-up, before the first scene: empties the list and frees its storage.
    void ClearDontDestroyOnLoadObjects() { m_DontDestroyOnLoad.clear_and_free(); }

    // The empty scene the player starts in, loaded and active.
    NorvoScene* PrepareNewBootstrapScene();

    void MarkLevelGameManagerDependencies(GarbageCollectorThreadState& state) const;

private:
    void RemoveFromList(NorvoScene* scene);
    void ActivateScene(NorvoScene* previous, NorvoScene& next);

    dynamic_array<NorvoScene*> m_Scenes;
    NorvoScene* m_ActiveScene;
    dynamic_array<NorvoScene*> m_IntegrationStack;
    dynamic_array<int> m_DontDestroyOnLoad;
};

// Made by the runtime's start-up, destroyed by its clean-up.
RuntimeSceneManager* GetSceneManager();

// Unused-asset collector root: every listed scene's level managers.
void MarkLevelGameManagerDependencies(GarbageCollectorThreadState& state);
