#pragma once
// The loaded scenes in load order and the active one. A least form for the
// object model until loading lands: scenes are made and unloaded here.
#include "Runtime/Utilities/dynamic_array.h"

class NorvoScene;

class RuntimeSceneManager
{
public:
    RuntimeSceneManager();
    ~RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    // A new empty scene at the end of the loaded list; its handle comes from
    // the runtime instance IDs.
    NorvoScene* CreateScene();
    // Takes the scene out of the list and deletes it; its roots are unlinked.
    void UnloadScene(NorvoScene* scene);

    const dynamic_array<NorvoScene*>& GetLoadedScenes() const { return m_LoadedScenes; }
    // The scene set active, else the last loaded one, else null.
    NorvoScene* GetActiveScene() const;
    // Null goes back to the last loaded scene. A scene that is not loaded is ignored.
    void SetActiveScene(NorvoScene* scene);

private:
    dynamic_array<NorvoScene*> m_LoadedScenes;
    NorvoScene* m_ActiveScene;
};

RuntimeSceneManager* GetSceneManager();
