// GPU skinning entry points of the core device: pose buffers and skinning
// requests go to transform-feedback skinning. Pose buffers exist only when
// the capability record offers GPU skinning.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

GPUSkinPoseBuffer* GfxDeviceGLES::CreateGPUSkinPoseBuffer()
{
    if (!GetGraphicsCaps().supportsGPUSkinning)
        return nullptr;
    return NORVO_NEW_ALIGNED(TransformFeedbackSkinPoseBuffer, kMemGfxDevice, 16)();
}

void GfxDeviceGLES::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer)
{
    if (poseBuffer != nullptr)
        NORVO_DELETE(poseBuffer, kMemGfxDevice);
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* poses, int boneCount)
{
    // Only this device's pose buffers can take a pose.
    if (auto* pose = dynamic_cast<TransformFeedbackSkinPoseBuffer*>(poseBuffer))
        pose->Update(poses, boneCount);
}

void GfxDeviceGLES::SkinOnGPU(const VertexStreamSource& sourceMesh, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* poseBuffer,
                              GfxBuffer* destBuffer, int vertexCount, int bonesPerVertex, uint32_t channelMask,
                              bool lastThisFrame)
{
    TransformFeedbackSkinning::SkinMesh(sourceMesh, skinBuffer, poseBuffer, destBuffer, vertexCount, bonesPerVertex,
                                        channelMask, lastThisFrame);
}
