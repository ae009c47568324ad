/*
 * Checks the bookkeeping between handles and instructions, and the small comparison types used for
 * batching. The first tests attach, detach and clear handles on local CanvasData objects, watching
 * indices, dirty bits and mesh reference counts. No batches are connected to the data, so no
 * waiting takes place. The later tests run tables of cases through box overlap and sort order, and
 * check a new sub-batch's defaults.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/UI/CanvasData.h"
#include "Runtime/UI/UIBatchRecords.h"
#include <cmath>

using namespace UI;

namespace
{
    bool IsDetached(const CanvasHandle& handle)
    {
        return handle.data == nullptr && handle.instructionIndex == -1 && handle.rendererIndex == -1 && handle.eventIndex == -1;
    }

    bool IsEmpty(const MinMaxAABB& box)
    {
        // An empty box is inverted, from plus infinity down to minus infinity, so the first point
        // added becomes both corners. Only x is looked at.
        return std::isinf(box.m_Min.x) && box.m_Min.x > 0 && std::isinf(box.m_Max.x) && box.m_Max.x < 0;
    }

    // Mesh data with one reference for the test.
    SharedMeshData* NewMeshData()
    {
        return new SharedMeshData();
    }
}

SUITE(CanvasDataTests)
{
    TEST(AddingHandles_AppendsDefaultInstructionsAndSetsBothDirtyBits)
    {
        CanvasData data;
        CanvasHandle first;
        CanvasHandle second;
        AddCanvasRendererToCanvas(&first, data);
        AddCanvasRendererToCanvas(&second, data);

        CHECK_EQUAL(0, first.instructionIndex);
        CHECK_EQUAL(1, second.instructionIndex);
        CHECK_EQUAL(1, second.rendererIndex);
        CHECK(second.data == &data);
        // 6 is kBatchesDirty (2) together with kOrderDirty (4).
        CHECK_EQUAL(6, int(data.dirtyFlag));
        // Stops the test here if the count is wrong, since the next line indexes the list.
        REQUIRE CHECK_EQUAL(2u, data.instructions.size());
        const UIInstruction& instruction = data.instructions[1];
        CHECK(instruction.isFlat);
        CHECK(!instruction.cull && !instruction.rectClipping && !instruction.isCanvasInjectionIndex);
        CHECK(IsEmpty(instruction.localBounds));
        CHECK(IsEmpty(instruction.worldBounds));
        CHECK_EQUAL(1.0F, instruction.color.a);
        CHECK_EQUAL(1.0F, instruction.inheritedAlpha);
        CHECK(instruction.meshData == nullptr);
        CHECK_EQUAL(0, instruction.drawCount);
    }

    TEST(RemovingAHandle_LeavesItsInstructionWithoutMeshAndANullEntry)
    {
        CanvasData data;
        CanvasHandle handle;
        AddCanvasRendererToCanvas(&handle, data);
        SharedMeshData* mesh = NewMeshData();
        data.instructions[0].SetMeshData(mesh);
        // One reference is the test's own from creation, the other is the instruction's.
        CHECK_EQUAL(2, mesh->GetRefCount());
        // Attaching already set both bits; without this reset the check after the removal would
        // pass even if removing set none.
        data.dirtyFlag = 0;

        RemoveCanvasRendererFromCanvas(&handle, data);
        CHECK(IsDetached(handle));
        // The slot stays, so indices held by other handles would not shift.
        CHECK_EQUAL(1u, data.instructions.size());
        CHECK(data.instructions[0].meshData == nullptr);
        REQUIRE CHECK_EQUAL(1u, data.renderers.size());
        CHECK(data.renderers[0] == nullptr);
        CHECK_EQUAL(1, mesh->GetRefCount());
        CHECK_EQUAL(6, int(data.dirtyFlag));

        // Again, detached: only the dirty bits.
        data.dirtyFlag = 0;
        // The handle now has null data, so the ownership test fails and neither list is touched.
        RemoveCanvasRendererFromCanvas(&handle, data);
        CHECK_EQUAL(6, int(data.dirtyFlag));
        CHECK_EQUAL(1u, data.instructions.size());
        mesh->Release();
    }

    TEST(Clear_DetachesOnlyItsOwnHandles_ReleasesMeshes_KeepsDirtyBits)
    {
        CanvasData data;
        CanvasData other;
        CanvasHandle mine;
        CanvasHandle theirs;
        AddCanvasRendererToCanvas(&mine, data);
        AddCanvasRendererToCanvas(&theirs, other);
        SharedMeshData* mesh = NewMeshData();
        data.instructions[0].SetMeshData(mesh);
        data.vertexTotal = 12;
        data.indexTotal = 18;
        // One bit only, so the later check catches a clear that sets the other bit as well as one
        // that drops this one.
        data.dirtyFlag = kBatchesDirty;

        ClearCanvasData(data);
        CHECK(IsDetached(mine));
        CHECK(theirs.data == &other);
        CHECK_EQUAL(0, theirs.instructionIndex);
        CHECK(data.instructions.empty());
        CHECK(data.renderers.empty());
        // Clearing keeps the storage for the next fill; destroying, further down, brings the
        // capacity to 0.
        CHECK(data.instructions.capacity() > 0);
        CHECK_EQUAL(0, data.vertexTotal);
        CHECK_EQUAL(0, data.indexTotal);
        CHECK_EQUAL(int(kBatchesDirty), int(data.dirtyFlag));
        CHECK_EQUAL(1, mesh->GetRefCount());

        DestroyCanvasData(other);
        CHECK(IsDetached(theirs));
        CHECK_EQUAL(0u, other.instructions.capacity());
        mesh->Release();
    }

    // The instruction's own reference keeps replaced data alive for a reader
    // that holds its own.
    TEST(MeshDataReferences_AreTakenPerHolder)
    {
        UIInstruction instruction;
        SharedMeshData* mesh = NewMeshData();
        instruction.SetMeshData(mesh);
        // Setting the same data again goes from 2 to 3 and back to 2. Releasing before taking the
        // new reference would be fatal if the instruction held the last one.
        instruction.SetMeshData(mesh);
        CHECK_EQUAL(2, mesh->GetRefCount());
        instruction.SetMeshData(nullptr);
        CHECK_EQUAL(1, mesh->GetRefCount());
        mesh->Release();
    }

    TEST(VectorizedBoxes_OverlapOnlyStrictly)
    {
        struct Case
        {
            MinMaxAABB other;
            bool overlaps;
        };
        const MinMaxAABB box(Vector3f(0, 0, 0), Vector3f(10, 10, 0));
        const Case cases[] = {
            {MinMaxAABB(Vector3f(5, 5, 0), Vector3f(15, 15, 0)), true},
            {MinMaxAABB(Vector3f(10, 0, 0), Vector3f(20, 10, 0)), false},   // shares the right edge
            {MinMaxAABB(Vector3f(0, -10, 0), Vector3f(10, 0, 0)), false},   // shares the bottom edge
            {MinMaxAABB(Vector3f(2, 2, 0), Vector3f(3, 3, 0)), true},       // inside
            {MinMaxAABB(Vector3f(11, 11, 0), Vector3f(12, 12, 0)), false},
        };
        for (const Case& test : cases)
        {
            // Checked in both directions, because the two boxes pass through the vectorized form
            // in different roles and the answer has to be symmetric.
            CHECK_EQUAL(test.overlaps, Overlaps(MakeVectorizedBox(box), MakeVectorizedBox(test.other)));
            CHECK_EQUAL(test.overlaps, Overlaps(MakeVectorizedBox(test.other), MakeVectorizedBox(box)));
        }
    }

    TEST(DepthSortEntries_OrderByDepthMaterialTextureIndex)
    {
        // The fields stand in the order index, depth, material, texture, which is not the order of
        // comparison.
        const DepthSortEntry base = {5, 1, 10, 7};
        struct Case
        {
            DepthSortEntry other;
            bool baseFirst;
        };
        const Case cases[] = {
            {{0, 2, -50, 0}, true},            // depth first
            {{0, 1, -1, 99}, false},           // material, signed
            {{0, 1, 10, 0xFFFFFFFFu}, true},   // texture, unsigned
            {{4, 1, 10, 7}, false},            // index last
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.baseFirst, base < test.other);
    }

    TEST(NewSubBatch_HasNoSheetAndNoPrimitive)
    {
        SubBatch subBatch;
        CHECK(subBatch.properties == nullptr);
        // The cast is needed to compare the topology with -1, which stands for no primitive chosen
        // yet.
        CHECK_EQUAL(-1, int(subBatch.drawRange.topology));
        CHECK_EQUAL(0u, subBatch.drawRange.indexCount);
    }
}
