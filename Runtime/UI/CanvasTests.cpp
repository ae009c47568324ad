/*
 * Tests how canvases, their renderers and the canvas manager keep track of each other as the
 * hierarchy, the enabled state and the sorting settings change. An active canvas belongs in one of
 * two places: the manager's list when it is a root or overrides sorting, or else the nested list
 * of the canvas above it. Several tests build a small hierarchy through a fixture, change one
 * thing and check both places along with the getters. Others cover which setters a nested canvas
 * passes on to its root, which ones it ignores and where values are clamped.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/UI/testing/CanvasSceneHelpers.h"
#include "Runtime/UI/testing/CanvasTestFixture.h"
#include <cmath>
#include <limits>

using namespace canvastest;
using UI::Canvas;

namespace
{
    // Looks the pointer up in the manager's list by address, without reading through it. An active
    // canvas that sorts with its parent gives false here and is found with
    // NestedCanvasListContains instead.
    bool IsListed(const Canvas* canvas)
    {
        const dynamic_array<Canvas*>& list = UI::GetCanvasManager()->GetCanvasList();
        return std::find(list.begin(), list.end(), canvas) != list.end();
    }

    struct CameraCanvasFixture : CanvasFixture
    {
        CameraCanvasFixture()
        {
            Norvo::GameObject& cameraObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
            made.push_back(cameraObject.GetInstanceID());
            camera = Get<Camera>(cameraObject);
        }
        Camera* camera;
    };
}

namespace UI
{
    // A canvas object with one renderer object below it.
    struct CanvasFixture
    {
        // The child goes first, while childGO still points to a live object, because it sits below
        // the canvas object. Both pointers stay null in a test that never builds the pair.
        ~CanvasFixture()
        {
            if (childGO != nullptr)
                DestroyObjectHighLevel(childGO, false);
            if (canvasGO != nullptr)
                DestroyObjectHighLevel(canvasGO, false);
        }

        // Call this once per fixture: a second call overwrites both pointers, and the destructor
        // then no longer reaches the first pair. Nothing here fills the canvas's renderer list.
        UI::Canvas* MakeCanvasWithChildRenderer()
        {
            canvasGO = &CreateGameObject("", "Transform", "Canvas", nullptr);
            childGO = &CreateGameObject("", "Transform", "CanvasRenderer", nullptr);
            canvastest::Parent(*childGO, canvasGO);
            return canvastest::ComponentOf<UI::Canvas>(*canvasGO);
        }

        Norvo::GameObject* canvasGO = nullptr;
        Norvo::GameObject* childGO = nullptr;
    };
}
// The suite's other fixture of the same name comes in through a using.
typedef UI::CanvasFixture CanvasWithChildFixture;

SUITE(CanvasTests)
{
    TEST_FIXTURE(CanvasWithChildFixture, UpdateBatchOrder_OnNewCanvas_GeneratesCanvasData)
    {
        UI::Canvas* canvas = MakeCanvasWithChildRenderer();
        CHECK_EQUAL(0u, canvas->GetCanvasData().renderers.size());
        // Parenting alone leaves the list empty; this call collects the child's renderer and takes
        // the count from 0 to 1.
        canvas->UpdateBatchOrder();
        CHECK_EQUAL(1u, canvas->GetCanvasData().renderers.size());
    }

    TEST_FIXTURE(CanvasWithChildFixture, OnCanvasWithRendererChildObject_WhenChangingCanvasRendererActiveState_CanvasDataDoesNotChange)
    {
        UI::Canvas* canvas = MakeCanvasWithChildRenderer();
        canvas->UpdateBatchOrder();
        childGO->SetActiveRecursivelyDeprecated(false);
        CHECK_EQUAL(1u, canvas->GetCanvasData().renderers.size());
        childGO->SetActiveRecursivelyDeprecated(true);
        CHECK_EQUAL(1u, canvas->GetCanvasData().renderers.size());
    }

    TEST_FIXTURE(CameraCanvasFixture, CameraModeRoot_WithoutCamera_ReportsOverlay)
    {
        Canvas* root = MakeCanvas("Root");
        CHECK_EQUAL(int(Canvas::WorldSpace), int(root->GetRenderMode()));
        root->SetRenderMode(Canvas::ScreenSpaceCamera);
        CHECK_EQUAL(int(Canvas::ScreenSpaceOverlay), int(root->GetRenderMode()));
        // The mode is not set again, yet camera mode comes back. The chosen mode is therefore kept
        // while overlay is reported, and the getter's answer depends on whether a camera is
        // present.
        root->SetCamera(camera);
        CHECK_EQUAL(int(Canvas::ScreenSpaceCamera), int(root->GetRenderMode()));
        root->SetCamera(nullptr);
        CHECK_EQUAL(int(Canvas::ScreenSpaceOverlay), int(root->GetRenderMode()));
    }

    TEST_FIXTURE(CameraCanvasFixture, NestedCanvasWithOverrideSorting_IsListed_AndTakesTheRootsModeCameraAndScale)
    {
        Canvas* root = MakeCanvas("Root");
        root->SetRenderMode(Canvas::ScreenSpaceCamera);
        root->SetCamera(camera);
        root->SetScaleFactor(2.0F);
        root->SetSortingOrder(3);
        Canvas* nested = MakeCanvas("Nested", TransformOf(root));
        Canvas* inner = MakeCanvas("Inner", TransformOf(nested));

        REQUIRE CHECK(nested->GetParentCanvas() == root);
        CHECK(root->NestedCanvasListContains(nested));
        CHECK(!IsListed(nested));
        CHECK_EQUAL(3, int(nested->GetSortingOrder()));

        // The override has to come before the order, because a nested canvas that does not
        // override ignores SetSortingOrder. It moves nested from the root's list to the manager's,
        // while its parent link, mode, camera and scale still follow the root.
        nested->SetOverrideSorting(true);
        nested->SetSortingOrder(7);
        CHECK(IsListed(nested));
        CHECK(!root->NestedCanvasListContains(nested));
        CHECK(nested->GetParentCanvas() == root);
        CHECK_EQUAL(int(Canvas::ScreenSpaceCamera), int(nested->GetRenderMode()));
        CHECK(nested->GetCamera() == camera);
        CHECK_EQUAL(2.0F, nested->GetScaleFactor());
        CHECK_EQUAL(7, int(nested->GetSortingOrder()));
        CHECK_EQUAL(3, int(root->GetSortingOrder()));
        // The canvases nested in it sort by it.
        CHECK(&inner->GetOrderOverrideCanvas() == nested);
        CHECK_EQUAL(7, int(inner->GetSortingOrder()));

        nested->SetOverrideSorting(false);
        CHECK(!IsListed(nested));
        CHECK(root->NestedCanvasListContains(nested));
        CHECK_EQUAL(3, int(nested->GetSortingOrder()));
    }

    // Each setter where it does not apply leaves everything as it was.
    TEST_FIXTURE(CanvasFixture, SettersThatDoNotApply_ChangeNothing)
    {
        Canvas* overlay = MakeCanvas("Overlay");
        overlay->SetRenderMode(Canvas::ScreenSpaceOverlay);
        Canvas* world = MakeCanvas("World");
        Canvas* nested = MakeCanvas("Nested", TransformOf(world));

        // Unlike the scale factor, the order is not passed up: neither nested nor its root
        // changes.
        nested->SetSortingOrder(9);
        CHECK_EQUAL(0, int(nested->GetSortingOrder()));
        CHECK_EQUAL(0, int(world->GetSortingOrder()));

        nested->SetSortingLayerID(0x1234);
        overlay->SetSortingLayerID(0x1234);
        CHECK_EQUAL(0, nested->GetSortingLayerID());
        CHECK_EQUAL(0, overlay->GetSortingLayerID());

        // Of the three canvases, only the overlay root takes a target display.
        world->SetTargetDisplay(2);
        nested->SetTargetDisplay(3);
        CHECK_EQUAL(0, world->GetTargetDisplay());
        CHECK_EQUAL(0, nested->GetTargetDisplay());
        overlay->SetTargetDisplay(2);
        CHECK_EQUAL(2, overlay->GetTargetDisplay());

        // A root has no canvas above it whose sorting it could override, so the flag reads back
        // false.
        world->SetOverrideSorting(true);
        CHECK(!world->GetOverrideSorting());

        // A layer the tag manager does not know selects the default layer.
        world->SetSortingLayerID(0x7654321);
        CHECK_EQUAL(0, world->GetSortingLayerID());
    }

    TEST_FIXTURE(CanvasFixture, SwitchingToOverlay_PutsTheRootOnTheDefaultLayer)
    {
        Canvas* root = MakeCanvas("Root");
        root->SetRenderMode(Canvas::ScreenSpaceOverlay);
        CHECK_EQUAL(GetTagManager().GetSortingLayerUniqueIDFromName("Default"), root->GetSortingLayerID());
        CHECK_EQUAL(0, int(root->GetCachedSortingLayerValue()));
    }

    TEST_FIXTURE(CanvasFixture, ScaleFactor_RaisedByTheSetterTo00001_ByConsistencyTo0001_NaNIgnored)
    {
        Canvas* root = MakeCanvas("Root");
        struct Case
        {
            float value;
            float stored;
        };
        // The rows run in order on one canvas. 0.00001 and -3 lie below the setter's floor and
        // become 0.0001. NaN changes nothing, so its expected value is the one the -3 row left
        // behind, and moving that row means changing it.
        const Case cases[] = {{0.5F, 0.5F}, {0.0001F, 0.0001F}, {0.00001F, 0.0001F}, {-3.0F, 0.0001F},
                              {std::numeric_limits<float>::quiet_NaN(), 0.0001F}, {4.0F, 4.0F}};
        for (const Case& test : cases)
        {
            root->SetScaleFactor(test.value);
            CHECK_EQUAL(test.stored, root->GetScaleFactor());
        }
        // 0.0002 is above the setter's floor of 0.0001 and is stored as given, but
        // CheckConsistency has a higher floor and lifts it to 0.001.
        root->SetScaleFactor(0.0002F);
        root->CheckConsistency();
        CHECK_EQUAL(0.001F, root->GetScaleFactor());

        root->SetReferencePixelsPerUnit(0.0F);
        CHECK_EQUAL(0.0001F, root->GetReferencePixelsPerUnit());
    }

    TEST_FIXTURE(CanvasFixture, NestedCanvas_ForwardsRootPropertiesToItsRoot)
    {
        Canvas* root = MakeCanvas("Root");
        Canvas* nested = MakeCanvas("Nested", TransformOf(root));
        // These three calls go to nested and are checked on root, which holds the values for the
        // canvases below it.
        nested->SetRenderMode(Canvas::ScreenSpaceOverlay);
        nested->SetScaleFactor(3.0F);
        nested->SetReferencePixelsPerUnit(50.0F);
        CHECK_EQUAL(int(Canvas::ScreenSpaceOverlay), int(root->GetRenderMode()));
        CHECK_EQUAL(3.0F, root->GetScaleFactor());
        CHECK_EQUAL(50.0F, root->GetReferencePixelsPerUnit());
        // Pixel perfect climbs to the root unless the canvas overrides it.
        root->SetPixelPerfect(true);
        CHECK(nested->GetPixelPerfect());
        // With the override on, nested answers with its own flag, which was never set, and no
        // longer with the root's true.
        nested->SetOverridePixelPerfect(true);
        CHECK(!nested->GetPixelPerfect());
    }

    TEST_FIXTURE(CanvasFixture, Disabling_DetachesEveryRenderer_EnablingReparentsTheCanvasesBelow)
    {
        Canvas* root = MakeCanvas("Root");
        UI::CanvasRenderer* first = MakeRenderer("First", TransformOf(root));
        UI::CanvasRenderer* second = MakeRenderer("Second", TransformOf(first));
        Canvas* nested = MakeCanvas("Nested", TransformOf(second));
        // The renderers must be attached before the canvas is disabled, or the detach checks below
        // would prove nothing.
        root->UpdateBatches(false);
        REQUIRE CHECK(first->GetMainHandle().IsAttached());
        CHECK(second->GetMainHandle().IsAttached());
        CHECK(nested->GetParentCanvas() == root);

        root->SetEnabled(false);
        CHECK(!IsListed(root));
        CHECK(!first->GetMainHandle().IsAttached());
        CHECK(!second->GetMainHandle().IsAttached());
        CHECK(first->GetCanvas() == nullptr);
        // With the only canvas above it disabled, nested becomes a root and moves to the manager's
        // list.
        CHECK(nested->GetParentCanvas() == nullptr);
        CHECK(IsListed(nested));

        root->SetEnabled(true);
        CHECK(IsListed(root));
        CHECK(nested->GetParentCanvas() == root);
        CHECK(root->NestedCanvasListContains(nested));
        CHECK(!IsListed(nested));
        // Enabling alone takes nested back; the renderers are looked at only after another batch
        // update.
        root->UpdateBatches(false);
        CHECK(first->GetMainHandle().data == &root->GetCanvasData());
        CHECK(second->GetMainHandle().IsAttached());
    }

    TEST_FIXTURE(CanvasFixture, Reparenting_MovesACanvasBetweenTheManagerAndANestedList)
    {
        Canvas* left = MakeCanvas("Left");
        Canvas* right = MakeCanvas("Right");
        Canvas* moving = MakeCanvas("Moving", TransformOf(left));
        CHECK(left->NestedCanvasListContains(moving));

        TransformOf(moving)->SetParent(TransformOf(right), kWorldPositionStays);
        CHECK(moving->GetParentCanvas() == right);
        CHECK(!left->NestedCanvasListContains(moving));
        CHECK(right->NestedCanvasListContains(moving));

        TransformOf(moving)->SetParent(nullptr, kWorldPositionStays);
        CHECK(moving->GetParentCanvas() == nullptr);
        CHECK(!right->NestedCanvasListContains(moving));
        CHECK(IsListed(moving));
    }

    // A renderer may point at a canvas that never became active; when that
    // canvas goes, the renderer lets go of it.
    TEST_FIXTURE(CanvasFixture, DestroyingAnInactiveCanvas_LeavesNoRendererPointingAtIt)
    {
        Norvo::GameObject& holder = Make("Holder", nullptr);
        // Switched off before the canvas is made below it, so the canvas never becomes active.
        holder.SetSelfActive(false);
        Norvo::GameObject& canvasObject = Make("Canvas", holder.GetTransformPtr(), "Canvas");
        UI::CanvasRenderer* renderer = MakeRenderer("Renderer", canvasObject.GetTransformPtr());
        // Sent by hand to make the renderer look up its canvas. The check after it confirms the
        // link, since the null at the end would mean nothing without one.
        renderer->TransformChanged(kParentingChanged);
        REQUIRE CHECK(renderer->GetCanvas() == Get<Canvas>(canvasObject));

        DestroyObjectHighLevel(Get<Canvas>(canvasObject), true);
        CHECK(renderer->GetCanvas() == nullptr);
    }

    TEST_FIXTURE(CanvasFixture, ConsistencyCheck_RepairsTheListAnActiveCanvasBelongsTo)
    {
        Canvas* root = MakeCanvas("Root");
        Canvas* nested = MakeCanvas("Nested", TransformOf(root));
        // Puts nested in the wrong list on purpose. CheckConsistency has to find that it belongs
        // to root and undo both changes.
        root->RemoveNestedCanvas(nested);
        Manager().AddCanvas(nested);
        nested->CheckConsistency();
        CHECK(root->NestedCanvasListContains(nested));
        CHECK(!IsListed(nested));
    }
}
