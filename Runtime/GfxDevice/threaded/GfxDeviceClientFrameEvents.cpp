#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/FrameDebuggerRecording.h"

// Commands that run on the real device as they are, each one event of the
// frame debugger's list: after the selected event they are dropped.

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle srcHandle, RenderSurfaceHandle dstHandle)
{
    if (FrameDebuggerAllowsEvent(FrameDebugger::kFrameEventResolveColor, 0, 0))
        StreamOrRun<kGfxCmd_ResolveColorSurface>(gfxcmd::SurfacePair{srcHandle, dstHandle});
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle)
{
    if (FrameDebuggerAllowsEvent(FrameDebugger::kFrameEventResolveDepth, 0, 0))
        StreamOrRun<kGfxCmd_ResolveDepthIntoTexture>(gfxcmd::SurfacePair{colorHandle, depthHandle});
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height)
{
    if (FrameDebuggerAllowsEvent(FrameDebugger::kFrameEventGrabIntoRT, 0, 0))
        StreamOrRun<kGfxCmd_GrabIntoRenderTexture>(gfxcmd::GrabIntoRenderTexture{color, depth, x, y, width, height});
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgramHandle program, uint32_t threadGroupsX, uint32_t threadGroupsY,
                                             uint32_t threadGroupsZ)
{
    if (FrameDebuggerAllowsEvent(FrameDebugger::kFrameEventComputeDispatch, 0, 0))
        StreamOrRun<kGfxCmd_DispatchComputeProgram>(gfxcmd::Dispatch{program, threadGroupsX, threadGroupsY, threadGroupsZ});
}

void GfxDeviceClient::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (FrameDebuggerAllowsEvent(FrameDebugger::kFrameEventDrawProcedural, vertexCount, 0))
        StreamOrRun<kGfxCmd_DrawNullGeometry>(gfxcmd::NullGeometry{topology, vertexCount, instanceCount});
}

void GfxDeviceClient::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID bufferHandle, uint32_t bufferOffset)
{
    if (FrameDebuggerAllowsEvent(FrameDebugger::kFrameEventDrawProcedural, 0, 0))
        StreamOrRun<kGfxCmd_DrawNullGeometryIndirect>(gfxcmd::NullGeometryIndirect{topology, bufferHandle, bufferOffset});
}

void GfxDeviceClient::InsertCustomMarkerCallback(void (*callback)(int), int eventId)
{
    if (FrameDebuggerAllowsEvent(FrameDebugger::kFrameEventPluginEvent, 0, 0))
        StreamOrRun<kGfxCmd_InsertCustomMarkerCallback>(gfxcmd::MarkerCallback{callback, eventId});
}

void GfxDeviceClient::BeginDynamicBatching(const ChannelAssigns& shaderChannels, uint32_t channelMask, uint32_t stride,
                                           VertexDeclaration* vertexDecl, size_t maxVertices, size_t maxIndices,
                                           GfxPrimitiveType topology)
{
    if (!FrameDebuggerAllowsEvent(FrameDebugger::kFrameEventDynamicBatch, 0, 0))
        return;
    if (!m_Serialize)
    {
        m_RealDevice->BeginDynamicBatching(shaderChannels, channelMask, stride, vertexDecl, maxVertices, maxIndices, topology);
        return;
    }
    // The meshes' memory is read where it lies: a list must not replay it.
    RefuseReplayWhileRecording();
    WriteCommand(kGfxCmd_BeginDynamicBatching, gfxcmd::BeginDynamicBatch{shaderChannels, channelMask, stride, vertexDecl,
                                                                          uint64_t(maxVertices), uint64_t(maxIndices), topology});
}

void GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                                       uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                       GfxTransformVerticesFlags flags)
{
    if (!FrameDebuggerAllowsContinuation(int(vertexCount), int(indexCount)))
        return;
    // The vertex and index memory stays alive until the render thread has
    // read it: the batch's walker hands the mesh's data over with it.
    if (m_Serialize)
        WriteCommand(kGfxCmd_DynamicBatchMesh, gfxcmd::DynamicBatchMesh{matrix, vertices, firstVertex, vertexCount, indices, indexCount, flags});
    else
        m_RealDevice->DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, flags);
}

void GfxDeviceClient::EndDynamicBatching(TransformType transformType)
{
    if (!FrameDebuggerAllowsContinuation(0, 0))
        return;
    if (!m_Serialize)
    {
        m_RealDevice->EndDynamicBatching(transformType);
        return;
    }
    if (WriteCommand(kGfxCmd_EndDynamicBatching, transformType))
        SubmitSoon();
}

void GfxDeviceClient::SkinOnGPU(const VertexStreamSource& sourceMesh, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* poseBuffer,
                                GfxBuffer* destBuffer, int vertexCount, int bonesPerVertex, uint32_t channelMask,
                                bool lastThisFrame)
{
    // The selected event's skinning is the last the frame shows.
    if (FrameDebuggerRecording* recording = ActiveFrameDebuggerRecording())
        lastThisFrame = lastThisFrame || recording->WillNextEventBeLast();
    if (!FrameDebuggerAllowsEvent(FrameDebugger::kFrameEventGPUSkinning, vertexCount, 0))
        return;
    if (!m_Serialize)
    {
        m_RealDevice->SkinOnGPU(sourceMesh, skinBuffer, poseBuffer, destBuffer, vertexCount, bonesPerVertex, channelMask, lastThisFrame);
        return;
    }
    const gfxcmd::SkinOnGPU args{sourceMesh, skinBuffer, poseBuffer, destBuffer, vertexCount, bonesPerVertex, channelMask, uint8_t(lastThisFrame)};
    if (WriteCommand(kGfxCmd_SkinOnGPU, args))
        SubmitSoon();
}

void GfxDeviceClient::SetNextShaderInfo(int shaderInstanceID, int passIndex)
{
    if (FrameDebuggerRecording* recording = ActiveFrameDebuggerRecording())
        recording->SetNextShaderInfo(shaderInstanceID, passIndex);
}

void GfxDeviceClient::SetNextDrawCallInfo(int rendererInstanceID, int meshInstanceID, int subMeshIndex)
{
    if (FrameDebuggerRecording* recording = ActiveFrameDebuggerRecording())
        recording->SetNextEventInfo(rendererInstanceID, meshInstanceID, subMeshIndex);
}
