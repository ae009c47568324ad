#pragma once
// The frame debugger: a host freezes the game and steps through one
// frame's draw events. While enabled, its player loop replaces the normal
// frame, the client device records every draw-like command as an event,
// runs only those up to the selected one and captures that one's state.
// Main thread only.
#include <cstdint>
#include <string>

struct Vector4f;
class ShaderKeywordSet;

namespace FrameDebugger
{
    // Start-up and shut-down: the host's message handler and the device hooks.
    void Initialize();
    void Cleanup();

    void SetEnabled(bool enable, int hostGuid);
    bool IsLocalEnabled();
    // Recording needs the client device with a render thread.
    bool IsSupported();
    void SetDrawCallLimit(int limit);
    int GetDrawCallLimit();
    int GetCurrentDrawCallCount();
    int GetFinalDrawCallCount();
    uint32_t GetFrameEventsHash();
    void SetRenderTargetDisplayOptions(int renderTargetIndex, const Vector4f& channels, float blackLevel, float whiteLevel);
    // 0 < index < the last finished frame's event count.
    bool IsValidEvent(int index);
    // Empty for an invalid index.
    std::string GetProfilerEventName(int index);
    // The instance ID of the event's component; 0 for an invalid index.
    int GetFrameEventComponentInstanceID(int index);
    // The player never debugs another player.
    inline bool IsRemoteEnabled() { return false; }
    inline int GetRemotePlayerGUID() { return -1; }

    // Frame rendering's brackets.
    void EnterOffscreenRendering();
    void LeaveOffscreenRendering();
    void EnterGameViewRendering();
    void LeaveGameViewRendering();
    bool InGameRendering();

    // Recording hooks (the client device reaches them through its interface).
    void AddNewEvent(int eventType);
    void UpdateLastEvent(int vertexCount, int indexCount);
    bool ShouldExecuteEvent();
    bool WillNextEventBeLast();
    void SetNextShaderInfo(int shaderInstanceID, int passIndex);
    void SetNextShaderKeywords(const ShaderKeywordSet& keywords);
    void SetNextEventInfo(int componentInstanceID, int meshInstanceID, int subMeshIndex);
    void BeginProfilerEvent(const char* name);
    void EndProfilerEvent();
    // End of a recorded frame: snapshot, limit, hash, messages to the host.
    void FrameRenderingDone();

    // Replaces the frame loop's frame while enabled.
    void PlayerLoop();
    // The host's message; `guid` is the sender.
    void HandleDataFromEditor(const void* data, unsigned size, unsigned guid);
    // Puts the record back as at start-up.
    void ResetForTests();
}
