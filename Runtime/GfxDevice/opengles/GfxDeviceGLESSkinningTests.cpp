#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"
#include "Runtime/GfxDevice/opengles/testing/GfxDeviceGLESFixture.h"
#include "Runtime/Math/Matrix4x4.h"

// The core device's skinning entry points on the fake driver: pose buffers
// only with the capability, requests queued for transform feedback and the
// cached programs gone with the device.
SUITE(SkinningDeviceGLES)
{
    struct SkinningDeviceFixture : GfxDeviceGLESFixture
    {
        SkinningDeviceFixture()
            : source(kGfxBufferTargetVertex, DataBufferGLES::kStaticVertex),
              skin(kGfxBufferTargetVertex, DataBufferGLES::kStaticVertex),
              destination(kGfxBufferTargetVertex, DataBufferGLES::kStaticCopyVertex)
        {
            ready = CreateOnFakeDriver();
            stream.buffer = &source;
            stream.stride = 24;
        }

        ~SkinningDeviceFixture()
        {
            // Members go before the device, so the captured buffer returns to a live pool.
            if (device != nullptr)
                device->DeleteGPUSkinPoseBuffer(pose);
        }

        DrawBufferGLES source;
        DrawBufferGLES skin;
        DrawBufferGLES destination;
        VertexStreamSource stream;
        GPUSkinPoseBuffer* pose = nullptr;
        bool ready = false;
    };

    TEST_FIXTURE(SkinningDeviceFixture, PoseBuffers_AreMadeOnlyWithTheCapability_WhichThisDriverLacks)
    {
        REQUIRE CHECK(ready);
        CHECK(!GetGraphicsCaps().supportsGPUSkinning);
        CHECK(device->CreateGPUSkinPoseBuffer() == nullptr);
        GetGraphicsCaps().supportsGPUSkinning = true;
        pose = device->CreateGPUSkinPoseBuffer();
        REQUIRE CHECK(pose != nullptr);
        const Matrix4x4f bones[9];
        device->UpdateSkinPoseBuffer(pose, bones, 9);
        CHECK_EQUAL(16, pose->GetBoneCount());
        // Deleting nothing is harmless.
        device->DeleteGPUSkinPoseBuffer(nullptr);
    }

    TEST_FIXTURE(SkinningDeviceFixture, SkinOnGPU_QueuesUntilTheFrameLastRequest_AndTheDeviceTakesTheProgramsAlong)
    {
        REQUIRE CHECK(ready);
        GetGraphicsCaps().supportsGPUSkinning = true;
        pose = device->CreateGPUSkinPoseBuffer();
        const Matrix4x4f bones[2];
        device->UpdateSkinPoseBuffer(pose, bones, 2);
        const unsigned mask = TransformFeedbackSkinning::kChannelPosition | TransformFeedbackSkinning::kChannelNormal;
        {
            logtest::LogCapture capture;
            device->SkinOnGPU(stream, &skin, pose, &destination, 3, 3, mask, false);
            CHECK(capture.Text().find("not 3") != std::string::npos);
        }
        CHECK_EQUAL(0u, unsigned(TransformFeedbackSkinning::GetQueuedCount()));

        device->SkinOnGPU(stream, &skin, pose, &destination, 3, 2, mask, false);
        CHECK_EQUAL(1u, unsigned(TransformFeedbackSkinning::GetQueuedCount()));
        CHECK_EQUAL(0, driver.Count("glDrawArrays"));
        device->SkinOnGPU(stream, &skin, pose, &destination, 3, 2, mask, true);
        CHECK_EQUAL(0u, unsigned(TransformFeedbackSkinning::GetQueuedCount()));
        CHECK_EQUAL(2, driver.Count("glDrawArrays"));
        CHECK_EQUAL(1u, unsigned(TransformFeedbackSkinning::GetCachedShaderCount()));

        device->DeleteGPUSkinPoseBuffer(pose);
        pose = nullptr;
        destination.ReleaseDataBuffer();
        Destroy();
        CHECK_EQUAL(0u, unsigned(TransformFeedbackSkinning::GetCachedShaderCount()));
    }
}
