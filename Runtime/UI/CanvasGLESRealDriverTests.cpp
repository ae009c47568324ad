#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/UI/testing/CanvasScreenImages.h"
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

        UI::CanvasRenderer* Image(Transform* parent, Norvo::Material* material, Texture* texture, float x0, float y0,
                                  float x1, float y1, const ColorRGBAf& color)
        {
            return canvastest::ScreenImage(objects, NewTestObject<Mesh>(true), parent, material, texture, float(kSize),
                                           x0, y0, x1, y1, color);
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
