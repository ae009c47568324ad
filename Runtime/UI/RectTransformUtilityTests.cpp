/*
 * Tests for the rect transform utilities: snapping of points and rectangles to the pixel grid, the
 * offsets inherited from ancestors, and the distance and hit tests. SnapFixture builds a canvas, a
 * parent and an element, and most tests move or resize the last two and compare the result with
 * numbers worked out by hand. The distance table needs no scene and runs without the fixture.
 * Cases on an exact half, a shared edge or a zero-length segment pin down behaviour that a small
 * change of a comparison or a rounding would alter.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "Runtime/UI/testing/CanvasTestFixture.h"
#include <cmath>

using namespace canvastest;
using UI::Canvas;

namespace
{
    // An undriven canvas whose rectangle starts at (0, 0), with an element
    // chain below it.
    struct SnapFixture : CanvasFixture
    {
        SnapFixture()
        {
            canvas = MakeCanvas("Canvas");
            canvas->SetRenderMode(Canvas::ScreenSpaceOverlay);
            UI::RectTransform* rect = RectOf(canvas);
            // With the pivot at the lower left corner the rectangle runs from (0, 0) to (100,
            // 100), so local coordinates and grid positions agree in the expected values below.
            rect->SetPivot(Vector2f(0, 0));
            rect->SetSizeDelta(Vector2f(100, 100));
            parent = Make("Parent", rect).GetTransformPtr();
            element = Make("Element", parent).GetTransformPtr();
        }
        Canvas* canvas;
        Transform* parent;
        Transform* element;
    };
}

SUITE(RectTransformUtilityTests)
{
    TEST_FIXTURE(SnapFixture, PixelAdjustPoint_SnapsToTheScaledPixelGrid)
    {
        // At scale 2 the grid step is half a unit: 10.3 becomes 20.6 pixels, rounds to 21 and
        // returns as 10.5, while 4.1 becomes 8.2, rounds to 8 and returns as 4.
        canvas->SetScaleFactor(2.0F);
        const Vector2f snapped = UI::PixelAdjustPoint(Vector2f(10.3F, 4.1F), element, canvas);
        CHECK_CLOSE(10.5F, snapped.x, 1e-5F);
        CHECK_CLOSE(4.0F, snapped.y, 1e-5F);
    }

    TEST_FIXTURE(SnapFixture, InheritedAdjustment_RoundsAnExactHalfDown)
    {
        struct Case
        {
            float ancestorX;
            float expected;
        };
        // Each expected value is the rounded position minus the position: 2.75 goes to 3 and gives
        // 0.25, while 10.5 goes to 10 and gives -0.5. A rounding that sent halves up would give
        // +0.5 in the first case.
        const Case cases[] = {{10.5F, -0.5F}, {10.49F, -0.49F}, {3.0F, 0.0F}, {2.75F, 0.25F}};
        for (const Case& c : cases)
        {
            parent->SetLocalPosition(Vector3f(c.ancestorX, 0, 0));
            const Vector3f a = UI::GetInheritedPixelAdjustment(element, RectOf(canvas), 1.0F);
            CHECK_CLOSE(c.expected, a.x, 1e-5F);
            CHECK_EQUAL(0.0F, a.z);
        }
    }

    TEST_FIXTURE(SnapFixture, WorldSpaceOrMissingCanvas_GiveTheInputBack)
    {
        UI::RectTransform* elementRect = static_cast<UI::RectTransform*>(element);
        elementRect->SetSizeDelta(Vector2f(10.3F, 10.3F));
        const Rectf unsnapped = elementRect->GetRect();
        CHECK(UI::PixelAdjustRect(elementRect, nullptr) == unsnapped);
        // Without a rect transform there is no rectangle to give back, so the result is the zero
        // one.
        CHECK(UI::PixelAdjustRect(nullptr, canvas) == Rectf(0, 0, 0, 0));
        CHECK(UI::PixelAdjustPoint(Vector2f(1.3F, 2.7F), element, nullptr) == Vector2f(1.3F, 2.7F));
        CHECK(UI::PixelAdjustPoint(Vector2f(1.3F, 2.7F), nullptr, canvas) == Vector2f(1.3F, 2.7F));
        // The mode changes last, so the null-element checks above run against a screen-space
        // canvas and the null alone decides them.
        canvas->SetRenderMode(Canvas::WorldSpace);
        CHECK(UI::PixelAdjustRect(elementRect, canvas) == unsnapped);
        CHECK(UI::PixelAdjustPoint(Vector2f(1.3F, 2.7F), element, canvas) == Vector2f(1.3F, 2.7F));
    }

    TEST_FIXTURE(SnapFixture, PixelAdjustRect_PutsEveryEdgeOnThePixelGrid)
    {
        UI::RectTransform* elementRect = static_cast<UI::RectTransform*>(element);
        elementRect->SetPivot(Vector2f(0, 0));
        elementRect->SetSizeDelta(Vector2f(10.3F, 5.6F));
        parent->SetLocalPosition(Vector3f(0.2F, 0.0F, 0));
        const Rectf r = UI::PixelAdjustRect(elementRect, canvas);
        // Through the matrix and its inverse: float round-off of 1e-5.
        // The parent's 0.2 is taken back, then each edge rounds: 0 ... 10.
        CHECK_CLOSE(-0.2F, r.x, 1e-4F);
        CHECK_CLOSE(0.0F, r.y, 1e-4F);
        CHECK_CLOSE(10.0F, r.width, 1e-4F);
        // The height rounds up from 5.6 to 6 and the width down from 10.3 to 10, so both
        // directions are covered.
        CHECK_CLOSE(6.0F, r.height, 1e-4F);
    }

    TEST(DistanceToRectangle_Table)
    {
        const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(0, 10, 0), Vector3f(10, 10, 0), Vector3f(10, 0, 0)};
        struct Case
        {
            Vector2f point;
            float distance;
        };
        // The points on an edge or a corner count as inside. (13, 14) is nearest to the corner
        // (10, 10), 3 across and 4 up, hence 5.
        const Case cases[] = {{Vector2f(5, 5), 0.0F}, {Vector2f(10, 5), 0.0F}, {Vector2f(0, 0), 0.0F},
                              {Vector2f(13, 5), 3.0F}, {Vector2f(13, 14), 5.0F}, {Vector2f(5, -2), 2.0F}};
        for (const Case& c : cases)
            CHECK_CLOSE(c.distance, UI::DistanceToRectangle(corners, c.point), 1e-5F);
        // Both ends of the segment coincide, so its length is zero; the distance must then be the
        // one to that single point, 5 for (3, 4).
        CHECK_CLOSE(5.0F, UI::DistancePointToLineSegment(Vector3f(3, 4, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)), 1e-6F);
    }

    TEST_FIXTURE(SnapFixture, PointInRectangle_OverlayTakesWorldAsPixels_CameraHitsEitherTriangle)
    {
        UI::RectTransform* elementRect = static_cast<UI::RectTransform*>(element);
        elementRect->SetPivot(Vector2f(0.5F, 0.5F));
        elementRect->SetSizeDelta(Vector2f(20, 10));
        // Centred on (100, 100) with width 20, the rectangle spans x from 90 to 110: pixel 110
        // lies on its edge and still hits, 111 misses.
        element->SetPosition(Vector3f(100, 100, 0));
        CHECK(UI::PointInRectangle(Vector2f(110, 100), elementRect, nullptr));
        CHECK(!UI::PointInRectangle(Vector2f(111, 100), elementRect, nullptr));
        CHECK(!UI::PointInRectangle(Vector2f(0, 0), nullptr, nullptr));

        Norvo::GameObject& cameraObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        made.push_back(cameraObject.GetInstanceID());
        Camera* camera = Get<Camera>(cameraObject);
        elementRect->SetSizeDelta(Vector2f(4, 2));
        element->SetPosition(Vector3f(0, 0, 10));
        element->SetRotation(EulerToQuaternion(Vector3f(0, 0, 0.7F)));
        const Vector2f centre(400, 300);
        // The two points lie on opposite sides of the rectangle's centre, and so of either
        // diagonal: whichever way the quad is split, each triangle is hit once.
        const Vector3f hitLeft = camera->WorldToScreenPoint(element->TransformPoint(Vector3f(-1.5F, 0, 0)));
        const Vector3f hitRight = camera->WorldToScreenPoint(element->TransformPoint(Vector3f(1.5F, 0, 0)));
        CHECK(UI::PointInRectangle(centre, elementRect, camera));
        CHECK(UI::PointInRectangle(Vector2f(hitLeft.x, hitLeft.y), elementRect, camera));
        CHECK(UI::PointInRectangle(Vector2f(hitRight.x, hitRight.y), elementRect, camera));
        CHECK(!UI::PointInRectangle(Vector2f(0, 0), elementRect, camera));
    }
}
