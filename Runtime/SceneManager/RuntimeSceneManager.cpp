#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include <algorithm>

RuntimeSceneManager::RuntimeSceneManager() : m_LoadedScenes(kMemSceneManager), m_ActiveScene(nullptr)
{
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    while (!m_LoadedScenes.empty())
        UnloadScene(m_LoadedScenes.back());
}

NorvoScene* RuntimeSceneManager::CreateScene()
{
    NorvoScene* scene = NORVO_NEW(NorvoScene, kMemSceneManager)(AllocateNextLowestInstanceID());
    if (scene != nullptr)
        m_LoadedScenes.push_back(scene);
    return scene;
}

void RuntimeSceneManager::UnloadScene(NorvoScene* scene)
{
    NorvoScene** found = std::find(m_LoadedScenes.begin(), m_LoadedScenes.end(), scene);
    if (found == m_LoadedScenes.end())
        return;
    m_LoadedScenes.erase(found);
    if (m_ActiveScene == scene)
        m_ActiveScene = nullptr;
    NORVO_DELETE(scene, kMemSceneManager);
}

NorvoScene* RuntimeSceneManager::GetActiveScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    return m_LoadedScenes.empty() ? nullptr : m_LoadedScenes.back();
}

void RuntimeSceneManager::SetActiveScene(NorvoScene* scene)
{
    if (scene != nullptr && std::find(m_LoadedScenes.begin(), m_LoadedScenes.end(), scene) == m_LoadedScenes.end())
        return;
    m_ActiveScene = scene;
}

RuntimeSceneManager* GetSceneManager()
{
    // Never destroyed: transforms may still unlink from its scenes at exit.
    static RuntimeSceneManager* const manager = NORVO_NEW(RuntimeSceneManager, kMemSceneManager)();
    return manager;
}
