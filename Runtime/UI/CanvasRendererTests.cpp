#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/UI/TestSupport/CanvasTestFixture.h"
#include <vector>

using namespace canvastest;
using UI::Canvas;
using UI::CanvasRenderer;

namespace
{
    // A canvas with one renderer whose pending syncs have run.
    struct RendererFixture : CanvasFixture
    {
        RendererFixture()
        {
            canvas = MakeCanvas("Canvas");
            renderer = MakeRenderer("Renderer", TransformOf(canvas));
            Settle();
        }

        void Settle()
        {
            canvas->UpdateBatches(false);
            canvas->GetCanvasData().dirtyFlag = 0;
        }

        // A quad per sub-mesh: 4 vertices and 6 indices each.
        Mesh* NewMesh(uint32_t subMeshes)
        {
            Mesh* mesh = NewTestObject<Mesh>(true);
            std::vector<Vector3f> positions;
            for (uint32_t i = 0; i < subMeshes; ++i)
            {
                const float x = float(i) * 2.0F;
                positions.insert(positions.end(), {Vector3f(x, 0, 0), Vector3f(x + 1, 0, 0), Vector3f(x + 1, 1, 0), Vector3f(x, 1, 0)});
            }
            mesh->SetVertices(positions.data(), positions.size());
            mesh->SetSubMeshCount(subMeshes, false);
            for (uint32_t i = 0; i < subMeshes; ++i)
            {
                const uint16_t b = uint16_t(i * 4);
                const uint16_t indices[] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
                mesh->SetIndices(indices, 6, i, kPrimitiveTriangles);
            }
            return mesh;
        }

        const UI::UIInstruction& MainInstruction() const
        {
            return canvas->GetCanvasData().instructions[size_t(renderer->GetMainHandle().instructionIndex)];
        }

        bool BatchesDirty() const { return canvas->GetCanvasData().HasFlag(UI::kBatchesDirty); }

        Canvas* canvas;
        CanvasRenderer* renderer;
    };
}

SUITE(CanvasRendererTests)
{
    TEST_FIXTURE(RendererFixture, SameColourTwice_RequestsAColourSyncAndNewBatchesEachTime)
    {
        for (int round = 0; round < 2; ++round)
        {
            renderer->SetColor(ColorRGBAf(0.5F, 0.25F, 1.0F, 1.0F));
            CHECK_EQUAL(0x840, int(renderer->GetSyncFlags()));
            CHECK(Manager().HasDirtyRenderer(canvas, renderer));
            Manager().UpdateDirtyRenderers(canvas);
            CHECK(BatchesDirty());
            CHECK_EQUAL(0.25F, MainInstruction().color.g);
            canvas->GetCanvasData().dirtyFlag = 0;
        }
    }

    TEST_FIXTURE(RendererFixture, UnchangedTextureCullClipAndMaterialCount_RequestNothing)
    {
        renderer->EnableRectClipping(Rectf(1, 2, 3, 4));
        renderer->SetMaterialCount(2);
        Settle();
        renderer->SetTexture(nullptr);
        renderer->SetShouldCull(false);
        renderer->EnableRectClipping(Rectf(1, 2, 3, 4));
        renderer->SetMaterialCount(2);
        renderer->SetHasPopInstruction(false);
        CHECK_EQUAL(0, int(renderer->GetSyncFlags()));
        CHECK(!Manager().HasDirtyRenderer(canvas, renderer));

        renderer->EnableRectClipping(Rectf(1, 2, 3, 5));
        CHECK_EQUAL(0x810, int(renderer->GetSyncFlags()));
        Manager().UpdateDirtyRenderers(canvas);
        CHECK(MainInstruction().rectClipping);
        CHECK_EQUAL(5.0F, MainInstruction().clipRect.height);
    }

    TEST_FIXTURE(RendererFixture, MaterialIndexOutsideTheList_IsRefusedWithAnError)
    {
        renderer->SetMaterialCount(1);
        Norvo::Material* material = NewTestObject<Norvo::Material>(true);
        renderer->SetMaterial(material, 0);
        Settle();
        const int indices[] = {-1, 1, 7};
        for (int index : indices)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "Failed setting material. Index is out of bounds.");
            renderer->SetMaterial(nullptr, index);
            CHECK(renderer->GetMaterial(index) == nullptr);
        }
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed setting material. Index is out of bounds.");
        renderer->SetPopMaterial(material, 0);
        CHECK(renderer->GetMaterial(0) == material);
        CHECK_EQUAL(0, int(renderer->GetSyncFlags()));
        // The same material again changes nothing either.
        renderer->SetMaterial(material, 0);
        CHECK_EQUAL(0, int(renderer->GetSyncFlags()));
    }

    TEST_FIXTURE(RendererFixture, TwoSubMeshesOneMaterial_DrawOneButCountBoth)
    {
        renderer->SetMesh(NewMesh(2));
        renderer->SetMaterialCount(1);
        Manager().UpdateDirtyRenderers(canvas);
        CHECK_EQUAL(1, MainInstruction().drawCount);
        CHECK(MainInstruction().meshData != nullptr);
        CHECK_EQUAL(8, renderer->GetPotentialVertexCount());
        CHECK_EQUAL(12, renderer->GetPotentialIndexCount());
        CHECK_EQUAL(8, canvas->GetCanvasData().vertexTotal);
        CHECK_EQUAL(12, canvas->GetCanvasData().indexTotal);
        CHECK_EQUAL(6u, MainInstruction().subMeshs[1].indexCount);

        // Culling takes the counts out, and puts them back.
        renderer->SetShouldCull(true);
        Manager().UpdateDirtyRenderers(canvas);
        CHECK(MainInstruction().cull);
        CHECK_EQUAL(0, canvas->GetCanvasData().vertexTotal);
        renderer->SetShouldCull(false);
        Manager().UpdateDirtyRenderers(canvas);
        CHECK_EQUAL(8, canvas->GetCanvasData().vertexTotal);
    }

    TEST_FIXTURE(RendererFixture, MoreThanEightSubMeshes_WarnOnce_AndOnlyEightCount)
    {
        Mesh* mesh = NewMesh(10);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Mesh has more than the 8 submeshes. Extra submeshes will be ignored.");
        renderer->SetMesh(mesh);
        renderer->SetMaterialCount(10);
        Manager().UpdateDirtyRenderers(canvas);
        CHECK_EQUAL(8, MainInstruction().drawCount);
        CHECK_EQUAL(32, renderer->GetPotentialVertexCount());
        CHECK_EQUAL(48, renderer->GetPotentialIndexCount());
    }

    TEST_FIXTURE(RendererFixture, PopInstruction_FollowsAllChildren_WithThePopMaterial)
    {
        CanvasRenderer* child = MakeRenderer("Child", TransformOf(renderer));
        CanvasRenderer* after = MakeRenderer("After", TransformOf(canvas));
        Norvo::Material* popMaterial = NewTestObject<Norvo::Material>(true);
        renderer->SetHasPopInstruction(true);
        renderer->SetPopMaterialCount(1);
        renderer->SetPopMaterial(popMaterial, 0);
        Settle();

        REQUIRE CHECK_EQUAL(4u, canvas->GetCanvasData().instructions.size());
        CHECK_EQUAL(0, renderer->GetMainHandle().instructionIndex);
        CHECK_EQUAL(1, child->GetMainHandle().instructionIndex);
        CHECK_EQUAL(2, renderer->GetPopHandle().instructionIndex);
        CHECK_EQUAL(3, after->GetMainHandle().instructionIndex);
        const UI::UIInstruction& pop = canvas->GetCanvasData().instructions[2];
        CHECK_EQUAL(popMaterial->GetInstanceID(), pop.materials[0].GetInstanceID());
        CHECK_EQUAL(0, MainInstruction().materials[0].GetInstanceID());
        CHECK_EQUAL(2, pop.depth);

        renderer->SetHasPopInstruction(false);
        Settle();
        CHECK_EQUAL(3u, canvas->GetCanvasData().instructions.size());
        CHECK(!renderer->GetPopHandle().IsAttached());
    }

    TEST_FIXTURE(RendererFixture, SiblingOrderChange_LeavesNoPendingMovement_PositionChangeDoes)
    {
        CanvasRenderer* sibling = MakeRenderer("Sibling", TransformOf(canvas));
        Settle();
        TransformOf(sibling)->SetSiblingIndexInternal(0, true);
        CHECK(!renderer->HasPendingMovement());
        CHECK(!sibling->HasPendingMovement());
        CHECK(canvas->GetCanvasData().HasFlag(UI::kOrderDirty));
        Settle();
        CHECK_EQUAL(0, sibling->GetMainHandle().instructionIndex);

        TransformOf(renderer)->SetLocalPosition(Vector3f(10, 0, 0));
        CHECK(renderer->HasPendingMovement());
        CHECK((renderer->GetSyncFlags() & 0x800) != 0);
        Manager().UpdateDirtyRenderers(canvas);
        CHECK_EQUAL(10.0F, MainInstruction().transform.GetPosition().x);
    }

    // Moves the canvas itself makes refresh the placement without new batches.
    TEST_FIXTURE(RendererFixture, MovingTheCanvas_RefreshesChildrenWithoutBreakingBatches)
    {
        CanvasRenderer* child = MakeRenderer("Child", TransformOf(renderer));
        Settle();
        TransformOf(canvas)->SetLocalPosition(Vector3f(0, 5, 0));
        CHECK_EQUAL(0x13, int(renderer->GetSyncFlags()));
        CHECK_EQUAL(0x13, int(child->GetSyncFlags()));
        Manager().UpdateDirtyRenderers(canvas);
        CHECK(!BatchesDirty());

        TransformOf(renderer)->SetLocalPosition(Vector3f(3, 0, 0));
        canvas->UpdateBatches(false);
        const UI::UIInstruction& childInstruction =
            canvas->GetCanvasData().instructions[size_t(child->GetMainHandle().instructionIndex)];
        CHECK_EQUAL(3.0F, childInstruction.transform.GetPosition().x);
    }

    TEST_FIXTURE(RendererFixture, ClearWhileInactive_StillEmptiesItsInstruction)
    {
        renderer->SetMesh(NewMesh(1));
        renderer->SetMaterialCount(1);
        renderer->SetColor(ColorRGBAf(1, 0, 0, 1));
        Settle();
        REQUIRE CHECK(MainInstruction().meshData != nullptr);

        renderer->GetGameObjectPtr()->SetSelfActive(false);
        renderer->SetColor(ColorRGBAf(0, 1, 0, 1));
        Manager().UpdateDirtyRenderers(canvas);
        CHECK_EQUAL(1.0F, MainInstruction().color.r);

        renderer->Clear();
        CHECK((renderer->GetSyncFlags() & 0x400) != 0);
        Manager().UpdateDirtyRenderers(canvas);
        CHECK(MainInstruction().meshData == nullptr);
        CHECK_EQUAL(0, MainInstruction().drawCount);
        CHECK_EQUAL(1.0F, MainInstruction().color.g);
        CHECK_EQUAL(0, canvas->GetCanvasData().vertexTotal);
    }

    // A removed renderer leaves a null and an instruction without mesh data;
    // the rebuild and the event numbering step over them.
    TEST_FIXTURE(RendererFixture, DestroyedRenderer_LeavesANullThatEveryReaderSkips)
    {
        CanvasRenderer* second = MakeRenderer("Second", TransformOf(canvas));
        renderer->SetMesh(NewMesh(1));
        Settle();
        const UI::CanvasData& data = canvas->GetCanvasData();
        REQUIRE CHECK_EQUAL(2u, data.renderers.size());

        DestroyObjectHighLevel(renderer->GetGameObjectPtr(), true);
        CHECK(data.renderers[0] == nullptr);
        CHECK(data.instructions[0].meshData == nullptr);
        canvas->UpdateEventIndexes();
        CHECK_EQUAL(0, second->GetMainHandle().eventIndex);
        canvas->UpdateBatches(false);
        CHECK_EQUAL(1u, data.instructions.size());
        CHECK_EQUAL(0, second->GetMainHandle().instructionIndex);
    }

    TEST_FIXTURE(RendererFixture, CanvasGroupChange_RequestsInheritedAlpha)
    {
        Norvo::GameObject& groupObject = Make("Group", TransformOf(canvas), "CanvasGroup");
        TransformOf(renderer)->SetParent(groupObject.GetTransformPtr(), kWorldPositionStays);
        Settle();
        Get<UI::CanvasGroup>(groupObject)->SetAlpha(0.5F);
        CHECK_EQUAL(0x880, int(renderer->GetSyncFlags()));
        Manager().UpdateDirtyRenderers(canvas);
        CHECK_EQUAL(0.5F, MainInstruction().inheritedAlpha);
    }
}
