#pragma once
// Display lists of the client device: the recorded command bytes and the
// patch records that say where values taken from the call's property sheet
// (or the device's built-in values) go in them.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Utilities/dynamic_array.h"

class GfxDeviceClient;
class ShaderPropertySheet;
class ThreadedStreamBuffer;

// What a list shows the frame debugger each time it is called: the
// variant's keywords, where each stage's packed values sit in the bytes,
// and the state objects it sets.
struct DisplayListFrameDebuggerState
{
    ShaderKeywordSet keywords;
    GpuProgramParameters* stageParams[kShaderTypeCount] = {};
    size_t stageOffsets[kShaderTypeCount] = {};
    size_t stageSizes[kShaderTypeCount] = {};
    GfxBlendState blendState = {};
    GfxRasterState rasterState = {};
    GfxDepthState depthState = {};
    bool blendSet = false, rasterSet = false, depthSet = false;
};

// What the client collects while it records one list.
struct DisplayListContext
{
    DisplayListContext();
    ~DisplayListContext();
    DisplayListContext(const DisplayListContext&) = delete;
    DisplayListContext& operator=(const DisplayListContext&) = delete;

    // Clears the collected state and empties the stream.
    void Reset();

    ThreadedStreamBuffer* stream;
    GfxPatchInfo patches;
    // A command that cannot be replayed was recorded (an upload, say).
    bool notReusable = false;
    bool shadersSet = false;
    bool shaderActive[kShaderTypeCount] = {};
    int stencilRef = 0;
    DisplayListFrameDebuggerState frameDebugger;
    // Lists called inside the recording, each with one reference that the
    // recorded list keeps for its lifetime.
    dynamic_array<GfxDisplayList*> calledLists;
};

class ThreadedDisplayList : public GfxDisplayList
{
public:
    ThreadedDisplayList(GfxDeviceClient& client, const void* bytes, size_t size, const DisplayListContext& context);
    // Lets go of the lists its bytes call.
    ~ThreadedDisplayList() override;

    // Replays the list with properties' values: queued behind the client's
    // commands, or at once when the client calls the real device itself.
    void Call(const ShaderPropertySheet& properties) override;

    // Render thread: takes the values WriteParameters wrote and puts them
    // in place. SkipPatch reads the same blocks and puts nothing anywhere.
    void Patch(ThreadedStreamBuffer& stream);
    static void SkipPatch(ThreadedStreamBuffer& stream, const ThreadedDisplayList& list);
    const uint8_t* GetBytes() const { return m_Bytes.data(); }
    size_t GetSize() const { return m_Bytes.size(); }

    // The value one patch takes from properties (or the built-ins); exposed
    // for tests of the resolution rules.
    float ResolveFloat(const GfxPatch& patch, const ShaderPropertySheet& properties) const;
    Matrix4x4f ResolveMatrix(const GfxPatch& patch, const ShaderPropertySheet& properties) const;

private:
    // One block per kind with records, in the kinds' fixed order.
    void WriteParameters(ThreadedStreamBuffer& stream, const ShaderPropertySheet& properties) const;
    void PatchImmediate(const ShaderPropertySheet& properties);
    // Writes the call's values into bytes, a copy of the recorded ones.
    void PatchInto(uint8_t* bytes, const ShaderPropertySheet& properties) const;
    // The recorded set-up as the frame debugger sees it, for this call.
    void ShowFrameDebugger(const ShaderPropertySheet& properties) const;
    // The resolved bytes of every record of one kind, in record order.
    void ResolveKind(int kind, const ShaderPropertySheet& properties, uint8_t* out) const;
    void UpdateClientDevice(const ShaderPropertySheet& properties) const;

    GfxDeviceClient& m_Client;
    // On 16 bytes: the render thread's cursor reads its replay by address.
    dynamic_array<uint8_t, 16> m_Bytes;
    GfxPatchInfo m_Patches;
    dynamic_array<GfxDisplayList*> m_CalledLists;
    bool m_ShadersSet;
    bool m_ShaderActive[kShaderTypeCount];
    int m_StencilRef;
    DisplayListFrameDebuggerState m_FrameDebugger;
};
