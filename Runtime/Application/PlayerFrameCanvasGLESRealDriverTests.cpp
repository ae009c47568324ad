/*
 * Renders one player frame with two overlay images over a green camera picture, then compares five
 * pixels read back with blends worked out by hand. The fixture supplies the loaded scripts and a
 * stepped clock that the frame needs, and the base fixture supplies the device and the read-back.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Application/PlayerLoopTestSupport.h"
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/UI/testing/CanvasScreenImages.h"
#include <optional>
#include <vector>

// An overlay canvas in the player's own frames on the core device over the
// software renderer: the frame's canvas stages, as the player registers
// them, batch it and draw it over the camera's picture.
namespace playerframecanvasgltest
{
    struct Fixture : cameratest::FrameFixture
    {
        Fixture()
        {
            // The clock must exist before it can be installed, hence the optional that is filled
            // here and not in an initializer.
            time = NewTestObject<playerlooptest::SteppedTimeManager>(true);
            installedTime.emplace(time);
            time->ResetTime(true);
        }
        ~Fixture() override
        {
            // Runs before the members and the base fixture are destroyed, so the canvas objects go
            // while the device still exists.
            ScopedIgnoreDriverAllocationsGL ignore;
            objects.DestroyMade();
        }

        void Frame()
        {
            // Moves the clock on by a thirtieth of a second before the loop runs.
            time->nextFrameTime += 1.0 / 30.0;
            PlayerLoop(false, true, nullptr);
        }

        // The frame batches canvases only while a game's scripts are loaded.
        scriptmanagertest::LoadedTestGame game;
        canvastest::CanvasObjects objects;
        playerlooptest::SteppedTimeManager* time = nullptr;
        std::optional<playerlooptest::ScopedTimeManager> installedTime;
    };
}

SUITE(PlayerFrameCanvasGLESRealDriver)
{
    using playerframecanvasgltest::Fixture;

    TEST_FIXTURE(Fixture, OverlayOfAnOpaqueAndAHalfClearImage_IsBlendedOverTheCamerasPicture)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(true);
        // Opaque green shows wherever no image covers the picture.
        camera->SetBackgroundColor(ColorRGBAf(0, 1, 0, 1));
        Texture2D* texture = NewTestObject<Texture2D>(true);
        REQUIRE CHECK(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
        // One white texel for each of the 4 x 4, so a drawn colour comes from the image's own
        // colour alone.
        const std::vector<ColorRGBA32> white(16, ColorRGBA32(255, 255, 255, 255));
        texture->SetPixels32(0, white.data(), int(white.size()));
        texture->UpdateImageData();
        Norvo::Material* material = kit.MakeMaterial(
            *kit.MakeShader(GetBuiltinUIDefaultShaderText(), {GetBuiltinUIDefaultShaderProgram()}));

        UI::Canvas* canvas = objects.MakeCanvas("Overlay");
        canvas->SetRenderMode(UI::Canvas::ScreenSpaceOverlay);
        Transform* root = canvastest::CanvasObjects::TransformOf(canvas);
        const float size = float(kSize);
        // The numbers are corners: red spans x 0 to 32 and half-clear blue x 16 to 48, so they
        // overlap from 16 to 32.
        canvastest::ScreenImage(objects, NewTestObject<Mesh>(true), root, material, texture, size, 0, 0, 32, 16,
                                ColorRGBAf(1, 0, 0, 1));
        canvastest::ScreenImage(objects, NewTestObject<Mesh>(true), root, material, texture, size, 16, 0, 48, 16,
                                ColorRGBAf(0, 0, 1, 0.5F));
        Frame();
        RenderTexture::SetActiveBackBuffer();
        ReadBack();

        // Pixel rows from the bottom; columns away from the quads' edges.
        struct Case
        {
            int x, y;
            ColorRGBA32 expected;
        } cases[] = {
            {2, 8, ColorRGBA32(255, 0, 0, 255)},    {18, 8, ColorRGBA32(127, 0, 128, 255)},
            {34, 8, ColorRGBA32(0, 127, 128, 255)}, {50, 8, ColorRGBA32(0, 255, 0, 255)},
            {40, 40, ColorRGBA32(0, 255, 0, 255)},
        };
        // In the row at y 8, x 2 is red alone, 18 blue over red, 34 blue over green and 50 beyond
        // both; (40, 40) lies above them. Half alpha as 128/255 leaves 127 of the colour beneath
        // and adds 128 of blue.
        for (const Case& c : cases)
            CHECK_PIXEL(c.expected, At(c.x, c.y));
        // GL keeps an error until it is asked for, so this last check also covers the earlier
        // calls.
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
