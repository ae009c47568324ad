/*
 * Checks how screen-space root canvases get their size, scale and position, and when they must be
 * left alone. RectFixture supplies a camera at (1, 2, 3) with a 60 degree field of view, and the
 * tests change the fixture's screen size, the camera or the hierarchy before reading the rect
 * back. Updates are started on the canvas itself, through the manager's passes, or by a setter or
 * batch update that drives the rect as a side effect. Results that pass through a tangent or a
 * rotation are compared with Near, plain sizes exactly.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/UI/testing/CanvasTestFixture.h"
#include <cmath>

using namespace canvastest;
using UI::Canvas;

namespace
{
    struct RectFixture : CanvasFixture
    {
        RectFixture()
        {
            Norvo::GameObject& cameraObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
            made.push_back(cameraObject.GetInstanceID());
            camera = Get<Camera>(cameraObject);
            camera->SetFov(60.0F);
            TransformOf(camera)->SetPosition(Vector3f(1.0F, 2.0F, 3.0F));
        }

        Canvas* MakeCameraCanvas(const char* name)
        {
            Canvas* canvas = MakeCanvas(name);
            canvas->SetCamera(camera);
            // The camera is set before the mode, because changing the mode already drives the
            // rect; without a camera the canvas would be laid out over the screen.
            canvas->SetRenderMode(Canvas::ScreenSpaceCamera);
            return canvas;
        }

        Camera* camera;
    };

    // The tolerance is inclusive, and a NaN on either side fails the check.
    bool Near(float a, float b, float tolerance = 1e-4F)
    {
        return std::fabs(a - b) <= tolerance;
    }
}

SUITE(CanvasRectTransformTests)
{
    TEST_FIXTURE(RectFixture, CameraModeRootWithoutCamera_CoversTheScreen)
    {
        Canvas* canvas = MakeCanvas("Canvas");
        // Turned beforehand, so that the later check for w == 1 proves the rotation was reset.
        TransformOf(canvas)->SetRotation(AxisAndAngleToQuaternion(Vector3f(0, 1, 0), 0.5F));
        canvas->SetScaleFactor(2.0F);
        // No update is called after this: the mode change itself must drive the rect.
        canvas->SetRenderMode(Canvas::ScreenSpaceCamera);
        UI::RectTransform* rect = RectOf(canvas);
        CHECK_EQUAL(0.0F, rect->GetAnchorMin().x);
        CHECK_EQUAL(0.0F, rect->GetAnchorMax().y);
        CHECK_EQUAL(0.5F, rect->GetPivot().x);
        CHECK_EQUAL(0.5F, rect->GetPivot().y);
        // The 800 x 600 screen divided by the scale factor of 2. The anchored position further
        // down is half of the undivided pixels, so it also reads 400 and 300.
        CHECK_EQUAL(400.0F, rect->GetSizeDelta().x);
        CHECK_EQUAL(300.0F, rect->GetSizeDelta().y);
        CHECK_EQUAL(2.0F, rect->GetLocalScale().x);
        CHECK_EQUAL(2.0F, rect->GetLocalScale().z);
        CHECK_EQUAL(400.0F, rect->GetAnchoredPosition().x);
        CHECK_EQUAL(300.0F, rect->GetAnchoredPosition().y);
        CHECK_EQUAL(1.0F, rect->GetRotation().w);
        CHECK_EQUAL(800.0F, canvas->GetPixelRect().width);
    }

    TEST_FIXTURE(RectFixture, CameraCanvas_IsScaledToTheViewAndPlacedBeforeTheCamera)
    {
        // The orthographic case is 2 * 5 / 1000 = 0.01. The case with height 0 skips the division
        // and keeps the scale factor of 1.
        struct Case
        {
            bool orthographic;
            int screenHeight;
            float scale;
        };
        // Perspective: 2 * 100 * tan(30 degrees) / 1000.
        const Case cases[] = {
            {false, 1000, 0.1154700F},
            {true, 1000, 0.01F},
            {false, 0, 1.0F},
        };
        TransformOf(camera)->SetRotation(AxisAndAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265F * 0.5F));
        camera->SetOrthographicSize(5.0F);
        for (const Case& test : cases)
        {
            screen.height = test.screenHeight;
            camera->SetOrthographic(test.orthographic);
            Canvas* canvas = MakeCameraCanvas("Canvas");
            canvas->UpdateCanvasRectTransform(true);
            const Vector3f scale = RectOf(canvas)->GetLocalScale();
            CHECK(Near(test.scale, scale.x, 1e-5F));
            CHECK(Near(test.scale, scale.y, 1e-5F) && Near(test.scale, scale.z, 1e-5F));
            // 100 units along the camera's forward (+x after the turn).
            const Vector3f position = TransformOf(canvas)->GetPosition();
            // The camera's x of 1 plus the plane distance of 100, which the test leaves at its
            // default.
            CHECK(Near(101.0F, position.x, 1e-3F));
            CHECK(Near(2.0F, position.y, 1e-3F));
            CHECK(Near(3.0F, position.z, 1e-3F));
            const Quaternionf rotation = TransformOf(canvas)->GetRotation();
            const Quaternionf cameraRotation = TransformOf(camera)->GetRotation();
            // A turn about y leaves x and z of the quaternion at zero, so y and w are enough.
            CHECK(Near(cameraRotation.y, rotation.y) && Near(cameraRotation.w, rotation.w));
            // Removed within the loop, so the next case starts with a new canvas.
            DestroyObjectHighLevel(canvas->GetGameObjectPtr(), true);
        }
    }

    TEST_FIXTURE(RectFixture, CanvasAboveItsOwnCamera_IsNotMoved)
    {
        Canvas* canvas = MakeCameraCanvas("Canvas");
        TransformOf(canvas)->SetPosition(Vector3f(0, 0, 0));
        TransformOf(camera)->SetParent(TransformOf(canvas), kWorldPositionStays);
        // The camera now moves along to (8, 2, 3). If alignment ran, it would put the canvas at x
        // = 8, so an x of 7 shows that it was skipped.
        TransformOf(canvas)->SetPosition(Vector3f(7.0F, 0, 0));
        canvas->AlignCanvasRectTransformWithCamera();
        CHECK_EQUAL(7.0F, TransformOf(canvas)->GetPosition().x);
    }

    TEST_FIXTURE(RectFixture, WorldSpaceAndNestedCanvases_AreLeftAlone)
    {
        // No render mode is set: the canvas stays in world space, and neither its size nor that of
        // the nested one may change.
        Canvas* world = MakeCanvas("World");
        RectOf(world)->SetSizeDelta(Vector2f(10, 20));
        Canvas* nested = MakeCanvas("Nested", TransformOf(world));
        RectOf(nested)->SetSizeDelta(Vector2f(3, 4));
        world->UpdateCanvasRectTransform(true);
        CHECK_EQUAL(10.0F, RectOf(world)->GetSizeDelta().x);
        CHECK_EQUAL(3.0F, RectOf(nested)->GetSizeDelta().x);
        CHECK_EQUAL(1.0F, RectOf(world)->GetLocalScale().x);
    }

    // The renderer below hears of every transform notification and rect
    // change: an unchanged screen gives it nothing to do.
    TEST_FIXTURE(RectFixture, UnchangedScreen_DirtiesNothing_AChangedOneDrivesAgain)
    {
        Canvas* canvas = MakeCanvas("Canvas");
        canvas->SetRenderMode(Canvas::ScreenSpaceOverlay);
        UI::CanvasRenderer* renderer = MakeRenderer("Renderer", TransformOf(canvas));
        // Works off the flags left by the set-up, so that any flag seen later comes from the calls
        // under test. REQUIRE ends the test if some remain.
        canvas->UpdateBatches(false);
        REQUIRE CHECK_EQUAL(0, int(renderer->GetSyncFlags()));

        // The manager's pass and the direct call must both find nothing to write.
        Manager().UpdateCanvasRectTransform();
        canvas->UpdateCanvasRectTransform(true);
        CHECK_EQUAL(0, int(renderer->GetSyncFlags()));

        screen.width = 1024;
        Manager().UpdateCanvasRectTransform();
        CHECK_EQUAL(1024.0F, RectOf(canvas)->GetSizeDelta().x);
        CHECK(renderer->GetSyncFlags() != 0);
    }

    TEST_FIXTURE(RectFixture, AlignmentSlot_FollowsAMovedCamera)
    {
        Canvas* canvas = MakeCameraCanvas("Canvas");
        canvas->SetPlaneDistance(10.0F);
        canvas->UpdateCanvasRectTransform(true);
        // Moved after the layout. The manager's alignment pass alone has to bring the canvas to
        // (0, 50, 0 + 10), as the camera is not turned.
        TransformOf(camera)->SetPosition(Vector3f(0.0F, 50.0F, 0.0F));
        Manager().AlignCanvasRectTransformWithCamera();
        const Vector3f position = TransformOf(canvas)->GetPosition();
        CHECK(Near(0.0F, position.x) && Near(50.0F, position.y) && Near(10.0F, position.z));
    }

    // A loaded, active canvas drives its rect at its next batch update.
    TEST_FIXTURE(RectFixture, AwakeningAnActiveCanvas_DrivesTheRectAtTheNextBatchUpdate)
    {
        Canvas* canvas = MakeCanvas("Canvas");
        canvas->SetRenderMode(Canvas::ScreenSpaceOverlay);
        screen.width = 640;
        canvas->AwakeFromLoad(AwakeFromLoadMode(0));
        // Loading by itself leaves the old width of 800; the batch update below picks up the 640.
        CHECK_EQUAL(800.0F, RectOf(canvas)->GetSizeDelta().x);
        canvas->UpdateBatches(false);
        CHECK_EQUAL(640.0F, RectOf(canvas)->GetSizeDelta().x);
    }
}
