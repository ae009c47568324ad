#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/UI/testing/CanvasTestFixture.h"
#include <string>
#include <vector>

// An overlay canvas drawn on the core device over the software renderer
// with the built-in UI shader, read back and compared with the blend of
// its images' colours.
namespace
{
    struct CanvasFrameFixture : cameratest::FrameFixture
    {
        ~CanvasFrameFixture() override
        {
            ScopedIgnoreDriverAllocationsGL ignore;
            objects.DestroyMade();
        }

        // A quad in screen pixels, white vertices, drawn in a colour. The
        // canvas's own transform sits at the screen's centre, its children
        // at its origin.
        UI::CanvasRenderer* Image(Transform* parent, Norvo::Material* material, Texture* texture, float x0, float y0,
                                  float x1, float y1, const ColorRGBAf& color)
        {
            UI::CanvasRenderer* renderer = objects.MakeRenderer("Image", parent);
            Mesh* mesh = NewTestObject<Mesh>(true);
            const float c = kSize * 0.5F;
            const Vector3f positions[] = {Vector3f(x0 - c, y0 - c, 0), Vector3f(x0 - c, y1 - c, 0), Vector3f(x1 - c, y1 - c, 0),
                                          Vector3f(x1 - c, y0 - c, 0)};
            mesh->SetVertices(positions, 4);
            const ColorRGBA32 white[4] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                          ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)};
            mesh->SetColors(white, 4);
            const Vector2f uvs[] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
            mesh->SetUv(0, uvs, 4);
            mesh->SetSubMeshCount(1, true);
            const uint32_t indices[] = {0, 1, 2, 2, 3, 0};
            mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
            renderer->SetMesh(mesh);
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(material, 0);
            renderer->SetTexture(texture);
            renderer->SetColor(color);
            return renderer;
        }

        void ReadBack()
        {
            pixels.assign(kSize * kSize * 4, 0);
            RenderTexture::SetActiveBackBuffer();
            ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
            CHECK(device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        }

        canvastest::CanvasObjects objects;
    };
}

SUITE(CanvasGLESRealDriver)
{
    TEST_FIXTURE(CanvasFrameFixture, OverlayOfAnOpaqueAndAHalfClearImage_BlendsWhereTheyOverlap)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(true);
        // The camera's clear: a black frame under the canvas.
        Render(*camera);

        Texture2D* texture = NewTestObject<Texture2D>(true);
        REQUIRE CHECK(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
        const std::vector<ColorRGBA32> white(16, ColorRGBA32(255, 255, 255, 255));
        texture->SetPixels32(0, white.data(), int(white.size()));
        texture->UpdateImageData();
        Norvo::Material* material = kit.MakeMaterial(*kit.MakeShader(GetBuiltinUIDefaultShaderText(), {GetBuiltinUIDefaultShaderProgram()}));

        UI::Canvas* canvas = objects.MakeCanvas("Overlay");
        canvas->SetRenderMode(UI::Canvas::ScreenSpaceOverlay);
        Transform* root = canvastest::CanvasObjects::TransformOf(canvas);
        Image(root, material, texture, 0, 0, 32, 16, ColorRGBAf(1, 0, 0, 1));
        Image(root, material, texture, 16, 0, 48, 16, ColorRGBAf(0, 0, 1, 0.5F));
        canvas->UpdateBatches(false);
        canvas->RenderOverlays();
        ReadBack();

        // Pixel rows from the bottom; columns away from the quads' edges.
        struct Case
        {
            int x, y;
            ColorRGBA32 expected;
        } cases[] = {
            {2, 8, ColorRGBA32(255, 0, 0, 255)},   {14, 2, ColorRGBA32(255, 0, 0, 255)},
            {18, 8, ColorRGBA32(127, 0, 128, 255)}, {30, 13, ColorRGBA32(127, 0, 128, 255)},
            {34, 8, ColorRGBA32(0, 0, 128, 255)},   {46, 2, ColorRGBA32(0, 0, 128, 255)},
            {50, 8, ColorRGBA32(0, 0, 0, 255)},     {8, 20, ColorRGBA32(0, 0, 0, 255)},
            {40, 40, ColorRGBA32(0, 0, 0, 255)},
        };
        for (const Case& c : cases)
            CHECK_PIXEL(c.expected, At(c.x, c.y));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
