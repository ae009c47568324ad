/*
 * Brings the engine up in two stages and takes it down again, with the destruction of the scene's
 * objects for loading in between. The stage without graphics registers classes and loads modules;
 * the graphics stage creates the device and what needs it, then sets a flag that makes a repeated
 * call return at once. Destruction gathers instance IDs first and looks each one up again before
 * acting, so an object that went meanwhile is skipped. CleanupEngine runs the full tear-down,
 * objects first and the device after the modules, while DestroyWorld removes scene game objects
 * and leaves the engine running.
 */
#include "Runtime/Application/EngineInitialization.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Misc/BackgroundJobQueue.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Application/PlayerNotifications.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebugger.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerRemote.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SkyboxGenerator.h"
#include "Runtime/Profiler/MemoryProfilerStats.h"
#include "Runtime/Profiler/MemorySnapshots.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/ObjectMemoryProfiler.h"
#include "Runtime/Profiler/ProfilerConnection.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationSetup.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/PrismalModule.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "PlatformDependent/OSX/WindowMode/DisplayManager.h"
#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "Runtime/Application/PlayerInput.h"
#include "Runtime/Application/PlayerStartup.h"
#include "Runtime/Application/ProfilerGPUTimerDevice.h"
#include "Runtime/Application/ProfilerRenderThreadControl.h"
#include "Runtime/Application/ProfilerStatsCollection.h"
#include "Runtime/Application/Screenshot.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration/RegisterAllClasses.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDHashMap.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/FloatExceptions.h"
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/Misc/BuildInfo.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogUtility.h"
#include "Runtime/Utilities/Word.h"
#include "PlatformDependent/OSX/Cursors.h"
#include "Runtime/Application/PlayerPause.h"
#include "Runtime/VR/VRModule.h"
#include "Runtime/VR/VRSplashScreen.h"
#include "Runtime/Misc/SceneUnloading.h"

namespace
{
    // Set near the end of a successful InitializeEngineGraphics and cleared by
    // CleanupEngineGraphics. Both test it first, so a repeated call of either returns true without
    // doing any work.
    bool g_sIsEngineGraphicsInitialized = false;
    const int kHideFlagSkippedByFirstPass = 4;
    // Highest manager slot that CleanupAllObjects empties on its way down to 1. A manager in a
    // higher slot would still be deleted by the last object pass, but its slot would keep the old
    // pointer, so this value has to grow with the slots in use.
    const int kLastContextManagerIndex = 26;
    const int kDelayedCallAfterLoad = 16;

    ProfilerInformation gCollectGameObjects("CollectGameObjects", kGroupLoading);

    // Persistent game objects are left out here and go in the later passes of CleanupAllObjects,
    // which do not ask about persistence.
    bool IsSceneCandidate(Object& object) { return !object.IsPersistent(); }
    // A bit of the flag word: kept objects and objects a script made with
    // DontSave or HideAndDontSave carry it beside their other bits.
    bool HasSkippedHideFlag(Object& object)
    {
        // A mask rather than a comparison, since flags are combined: 52 is 32 + 16 + 4 and gives
        // 4, so it is skipped, while 8 gives 0 and is not.
        return (object.GetHideFlags() & kHideFlagSkippedByFirstPass) != 0;
    }

    // One pass over the objects alive when it starts; each is looked up
    // again because destroying one can take others with it.
    template<class Selects, class Act>
    void ObjectPass(Selects selects, Act act)
    {
        // The IDs are copied before the first act because destroying an object changes the table
        // they come from. Objects created during the pass are not in the copy and are not visited.
        dynamic_array<int> ids(kMemTempAlloc);
        CollectAllInstanceIDs(ids);
        for (int id : ids)
        {
            Object* object = Object::IDToPointer(id);
            // The selection runs right before the act, not while the IDs are gathered, so it
            // judges the flags and persistence the object has at that moment.
            if (object != nullptr && selects(*object))
                act(object);
        }
    }

    // Accepts derived classes too. DestroyWorldObjects relies on this test before it casts an
    // Object to a GameObject.
    bool IsGameObject(Object& object) { return object.IsDerivedFrom(Norvo::GameObject::kClassID); }
    bool IsGameManager(Object& object) { return object.IsDerivedFrom(GameManager::kClassID); }

    void DestroyHighLevel(Object* object) { DestroyObjectHighLevel(object, true); }
    void DeleteObject(Object* object) { delete_object_internal(object); }

    // A full collection of the script heap, when a script runtime runs.
    void CollectScriptGarbage()
    {
        if (scripting_domain_get() != nullptr)
            scripting_gc_collect(scripting_gc_maxgeneration());
    }
}

void DestroySceneGameObjects(bool keepHideFlag4)
{
    // The flag is read from the object itself, not from its parents: a plain child of a flagged
    // root is destroyed while the root stays. A flagged child of a plain root still goes, because
    // destroying the root takes its children along.
    if (keepHideFlag4)
        ObjectPass([](Object& o) { return IsGameObject(o) && IsSceneCandidate(o) && !HasSkippedHideFlag(o); }, DestroyHighLevel);
    else
        ObjectPass([](Object& o) { return IsGameObject(o) && IsSceneCandidate(o); }, DestroyHighLevel);
}

void CollectAllInstanceIDs(dynamic_array<int>& ids)
{
    // Without a table there are no objects to list, and ids stays as the caller passed it. IDs are
    // appended and earlier contents are kept, so a caller who wants just this result passes an
    // empty array.
    if (Object::ms_IDToPointer == nullptr)
        return;
    for (const auto& entry : *Object::ms_IDToPointer)
        ids.push_back(entry.first);
}

void StartDevelopmentHostLinkForDebugBuild(const std::string& dataFolder)
{
    // Null settings end the call without an error, so it has an effect only once the settings are
    // loaded. The IsInitialized test keeps a link that InitializeEngineNoGraphics already started
    // from being set up a second time.
    const BuildSettings* settings = GetBuildSettingsPtr();
    if (settings == nullptr || !settings->isDebugBuild || PlayerConnection::IsInitialized())
        return;
    PlayerConnection::Initialize(dataFolder, false, true);
    ProfilerConnection::Initialize();
    FrameDebugger::InitializeRemote();
}

bool InitializeEngineNoGraphics()
{
    // Comes first so that the steps below already run on a thread known as the main one.
    CurrentThread::SetMainThread();
    PlayerConnection::Initialize(SelectDataFolder(), false);
    InstallPlayerConnectionLogging(true);
    InitializeMemoryProfilerStats();
    NorvoProfiler::Initialize();
    InstallProfilerStatsCollection();
    InstallProfilerRenderThreadControl();
    InstallProfilerGPUTimerDevice();
    ProfilerConnection::Initialize();
    ProfilerConnection::MemoryReportProviders memoryReports;
    memoryReports.snapshot = MemorySnapshots::CaptureMemorySnapshot;
    memoryReports.objectReport = ObjectMemoryProfiler::TakeMemorySnapshot;
    gProfilerMemoryReportHooks.Install(memoryReports);
    profiler::InitializeProfilerInstrumentation();
    FrameDebugger::Initialize();
    InitializeBatchDelete();
    // Registration precedes InitializeAllClasses, which works on the registered classes. The
    // per-class callbacks follow much later, at the end of this stage and in the graphics stage.
    RegisterAllClasses();
    Object::InitializeAllClasses();
    InitializeAsyncReadManager();
    Norvo::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    RenderBufferManager::InitRenderBufferManager();
    ModuleManager::Get().Load();
    // The script runtime started before the modules were loaded.
    if (scripting_domain_get() != nullptr)
        RunModuleInternalCallRegistrations();
    // The VR module sits below the player core: it pauses through these.
    VRPlayerPauseHooks vrPause;
    // The hooks exchange the pause state as a plain int, so the casts to and from PlayerPause stay
    // on this side. Both hook sets are installed before RunModuleInitializations, so a module can
    // use them from its own initialization on.
    vrPause.setPause = [](int state) { SetPlayerPause(static_cast<PlayerPause>(state), true); };
    vrPause.getPause = [] { return static_cast<int>(GetPlayerPause()); };
    gVRPlayerPauseHooks.Install(vrPause);
    VRSplashHooks vrSplash;
    vrSplash.startFirstScene = &PlayerStartFirstScene;
    vrSplash.unloadGameScene = &UnloadGameScene;
    gVRSplashHooks.Install(vrSplash);
    RunModuleInitializations();
    InitScreenManager();
    NorvoDisplayManager_Initialize();
    InitFloatExceptions();
    PlayerInput::SetShouldQuit(false);
    InputInit();
    Object::CallInitializeClass();
    return true;
}

bool InitializeEngineGraphics(bool batchMode)
{
    // The test comes before the version line is printed, so a second call leaves no trace in the
    // log.
    if (g_sIsEngineGraphicsInitialized)
        return true;
    printf_console("Initialize engine version: %s\n", Format("%s (%s)", kSerializedFileEngineVersion, kNorvoRevision).c_str());
    SetGraphicsBatchMode(batchMode);
    // On failure the flag is still false: a later call starts again from the top, and
    // CleanupEngineGraphics has nothing to do.
    if (!InitializeGfxDevice(0))
        return false;
    NorvoGfxInitedCallback();
    CreateJobSystem();
    InitPrismal();
    // The render settings generate the built-in textures here.
    Object::CallPostInitializeClass();
    Norvo::GameObject::InitializeMessageHandlers();
    BuiltinResourceManager::InitializeAllResources();
    Shader::LoadDefaultShaders();
    // Render-node jobs fall back to the default material for empty slots:
    // it is made here, on the main thread, so that they only read it.
    Norvo::Material::GetDefault();
    // Preloaded shaders are warmed up after the device, the built-in resources and the default
    // shaders exist. Without graphics settings the step is skipped and the start still succeeds.
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        settings->WarmupPreloadedShaders();
    // Set before the callbacks run, so that a callback asking IsEngineGraphicsInitialized gets
    // true and one calling InitializeEngineGraphics returns at once instead of starting over.
    g_sIsEngineGraphicsInitialized = true;
    GlobalCallbacks::Get().initializedEngineGraphics.Invoke();
    return true;
}

bool IsEngineGraphicsInitialized() { return g_sIsEngineGraphicsInitialized; }

bool CleanupEngineGraphics()
{
    if (!g_sIsEngineGraphicsInitialized)
        return true;
    // Resources, textures and shaders are released while the device still exists, because they may
    // hold device objects; the device goes last.
    GetBuiltinResourceManager().DestroyAllResources();
    builtintex::CleanupBuiltinTextures();
    CleanupShaders();
    DestroyGfxDevice();
    g_sIsEngineGraphicsInitialized = false;
    return true;
}

void CleanupEngine()
{
    // Rendering is finished before any object is deleted, so that work still under way does not
    // read objects that are gone. The device may be null when the graphics stage did not run.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->FinishRendering();
    CleanupAllObjects();
    // Classes are cleaned up after their last objects have been deleted, since deletion still
    // needs the class data.
    Object::CleanupAllClasses();
    RunModuleCleanups();
    SkyboxGenerator::ReleaseSkyboxVertexBuffers();
    RenderBufferManager::CleanupRenderBufferManager();
    CleanupEngineGraphics();
    CleanupBatchDelete();
    GetBackgroundJobQueue().Shutdown();
    // The job system outlives the graphics clean-up and the background queue, either of which may
    // still have jobs to finish.
    DestroyJobSystem();
    Cursors::CleanupCursors();
    ReleaseScreenManager();
    // Pending repeat counts are written while the log handlers are still installed; after the next
    // two calls they would have nowhere to go.
    SayRepeatedLogEntryCounts();
    InstallPlayerConnectionLogging(false);
    ReleaseLogHandlers();
    NorvoProfiler::Cleanup();
    CleanupMemoryProfilerStats();
}

void CleanupAllObjects()
{
    GlobalCallbacks::Get().cleanupAllObjects.Invoke();

    DestroySceneGameObjects(true);
    DestroySceneGameObjects(false);

    // Creation stays locked until the end of the function. The passes below work on copied ID
    // lists, so an object made by a destructor halfway through would escape the pass that is
    // running.
    LockObjectCreation();
    if (TextRendering::ITextRendering* textRendering = TextRendering::GetITextRendering())
        textRendering->TMGenFlush();
    RenderBufferManager::Cleanup();
    Prismal::Pass::DidClearAllTempRenderTextures();

    // Persistence is not tested from here on, so loaded assets go as well. Managers are held back
    // because the objects being deleted may still use them.
    ObjectPass([](Object& o) { return !IsGameManager(o) && !HasSkippedHideFlag(o); }, DeleteObject);
    ObjectPass([](Object& o) { return !IsGameManager(o); }, DeleteObject);

    PersistentManager* persistentManager = GetPersistentManagerPtr();
    // Managers go in descending slot order, from 26 down to 1, so one in a low slot is still there
    // while those above it are deleted.
    for (int index = kLastContextManagerIndex; index >= 1; --index)
    {
        Object* manager = GetManagerPtrFromContext(index);
        if (manager == nullptr)
            continue;
        // Done before the deletion because it needs the instance ID, which is read from the
        // manager itself.
        if (persistentManager != nullptr)
            persistentManager->MakeObjectUnpersistent(manager->GetInstanceID(), kDontDestroyFromFile);
        delete_object_internal(manager);
        // Emptied at once, so that managers deleted later in the loop find null here and not a
        // dangling pointer.
        SetManagerPtrInContext(index, nullptr);
    }
    // Takes whatever is left, such as a game manager that sat in none of the slots the loop
    // visited.
    ObjectPass([](Object&) { return true; }, DeleteObject);
    // Nothing may read the deleted player settings afterwards.
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);

    Norvo::Material::ReleaseAllMaterialsPropertySheets();
    FinishAllCaptureScreenshot();
    FrameDebugger::Cleanup();
    UnlockObjectCreation();
}

void CollectSceneGameObjects(dynamic_array<int>& ids)
{
    PROFILER_AUTO(gCollectGameObjects);
    dynamic_array<int> all(kMemTempAlloc);
    CollectAllInstanceIDs(all);
    for (int id : all)
    {
        // IDs are handed out instead of pointers, so DestroyWorldObjects can tell when an entry
        // has already gone with its parent.
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && IsGameObject(*object) && IsSceneCandidate(*object) && !HasSkippedHideFlag(*object))
            ids.push_back(id);
    }
}

void DestroyWorldObjects(const dynamic_array<int>& ids)
{
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr || !IsGameObject(*object))
            continue;
        // The first loop takes roots, which carry their children with them. An object with a
        // parent is put off, even if that parent is not in the list.
        Transform* transform = static_cast<Norvo::GameObject*>(object)->GetTransformPtr();
        if (transform == nullptr || transform->GetParent() == nullptr)
            DestroyObjectHighLevel(object, false);
    }
    // Picks up what the roots did not take. With R, its child C, and K under a flagged root that
    // is not in ids, the first loop destroys R and C; here C looks up as null and K is destroyed.
    for (int id : ids)
    {
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object, false);
    }
    GlobalCallbacks::Get().didDestroyWorld.Invoke();
}

void DestroyWorld(bool)
{
    dynamic_array<int> ids(kMemTempAlloc);
    CollectSceneGameObjects(ids);
    DestroyWorldObjects(ids);
    // The game objects are already gone at this point, so the scene manager has just its scenes to
    // unload.
    if (RuntimeSceneManager* scenes = GetSceneManager())
        scenes->UnloadAllScenesWithoutDestroyingGameObjects();
}

void CleanupAfterLoad()
{
    // Callbacks run before the script collection below, so references they drop can be collected
    // in the same call. The later steps check their manager or device for null and are skipped
    // without it.
    GlobalCallbacks::Get().cleanupAfterLoad.Invoke();
    RenderBufferManager::GarbageCollect(0);
    if (GfxDevice* device = GetGfxDevicePtr())
        device->InvalidateState();
    ClearRepeatingLogMessageState();
    CollectScriptGarbage();
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->UpdateAllRenderers();
    if (Object* physics = GetManagerPtrFromContext(ManagerContext::kPhysicsManager))
        physics->AwakeFromLoad(kAwakeDefault);
    if (DelayedCallManager* delayedCalls = GetDelayedCallManager())
        delayedCalls->Update(kDelayedCallAfterLoad);
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplySettings(-1, false);
}
