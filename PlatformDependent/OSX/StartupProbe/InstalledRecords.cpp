/*
 * Takes a reading of which hooks hold something installed beyond what they start with.
 * ReadInstalledRecords fills one list, first from the hook slots and then from the hooks installed
 * by a setter, and each entry carries a name, a filled flag and, for records of several functions,
 * a flag per field. Slots go through SlotRecord, which compares the present record with the
 * starting one; setter hooks are mostly compared with null. Hooks whose state cannot be told are
 * listed as unreadable. Two hooks are emptied and put back during the reading, so it must not run
 * while other threads use them.
 */
#include "PlatformDependent/OSX/StartupProbe/InstalledRecords.h"
#include "Platform/AppKit/PlatformWindow.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/HID/HIDUtilities.h"
#include "Platform/POSIX/ProcessExitHandlers.h"
#include "PlatformDependent/OSX/Cursors.h"
#include "PlatformDependent/OSX/GLContextOSX.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterScriptBridge.h"
#include "PlatformDependent/OSX/Input/KeyboardInput.h"
#include "PlatformDependent/OSX/Input/MouseInput.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "PlatformDependent/OSX/SystemLog.h"
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "PlatformDependent/OSX/WindowMode/DisplayManager.h"
#include "PlatformDependent/OSX/WindowMode/PlayerCursorHost.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSX.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"
#include "PlatformDependent/OSX/WindowMode/ShellGfxDevice.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/Allocator/OutOfMemoryReport.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimatorSampleHook.h"
#include "Runtime/Animation/AnimatorUpdatePipeline.h"
#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/Audio/MovieAudioHooks.h"
#include "Runtime/Audio/VideoTextureHooks.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PersistentObjectSeam.h"
#include "Runtime/BaseClasses/ScriptingClassSeam.h"
#include "Runtime/BaseClasses/ScriptingObjectSeam.h"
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
#include "Runtime/Camera/RendererSceneInterface.h"
#include "Runtime/Camera/RendererSceneOcclusionLink.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/CloudWebServices/CloudServiceHandler.h"
#include "Runtime/CloudWebServices/Session/SessionEventManager.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/CollisionMeshData.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Export/WWWCurl.h"
#include "Runtime/File/CoreFileSystem.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Geometry/TextureAtlasAccess.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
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
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Substance/SubstanceEngineHooks.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureLimits.h"
#include "Runtime/IMGUI/GUIWindowHooks.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Interfaces/IApplication.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IClusterRenderer.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Interfaces/INetwork.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Interfaces/ITerrainPhysics.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/Interfaces/IUmbra.h"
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
#include "Runtime/PreloadManager/TimeSliceAwakeFromLoadQueue.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerRemote.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerConnection.h"
#include "Runtime/Profiler/ProfilerObjectStats.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/SceneLoading.h"
#include "Runtime/Scripting/Backend/InternalCallRecorder.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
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
#include <type_traits>

namespace startupprobe
{
    namespace
    {
        // Any field, as a value to compare.
        using AnyFunction = void (*)();

        // Pairs a field's reported name with a function that fetches it from a record. read is a
        // plain function pointer rather than a member pointer because the members of one record
        // may have different types: behind it they all come out as AnyFunction, so they can sit in
        // one array and be looped over. The values fetched are compared with null or with each
        // other and are not called here, which matters because the cast has dropped the real
        // signature.
        template<class Record>
        struct FieldOf
        {
            const char* name;
            AnyFunction (*read)(const Record& record);
        };

        // Declared without a body, so that naming anything but a pointer to member fails to
        // compile. The specialization below it takes the type apart: for a pointer to a member of
        // ProfilerHooks it yields ProfilerHooks as Record. The class found is the one that
        // declares the member, so a field inherited from a base would give the base's type and not
        // fit the list of the derived record.
        template<class Pointer>
        struct MemberOf;
        template<class Class, class Member>
        struct MemberOf<Member Class::*>
        {
            using Record = Class;
        };

        // Builds a FieldOf from a pointer to member given as a template argument. Since Member is
        // known at compile time, the lambda captures nothing and can turn into the plain function
        // pointer that FieldOf stores; a member pointer passed as an ordinary argument would have
        // to be captured, and that conversion would be lost.
        template<auto Member>
        FieldOf<typename MemberOf<decltype(Member)>::Record> Field(const char* name)
        {
            using Record = typename MemberOf<decltype(Member)>::Record;
            // The cast keeps the pointer's identity, not its signature: two fields holding the
            // same function still compare equal and an empty one still compares equal to null,
            // which is all StructRecord asks. A std::function field does not compile here, so
            // records with such fields cannot be read this way.
            return {name, [](const Record& record) { return reinterpret_cast<AnyFunction>(record.*Member); }};
        }

// Spells the field once for both uses, so the reported name cannot drift from the member that is
// read. NORVO_FIELD(VRSplashHooks, now) becomes Field<&VRSplashHooks::now>("now"). The name is the
// bare member without its record, so renaming a member also changes the name reported for it.
#define NORVO_FIELD(Record, field) Field<&Record::field>(#field)

        // record null: nothing installed (a pointer slot left empty). A
        // field counts as filled when it is set and differs from the
        // field of the record the slot starts with, when there is one.
        template<class Record, size_t N>
        InstalledRecord StructRecord(const char* name, const Record* record, const FieldOf<Record> (&fields)[N],
                                     const Record* builtIn = nullptr)
        {
            // Works because such a record consists of function pointers only: on a 64-bit platform
            // three fields make 24 bytes, so a fourth added to the record stops the build until it
            // is listed. Only sizes are compared, so the check speaks for the number of lines and
            // not for which members they name.
            static_assert(sizeof(Record) == N * sizeof(AnyFunction), "every field of the record has its line here");
            InstalledRecord installed;
            installed.name = name;
            // The fields are reported in the order of the list, and for a null record too: each
            // then has its name and filled false, so a reader sees the full set of fields whether
            // or not anything is installed.
            for (const FieldOf<Record>& field : fields)
            {
                const AnyFunction value = record != nullptr ? field.read(*record) : nullptr;
                // Three cases: a null field is unfilled; without a starting record any other value
                // is filled; with one, the value must also differ from the same field there. If a
                // record starts as {open, close} and now holds {open, shut}, the first field is
                // unfilled and the second filled.
                const bool filled = value != nullptr && (builtIn == nullptr || value != field.read(*builtIn));
                installed.fields.push_back({field.name, filled});
                // One filled field is enough for the record as a whole, so filled on the record
                // does not mean that all its functions are in place; that has to be read from
                // fields.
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
            // fields stays empty, which sets such an entry apart from a struct record, whose list
            // holds a line per field even when nothing is filled.
            return installed;
        }

        // Keeps a hook in the list although its state cannot be read here. With readable false,
        // filled says nothing about the hook: it was never set, so a reader has to look at
        // readable first and must not take the entry for an empty hook.
        InstalledRecord UnreadRecord(const char* name)
        {
            InstalledRecord installed;
            installed.name = name;
            installed.readable = false;
            return installed;
        }

        // A slot of a function, interface or table: filled when it holds
        // another record than the one it starts with.
        template<class Record>
        InstalledRecord SlotRecord(const char* name, const HookSlot<Record>& slot)
        {
            // Both values are compared as they stand, with no special case for null. A slot that
            // starts empty is filled by any record, and a slot that starts with a record is filled
            // only by a different one; installing the starting record again leaves it unfilled.
            return WholeRecord(name, slot.Get() != slot.BuiltIn());
        }

        // A slot of a struct, or of a pointer to one: a field still holding
        // the slot's starting record's does not count as filled.
        template<class Record, class Slot, size_t N>
        InstalledRecord SlotRecord(const char* name, const Slot& slot, const FieldOf<Record> (&fields)[N])
        {
            // Which branch applies follows from what the slot's Get returns: a pointer is passed
            // on and may be null, a reference has its address taken and cannot be. if constexpr is
            // needed because only one branch fits each kind of slot; an ordinary if would have
            // both compiled and fail.
            if constexpr (std::is_pointer_v<decltype(slot.Get())>)
                return StructRecord<Record>(name, slot.Get(), fields, slot.BuiltIn());
            else
                return StructRecord<Record>(name, &slot.Get(), fields, &slot.BuiltIn());
        }

        // Appends one entry per slot and leaves what the list already holds. Nothing here finds
        // slots by itself: a hook slot is reported only because it has a line here, so a new slot
        // needs one, with a field list if its record is a struct. Names are given without their
        // namespace, as the slots DrawUtil::gCurrentCameraViewHook and Cursors::gCursorHostHook
        // show.
        void ReadHookSlots(std::vector<InstalledRecord>& records)
        {
            // The two-argument form compares the slot's content as a single value, so the entry
            // has no fields. It suits a slot that holds one function, one interface or one table;
            // for a struct of functions it would not say which of them is missing.
            records.push_back(SlotRecord("gAlertPresenterHook", gAlertPresenterHook));
            records.push_back(SlotRecord("gAnimationStateScriptObjectHook", gAnimationStateScriptObjectHook));
            records.push_back(SlotRecord("gAnimatorSampleHook", gAnimatorSampleHook));
            records.push_back(SlotRecord("gAnisoLimitHook", gAnisoLimitHook));
            // The braced list picks the other overload, and its entries settle both the record
            // type and the count. Nine fields are nine pointers, 72 bytes where a pointer has 8,
            // which StructRecord checks against the record. If just dataPath had been replaced,
            // the entry would list nine fields with one filled, and the record itself would count
            // as filled.
            records.push_back(SlotRecord("gApplicationBindingHooks", gApplicationBindingHooks,
                                         {NORVO_FIELD(ApplicationBindingServices, getTargetFrameRate),
                                          NORVO_FIELD(ApplicationBindingServices, setTargetFrameRate),
                                          NORVO_FIELD(ApplicationBindingServices, queueScreenshot),
                                          NORVO_FIELD(ApplicationBindingServices, setRunInBackground),
                                          NORVO_FIELD(ApplicationBindingServices, dataPath),
                                          NORVO_FIELD(ApplicationBindingServices, streamingAssetsPath),
                                          NORVO_FIELD(ApplicationBindingServices, persistentDataPath),
                                          NORVO_FIELD(ApplicationBindingServices, temporaryCachePath),
                                          NORVO_FIELD(ApplicationBindingServices, currentDirectory)}));
            records.push_back(SlotRecord("gApplyBlendShapesHook", gApplyBlendShapesHook));
            records.push_back(SlotRecord("gAsyncUploadTextureHooks", gAsyncUploadTextureHooks,
                                         {NORVO_FIELD(AsyncUploadTextureHooks, upload),
                                          NORVO_FIELD(AsyncUploadTextureHooks, scaleAndPad),
                                          NORVO_FIELD(AsyncUploadTextureHooks, objectFence)}));
            records.push_back(SlotRecord("gAtlasImageServicesHook", gAtlasImageServicesHook));
            records.push_back(SlotRecord("gBatchRendererInfoHook", gBatchRendererInfoHook));
            records.push_back(SlotRecord("gCachedSerializationDataDeleterHook", gCachedSerializationDataDeleterHook));
            records.push_back(SlotRecord("gCameraIntermediateRenderersHook", gCameraIntermediateRenderersHook));
            // The order within a list has no bearing on what is read, since each line carries its
            // own member pointer; it only sets the order of the reported fields. Keeping it the
            // same as in the record makes a missing line easy to find when the size check fails.
            records.push_back(SlotRecord("gCameraRenderingHooks", gCameraRenderingHooks,
                                         {NORVO_FIELD(CameraRenderingHooks, setBillboardShaderProps),
                                          NORVO_FIELD(CameraRenderingHooks, renderWithBillboardShaderProps),
                                          NORVO_FIELD(CameraRenderingHooks, renderGUILayer),
                                          NORVO_FIELD(CameraRenderingHooks, updateAllRenderersInternal),
                                          NORVO_FIELD(CameraRenderingHooks, isFrameDebuggerEnabled),
                                          NORVO_FIELD(CameraRenderingHooks, renderGIOverlays)}));
            records.push_back(SlotRecord("gChooseFSAALevelHook", gChooseFSAALevelHook));
            records.push_back(SlotRecord("gClipEventSenderHook", gClipEventSenderHook));
            records.push_back(SlotRecord("gClipModifiedHook", gClipModifiedHook));
            // The slot and its record type must be qualified for the compiler, but the string
            // stays bare. Changing the string would make the entry a differently named hook for
            // whoever looks it up by name, without any compile error.
            records.push_back(
                SlotRecord("gCloudDownloadCallbackHooks", NorvoEngine::CloudWebService::gCloudDownloadCallbackHooks,
                           {NORVO_FIELD(NorvoEngine::CloudWebService::CloudDownloadCallbackHooks, call),
                            NORVO_FIELD(NorvoEngine::CloudWebService::CloudDownloadCallbackHooks, release)}));
            records.push_back(
                SlotRecord("gCloudPersistentDataPathHook", NorvoEngine::CloudWebService::gCloudPersistentDataPathHook));
            records.push_back(SlotRecord("gCollectSceneGameObjectsHook", gCollectSceneGameObjectsHook));
            // Creation is reported apart from the two release functions, so a record with create
            // installed and a release still at its starting function can be recognised by its
            // fields; the record's own flag would be true in that case and hide the difference.
            records.push_back(SlotRecord("gCollisionMeshHooks", gCollisionMeshHooks,
                                         {NORVO_FIELD(CollisionMeshHooks, create),
                                          NORVO_FIELD(CollisionMeshHooks, releaseTriangleMesh),
                                          NORVO_FIELD(CollisionMeshHooks, releaseConvexMesh)}));
            records.push_back(SlotRecord("gCommandBufferReplayHooks", gCommandBufferReplayHooks,
                                         {NORVO_FIELD(CommandBufferReplayHooks, getBuiltinRenderTexture),
                                          NORVO_FIELD(CommandBufferReplayHooks, blit)}));
            records.push_back(SlotRecord("gControllerHitSenderHook", gControllerHitSenderHook));
            records.push_back(SlotRecord("gConvertContactToMonoHook", gConvertContactToMonoHook));
            records.push_back(SlotRecord("gCurrentCameraViewHook", DrawUtil::gCurrentCameraViewHook));
            records.push_back(SlotRecord("gCursorHostHook", Cursors::gCursorHostHook));
            records.push_back(SlotRecord("gCursorPlatformHook", Cursors::gCursorPlatformHook));
            records.push_back(SlotRecord("gDefaultCacheNameHook", gDefaultCacheNameHook));
            records.push_back(SlotRecord("gDelayedCallPassHook", gDelayedCallPassHook));
            records.push_back(SlotRecord("gDevicesChangedHook", hid::gDevicesChangedHook));
            records.push_back(SlotRecord("gEmitterMeshHandOffHook", gEmitterMeshHandOffHook));
            records.push_back(SlotRecord("gFinishBlendShapeReadersHook", gFinishBlendShapeReadersHook));
            records.push_back(SlotRecord("gFindBrightestDirectionalLightHook", gFindBrightestDirectionalLightHook));
            records.push_back(SlotRecord("gFontTextureRebuiltHook", TextRenderingPrivate::gFontTextureRebuiltHook));
            records.push_back(SlotRecord("gFrameDebuggerPeerCheckHook", FrameDebugger::gFrameDebuggerPeerCheckHook));
            records.push_back(SlotRecord("gFrameDebuggerRecordingHook", gFrameDebuggerRecordingHook));
            records.push_back(SlotRecord("gFrameDebuggerSenderHook", FrameDebugger::gFrameDebuggerSenderHook));
            records.push_back(SlotRecord("gGameObjectDestroyedHook", Norvo::gGameObjectDestroyedHook));
            records.push_back(SlotRecord("gGameObjectNamedHook", Norvo::gGameObjectNamedHook));
            records.push_back(SlotRecord("gGarbageCollectorScriptHooks", gGarbageCollectorScriptHooks,
                                         {NORVO_FIELD(GarbageCollectorScriptHooks, beginLivenessWalk),
                                          NORVO_FIELD(GarbageCollectorScriptHooks, walkFromStatics),
                                          NORVO_FIELD(GarbageCollectorScriptHooks, walkFromScriptObject),
                                          NORVO_FIELD(GarbageCollectorScriptHooks, endLivenessWalk),
                                          NORVO_FIELD(GarbageCollectorScriptHooks, getScriptInstanceID),
                                          NORVO_FIELD(GarbageCollectorScriptHooks, willUnloadScriptableObject)}));
            records.push_back(SlotRecord("gGetErrorHook", gl::gGetErrorHook));
            records.push_back(SlotRecord("gGfxDeviceDestroyHooks", gGfxDeviceDestroyHooks,
                                         {NORVO_FIELD(GfxDeviceDestroyHooks, cleanupTextureIDMap),
                                          NORVO_FIELD(GfxDeviceDestroyHooks, cleanupRenderTextureMap)}));
            // Similar to the entry above in form only: each slot has its own starting record, and
            // a GfxDeviceDestroyHooks line in this list would not compile, because the array needs
            // one FieldOf type.
            records.push_back(SlotRecord("gGfxDeviceReloadHooks", gGfxDeviceReloadHooks,
                                         {NORVO_FIELD(GfxDeviceReloadHooks, reloadTextures),
                                          NORVO_FIELD(GfxDeviceReloadHooks, releaseRenderTextures)}));
            records.push_back(SlotRecord("gGlobalMouseSourceHook", gGlobalMouseSourceHook));
            records.push_back(SlotRecord("gGPUProfilerDeviceHook", gGPUProfilerDeviceHook));
            // The slot's name does not give the type: gGrabPassHooks holds a
            // Prismal::GrabPassServices. NORVO_FIELD needs the type of the record, not the name of
            // the slot, and the compiler rejects a member the type lacks.
            records.push_back(SlotRecord("gGrabPassHooks", Prismal::gGrabPassHooks,
                                         {NORVO_FIELD(Prismal::GrabPassServices, getGrabTarget),
                                          NORVO_FIELD(Prismal::GrabPassServices, getTempTexture),
                                          NORVO_FIELD(Prismal::GrabPassServices, releaseTempTexture),
                                          NORVO_FIELD(Prismal::GrabPassServices, fillFromCurrentTarget),
                                          NORVO_FIELD(Prismal::GrabPassServices, setGlobalTexture)}));
            records.push_back(SlotRecord("gGraphicsCapsPhysicalMemoryHook", gGraphicsCapsPhysicalMemoryHook));
            records.push_back(SlotRecord("gGraphicsCapsRendererHook", gGraphicsCapsRendererHook));
            records.push_back(SlotRecord("gGraphicsContextGLHooks", gGraphicsContextGLHooks,
                                         {NORVO_FIELD(GraphicsContextHooksGL, submitCoreDevice),
                                          NORVO_FIELD(GraphicsContextHooksGL, advanceCoreDeviceFrame),
                                          NORVO_FIELD(GraphicsContextHooksGL, preBlit)}));
            // Commas inside the braces separate the fields; the line breaks mean nothing. Each
            // macro call takes exactly two arguments, so the namespace belongs in the first one,
            // which gives Field<&IMGUI::GUIWindowHooks::beginWindows>("beginWindows").
            records.push_back(SlotRecord(
                "gGUIWindowHooks", IMGUI::gGUIWindowHooks,
                {NORVO_FIELD(IMGUI::GUIWindowHooks, beginWindows), NORVO_FIELD(IMGUI::GUIWindowHooks, endWindows),
                 NORVO_FIELD(IMGUI::GUIWindowHooks, repaintModalWindow),
                 NORVO_FIELD(IMGUI::GUIWindowHooks, hasModalWindow),
                 NORVO_FIELD(IMGUI::GUIWindowHooks, getFocusedWindow), NORVO_FIELD(IMGUI::GUIWindowHooks, focusWindow),
                 NORVO_FIELD(IMGUI::GUIWindowHooks, getCurrentWindowID),
                 NORVO_FIELD(IMGUI::GUIWindowHooks, releaseFrameObjects),
                 NORVO_FIELD(IMGUI::GUIWindowHooks, destroyWindowState)}));
            records.push_back(SlotRecord("gInvalidDisplayHook", gInvalidDisplayHook));
            records.push_back(SlotRecord("gJobGroupRunnerHook", gJobGroupRunnerHook));
            records.push_back(SlotRecord("gKeyDownSourceHook", gKeyDownSourceHook));
            records.push_back(SlotRecord("gKeyLayoutTranslatorHook", gKeyLayoutTranslatorHook));
            records.push_back(SlotRecord("gLightProbeBakeStateHook", gLightProbeBakeStateHook));
            records.push_back(SlotRecord("gLocalFileHandlerFactoryHook", gLocalFileHandlerFactoryHook));
            // While the probe's suites run, the test runner's own handler holds
            // the slot, so what the start-up left cannot be told.
            records.push_back(UnreadRecord("gLogEntryHandlerHook"));
            records.push_back(SlotRecord("gLogPreprocessorHook", gLogPreprocessorHook));
            records.push_back(SlotRecord("gLogToConsoleHook", gLogToConsoleHook));
            records.push_back(SlotRecord("gMainBundleInfoValueHook", gMainBundleInfoValueHook));
            records.push_back(SlotRecord("gModifierStateSourceHook", gModifierStateSourceHook));
            records.push_back(SlotRecord(
                "gMonoBehaviourGUIStateHooks", gMonoBehaviourGUIStateHooks,
                {NORVO_FIELD(MonoBehaviourGUIStateHooks, create), NORVO_FIELD(MonoBehaviourGUIStateHooks, destroy)}));
            records.push_back(SlotRecord(
                "gMonoBehaviourImageFilterHooks", gMonoBehaviourImageFilterHooks,
                {NORVO_FIELD(MonoBehaviourImageFilterHooks, add), NORVO_FIELD(MonoBehaviourImageFilterHooks, remove)}));
            records.push_back(SlotRecord("gMonoBehaviourRenderObjectHook", gMonoBehaviourRenderObjectHook));
            // Six functions, one for each kind of transfer. streamedRead and streamedReadSwapped
            // are separate fields, so filling the first says nothing about the second, and a
            // record with five of the functions replaced still reports the sixth as unfilled.
            records.push_back(SlotRecord("gMonoBehaviourTransferHooks", gMonoBehaviourTransferHooks,
                                         {NORVO_FIELD(MonoBehaviourTransferHooks, streamedWrite),
                                          NORVO_FIELD(MonoBehaviourTransferHooks, streamedRead),
                                          NORVO_FIELD(MonoBehaviourTransferHooks, streamedReadSwapped),
                                          NORVO_FIELD(MonoBehaviourTransferHooks, safeRead),
                                          NORVO_FIELD(MonoBehaviourTransferHooks, typeTree),
                                          NORVO_FIELD(MonoBehaviourTransferHooks, remap)}));
            records.push_back(SlotRecord("gMonoClassWithAssemblyNameHook", gMonoClassWithAssemblyNameHook));
            records.push_back(SlotRecord("gMonoPmipHook", gMonoPmipHook));
            records.push_back(SlotRecord("gMousePointMappingHook", gMousePointMappingHook));
            // The functions need not share a signature: a getter of a rate and a function that
            // forgets a clip can stand in the same list, because Field turns each into an
            // AnyFunction before StructRecord sees it.
            records.push_back(SlotRecord(
                "gMovieAudioHooks", gMovieAudioHooks,
                {NORVO_FIELD(MovieAudioHooks, getAudioRate), NORVO_FIELD(MovieAudioHooks, getAudioChannelCount),
                 NORVO_FIELD(MovieAudioHooks, getDuration), NORVO_FIELD(MovieAudioHooks, forgetAudioClip),
                 NORVO_FIELD(MovieAudioHooks, setAudioChannel)}));
            records.push_back(SlotRecord("gNullDeviceDynamicVBOHook", gNullDeviceDynamicVBOHook));
            records.push_back(SlotRecord("gObjectDestroyedHook", gObjectDestroyedHook));
            records.push_back(SlotRecord("gObjectInstanceIDHook", gObjectInstanceIDHook));
            records.push_back(SlotRecord("gOutOfMemoryEndHook", gOutOfMemoryEndHook));
            records.push_back(
                SlotRecord("gPlayerCursorDrawingHooks", gPlayerCursorDrawingHooks,
                           {NORVO_FIELD(PlayerCursorDrawing, begin), NORVO_FIELD(PlayerCursorDrawing, end),
                            NORVO_FIELD(PlayerCursorDrawing, draw)}));
            records.push_back(
                SlotRecord("gPlayerCursorTextureHooks", gPlayerCursorTextureHooks,
                           {NORVO_FIELD(PlayerCursorTextures, describe), NORVO_FIELD(PlayerCursorTextures, read),
                            NORVO_FIELD(PlayerCursorTextures, blackTexture)}));
            records.push_back(SlotRecord("gPlayerLogSettingsHook", gPlayerLogSettingsHook));
            records.push_back(SlotRecord("gPlayerPrefsDomainHook", gPlayerPrefsDomainHook));
            // Should the installed functions be the very ones the slot starts with, both fields
            // are reported unfilled: the reading judges by which function is held, not by whether
            // someone called an installer.
            records.push_back(SlotRecord("gPlayerSettingsBundleHooks", gPlayerSettingsBundleHooks,
                                         {NORVO_FIELD(PlayerSettingsBundleFallback, bundleIdentifier),
                                          NORVO_FIELD(PlayerSettingsBundleFallback, bundleVersion)}));
            records.push_back(SlotRecord("gPlayerWindowGLHook", gPlayerWindowGLHook));
            records.push_back(SlotRecord("gPluginExecutableFinderHook", gPluginExecutableFinderHook));
            records.push_back(SlotRecord("gPluginGraphicsDeviceHook", gPluginGraphicsDeviceHook));
            records.push_back(SlotRecord("gPluginsBeforeUnloadHook", gPluginsBeforeUnloadHook));
            records.push_back(SlotRecord("gPreloadedPluginNamesHook", gPreloadedPluginNamesHook));
            records.push_back(SlotRecord("gPreloadManagerFirstUseHook", gPreloadManagerFirstUseHook));
            records.push_back(SlotRecord("gPreloadThreadScriptingHooks", gPreloadThreadScriptingHooks,
                                         {NORVO_FIELD(PreloadThreadScriptingHooks, captureDomain),
                                          NORVO_FIELD(PreloadThreadScriptingHooks, attach),
                                          NORVO_FIELD(PreloadThreadScriptingHooks, detach)}));
            records.push_back(SlotRecord("gProbeAnchorLookupHook", gProbeAnchorLookupHook));
            records.push_back(SlotRecord("gProceduralLoadStartedHook", gProceduralLoadStartedHook));
            records.push_back(SlotRecord("gProceduralReloadHook", gProceduralReloadHook));
            records.push_back(
                SlotRecord("gProceduralWorkHooks", gProceduralWorkHooks,
                           {NORVO_FIELD(ProceduralWorkHooks, isProcessing), NORVO_FIELD(ProceduralWorkHooks, update),
                            NORVO_FIELD(ProceduralWorkHooks, waitFinished)}));
            records.push_back(SlotRecord("gProfilerFrameSenderHook", gProfilerFrameSenderHook));
            // Seven fields, 56 bytes with 8-byte pointers; six lines would come to 48 and stop the
            // build. The functions with SeparateThread in their name have fields of their own, so
            // a set installed without them shows the gap.
            records.push_back(
                SlotRecord("gProfilerHooks", gProfilerHooks,
                           {NORVO_FIELD(ProfilerHooks, beginObject), NORVO_FIELD(ProfilerHooks, end),
                            NORVO_FIELD(ProfilerHooks, initializeThread), NORVO_FIELD(ProfilerHooks, cleanupThread),
                            NORVO_FIELD(ProfilerHooks, setActiveSeparateThread),
                            NORVO_FIELD(ProfilerHooks, beginFrameSeparateThread),
                            NORVO_FIELD(ProfilerHooks, endFrameSeparateThread)}));
            // The record type is nested in ProfilerConnection. The macro only puts the ampersand
            // before it and the member after it, so a nested or namespaced type works as written;
            // a type with a comma in its name would be split into two macro arguments.
            records.push_back(
                SlotRecord("gProfilerInstrumentationHooks", gProfilerInstrumentationHooks,
                           {NORVO_FIELD(ProfilerConnection::InstrumentationProviders, getSerializedProfilerFunctions),
                            NORVO_FIELD(ProfilerConnection::InstrumentationProviders, getSerializedCalleeFunctions),
                            NORVO_FIELD(ProfilerConnection::InstrumentationProviders, beginInstrumentFunction),
                            NORVO_FIELD(ProfilerConnection::InstrumentationProviders, endInstrumentFunction),
                            NORVO_FIELD(ProfilerConnection::InstrumentationProviders, setAutoInstrumentedAssemblies)}));
            records.push_back(SlotRecord("gProfilerMemoryReportHooks", gProfilerMemoryReportHooks,
                                         {NORVO_FIELD(ProfilerConnection::MemoryReportProviders, snapshot),
                                          NORVO_FIELD(ProfilerConnection::MemoryReportProviders, objectReport)}));
            records.push_back(SlotRecord("gProfilerObjectInstanceIDHook", gProfilerObjectInstanceIDHook));
            records.push_back(SlotRecord("gProfilerRenderThreadControlHook", gProfilerRenderThreadControlHook));
            records.push_back(SlotRecord("gProfilerStatsCollectorHook", gProfilerStatsCollectorHook));
            records.push_back(SlotRecord("gRecreateDisplayListHook", gRecreateDisplayListHook));
            records.push_back(SlotRecord("gRecreateMeshResourcesHook", gRecreateMeshResourcesHook));
            records.push_back(SlotRecord("gRecreateSkinnedMeshResourcesHook", gRecreateSkinnedMeshResourcesHook));
            records.push_back(
                SlotRecord("gRectTransformReapplyDrivenPropertiesHook", UI::gRectTransformReapplyDrivenPropertiesHook));
            records.push_back(SlotRecord("gRectTransformSpriteQueryHook", UI::gRectTransformSpriteQueryHook));
            records.push_back(SlotRecord("gReferencePoseBuilderHook", gReferencePoseBuilderHook));
            records.push_back(SlotRecord("gRegisterMonoRPCHook", gRegisterMonoRPCHook));
            records.push_back(SlotRecord("gRelatedIDMemorySizeHook", gRelatedIDMemorySizeHook));
            records.push_back(SlotRecord("gRelativeMouseSourceHook", gRelativeMouseSourceHook));
            records.push_back(SlotRecord("gReloadAllTexturesHook", gReloadAllTexturesHook));
            records.push_back(SlotRecord("gRemoveLogFromConsoleHook", gRemoveLogFromConsoleHook));
            records.push_back(SlotRecord("gRendererMeshHandOffHook", gRendererMeshHandOffHook));
            // Whether a slot is read by field depends on the list passed here and not on the
            // ending of its name: this one ends in Hook, like the slots compared as a whole, yet
            // its record has three functions.
            records.push_back(SlotRecord("gRendererSceneOcclusionLinkHook", gRendererSceneOcclusionLinkHook,
                                         {NORVO_FIELD(RendererSceneOcclusionLink, cleanupPVSAndRequestRebuild),
                                          NORVO_FIELD(RendererSceneOcclusionLink, setOcclusionPortalEnabled),
                                          NORVO_FIELD(RendererSceneOcclusionLink, getUmbraTome)}));
            records.push_back(SlotRecord("gRenderObjectInvokerHook", gRenderObjectInvokerHook));
            // Each rendering path has its own loop function, so a start-up that installs forward
            // and deferred but not prePass shows exactly that gap.
            records.push_back(SlotRecord("gRenderPathLoopHooks", gRenderPathLoopHooks,
                                         {NORVO_FIELD(RenderPathLoops, forward), NORVO_FIELD(RenderPathLoops, prePass),
                                          NORVO_FIELD(RenderPathLoops, deferred)}));
            records.push_back(SlotRecord("gRenderTextureCameraHooks", gRenderTextureCameraHooks,
                                         {NORVO_FIELD(RenderTextureCameraServices, getCurrentCameraScreenViewport),
                                          NORVO_FIELD(RenderTextureCameraServices, getRenderingCameraRect),
                                          NORVO_FIELD(RenderTextureCameraServices, onRenderSurfaceDestroyed)}));
            records.push_back(SlotRecord("gRenderTextureFormatLookupHook", gRenderTextureFormatLookupHook));
            records.push_back(SlotRecord("gResetMaterialsCachedPassesHook", gResetMaterialsCachedPassesHook));
            records.push_back(SlotRecord(
                "gSceneActivationHooks", gSceneActivationHooks,
                {NORVO_FIELD(SceneActivationHooks, cleanupAfterLoad), NORVO_FIELD(SceneActivationHooks, resetInput)}));
            // Reading calls neither of these factories: the pointers are fetched and compared, so
            // the entry can be taken without creating a load or unload operation.
            records.push_back(
                SlotRecord("gSceneLoadOperationHooks", gSceneLoadOperationHooks,
                           {NORVO_FIELD(SceneLoadOperationFactories, createLoadSceneOperation),
                            NORVO_FIELD(SceneLoadOperationFactories, createUnloadUnusedAssetsOperation)}));
            records.push_back(SlotRecord("gSceneOcclusionDataSourceHook", gSceneOcclusionDataSourceHook));
            records.push_back(SlotRecord(
                "gScreenClearShaderHooks", gScreenClearShaderHooks,
                {NORVO_FIELD(ScreenClearShaderHooks, passCount), NORVO_FIELD(ScreenClearShaderHooks, applyPass)}));
            records.push_back(SlotRecord("gScriptHeapExhaustedEndHook", Scripting::gScriptHeapExhaustedEndHook));
            records.push_back(SlotRecord(
                "gScriptingStringHooks", gScriptingStringHooks,
                {NORVO_FIELD(ScriptingStringHooks, getLength), NORVO_FIELD(ScriptingStringHooks, getCharacters),
                 NORVO_FIELD(ScriptingStringHooks, newFromUTF16), NORVO_FIELD(ScriptingStringHooks, newEmpty)}));
            records.push_back(SlotRecord("gScriptOutOfMemoryHook", Scripting::gScriptOutOfMemoryHook));
            records.push_back(SlotRecord("gScriptReferenceClearerHook", gScriptReferenceClearerHook));
            records.push_back(SlotRecord("gScriptStackExhaustedEndHook", Scripting::gScriptStackExhaustedEndHook));
            records.push_back(SlotRecord("gSessionEventJobLeftTheWorkHook",
                                         NorvoEngine::CloudWebService::gSessionEventJobLeftTheWorkHook));
            records.push_back(SlotRecord("gShaderInstanceIDHook", Prismal::gShaderInstanceIDHook));
            records.push_back(SlotRecord("gShaderPropertySheetTextureHook", gShaderPropertySheetTextureHook));
            // For these fields, as for those of the other slots, unfilled covers two cases: the
            // function is null, or it is the one the slot starts with. The entry does not tell
            // which, so an unfilled field may still have a working function behind it.
            records.push_back(SlotRecord("gShaderStateFailureHooks", Prismal::gShaderStateFailureHooks,
                                         {NORVO_FIELD(Prismal::ShaderStateFailureHooks, markShaderStateNotSupported),
                                          NORVO_FIELD(Prismal::ShaderStateFailureHooks, markShaderHasErrors),
                                          NORVO_FIELD(Prismal::ShaderStateFailureHooks, getDefaultShaderPrograms)}));
            records.push_back(SlotRecord("gSharedMeshDataReleaserHook", gSharedMeshDataReleaserHook));
            records.push_back(SlotRecord("gSharedTextureDataReleaserHook", gSharedTextureDataReleaserHook));
            records.push_back(SlotRecord("gShellGfxDeviceHook", gShellGfxDeviceHook));
            records.push_back(SlotRecord("gShouldUseShadowsHook", gShouldUseShadowsHook));
            records.push_back(SlotRecord("gShowLogWithModeHook", gShowLogWithModeHook));
            records.push_back(SlotRecord("gSkinMeshHook", gSkinMeshHook));
            records.push_back(SlotRecord("gSpriteReloadHook", gSpriteReloadHook));
            records.push_back(SlotRecord("gStateBlockReusedHook", Prismal::gStateBlockReusedHook));
            records.push_back(
                SlotRecord("gSubstanceEngineHooks", gSubstanceEngineHooks,
                           {NORVO_FIELD(SubstanceEngineHooks, switchHard), NORVO_FIELD(SubstanceEngineHooks, start),
                            NORVO_FIELD(SubstanceEngineHooks, release), NORVO_FIELD(SubstanceEngineHooks, generate),
                            NORVO_FIELD(SubstanceEngineHooks, link)}));
            records.push_back(SlotRecord("gSystemLogHandlerHook", gSystemLogHandlerHook));
            records.push_back(SlotRecord("gTerrainUserHooks", gTerrainUserHooks,
                                         {NORVO_FIELD(TerrainUserHooks, onTerrainChanged),
                                          NORVO_FIELD(TerrainUserHooks, onTreeUpdated),
                                          NORVO_FIELD(TerrainUserHooks, setLightmapIndex)}));
            records.push_back(SlotRecord("gTextMeshesReapplyHook", TextRenderingPrivate::gTextMeshesReapplyHook));
            records.push_back(SlotRecord("gTimeSinceStartupSourceHook", gTimeSinceStartupSourceHook));
            records.push_back(SlotRecord("gTimeSliceClockHook", gTimeSliceClockHook));
            records.push_back(SlotRecord("gTransformVerticesHook", gTransformVerticesHook));
            records.push_back(SlotRecord("gTreePreparePrototypeHook", gTreePreparePrototypeHook));
            records.push_back(SlotRecord("gTryGetManagedStackFrameDetailsHook", gTryGetManagedStackFrameDetailsHook));
            records.push_back(SlotRecord("gValidatedColorSpaceHook", gValidatedColorSpaceHook));
            // createMovieTextureFromWWW sits in the same record as the five functions that act on
            // existing video textures, so all six go in one entry; splitting them here would fail
            // the size check for both halves.
            records.push_back(SlotRecord("gVideoTextureHooks", gVideoTextureHooks,
                                         {NORVO_FIELD(VideoTextureHooks, stopVideoTextures),
                                          NORVO_FIELD(VideoTextureHooks, updateVideoTextures),
                                          NORVO_FIELD(VideoTextureHooks, pauseVideoTextures),
                                          NORVO_FIELD(VideoTextureHooks, suspendVideoTextures),
                                          NORVO_FIELD(VideoTextureHooks, resumeVideoTextures),
                                          NORVO_FIELD(VideoTextureHooks, createMovieTextureFromWWW)}));
            records.push_back(SlotRecord(
                "gVRDeviceRecreateHooks", gVRDeviceRecreateHooks,
                {NORVO_FIELD(VRDeviceRecreateHooks, device), NORVO_FIELD(VRDeviceRecreateHooks, eyeTextures)}));
            records.push_back(
                SlotRecord("gVRPlayerPauseHooks", gVRPlayerPauseHooks,
                           {NORVO_FIELD(VRPlayerPauseHooks, setPause), NORVO_FIELD(VRPlayerPauseHooks, getPause)}));
            records.push_back(
                SlotRecord("gVRSplashHooks", gVRSplashHooks,
                           {NORVO_FIELD(VRSplashHooks, startFirstScene), NORVO_FIELD(VRSplashHooks, unloadGameScene),
                            NORVO_FIELD(VRSplashHooks, now)}));
            records.push_back(SlotRecord("gWebRequestScriptsChangedHook", gWebRequestScriptsChangedHook));
            records.push_back(SlotRecord("gWebStreamFeedHook", gWebStreamFeedHook));
            records.push_back(SlotRecord("gWillRenderCanvasesScriptHook", UI::gWillRenderCanvasesScriptHook));
            records.push_back(SlotRecord("gWillRenderObjectSenderHook", gWillRenderObjectSenderHook));
            records.push_back(SlotRecord("gWWWFactoryHook", gWWWFactoryHook));
            records.push_back(SlotRecord("gWWWRequestFactoryHook", gWWWRequestFactoryHook));
        }

        // Covers the hooks that are installed through a setter and have no HookSlot to supply a
        // starting record. Most are judged by their getter alone: anything but null counts as
        // filled, including a default that the program put there itself. An entry's name is that
        // of the setter or registering function, with its class or namespace where one is given.
        void ReadSetterHooks(std::vector<InstalledRecord>& records)
        {
            // A yes or no question takes the place of a pointer here: the function that answers it
            // is separate from the one named, and only whether callbacks are set is known, not
            // which ones. dtAllocIsCustom below serves the same way.
            records.push_back(WholeRecord("audiokit::memoryInitialize", audiokit::memoryHasCallbacks()));
            // Listed by name only. The recorder's state is not asked for, so the entry must be
            // read as unknown and not as empty.
            records.push_back(UnreadRecord("scripting_set_internal_call_recorder"));
            records.push_back(WholeRecord("dtAllocSetCustom", dtAllocIsCustom()));
            records.push_back(WholeRecord("PersistentManager::RegisterInOrderDeleteCallback",
                                          PersistentManager::GetInOrderDeleteCallback() != nullptr));
            // The handler may not exist; a null here is turned into a null record below, and
            // StructRecord then lists the six fields as unfilled instead of leaving the entry out.
            const AdsIdHandler* adsId = GetAdsIdHandler();
            // Kept in a named local because StructRecord takes the starting record by address. It
            // is needed only until StructRecord returns, since the flags are worked out there by
            // comparison and the fields of this record are not looked at again.
            const AdsIdHandlerServices adsIdBuiltIn = AdsIdHandlerServices::BuiltIn();
            // The one setter hook read by field. Without the starting record as the last argument,
            // every function of BuiltIn that is not null would count as installed; with it,
            // services equal to BuiltIn leave the entry unfilled.
            records.push_back(StructRecord(
                "AdsIdHandler::SetServices", adsId != nullptr ? &adsId->GetServices() : nullptr,
                {NORVO_FIELD(AdsIdHandlerServices, newHandle), NORVO_FIELD(AdsIdHandlerServices, freeHandle),
                 NORVO_FIELD(AdsIdHandlerServices, getHandleTarget), NORVO_FIELD(AdsIdHandlerServices, invokeDelegate),
                 NORVO_FIELD(AdsIdHandlerServices, scheduleJob),
                 NORVO_FIELD(AdsIdHandlerServices, scheduleMainThreadJob)},
                &adsIdBuiltIn));
            records.push_back(UnreadRecord("NetworkManager::SetMasterServerLink"));
            records.push_back(WholeRecord("SetIVRDevice", GetIVRDevice() != nullptr));
            // Only the presence of a device is told, not its kind: any device set, whichever class
            // it has, reads as filled. SetRealGfxDevice below has its own entry and stays unread,
            // so this result must not be taken to cover it.
            records.push_back(WholeRecord("SetGfxDevice", GetGfxDevicePtr() != nullptr));
            records.push_back(UnreadRecord("SetRealGfxDevice"));
            // The interfaces that follow are each read through the getter that matches the setter.
            // A null pointer means that none was installed by the time of the reading, and an
            // entry is made all the same, so the list has the same length on every run.
            records.push_back(WholeRecord("SetIAnimation", GetIAnimation() != nullptr));
            records.push_back(
                WholeRecord("SetIAnimationStateNetworkProvider", GetIAnimationStateNetworkProvider() != nullptr));
            records.push_back(WholeRecord("SetIApplication", GetIApplication() != nullptr));
            records.push_back(WholeRecord("SetIAudio", GetIAudio() != nullptr));
            records.push_back(WholeRecord("SetIClusterRenderer", GetIClusterRenderer() != nullptr));
            records.push_back(WholeRecord("SetIEnlighten", GetIEnlighten() != nullptr));
            records.push_back(WholeRecord("SetIIMGUI", GetIIMGUI() != nullptr));
            records.push_back(WholeRecord("SetINetwork", GetINetwork() != nullptr));
            records.push_back(WholeRecord("SetIParticleSystem", GetIParticleSystem() != nullptr));
            records.push_back(WholeRecord("SetIPhysics", GetIPhysics() != nullptr));
            records.push_back(WholeRecord("SetIPhysics2D", GetIPhysics2D() != nullptr));
            records.push_back(WholeRecord("SetITerrainManager", GetITerrainManager() != nullptr));
            records.push_back(WholeRecord("SetITerrainPhysics", GetITerrainPhysics() != nullptr));
            records.push_back(WholeRecord("SetIUmbra", GetIUmbra() != nullptr));
            records.push_back(
                WholeRecord("TextRendering::SetITextRendering", TextRendering::GetITextRendering() != nullptr));
            records.push_back(WholeRecord("Norvo::SetIRendererScene", Norvo::GetIRendererScene() != nullptr));
            records.push_back(WholeRecord("SetRaycastInterface", GetRaycastInterface() != nullptr));
            records.push_back(WholeRecord("SetPersistentObjectSeam", GetPersistentObjectSeam() != nullptr));
            records.push_back(WholeRecord("SetScriptingClassSeam", GetScriptingClassSeam() != nullptr));
            records.push_back(WholeRecord("SetScriptingObjectSeam", GetScriptingObjectSeam() != nullptr));
            records.push_back(
                WholeRecord("ProcessExitHandlers::SetEndCheck", ProcessExitHandlers::GetEndCheck() != nullptr));
            // The name keeps the class but leaves out NorvoEngine::CloudWebService, so it cannot
            // be pasted back into code as it stands.
            records.push_back(WholeRecord("CloudServiceHandler::SetRegistry",
                                          NorvoEngine::CloudWebService::CloudServiceHandler::GetRegistry() != nullptr));
            records.push_back(WholeRecord("SetDelayedCallClock", GetDelayedCallClock() != nullptr));
            // Both setters return what they replace and have no reader of
            // their own: put it straight back.
            CoreFileSystem* const fileSystem = SetCoreFileSystem(nullptr);
            // Restored before anything else is done: between the two calls no file system is set,
            // so a step put between them that opens a file, or another thread doing so, would find
            // none. A null result is handed back as null, which leaves an empty hook empty.
            SetCoreFileSystem(fileSystem);
            records.push_back(WholeRecord("SetCoreFileSystem", fileSystem != nullptr));
            // The same exchange for a function pointer. The result has to be kept for the second
            // call, since after the first one the hook itself no longer holds the installed
            // function.
            const BuiltinShaderParamValuesFunc provider = SetBuiltinShaderParamValuesProvider(nullptr);
            SetBuiltinShaderParamValuesProvider(provider);
            records.push_back(WholeRecord("SetBuiltinShaderParamValuesProvider", provider != nullptr));
            records.push_back(UnreadRecord("GameCenter::SetScriptBridge"));
            records.push_back(UnreadRecord("SetGfxDeviceHaltHandler"));
            // The animator's first state message, registered with its name.
            records.push_back(WholeRecord("RegisterValidateMethodCallback", GetMonoScriptMethodName(21) != nullptr));
            // The remaining entries are names without a reading, the two setters for tests among
            // them. They keep these hooks in the list by name, so that a comparison with another
            // list of hooks finds them and can pass over their state.
            records.push_back(UnreadRecord("physicssdk::detail::installLayerAllocator"));
            records.push_back(UnreadRecord("SetDisplayServicesForTests"));
            records.push_back(UnreadRecord("SetVideoCaptureBackendForTests"));
        }
    }

    // Builds a new list on each call, so it shows the hooks as they are at that moment and does
    // not follow later changes. Slots come before setter hooks and each function appends, so the
    // order is fixed by the source. Entries are not sorted or checked for equal names; a caller
    // that needs either has to do so itself.
    std::vector<InstalledRecord> ReadInstalledRecords()
    {
        std::vector<InstalledRecord> records;
        ReadHookSlots(records);
        ReadSetterHooks(records);
        return records;
    }
}
