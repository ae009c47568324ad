#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/FrameDebuggerRecording.h"

// Commands that run on the real device as they are, each one event of the
// frame debugger's list: after the selected event they are dropped.

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle srcHandle, RenderSurfaceHandle dstHandle)
{
    if (FrameDebuggerAllowsEvent(9, 0, 0))
        CallRealDevice([&](GfxDevice& real) { real.ResolveColorSurface(srcHandle, dstHandle); });
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle)
{
    if (FrameDebuggerAllowsEvent(10, 0, 0))
        CallRealDevice([&](GfxDevice& real) { real.ResolveDepthIntoTexture(colorHandle, depthHandle); });
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height)
{
    if (FrameDebuggerAllowsEvent(11, 0, 0))
        CallRealDevice([&](GfxDevice& real) { real.GrabIntoRenderTexture(color, depth, x, y, width, height); });
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgramHandle program, uint32_t threadGroupsX, uint32_t threadGroupsY,
                                             uint32_t threadGroupsZ)
{
    if (FrameDebuggerAllowsEvent(19, 0, 0))
        CallRealDevice([&](GfxDevice& real) { real.DispatchComputeProgram(program, threadGroupsX, threadGroupsY, threadGroupsZ); });
}

void GfxDeviceClient::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (FrameDebuggerAllowsEvent(18, vertexCount, 0))
        CallRealDevice([&](GfxDevice& real) { real.DrawNullGeometry(topology, vertexCount, instanceCount); });
}

void GfxDeviceClient::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID bufferHandle, uint32_t bufferOffset)
{
    if (FrameDebuggerAllowsEvent(18, 0, 0))
        CallRealDevice([&](GfxDevice& real) { real.DrawNullGeometryIndirect(topology, bufferHandle, bufferOffset); });
}

void GfxDeviceClient::InsertCustomMarkerCallback(void (*callback)(int), int eventId)
{
    if (FrameDebuggerAllowsEvent(20, 0, 0))
        CallRealDevice([&](GfxDevice& real) { real.InsertCustomMarkerCallback(callback, eventId); });
}
