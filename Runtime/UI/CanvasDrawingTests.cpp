#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/UI/testing/CanvasBatchCounts.h"
#include "Runtime/UI/testing/CanvasTestFixture.h"
#include "Runtime/UI/UIDefaultMaterial.h"
#include <memory>
#include <vector>

using UI::Canvas;
using UI::CanvasRenderer;

namespace
{
    // Canvases drawn on the recording device with materials over a shader
    // of one pass, their batch jobs on the player's workers. The canvases go
    // first, then the materials and shaders.
    struct DrawingFixture : materialtest::MaterialFixture
    {
        DrawingFixture()
        {
            shader = MakeShader("UITest");
            red = MakeMaterial(*shader);
            blue = MakeMaterial(*shader);
        }
        ~DrawingFixture() override
        {
            Norvo::GetRendererScene().ClearIntermediateRenderers();
            canvases.reset();
            jobs.reset();
            GetMeshVertexFormatManager().ReleaseAll();
        }

        // The player's workers, or none, so that the jobs run only when the
        // batches are waited for.
        void UseWorkers(bool workers)
        {
            jobs.reset();
            jobs = std::make_unique<JobSystemForTests>(workers ? -1 : 0);
        }

        Mesh* Quad(float x0, float y0, float x1, float y1)
        {
            Mesh* mesh = NewTestObject<Mesh>(true);
            const Vector3f positions[] = {Vector3f(x0, y0, 0), Vector3f(x0, y1, 0), Vector3f(x1, y1, 0), Vector3f(x1, y0, 0)};
            mesh->SetVertices(positions, 4);
            mesh->SetSubMeshCount(1, true);
            const uint32_t indices[] = {0, 1, 2, 2, 3, 0};
            mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
            return mesh;
        }

        CanvasRenderer* Image(Transform* parent, Norvo::Material* material, float x0, float x1, float alpha = 1.0F)
        {
            CanvasRenderer* renderer = canvases->MakeRenderer("Image", parent);
            renderer->SetMesh(Quad(x0, 0, x1, 50));
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(material, 0);
            renderer->SetColor(ColorRGBAf(1, 1, 1, alpha));
            return renderer;
        }

        static Transform* TransformOf(Canvas* canvas) { return canvastest::CanvasFixture::TransformOf(canvas); }

        // Made before the canvases, so it outlives their jobs.
        std::unique_ptr<JobSystemForTests> jobs = std::make_unique<JobSystemForTests>();
        std::unique_ptr<canvastest::CanvasFixture> canvases = std::make_unique<canvastest::CanvasFixture>();
        Shader* shader = nullptr;
        Norvo::Material* red = nullptr;
        Norvo::Material* blue = nullptr;
    };

    IntermediateRenderers& SceneList() { return GetSceneIntermediateRenderers(); }

    CanvasBatchIntermediateRenderer* SceneRenderer(size_t index)
    {
        return static_cast<CanvasBatchIntermediateRenderer*>(SceneList().GetSceneNodes()[index].renderer);
    }
}

SUITE(CanvasDrawingTests)
{
    TEST_FIXTURE(DrawingFixture, OverlayOfTwoOverlappingImages_TwoBatchesTwoDraws)
    {
        Canvas* canvas = canvases->MakeCanvas("Overlay");
        canvas->SetRenderMode(Canvas::ScreenSpaceOverlay);
        Image(TransformOf(canvas), red, 0, 100);
        Image(TransformOf(canvas), blue, 50, 150, 0.5F);
        canvas->UpdateBatches(false);
        device.ClearEntries();
        canvas->RenderOverlays();
        CHECK_EQUAL(2u, canvas->GetBatches().batches.size());
        CHECK_EQUAL(2u, device.CountOf("DrawBuffers"));
        CHECK_EQUAL(1u, device.CountOf("PutGeometryJobFence"));

        // Drawn again without an update: the same draws, nothing to wait for.
        device.ClearEntries();
        canvas->RenderOverlays();
        CHECK_EQUAL(2u, device.CountOf("DrawBuffers"));
        CHECK_EQUAL(0u, device.CountOf("PutGeometryJobFence"));
    }

    TEST_FIXTURE(DrawingFixture, OverlayWithoutBatches_DrawsEveryNestedCanvas)
    {
        Canvas* root = canvases->MakeCanvas("Root");
        root->SetRenderMode(Canvas::ScreenSpaceOverlay);
        Canvas* first = canvases->MakeCanvas("First", TransformOf(root));
        Canvas* second = canvases->MakeCanvas("Second", TransformOf(root));
        Image(TransformOf(first), red, 0, 10);
        Image(TransformOf(second), blue, 0, 10);
        root->UpdateBatches(false);
        // The root's own batches would place its nested canvases; without
        // them every nested canvas is drawn in list order.
        root->GetBatches().batches.clear();
        device.ClearEntries();
        root->RenderOverlays();
        CHECK_EQUAL(2u, device.CountOf("DrawBuffers"));
    }

    TEST_FIXTURE(DrawingFixture, AlphaZeroCanvas_DrawsNothing_ButItsNestedCanvasesStillUpdate)
    {
        Norvo::GameObject& rootObject = canvases->Make("Root", nullptr, "Canvas", "CanvasGroup");
        Canvas* root = canvastest::CanvasFixture::Get<Canvas>(rootObject);
        canvastest::CanvasFixture::Get<UI::CanvasGroup>(rootObject)->SetAlpha(0.0F);
        Image(TransformOf(root), red, 0, 10);
        root->UpdateBatches(false);
        CHECK(root->GetBatches().batches.empty());
        device.ClearEntries();
        root->RenderOverlays();
        CHECK_EQUAL(0u, device.CountOf("DrawBuffers"));
    }

    TEST_FIXTURE(DrawingFixture, WorldCanvases_EmitNumberedRenderersWithTheirSortKey)
    {
        Canvas* first = canvases->MakeCanvas("First");
        Canvas* second = canvases->MakeCanvas("Second");
        for (Canvas* canvas : {first, second})
        {
            canvas->SetRenderMode(Canvas::WorldSpace);
            Image(TransformOf(canvas), red, 0, 10);
            Image(TransformOf(canvas), blue, 5, 15);
            canvas->UpdateBatches(false);
            UI::WaitOnBatchGeneration(canvas->GetBatches());
            CHECK_EQUAL(2u, canvas->GetBatches().batches.size());
            CHECK_EQUAL(2u, canvas->GetCanvasData().instructions.size());
        }
        second->SetSortingOrder(3);
        SceneList().Clear();
        uint16_t counter = 0;
        first->EmitWorldGeometry(nullptr, counter, false);
        second->EmitWorldGeometry(nullptr, counter, false);
        CHECK_EQUAL(4, int(counter));
        REQUIRE CHECK_EQUAL(4u, SceneList().GetRendererCount());
        for (size_t i = 0; i < 4; ++i)
            CHECK_EQUAL(int(i + 1), SceneRenderer(i)->GetDistanceSortPriority());
        CHECK_EQUAL(1u, SceneRenderer(0)->GetSubBatchCount());
        CHECK_EQUAL(Canvas::SortKeyFor(0, 0), SceneRenderer(0)->GetSortingKey());
        CHECK_EQUAL(Canvas::SortKeyFor(0, 3), SceneRenderer(2)->GetSortingKey());
    }

    TEST(SortKey_LayerValueMinus1Order3)
    {
        CHECK_EQUAL(2147450883u, Canvas::SortKeyFor(-1, 3));
        CHECK_EQUAL(0x80008000u, Canvas::SortKeyFor(0, 0));
    }

    TEST_FIXTURE(DrawingFixture, BatchesWithEmptyGeometry_EmitNothing)
    {
        Canvas* canvas = canvases->MakeCanvas("World");
        canvas->SetRenderMode(Canvas::WorldSpace);
        canvas->UpdateBatches(false);
        canvas->GetBatches().batches.push_back(UI::Batch());
        canvas->SetCachedMeshBoundsDirty();
        SceneList().Clear();
        uint16_t counter = 0;
        canvas->EmitWorldGeometry(nullptr, counter, false);
        CHECK_EQUAL(1, int(counter));
        CHECK_EQUAL(0u, SceneList().GetRendererCount());
        canvas->GetBatches().batches.clear();
    }

    TEST_FIXTURE(DrawingFixture, OverlayProjection_ScreenPixelsTimesTheRootMatrix_UnlessOneWasSet)
    {
        Canvas* canvas = canvases->MakeCanvas("Overlay");
        TransformOf(canvas)->SetPosition(Vector3f(10, 20, 0));
        const Matrix4x4f projection = canvas->GetProjectionMatrix();
        // The root's local origin sits at screen pixel (10, 20) of 800 x 600.
        const Vector3f origin = projection.MultiplyPoint3(Vector3f(0, 0, 0));
        CHECK_CLOSE(10.0F / 400.0F - 1.0F, origin.x, 1e-5F);
        CHECK_CLOSE(20.0F / 300.0F - 1.0F, origin.y, 1e-5F);
        const Vector3f corner = projection.MultiplyPoint3(Vector3f(790, 580, 0));
        CHECK_CLOSE(1.0F, corner.x, 1e-5F);
        CHECK_CLOSE(1.0F, corner.y, 1e-5F);
        Matrix4x4f custom;
        custom.SetScale(Vector3f(2, 2, 2));
        canvas->SetProjectionMatrix(custom);
        CHECK(CompareApproximately(canvas->GetProjectionMatrix(), custom));
    }

    TEST(DefaultUIMaterial_OneObject_NamedAndHidden_UntilDestroyed)
    {
        Norvo::Material* material = UI::GetDefaultUIMaterial();
        REQUIRE CHECK(material != nullptr);
        CHECK(material == UI::GetDefaultUIMaterial());
        CHECK_EQUAL("Default UI Material", std::string(material->GetName()));
        CHECK_EQUAL(61, int(material->GetHideFlags()));

        // Destroyed, it is gone from the object table and made anew on request.
        const int first = material->GetInstanceID();
        UI::DestroyDefaultUIMaterial();
        CHECK(Object::IDToPointer(first) == nullptr);
        Norvo::Material* again = UI::GetDefaultUIMaterial();
        REQUIRE CHECK(again != nullptr);
        CHECK(again->GetInstanceID() != first);
        UI::DestroyDefaultUIMaterial();
    }

    // A canvas updated and not drawn (batch mode, or a camera render that
    // leaves it out) still has its jobs reading the instructions when a
    // script changes the interface: the next update, or the change itself,
    // waits for them before it rewrites the list. With no workers the jobs
    // run only when waited for, so they would read the rewritten list.
    TEST_FIXTURE(DrawingFixture, UIChangesAfterAnUndrawnUpdate_WaitForItsJobsBeforeRewritingTheInstructions)
    {
        for (bool workers : {false, true})
        {
            UseWorkers(workers);
            Canvas* canvas = canvases->MakeCanvas("Overlay");
            canvas->SetRenderMode(Canvas::ScreenSpaceOverlay);
            CanvasRenderer* first = Image(TransformOf(canvas), red, 0, 10);
            canvas->UpdateBatches(false);

            // More images than the list had room for, and a mesh swapped.
            for (int i = 0; i < 40; ++i)
                Image(TransformOf(canvas), i % 2 == 0 ? red : blue, float(i * 10), float(i * 10 + 5));
            first->SetMesh(Quad(0, 0, 20, 20));
            canvas->UpdateBatches(false);
            CHECK_EQUAL(41u, canvas->GetCanvasData().instructions.size());
            CHECK_EQUAL(41 * 6, canvastest::DrawnIndexCount(*canvas));

            // An image destroyed, then the canvas itself, each after an
            // update that nothing drew.
            Image(TransformOf(canvas), red, 500, 510);
            canvas->UpdateBatches(false);
            DestroyObjectHighLevel(first->GetGameObjectPtr());
            CHECK(canvas->GetBatches().fence.IsNull());
            canvas->UpdateBatches(false);
            CHECK_EQUAL(41u, canvas->GetCanvasData().instructions.size());
            CHECK_EQUAL(41 * 6, canvastest::DrawnIndexCount(*canvas));
            canvas->UpdateBatches(true);
            DestroyObjectHighLevel(canvas->GetGameObjectPtr());
        }
    }
}
