#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/RenderLayers/GUITestScene.h"
#include <string>

namespace
{
    // A camera with an enabled GUI layer over the whole 640 x 480 screen.
    struct GUILayerFixture : guitest::GUIFixture
    {
        GUILayerFixture()
        {
            cameraScope.screen.width = 640;
            cameraScope.screen.height = 480;
            camera = NewCamera("gui camera");
            std::string error;
            layer = static_cast<GUILayer*>(AddComponent(*camera->GetGameObjectPtr(), GUILayer::kClassID, nullptr, &error));
        }

        // The elements' colours' red bytes in drawing order.
        std::string DrawnReds() const
        {
            std::string text;
            for (const SpriteDrawDevice::Draw& draw : drawDevice.draws)
                text += (text.empty() ? "" : " ") + std::to_string(guitest::VertexAt(draw, 0).color & 0xFF);
            return text;
        }

        GUITexture& NewTinted(float red, float z, unsigned objectLayer = 0)
        {
            GUITexture& element = NewGUITexture(Vector3f(0.5F, 0.5F, z), Vector3f(0.5F, 0.5F, 1), objectLayer);
            element.SetColor(ColorRGBAf(red, 0, 0, 1));
            return element;
        }

        Camera* camera = nullptr;
        GUILayer* layer = nullptr;
        const Vector2f centre{320, 240};
    };
}

SUITE(GUILayerTests)
{
    TEST_FIXTURE(GUILayerFixture, Changes_WaitForTheNextRender_AndApplyInOrder)
    {
        REQUIRE CHECK(layer != nullptr);
        REQUIRE CHECK(camera->GetCameraRect() == Rectf(0, 0, 640, 480));
        GUITexture& element = NewTinted(0.5F, 1);
        // Not a member before any layer rendered.
        CHECK(layer->HitTest(centre) == nullptr);
        layer->RenderGUILayer();
        CHECK(layer->HitTest(centre) == &element);

        // Removed, then added back: present.
        element.SetEnabled(false);
        // A removal not yet applied still hits.
        CHECK(layer->HitTest(centre) == &element);
        element.SetEnabled(true);
        layer->RenderGUILayer();
        CHECK(layer->HitTest(centre) == &element);

        // Added, then removed: absent.
        GUITexture& other = NewTinted(0.25F, 2);
        other.SetEnabled(false);
        drawDevice.draws.clear();
        layer->RenderGUILayer();
        CHECK_EQUAL(1u, drawDevice.draws.size());
        CHECK(layer->HitTest(centre) == &element);
        CHECK_EQUAL(0u, GUILayer::GetElementSet()->pending_count());
    }

    TEST_FIXTURE(GUILayerFixture, HigherLocalZ_IsDrawnLastAndHit)
    {
        // The set walks instance IDs upward, which puts these against depth.
        GUITexture& bottom = NewTinted(0.2F, 1);
        GUITexture& top = NewTinted(1.0F, 2);
        REQUIRE CHECK(top.GetInstanceID() < bottom.GetInstanceID());
        layer->RenderGUILayer();
        CHECK_EQUAL("51 255", DrawnReds());
        CHECK(layer->HitTest(centre) == &top);
        CHECK(layer->HitTest(Vector2f(10, 10)) == nullptr);
    }

    TEST_FIXTURE(GUILayerFixture, LayerTwo_IsDrawnButNeverHit_OtherLayersFollowTheCullingMask)
    {
        NewTinted(1.0F, 2, 2);
        layer->RenderGUILayer();
        CHECK_EQUAL("255", DrawnReds());
        CHECK(layer->HitTest(centre) == nullptr);

        // Out of the mask: neither drawn nor hit.
        GUITexture& masked = NewTinted(0.2F, 1, 5);
        camera->SetCullingMask(~(1u << 5));
        drawDevice.draws.clear();
        layer->RenderGUILayer();
        CHECK_EQUAL("255", DrawnReds());
        CHECK(layer->HitTest(centre) == nullptr);
        camera->SetCullingMask(~0u);
        CHECK(layer->HitTest(centre) == &masked);
    }

    TEST_FIXTURE(GUILayerFixture, HitTest_ViewportEdgeOneMissesAndPointsScaleByTheScreen)
    {
        GUITexture& element = NewGUITexture(Vector3f(0.5F, 0.5F, 0), Vector3f(1, 1, 1));
        layer->RenderGUILayer();
        CHECK(layer->HitTest(Vector2f(0, 0)) == &element);
        CHECK(layer->HitTest(Vector2f(320, 480)) == nullptr);
        CHECK(layer->HitTest(Vector2f(640, 240)) == nullptr);

        // The left half of the screen: x 250 is viewport 0.78, tested at 500
        // (the screen's width) against the rectangle 0 to 320 of the camera's
        // width, so it misses although the element is drawn there.
        camera->SetNormalizedViewportRect(Rectf(0, 0, 0.5F, 1));
        CHECK(layer->HitTest(Vector2f(100, 240)) == &element);
        CHECK(layer->HitTest(Vector2f(250, 240)) == nullptr);
    }

    TEST_FIXTURE(GUILayerFixture, CameraHook_DrawsOnlyForAnEnabledLayer)
    {
        NewTinted(1.0F, 0);
        RenderCameraGUILayer(*camera);
        CHECK_EQUAL(1u, drawDevice.draws.size());
        layer->SetEnabled(false);
        RenderCameraGUILayer(*camera);
        CHECK_EQUAL(1u, drawDevice.draws.size());
        CHECK(cameraScope.savedHooks.renderGUILayer == &RenderCameraGUILayer);
    }
}
