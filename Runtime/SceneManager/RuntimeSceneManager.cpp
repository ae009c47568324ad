/*
 * Owns the scenes and takes them through creation, integration, activation, unloading and removal.
 * CreateScene lists a scene that is not loaded yet; BeginIntegrateMainThread and
 * EndIntegrateMainThread enclose its integration, and the end marks it loaded. A scene becomes
 * active through ActivateScene, which puts its level managers into the manager context. Scenes
 * being integrated form a stack whose top receives new roots. Objects kept across loads are held
 * apart from the scenes, as instance IDs.
 */
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>

namespace
{
    RuntimeStatic<RuntimeSceneManager> gSceneManager(kMemSceneManager);

    void NotifyActiveSceneChanged(NorvoScene* previous, NorvoScene* next)
    {
        GlobalCallbacks::Get().activeSceneChanged.Invoke(previous, next);
    }

    bool HasPathSeparator(const char* name)
    {
        return std::strchr(name, '/') != nullptr;
    }

    std::string LastComponentOf(const NorvoStr& name)
    {
        return GetLastPathNameComponent(std::string(name.c_str(), name.size()));
    }

    // A kept object a script since moved into a scene, or put under another
    // object, is that scene's (or goes with its parent): no longer kept.
    bool JoinedASceneSinceKept(Object& object)
    {
        // Objects other than game objects, and game objects without a transform, can't have joined
        // a scene and stay kept.
        if (!object.IsDerivedFrom(Norvo::GameObject::kClassID))
            return false;
        const Transform* transform = static_cast<Norvo::GameObject&>(object).GetTransformPtr();
        return transform != nullptr && (transform->GetParent() != nullptr || transform->GetSceneInternal() != nullptr);
    }
}

RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemSceneManager), m_ActiveScene(nullptr), m_IntegrationStack(kMemSceneManager),
      m_DontDestroyOnLoad(kMemSceneManager)
{
}

RuntimeSceneManager::~RuntimeSceneManager()
{
}

// The scene starts as kNotLoaded and belongs to m_Scenes until it is removed. Creating it neither
// activates it nor puts it on the integration stack.
NorvoScene* RuntimeSceneManager::CreateScene(const NorvoStr& path, const NorvoStr& assetPath, const NorvoGUID& guid,
                                             int buildIndex)
{
    NorvoScene* scene =
        NORVO_NEW(NorvoScene, kMemSceneManager)(AllocateNextLowestInstanceID(), path, assetPath, guid, buildIndex);
    m_Scenes.push_back(scene);
    return scene;
}

// Drops the pointer from the list, the active scene and the integration stack, so that none of
// them outlives the scene. It picks no new active scene and notifies no one.
void RuntimeSceneManager::RemoveFromList(NorvoScene* scene)
{
    NorvoScene** found = std::find(m_Scenes.begin(), m_Scenes.end(), scene);
    if (found != m_Scenes.end())
        m_Scenes.erase(found);
    if (m_ActiveScene == scene)
        m_ActiveScene = nullptr;
    NorvoScene** integrating = std::find(m_IntegrationStack.begin(), m_IntegrationStack.end(), scene);
    if (integrating != m_IntegrationStack.end())
        m_IntegrationStack.erase(integrating);
}

void RuntimeSceneManager::RemoveSceneWithoutDestroyingGameObjects(NorvoScene* scene)
{
    // Compares pointer values without touching the scene, so a pointer that was already removed is
    // ignored instead of being deleted twice.
    if (std::find(m_Scenes.begin(), m_Scenes.end(), scene) == m_Scenes.end())
        return;
    RemoveFromList(scene);
    // The destructor unlinks the remaining roots, so their objects live on without a scene.
    NORVO_DELETE(scene, kMemSceneManager);
}

NorvoScene* RuntimeSceneManager::GetScene(int handle) const
{
    for (NorvoScene* scene : m_Scenes)
    {
        if (scene->GetHandle() == handle)
            return scene;
    }
    return nullptr;
}

// The match is exact, case included, unlike the one in FindSceneByName. Comparing lengths first
// keeps "Level" from matching "Level2".
NorvoScene* RuntimeSceneManager::FindSceneByPath(const char* path) const
{
    const size_t length = std::strlen(path);
    for (NorvoScene* scene : m_Scenes)
    {
        const NorvoStr& scenePath = scene->GetPath();
        if (scenePath.size() == length && std::memcmp(scenePath.data(), path, length) == 0)
            return scene;
    }
    return nullptr;
}

// A scene's name can itself hold a path, given through SetName. A query without '/' is compared
// with the last component, so "Forest" finds a scene named "Levels/Forest"; a query with '/' must
// equal the whole name. Case is ignored and the first match in list order wins.
NorvoScene* RuntimeSceneManager::FindSceneByName(const char* name) const
{
    const bool wholeNames = HasPathSeparator(name);
    for (NorvoScene* scene : m_Scenes)
    {
        const std::string compared = wholeNames ? std::string(scene->GetName().c_str()) : LastComponentOf(scene->GetName());
        if (StrICmp(compared.c_str(), name) == 0)
            return scene;
    }
    return nullptr;
}

NorvoScene* RuntimeSceneManager::FindSceneByBuildIndex(int buildIndex) const
{
    for (NorvoScene* scene : m_Scenes)
    {
        if (scene->GetBuildIndex() == buildIndex)
            return scene;
    }
    return nullptr;
}

int RuntimeSceneManager::GetLoadedSceneCount() const
{
    int count = 0;
    for (NorvoScene* scene : m_Scenes)
        count += scene->IsLoaded() ? 1 : 0;
    return count;
}

// Scenes that are still loading are included, though GetLoadedSceneCount leaves them out. Results
// are appended; the array isn't cleared.
void RuntimeSceneManager::GetLoadedScenes(dynamic_array<NorvoScene*>& scenes) const
{
    for (NorvoScene* scene : m_Scenes)
    {
        if (scene->GetLoadingState() != NorvoScene::kNotLoaded)
            scenes.push_back(scene);
    }
}

// Unknown handles are skipped, so the result can be shorter than the input and positions need not
// correspond.
void RuntimeSceneManager::GetScenes(const dynamic_array<int>& handles, dynamic_array<NorvoScene*>& scenes) const
{
    for (int handle : handles)
    {
        if (NorvoScene* scene = GetScene(handle))
            scenes.push_back(scene);
    }
}

bool RuntimeSceneManager::IsLevelManagerOwnedByScene(const GameManager* manager) const
{
    for (NorvoScene* scene : m_Scenes)
    {
        if (scene->HasLevelGameManager(manager))
            return true;
    }
    return false;
}

// While no scene is active, as during a first load, the scene being integrated stands in for it.
NorvoScene* RuntimeSceneManager::GetActiveScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    return m_IntegrationStack.empty() ? nullptr : m_IntegrationStack.back();
}

// Prefers the opposite order to GetActiveScene. With A active and B being integrated, the active
// scene is A but new roots go to B.
NorvoScene* RuntimeSceneManager::GetSceneForNewRoots() const
{
    if (!m_IntegrationStack.empty())
        return m_IntegrationStack.back();
    return m_ActiveScene;
}

// The pointer and the context are updated before the callback, so listeners already find the new
// scene and its managers in place.
void RuntimeSceneManager::ActivateScene(NorvoScene* previous, NorvoScene& next)
{
    m_ActiveScene = &next;
    next.RegisterLevelGameManagersWithManagerContext();
    NotifyActiveSceneChanged(previous, &next);
}

// Returns false for a scene that isn't loaded and also for one that is active already, so false
// doesn't have to mean an error.
bool RuntimeSceneManager::SetActiveScene(NorvoScene& scene)
{
    if (!scene.IsLoaded() || m_ActiveScene == &scene)
        return false;
    ActivateScene(m_ActiveScene, scene);
    return true;
}

// Leaves the loading state as the caller set it. Integrations may nest; the one begun last ends
// first.
void RuntimeSceneManager::BeginIntegrateMainThread(NorvoScene* scene)
{
    m_IntegrationStack.push_back(scene);
}

void RuntimeSceneManager::EndIntegrateMainThread()
{
    if (m_IntegrationStack.empty())
        return;
    NorvoScene* scene = m_IntegrationStack.back();
    // Popped before the activation below, so listeners that create roots no longer get this scene
    // through the stack.
    m_IntegrationStack.pop_back();
    scene->SetLoadingState(NorvoScene::kLoaded);
    // Just the first scene to finish takes over by itself; later ones leave the active scene alone
    // until SetActiveScene is called.
    if (m_ActiveScene == nullptr)
        ActivateScene(nullptr, *scene);
}

// A scene that isn't loaded counts as success, since there is nothing to unload, while one still
// loading is refused. The scene stays listed as kNotLoaded; UnloadAndRemoveScene is what deletes
// it.
bool RuntimeSceneManager::UnloadScene(NorvoScene* scene)
{
    if (std::find(m_Scenes.begin(), m_Scenes.end(), scene) == m_Scenes.end())
        return false;
    if (scene->GetLoadingState() == NorvoScene::kNotLoaded)
        return true;
    if (scene->GetLoadingState() == NorvoScene::kLoading)
        return false;
    // The scene itself is loaded at this point, so a count of 1 means no other scene could take
    // over.
    if (GetLoadedSceneCount() == 1)
    {
        WarningString(Format("Unloading the last scene %s(index: %d), is not supported. Please use "
                             "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
                             scene->GetPath().c_str(), scene->GetBuildIndex()));
        return false;
    }

    // The first other loaded scene takes over before anything is destroyed, so its managers are in
    // the context and listeners still receive a complete previous scene.
    if (scene == m_ActiveScene)
    {
        for (NorvoScene* other : m_Scenes)
        {
            if (other != scene && other->IsLoaded())
            {
                ActivateScene(scene, *other);
                break;
            }
        }
    }
    scene->UnloadSceneObjects();
    // Sent when the roots are gone but the level managers still exist and the scene still counts
    // as loaded.
    GlobalCallbacks::Get().didUnloadScene.Invoke(scene->GetHandle());
    scene->UnloadLevelGameManagers();
    scene->SetLoadingState(NorvoScene::kNotLoaded);
    return true;
}

bool RuntimeSceneManager::UnloadAndRemoveScene(NorvoScene* scene)
{
    // On a refusal the scene stays in the list untouched.
    if (!UnloadScene(scene))
        return false;
    RemoveSceneWithoutDestroyingGameObjects(scene);
    return true;
}

void RuntimeSceneManager::UnloadAllScenesWithoutDestroyingGameObjects()
{
    // A separate pass, so that listeners run while no scene has been deleted yet.
    for (NorvoScene* scene : m_Scenes)
    {
        if (scene->IsLoaded())
            GlobalCallbacks::Get().didUnloadScene.Invoke(scene->GetHandle());
    }

    dynamic_array<NorvoScene*> kept(kMemSceneManager);
    for (NorvoScene* scene : m_Scenes)
    {
        if (scene->GetLoadingState() == NorvoScene::kLoading)
        {
            // A scene that is loading survives, because its integration will still use the
            // pointer.
            kept.push_back(scene);
            continue;
        }
        if (scene->IsLoaded())
        {
            scene->UnloadLevelGameManagers();
            scene->ClearRoots();
        }
        NORVO_DELETE(scene, kMemSceneManager);
    }
    // Until this swap the old list holds pointers to deleted scenes, so nothing in the loop may
    // search it.
    m_Scenes.swap(kept);
    // No callback is sent. Being null lets the next EndIntegrateMainThread activate the scene it
    // finishes.
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::MergeScenes(NorvoScene& source, NorvoScene& destination)
{
    NorvoScene::RootList& roots = source.GetRoots();
    while (!roots.empty())
    {
        Transform* root = roots.front().GetData();
        // Must come before AddRootToScene, which ignores a transform that is still linked; the
        // root would stay at the front and the loop would not end.
        roots.front().RemoveFromList();
        NorvoScene::AddRootToScene(destination, *root);
    }
    // The source has no roots left, so unloading it doesn't destroy the objects just moved.
    UnloadAndRemoveScene(&source);
}

bool RuntimeSceneManager::DontDestroyOnLoad(Object& object)
{
    Norvo::GameObject* gameObject = nullptr;
    if (object.IsDerivedFrom(Norvo::GameObject::kClassID))
        gameObject = static_cast<Norvo::GameObject*>(&object);
    else if (object.IsDerivedFrom(Norvo::Component::kClassID))
        gameObject = static_cast<Norvo::Component&>(object).GetGameObjectPtr();

    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    // A component stands for its game object. A game object with no transform is accepted, as it
    // can't have a parent.
    if (gameObject == nullptr || (transform != nullptr && transform->GetParent() != nullptr))
    {
        WarningString("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.");
        return false;
    }
    m_DontDestroyOnLoad.push_back(gameObject->GetInstanceID());
    if (transform != nullptr)
    {
        // It now belongs to no scene, and must not point at one that goes.
        NorvoScene::RemoveRootFromScene(*transform, false);
        transform->SetSceneInternal(nullptr);
    }
    return true;
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(std::set<int>& instanceIDs)
{
    instanceIDs.clear();
    size_t i = 0;
    while (i < m_DontDestroyOnLoad.size())
    {
        const int instanceID = m_DontDestroyOnLoad[i];
        Object* object = InstanceIDToObject(instanceID);
        if (object == nullptr || JoinedASceneSinceKept(*object))
        {
            // The last entry fills the gap and i stays, so that entry is checked next. With 5 gone
            // from 5, 6, 7 the list becomes 7, 6 and index 0 is looked at again.
            m_DontDestroyOnLoad[i] = m_DontDestroyOnLoad.back();
            m_DontDestroyOnLoad.pop_back();
            continue;
        }
        // Adds the object itself too; an ID already in the set is not
        // followed again, so it must not be inserted first.
        CollectPPtrs(*object, &instanceIDs);
        ++i;
    }
}

NorvoScene* RuntimeSceneManager::PrepareNewBootstrapScene()
{
    NorvoScene* scene = CreateScene();
    // Activation registers the managers that exist at that moment, so they are created first.
    scene->CreateLevelGameManagers();
    scene->SetLoadingState(NorvoScene::kLoaded);
    if (m_ActiveScene != scene)
        ActivateScene(m_ActiveScene, *scene);
    return scene;
}

void RuntimeSceneManager::MarkLevelGameManagerDependencies(GarbageCollectorThreadState& state) const
{
    for (NorvoScene* scene : m_Scenes)
        scene->MarkLevelGameManagerDependencies(state);
}

RuntimeSceneManager* GetSceneManager()
{
    return gSceneManager.Get();
}

void MarkLevelGameManagerDependencies(GarbageCollectorThreadState& state)
{
    // Without a scene manager there are no scenes whose managers need marking.
    if (RuntimeSceneManager* manager = GetSceneManager())
        manager->MarkLevelGameManagerDependencies(state);
}
