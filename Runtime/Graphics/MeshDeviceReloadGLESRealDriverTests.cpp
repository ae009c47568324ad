#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Testing/NativeTestReporter.h"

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

        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot reload shaders on this platform");
        device->ReloadResources();
        const GLuint after = VertexBufferName(plane);
        CHECK(after != 0);
        CHECK(after != before);
        Render(*camera);
        CHECK_PIXEL(green, At(kSize / 2, kSize / 2));
    }
}
