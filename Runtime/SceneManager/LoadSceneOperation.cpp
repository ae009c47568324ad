/*
 * Loads a scene in two stages. Perform reads the shared assets and the scene file and sorts what
 * was loaded into two queues: m_TimeSliceQueue for assets integrated in slices, and m_AwakeQueue
 * for objects awakened together. IntegrateTimeSliced works off the first and holds activation back
 * by one step; IntegrateMainThread then activates the scene, replacing the old world or adding to
 * it according to the loading mode. The file also installs the default operation factories and
 * registers the scene managers as garbage collection roots.
 */
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/SceneUnloading.h"
#include "Runtime/PreloadManager/PreloadData.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/PreloadManager/UnloadUnusedAssetsOperation.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/SceneManager/SceneLoading.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <set>

namespace
{
    // Reading fills progress up to 0.9; the rest is granted when IntegrateMainThread has finished.
    const float kReadingMaxProgress = 0.9f;
    const int kHideFlagKeptAcrossLoad = 4;

    ProfilerInformation gIntegrateMarker("Application.LoadLevelAsync Integrate", kGroupLoading);

    // LoadProgress writes its fraction into value, and MirrorProgress passes it on to the
    // operation. Perform keeps the mirror on its stack, which is enough because the loads using it
    // end there.
    struct ProgressMirror
    {
        PreloadManagerOperation* operation;
        float value;
    };

    void MirrorProgress(Object&, void* mirror)
    {
        ProgressMirror& progress = *static_cast<ProgressMirror*>(mirror);
        progress.operation->SetProgress(progress.value);
    }

    // The objects the shared asset file's preload list names.
    void ReadPreloadList(const std::string& assetPath, dynamic_array<int>& preloadList)
    {
        PersistentManager& manager = GetPersistentManager();
        // An instance ID of 0 means there is nothing to look up, and the list stays empty.
        const int instanceID = manager.GetInstanceIDFromPathAndFileID(assetPath, 1);
        if (instanceID == 0)
            return;
        // The object table is searched under the creation lock; the lock is released before the
        // possible read from file.
        LockObjectCreation();
        Object* object = Object::IDToPointer(instanceID);
        UnlockObjectCreation();
        if (object == nullptr)
            object = manager.ReadObjectThreaded(instanceID);
        // The type is checked before the static_cast below, so an object of another class is
        // ignored.
        if (object == nullptr || !object->IsDerivedFrom(PreloadData::kClassID))
            return;
        // The bundles the list's objects come from add their runs; the
        // result is ordered for reading.
        PreloadData& preload = static_cast<PreloadData&>(*object);
        preload.GetInstanceIDArray(preloadList);
        GetAssetBundleManager().CollectPreloadData(preload.m_Dependencies, preloadList, false);
    }

    // Closes the stream of a file the load has finished with, unless the manager holds it in
    // memory or in its cache. An empty path, as for a scene without shared assets, is skipped.
    void CloseStreamUnlessHeld(PersistentManager& manager, const std::string& path)
    {
        if (!path.empty() && !manager.HasMemoryOrCachedSerializedFile(path))
            manager.UnloadStream(path, false);
    }

    PreloadManagerOperation* CreateLoadSceneOperation(NorvoScene& scene, const NorvoStr& filePath, const NorvoStr& debugName,
                                                      RuntimeSceneManager::LoadingMode mode, bool mustCompleteNextFrame)
    {
        return new LoadSceneOperation(scene, filePath, debugName, int(mode), mustCompleteNextFrame);
    }

    void MarkSceneManagersAsRoots(GarbageCollectorThreadState& state)
    {
        MarkLevelGameManagerDependencies(state);
    }

    void RegisterSceneManagerRoots(void*)
    {
        GetGarbageCollectorRootCallbacks().Register(MarkSceneManagersAsRoots);
    }

    void UnregisterSceneManagerRoots(void*)
    {
        GetGarbageCollectorRootCallbacks().Unregister(MarkSceneManagersAsRoots);
    }

    // Ties the root callback to runtime start-up and shutdown, so registering and unregistering
    // stay paired.
    RegisterRuntimeInitializeAndCleanup gSceneManagerRoots(RegisterSceneManagerRoots, UnregisterSceneManagerRoots);
}

// Filled by constant initialisation, so the factories are in place before any dynamic initialiser
// runs.
constinit HookSlot<SceneLoadOperationFactories> gSceneLoadOperationHooks(SceneLoadOperationFactories{
    CreateLoadSceneOperation, CreateUnloadUnusedAssetsOperation});

constinit HookSlot<SceneActivationHooks> gSceneActivationHooks;

LoadSceneOperation::LoadSceneOperation(NorvoScene& scene, const NorvoStr& filePath, const NorvoStr& debugName, int mode,
                                       bool mustCompleteNextFrame)
    : LoadOperation(debugName),
      m_Scene(&scene),
      m_FilePath(filePath),
      m_AwakeQueue(kMemSerialization),
      m_LoadingMode(mode),
      m_AllowSceneActivation(true),
      m_ActivationDelayedOnce(false),
      m_MustCompleteNextFrame(mustCompleteNextFrame)
{
}

LoadSceneOperation::~LoadSceneOperation()
{
}

// Reads in dependency order: the preload list's objects, then the shared asset file, then the
// scene file. Nothing is activated here; the results wait in the two queues.
void LoadSceneOperation::Perform()
{
    CountProceduralLoadStarted();
    PersistentManager& manager = GetPersistentManager();
    const std::string filePath = ToStdString(m_FilePath);
    const std::string assetPath = ToStdString(m_Scene->GetAssetPath());

    dynamic_array<int> preloadList(kMemTempAlloc);
    if (!assetPath.empty())
        ReadPreloadList(assetPath, preloadList);

    // An earlier load error of this file is logged, and loading still goes on.
    const std::string loadError = manager.GetLoadErrorMessageFromPath(filePath);
    if (!loadError.empty())
        ErrorString(loadError.c_str());

    // Global managers stored in a scene file are never read; the objects
    // that are not large assets are awakened together at activation.
    dynamic_array<int64_t> selection(kMemTempAlloc);
    // Holds positions in selection, not file IDs, because the load reports its instance IDs in the
    // order of selection. For a global manager, a time-sliced asset and a plain object, selection
    // has two entries and this holds {1}.
    dynamic_array<size_t> awakenAtActivation(kMemTempAlloc);
    {
        dynamic_array<int64_t> fileIDs(kMemTempAlloc);
        dynamic_array<int> classIDs(kMemTempAlloc);
        manager.Lock();
        manager.GetAllFileIDsAndClassIDsFromPath(filePath, fileIDs, classIDs);
        manager.Unlock();
        for (size_t i = 0; i < fileIDs.size(); ++i)
        {
            if (Object::IsClassDerivedFrom(classIDs[i], GlobalGameManager::kClassID))
                continue;
            // The size is taken before the push below, so it is the index this object is about to
            // get.
            if (!IsTimeslicableAsset(classIDs[i]))
                awakenAtActivation.push_back(selection.size());
            selection.push_back(fileIDs[i]);
        }
    }

    ProgressMirror mirror{this, 0.0f};
    LoadProgress progress;
    progress.progress = &mirror.value;
    progress.maxProgress = kReadingMaxProgress;
    // The total covers the preload list and the selected scene objects; objects of the shared
    // asset file are not counted in it.
    progress.totalItems = float(preloadList.size() + selection.size());
    progress.AddCallback(AddToTimeSliceAwakeFromLoadQueueProgressCallback, &m_TimeSliceQueue);
    progress.AddCallback(MirrorProgress, &mirror);

    manager.LoadObjectsThreaded(preloadList.data(), int(preloadList.size()), progress);
    if (!assetPath.empty())
        manager.LoadFileCompletelyThreaded(assetPath, nullptr, nullptr, -1, false, progress);
    // Takes over the shared assets' slices before the scene file is read; the scene's own follow
    // in a second extraction below.
    manager.ExtractTimeSliceAwakeFromLoadQueue(m_TimeSliceQueue);

    // The lock is held from reading the scene to closing the streams, so the extraction of the
    // awake queue belongs to the same locked section as the load that filled it.
    manager.Lock();
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    // Starts at 0 so that an entry the load does not fill can be recognised and left out below.
    instanceIDs.resize_initialized(selection.size(), 0);
    if (!selection.empty())
        manager.LoadFileCompletelyThreaded(filePath, selection.data(), instanceIDs.data(), int(selection.size()), true, progress);

    dynamic_array<int> atActivation(kMemTempAlloc);
    for (size_t position : awakenAtActivation)
    {
        if (instanceIDs[position] != 0)
            atActivation.push_back(instanceIDs[position]);
    }
    // Moves just the objects chosen for activation into m_AwakeQueue; the time-sliced ones are
    // fetched by the next call.
    manager.ExtractAwakeFromLoadQueue(atActivation.data(), atActivation.size(), m_AwakeQueue);
    manager.ExtractTimeSliceAwakeFromLoadQueue(m_TimeSliceQueue);

    CloseStreamUnlessHeld(manager, filePath);
    CloseStreamUnlessHeld(manager, assetPath);
    manager.Unlock();
    SetProgress(kReadingMaxProgress);
}

// Returns true when activation may follow. Once the base class reports its slices done, a
// performed operation gets one more false and then true on the next call.
bool LoadSceneOperation::IntegrateTimeSliced(int milliseconds)
{
    if (!LoadOperation::IntegrateTimeSliced(milliseconds))
        return false;
    // Activation never comes in the step that finished the last slice.
    if (m_ActivationDelayedOnce || GetStatus() != kStatusPerformed)
        return true;
    m_ActivationDelayedOnce = true;
    return false;
}

// Activates the loaded scene between the scene manager's begin and end calls. Progress reaches 1
// and didLoadScene fires after the awake queue has been emptied, so listeners see a finished load.
void LoadSceneOperation::IntegrateMainThread()
{
    RuntimeSceneManager& scenes = *GetSceneManager();
    scenes.BeginIntegrateMainThread(m_Scene);
    LoadOperation::IntegrateMainThread();

    switch (m_LoadingMode)
    {
        case RuntimeSceneManager::kLoadSceneSingle:
        {
            PROFILER_AUTO(gIntegrateMarker);
            PlayerLoadSceneFromThread();
            break;
        }
        case RuntimeSceneManager::kLoadSceneFirstScene:
        {
            PROFILER_AUTO(gIntegrateMarker);
            PlayerLoadSceneFromThread();
            // For the first scene the physics manager is awakened once more, after the scene's
            // objects, if there is one.
            if (Object* physics = GetManagerPtrFromContext(ManagerContext::kPhysicsManager))
                physics->AwakeFromLoad(kAwakeDefault);
            break;
        }
        // These modes leave the loaded world in place: no unloading, no input reset and no
        // level-loaded message.
        case RuntimeSceneManager::kLoadSceneAdditive:
        case kLoadSceneAwakeOnly:
        {
            PROFILER_AUTO(gIntegrateMarker);
            m_AwakeQueue.RegisterObjectInstanceIDs();
            CompleteAwakeSequence();
            break;
        }
        default:
            break;
    }

    scenes.EndIntegrateMainThread();
    m_AwakeQueue.Clear();
    LoadOperation::IntegrateMainThread();
    SetProgress(1.0f);
    // Modes numbered above kLoadSceneSingleAfterFirst finish without this callback.
    if (m_LoadingMode <= RuntimeSceneManager::kLoadSceneSingleAfterFirst)
        GlobalCallbacks::Get().didLoadScene.Invoke(m_Scene->GetHandle(), m_LoadingMode);
}

// Replaces the current world. The steps depend on their order: protect the kept objects, unload,
// lift the protection, reset input, register and awaken the new objects, and then announce the
// scene.
void LoadSceneOperation::PlayerLoadSceneFromThread()
{
    RuntimeSceneManager& scenes = *GetSceneManager();
    std::set<int> kept;
    scenes.CollectDontDestroyOnLoadObjects(kept);

    // The kept objects carry hide flag 4 while the world is emptied, so the
    // unloading passes them by.
    dynamic_array<int> flagged(kMemTempAlloc);
    for (int instanceID : kept)
    {
        // In the object table, or loadable from its file.
        Object* object = InstanceIDToObject(instanceID);
        // An object that already has the flag is not recorded, so the later loop does not take
        // away a flag it had before. Flags 1 become 5 and return to 1, while flags 4 stay 4
        // throughout.
        if (object == nullptr || (object->GetHideFlags() & kHideFlagKeptAcrossLoad) != 0)
            continue;
        object->SetHideFlagsObjectOnly(object->GetHideFlags() | kHideFlagKeptAcrossLoad);
        flagged.push_back(instanceID);
    }

    if (IAudio* audio = GetIAudio())
        audio->PauseVideoTextures();
    UnloadGameScene();

    for (int instanceID : flagged)
    {
        // Looked up again by ID, because a pointer taken before the unloading might no longer be
        // valid. Here a missing object is skipped, not loaded.
        if (Object* object = Object::IDToPointer(instanceID))
            object->SetHideFlagsObjectOnly(object->GetHideFlags() & ~kHideFlagKeptAcrossLoad);
    }

    // The hook is optional. It runs after the old scene is gone and before the new objects awaken,
    // so they start with input already reset.
    if (const auto resetInput = gSceneActivationHooks.Get().resetInput)
        resetInput();
    // The new objects' IDs are registered after the unloading and before the awakening.
    m_AwakeQueue.RegisterObjectInstanceIDs();
    CompleteAwakeSequence();
    if (const auto cleanupAfterLoad = gSceneActivationHooks.Get().cleanupAfterLoad)
        cleanupAfterLoad();

    MessageData buildIndex;
    buildIndex.SetData(m_Scene->GetBuildIndex(), kMessageParamInt);
    // Sent after the awake sequence, so the new scene's objects are awake when the build index
    // reaches them.
    SendMessageToEveryone(kSceneWasLoaded, buildIndex);
    // The level-loaded callbacks.
    GlobalCallbacks::Get().loadSceneFromThread.Invoke();
    if (TimeManager* time = GetTimeManagerPtr())
        time->DidFinishLoadingScene();
}

// Shared by the replacing and the additive modes. Level managers are taken out of the queue first,
// and the two callbacks enclose the awakening, both receiving the same queue.
void LoadSceneOperation::CompleteAwakeSequence()
{
    m_Scene->ExtractLevelGameManagers(m_AwakeQueue);
    // Additive and awake-only loads do not register their level managers, so those of the running
    // world stay current.
    if (m_LoadingMode != RuntimeSceneManager::kLoadSceneAdditive && m_LoadingMode != kLoadSceneAwakeOnly)
        m_Scene->RegisterLevelGameManagersWithManagerContext();
    GlobalCallbacks::Get().willCompleteAwakeSequence.Invoke(m_Scene->GetHandle(), m_AwakeQueue, m_LoadingMode);
    m_AwakeQueue.PersistentManagerAwakeFromLoad();
    GlobalCallbacks::Get().didCompleteAwakeSequence.Invoke(m_Scene->GetHandle(), m_AwakeQueue, m_LoadingMode);
}
