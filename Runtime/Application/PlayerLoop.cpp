/*
 * Runs one player frame in a fixed order: time update, fixed steps, script updates, rendering,
 * presentation and clean-up. PlayerLoop updates the time and guards against re-entry,
 * RunGuardedFrame does the body and PlayerRender draws the displays. Modules take part through
 * gPlayerLoopCallbacks. Two flags, gHasFrameToPresent and gIsFirstFrame, carry over between frames
 * and decide whether a drawn frame is shown at once or at the start of the next loop. Timings
 * gather in gFrameStats until PresentBlock clears them. All this state is in plain variables
 * without locks, so the calls belong on one thread.
 */
#include "Runtime/Application/PlayerLoop.h"
#include "PlatformDependent/CommonWebPlugin/NorvoWebStream.h"
#include "PlatformDependent/OSX/Cursors.h"
#include "Runtime/Application/PlayerInput.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Misc/BackgroundJobQueue.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Application/PlayerNotifications.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebugger.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterCallbacks.h"
#include "PlatformDependent/OSX/WindowMode/DisplayManager.h"
#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "Runtime/Application/Screenshot.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Threads/MessageLoop.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include <algorithm>
#include <cmath>
#include <ctime>

namespace
{
    // True while RunGuardedFrame runs; a nested PlayerLoop call sees it and returns before the
    // frame body.
    bool s_InsidePlayerLoop = false;
    // Set once PlayerRender has drawn a frame, cleared by PresentFrame and by a resolution change.
    bool gHasFrameToPresent = false;
    // False until PresentAfterDraw has run, and false again after a resolution change. While it is
    // false, a device that presents before the update shows the drawn frame at once instead of
    // holding it for the next loop.
    bool gIsFirstFrame = false;
    // Zero, negative values and values over 1000 do not act as a limit of their own:
    // GetActualTargetFrameRate turns them into 1000.
    int gTargetFrameRate = -1;
    FrameStats gFrameStats = {};

    const int kProfilerModePlayer = 2;
    // Each of these four is a separate bit, passed as the mask that tells the delayed call manager
    // which point of the frame has come.
    const int kDelayedCallBeforeFixedSteps = 4;
    const int kDelayedCallFixedStep = 1;
    const int kDelayedCallAfterUpdate = 2;
    const int kDelayedCallEndOfFrame = 32;

    ProfilerInformation gPlayerEndOfFrame("PlayerEndOfFrame", 1);
    ProfilerInformation gProcessRemoteInput("ProcessRemoteInput", 11);
    ProfilerInformation gDevicePresent("Device.Present", 0);
    ProfilerInformation gWaitForTargetFPS("WaitForTargetFPS", 13);
    ProfilerInformation gSubstanceUpdate("Substance.Update", 0);
    ProfilerInformation gPresentAndSync("Graphics.PresentAndSync", 0);
    ProfilerInformation gUpdatePreloading("Loading.UpdatePreloading", 15);
    ProfilerInformation gUpdateWebStream("Loading.UpdateWebStream", 15);
    ProfilerInformation gCleanupCachedData("Cleanup Unused Cached Data", 15);
    ProfilerInformation gBehaviourUpdate("BehaviourUpdate", 15);
    ProfilerInformation gSendMouseEvents("Monobehaviour.OnMouse_", 1);

    // A slot that nobody filled is null and is stepped over, so the loop runs with whatever is
    // registered. The overload below serves the slots that take a display index.
    template<class Callback>
    void CallIfSet(Callback slot)
    {
        if (slot != nullptr)
            slot();
    }

    void CallIfSet(PlayerLookCallbacks::DisplayCallback slot, int displayIndex)
    {
        if (slot != nullptr)
            slot(displayIndex);
    }

    // Adds the ticks between its construction and destruction to a counter.
    class TimedInto
    {
    public:
        explicit TimedInto(uint64_t& counter) : m_Counter(counter), m_Start(GetTimestamp()) {}
        // Added, not assigned, because some counters are timed several times between presents:
        // animationTicks in each fixed step and again in the frame's animation pass.
        ~TimedInto() { m_Counter += GetTimestamp() - m_Start; }
        // A copy would add the same span a second time when it is destroyed.
        TimedInto(const TimedInto&) = delete;
        TimedInto& operator=(const TimedInto&) = delete;

    private:
        // Refers into gFrameStats, which is cleared by assignment in place, so a timer still open
        // across a present stays bound to the live counter.
        uint64_t& m_Counter;
        uint64_t m_Start;
    };

    void UpdateDelayedCalls(int mask)
    {
        TimedInto timing(gFrameStats.delayedCallTicks);
        if (DelayedCallManager* manager = GetDelayedCallManager())
            manager->Update(mask);
    }

    template<class Manager>
    void UpdateBehaviours(Manager* manager)
    {
        if (manager != nullptr)
            manager->Update();
    }

    // The counters are cleared only after PresentFrame, because the device reads them when it
    // presents. PlayerRender(true) calls PresentFrame directly and so leaves them running.
    void PresentBlock()
    {
        PROFILER_AUTO(gPresentAndSync);
        PresentFrame();
        gFrameStats = FrameStats{};
    }

    void NetworkUpdateOfManager(int index)
    {
        if (Object* manager = GetManagerPtrFromContext(index))
            static_cast<GameManager*>(manager)->NetworkUpdate();
    }

    bool DeviceIsValid()
    {
        GfxDevice* device = GetGfxDevicePtr();
        return device != nullptr && device->IsValidState();
    }

    // The scripts' mouse messages: NorvoEngine.SendMouseEvents.DoSendMouseEvents(1),
    // when the engine assembly is loaded.
    void SendMouseEvents()
    {
        const CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
        // Without an input manager there is no mouse to tell scripts of.
        if (core == nullptr || core->sendMouseEvents_DoSendMouseEvents.IsNull() || GetInputManagerPtr() == nullptr)
            return;
        ScriptingInvocation invocation(core->sendMouseEvents_DoSendMouseEvents);
        invocation.arguments.AddInt(1);
        invocation.Invoke();
    }

    void ProcessMouseInWindow()
    {
        ScreenManager* screen = GetScreenManagerPtr();
        if (screen == nullptr)
            return;
        const float x = PlayerInput::GetMousePositionX();
        const float y = PlayerInput::GetMousePositionY();
        // Both edges count as inside: on a screen 800 wide, x = 800 passes and x = 801 does not.
        // Without an input manager the position reads as (0, 0), which is inside.
        screen->SetCursorInsideWindow(x >= 0.0f && x <= float(screen->GetWidth()) && y >= 0.0f &&
                                      y <= float(screen->GetHeight()));
    }

    // Returns the number of passes taken.
    int RunFixedSteps(bool playing)
    {
        TimeManager* time = GetTimeManagerPtr();
        if (time == nullptr)
            return 0;
        IAudio* audio = GetIAudio();
        int passes = 0;
        // The steps are drained even when the world is not playing; they are then counted without
        // running any callback. If StepFixedTime returns true three times and then false, the
        // result is 3.
        while (time->StepFixedTime())
        {
            ++passes;
            if (!playing)
                continue;
            CallIfSet(gPlayerLoopCallbacks.DirectorFixedAdvanceTime);
            // Only the first pass resets the interpolated transforms, before the fixed behaviours
            // and the physics step of that pass.
            if (passes == 1)
                CallIfSet(gPlayerLoopCallbacks.PhysicsResetInterpolatedTransformPosition);
            if (audio != nullptr)
                audio->FixedUpdate();
            {
                TimedInto timing(gFrameStats.fixedBehaviourTicks);
                UpdateBehaviours(GetFixedBehaviourManager());
                CallIfSet(gPlayerLoopCallbacks.DirectorFixedUpdate);
            }
            {
                TimedInto timing(gFrameStats.animationTicks);
                CallIfSet(gPlayerLoopCallbacks.LegacyAnimationUpdate);
            }
            CallIfSet(gPlayerLoopCallbacks.VRFixedUpdate);
            {
                TimedInto timing(gFrameStats.fixedPhysicsTicks);
                CallIfSet(gPlayerLoopCallbacks.PhysicsFixedUpdate);
                CallIfSet(gPlayerLoopCallbacks.Physics2DFixedUpdate);
            }
            CallIfSet(gPlayerLoopCallbacks.DirectorFixedUpdatePostPhysics);
            // Comes after physics in every pass, so delayed calls due on a fixed step see that
            // step's result.
            UpdateDelayedCalls(kDelayedCallFixedStep);
        }
        return passes;
    }

    void EndOfFrameBlock(GfxDevice* device)
    {
        PROFILER_AUTO(gPlayerEndOfFrame);
        if (device != nullptr)
            device->BeginProfileEvent("PlayerEndOfFrame");
        // Called directly and not through UpdateDelayedCalls, so this time stays out of
        // delayedCallTicks; inside the loop it is part of renderTicks.
        if (DelayedCallManager* manager = GetDelayedCallManager())
            manager->Update(kDelayedCallEndOfFrame);
        CallIfSet(gPlayerLoopCallbacks.VREndFrame);
        if (device != nullptr)
            device->EndProfileEvent();
    }

    // The overlays of one display: sRGB writing off for the GUI, the
    // software cursor on the main display.
    void RenderOverlays(GfxDevice& device, int displayIndex)
    {
        // Saved and put back because the caller goes on drawing with the same device, for the
        // second eye and for further displays.
        const bool sRGBWrite = device.GetSRGBWrite();
        device.SetSRGBWrite(false);
        CallIfSet(gPlayerLoopCallbacks.IMGUIRenderOverlays, displayIndex);
        if (displayIndex == 0)
            Cursors::RenderSoftwareCursor();
        device.SetSRGBWrite(sRGBWrite);
    }

    // The loop body after the re-entrancy guard is set; returns early when
    // the frame is skipped.
    void RunGuardedFrame(bool batchMode, bool performRendering, IHookEvent* hook)
    {
        CallIfSet(gPlayerLoopCallbacks.VREarlyUpdate);

        GfxDevice* device = GetGfxDevicePtr();
        // HandleInvalidState is asked only when the device is invalid: true lets the frame go on,
        // false drops the rest of it, InputEndFrame included. A null device does not skip the
        // frame.
        if (device != nullptr && !device->IsValidState() && !device->HandleInvalidState())
        {
            LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
            return;
        }

        PlayerConnection::Poll();
        // Read once so that all decisions in this frame agree. Without a device the after-draw
        // mode applies, which puts the profiler record at the end of the frame.
        const GfxDevice::PresentMode presentMode = device != nullptr ? device->GetPresentMode() : GfxDevice::kPresentAfterDraw;
        if (presentMode == GfxDevice::kPresentBeforeUpdate)
            NorvoProfiler::RecordPreviousFrame(kProfilerModePlayer);
        // Kept so that the device's frame statistics are ended at the bottom only if they were
        // begun here.
        const bool startedFrameStats = NorvoProfiler::StartNewFrame(kProfilerModePlayer);
        if (startedFrameStats && device != nullptr)
            device->BeginFrameStats();
        gpu_time_sample();

        CallIfSet(gPlayerLoopCallbacks.CloudWebServicesUpdate);
        CallIfSet(gPlayerLoopCallbacks.NScreenUpdate);
        CallIfSet(gPlayerLoopCallbacks.NorvoWebRequestUpdate);
        GetBackgroundJobQueue().ExecuteMainThreadJobs();

        if (!batchMode)
            ProcessMouseInWindow();
        const bool playing = IsWorldPlaying();
        if (presentMode == GfxDevice::kPresentBeforeUpdate)
        {
            // Shows the picture drawn by the previous loop before this frame's update. In a steady
            // run frame 1 is shown right after it is drawn, frame 2 at the start of loop 3 and
            // frame 3 at the start of loop 4.
            if (!batchMode && gHasFrameToPresent)
                PresentBlock();
            if (device != nullptr)
                device->ResetFrameStats();
        }

        {
            PROFILER_AUTO(gUpdateWebStream);
            NorvoWebStream::UpdateAllNorvoWebStreams();
        }
        {
            PROFILER_AUTO(gUpdatePreloading);
            GetPreloadManager().UpdatePreloading();
        }
        if (performRendering)
            Norvo::GetRendererScene().NotifyInvisible();
        {
            PROFILER_AUTO(gCleanupCachedData);
            RenderBufferManager::GarbageCollect(15);
            CallIfSet(gPlayerLoopCallbacks.TextRenderingGarbageCollect);
        }
        CallIfSet(gPlayerLoopCallbacks.UpdateCanvasRectTransform);
        // Input is read only while playing, though InputEndFrame further down runs in either case.
        if (playing)
            PlayerInput::ProcessInput();
        {
            PROFILER_AUTO(gProcessRemoteInput);
        }
        UpdateDelayedCalls(kDelayedCallBeforeFixedSteps);

        TimeManager* time = GetTimeManagerPtr();
        // A scale within 0.000001 of zero counts as paused. Without fabs a negative scale such as
        // -1 would be taken for a pause too.
        if (time != nullptr && std::fabs(time->GetTimeScale()) <= 0.000001f)
            CallIfSet(gPlayerLoopCallbacks.PhysicsRefreshWhenPaused);
        GetMessageLoop().ExecuteQueuedJobs();
        CallIfSet(gPlayerLoopCallbacks.DirectorAdvanceTime);

        // Assigned, not added: this is the count of the current frame, while the tick counters add
        // up until a present.
        gFrameStats.fixedStepCount = RunFixedSteps(playing);

        if (playing)
        {
            CallIfSet(gPlayerLoopCallbacks.PhysicsUpdate);
            CallIfSet(gPlayerLoopCallbacks.Physics2DUpdate);
        }
        // Sampled before the GUI events are sent, so the end of the frame can tell whether a text
        // field took the input in between.
        const bool textFieldInputBefore = PlayerInput::GetTextFieldInput();
        CallIfSet(gPlayerLoopCallbacks.IMGUISendQueuedEvents);
        if (playing)
        {
            BuildSettings* buildSettings = GetBuildSettingsPtr();
            if (buildSettings != nullptr && buildSettings->usesOnMouseEvents)
            {
                PROFILER_AUTO(gSendMouseEvents);
                SendMouseEvents();
            }
        }
        CallIfSet(gPlayerLoopCallbacks.AIUpdate);
        CallIfSet(gPlayerLoopCallbacks.WindUpdate);
        {
            PROFILER_AUTO(gBehaviourUpdate);
            TimedInto timing(gFrameStats.behaviourTicks);
            UpdateBehaviours(GetBehaviourManager());
            CallIfSet(gPlayerLoopCallbacks.DirectorUpdate);
        }
        // The same mask is passed again after the late behaviours, so this point comes twice in a
        // frame.
        UpdateDelayedCalls(kDelayedCallAfterUpdate);
        CallIfSet(gPlayerLoopCallbacks.AIUpdatePostScript);
        if (playing)
        {
            {
                TimedInto timing(gFrameStats.animationTicks);
                CallIfSet(gPlayerLoopCallbacks.DirectorUpdateAnimationBegin);
                CallIfSet(gPlayerLoopCallbacks.LegacyAnimationUpdate);
                CallIfSet(gPlayerLoopCallbacks.DirectorUpdateAnimationEnd);
            }
            NetworkUpdateOfManager(ManagerContext::kNetworkManager);
            NetworkUpdateOfManager(ManagerContext::kMasterServerInterface);
            CallIfSet(gPlayerLoopCallbacks.LanvoUpdate);
        }
        CallIfSet(gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll);
        {
            // Late behaviours run after the animation slots above and add to the same counter as
            // the normal ones, so behaviourTicks holds both.
            TimedInto timing(gFrameStats.behaviourTicks);
            UpdateBehaviours(GetLateBehaviourManager());
            CallIfSet(gPlayerLoopCallbacks.VRBeginFrame);
            CallIfSet(gPlayerLoopCallbacks.VRUpdate);
            CallIfSet(gPlayerLoopCallbacks.DirectorLateUpdate);
        }
        UpdateDelayedCalls(kDelayedCallAfterUpdate);
        CallIfSet(gPlayerLoopCallbacks.UpdateCanvasRectTransform);
        CallIfSet(gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera);
        CallIfSet(gPlayerLoopCallbacks.WillRenderCanvases);
        if (IAudio* audio = GetIAudio())
            audio->Update();
        CallIfSet(gPlayerLoopCallbacks.ParticlesLegacyUpdateAllParticleSystems);
        // Tested once and reused for cloth, skinning and video textures. The render branch below
        // does not rely on it, because PlayerRender tests the device itself and may recover it.
        const bool renderingOnValidDevice = performRendering && DeviceIsValid();
        if (renderingOnValidDevice)
            CallIfSet(gPlayerLoopCallbacks.PhysicsSkinnedClothUpdate);
        CallIfSet(gPlayerLoopCallbacks.ParticleSystemEndUpdateAll);
        if (SubstanceSystem::GetSubstanceSystemPtr() != nullptr)
        {
            PROFILER_AUTO(gSubstanceUpdate);
            SubstanceSystem::Update(false);
        }
        if (RenderManager* renderManager = GetRenderManagerPtr())
            renderManager->UpdateAllRenderers();
        CallIfSet(gPlayerLoopCallbacks.UpdateEnlightenRuntimeManager);
        // The two hook calls bracket skinning and the update manager: this one comes before them,
        // the other after, and both come before rendering.
        if (hook != nullptr)
            hook->Execute();
        {
            TimedInto timing(gFrameStats.skinningTicks);
            if (renderingOnValidDevice)
                SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth, nullptr);
        }
        UpdateBehaviours(GetUpdateManager());
        if (hook != nullptr)
            hook->Execute();
        if (renderingOnValidDevice)
        {
            if (IAudio* audio = GetIAudio())
                audio->UpdateVideoTextures();
            CallIfSet(gPlayerLoopCallbacks.DirectorRenderImage);
        }
        CallIfSet(gPlayerLoopCallbacks.CanvasManagerEmitWorldGeometry);
        ExecuteOneJobInMainThread();
        CallIfSet(gPlayerLoopCallbacks.CanvasmanagerEmitScreenSpaceCameraGeometry);

        if (performRendering)
        {
            // This timer closes after PresentAfterDraw, which may clear the counters; the ticks of
            // this scope then count towards the next present.
            TimedInto timing(gFrameStats.renderTicks);
            if (batchMode)
            {
                // Batch mode draws no displays and presents nothing, yet the end-of-frame calls
                // and the screenshot step below still run.
                if (RenderManager* renderManager = GetRenderManagerPtr())
                    renderManager->BatchModeUpdate();
            }
            else
                PlayerRender(false);
            // PlayerRender(false) leaves the device's frame open. The end-of-frame calls and the
            // screenshot come first, and only then is the frame ended and handed to the
            // presentation rules.
            EndOfFrameBlock(device);
            UpdateCaptureScreenshot();
            if (!batchMode && device != nullptr)
            {
                device->EndFrame();
                PresentAfterDraw(presentMode);
            }
        }

        Norvo::GetRendererScene().ClearIntermediateRenderers();
        ScreenManager* screen = GetScreenManagerPtr();
        if (screen != nullptr && screen->SetRequestedResolution())
        {
            // The frame drawn at the old size is never shown.
            gHasFrameToPresent = false;
            // Makes the first frame at the new size appear right after it is drawn when the device
            // presents before the update. Left at true, that frame would wait for the next loop.
            gIsFirstFrame = false;
        }
        PlayerInput::InputEndFrame();
        GetGUIEventManager().ClearEvents();
        Shader::HandleShadersWithErrors();
        // Only a change from off to on resets the axes; a text field that was already active at
        // the earlier sample leaves them alone.
        if (!textFieldInputBefore && PlayerInput::GetTextFieldInput())
            PlayerInput::ResetInputAxes();
        if (startedFrameStats && device != nullptr)
        {
            device->EndFrameStats();
            device->SynchronizeStats();
        }
        GetMemoryManager().FrameMaintenance(false);
        GameCenter::ExecuteGameCenterCallbacks();
        GetDirectorManager().InsertAndDestroyPendingPlayables();
        DynamicVBO::SwapDynamicVBOBuffersForNextFrame();
        // Counterpart of the record and reset made early in the frame in the before-update mode;
        // here both wait until the frame's work is done.
        if (presentMode == GfxDevice::kPresentAfterDraw)
        {
            NorvoProfiler::RecordPreviousFrame(kProfilerModePlayer);
            if (device != nullptr)
                device->ResetFrameStats();
        }
    }
}

uint64_t GetTimestamp()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Joins seconds and nanoseconds into one nanosecond count: 2 s and 5 ns give 2000000005. The
    // monotonic clock does not jump when the wall clock is set, so the differences taken by
    // TimedInto cannot go negative.
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

void PlayerLoop(bool batchMode, bool performRendering, IHookEvent* hook)
{
    // While the frame debugger is enabled its own loop replaces the whole frame, the time update
    // included.
    if (FrameDebugger::IsLocalEnabled())
    {
        FrameDebugger::PlayerLoop();
        return;
    }
    // These four steps come before the re-entry test, so a nested call performs them too before it
    // is turned away.
    PlayerUpdateTime();
    GetAsyncUploadManager().TimeSlicedUpdate();
    CallIfSet(gPlayerLoopCallbacks.ReservedSlot18);
    CallIfSet(gPlayerLoopCallbacks.ReservedSlot17);

    if (s_InsidePlayerLoop)
    {
        ErrorString("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. "
                    "Please contact Customer Support with a sample project so that we can reproduce the problem and "
                    "troubleshoot it.");
        return;
    }
    // Raised and lowered around the call, so the early return inside RunGuardedFrame cannot leave
    // the guard set.
    s_InsidePlayerLoop = true;
    RunGuardedFrame(batchMode, performRendering, hook);
    s_InsidePlayerLoop = false;
}

// Draws the offscreen cameras and then the displays. With presentNow the device's frame is ended
// and shown here; otherwise the caller must do both, as RunGuardedFrame does.
void PlayerRender(bool presentNow)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // A recovery that reports success is checked again, so drawing starts only once the device
    // says it is valid. One refusal gives up the frame.
    while (!device->IsValidState())
    {
        if (!device->HandleInvalidState())
        {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return;
        }
    }

    FrameDebugger::EnterOffscreenRendering();
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->RenderOffscreenCameras();
    RenderTexture::SetActiveBackBuffer();
    FrameDebugger::LeaveOffscreenRendering();
    FrameDebugger::EnterGameViewRendering();
    // A frame that is already open is continued, not begun a second time.
    if (!device->IsInsideFrame())
        device->BeginFrame();

    ScreenManager* screen = GetScreenManagerPtr();
    // The main display is drawn also when no screen was found (batch mode,
    // no display server): its target is the device's back buffer.
    const int displayCount = std::max(1, NorvoDisplayManager_DisplayCount());
    for (int display = 0; display < displayCount; ++display)
    {
        // Display 0 is exempt from the active test. With a count of 3 and display 1 inactive,
        // displays 0 and 2 are drawn.
        if (display != 0 && !NorvoDisplayManager_DisplayActive(display))
            continue;
        if (screen != nullptr)
            screen->SetupDisplay(display);
        device->SetDisplayTarget(display);
        if (RenderManager* renderManager = GetRenderManagerPtr())
            renderManager->RenderCameras(display);
        CallIfSet(gPlayerLoopCallbacks.CanvasManagerRenderOverlays, display);
        RenderOverlays(*device, display);
        if (screen != nullptr && screen->IsStereoscopic())
        {
            // The overlays are drawn a second time for the right eye, and the left eye is selected
            // again afterwards so that the next display starts from it.
            device->SetStereoTarget(kStereoscopicEyeRight);
            RenderOverlays(*device, display);
            device->SetStereoTarget(kStereoscopicEyeLeft);
        }
    }

    device->EndGeometryJobFrame();
    RenderTexture::SetActiveBackBuffer();
    // Must precede the present below, since PresentFrame clears the flag. Set afterwards, it would
    // have the same picture presented again at the start of the next loop in the before-update
    // mode.
    gHasFrameToPresent = true;
    if (presentNow)
    {
        device->EndFrame();
        PresentFrame();
    }
    // The loop leaves the screen manager on the last display drawn; this returns it to the main
    // one.
    if (screen != nullptr)
        screen->SetupDisplay(0);
    FrameDebugger::LeaveGameViewRendering();
}

void PlayerUpdateTime()
{
    const int vSyncCount = GetWantedVSyncCount();
    const int maxVSyncCount = GetMaxSupportedVSyncCount();
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    // A headset that turns vertical sync off paces the frames itself. A
    // count the device cannot keep (the null device of batch mode keeps
    // none) paces nothing: the frames go at the script's target rate, as
    // without vertical sync.
    const IVRDevice* vr = GetIVRDevice();
    const bool vrPacesFrames = vr != nullptr && vr->GetDisableVSync();
    // Waits only when vertical sync does not pace the frames: a count of 0, or 2 wanted where the
    // device supports 1. The 0 passed on selects the script's rate, so Sync gets 30 for a target
    // of 30 and 1000 for -1.
    if (!vrPacesFrames && (vSyncCount == 0 || vSyncCount > maxVSyncCount))
    {
        PROFILER_AUTO(gWaitForTargetFPS);
        time->Sync(float(GetActualTargetFrameRate(0)));
    }
    // Comes after the wait, so that the new frame time takes the wait into account.
    time->Update();
}

bool IsInsidePlayerLoop() { return s_InsidePlayerLoop; }

void PresentFrame()
{
    PROFILER_AUTO(gDevicePresent);
    GfxDevice* device = GetGfxDevicePtr();
    // Returning here leaves gHasFrameToPresent as it was, because nothing has been shown.
    if (device == nullptr)
        return;
    device->SetInvertProjectionMatrix(false);
    device->PresentFrame();
    gpu_time_sample();
    gHasFrameToPresent = false;
}

void PresentAfterDraw(GfxDevice::PresentMode mode)
{
    // After-draw mode shows each frame here. Before-update mode does so only for the first frame
    // after start-up or a resolution change; RunGuardedFrame shows the later ones.
    if (mode == GfxDevice::kPresentAfterDraw || (mode == GfxDevice::kPresentBeforeUpdate && !gIsFirstFrame))
        PresentBlock();
    gIsFirstFrame = true;
}

void PlayerSendFrameComplete()
{
    // The same end-of-frame step as in the loop, but without the screenshot and the present.
    EndOfFrameBlock(GetGfxDevicePtr());
}

// Refers to the live counters, which the next PresentBlock sets to zero; copy them to keep them.
const FrameStats& GetFrameStats() { return gFrameStats; }

int GetTargetFrameRateFromScripting() { return gTargetFrameRate; }
void SetTargetFrameRate(int rate) { gTargetFrameRate = rate; }

int GetWantedVSyncCount()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().vSyncCount : 0;
}

// The current device's own: 0 for the null device, which keeps no
// vertical sync, and for a window whose driver refused the swap interval.
int GetMaxSupportedVSyncCount() { return GetGraphicsCaps().maxVSyncCount; }

int GetActualTargetFrameRate()
{
    const int vSyncCount = GetWantedVSyncCount();
    // A count the device cannot keep is passed as 0, so the script's rate applies, in line with
    // the wait in PlayerUpdateTime.
    return GetActualTargetFrameRate(vSyncCount <= GetMaxSupportedVSyncCount() ? vSyncCount : 0);
}

int GetActualTargetFrameRate(int vSyncCount)
{
    int rate = gTargetFrameRate;
    // With vertical sync the script's rate is ignored and the refresh rate is divided instead: 60
    // Hz with a count of 2 gives 30.
    if (vSyncCount > 0)
    {
        int refreshRate = 0;
        if (ScreenManager* screen = GetScreenManagerPtr())
            refreshRate = screen->GetCurrentResolution().refreshRate;
        // Also covers a missing screen manager, which leaves the rate at 0.
        if (refreshRate <= 0)
            refreshRate = 60;
        rate = refreshRate / vSyncCount;
    }
    // Catches the unset target -1, a target such as 1500, and a division that ends at 0, as 60 /
    // 61 does. The result therefore stays within 1 to 1000 and can be divided by.
    if (rate <= 0 || rate > 1000)
        return 1000;
    return rate;
}

void ResetPlayerLoopStateForTests()
{
    // These values repeat the initial ones at the top of the file; state added there needs its
    // line here as well, or one run would leak into the next.
    s_InsidePlayerLoop = false;
    gHasFrameToPresent = false;
    gIsFirstFrame = false;
    gTargetFrameRate = -1;
    gFrameStats = FrameStats{};
}
