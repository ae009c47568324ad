#include "PlatformDependent/OSX/StartupProbe/InstalledRecords.h"
#include "Platform/AppKit/PlatformWindow.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/HID/HIDUtilities.h"
#include "PlatformDependent/OSX/Cursors.h"
#include "PlatformDependent/OSX/GLContextOSX.h"
#include "PlatformDependent/OSX/Input/KeyboardInput.h"
#include "PlatformDependent/OSX/Input/MouseInput.h"
#include "PlatformDependent/OSX/SystemLog.h"
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "PlatformDependent/OSX/WindowMode/DisplayManager.h"
#include "PlatformDependent/OSX/WindowMode/PlayerCursorHost.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSX.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"
#include "PlatformDependent/OSX/WindowMode/ShellGfxDevice.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/Animation/AnimatorSampleHook.h"
#include "Runtime/Animation/AnimatorUpdatePipeline.h"
#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/Audio/MovieAudioHooks.h"
#include "Runtime/Audio/VideoTextureHooks.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Bindings/ApplicationBindingServices.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/ReflectionProbeAnchor.h"
#include "Runtime/Camera/RenderLoops/DoRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RendererSceneOcclusionLink.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/CloudWebServices/CloudServiceHandler.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/CollisionMeshData.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Export/WWWCurl.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Geometry/TextureAtlasAccess.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceReload.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/RenderTextureFormatLookup.h"
#include "Runtime/GfxDevice/opengl/ErrorCheckGL.h"
#include "Runtime/GfxDevice/opengl/GraphicsContextGL.h"
#include "Runtime/GfxDevice/threaded/FrameDebuggerRecording.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Substance/SubstanceEngineHooks.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureLimits.h"
#include "Runtime/IMGUI/GUIWindowHooks.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/AdsIdHandler.h"
#include "Runtime/Misc/ApplicationInfo.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/PluginGraphicsDevice.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Misc/SceneUnloading.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourTransferHooks.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerRemote.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerConnection.h"
#include "Runtime/Profiler/ProfilerObjectStats.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/SceneLoading.h"
#include "Runtime/Scripting/Backend/InternalCallRecorder.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/GrabPassState.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/ScriptingStringHooks.h"
#include "Runtime/Utilities/Stacktrace.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include "Runtime/VR/VRModule.h"
#include "Runtime/VR/VRSplashScreen.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "Runtime/WebRequest/NorvoWebRequestManager.h"
#include <cstddef>

namespace startupprobe
{
    namespace
    {
        // Any field, as a value to compare.
        using AnyFunction = void (*)();

        template<class Record>
        struct FieldOf
        {
            const char* name;
            AnyFunction (*read)(const Record& record);
        };

        template<class Pointer>
        struct MemberOf;
        template<class Class, class Member>
        struct MemberOf<Member Class::*>
        {
            using Record = Class;
        };

        template<auto Member>
        FieldOf<typename MemberOf<decltype(Member)>::Record> Field(const char* name)
        {
            using Record = typename MemberOf<decltype(Member)>::Record;
            return {name, [](const Record& record) { return reinterpret_cast<AnyFunction>(record.*Member); }};
        }

#define NORVO_FIELD(Record, field) Field<&Record::field>(#field)

        // record null: nothing installed (a pointer slot left empty). A
        // field counts as filled when it is set and differs from the
        // record's built-in one, when there is one.
        template<class Record, size_t N>
        InstalledRecord StructRecord(const char* name, const Record* record, const FieldOf<Record> (&fields)[N],
                                     const Record* builtIn = nullptr)
        {
            static_assert(sizeof(Record) == N * sizeof(AnyFunction), "every field of the record has its line here");
            InstalledRecord installed;
            installed.name = name;
            for (const FieldOf<Record>& field : fields)
            {
                const AnyFunction value = record != nullptr ? field.read(*record) : nullptr;
                const bool filled = value != nullptr && (builtIn == nullptr || value != field.read(*builtIn));
                installed.fields.push_back({field.name, filled});
                installed.filled = installed.filled || filled;
            }
            return installed;
        }

        // A function, or an interface or table pointer read as a whole.
        InstalledRecord WholeRecord(const char* name, bool filled)
        {
            InstalledRecord installed;
            installed.name = name;
            installed.filled = filled;
            return installed;
        }

        InstalledRecord UnreadRecord(const char* name)
        {
            InstalledRecord installed;
            installed.name = name;
            installed.readable = false;
            return installed;
        }

        void ReadHookSlots(std::vector<InstalledRecord>& records)
        {
            records.push_back(
                WholeRecord("gAlertPresenterHook", gAlertPresenterHook.Get() != gAlertPresenterHook.BuiltIn()));
            records.push_back(
                WholeRecord("gAnimatorSampleHook", gAnimatorSampleHook.Get() != gAnimatorSampleHook.BuiltIn()));
            records.push_back(WholeRecord("gAnisoLimitHook", gAnisoLimitHook.Get() != gAnisoLimitHook.BuiltIn()));
            records.push_back(StructRecord("gApplicationBindingHooks", &gApplicationBindingHooks.Get(),
                                           {NORVO_FIELD(ApplicationBindingServices, getTargetFrameRate),
                                            NORVO_FIELD(ApplicationBindingServices, setTargetFrameRate),
                                            NORVO_FIELD(ApplicationBindingServices, queueScreenshot),
                                            NORVO_FIELD(ApplicationBindingServices, setRunInBackground),
                                            NORVO_FIELD(ApplicationBindingServices, dataPath),
                                            NORVO_FIELD(ApplicationBindingServices, streamingAssetsPath),
                                            NORVO_FIELD(ApplicationBindingServices, persistentDataPath),
                                            NORVO_FIELD(ApplicationBindingServices, temporaryCachePath)}));
            records.push_back(
                WholeRecord("gApplyBlendShapesHook", gApplyBlendShapesHook.Get() != gApplyBlendShapesHook.BuiltIn()));
            records.push_back(StructRecord("gAsyncUploadTextureHooks", gAsyncUploadTextureHooks.Get(),
                                           {NORVO_FIELD(AsyncUploadTextureHooks, upload),
                                            NORVO_FIELD(AsyncUploadTextureHooks, scaleAndPad),
                                            NORVO_FIELD(AsyncUploadTextureHooks, objectFence)},
                                           gAsyncUploadTextureHooks.BuiltIn()));
            records.push_back(WholeRecord("gAtlasImageServicesHook",
                                          gAtlasImageServicesHook.Get() != gAtlasImageServicesHook.BuiltIn()));
            records.push_back(WholeRecord("gBatchRendererInfoHook",
                                          gBatchRendererInfoHook.Get() != gBatchRendererInfoHook.BuiltIn()));
            records.push_back(
                WholeRecord("gCachedSerializationDataDeleterHook", gCachedSerializationDataDeleterHook.Get() !=
                                                                       gCachedSerializationDataDeleterHook.BuiltIn()));
            records.push_back(
                WholeRecord("gCameraIntermediateRenderersHook",
                            gCameraIntermediateRenderersHook.Get() != gCameraIntermediateRenderersHook.BuiltIn()));
            records.push_back(StructRecord("gCameraRenderingHooks", &gCameraRenderingHooks.Get(),
                                           {NORVO_FIELD(CameraRenderingHooks, cull),
                                            NORVO_FIELD(CameraRenderingHooks, doRenderLoop),
                                            NORVO_FIELD(CameraRenderingHooks, renderSceneDepthPass),
                                            NORVO_FIELD(CameraRenderingHooks, renderSceneShaderReplacement),
                                            NORVO_FIELD(CameraRenderingHooks, needsScreenSpaceShadowDepth),
                                            NORVO_FIELD(CameraRenderingHooks, executeCameraEvent),
                                            NORVO_FIELD(CameraRenderingHooks, fireCameraScriptCallback),
                                            NORVO_FIELD(CameraRenderingHooks, getSkyboxMaterial),
                                            NORVO_FIELD(CameraRenderingHooks, renderSkybox),
                                            NORVO_FIELD(CameraRenderingHooks, setBillboardShaderProps),
                                            NORVO_FIELD(CameraRenderingHooks, renderWithBillboardShaderProps),
                                            NORVO_FIELD(CameraRenderingHooks, renderFlareLayer),
                                            NORVO_FIELD(CameraRenderingHooks, renderGUILayer),
                                            NORVO_FIELD(CameraRenderingHooks, syncCullResults),
                                            NORVO_FIELD(CameraRenderingHooks, beginCameraRender),
                                            NORVO_FIELD(CameraRenderingHooks, endCameraRender),
                                            NORVO_FIELD(CameraRenderingHooks, recalculateDirtyBounds),
                                            NORVO_FIELD(CameraRenderingHooks, updateAllRenderersInternal),
                                            NORVO_FIELD(CameraRenderingHooks, updateReflectionProbes),
                                            NORVO_FIELD(CameraRenderingHooks, isFrameDebuggerEnabled),
                                            NORVO_FIELD(CameraRenderingHooks, initializeHaloManager),
                                            NORVO_FIELD(CameraRenderingHooks, cleanupHaloManager),
                                            NORVO_FIELD(CameraRenderingHooks, renderGIOverlays),
                                            NORVO_FIELD(CameraRenderingHooks, clearIntermediateRenderers),
                                            NORVO_FIELD(CameraRenderingHooks, cleanupAfterRendering)}));
            records.push_back(
                WholeRecord("gChooseFSAALevelHook", gChooseFSAALevelHook.Get() != gChooseFSAALevelHook.BuiltIn()));
            records.push_back(StructRecord(
                "gCloudDownloadCallbackHooks", &NorvoEngine::CloudWebService::gCloudDownloadCallbackHooks.Get(),
                {NORVO_FIELD(NorvoEngine::CloudWebService::CloudDownloadCallbackHooks, call),
                 NORVO_FIELD(NorvoEngine::CloudWebService::CloudDownloadCallbackHooks, release)}));
            records.push_back(WholeRecord("gCloudPersistentDataPathHook",
                                          NorvoEngine::CloudWebService::gCloudPersistentDataPathHook.Get() !=
                                              NorvoEngine::CloudWebService::gCloudPersistentDataPathHook.BuiltIn()));
            records.push_back(WholeRecord("gCollectSceneGameObjectsHook", gCollectSceneGameObjectsHook.Get() !=
                                                                              gCollectSceneGameObjectsHook.BuiltIn()));
            records.push_back(StructRecord("gCollisionMeshHooks", gCollisionMeshHooks.Get(),
                                           {NORVO_FIELD(CollisionMeshHooks, create),
                                            NORVO_FIELD(CollisionMeshHooks, releaseTriangleMesh),
                                            NORVO_FIELD(CollisionMeshHooks, releaseConvexMesh)},
                                           gCollisionMeshHooks.BuiltIn()));
            records.push_back(StructRecord("gCommandBufferReplayHooks", &gCommandBufferReplayHooks.Get(),
                                           {NORVO_FIELD(CommandBufferReplayHooks, getBuiltinRenderTexture),
                                            NORVO_FIELD(CommandBufferReplayHooks, blit)}));
            records.push_back(WholeRecord("gControllerHitSenderHook",
                                          gControllerHitSenderHook.Get() != gControllerHitSenderHook.BuiltIn()));
            records.push_back(WholeRecord("gConvertContactToMonoHook",
                                          gConvertContactToMonoHook.Get() != gConvertContactToMonoHook.BuiltIn()));
            records.push_back(WholeRecord("gCurrentCameraViewHook", DrawUtil::gCurrentCameraViewHook.Get() !=
                                                                        DrawUtil::gCurrentCameraViewHook.BuiltIn()));
            records.push_back(
                WholeRecord("gCursorHostHook", Cursors::gCursorHostHook.Get() != Cursors::gCursorHostHook.BuiltIn()));
            records.push_back(WholeRecord("gCursorPlatformHook", Cursors::gCursorPlatformHook.Get() !=
                                                                     Cursors::gCursorPlatformHook.BuiltIn()));
            records.push_back(
                WholeRecord("gDefaultCacheNameHook", gDefaultCacheNameHook.Get() != gDefaultCacheNameHook.BuiltIn()));
            records.push_back(
                WholeRecord("gDelayedCallPassHook", gDelayedCallPassHook.Get() != gDelayedCallPassHook.BuiltIn()));
            records.push_back(WholeRecord("gDevicesChangedHook",
                                          hid::gDevicesChangedHook.Get() != hid::gDevicesChangedHook.BuiltIn()));
            records.push_back(WholeRecord("gEmitterMeshHandOffHook",
                                          gEmitterMeshHandOffHook.Get() != gEmitterMeshHandOffHook.BuiltIn()));
            records.push_back(
                WholeRecord("gFindBrightestDirectionalLightHook",
                            gFindBrightestDirectionalLightHook.Get() != gFindBrightestDirectionalLightHook.BuiltIn()));
            records.push_back(
                WholeRecord("gFontTextureRebuiltHook", TextRenderingPrivate::gFontTextureRebuiltHook.Get() !=
                                                           TextRenderingPrivate::gFontTextureRebuiltHook.BuiltIn()));
            records.push_back(
                WholeRecord("gFrameDebuggerPeerCheckHook", FrameDebugger::gFrameDebuggerPeerCheckHook.Get() !=
                                                               FrameDebugger::gFrameDebuggerPeerCheckHook.BuiltIn()));
            records.push_back(WholeRecord("gFrameDebuggerRecordingHook",
                                          gFrameDebuggerRecordingHook.Get() != gFrameDebuggerRecordingHook.BuiltIn()));
            records.push_back(
                WholeRecord("gFrameDebuggerSenderHook", FrameDebugger::gFrameDebuggerSenderHook.Get() !=
                                                            FrameDebugger::gFrameDebuggerSenderHook.BuiltIn()));
            records.push_back(StructRecord("gGarbageCollectorScriptHooks", &gGarbageCollectorScriptHooks.Get(),
                                           {NORVO_FIELD(GarbageCollectorScriptHooks, beginLivenessWalk),
                                            NORVO_FIELD(GarbageCollectorScriptHooks, walkFromStatics),
                                            NORVO_FIELD(GarbageCollectorScriptHooks, walkFromScriptObject),
                                            NORVO_FIELD(GarbageCollectorScriptHooks, endLivenessWalk),
                                            NORVO_FIELD(GarbageCollectorScriptHooks, getScriptInstanceID),
                                            NORVO_FIELD(GarbageCollectorScriptHooks, willUnloadScriptableObject)}));
            records.push_back(WholeRecord("gGetErrorHook", gl::gGetErrorHook.Get() != gl::gGetErrorHook.BuiltIn()));
            records.push_back(StructRecord("gGfxDeviceDestroyHooks", &gGfxDeviceDestroyHooks.Get(),
                                           {NORVO_FIELD(GfxDeviceDestroyHooks, cleanupTextureIDMap),
                                            NORVO_FIELD(GfxDeviceDestroyHooks, cleanupRenderTextureMap)}));
            records.push_back(StructRecord("gGfxDeviceReloadHooks", &gGfxDeviceReloadHooks.Get(),
                                           {NORVO_FIELD(GfxDeviceReloadHooks, reloadTextures),
                                            NORVO_FIELD(GfxDeviceReloadHooks, releaseRenderTextures)}));
            records.push_back(WholeRecord("gGlobalMouseSourceHook",
                                          gGlobalMouseSourceHook.Get() != gGlobalMouseSourceHook.BuiltIn()));
            records.push_back(WholeRecord("gGPUProfilerDeviceHook",
                                          gGPUProfilerDeviceHook.Get() != gGPUProfilerDeviceHook.BuiltIn()));
            records.push_back(StructRecord("gGrabPassHooks", &Prismal::gGrabPassHooks.Get(),
                                           {NORVO_FIELD(Prismal::GrabPassServices, getGrabTarget),
                                            NORVO_FIELD(Prismal::GrabPassServices, getTempTexture),
                                            NORVO_FIELD(Prismal::GrabPassServices, releaseTempTexture),
                                            NORVO_FIELD(Prismal::GrabPassServices, fillFromCurrentTarget),
                                            NORVO_FIELD(Prismal::GrabPassServices, setGlobalTexture)}));
            records.push_back(
                WholeRecord("gGraphicsCapsPhysicalMemoryHook",
                            gGraphicsCapsPhysicalMemoryHook.Get() != gGraphicsCapsPhysicalMemoryHook.BuiltIn()));
            records.push_back(WholeRecord("gGraphicsCapsRendererHook",
                                          gGraphicsCapsRendererHook.Get() != gGraphicsCapsRendererHook.BuiltIn()));
            records.push_back(StructRecord("gGraphicsContextGLHooks", &gGraphicsContextGLHooks.Get(),
                                           {NORVO_FIELD(GraphicsContextHooksGL, submitCoreDevice),
                                            NORVO_FIELD(GraphicsContextHooksGL, advanceCoreDeviceFrame),
                                            NORVO_FIELD(GraphicsContextHooksGL, preBlit)}));
            records.push_back(StructRecord(
                "gGUIWindowHooks", &IMGUI::gGUIWindowHooks.Get(),
                {NORVO_FIELD(IMGUI::GUIWindowHooks, beginWindows), NORVO_FIELD(IMGUI::GUIWindowHooks, endWindows),
                 NORVO_FIELD(IMGUI::GUIWindowHooks, repaintModalWindow),
                 NORVO_FIELD(IMGUI::GUIWindowHooks, hasModalWindow),
                 NORVO_FIELD(IMGUI::GUIWindowHooks, getFocusedWindow), NORVO_FIELD(IMGUI::GUIWindowHooks, focusWindow),
                 NORVO_FIELD(IMGUI::GUIWindowHooks, getCurrentWindowID),
                 NORVO_FIELD(IMGUI::GUIWindowHooks, releaseFrameObjects),
                 NORVO_FIELD(IMGUI::GUIWindowHooks, destroyWindowState)}));
            records.push_back(
                WholeRecord("gInvalidDisplayHook", gInvalidDisplayHook.Get() != gInvalidDisplayHook.BuiltIn()));
            records.push_back(
                WholeRecord("gJobGroupRunnerHook", gJobGroupRunnerHook.Get() != gJobGroupRunnerHook.BuiltIn()));
            records.push_back(
                WholeRecord("gKeyDownSourceHook", gKeyDownSourceHook.Get() != gKeyDownSourceHook.BuiltIn()));
            records.push_back(WholeRecord("gKeyLayoutTranslatorHook",
                                          gKeyLayoutTranslatorHook.Get() != gKeyLayoutTranslatorHook.BuiltIn()));
            records.push_back(WholeRecord("gLightProbeBakeStateHook",
                                          gLightProbeBakeStateHook.Get() != gLightProbeBakeStateHook.BuiltIn()));
            records.push_back(WholeRecord("gLocalFileHandlerFactoryHook", gLocalFileHandlerFactoryHook.Get() !=
                                                                              gLocalFileHandlerFactoryHook.BuiltIn()));
            records.push_back(
                WholeRecord("gLogEntryHandlerHook", gLogEntryHandlerHook.Get() != gLogEntryHandlerHook.BuiltIn()));
            records.push_back(
                WholeRecord("gLogPreprocessorHook", gLogPreprocessorHook.Get() != gLogPreprocessorHook.BuiltIn()));
            records.push_back(WholeRecord("gLogToConsoleHook", gLogToConsoleHook.Get() != gLogToConsoleHook.BuiltIn()));
            records.push_back(WholeRecord("gMainBundleInfoValueHook",
                                          gMainBundleInfoValueHook.Get() != gMainBundleInfoValueHook.BuiltIn()));
            records.push_back(WholeRecord("gModifierStateSourceHook",
                                          gModifierStateSourceHook.Get() != gModifierStateSourceHook.BuiltIn()));
            records.push_back(StructRecord(
                "gMonoBehaviourGUIStateHooks", &gMonoBehaviourGUIStateHooks.Get(),
                {NORVO_FIELD(MonoBehaviourGUIStateHooks, create), NORVO_FIELD(MonoBehaviourGUIStateHooks, destroy)}));
            records.push_back(StructRecord(
                "gMonoBehaviourImageFilterHooks", &gMonoBehaviourImageFilterHooks.Get(),
                {NORVO_FIELD(MonoBehaviourImageFilterHooks, add), NORVO_FIELD(MonoBehaviourImageFilterHooks, remove)}));
            records.push_back(StructRecord("gMonoBehaviourTransferHooks", gMonoBehaviourTransferHooks.Get(),
                                           {NORVO_FIELD(MonoBehaviourTransferHooks, streamedWrite),
                                            NORVO_FIELD(MonoBehaviourTransferHooks, streamedRead),
                                            NORVO_FIELD(MonoBehaviourTransferHooks, streamedReadSwapped),
                                            NORVO_FIELD(MonoBehaviourTransferHooks, safeRead),
                                            NORVO_FIELD(MonoBehaviourTransferHooks, typeTree),
                                            NORVO_FIELD(MonoBehaviourTransferHooks, remap)},
                                           gMonoBehaviourTransferHooks.BuiltIn()));
            records.push_back(
                WholeRecord("gMonoClassWithAssemblyNameHook",
                            gMonoClassWithAssemblyNameHook.Get() != gMonoClassWithAssemblyNameHook.BuiltIn()));
            records.push_back(WholeRecord("gMonoPmipHook", gMonoPmipHook.Get() != gMonoPmipHook.BuiltIn()));
            records.push_back(WholeRecord("gMousePointMappingHook",
                                          gMousePointMappingHook.Get() != gMousePointMappingHook.BuiltIn()));
            records.push_back(StructRecord(
                "gMovieAudioHooks", gMovieAudioHooks.Get(),
                {NORVO_FIELD(MovieAudioHooks, getAudioRate), NORVO_FIELD(MovieAudioHooks, getAudioChannelCount),
                 NORVO_FIELD(MovieAudioHooks, getDuration), NORVO_FIELD(MovieAudioHooks, forgetAudioClip),
                 NORVO_FIELD(MovieAudioHooks, setAudioChannel)},
                gMovieAudioHooks.BuiltIn()));
            records.push_back(WholeRecord("gNullDeviceDynamicVBOHook",
                                          gNullDeviceDynamicVBOHook.Get() != gNullDeviceDynamicVBOHook.BuiltIn()));
            records.push_back(
                WholeRecord("gObjectDestroyedHook", gObjectDestroyedHook.Get() != gObjectDestroyedHook.BuiltIn()));
            records.push_back(
                WholeRecord("gObjectInstanceIDHook", gObjectInstanceIDHook.Get() != gObjectInstanceIDHook.BuiltIn()));
            records.push_back(
                StructRecord("gPlayerCursorDrawingHooks", &gPlayerCursorDrawingHooks.Get(),
                             {NORVO_FIELD(PlayerCursorDrawing, begin), NORVO_FIELD(PlayerCursorDrawing, end),
                              NORVO_FIELD(PlayerCursorDrawing, draw)}));
            records.push_back(StructRecord(
                "gPlayerCursorTextureHooks", &gPlayerCursorTextureHooks.Get(),
                {NORVO_FIELD(PlayerCursorTextures, read), NORVO_FIELD(PlayerCursorTextures, blackTexture)}));
            records.push_back(WholeRecord("gPlayerLogSettingsHook",
                                          gPlayerLogSettingsHook.Get() != gPlayerLogSettingsHook.BuiltIn()));
            records.push_back(StructRecord("gPlayerSettingsBundleHooks", &gPlayerSettingsBundleHooks.Get(),
                                           {NORVO_FIELD(PlayerSettingsBundleFallback, bundleIdentifier),
                                            NORVO_FIELD(PlayerSettingsBundleFallback, bundleVersion)}));
            records.push_back(
                WholeRecord("gPlayerWindowGLHook", gPlayerWindowGLHook.Get() != gPlayerWindowGLHook.BuiltIn()));
            records.push_back(WholeRecord("gPluginExecutableFinderHook",
                                          gPluginExecutableFinderHook.Get() != gPluginExecutableFinderHook.BuiltIn()));
            records.push_back(WholeRecord("gPluginGraphicsDeviceHook",
                                          gPluginGraphicsDeviceHook.Get() != gPluginGraphicsDeviceHook.BuiltIn()));
            records.push_back(WholeRecord("gPluginsBeforeUnloadHook",
                                          gPluginsBeforeUnloadHook.Get() != gPluginsBeforeUnloadHook.BuiltIn()));
            records.push_back(WholeRecord("gPreloadedPluginNamesHook",
                                          gPreloadedPluginNamesHook.Get() != gPreloadedPluginNamesHook.BuiltIn()));
            records.push_back(StructRecord("gPreloadThreadScriptingHooks", gPreloadThreadScriptingHooks.Get(),
                                           {NORVO_FIELD(PreloadThreadScriptingHooks, captureDomain),
                                            NORVO_FIELD(PreloadThreadScriptingHooks, attach),
                                            NORVO_FIELD(PreloadThreadScriptingHooks, detach)},
                                           gPreloadThreadScriptingHooks.BuiltIn()));
            records.push_back(WholeRecord("gProbeAnchorLookupHook",
                                          gProbeAnchorLookupHook.Get() != gProbeAnchorLookupHook.BuiltIn()));
            records.push_back(
                WholeRecord("gProceduralReloadHook", gProceduralReloadHook.Get() != gProceduralReloadHook.BuiltIn()));
            records.push_back(StructRecord(
                "gProceduralWorkHooks", &gProceduralWorkHooks.Get(),
                {NORVO_FIELD(ProceduralWorkHooks, isProcessing), NORVO_FIELD(ProceduralWorkHooks, update)}));
            records.push_back(WholeRecord("gProfilerFrameSenderHook",
                                          gProfilerFrameSenderHook.Get() != gProfilerFrameSenderHook.BuiltIn()));
            records.push_back(
                StructRecord("gProfilerHooks", gProfilerHooks.Get(),
                             {NORVO_FIELD(ProfilerHooks, beginObject), NORVO_FIELD(ProfilerHooks, end),
                              NORVO_FIELD(ProfilerHooks, initializeThread), NORVO_FIELD(ProfilerHooks, cleanupThread),
                              NORVO_FIELD(ProfilerHooks, setActiveSeparateThread),
                              NORVO_FIELD(ProfilerHooks, beginFrameSeparateThread),
                              NORVO_FIELD(ProfilerHooks, endFrameSeparateThread)},
                             gProfilerHooks.BuiltIn()));
            records.push_back(StructRecord(
                "gProfilerInstrumentationHooks", &gProfilerInstrumentationHooks.Get(),
                {NORVO_FIELD(ProfilerConnection::InstrumentationProviders, getSerializedProfilerFunctions),
                 NORVO_FIELD(ProfilerConnection::InstrumentationProviders, getSerializedCalleeFunctions),
                 NORVO_FIELD(ProfilerConnection::InstrumentationProviders, beginInstrumentFunction),
                 NORVO_FIELD(ProfilerConnection::InstrumentationProviders, endInstrumentFunction),
                 NORVO_FIELD(ProfilerConnection::InstrumentationProviders, setAutoInstrumentedAssemblies)}));
            records.push_back(StructRecord("gProfilerMemoryReportHooks", &gProfilerMemoryReportHooks.Get(),
                                           {NORVO_FIELD(ProfilerConnection::MemoryReportProviders, snapshot),
                                            NORVO_FIELD(ProfilerConnection::MemoryReportProviders, objectReport)}));
            records.push_back(
                WholeRecord("gProfilerObjectInstanceIDHook",
                            gProfilerObjectInstanceIDHook.Get() != gProfilerObjectInstanceIDHook.BuiltIn()));
            records.push_back(
                WholeRecord("gProfilerRenderThreadControlHook",
                            gProfilerRenderThreadControlHook.Get() != gProfilerRenderThreadControlHook.BuiltIn()));
            records.push_back(WholeRecord("gProfilerStatsCollectorHook",
                                          gProfilerStatsCollectorHook.Get() != gProfilerStatsCollectorHook.BuiltIn()));
            records.push_back(WholeRecord("gRecreateDisplayListHook",
                                          gRecreateDisplayListHook.Get() != gRecreateDisplayListHook.BuiltIn()));
            records.push_back(WholeRecord("gRectTransformReapplyDrivenPropertiesHook",
                                          UI::gRectTransformReapplyDrivenPropertiesHook.Get() !=
                                              UI::gRectTransformReapplyDrivenPropertiesHook.BuiltIn()));
            records.push_back(
                WholeRecord("gRectTransformSpriteQueryHook",
                            UI::gRectTransformSpriteQueryHook.Get() != UI::gRectTransformSpriteQueryHook.BuiltIn()));
            records.push_back(WholeRecord("gReferencePoseBuilderHook",
                                          gReferencePoseBuilderHook.Get() != gReferencePoseBuilderHook.BuiltIn()));
            records.push_back(
                WholeRecord("gRegisterMonoRPCHook", gRegisterMonoRPCHook.Get() != gRegisterMonoRPCHook.BuiltIn()));
            records.push_back(WholeRecord("gRelatedIDMemorySizeHook",
                                          gRelatedIDMemorySizeHook.Get() != gRelatedIDMemorySizeHook.BuiltIn()));
            records.push_back(WholeRecord("gRelativeMouseSourceHook",
                                          gRelativeMouseSourceHook.Get() != gRelativeMouseSourceHook.BuiltIn()));
            records.push_back(WholeRecord("gReloadAllTexturesHook",
                                          gReloadAllTexturesHook.Get() != gReloadAllTexturesHook.BuiltIn()));
            records.push_back(WholeRecord("gRemoveLogFromConsoleHook",
                                          gRemoveLogFromConsoleHook.Get() != gRemoveLogFromConsoleHook.BuiltIn()));
            records.push_back(WholeRecord("gRendererMeshHandOffHook",
                                          gRendererMeshHandOffHook.Get() != gRendererMeshHandOffHook.BuiltIn()));
            records.push_back(StructRecord("gRendererSceneOcclusionLinkHook", gRendererSceneOcclusionLinkHook.Get(),
                                           {NORVO_FIELD(RendererSceneOcclusionLink, cleanupPVSAndRequestRebuild),
                                            NORVO_FIELD(RendererSceneOcclusionLink, setOcclusionPortalEnabled),
                                            NORVO_FIELD(RendererSceneOcclusionLink, getUmbraTome)},
                                           gRendererSceneOcclusionLinkHook.BuiltIn()));
            records.push_back(WholeRecord("gRenderObjectInvokerHook",
                                          gRenderObjectInvokerHook.Get() != gRenderObjectInvokerHook.BuiltIn()));
            records.push_back(
                StructRecord("gRenderPathLoopHooks", &gRenderPathLoopHooks.Get(),
                             {NORVO_FIELD(RenderPathLoops, forward), NORVO_FIELD(RenderPathLoops, prePass),
                              NORVO_FIELD(RenderPathLoops, deferred)}));
            records.push_back(StructRecord("gRenderTextureCameraHooks", &gRenderTextureCameraHooks.Get(),
                                           {NORVO_FIELD(RenderTextureCameraServices, getCurrentCameraScreenViewport),
                                            NORVO_FIELD(RenderTextureCameraServices, getRenderingCameraRect),
                                            NORVO_FIELD(RenderTextureCameraServices, onRenderSurfaceDestroyed)}));
            records.push_back(
                WholeRecord("gRenderTextureFormatLookupHook",
                            gRenderTextureFormatLookupHook.Get() != gRenderTextureFormatLookupHook.BuiltIn()));
            records.push_back(
                WholeRecord("gResetMaterialsCachedPassesHook",
                            gResetMaterialsCachedPassesHook.Get() != gResetMaterialsCachedPassesHook.BuiltIn()));
            records.push_back(StructRecord(
                "gSceneActivationHooks", &gSceneActivationHooks.Get(),
                {NORVO_FIELD(SceneActivationHooks, cleanupAfterLoad), NORVO_FIELD(SceneActivationHooks, resetInput)}));
            records.push_back(
                StructRecord("gSceneLoadOperationHooks", &gSceneLoadOperationHooks.Get(),
                             {NORVO_FIELD(SceneLoadOperationFactories, createLoadSceneOperation),
                              NORVO_FIELD(SceneLoadOperationFactories, createUnloadUnusedAssetsOperation)}));
            records.push_back(
                WholeRecord("gSceneOcclusionDataSourceHook",
                            gSceneOcclusionDataSourceHook.Get() != gSceneOcclusionDataSourceHook.BuiltIn()));
            records.push_back(StructRecord(
                "gScreenClearShaderHooks", &gScreenClearShaderHooks.Get(),
                {NORVO_FIELD(ScreenClearShaderHooks, passCount), NORVO_FIELD(ScreenClearShaderHooks, applyPass)}));
            records.push_back(StructRecord(
                "gScriptingStringHooks", gScriptingStringHooks.Get(),
                {NORVO_FIELD(ScriptingStringHooks, getLength), NORVO_FIELD(ScriptingStringHooks, getCharacters),
                 NORVO_FIELD(ScriptingStringHooks, newFromUTF16), NORVO_FIELD(ScriptingStringHooks, newEmpty)},
                gScriptingStringHooks.BuiltIn()));
            records.push_back(WholeRecord("gScriptReferenceClearerHook",
                                          gScriptReferenceClearerHook.Get() != gScriptReferenceClearerHook.BuiltIn()));
            records.push_back(WholeRecord("gShaderInstanceIDHook", Prismal::gShaderInstanceIDHook.Get() !=
                                                                       Prismal::gShaderInstanceIDHook.BuiltIn()));
            records.push_back(
                WholeRecord("gShaderPropertySheetTextureHook",
                            gShaderPropertySheetTextureHook.Get() != gShaderPropertySheetTextureHook.BuiltIn()));
            records.push_back(StructRecord("gShaderStateFailureHooks", &Prismal::gShaderStateFailureHooks.Get(),
                                           {NORVO_FIELD(Prismal::ShaderStateFailureHooks, markShaderStateNotSupported),
                                            NORVO_FIELD(Prismal::ShaderStateFailureHooks, markShaderHasErrors),
                                            NORVO_FIELD(Prismal::ShaderStateFailureHooks, getDefaultShaderPrograms)}));
            records.push_back(WholeRecord("gSharedMeshDataReleaserHook",
                                          gSharedMeshDataReleaserHook.Get() != gSharedMeshDataReleaserHook.BuiltIn()));
            records.push_back(
                WholeRecord("gSharedTextureDataReleaserHook",
                            gSharedTextureDataReleaserHook.Get() != gSharedTextureDataReleaserHook.BuiltIn()));
            records.push_back(
                WholeRecord("gShellGfxDeviceHook", gShellGfxDeviceHook.Get() != gShellGfxDeviceHook.BuiltIn()));
            records.push_back(
                WholeRecord("gShouldUseShadowsHook", gShouldUseShadowsHook.Get() != gShouldUseShadowsHook.BuiltIn()));
            records.push_back(
                WholeRecord("gShowLogWithModeHook", gShowLogWithModeHook.Get() != gShowLogWithModeHook.BuiltIn()));
            records.push_back(WholeRecord("gSkinMeshHook", gSkinMeshHook.Get() != gSkinMeshHook.BuiltIn()));
            records.push_back(
                StructRecord("gSubstanceEngineHooks", &gSubstanceEngineHooks.Get(),
                             {NORVO_FIELD(SubstanceEngineHooks, switchHard), NORVO_FIELD(SubstanceEngineHooks, start),
                              NORVO_FIELD(SubstanceEngineHooks, release), NORVO_FIELD(SubstanceEngineHooks, generate),
                              NORVO_FIELD(SubstanceEngineHooks, link)}));
            records.push_back(
                WholeRecord("gSystemLogHandlerHook", gSystemLogHandlerHook.Get() != gSystemLogHandlerHook.BuiltIn()));
            records.push_back(StructRecord("gTerrainUserHooks", &gTerrainUserHooks.Get(),
                                           {NORVO_FIELD(TerrainUserHooks, onTerrainChanged),
                                            NORVO_FIELD(TerrainUserHooks, onTreeUpdated),
                                            NORVO_FIELD(TerrainUserHooks, setLightmapIndex)}));
            records.push_back(WholeRecord("gTimeSinceStartupSourceHook",
                                          gTimeSinceStartupSourceHook.Get() != gTimeSinceStartupSourceHook.BuiltIn()));
            records.push_back(WholeRecord("gTransformVerticesHook",
                                          gTransformVerticesHook.Get() != gTransformVerticesHook.BuiltIn()));
            records.push_back(WholeRecord("gTreePreparePrototypeHook",
                                          gTreePreparePrototypeHook.Get() != gTreePreparePrototypeHook.BuiltIn()));
            records.push_back(
                WholeRecord("gTryGetManagedStackFrameDetailsHook", gTryGetManagedStackFrameDetailsHook.Get() !=
                                                                       gTryGetManagedStackFrameDetailsHook.BuiltIn()));
            records.push_back(WholeRecord("gValidatedColorSpaceHook",
                                          gValidatedColorSpaceHook.Get() != gValidatedColorSpaceHook.BuiltIn()));
            records.push_back(StructRecord("gVideoTextureHooks", gVideoTextureHooks.Get(),
                                           {NORVO_FIELD(VideoTextureHooks, stopVideoTextures),
                                            NORVO_FIELD(VideoTextureHooks, updateVideoTextures),
                                            NORVO_FIELD(VideoTextureHooks, pauseVideoTextures),
                                            NORVO_FIELD(VideoTextureHooks, suspendVideoTextures),
                                            NORVO_FIELD(VideoTextureHooks, resumeVideoTextures),
                                            NORVO_FIELD(VideoTextureHooks, createMovieTextureFromWWW)},
                                           gVideoTextureHooks.BuiltIn()));
            records.push_back(StructRecord(
                "gVRDeviceRecreateHooks", &gVRDeviceRecreateHooks.Get(),
                {NORVO_FIELD(VRDeviceRecreateHooks, device), NORVO_FIELD(VRDeviceRecreateHooks, eyeTextures)}));
            records.push_back(
                StructRecord("gVRPlayerPauseHooks", &gVRPlayerPauseHooks.Get(),
                             {NORVO_FIELD(VRPlayerPauseHooks, setPause), NORVO_FIELD(VRPlayerPauseHooks, getPause)}));
            records.push_back(
                StructRecord("gVRSplashHooks", &gVRSplashHooks.Get(),
                             {NORVO_FIELD(VRSplashHooks, startFirstScene), NORVO_FIELD(VRSplashHooks, unloadGameScene),
                              NORVO_FIELD(VRSplashHooks, now)}));
            records.push_back(
                WholeRecord("gWebRequestScriptsChangedHook",
                            gWebRequestScriptsChangedHook.Get() != gWebRequestScriptsChangedHook.BuiltIn()));
            records.push_back(
                WholeRecord("gWebStreamFeedHook", gWebStreamFeedHook.Get() != gWebStreamFeedHook.BuiltIn()));
            records.push_back(
                WholeRecord("gWillRenderCanvasesScriptHook",
                            UI::gWillRenderCanvasesScriptHook.Get() != UI::gWillRenderCanvasesScriptHook.BuiltIn()));
            records.push_back(WholeRecord("gWillRenderObjectSenderHook",
                                          gWillRenderObjectSenderHook.Get() != gWillRenderObjectSenderHook.BuiltIn()));
            records.push_back(WholeRecord("gWWWFactoryHook", gWWWFactoryHook.Get() != gWWWFactoryHook.BuiltIn()));
            records.push_back(WholeRecord("gWWWRequestFactoryHook",
                                          gWWWRequestFactoryHook.Get() != gWWWRequestFactoryHook.BuiltIn()));
        }

        void ReadSetterHooks(std::vector<InstalledRecord>& records)
        {
            records.push_back(WholeRecord("audiokit::memoryInitialize", audiokit::memoryHasCallbacks()));
            records.push_back(UnreadRecord("scripting_set_internal_call_recorder"));
            records.push_back(WholeRecord("dtAllocSetCustom", dtAllocIsCustom()));
            records.push_back(WholeRecord("PersistentManager::RegisterInOrderDeleteCallback",
                                          PersistentManager::GetInOrderDeleteCallback() != nullptr));
            const AdsIdHandler* adsId = GetAdsIdHandler();
            const AdsIdHandlerServices adsIdBuiltIn = AdsIdHandlerServices::BuiltIn();
            records.push_back(StructRecord(
                "AdsIdHandler::SetServices", adsId != nullptr ? &adsId->GetServices() : nullptr,
                {NORVO_FIELD(AdsIdHandlerServices, newHandle), NORVO_FIELD(AdsIdHandlerServices, freeHandle),
                 NORVO_FIELD(AdsIdHandlerServices, getHandleTarget), NORVO_FIELD(AdsIdHandlerServices, invokeDelegate),
                 NORVO_FIELD(AdsIdHandlerServices, scheduleJob),
                 NORVO_FIELD(AdsIdHandlerServices, scheduleMainThreadJob)},
                &adsIdBuiltIn));
            records.push_back(UnreadRecord("NetworkManager::SetMasterServerLink"));
            records.push_back(WholeRecord("SetIVRDevice", GetIVRDevice() != nullptr));
            records.push_back(WholeRecord("SetGfxDevice", GetGfxDevicePtr() != nullptr));
            records.push_back(UnreadRecord("SetRealGfxDevice"));
        }
    }

    std::vector<InstalledRecord> ReadInstalledRecords()
    {
        std::vector<InstalledRecord> records;
        ReadHookSlots(records);
        ReadSetterHooks(records);
        return records;
    }
}
