#pragma once
// The engine-wide events, one callback array each, in a fixed order. The
// owner of an event invokes its array; modules register into it while they
// initialise and unregister while they clean up (main thread only).
//
// Each array has the signature its owner invokes it with; events invoked
// with nothing, events whose owner the engine does not have and the unused
// slots that keep the order take no arguments.
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Utilities/LogAssert.h"

class AwakeFromLoadQueue;
class BaseRenderer;
class Camera;
class NorvoScene;
struct IndexList;
struct RendererCullData;

struct GlobalCallbacks
{
    typedef void (*PlainCallback)();
    typedef void (*PauseCallback)(bool paused);
    typedef void (*LogMessageCallback)(const char* message, const char* stackTrace, LogType type, bool isMainThread);
    typedef void (*DeviceEventCallback)(int eventType);
    typedef void (*SceneUnloadedCallback)(int sceneHandle);
    typedef void (*ActiveSceneChangedCallback)(NorvoScene* previous, NorvoScene* next);
    // Around the awake of a loaded scene's objects: the scene's handle, its
    // awake queue and the loading mode.
    typedef void (*SceneAwakeCallback)(int sceneHandle, AwakeFromLoadQueue& queue, int loadingMode);
    // A load done: the scene loaded (and active, for a single load), its
    // objects awake and not yet started; the scene manager's loading mode.
    typedef void (*SceneLoadedCallback)(int sceneHandle, int loadingMode);

    // A camera's visible index lists and renderer lists, five of each.
    typedef void (*CullingOutputReadyCallback)(const IndexList* visible, const RendererCullData* lists);
    // The visible renderers of one renderer type.
    typedef void (*RendererCullingOutputCallback)(BaseRenderer** renderers, int count, const Camera* camera);
    // The camera a stand-alone render draws.
    typedef void (*CameraCallback)(Camera* camera);

    enum { kRendererTypeCallbackCount = 11 };

    CallbackArray<PlainCallback> loadSceneFromThread;           // 0
    CallbackArray<PlainCallback> didReloadMonoDomain;           // 1
    CallbackArray<SceneUnloadedCallback> didUnloadScene;        // 2
    CallbackArray<PlainCallback> didDestroyWorld;               // 3
    CallbackArray<PlainCallback> preloadManagerRun;             // 4
    CallbackArray<SceneAwakeCallback> willCompleteAwakeSequence;  // 5
    CallbackArray<SceneAwakeCallback> didCompleteAwakeSequence;   // 6
    CallbackArray<PlainCallback> garbageCollectSharedAssets;    // 7
    CallbackArray<PlainCallback> cleanupAfterLoad;              // 8
    CallbackArray<PlainCallback> unused9;                       // 9
    CallbackArray<PlainCallback> initializedEngineNoGraphics;   // 10
    CallbackArray<PlainCallback> initializeGfxDevice;           // 11
    CallbackArray<PlainCallback> initializedEngineGraphics;     // 12
    CallbackArray<PlainCallback> cleanupAllObjects;             // 13
    CallbackArray<PlainCallback> unloadMonoDomain;              // 14: registered into, never run by the player
    CallbackArray<PlainCallback> unused15;                      // 15
    CallbackArray<PlainCallback> unused16;                      // 16
    CallbackArray<PlainCallback> didLoadMonoDomain;             // 17: registered into, never run by the player
    CallbackArray<PauseCallback> playerPauseChanged;            // 18
    CallbackArray<PlainCallback> playerShutdown;                // 19
    CallbackArray<PlainCallback> unused20;                      // 20
    CallbackArray<PlainCallback> exitPlayMode;                  // 21: the sound manager restores changed clips
    CallbackArray<PlainCallback> engineServicesRegistered;      // 22: registered into, never invoked
    CallbackArray<PlainCallback> beforeCameraRender;            // 23
    CallbackArray<PlainCallback> beforeStandaloneCameraRender;  // 24
    CallbackArray<CullingOutputReadyCallback> afterCullingOutputReady;  // 25
    // 26 to 36, indexed by renderer type (trail 6, line 7, particle system 8).
    CallbackArray<RendererCullingOutputCallback> rendererCullingOutputReady[kRendererTypeCallbackCount];
    CallbackArray<LogMessageCallback> logMessage;               // 37: every message of DebugStringToFile
    CallbackArray<ActiveSceneChangedCallback> activeSceneChanged;  // 38
    CallbackArray<DeviceEventCallback> graphicsDeviceEvent;     // 39
    // In a camera's stand-alone render, after the canvas slots and before
    // culling: the canvases hand that camera their geometry.
    CallbackArray<CameraCallback> standaloneCameraRender;       // 40
    CallbackArray<SceneLoadedCallback> didLoadScene;            // 41

    static GlobalCallbacks& Get();
};
