#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/UI/testing/CanvasTestFixture.h"

using namespace canvastest;
using UI::Canvas;

namespace
{
    int gScriptCalls = 0;
    void CountScriptCall()
    {
        ++gScriptCalls;
    }

    struct ManagerFixture : CanvasFixture
    {
        Canvas* MakeOverlay(const char* name, int16_t order)
        {
            Norvo::GameObject& gameObject = Make(name, nullptr);
            gameObject.SetSelfActive(false);
            Norvo::Component* component = AddComponentUnchecked(gameObject, Canvas::kClassID, nullptr, nullptr, nullptr);
            Canvas* canvas = static_cast<Canvas*>(component);
            canvas->SetRenderMode(Canvas::ScreenSpaceOverlay);
            canvas->SetSortingOrder(order);
            gameObject.SetSelfActive(true);
            return canvas;
        }

        Camera* MakeCamera(const char* name)
        {
            Norvo::GameObject& cameraObject = CreateGameObject(name, "Transform", "Camera", nullptr);
            made.push_back(cameraObject.GetInstanceID());
            return Get<Camera>(cameraObject);
        }

        Canvas* MakeCameraCanvas(const char* name, Camera* camera, float planeDistance)
        {
            Canvas* canvas = MakeCanvas(name);
            canvas->SetRenderMode(Canvas::ScreenSpaceCamera);
            canvas->SetCamera(camera);
            canvas->SetPlaneDistance(planeDistance);
            return canvas;
        }

        // The test's canvases among the listed ones, in list order.
        std::string ListedNames(const dynamic_array<Canvas*>& list) const
        {
            std::string names;
            for (Canvas* canvas : list)
                names += (names.empty() ? "" : " ") + std::string(canvas->GetName());
            return names;
        }
    };
}

SUITE(CanvasManagerTests)
{
    TEST_FIXTURE(ManagerFixture, OverlayCanvases_AreInsertedBySortingOrder_EqualOrdersKeepTheirAddingOrder)
    {
        Canvas* fiveFirst = MakeOverlay("FiveFirst", 5);
        Canvas* one = MakeOverlay("One", 1);
        Canvas* fiveSecond = MakeOverlay("FiveSecond", 5);
        CHECK_EQUAL("One FiveFirst FiveSecond", ListedNames(Manager().GetCanvasList()));
        CHECK_EQUAL(0, Manager().GetRenderOrder(one));
        CHECK_EQUAL(1, Manager().GetRenderOrder(fiveFirst));
        CHECK_EQUAL(2, Manager().GetRenderOrder(fiveSecond));

        Canvas* unlisted = MakeCanvas("Unlisted", TransformOf(one));
        CHECK_EQUAL(int(Manager().GetCanvasList().size()), Manager().GetRenderOrder(unlisted));

        // A changed order re-sorts the list.
        one->SetSortingOrder(9);
        CHECK_EQUAL("FiveFirst FiveSecond One", ListedNames(Manager().GetCanvasList()));
    }

    TEST_FIXTURE(ManagerFixture, CameraCanvases_AreEmittedFarthestFirst)
    {
        Camera* camera = MakeCamera("Camera");
        MakeCameraCanvas("Near", camera, 10.0F);
        MakeCameraCanvas("Far", camera, 100.0F);
        dynamic_array<Canvas*> emitted(kMemTempAlloc);
        Manager().GetCanvasesOfMode(Canvas::ScreenSpaceCamera, nullptr, emitted);
        CHECK_EQUAL("Far Near", ListedNames(emitted));

        Camera* other = MakeCamera("Other");
        emitted.clear();
        Manager().GetCanvasesOfMode(Canvas::ScreenSpaceCamera, other, emitted);
        CHECK(emitted.empty());
    }

    // Modes stay grouped, and within a mode the sort keeps the defined order.
    TEST_FIXTURE(ManagerFixture, SortingMixedModes_GroupsByModeAndOrdersWithinEach)
    {
        Camera* camera = MakeCamera("Camera");
        MakeCanvas("WorldA");
        MakeCameraCanvas("Near", camera, 5.0F);
        MakeOverlay("OverlayLate", 4);
        MakeCanvas("WorldB");
        MakeCameraCanvas("Far", camera, 50.0F);
        MakeOverlay("OverlayEarly", 2);
        Manager().SortList();
        CHECK_EQUAL("OverlayEarly OverlayLate Far Near WorldA WorldB", ListedNames(Manager().GetCanvasList()));
    }

    TEST_FIXTURE(ManagerFixture, TargetDisplay_SelectsTheOverlayPass)
    {
        Canvas* second = MakeOverlay("Second", 0);
        second->SetTargetDisplay(1);
        MakeOverlay("Main", 0);
        MakeCanvas("World");
        dynamic_array<Canvas*> display0(kMemTempAlloc);
        dynamic_array<Canvas*> display1(kMemTempAlloc);
        Manager().GetOverlayCanvases(0, display0);
        Manager().GetOverlayCanvases(1, display1);
        CHECK_EQUAL("Main", ListedNames(display0));
        CHECK_EQUAL("Second", ListedNames(display1));
    }

    TEST_FIXTURE(ManagerFixture, RemovedCanvas_LosesItsDirtyRenderers_NullCanvasesAreIgnored)
    {
        Canvas* canvas = MakeCanvas("Canvas");
        UI::CanvasRenderer* renderer = MakeRenderer("Renderer", TransformOf(canvas));
        Manager().AddDirtyRenderer(canvas, renderer);
        Manager().AddDirtyRenderer(nullptr, renderer);
        CHECK(Manager().HasDirtyRenderer(canvas, renderer));
        CHECK(!Manager().HasDirtyRenderer(nullptr, renderer));

        Manager().RemoveCanvas(canvas);
        CHECK(!Manager().HasDirtyRenderer(canvas, renderer));
        Manager().AddCanvas(canvas);
        Manager().AddCanvas(canvas);
        CHECK_EQUAL(1, int(std::count(Manager().GetCanvasList().begin(), Manager().GetCanvasList().end(), canvas)));
    }

    // UI items with a canvas of their own come and go all game long.
    TEST_FIXTURE(ManagerFixture, DestroyedNestedCanvases_LeaveNothingInTheDirtyRendererMap)
    {
        Canvas* root = MakeCanvas("Root");
        MakeRenderer("Background", TransformOf(root));
        root->UpdateBatches(false);
        const size_t settled = Manager().GetDirtyRendererCanvasCount();
        for (int i = 0; i < 3; ++i)
        {
            Canvas* nested = MakeCanvas("Item", TransformOf(root));
            UI::CanvasRenderer* label = MakeRenderer("Label", TransformOf(nested));
            label->SetColor(ColorRGBAf(1, 0, 0, 1));
            root->UpdateBatches(false);
            DestroyObjectHighLevel(nested->GetGameObjectPtr(), true);
            root->UpdateBatches(false);
        }
        CHECK_EQUAL(settled, Manager().GetDirtyRendererCanvasCount());
        CHECK_EQUAL(0u, Manager().GetDirtyRendererCanvasCount());
    }

    TEST_FIXTURE(ManagerFixture, WithoutScriptRuntime_WillRenderCanvasesCallsNoHookAndUpdatesNothing)
    {
        REQUIRE CHECK(GetMonoManagerPtr() == nullptr);
        Canvas* canvas = MakeCanvas("Canvas");
        MakeRenderer("Renderer", TransformOf(canvas));
        gScriptCalls = 0;
        {
            ScopedHook scriptCall(UI::gWillRenderCanvasesScriptHook, &CountScriptCall);
            Manager().WillRenderCanvases();
        }
        CHECK_EQUAL(0, gScriptCalls);
        CHECK(canvas->GetCanvasData().HasFlag(UI::kOrderDirty));
        CHECK(canvas->GetCanvasData().instructions.empty());
    }

    TEST(Cleanup_EmptiesTheSlotsItFilled_InitialisationFillsThemAgain)
    {
        REQUIRE CHECK(UI::GetCanvasManager() != nullptr);
        REQUIRE CHECK(UI::GetCanvasManager()->GetCanvasList().empty());
        UI::CleanupCanvasManager();
        CHECK(UI::GetCanvasManager() == nullptr);
        CHECK(gPlayerLoopCallbacks.WillRenderCanvases == nullptr);
        CHECK(gPlayerLoopCallbacks.UpdateCanvasRectTransform == nullptr);
        CHECK(gPlayerLoopCallbacks.CanvasManagerRenderOverlays == nullptr);
        CHECK(!GlobalCallbacks::Get().standaloneCameraRender.IsRegistered(&UI::CanvasManager::EmitDataForCamera));

        UI::InitializeCanvasManager();
        CHECK(UI::GetCanvasManager() != nullptr);
        CHECK(gPlayerLoopCallbacks.WillRenderCanvases != nullptr);
        CHECK(gPlayerLoopCallbacks.CanvasManagerEmitWorldGeometry != nullptr);
        CHECK(gPlayerLoopCallbacks.CanvasmanagerEmitScreenSpaceCameraGeometry != nullptr);
        CHECK(gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera != nullptr);
        CHECK_EQUAL(1u, GlobalCallbacks::Get().standaloneCameraRender.GetNumRegistered());
    }

    // A nested canvas's depth check hands the work to its root, which it
    // marks dirty; a root's own check marks nothing, it only re-sorts the
    // list, which keeps its order for canvases already in it.
    TEST_FIXTURE(ManagerFixture, SyncDepth_OfANestedCanvasMarksItsRootDirty)
    {
        Canvas* root = MakeCanvas("Root");
        Canvas* nested = MakeCanvas("Item", TransformOf(root));
        Canvas* other = MakeCanvas("Other");
        root->UpdateBatches(false);
        root->GetCanvasData().ClearFlag(UI::kBatchesAndOrderDirty);
        other->GetCanvasData().ClearFlag(UI::kBatchesAndOrderDirty);
        const std::string listed = ListedNames(Manager().GetCanvasList());

        nested->SyncDepth();
        CHECK(root->GetCanvasData().HasFlag(UI::kBatchesAndOrderDirty));
        CHECK(!other->GetCanvasData().HasFlag(UI::kBatchesAndOrderDirty));

        root->GetCanvasData().ClearFlag(UI::kBatchesAndOrderDirty);
        TransformOf(root)->SetPosition(Vector3f(0.0F, 0.0F, 5.0F));
        root->GetCanvasData().ClearFlag(UI::kBatchesAndOrderDirty);
        root->SyncDepth();
        CHECK(!root->GetCanvasData().HasFlag(UI::kBatchesAndOrderDirty));
        CHECK_EQUAL(listed, ListedNames(Manager().GetCanvasList()));
    }
}
