/*
 * Records the draw events of a frame and keeps detailed state for one selected event, the one
 * whose number equals drawCallLimit. The graphics device reports through DeviceRecording, which
 * forwards to the functions here, and these work on the single FrameDebuggerData instance. The
 * SetNext calls describe an event before AddNewEvent appends it, and UpdateLastEvent completes it
 * afterwards. Leaving the game view closes the frame: FrameRenderingDone copies the recorded
 * events to the finished ones, which the query functions read, and clears the recording for the
 * next frame.
 */
#include "Runtime/Profiler/PerformanceTools/FrameDebugger.h"

#include "External/MurmurHash/MurmurHash2.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/FrameDebuggerRecording.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerData.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerDisplay.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerRemote.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerShaderProps.h"

#include <algorithm>
#include <cstring>

namespace FrameDebugger
{
    namespace
    {
        // The device's view of the record: it tests the two flags mirrored here.
        class DeviceRecording : public FrameDebuggerRecording
        {
        public:
            // The members are copies, so a change to either flag in the data reaches the device
            // only after another Sync. SetFlags pairs the two steps.
            void Sync(const FrameDebuggerData& data)
            {
                m_Enabled = data.enabled;
                m_InGameRendering = data.inGameRendering;
            }
            void AddNewEvent(int eventType) override { FrameDebugger::AddNewEvent(eventType); }
            void UpdateLastEvent(int vertexCount, int indexCount) override { FrameDebugger::UpdateLastEvent(vertexCount, indexCount); }
            bool ShouldExecuteEvent() override { return FrameDebugger::ShouldExecuteEvent(); }
            bool WillNextEventBeLast() override { return FrameDebugger::WillNextEventBeLast(); }
            void SetNextShaderInfo(int shaderInstanceID, int passIndex) override { FrameDebugger::SetNextShaderInfo(shaderInstanceID, passIndex); }
            void SetNextShaderKeywords(const ShaderKeywordSet& keywords) override { FrameDebugger::SetNextShaderKeywords(keywords); }
            void SetNextEventInfo(int componentInstanceID, int meshInstanceID, int subMeshIndex) override
            {
                FrameDebugger::SetNextEventInfo(componentInstanceID, meshInstanceID, subMeshIndex);
            }
            void SetNextShaderProps(ShaderType stage, GpuProgramParameters* params, const uint8_t* buffer, size_t size) override
            {
                FrameDebuggerData& data = FrameDebuggerData::Get();
                // Besides the limit this tests both flags, unlike Capturing below, which looks at
                // the limit alone.
                if (data.enabled && data.inGameRendering && data.drawCallLimit > data.currentEventCount)
                    CaptureShaderProps(data.eventData.shaderProperties, stage, params, buffer, size);
            }
            void UpdateBlendState(const GfxBlendState& state) override
            {
                if (Capturing())
                    FrameDebuggerData::Get().eventData.blendState = state;
            }
            void UpdateRasterState(const GfxRasterState& state) override
            {
                if (Capturing())
                    FrameDebuggerData::Get().eventData.rasterState = state;
            }
            void UpdateDepthState(const GfxDepthState& state) override
            {
                if (Capturing())
                    FrameDebuggerData::Get().eventData.depthState = state;
            }
            void BeginProfilerEvent(const char* name) override { FrameDebugger::BeginProfilerEvent(name); }
            void EndProfilerEvent() override { FrameDebugger::EndProfilerEvent(); }

        private:
            static bool Capturing()
            {
                // With a limit of 5 this holds while 0 to 4 events are recorded. Each state update
                // overwrites the one before, so what remains is the state in force when the fifth
                // event was added.
                const FrameDebuggerData& data = FrameDebuggerData::Get();
                return data.drawCallLimit > data.currentEventCount;
            }
        };

        DeviceRecording& Recording()
        {
            // Created on first use and alive until the program exits, so the pointer given to the
            // recording hook stays valid between Initialize and Cleanup.
            static DeviceRecording recording;
            return recording;
        }

        // Change the flags through here while the debugger is running; writing them straight into
        // data would leave the device with old copies.
        void SetFlags(FrameDebuggerData& data, bool enabled, bool inGame)
        {
            data.enabled = enabled;
            data.inGameRendering = inGame;
            Recording().Sync(data);
        }

        RenderSurfaceBase* ActiveColor(GfxDevice& device, int index) { return device.GetActiveRenderColorSurface(index).object; }

        bool CapturingShaderState(const FrameDebuggerData& data)
        {
            return data.enabled && data.inGameRendering && data.drawCallLimit > data.currentEventCount;
        }

        // Notes which textures the selected event drew into, for display once the frame is over.
        // It runs on each UpdateLastEvent for that event, so the latest targets win.
        void SaveRenderTargetDisplayInfo(FrameDebuggerData& data)
        {
            RenderTargetDisplayInfo& info = data.renderTarget;
            // Starts from defaults so that colour slots filled by an earlier, larger set of
            // targets do not survive.
            info = RenderTargetDisplayInfo();
            // The face of the targets last set, -1 for a 2-D target.
            info.face = int32_t(RenderTexture::GetActiveCubemapFace());
            RenderTexture* active = RenderTexture::GetActive(0);
            if (active != nullptr)
            {
                info.renderTextureInstanceID = active->GetInstanceID();
                info.format = int32_t(active->GetColorFormat());
            }
            // Without a device, just the face and the active render texture's ID and format are
            // filled in.
            if (!IsGfxDevice())
                return;
            GfxDevice& device = *GetGfxDevice();
            if (RenderSurfaceBase* depth = device.GetActiveRenderDepthSurface().object)
                info.depthTexture = depth->textureID;
            for (int i = 0; i < RenderTargetDisplayInfo::kMaxColorTargets; ++i)
                if (RenderSurfaceBase* color = ActiveColor(device, i))
                {
                    info.colorTextures[i] = color->textureID;
                    info.colorSRGB[i] = (color->flags & 4) != 0;
                }
            RenderSurfaceBase* first = ActiveColor(device, 0);
            info.dimension = first != nullptr ? int32_t(first->dim) : 2;
            // Slot 0 should hold something to show. If the device gives no colour texture there,
            // the depth texture takes its place, and failing that the active render texture, which
            // then supplies the dimension as well.
            if (info.colorTextures[0].m_ID != 0)
                return;
            if (info.depthTexture.m_ID != 0)
                info.colorTextures[0] = info.depthTexture;
            else if (active != nullptr)
            {
                info.colorTextures[0] = active->GetTextureID();
                info.dimension = int32_t(active->GetDimension());
            }
        }

        // Fills the target details of the selected event. With no active render texture or no
        // device it returns early and leaves the fields as they were.
        void CaptureRenderTarget(FrameDebuggerEventData& captured)
        {
            RenderTexture* active = RenderTexture::GetActive(0);
            if (active == nullptr || !IsGfxDevice())
                return;
            GfxDevice& device = *GetGfxDevice();
            captured.renderTargetName = active->GetName();
            captured.rtWidth = active->GetWidth();
            captured.rtHeight = active->GetHeight();
            captured.rtFormat = int32_t(active->GetColorFormat());
            captured.rtDim = int32_t(active->GetDimension());
            captured.rtFace = int32_t(RenderTexture::GetActiveCubemapFace());
            int count = 0;
            // Counts from slot 0 up to the first empty one: with slots 0 and 2 bound the result is
            // 1.
            while (count < RenderTargetDisplayInfo::kMaxColorTargets && ActiveColor(device, count) != nullptr)
                ++count;
            captured.rtCount = count;
            RenderSurfaceBase* depth = device.GetActiveRenderDepthSurface().object;
            captured.rtHasDepthTexture = depth != nullptr && depth->textureID.m_ID != 0;
        }
    }

    // The one record shared by the functions in this namespace. It takes no lock of its own.
    FrameDebuggerData& FrameDebuggerData::Get()
    {
        static FrameDebuggerData data;
        return data;
    }

    // Each hash seeds the next, so the order of events matters as well as their type, component
    // and name. Vertex counts and shader state are left out, so a change in those alone gives the
    // same hash. An empty list returns kEmptyFrameHash.
    uint32_t HashFrameEvents(const std::vector<FrameDebuggerEvent>& events)
    {
        uint32_t hash = kEmptyFrameHash;
        for (const FrameDebuggerEvent& event : events)
        {
            // Both values go into one int32_t array, which has no padding, so no undefined bytes
            // enter the hash.
            const int32_t head[2] = {event.type, event.componentInstanceID};
            hash = MurmurHash2A(head, int(sizeof(head)), hash);
            hash = MurmurHash2A(event.name.data(), int(event.name.size()), hash);
        }
        return hash;
    }

    void FrameDebuggerEventData::Reset()
    {
        shaderProperties.Clear();
        shaderName.clear();
        eventIndex = -1;
        vertexCount = indexCount = 0;
        shaderInstanceID = shaderPassIndex = 0;
        shaderKeywords.Reset();
        componentInstanceID = meshInstanceID = meshSubset = 0;
        rtWidth = rtHeight = rtFormat = rtFace = rtCount = 0;
        // Not zero like its neighbours: 2 is also the dimension SaveRenderTargetDisplayInfo falls
        // back on when there is no colour surface.
        rtDim = 2;
        rtHasDepthTexture = false;
        // The blend, raster and depth states are cleared as raw bytes, padding included.
        std::memset(static_cast<void*>(&blendState), 0, sizeof(blendState));
        std::memset(static_cast<void*>(&rasterState), 0, sizeof(rasterState));
        std::memset(static_cast<void*>(&depthState), 0, sizeof(depthState));
    }

    void Initialize()
    {
        // The flags are copied before the hook goes in, so the device never sees the recording
        // with flags that differ from the data.
        Recording().Sync(FrameDebuggerData::Get());
        gFrameDebuggerRecordingHook.Install(&Recording());
        // The render manager skips its reflection-probe update while enabled.
        CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
        // Changes one member of the hooks already installed and puts the set back, which keeps the
        // others.
        hooks.isFrameDebuggerEnabled = IsLocalEnabled;
        gCameraRenderingHooks.Install(hooks);
        InitializeRemote();
    }

    void Cleanup()
    {
        CleanupRemote();
        // Removes the hook only if it is still this recording; one installed by someone else
        // stays.
        if (gFrameDebuggerRecordingHook.Get() == &Recording())
            gFrameDebuggerRecordingHook.Install(nullptr);
    }

    void SetEnabled(bool enable, int hostGuid)
    {
        FrameDebuggerData& data = FrameDebuggerData::Get();
        // These three run before the early return, so asking for the state already in force still
        // switches to the new host and forgets what was last sent.
        data.lastSentHash = 0;
        data.lastSentEventIndex = 1;
        data.hostGuid = hostGuid;
        if (enable == data.enabled)
            return;
        SetFlags(data, enable, data.inGameRendering);
        // With selectLast set and the limit at 0, the first frame runs all its events but captures
        // no details, since no event matches the limit. FrameRenderingDone then moves the limit to
        // the last event, and the next frame captures that one.
        data.selectLast = true;
        data.pendingComponentInstanceID = 0;
        data.renderTarget = RenderTargetDisplayInfo();
        data.display = DisplayOptions();
        data.profilerEventStack.clear();
        data.drawCallLimit = 0;
        data.currentEventCount = 0;
        data.finalEventCount = 0;
        data.frameEventsHash = 0;
        data.finishedEvents.clear();
    }

    bool IsLocalEnabled() { return FrameDebuggerData::Get().enabled; }
    bool IsSupported() { return GetGfxThreadingMode() == kGfxThreadingModeThreaded; }
    // Any value is stored as given. FrameRenderingDone lowers it to the number of events if it is
    // too high.
    void SetDrawCallLimit(int limit) { FrameDebuggerData::Get().drawCallLimit = limit; }
    int GetDrawCallLimit() { return FrameDebuggerData::Get().drawCallLimit; }
    int GetCurrentDrawCallCount() { return FrameDebuggerData::Get().currentEventCount; }
    int GetFinalDrawCallCount() { return FrameDebuggerData::Get().finalEventCount; }
    uint32_t GetFrameEventsHash() { return FrameDebuggerData::Get().frameEventsHash; }

    void SetRenderTargetDisplayOptions(int renderTargetIndex, const Vector4f& channels, float blackLevel, float whiteLevel)
    {
        DisplayOptions& display = FrameDebuggerData::Get().display;
        display.renderTargetIndex = renderTargetIndex;
        display.channels = channels;
        display.blackLevel = blackLevel;
        display.whiteLevel = whiteLevel;
    }

    // Looks at the last finished frame, not the one being recorded, so answers do not shift while
    // events are added. Zero and below are refused first, so the cast to size_t sees positive
    // values only.
    bool IsValidEvent(int index)
    {
        return index > 0 && size_t(index) < FrameDebuggerData::Get().finishedEvents.size();
    }

    std::string GetProfilerEventName(int index)
    {
        return IsValidEvent(index) ? FrameDebuggerData::Get().finishedEvents[size_t(index)].name : std::string();
    }

    int GetFrameEventComponentInstanceID(int index)
    {
        return IsValidEvent(index) ? FrameDebuggerData::Get().finishedEvents[size_t(index)].componentInstanceID : 0;
    }

    void EnterOffscreenRendering()
    {
        FrameDebuggerData& data = FrameDebuggerData::Get();
        if (!data.enabled)
            return;
        SetFlags(data, true, true);
        // Drops a component ID left over from earlier, which the first offscreen event would
        // otherwise pick up.
        data.pendingComponentInstanceID = 0;
    }

    // Only stops the capture. The frame is not closed, so events recorded offscreen stay in the
    // list and are finished together with the game view's.
    void LeaveOffscreenRendering()
    {
        FrameDebuggerData& data = FrameDebuggerData::Get();
        if (data.enabled)
            SetFlags(data, true, false);
    }

    void EnterGameViewRendering()
    {
        FrameDebuggerData& data = FrameDebuggerData::Get();
        if (data.enabled)
            SetFlags(data, true, true);
    }

    void LeaveGameViewRendering()
    {
        FrameDebuggerData& data = FrameDebuggerData::Get();
        if (!data.enabled)
            return;
        // The in-game flag is cleared first, so SetNext calls made during the two steps below are
        // ignored and do not mix into the captured event.
        SetFlags(data, true, false);
        FrameRenderingDone();
        ShowRenderTarget(data);
    }

    bool InGameRendering() { return FrameDebuggerData::Get().inGameRendering; }

    // Appends an event named after the open profiler scopes: "Camera" and "Opaque" on the stack
    // give "Camera/Opaque", and an empty stack gives an empty name.
    void AddNewEvent(int eventType)
    {
        FrameDebuggerData& data = FrameDebuggerData::Get();
        FrameDebuggerEvent event;
        for (size_t i = 0; i < data.profilerEventStack.size(); ++i)
        {
            if (i != 0)
                event.name += '/';
            event.name += data.profilerEventStack[i];
        }
        event.type = eventType;
        event.componentInstanceID = data.pendingComponentInstanceID;
        data.events.push_back(std::move(event));
        // The component ID applies to one event. Without this reset, a following event that sets
        // none would inherit it.
        data.pendingComponentInstanceID = 0;
        // Tested before the increment: with a limit of 5 the fifth event arrives while the count
        // is 4, and its index is stored as 4.
        if (data.currentEventCount == data.drawCallLimit - 1)
        {
            data.eventData.eventIndex = data.drawCallLimit - 1;
            CaptureRenderTarget(data.eventData);
        }
        ++data.currentEventCount;
    }

    // Expects AddNewEvent to have run, since that raises the count to the limit for the selected
    // event. Calls for other events do nothing.
    void UpdateLastEvent(int vertexCount, int indexCount)
    {
        FrameDebuggerData& data = FrameDebuggerData::Get();
        if (data.currentEventCount != data.drawCallLimit)
            return;
        SaveRenderTargetDisplayInfo(data);
        // Added rather than assigned, so several updates for the same event are summed; the reset
        // at the end of the frame starts from zero again.
        data.eventData.vertexCount += vertexCount;
        data.eventData.indexCount += indexCount;
    }

    bool ShouldExecuteEvent()
    {
        const FrameDebuggerData& data = FrameDebuggerData::Get();
        // With a limit of 5 this is true up to a count of 5 and false from 6 on, which stops the
        // frame after the selected event. While selectLast is set nothing is skipped, because the
        // total has to be counted first.
        return data.currentEventCount <= data.drawCallLimit || data.selectLast;
    }

    bool WillNextEventBeLast()
    {
        const FrameDebuggerData& data = FrameDebuggerData::Get();
        // Meant to be asked before the event is added: with a limit of 5 it is true at a count of
        // 4.
        return data.enabled && data.inGameRendering && data.currentEventCount + 1 == data.drawCallLimit;
    }

    void SetNextShaderInfo(int shaderInstanceID, int passIndex)
    {
        FrameDebuggerData& data = FrameDebuggerData::Get();
        // Passes for events before the selected one too. Each call overwrites the last, so the
        // shader set most recently before the selected event is the one kept.
        if (!CapturingShaderState(data))
            return;
        Object* shader = shaderInstanceID != 0 ? InstanceIDToObject(shaderInstanceID) : nullptr;
        // An ID of 0 and an ID that finds no object both end up with the placeholder name.
        data.eventData.shaderName = shader != nullptr ? shader->GetName() : "<Unknown Shader>";
        data.eventData.shaderInstanceID = shaderInstanceID;
        data.eventData.shaderPassIndex = passIndex;
    }

    void SetNextShaderKeywords(const ShaderKeywordSet& keywords)
    {
        FrameDebuggerData& data = FrameDebuggerData::Get();
        if (CapturingShaderState(data))
            data.eventData.shaderKeywords = keywords;
    }

    void SetNextEventInfo(int componentInstanceID, int meshInstanceID, int subMeshIndex)
    {
        FrameDebuggerData& data = FrameDebuggerData::Get();
        if (!data.enabled || !data.inGameRendering)
            return;
        // Kept for whichever event comes next, since the component of each event goes into the
        // list and the hash. Mesh details below are stored for the selected event alone.
        data.pendingComponentInstanceID = componentInstanceID;
        if (data.currentEventCount != data.drawCallLimit - 1)
            return;
        data.eventData.componentInstanceID = componentInstanceID;
        data.eventData.meshInstanceID = meshInstanceID;
        data.eventData.meshSubset = subMeshIndex;
    }

    // A null name is pushed as an empty text, so the matching EndProfilerEvent still removes its
    // own scope and not the parent's.
    void BeginProfilerEvent(const char* name) { FrameDebuggerData::Get().profilerEventStack.emplace_back(name != nullptr ? name : ""); }

    void EndProfilerEvent()
    {
        std::vector<std::string>& stack = FrameDebuggerData::Get().profilerEventStack;
        // The stack can be empty here even when calls are paired, because SetEnabled clears it and
        // may do so between a begin and its end.
        if (!stack.empty())
            stack.pop_back();
    }

    // Closes the frame: settles the limit, publishes the recording as the finished frame, then
    // clears it.
    void FrameRenderingDone()
    {
        FrameDebuggerData& data = FrameDebuggerData::Get();
        data.finalEventCount = data.currentEventCount;
        if (data.selectLast)
        {
            data.selectLast = false;
            // After a frame of 120 events the limit becomes 120, the last event. In the other
            // branch a limit of 50 with only 30 events drops to 30.
            data.drawCallLimit = data.currentEventCount;
        }
        else
            data.drawCallLimit = std::min(data.drawCallLimit, data.finalEventCount);
        data.finishedEvents = data.events;
        data.finishedEventData = data.eventData;
        data.frameEventsHash = HashFrameEvents(data.finishedEvents);
        // Runs after the finished data and hash are in place and before the recording is cleared,
        // so the callee finds this frame's values in data.
        FrameRenderingDoneOnPlayer(data);
        data.events.clear();
        // Needed for each frame because vertex and index counts accumulate in UpdateLastEvent.
        data.eventData.Reset();
        data.currentEventCount = 0;
    }

    void ResetForTests()
    {
        FrameDebuggerData& data = FrameDebuggerData::Get();
        data = FrameDebuggerData();
        // The assignment above replaces the flags without going through SetFlags, so the device's
        // copies are refreshed here.
        Recording().Sync(data);
    }
}
