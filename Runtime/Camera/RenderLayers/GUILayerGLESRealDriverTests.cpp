/*
 * Checks GUI drawing by the pixels of a finished frame. The fixture resets the GUI classes,
 * installs the layer's render hook and registers the built-in GUI shader under the name that
 * GetGUITextureMaterial looks up, so the tests run the production path. One test sends a texture
 * element through a camera's GUI layer; the other draws the software cursor after the frame
 * through a player cursor host. The destructor undoes the registration and leaves empty GUI
 * classes behind.
 */
#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/Cursors.h"
#include "PlatformDependent/OSX/WindowMode/PlayerCursorHost.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputTestFixture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include <vector>

// A GUI texture drawn by a whole camera frame with the built-in GUI shader
// on the core device over the software renderer, read back.
namespace
{
    struct GUIFrameFixture : cameratest::FrameFixture
    {
        GUIFrameFixture()
        {
            // Drops a material and an element set left from earlier, so that stale pointers and
            // members take no part in the frame.
            GUITexture::CleanupClass();
            GUILayer::CleanupClass();
            GUILayer::InitializeClass();
            CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
            hooks.renderGUILayer = &RenderCameraGUILayer;
            gCameraRenderingHooks.Install(hooks);
            // Without a device no shader is made; the destructor therefore tests the shader, and
            // the tests require the device first.
            if (device == nullptr)
                return;
            shader = kit.MakeShader(GetBuiltinGUITextureShaderText(), {GetBuiltinGUITextureShaderProgram()});
            GetBuiltinResourceManager().RegisterResource(Shader::kClassID, "Internal-GUITexture.shader", shader->GetInstanceID());
        }
        ~GUIFrameFixture() override
        {
            ScopedIgnoreDriverAllocationsGL ignore;
            DestroySceneObjects();
            if (shader != nullptr)
            {
                // This call would create the material if no draw had done so, which needs the
                // shader still registered; hence the registration is cleared afterwards.
                if (Norvo::Material* material = GetGUITextureMaterial())
                    DestroySingleObject(material);
                GetBuiltinResourceManager().RegisterResource(Shader::kClassID, "Internal-GUITexture.shader", 0);
            }
            // Forgets the pointer to the material just destroyed; kept, it would be handed to the
            // next draw.
            GUITexture::CleanupClass();
            GUILayer::CleanupClass();
            GUILayer::InitializeClass();
        }

        Shader* shader = nullptr;
    };
}

SUITE(GUILayerGLESRealDriver)
{
    TEST_FIXTURE(GUIFrameFixture, OpaqueRedAtTheCentre_CoversTheMiddleHalfOnBothAxesOnly)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(true);
        std::string error;
        REQUIRE CHECK(AddComponent(*camera->GetGameObjectPtr(), GUILayer::kClassID, nullptr, &error) != nullptr);

        Texture2D* texture = NewTestObject<Texture2D>(true);
        REQUIRE CHECK(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
        const std::vector<ColorRGBA32> red(16, ColorRGBA32(255, 0, 0, 255));
        texture->SetPixels32(0, red.data(), int(red.size()));
        texture->UpdateImageData();

        Norvo::GameObject& holder = NewObject(Vector3f(0.5F, 0.5F, 0));
        holder.GetTransformPtr()->SetLocalScale(Vector3f(0.5F, 0.5F, 1));
        GUITexture* element = static_cast<GUITexture*>(AddComponent(holder, GUITexture::kClassID, nullptr, &error));
        REQUIRE CHECK(element != nullptr);
        element->SetTexture(texture);
        // The texture is full red and so is the expected pixel, which makes 0.5 the neutral tint
        // here, not half brightness.
        element->SetColor(ColorRGBAf(0.5F, 0.5F, 0.5F, 1.0F));
        holder.Activate();

        Render(*camera);
        const ColorRGBA32 lit(255, 0, 0, 255);
        const ColorRGBA32 clear(0, 0, 0, 255);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                // The element spans 0.25 to 0.75 of the view; on a side of 64 that is 16 up to but
                // excluding 48.
                const bool inside = x >= 16 && x <= 47 && y >= 16 && y <= 47;
                CHECK_PIXEL(inside ? lit : clear, At(x, y));
            }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(GUIFrameFixture, SoftwareCursor_ItsPixelsAppearWithTheHotspotUnderTheMouse)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        InputTestFixture input;
        Camera* camera = NewFrameCamera(true);

        // 8 x 8 red with a green top row; rows run bottom-up.
        Texture2D* texture = NewTestObject<Texture2D>(true);
        REQUIRE CHECK(texture->InitTexture(8, 8, kTexFormatRGBA32, 0));
        // Each texel whole: the test looks at the placement, not the filtering.
        texture->SetFilterMode(kTexFilterNearest);
        std::vector<ColorRGBA32> image(64, ColorRGBA32(255, 0, 0, 255));
        // Row 7 is the topmost of the bottom-up rows, at indices 56 to 63.
        for (int x = 0; x < 8; ++x)
            image[7 * 8 + x] = ColorRGBA32(0, 255, 0, 255);
        texture->SetPixels32(0, image.data(), int(image.size()));
        texture->UpdateImageData();

        {
            // The host is declared before the hook that points to it, so the hook is undone first
            // when the block ends.
            PlayerCursorHost host;
            ScopedHook playerHost(Cursors::gCursorHostHook, &host);
            input.input->SetMousePosition(Vector2f(20, 40));
            // The hotspot counts from the image's top-left corner while the mouse's y grows
            // upward: 20 - 2 = 18 and 40 + 3 = 43.
            Cursors::SetCursor(texture, Vector2f(2, 3), Cursors::kSoftwareCursor);
            CHECK(Cursors::GetSoftwareCursor() == texture);

            Render(*camera);
            Cursors::RenderSoftwareCursor();
            // The cursor is drawn after Render, so the pixels must be read again before At can
            // show it.
            ReadBack();
            Cursors::CleanupCursors();
        }

        // The image's top-left corner at (18, 43): columns 18-25, rows 35-42.
        const ColorRGBA32 red(255, 0, 0, 255), green(0, 255, 0, 255), clear(0, 0, 0, 255);
        // The window reaches four columns and five rows past the image on either side, so a shift
        // by one pixel is caught.
        for (int y = 30; y < 48; ++y)
            for (int x = 14; x < 30; ++x)
            {
                const bool inside = x >= 18 && x <= 25 && y >= 35 && y <= 42;
                CHECK_PIXEL(!inside ? clear : y == 42 ? green : red, At(x, y));
            }
    }
}
