#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <vector>

// The core device recreating its resources after its context was lost, as
// HandleInvalidState does: the buffers meshes held died with the context,
// so every mesh uploads into new ones and draws as before.
namespace MeshDeviceReloadGLESRealDriverTestsDetail
{
    struct ReloadFrameFixture : cameratest::FrameFixture
    {
        Norvo::Material* Unlit(const ColorRGBAf& color)
        {
            Norvo::Material* material = kit.UnlitMaterialColor("");
            material->SetColor(cameratest::ColorName(), color);
            return material;
        }

        static GLuint VertexBufferName(Mesh& mesh)
        {
            MeshBuffers buffers;
            if (!mesh.GetMeshBuffers(buffers, mesh.GetAvailableChannels()) || buffers.vertexStreamCount == 0)
                return 0;
            return gles::GetBufferGLName(buffers.vertexStreams[0].buffer);
        }

        // What a lost context takes with it: the GL objects the mesh drew from.
        void LoseBuffersOf(Mesh& mesh)
        {
            MeshBuffers buffers;
            if (!mesh.GetMeshBuffers(buffers, mesh.GetAvailableChannels()))
                return;
            std::vector<GLuint> names;
            for (uint32_t i = 0; i < buffers.vertexStreamCount; ++i)
                names.push_back(gles::GetBufferGLName(buffers.vertexStreams[i].buffer));
            if (buffers.indexBuffer != nullptr)
                names.push_back(gles::GetBufferGLName(buffers.indexBuffer));
            for (GLuint name : names)
                device->GetApi().DeleteBuffer(name);
        }
    };
}

using MeshDeviceReloadGLESRealDriverTestsDetail::ReloadFrameFixture;

SUITE(MeshDeviceReloadGLESRealDriver)
{
    TEST_FIXTURE(ReloadFrameFixture, LostContext_EveryMeshUploadsIntoNewBuffers_AndDrawsAgain)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(true);
        Mesh& plane = *kit.Plane();
        NewRenderer(plane, *Unlit(ColorRGBAf(0, 1, 0, 1)), Vector3f(0, 0, 5));
        const ColorRGBA32 green(0, 255, 0, 255);
        Render(*camera);
        CHECK_PIXEL(green, At(kSize / 2, kSize / 2));
        const GLuint before = VertexBufferName(plane);
        REQUIRE CHECK(before != 0);

        // The loss takes the buffers; the reload the device runs for it (as
        // HandleInvalidState does) must upload the mesh again for it to draw.
        LoseBuffersOf(plane);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot reload shaders on this platform");
        device->ReloadResources();
        const GLuint after = VertexBufferName(plane);
        CHECK(after != 0);
        CHECK(after != before);
        Render(*camera);
        CHECK_PIXEL(green, At(kSize / 2, kSize / 2));
    }
}
