/*
 * Checks that renderer setters, hierarchy changes and canvas moves end up in the canvas's
 * instruction list with the right sync flags and dirty bits. Most tests follow one path: change a
 * renderer, look at its pending flags, run the syncs through the canvas manager or a batch update,
 * then read the instruction back. The fixture tests start from a settled canvas, so that what they
 * see comes from their own change. The plain tests build their objects by hand, tell renderers
 * apart by colour, and destroy what they made at the end.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/UI/testing/CanvasSceneHelpers.h"
#include "Runtime/UI/testing/CanvasTestFixture.h"
#include "Runtime/UI/UIDefaultMaterial.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include <vector>

using namespace canvastest;
using UI::Canvas;
using UI::CanvasRenderer;

namespace
{
    // A canvas with one renderer whose pending syncs have run.
    struct RendererFixture : CanvasFixture
    {
        // The renderer must be under the canvas before the batch update in Settle, which gives it
        // the instruction that the tests read.
        RendererFixture()
        {
            canvas = MakeCanvas("Canvas");
            renderer = MakeRenderer("Renderer", TransformOf(canvas));
            Settle();
        }

        // Runs the rebuild and pending syncs, then clears the canvas's dirty bits by hand, so that
        // a later check sees only bits set after this call.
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
                // Quads are 1 wide and start 2 apart, so they do not touch: quad 1 covers x from 2
                // to 3.
                const float x = float(i) * 2.0F;
                positions.insert(positions.end(), {Vector3f(x, 0, 0), Vector3f(x + 1, 0, 0), Vector3f(x + 1, 1, 0), Vector3f(x, 1, 0)});
            }
            mesh->SetVertices(positions.data(), positions.size());
            // The sub-mesh count has to be set before the loop below fills each sub-mesh by its
            // index.
            mesh->SetSubMeshCount(subMeshes, false);
            for (uint32_t i = 0; i < subMeshes; ++i)
            {
                // Each quad owns four vertices in a row, so quad 1 has b = 4 and the triangles 4,
                // 5, 6 and 4, 6, 7.
                const uint16_t b = uint16_t(i * 4);
                const uint16_t indices[] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
                mesh->SetIndices(indices, 6, i, kPrimitiveTriangles);
            }
            return mesh;
        }

        // The index is read from the handle on each call because a rebuild can renumber the
        // instructions. The renderer must be attached, and the reference should not be held across
        // a rebuild.
        const UI::UIInstruction& MainInstruction() const
        {
            return canvas->GetCanvasData().instructions[size_t(renderer->GetMainHandle().instructionIndex)];
        }

        bool BatchesDirty() const { return canvas->GetCanvasData().HasFlag(UI::kBatchesDirty); }

        Canvas* canvas;
        CanvasRenderer* renderer;
    };
}

namespace
{
    using canvastest::ComponentOf;
    using canvastest::GenerateQuadVertices;
    using canvastest::NewQuadMesh;
    using canvastest::Parent;
    using canvastest::UpdateCanvasInstructions;

    // Each colour differs in one channel, which is enough to tell whose instruction is whose.
    // Alpha is 0 and plays no part in these checks.
    const ColorRGBAf kRed(1, 0, 0, 0), kGreen(0, 1, 0, 0), kBlue(0, 0, 1, 0);

    // The component names end with a null, which closes the variable argument list of
    // CreateGameObject.
    Norvo::GameObject& MakeObject(const char* name, const char* first, const char* second)
    {
        return CreateGameObject(name, first, second, nullptr);
    }

    size_t InstructionCount(UI::Canvas* canvas) { return canvas->GetCanvasData().instructions.size(); }
    // The index is not checked, so callers should first be sure that the list is long enough; some
    // tests do this with a REQUIRE on the count.
    const UI::UIInstruction& InstructionOf(UI::Canvas* canvas, size_t i) { return canvas->GetCanvasData().instructions[i]; }

    // A canvas with one renderer showing a quad mesh; the test destroys all three.
    struct QuadUnderCanvas
    {
        Norvo::GameObject* canvasObject;
        UI::Canvas* canvas;
        UI::CanvasRenderer* renderer;
        Mesh* mesh;
    };

    // The caller chooses the transform class by name, "Transform" or "RectTransform". The renderer
    // is parented before it gets its mesh, so the mesh change reaches a renderer that is already
    // under the canvas.
    QuadUnderCanvas MakeQuadUnderCanvas(const char* rendererTransform, const Rectf& rect)
    {
        Norvo::GameObject& canvasObject = MakeObject("", "Transform", "Canvas");
        Norvo::GameObject& rendererObject = MakeObject("", rendererTransform, "CanvasRenderer");
        Parent(rendererObject, &canvasObject);
        QuadUnderCanvas made{&canvasObject, ComponentOf<UI::Canvas>(canvasObject), ComponentOf<UI::CanvasRenderer>(rendererObject),
                             NewQuadMesh(rect)};
        made.renderer->SetMesh(made.mesh);
        return made;
    }

    // Expects the first element at instruction 0 and the second at instruction 1, so the caller
    // has to pass them in hierarchy order and have at least two instructions.
    void CheckTransformMatrix(UI::CanvasData& canvasData, const Matrix4x4f& matrix, UI::RectTransform* first, UI::RectTransform* second)
    {
        UI::RectTransform* elements[] = {first, second};
        for (int i = 0; i < 2; ++i)
        {
            Matrix4x4f world;
            elements[i]->CalculateTransformMatrix(world);
            Matrix4x4f expectedTransformMatrix;
            // Repeats the product made by the transform sync, but takes the world matrix afresh
            // from the RectTransform, so an instruction left with an old placement fails the
            // comparison.
            MultiplyMatrices3x4(matrix, world, expectedTransformMatrix);
            CHECK(CompareApproximately(expectedTransformMatrix, canvasData.instructions[i].transform, Vector3f::epsilon));
        }
    }

    // A canvas holding one parent with two children, all synced, for tests about the order and
    // movement of siblings.
    struct CanvasSiblingFixture
    {
        CanvasSiblingFixture()
        {
            canvasGO = &MakeObject("", "Transform", "Canvas");
            parentGO = &MakeObject("", "RectTransform", "CanvasRenderer");
            child1GO = &MakeObject("", "RectTransform", "CanvasRenderer");
            child2GO = &MakeObject("", "RectTransform", "CanvasRenderer");
            parentTransform = parentGO->GetTransformPtr();
            child1Transform = child1GO->GetTransformPtr();
            child2Transform = child2GO->GetTransformPtr();
            Parent(*parentGO, canvasGO);
            // The order of these two calls decides the sibling order: child1 becomes child 0 and
            // child2 becomes child 1.
            Parent(*child1GO, parentGO);
            Parent(*child2GO, parentGO);
            child1Renderer = ComponentOf<CanvasRenderer>(*child1GO);
            child2Renderer = ComponentOf<CanvasRenderer>(*child2GO);
            canvas = ComponentOf<Canvas>(*canvasGO);
            UpdateCanvasInstructions(canvas);
            // Runs whatever syncs are still pending, so the tests start with no movement
            // outstanding from the parenting above.
            UI::GetCanvasManager()->UpdateDirtyRenderers(canvas);
        }
        // The objects go with the canvas, which tests leave behind otherwise.
        ~CanvasSiblingFixture() { DestroyObjectHighLevel(canvasGO, false); }

        Norvo::GameObject* canvasGO;
        Norvo::GameObject* parentGO;
        Norvo::GameObject* child1GO;
        Norvo::GameObject* child2GO;
        Transform* parentTransform;
        Transform* child1Transform;
        Transform* child2Transform;
        CanvasRenderer* child1Renderer;
        CanvasRenderer* child2Renderer;
        Canvas* canvas;
    };
}

SUITE(CanvasRendererTests)
{
    // Setting an equal colour is not filtered out: the second round sends the same value and must
    // raise the same flags and dirty bit as the first.
    TEST_FIXTURE(RendererFixture, SameColourTwice_RequestsAColourSyncAndNewBatchesEachTime)
    {
        for (int round = 0; round < 2; ++round)
        {
            renderer->SetColor(ColorRGBAf(0.5F, 0.25F, 1.0F, 1.0F));
            // 0x840 is 0x40 together with 0x800; the second bit also turns up in the clip rect,
            // alpha and position checks further down.
            CHECK_EQUAL(0x840, int(renderer->GetSyncFlags()));
            CHECK(Manager().HasDirtyRenderer(canvas, renderer));
            Manager().UpdateDirtyRenderers(canvas);
            CHECK(BatchesDirty());
            CHECK_EQUAL(0.25F, MainInstruction().color.g);
            // Without this reset the second round would pass on the dirty bit left by the first.
            canvas->GetCanvasData().dirtyFlag = 0;
        }
    }

    // These setters compare with the current value first, unlike SetColor, so repeating a value
    // must leave the renderer out of the dirty set.
    TEST_FIXTURE(RendererFixture, UnchangedTextureCullClipAndMaterialCount_RequestNothing)
    {
        renderer->EnableRectClipping(Rectf(1, 2, 3, 4));
        renderer->SetMaterialCount(2);
        // Runs the syncs caused by the two calls above, so the flags are 0 before the repeated
        // calls begin.
        Settle();
        renderer->SetTexture(nullptr);
        renderer->SetShouldCull(false);
        renderer->EnableRectClipping(Rectf(1, 2, 3, 4));
        renderer->SetMaterialCount(2);
        renderer->SetHasPopInstruction(false);
        CHECK_EQUAL(0, int(renderer->GetSyncFlags()));
        CHECK(!Manager().HasDirtyRenderer(canvas, renderer));

        // Only the height differs, 5 instead of 4, which shows that the whole rectangle is
        // compared and not just its position.
        renderer->EnableRectClipping(Rectf(1, 2, 3, 5));
        CHECK_EQUAL(0x810, int(renderer->GetSyncFlags()));
        Manager().UpdateDirtyRenderers(canvas);
        CHECK(MainInstruction().rectClipping);
        CHECK_EQUAL(5.0F, MainInstruction().clipRect.height);
    }

    TEST_FIXTURE(RendererFixture, MaterialIndexOutsideTheList_IsRefusedWithAnError)
    {
        // With one slot, 0 is the only valid index; the three tried below are one before it, one
        // past it and far beyond it.
        renderer->SetMaterialCount(1);
        Norvo::Material* material = NewTestObject<Norvo::Material>(true);
        renderer->SetMaterial(material, 0);
        Settle();
        const int indices[] = {-1, 1, 7};
        for (int index : indices)
        {
            // The expected message has to be registered before the call that logs it.
            ExpectLogMessageTriggeredByTest(LogType_Error, "Failed setting material. Index is out of bounds.");
            renderer->SetMaterial(nullptr, index);
            // Reading with the same bad index gives null, and the single expected message belongs
            // to the setter.
            CHECK(renderer->GetMaterial(index) == nullptr);
        }
        // No pop material count was set, so the pop list is empty and even index 0 is out of
        // bounds. The main list has its own slot 0, which must stay as it was.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed setting material. Index is out of bounds.");
        renderer->SetPopMaterial(material, 0);
        CHECK(renderer->GetMaterial(0) == material);
        CHECK_EQUAL(0, int(renderer->GetSyncFlags()));
        // The same material again changes nothing either.
        renderer->SetMaterial(material, 0);
        // Storing the material that is already there is filtered out like the other unchanged
        // values, so no sync is requested.
        CHECK_EQUAL(0, int(renderer->GetSyncFlags()));
    }

    // The draw count is limited by the materials, but the potential counts go by the sub-meshes
    // alone.
    TEST_FIXTURE(RendererFixture, TwoSubMeshesOneMaterial_DrawOneButCountBoth)
    {
        renderer->SetMesh(NewMesh(2));
        renderer->SetMaterialCount(1);
        Manager().UpdateDirtyRenderers(canvas);
        // The smaller of 2 sub-meshes and 1 material is 1.
        CHECK_EQUAL(1, MainInstruction().drawCount);
        CHECK(MainInstruction().meshData != nullptr);
        // Two quads give 2 * 4 = 8 vertices and 2 * 6 = 12 indices, and as the only mesh on the
        // canvas they are also the canvas totals.
        CHECK_EQUAL(8, renderer->GetPotentialVertexCount());
        CHECK_EQUAL(12, renderer->GetPotentialIndexCount());
        CHECK_EQUAL(8, canvas->GetCanvasData().vertexTotal);
        CHECK_EQUAL(12, canvas->GetCanvasData().indexTotal);
        // The second sub-mesh is copied into the instruction even though the draw count stops
        // before it.
        CHECK_EQUAL(6u, MainInstruction().subMeshs[1].indexCount);

        // Culling takes the counts out, and puts them back.
        renderer->SetShouldCull(true);
        // The totals change when the sync runs, not in the setter, so the update is needed before
        // they are read.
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
        // One expectation for one warning: the message comes once for the mesh, not once for each
        // of the two extra sub-meshes.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Mesh has more than the 8 submeshes. Extra submeshes will be ignored.");
        renderer->SetMesh(mesh);
        renderer->SetMaterialCount(10);
        Manager().UpdateDirtyRenderers(canvas);
        // Both lists have 10 entries and the instruction holds 8, so 8 are drawn.
        CHECK_EQUAL(8, MainInstruction().drawCount);
        // Only the first 8 quads count: 8 * 4 = 32 vertices and 8 * 6 = 48 indices.
        CHECK_EQUAL(32, renderer->GetPotentialVertexCount());
        CHECK_EQUAL(48, renderer->GetPotentialIndexCount());
    }

    TEST_FIXTURE(RendererFixture, SubMeshBeyondOneCanvasDraw_WarnsOncePerElement)
    {
        // One triangle whose sub-mesh spans all of 70,000 vertices (more
        // than scripts may set, as a stored mesh can hold).
        Mesh* big = NewTestObject<Mesh>(true);
        // Sizes the vertex data directly, with only the position channel, to get past the limit on
        // what scripts may set.
        big->ResizeVertices(70000, 1u << kShaderChannelVertex);
        big->SetSubMeshCount(1, false);
        const uint16_t triangle[] = {0, 1, 2};
        // The indices touch just vertices 0 to 2. The whole-range option is what makes the
        // sub-mesh claim all 70,000 vertices.
        big->SetIndicesComplex(triangle, 3, 0, kPrimitiveTriangles,
                               Mesh::kIndicesFrom16Bit | Mesh::kIndicesWholeVertexRange);
        // The warnings below depend on this count, so the test stops here if the mesh was not
        // built as meant.
        REQUIRE CHECK_EQUAL(70000u, big->GetSubMesh(0).vertexCount);
        CanvasRenderer* second = MakeRenderer("Second", TransformOf(canvas));
        // Each text names its element, so the two warnings are told apart. Three frames with two
        // elements make six mesh assignments, yet only these two messages are expected.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Canvas element 'Renderer' has a sub-mesh of 70000 vertices");
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Canvas element 'Second' has a sub-mesh of 70000 vertices");
        // Rebuilt every frame, an element still says it once.
        for (int frame = 0; frame < 3; ++frame)
        {
            // Assigning the mesh again makes each frame go through the mesh sync anew, which is
            // what would repeat the warning.
            renderer->SetMesh(big);
            second->SetMesh(big);
            Manager().UpdateDirtyRenderers(canvas);
            canvas->UpdateBatches(false);
        }
        // A mesh one draw holds says nothing.
        renderer->SetMesh(NewMesh(1));
    }

    // The pop instruction comes after the renderer's whole subtree and before its next sibling.
    TEST_FIXTURE(RendererFixture, PopInstruction_FollowsAllChildren_WithThePopMaterial)
    {
        CanvasRenderer* child = MakeRenderer("Child", TransformOf(renderer));
        CanvasRenderer* after = MakeRenderer("After", TransformOf(canvas));
        Norvo::Material* popMaterial = NewTestObject<Norvo::Material>(true);
        renderer->SetHasPopInstruction(true);
        renderer->SetPopMaterialCount(1);
        renderer->SetPopMaterial(popMaterial, 0);
        // The rebuild creates the pop instruction and the sync then fills it, so both must have
        // run before the list is read.
        Settle();

        // Four instructions from three renderers: main at 0, the child at 1, the pop at 2 and the
        // later sibling at 3.
        REQUIRE CHECK_EQUAL(4u, canvas->GetCanvasData().instructions.size());
        CHECK_EQUAL(0, renderer->GetMainHandle().instructionIndex);
        CHECK_EQUAL(1, child->GetMainHandle().instructionIndex);
        CHECK_EQUAL(2, renderer->GetPopHandle().instructionIndex);
        CHECK_EQUAL(3, after->GetMainHandle().instructionIndex);
        const UI::UIInstruction& pop = canvas->GetCanvasData().instructions[2];
        // Each instruction takes its own material list. The main list was left empty, so its first
        // slot holds an empty reference, whose instance ID is 0.
        CHECK_EQUAL(popMaterial->GetInstanceID(), pop.materials[0].GetInstanceID());
        CHECK_EQUAL(0, MainInstruction().materials[0].GetInstanceID());
        // The depth sync copies the instruction's index, so the pop at index 2 has depth 2.
        CHECK_EQUAL(2, pop.depth);

        renderer->SetHasPopInstruction(false);
        Settle();
        // Only the pop entry goes. The three main instructions remain and the pop handle is
        // detached.
        CHECK_EQUAL(3u, canvas->GetCanvasData().instructions.size());
        CHECK(!renderer->GetPopHandle().IsAttached());
    }

    // A reorder and a move both arrive as transform changes, but only the move may count as
    // pending movement.
    TEST_FIXTURE(RendererFixture, SiblingOrderChange_LeavesNoPendingMovement_PositionChangeDoes)
    {
        CanvasRenderer* sibling = MakeRenderer("Sibling", TransformOf(canvas));
        Settle();
        // Moves the second renderer to the front, which shifts the first one as well, so both are
        // checked for movement.
        TransformOf(sibling)->SetSiblingIndexInternal(0, true);
        CHECK(!renderer->HasPendingMovement());
        CHECK(!sibling->HasPendingMovement());
        // The order bit on the canvas is the trace a reorder leaves; the renderers themselves have
        // nothing to sync.
        CHECK(canvas->GetCanvasData().HasFlag(UI::kOrderDirty));
        Settle();
        // The rebuild gives out indexes in the new sibling order, so the moved renderer now comes
        // first.
        CHECK_EQUAL(0, sibling->GetMainHandle().instructionIndex);

        TransformOf(renderer)->SetLocalPosition(Vector3f(10, 0, 0));
        // A position change is neither a parenting nor an order change, so TransformChanged falls
        // through to the placement request that also breaks batches.
        CHECK(renderer->HasPendingMovement());
        CHECK((renderer->GetSyncFlags() & 0x800) != 0);
        Manager().UpdateDirtyRenderers(canvas);
        // The canvas has not been moved, so the renderer's local x of 10 is also its x relative to
        // the canvas root.
        CHECK_EQUAL(10.0F, MainInstruction().transform.GetPosition().x);
    }

    // Moves the canvas itself makes refresh the placement without new batches.
    TEST_FIXTURE(RendererFixture, MovingTheCanvas_RefreshesChildrenWithoutBreakingBatches)
    {
        // The child sits one level deeper, which shows that the canvas's move reaches all of the
        // subtree and not just direct children.
        CanvasRenderer* child = MakeRenderer("Child", TransformOf(renderer));
        Settle();
        TransformOf(canvas)->SetLocalPosition(Vector3f(0, 5, 0));
        // 0x13 is the transform, world rect and clip rect bits alone. The 0x800 bit is absent, so
        // the sync refreshes the matrix and bounds but leaves the batch bit unset.
        CHECK_EQUAL(0x13, int(renderer->GetSyncFlags()));
        CHECK_EQUAL(0x13, int(child->GetSyncFlags()));
        Manager().UpdateDirtyRenderers(canvas);
        CHECK(!BatchesDirty());

        // Now the renderer moves instead of the canvas. Its child has no offset of its own and
        // must follow to x = 3.
        TransformOf(renderer)->SetLocalPosition(Vector3f(3, 0, 0));
        // A batch update also runs the pending syncs, so no separate call for the dirty renderers
        // is needed.
        canvas->UpdateBatches(false);
        const UI::UIInstruction& childInstruction =
            canvas->GetCanvasData().instructions[size_t(child->GetMainHandle().instructionIndex)];
        CHECK_EQUAL(3.0F, childInstruction.transform.GetPosition().x);
    }

    // Ordinary changes wait while the object is inactive, but clearing has to get through so that
    // its mesh leaves the canvas at once.
    TEST_FIXTURE(RendererFixture, ClearWhileInactive_StillEmptiesItsInstruction)
    {
        renderer->SetMesh(NewMesh(1));
        renderer->SetMaterialCount(1);
        renderer->SetColor(ColorRGBAf(1, 0, 0, 1));
        Settle();
        // Makes sure that there is mesh data to lose; otherwise the null check near the end would
        // prove nothing.
        REQUIRE CHECK(MainInstruction().meshData != nullptr);

        renderer->GetGameObjectPtr()->SetSelfActive(false);
        renderer->SetColor(ColorRGBAf(0, 1, 0, 1));
        Manager().UpdateDirtyRenderers(canvas);
        // The instruction still shows the old red, because the sync returned early and kept the
        // colour request pending.
        CHECK_EQUAL(1.0F, MainInstruction().color.r);

        renderer->Clear();
        // Clearing adds the 0x400 bit, which the earlier colour change on the inactive object did
        // not need to carry.
        CHECK((renderer->GetSyncFlags() & 0x400) != 0);
        Manager().UpdateDirtyRenderers(canvas);
        CHECK(MainInstruction().meshData == nullptr);
        CHECK_EQUAL(0, MainInstruction().drawCount);
        // Once a sync is let through it handles all pending flags, so the colour step held back
        // above runs too and green goes from 0 to 1.
        CHECK_EQUAL(1.0F, MainInstruction().color.g);
        // Emptying the mesh also takes its 4 vertices out of the canvas total.
        CHECK_EQUAL(0, canvas->GetCanvasData().vertexTotal);
    }

    // A removed renderer leaves a null and an instruction without mesh data;
    // the rebuild and the event numbering step over them.
    TEST_FIXTURE(RendererFixture, DestroyedRenderer_LeavesANullThatEveryReaderSkips)
    {
        CanvasRenderer* second = MakeRenderer("Second", TransformOf(canvas));
        renderer->SetMesh(NewMesh(1));
        Settle();
        // Held by reference on purpose, so the checks below see the same data before and after the
        // destruction and the rebuild.
        const UI::CanvasData& data = canvas->GetCanvasData();
        REQUIRE CHECK_EQUAL(2u, data.renderers.size());

        DestroyObjectHighLevel(renderer->GetGameObjectPtr(), true);
        // The slot is set to null rather than removed, so the other renderers' indexes stay valid
        // until the next rebuild.
        CHECK(data.renderers[0] == nullptr);
        CHECK(data.instructions[0].meshData == nullptr);
        canvas->UpdateEventIndexes();
        // The null is skipped without using up a number, so the remaining renderer gets event
        // index 0 although it is still second in the list.
        CHECK_EQUAL(0, second->GetMainHandle().eventIndex);
        canvas->UpdateBatches(false);
        // The rebuild drops the empty place: two instructions become one and the survivor moves
        // from index 1 to 0.
        CHECK_EQUAL(1u, data.instructions.size());
        CHECK_EQUAL(0, second->GetMainHandle().instructionIndex);
    }

    TEST_FIXTURE(RendererFixture, CanvasGroupChange_RequestsInheritedAlpha)
    {
        // The group is put between the canvas and the renderer, on the path that the nested alpha
        // is gathered along.
        Norvo::GameObject& groupObject = Make("Group", TransformOf(canvas), "CanvasGroup");
        TransformOf(renderer)->SetParent(groupObject.GetTransformPtr(), kWorldPositionStays);
        // The change of parent raises flags of its own, which must be gone before the alpha
        // request is measured.
        Settle();
        Get<UI::CanvasGroup>(groupObject)->SetAlpha(0.5F);
        // Changing the group's alpha marks the renderer below it: 0x80 for this request together
        // with the 0x800 seen elsewhere.
        CHECK_EQUAL(0x880, int(renderer->GetSyncFlags()));
        Manager().UpdateDirtyRenderers(canvas);
        // With one group on the path, the inherited alpha is just that group's 0.5. The renderer's
        // own colour is stored separately.
        CHECK_EQUAL(0.5F, MainInstruction().inheritedAlpha);
    }

    TEST(DISABLED_CommonCase)
    {
        const QuadUnderCanvas made = MakeQuadUnderCanvas("Transform", Rectf(0, 0, 10, 10));
        Norvo::GameObject& canvasObject = *made.canvasObject;
        Canvas* canvas = made.canvas;
        CanvasRenderer* canvasRenderer = made.renderer;
        Mesh* mesh = made.mesh;
        // Adding a renderer marks the order as dirty, so the list is rebuilt by the update further
        // down.
        CHECK((canvas->GetCanvasData().dirtyFlag & UI::kOrderDirty) != 0);
        Norvo::Material* material = UI::GetDefaultUIMaterial();
        canvasRenderer->SetMaterialCount(1);
        canvasRenderer->SetMaterial(material, 0);
        CHECK_EQUAL(material, canvasRenderer->GetMaterial(0));
        const ColorRGBAf color(0.2F, 0.3F, 0.4F, 0.6F);
        canvasRenderer->SetColor(color);
        CHECK(canvasRenderer->GetColor().Equals(color));
        UpdateCanvasInstructions(canvas);
        const UI::UIInstruction* instruction = &InstructionOf(canvas, 0);
        CHECK(color.Equals( instruction->color));
        // The buffer is sized in bytes and an index takes two, so 12 bytes stand for 6 indices.
        CHECK_EQUAL(mesh->GetTotalIndexCount(), uint32_t(instruction->meshData->m_IndexBuffer.size() / 2));
        // The sub-mesh record must arrive in the instruction with the same range and bounds as in
        // the mesh.
        CHECK_EQUAL(mesh->GetSubMesh(0).triangleFirstByte, instruction->subMeshs[0].triangleFirstByte);
        CHECK_EQUAL(mesh->GetSubMesh(0).triangleIndexCount, instruction->subMeshs[0].triangleIndexCount);
        CHECK(mesh->GetSubMesh(0).localAABB == instruction->subMeshs[0].localAABB);
        CHECK_EQUAL(material->GetInstanceID(), instruction->materials[0].GetInstanceID());
        CHECK_EQUAL(1u, InstructionCount(canvas));
        // The canvas and its renderer go first, so the mesh and the default material are no longer
        // in use by them when they are destroyed.
        DestroyObjectHighLevel(&canvasObject, false);
        DestroySingleObject(mesh);
        UI::DestroyDefaultUIMaterial();
    }

    TEST(SimpleMaskingSetup)
    {
        const QuadUnderCanvas made = MakeQuadUnderCanvas("RectTransform", Rectf(0, 0, 4, 5));
        Norvo::GameObject& canvasObject = *made.canvasObject;
        Canvas* canvas = made.canvas;
        CanvasRenderer* renderer = made.renderer;
        Mesh* mesh = made.mesh;
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(UI::GetDefaultUIMaterial(), 0);
        // Four different numbers, so that a swapped or missing member would show in the
        // comparison.
        const Rectf clipRect(2, 3, 4, 5);
        renderer->EnableRectClipping(clipRect);
        UpdateCanvasInstructions(canvas);
        const UI::UIInstruction* instruction = &InstructionOf(canvas, 0);
        // The clip rectangle is copied as it was given; the sync does not move it by the
        // renderer's transform.
        CHECK(clipRect == instruction->clipRect);
        CHECK(instruction->rectClipping);
        // Clipping is a property of the renderer's own instruction and adds no second one.
        CHECK_EQUAL(1u, InstructionCount(canvas));
        DestroyObjectHighLevel(&canvasObject, false);
        DestroySingleObject(mesh);
        UI::DestroyDefaultUIMaterial();
    }

    TEST(SimplePushAndPop)
    {
        const QuadUnderCanvas made = MakeQuadUnderCanvas("RectTransform", Rectf(0, 0, 4, 5));
        Norvo::GameObject& canvasObject = *made.canvasObject;
        Canvas* canvas = made.canvas;
        CanvasRenderer* renderer = made.renderer;
        Mesh* mesh = made.mesh;
        Norvo::Material* uiMaterial = UI::GetDefaultUIMaterial();
        // This material belongs to the test, which has to destroy it itself after the canvas is
        // gone.
        Norvo::Material* popMaterial = CreateObjectFromCode<Norvo::Material>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(uiMaterial, 0);
        renderer->SetHasPopInstruction(true);
        renderer->SetPopMaterialCount(1);
        renderer->SetPopMaterial(popMaterial, 0);
        UpdateCanvasInstructions(canvas);
        CHECK_EQUAL(uiMaterial->GetInstanceID(), InstructionOf(canvas, 0).materials[0].GetInstanceID());
        // The renderer has no children, so its pop instruction follows the main one directly.
        CHECK_EQUAL(popMaterial->GetInstanceID(), InstructionOf(canvas, 1).materials[0].GetInstanceID());
        CHECK_EQUAL(2u, InstructionCount(canvas));
        renderer->SetHasPopInstruction(false);
        // Turning the pop off takes effect in the list only after this update.
        UpdateCanvasInstructions(canvas);
        CHECK_EQUAL(uiMaterial->GetInstanceID(), InstructionOf(canvas, 0).materials[0].GetInstanceID());
        // The pop entry is removed, while instruction 0 keeps its main material.
        CHECK_EQUAL(1u, InstructionCount(canvas));
        DestroyObjectHighLevel(&canvasObject, false);
        DestroySingleObject(popMaterial);
        DestroySingleObject(mesh);
        UI::DestroyDefaultUIMaterial();
    }

    // Instructions follow the hierarchy depth first, so moving a child to another parent changes
    // its place in the list.
    TEST(SimpleParentingChanged)
    {
        Norvo::GameObject& canvasObject = MakeObject("", "Transform", "Canvas");
        Norvo::GameObject& parent1 = MakeObject("", "RectTransform", "CanvasRenderer");
        Norvo::GameObject& parent2 = MakeObject("", "RectTransform", "CanvasRenderer");
        Norvo::GameObject& child = MakeObject("", "RectTransform", "CanvasRenderer");
        Parent(parent1, &canvasObject);
        Parent(parent2, &canvasObject);
        // The child goes under the first parent, giving the order parent1, child, parent2.
        Parent(child, &parent1);
        const ColorRGBAf childColor = kRed, parent1Color = kGreen, parent2Color = kBlue;
        ComponentOf<CanvasRenderer>(child)->SetColor(childColor);
        ComponentOf<CanvasRenderer>(parent1)->SetColor(parent1Color);
        ComponentOf<CanvasRenderer>(parent2)->SetColor(parent2Color);
        Canvas* canvas = ComponentOf<Canvas>(canvasObject);
        UpdateCanvasInstructions(canvas);
        CHECK(parent1Color.Equals(InstructionOf(canvas, 0).color));
        CHECK(childColor.Equals(InstructionOf(canvas, 1).color));
        CHECK(parent2Color.Equals(InstructionOf(canvas, 2).color));
        CHECK_EQUAL(3u, InstructionCount(canvas));
        // After the move the order is parent1, parent2, child. The count stays at 3, so the old
        // entry was moved and not duplicated.
        Parent(child, &parent2);
        UpdateCanvasInstructions(canvas);
        CHECK(parent1Color.Equals(InstructionOf(canvas, 0).color));
        CHECK(parent2Color.Equals(InstructionOf(canvas, 1).color));
        CHECK(childColor.Equals(InstructionOf(canvas, 2).color));
        CHECK_EQUAL(3u, InstructionCount(canvas));
        DestroyObjectHighLevel(&canvasObject, false);
    }

    // Moves a renderer between canvases: its instruction has to leave the first list and turn up
    // in the second with its colour intact.
    TEST(ParentingChangedNewCanvas)
    {
        Norvo::GameObject& canvas1Object = MakeObject("", "Transform", "Canvas");
        Norvo::GameObject& parent1 = MakeObject("", "RectTransform", "CanvasRenderer");
        Norvo::GameObject& child = MakeObject("", "RectTransform", "CanvasRenderer");
        Norvo::GameObject& canvas2Object = MakeObject("", "Transform", "Canvas");
        Norvo::GameObject& parent2 = MakeObject("", "RectTransform", "CanvasRenderer");
        Parent(parent1, &canvas1Object);
        Parent(child, &parent1);
        Parent(parent2, &canvas2Object);
        const ColorRGBAf childColor = kRed, parent1Color = kGreen, parent2Color = kBlue;
        ComponentOf<CanvasRenderer>(child)->SetColor(childColor);
        ComponentOf<CanvasRenderer>(parent1)->SetColor(parent1Color);
        ComponentOf<CanvasRenderer>(parent2)->SetColor(parent2Color);
        Canvas* canvas1 = ComponentOf<Canvas>(canvas1Object);
        Canvas* canvas2 = ComponentOf<Canvas>(canvas2Object);
        // Each canvas has its own instruction list, so both need an update before their counts can
        // be compared.
        UpdateCanvasInstructions(canvas1);
        UpdateCanvasInstructions(canvas2);
        CHECK(parent1Color.Equals(InstructionOf(canvas1, 0).color));
        CHECK(childColor.Equals(InstructionOf(canvas1, 1).color));
        CHECK_EQUAL(2u, InstructionCount(canvas1));
        CHECK(parent2Color.Equals(InstructionOf(canvas2, 0).color));
        CHECK_EQUAL(1u, InstructionCount(canvas2));
        // Three renderers share two lists: the counts go from 2 and 1 to 1 and 2.
        Parent(child, &parent2);
        UpdateCanvasInstructions(canvas1);
        UpdateCanvasInstructions(canvas2);
        CHECK(parent1Color.Equals(InstructionOf(canvas1, 0).color));
        CHECK_EQUAL(1u, InstructionCount(canvas1));
        CHECK(parent2Color.Equals(InstructionOf(canvas2, 0).color));
        // The colour was set before the move and not again, so the new canvas must have received a
        // full sync of the renderer.
        CHECK(childColor.Equals(InstructionOf(canvas2, 1).color));
        CHECK_EQUAL(2u, InstructionCount(canvas2));
        DestroyObjectHighLevel(&canvas1Object, false);
        DestroyObjectHighLevel(&canvas2Object, false);
    }

    TEST_FIXTURE(CanvasSiblingFixture, SiblingOrderCreatedCorrectly)
    {
        CHECK_EQUAL(child1Transform, parentTransform->GetChild(0));
        CHECK_EQUAL(child2Transform, parentTransform->GetChild(1));
        // False because the fixture ran the dirty renderers after building the hierarchy.
        CHECK(child2Renderer->HasPendingMovement() == false);
    }

    // An earlier reorder must not hide a later move of the same renderer.
    TEST_FIXTURE(CanvasSiblingFixture, SiblingOrderChangeAllowsPositionChange)
    {
        child2Transform->SetSiblingIndexInternal(0, true);
        // The reorder sets only the canvas's order bit, so nothing is pending until the position
        // changes.
        CHECK(child2Renderer->HasPendingMovement() == false);
        child2Transform->SetLocalPosition(Vector3f(1, 2, 3));
        CHECK(child2Renderer->HasPendingMovement() == true);
    }

    // A nested canvas appears in its parent's list as a single placeholder, and its renderers are
    // kept in a list of its own.
    TEST(SimpleNestedCanvas)
    {
        Norvo::GameObject& camGO = CreateGameObject("camGO", "Camera", nullptr);
        Norvo::GameObject& canvasGO = MakeObject("canvasGO", "Transform", "Canvas");
        Norvo::GameObject& child1GO = MakeObject("child1GO", "RectTransform", "CanvasRenderer");
        Norvo::GameObject& nestedCanvas1GO = MakeObject("nestedCanvas1GO", "RectTransform", "Canvas");
        Norvo::GameObject& child2GO = MakeObject("child2GO", "RectTransform", "CanvasRenderer");
        Norvo::GameObject& nestedCanvas2GO = MakeObject("nestedCanvas2GO", "RectTransform", "Canvas");
        Norvo::GameObject& child3GO = MakeObject("child3GO", "RectTransform", "CanvasRenderer");
        Parent(child1GO, &canvasGO);
        Parent(nestedCanvas1GO, &canvasGO);
        Parent(nestedCanvas2GO, &canvasGO);
        Parent(child2GO, &nestedCanvas1GO);
        Parent(child3GO, &nestedCanvas2GO);
        const ColorRGBAf child1Color = kRed, child2Color = kGreen, child3Color = kBlue;
        ComponentOf<CanvasRenderer>(child1GO)->SetColor(child1Color);
        ComponentOf<CanvasRenderer>(child2GO)->SetColor(child2Color);
        ComponentOf<CanvasRenderer>(child3GO)->SetColor(child3Color);
        Canvas* root = ComponentOf<Canvas>(canvasGO);
        Canvas* nested1 = ComponentOf<Canvas>(nestedCanvas1GO);
        Canvas* nested2 = ComponentOf<Canvas>(nestedCanvas2GO);
        // Updating the root is enough: the nested canvases' lists are read below without an update
        // of their own.
        UpdateCanvasInstructions(root);
        CHECK(child1Color.Equals(InstructionOf(root, 0).color));
        CHECK(InstructionOf(root, 1).isCanvasInjectionIndex);
        CHECK(InstructionOf(root, 2).isCanvasInjectionIndex);
        // One renderer and two nested canvases make three entries; the renderers inside the nested
        // canvases are not among them.
        CHECK_EQUAL(3u, InstructionCount(root));
        // The REQUIRE guards the unchecked access to element 0 that follows.
        REQUIRE CHECK_EQUAL(1u, InstructionCount(nested1));
        CHECK(child2Color.Equals(InstructionOf(nested1, 0).color));
        // Depth is the index within the canvas's own list, so it starts again from 0 in each
        // nested canvas.
        CHECK_EQUAL(0, InstructionOf(nested1, 0).depth);
        REQUIRE CHECK_EQUAL(1u, InstructionCount(nested2));
        CHECK(child3Color.Equals(InstructionOf(nested2, 0).color));
        CHECK_EQUAL(0, InstructionOf(nested2, 0).depth);
        // The root is moved first and carries the nested canvases along; each of them is then
        // given the same world position itself.
        for (Norvo::GameObject* moved : {&canvasGO, &nestedCanvas1GO, &nestedCanvas2GO})
            moved->GetTransformPtr()->SetPosition(Vector3f(10, 10, 10));
        for (Canvas* canvas : {root, nested1, nested2})
            UI::GetCanvasManager()->UpdateDirtyRenderers(canvas);
        // Moves made by canvases are synced in the form that preserves batches, so the root must
        // not ask for new ones.
        CHECK_EQUAL(0, root->GetCanvasData().dirtyFlag & UI::kBatchesDirty);
        DestroyObjectHighLevel(&canvasGO, false);
        DestroyObjectHighLevel(&camGO, false);
    }

    // A canvas goes from root to nested and back, while its own renderer list must stay the same.
    TEST(ChangingRootCanvas)
    {
        Norvo::GameObject& canvas1Object = MakeObject("", "Transform", "Canvas");
        Norvo::GameObject& child1 = MakeObject("", "RectTransform", "CanvasRenderer");
        Parent(child1, &canvas1Object);
        Norvo::GameObject& canvas2Object = MakeObject("", "RectTransform", "Canvas");
        const ColorRGBAf child1Color = kRed;
        ComponentOf<CanvasRenderer>(child1)->SetColor(child1Color);
        Canvas* canvas1 = ComponentOf<Canvas>(canvas1Object);
        Canvas* canvas2 = ComponentOf<Canvas>(canvas2Object);
        UpdateCanvasInstructions(canvas1);
        UpdateCanvasInstructions(canvas2);
        CHECK(child1Color.Equals(InstructionOf(canvas1, 0).color));
        CHECK_EQUAL(1u, InstructionCount(canvas1));
        // The second canvas has no renderers, so any entry it gains later comes from the nesting.
        CHECK_EQUAL(0u, InstructionCount(canvas2));
        Parent(canvas1Object, &canvas2Object);
        // Only the new root is updated here, and the nested canvas's own list must still be intact
        // afterwards.
        UpdateCanvasInstructions(canvas2);
        REQUIRE CHECK_EQUAL(1u, InstructionCount(canvas2));
        // The second canvas gets a placeholder for the nested canvas, not a copy of the red
        // renderer's instruction.
        CHECK(InstructionOf(canvas2, 0).isCanvasInjectionIndex);
        CHECK(child1Color.Equals(InstructionOf(canvas1, 0).color));
        CHECK_EQUAL(1u, InstructionCount(canvas1));
        // A null parent makes the first canvas a root again, and the placeholder has to disappear
        // from the second.
        Parent(canvas1Object, nullptr);
        UpdateCanvasInstructions(canvas1);
        UpdateCanvasInstructions(canvas2);
        CHECK(child1Color.Equals(InstructionOf(canvas1, 0).color));
        CHECK_EQUAL(1u, InstructionCount(canvas1));
        CHECK_EQUAL(0u, InstructionCount(canvas2));
        DestroyObjectHighLevel(&canvas1Object, false);
        DestroyObjectHighLevel(&canvas2Object, false);
    }

    // Only the outer renderer is moved, but the matrix of the one inside it has to be refreshed
    // too.
    TEST(MovingNonLeafCanvasRendererPropagatesChangesAndBreaksBatch)
    {
        Norvo::GameObject& canvasGO = MakeObject("canvasGO", "Transform", "Canvas");
        Norvo::GameObject& child1GO = MakeObject("child1GO", "RectTransform", "CanvasRenderer");
        Norvo::GameObject& child2GO = MakeObject("child2GO", "RectTransform", "CanvasRenderer");
        Canvas* canvas = ComponentOf<Canvas>(canvasGO);
        // The casts rely on both objects having been created with a "RectTransform" component
        // above.
        UI::RectTransform* child1 = static_cast<UI::RectTransform*>(child1GO.GetTransformPtr());
        UI::RectTransform* child2 = static_cast<UI::RectTransform*>(child2GO.GetTransformPtr());
        Parent(child1GO, &canvasGO);
        Parent(child2GO, &child1GO);
        for (UI::RectTransform* child : {child1, child2})
        {
            // Offsets add up along the hierarchy, so the inner element does not share the outer
            // one's placement and the two matrices can be told apart.
            child->SetLocalPosition(Vector3f(10, 10, 10));
            child->SetSizeDelta(Vector2f(100, 100));
        }
        UpdateCanvasInstructions(canvas);
        UI::CanvasData& canvasData = canvas->GetCanvasData();
        // Confirms the starting placement, so a failure after the move can be put down to the
        // move.
        CheckTransformMatrix(canvasData, canvasData.rootWorldToLocal, child1, child2);
        // The inner element's local position stays the same; its world position changes through
        // its parent alone.
        child1->SetLocalPosition(Vector3f(20, 20, 20));
        UpdateCanvasInstructions(canvas);
        // The expected matrices are computed again from the moved transforms, so an inner
        // instruction that was not refreshed would differ here.
        CheckTransformMatrix(canvasData, canvasData.rootWorldToLocal, child1, child2);
        DestroyObjectHighLevel(&canvasGO, false);
    }
}
