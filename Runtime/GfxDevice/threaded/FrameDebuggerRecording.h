#pragma once
// What the client device tells the frame debugger while it queues commands,
// and what packing a pass's values tells it on a device without one.
// The frame debugger sits above the device and installs itself; while it is
// off (or outside the game's rendering) the device only tests the two flags.
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/FrameDebuggerEventType.h"
#include "Runtime/Shaders/GpuProgramEnums.h"

#include <cstddef>
#include <cstdint>

class GpuProgramParameters;
class ShaderKeywordSet;
struct GfxBlendState;
struct GfxRasterState;
struct GfxDepthState;

class FrameDebuggerRecording
{
public:
    virtual ~FrameDebuggerRecording() = default;

    bool IsRecording() const { return m_Enabled && m_InGameRendering; }

    virtual void AddNewEvent(int eventType) = 0;
    virtual void UpdateLastEvent(int vertexCount, int indexCount) = 0;
    // False drops the command: it comes after the selected event.
    virtual bool ShouldExecuteEvent() = 0;
    // True when the next event is the selected one: GPU skinning then
    // marks its work as the frame's last.
    virtual bool WillNextEventBeLast() = 0;
    virtual void SetNextShaderInfo(int shaderInstanceID, int passIndex) = 0;
    virtual void SetNextShaderKeywords(const ShaderKeywordSet& keywords) = 0;
    // The component and mesh whose draw comes next.
    virtual void SetNextEventInfo(int componentInstanceID, int meshInstanceID, int subMeshIndex) = 0;
    // The packed value block of one stage, `size` bytes.
    virtual void SetNextShaderProps(ShaderType stage, GpuProgramParameters* params, const uint8_t* buffer, size_t size) = 0;
    virtual void UpdateBlendState(const GfxBlendState& state) = 0;
    virtual void UpdateRasterState(const GfxRasterState& state) = 0;
    virtual void UpdateDepthState(const GfxDepthState& state) = 0;
    // Called whether or not recording is on.
    virtual void BeginProfilerEvent(const char* name) = 0;
    virtual void EndProfilerEvent() = 0;

protected:
    bool m_Enabled = false;
    bool m_InGameRendering = false;
};

// Null until the frame debugger installs itself.
extern HookSlot<FrameDebuggerRecording*> gFrameDebuggerRecordingHook;

// The device's test before a command of an event kind: records the event and
// answers whether the command runs.
inline bool FrameDebuggerAllowsEvent(int eventType, int vertexCount, int indexCount)
{
    FrameDebuggerRecording* const recording = gFrameDebuggerRecordingHook.Get();
    if (recording == nullptr || !recording->IsRecording())
        return true;
    recording->AddNewEvent(eventType);
    recording->UpdateLastEvent(vertexCount, indexCount);
    return recording->ShouldExecuteEvent();
}

// A continuation of the event added last (the meshes of a dynamic batch,
// its end): adds its counts and answers whether it runs.
inline bool FrameDebuggerAllowsContinuation(int vertexCount, int indexCount)
{
    FrameDebuggerRecording* const recording = gFrameDebuggerRecordingHook.Get();
    if (recording == nullptr || !recording->IsRecording())
        return true;
    recording->UpdateLastEvent(vertexCount, indexCount);
    return recording->ShouldExecuteEvent();
}

// The recording while it is on, else null.
inline FrameDebuggerRecording* ActiveFrameDebuggerRecording()
{
    FrameDebuggerRecording* const recording = gFrameDebuggerRecordingHook.Get();
    return recording != nullptr && recording->IsRecording() ? recording : nullptr;
}
