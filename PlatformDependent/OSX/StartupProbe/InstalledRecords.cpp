#include "PlatformDependent/OSX/StartupProbe/InstalledRecords.h"
#include "PlatformDependent/OSX/LocalFileSystemOSX.h"
#include "PlatformDependent/OSX/WindowMode/PlayerCursorHost.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"
#include "PlatformDependent/OSX/WindowMode/ShellGfxDevice.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorSampleHook.h"
#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/Audio/MovieAudioHooks.h"
#include "Runtime/Audio/VideoTextureHooks.h"
#include "Runtime/Bindings/ApplicationBindingServices.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RendererSceneOcclusionLink.h"
#include "Runtime/Dynamics/CollisionMeshData.h"
#include "Runtime/Export/WWWCurl.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Geometry/TextureAtlasAccess.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceReload.h"
#include "Runtime/GfxDevice/threaded/FrameDebuggerRecording.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Substance/SubstanceEngineHooks.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureLimits.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindowHooks.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/AdsIdHandler.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/PluginGraphicsDevice.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourTransferHooks.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerObjectStats.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderImpl/GrabPassState.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/ScriptingStringHooks.h"
#include "Runtime/Utilities/Stacktrace.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include "Runtime/VR/VRModule.h"
#include "Runtime/VR/VRSplashScreen.h"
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

        template<class Record, size_t N>
        InstalledRecord UnreadStructRecord(const char* name, const FieldOf<Record> (&fields)[N])
        {
            static_assert(sizeof(Record) == N * sizeof(AnyFunction), "every field of the record has its line here");
            InstalledRecord installed;
            installed.name = name;
            installed.readable = false;
            for (const FieldOf<Record>& field : fields)
                installed.fields.push_back({field.name, false});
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
            using Pipeline = Animator::PipelineHooks;
            records.push_back(StructRecord(
                "gAnimatorPipelineHooks", &gAnimatorPipelineHooks.Get(),
                {NORVO_FIELD(Pipeline, firstPass), NORVO_FIELD(Pipeline, secondPass),
                 NORVO_FIELD(Pipeline, initializeVisibilityCulling), NORVO_FIELD(Pipeline, clearContainedRenderers),
                 NORVO_FIELD(Pipeline, collectAnimatedRenderers), NORVO_FIELD(Pipeline, clearRelatedPropertyBlocks),
                 NORVO_FIELD(Pipeline, cullingModeChanged), NORVO_FIELD(Pipeline, updateWithDelta)}));
            records.push_back(WholeRecord("gAnimatorSampleHook", gAnimatorSampleHook.Get() != nullptr));
            records.push_back(WholeRecord("gAnisoLimitHook", gAnisoLimitHook.Get() != nullptr));
            records.push_back(StructRecord("gAsyncUploadTextureHooks", gAsyncUploadTextureHooks.Get(),
                                           {NORVO_FIELD(AsyncUploadTextureHooks, upload),
                                            NORVO_FIELD(AsyncUploadTextureHooks, scaleAndPad),
                                            NORVO_FIELD(AsyncUploadTextureHooks, objectFence)}));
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
            records.push_back(StructRecord("gCollisionMeshHooks", gCollisionMeshHooks.Get(),
                                           {NORVO_FIELD(CollisionMeshHooks, create),
                                            NORVO_FIELD(CollisionMeshHooks, releaseTriangleMesh),
                                            NORVO_FIELD(CollisionMeshHooks, releaseConvexMesh)}));
            records.push_back(StructRecord("gCommandBufferReplayHooks", &gCommandBufferReplayHooks.Get(),
                                           {NORVO_FIELD(CommandBufferReplayHooks, getBuiltinRenderTexture),
                                            NORVO_FIELD(CommandBufferReplayHooks, blit)}));
            records.push_back(WholeRecord("gDelayedCallPassHook", gDelayedCallPassHook.Get() != nullptr));
            records.push_back(
                WholeRecord("gFindBrightestDirectionalLightHook", gFindBrightestDirectionalLightHook.Get() != nullptr));
            records.push_back(
                WholeRecord("gFontTextureRebuiltHook", TextRenderingPrivate::gFontTextureRebuiltHook.Get() != nullptr));
            records.push_back(StructRecord("gGUIManagerScriptHooks", &gGUIManagerScriptHooks.Get(),
                                           {NORVO_FIELD(GUIManagerScriptHooks, setMouseMoved),
                                            NORVO_FIELD(GUIManagerScriptHooks, getAuthorizationDialog)}));
            using Windows = IMGUI::GUIWindowHooks;
            records.push_back(
                StructRecord("gGUIWindowHooks", &IMGUI::gGUIWindowHooks.Get(),
                             {NORVO_FIELD(Windows, beginWindows), NORVO_FIELD(Windows, endWindows),
                              NORVO_FIELD(Windows, repaintModalWindow), NORVO_FIELD(Windows, hasModalWindow),
                              NORVO_FIELD(Windows, getFocusedWindow), NORVO_FIELD(Windows, focusWindow),
                              NORVO_FIELD(Windows, getCurrentWindowID), NORVO_FIELD(Windows, releaseFrameObjects),
                              NORVO_FIELD(Windows, destroyWindowState)}));
            records.push_back(StructRecord("gGarbageCollectorScriptHooks", &gGarbageCollectorScriptHooks.Get(),
                                           {NORVO_FIELD(GarbageCollectorScriptHooks, beginLivenessWalk),
                                            NORVO_FIELD(GarbageCollectorScriptHooks, walkFromStatics),
                                            NORVO_FIELD(GarbageCollectorScriptHooks, walkFromScriptObject),
                                            NORVO_FIELD(GarbageCollectorScriptHooks, endLivenessWalk),
                                            NORVO_FIELD(GarbageCollectorScriptHooks, getScriptInstanceID),
                                            NORVO_FIELD(GarbageCollectorScriptHooks, willUnloadScriptableObject)}));
            records.push_back(StructRecord("gGfxDeviceDestroyHooks", &gGfxDeviceDestroyHooks.Get(),
                                           {NORVO_FIELD(GfxDeviceDestroyHooks, cleanupTextureIDMap),
                                            NORVO_FIELD(GfxDeviceDestroyHooks, cleanupRenderTextureMap)}));
            records.push_back(StructRecord("gGfxDeviceReloadHooks", &gGfxDeviceReloadHooks.Get(),
                                           {NORVO_FIELD(GfxDeviceReloadHooks, reloadTextures),
                                            NORVO_FIELD(GfxDeviceReloadHooks, releaseRenderTextures)}));
            records.push_back(
                WholeRecord("gGraphicsCapsPhysicalMemoryHook", gGraphicsCapsPhysicalMemoryHook.Get() != nullptr));
            records.push_back(WholeRecord("gGraphicsCapsRendererHook", gGraphicsCapsRendererHook.Get() != nullptr));
            records.push_back(WholeRecord("gMakeMasterEventCurrentHook", gMakeMasterEventCurrentHook.Get() != nullptr));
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
                                            NORVO_FIELD(MonoBehaviourTransferHooks, remap)}));
            records.push_back(WholeRecord("gMonoPmipHook", gMonoPmipHook.Get() != nullptr));
            records.push_back(StructRecord(
                "gMovieAudioHooks", gMovieAudioHooks.Get(),
                {NORVO_FIELD(MovieAudioHooks, getAudioRate), NORVO_FIELD(MovieAudioHooks, getAudioChannelCount),
                 NORVO_FIELD(MovieAudioHooks, getDuration), NORVO_FIELD(MovieAudioHooks, forgetAudioClip),
                 NORVO_FIELD(MovieAudioHooks, setAudioChannel)}));
            records.push_back(WholeRecord("gNavMeshLayerLoadedHook", gNavMeshLayerLoadedHook.Get() != nullptr));
            records.push_back(WholeRecord("gObjectInstanceIDHook", gObjectInstanceIDHook.Get() != nullptr));
            records.push_back(WholeRecord("gPlayerLogSettingsHook", gPlayerLogSettingsHook.Get() != nullptr));
            records.push_back(WholeRecord("gPlayerWindowGLHook", gPlayerWindowGLHook.Get() != nullptr));
            records.push_back(WholeRecord("gPluginsBeforeUnloadHook", gPluginsBeforeUnloadHook.Get() != nullptr));
            records.push_back(StructRecord("gPreloadThreadScriptingHooks", gPreloadThreadScriptingHooks.Get(),
                                           {NORVO_FIELD(PreloadThreadScriptingHooks, captureDomain),
                                            NORVO_FIELD(PreloadThreadScriptingHooks, attach),
                                            NORVO_FIELD(PreloadThreadScriptingHooks, detach)}));
            records.push_back(WholeRecord("gProceduralReloadHook", gProceduralReloadHook.Get() != nullptr));
            records.push_back(StructRecord(
                "gProceduralWorkHooks", &gProceduralWorkHooks.Get(),
                {NORVO_FIELD(ProceduralWorkHooks, isProcessing), NORVO_FIELD(ProceduralWorkHooks, update)}));
            records.push_back(
                StructRecord("gProfilerHooks", gProfilerHooks.Get(),
                             {NORVO_FIELD(ProfilerHooks, beginObject), NORVO_FIELD(ProfilerHooks, end),
                              NORVO_FIELD(ProfilerHooks, initializeThread), NORVO_FIELD(ProfilerHooks, cleanupThread),
                              NORVO_FIELD(ProfilerHooks, setActiveSeparateThread),
                              NORVO_FIELD(ProfilerHooks, beginFrameSeparateThread),
                              NORVO_FIELD(ProfilerHooks, endFrameSeparateThread)}));
            records.push_back(WholeRecord("gReloadAllTexturesHook", gReloadAllTexturesHook.Get() != nullptr));
            records.push_back(StructRecord(
                "gSceneActivationHooks", &gSceneActivationHooks.Get(),
                {NORVO_FIELD(SceneActivationHooks, cleanupAfterLoad), NORVO_FIELD(SceneActivationHooks, resetInput)}));
            records.push_back(StructRecord(
                "gScreenClearShaderHooks", &gScreenClearShaderHooks.Get(),
                {NORVO_FIELD(ScreenClearShaderHooks, passCount), NORVO_FIELD(ScreenClearShaderHooks, applyPass)}));
            records.push_back(StructRecord(
                "gScriptingStringHooks", gScriptingStringHooks.Get(),
                {NORVO_FIELD(ScriptingStringHooks, getLength), NORVO_FIELD(ScriptingStringHooks, getCharacters),
                 NORVO_FIELD(ScriptingStringHooks, newFromUTF16), NORVO_FIELD(ScriptingStringHooks, newEmpty)}));
            using ShaderFailures = Prismal::ShaderStateFailureHooks;
            records.push_back(StructRecord("gShaderStateFailureHooks", &Prismal::gShaderStateFailureHooks.Get(),
                                           {NORVO_FIELD(ShaderFailures, markShaderStateNotSupported),
                                            NORVO_FIELD(ShaderFailures, markShaderHasErrors),
                                            NORVO_FIELD(ShaderFailures, getDefaultShaderPrograms)}));
            records.push_back(
                StructRecord("gSubstanceEngineHooks", &gSubstanceEngineHooks.Get(),
                             {NORVO_FIELD(SubstanceEngineHooks, switchHard), NORVO_FIELD(SubstanceEngineHooks, start),
                              NORVO_FIELD(SubstanceEngineHooks, release), NORVO_FIELD(SubstanceEngineHooks, generate),
                              NORVO_FIELD(SubstanceEngineHooks, link)}));
            records.push_back(StructRecord("gTerrainUserHooks", &gTerrainUserHooks.Get(),
                                           {NORVO_FIELD(TerrainUserHooks, onTerrainChanged),
                                            NORVO_FIELD(TerrainUserHooks, onTreeUpdated),
                                            NORVO_FIELD(TerrainUserHooks, setLightmapIndex)}));
            records.push_back(WholeRecord("gTryGetManagedStackFrameDetailsHook",
                                          gTryGetManagedStackFrameDetailsHook.Get() != nullptr));
            records.push_back(
                StructRecord("gVRPlayerPauseHooks", &gVRPlayerPauseHooks.Get(),
                             {NORVO_FIELD(VRPlayerPauseHooks, setPause), NORVO_FIELD(VRPlayerPauseHooks, getPause)}));
            records.push_back(
                StructRecord("gVRSplashHooks", &gVRSplashHooks.Get(),
                             {NORVO_FIELD(VRSplashHooks, startFirstScene), NORVO_FIELD(VRSplashHooks, unloadGameScene),
                              NORVO_FIELD(VRSplashHooks, now)}));
            records.push_back(WholeRecord("gValidatedColorSpaceHook", gValidatedColorSpaceHook.Get() != nullptr));
            records.push_back(StructRecord("gVideoTextureHooks", gVideoTextureHooks.Get(),
                                           {NORVO_FIELD(VideoTextureHooks, stopVideoTextures),
                                            NORVO_FIELD(VideoTextureHooks, updateVideoTextures),
                                            NORVO_FIELD(VideoTextureHooks, pauseVideoTextures),
                                            NORVO_FIELD(VideoTextureHooks, suspendVideoTextures),
                                            NORVO_FIELD(VideoTextureHooks, resumeVideoTextures),
                                            NORVO_FIELD(VideoTextureHooks, createMovieTextureFromWWW)}));
            records.push_back(
                WholeRecord("gWebRequestScriptsChangedHook", gWebRequestScriptsChangedHook.Get() != nullptr));
        }

        void ReadSetterHooks(std::vector<InstalledRecord>& records)
        {
            records.push_back(WholeRecord("WWWCurl::SetWebStreamFeed", WWWCurl::GetWebStreamFeed() != nullptr));
            records.push_back(StructRecord("SetApplicationBindingServices", &GetApplicationBindingServices(),
                                           {NORVO_FIELD(ApplicationBindingServices, getTargetFrameRate),
                                            NORVO_FIELD(ApplicationBindingServices, setTargetFrameRate),
                                            NORVO_FIELD(ApplicationBindingServices, queueScreenshot),
                                            NORVO_FIELD(ApplicationBindingServices, setRunInBackground),
                                            NORVO_FIELD(ApplicationBindingServices, dataPath),
                                            NORVO_FIELD(ApplicationBindingServices, streamingAssetsPath),
                                            NORVO_FIELD(ApplicationBindingServices, persistentDataPath),
                                            NORVO_FIELD(ApplicationBindingServices, temporaryCachePath)}));
            // Without the player's factory the file system makes its POSIX one.
            records.push_back(WholeRecord("FileSystem::SetLocalHandlerFactory",
                                          FileSystem::GetLocalHandlerFactory() == &MakeLocalFileSystemOSX));
            records.push_back(
                WholeRecord("NorvoProfiler::SetStatsCollector", NorvoProfiler::GetStatsCollector() != nullptr));
            records.push_back(WholeRecord("NorvoProfiler::SetFrameSender", NorvoProfiler::GetFrameSender() != nullptr));
            records.push_back(WholeRecord("NorvoProfiler::SetRenderThreadControl",
                                          NorvoProfiler::GetRenderThreadControl() != nullptr));
            records.push_back(WholeRecord("GPUProfiler::SetDevice", GPUProfiler::GetDevice() != nullptr));
            records.push_back(WholeRecord("SetFrameDebuggerRecording", GetFrameDebuggerRecording() != nullptr));
            records.push_back(
                WholeRecord("MeshFilter::SetRendererMeshHandOff", MeshFilter::GetRendererMeshHandOff() != nullptr));
            records.push_back(
                WholeRecord("MeshFilter::SetEmitterMeshHandOff", MeshFilter::GetEmitterMeshHandOff() != nullptr));
            records.push_back(WholeRecord("SetReferencePoseBuilder", GetReferencePoseBuilder() != nullptr));
            records.push_back(
                WholeRecord("SetProfilerObjectInstanceIDReader", GetProfilerObjectInstanceIDReader() != nullptr));
            records.push_back(
                StructRecord("SetPlayerCursorDrawing", &GetPlayerCursorDrawing(),
                             {NORVO_FIELD(PlayerCursorDrawing, begin), NORVO_FIELD(PlayerCursorDrawing, end),
                              NORVO_FIELD(PlayerCursorDrawing, draw)}));
            records.push_back(StructRecord(
                "SetPlayerCursorTextures", &GetPlayerCursorTextures(),
                {NORVO_FIELD(PlayerCursorTextures, read), NORVO_FIELD(PlayerCursorTextures, blackTexture)}));
            records.push_back(WholeRecord("SetShellGfxDevice", GetShellGfxDevice() != nullptr));
            records.push_back(StructRecord("SetRenderTextureCameraServices", &GetRenderTextureCameraServices(),
                                           {NORVO_FIELD(RenderTextureCameraServices, getCurrentCameraScreenViewport),
                                            NORVO_FIELD(RenderTextureCameraServices, getRenderingCameraRect),
                                            NORVO_FIELD(RenderTextureCameraServices, onRenderSurfaceDestroyed)}));
            records.push_back(WholeRecord("UI::SetRectTransformReapplyDrivenPropertiesCall",
                                          UI::GetRectTransformReapplyDrivenPropertiesCall() != nullptr));
            records.push_back(
                WholeRecord("UI::SetWillRenderCanvasesScriptCall", UI::GetWillRenderCanvasesScriptCall() != nullptr));
            records.push_back(WholeRecord("SetAtlasImageServices", GetAtlasImageServices() != nullptr));
            using GrabPass = Prismal::GrabPassServices;
            records.push_back(
                StructRecord("Prismal::SetGrabPassServices", &Prismal::GetGrabPassServices(),
                             {NORVO_FIELD(GrabPass, getGrabTarget), NORVO_FIELD(GrabPass, getTempTexture),
                              NORVO_FIELD(GrabPass, releaseTempTexture), NORVO_FIELD(GrabPass, fillFromCurrentTarget),
                              NORVO_FIELD(GrabPass, setGlobalTexture)}));
            records.push_back(UnreadStructRecord("SetRendererSceneOcclusionLink",
                                                 {NORVO_FIELD(RendererSceneOcclusionLink, cleanupPVSAndRequestRebuild),
                                                  NORVO_FIELD(RendererSceneOcclusionLink, setOcclusionPortalEnabled),
                                                  NORVO_FIELD(RendererSceneOcclusionLink, getUmbraTome)}));
            records.push_back(WholeRecord("SetPluginGraphicsDevice", GetPluginGraphicsDevice() != nullptr));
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
