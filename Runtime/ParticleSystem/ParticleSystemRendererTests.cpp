/*
 * Tests the renderer's mesh cache, the clamping and reset of its settings, and the bounds and
 * channels it handles across a hierarchy of systems. A mesh slot is only a reference until
 * UpdateCachedMesh resolves it, so the cache tests fill slots, refresh, and then read the cached
 * pointers. The hierarchy tests write boxes straight into the systems' state and run the recursive
 * functions, for which a child with a renderer of its own ends the descent.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderTestFixture.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

namespace
{
    class Fixture : public TestFixtureBase
    {
    public:
        Fixture() : m_ObjectUnderTest(NewTestObject<ParticleSystemRenderer>(true)) {}

        ParticleSystemRenderer* m_ObjectUnderTest;
    };
}

SUITE(ParticleSystemRendererTests)
{
    TEST_FIXTURE(Fixture, GivenMesh_WhenMeshIsDeleted_CachedMeshPointersAreClearedOut)
    {
        Mesh* mesh = NewTestObject<Mesh>(false);
        REQUIRE CHECK(mesh != nullptr);
        const int meshID = mesh->GetInstanceID();
        m_ObjectUnderTest->SetMesh(0, PPtr<Mesh>(mesh));
        m_ObjectUnderTest->UpdateCachedMesh();
        REQUIRE CHECK(m_ObjectUnderTest->GetData().cachedMeshes[0] == mesh);

        // The mesh is found again by the ID taken while it was alive. No UpdateCachedMesh follows,
        // so the deletion itself has to reach the renderer and clear the pointer.
        DestroySingleObject(Object::IDToPointer(meshID));
        CHECK(m_ObjectUnderTest->GetData().cachedMeshes[0] == nullptr);
        CHECK(!m_ObjectUnderTest->IsMeshUserNodeLinked(0));
    }
}

namespace
{
    class RendererFixture : public ParticleRenderFixture
    {
    public:
        Mesh* Triangle() { return MakeMesh(3, {0, 1, 2}); }

        // The second sub-mesh uses the same three vertices in reverse order. Its content does not
        // matter to the cache test, only that the mesh has more than one sub-mesh.
        Mesh* TwoSubMeshes()
        {
            Mesh* mesh = MakeMesh(3, {0, 1, 2});
            // Sub-mesh 1 has to exist before SetIndices can fill it.
            mesh->SetSubMeshCount(2, false);
            const uint32_t second[3] = {2, 1, 0};
            mesh->SetIndices(second, 3, 1, kPrimitiveTriangles);
            return mesh;
        }

        // Makes a system below parent and hands it out through childSystem. Without a renderer the
        // child counts as part of the nearest system above that has one. Create nothing else
        // between MakeSystem and the pop_back below: that call drops the last entry of
        // m_GameObjects, which must still be this child.
        Norvo::GameObject& ChildOf(ParticleSystem& parent, ParticleSystem*& childSystem, bool withRenderer)
        {
            childSystem = &MakeSystem("Child");
            Norvo::GameObject& child = *childSystem->GetGameObjectPtr();
            if (!withRenderer)
            {
                DestroyObjectHighLevel(&RendererOf(*childSystem), true);
                REQUIRE CHECK(GetParticleSystemRenderer(*childSystem) == nullptr);
            }
            child.GetTransformPtr()->SetParent(parent.GetGameObjectPtr()->GetTransformPtr());
            // It goes with its parent at tear-down.
            m_GameObjects.pop_back();
            return child;
        }

        static void SetBox(ParticleSystem& system, const Vector3f& min, const Vector3f& max)
        {
            system.GetState().minMaxAABB = MinMaxAABB(min, max);
        }
    };
}

SUITE(ParticleSystemRendererCacheTests)
{
    // Cache positions are not slot numbers: the mesh set in slot 2 is found at cache position 0,
    // and GetMeshIndices goes by the cache position as well.
    TEST_FIXTURE(RendererFixture, CachedMeshes_OnlyOneSubMeshMeshesPackedToTheFront)
    {
        ParticleSystem& system = MakeSystem();
        ParticleSystemRenderer& renderer = RendererOf(system);
        Mesh* single = Triangle();
        renderer.SetMesh(2, PPtr<Mesh>(single));
        renderer.UpdateCachedMesh();
        CHECK(renderer.GetData().cachedMeshes[0] == single);
        CHECK(renderer.GetData().cachedMeshes[1] == nullptr);
        CHECK_EQUAL(3u, renderer.GetMeshIndices(0).size());
        ParticleSystemTempMeshData meshData{};
        renderer.PrepareForMeshRender(meshData, system);
        CHECK_EQUAL(1, meshData.meshCount);
        // PrepareForMeshRender leaves a reference on the shared mesh data with its caller. No
        // geometry job runs here to give it back, so the test does.
        meshData.meshes[0].sharedData->Release();

        Mesh* two = TwoSubMeshes();
        renderer.SetMesh(2, PPtr<Mesh>());
        renderer.SetMesh(0, PPtr<Mesh>(two));
        renderer.SetMesh(1, PPtr<Mesh>(single));
        renderer.UpdateCachedMesh();
        // Slot 0 holds the mesh with two sub-meshes and is passed over, so the mesh of slot 1
        // moves up to position 0.
        CHECK(renderer.GetData().cachedMeshes[0] == single);
        CHECK(renderer.GetData().cachedMeshes[1] == nullptr);
        // The extent of a unit-spaced triangle along x: (1, 0, 0).
        CHECK_CLOSE(1.0F, renderer.GetData().maxMeshExtent, 1e-5F);
    }

    // Slots 0 and 3 name the same mesh and fill cache positions 0 and 1. The strip of four indices
    // makes two triangles, which as a list take six indices.
    TEST_FIXTURE(RendererFixture, DeletingAMeshTwoSlotsUse_ClearsBoth_AStripBecomesAList)
    {
        ParticleSystem& system = MakeSystem();
        ParticleSystemRenderer& renderer = RendererOf(system);
        Mesh* shared = NewTestObject<Mesh>(false);
        const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
        shared->SetVertices(positions, 4);
        const uint32_t strip[4] = {0, 1, 2, 3};
        shared->SetIndices(strip, 4, 0, kPrimitiveTriangleStrip);
        renderer.SetMesh(0, PPtr<Mesh>(shared));
        renderer.SetMesh(3, PPtr<Mesh>(shared));
        renderer.UpdateCachedMesh();
        REQUIRE CHECK(renderer.GetData().cachedMeshes[1] == shared);
        CHECK_EQUAL(6u, renderer.GetMeshIndices(0).size());
        // One node is enough for the deletion to reach the renderer.
        CHECK(renderer.IsMeshUserNodeLinked(0) != renderer.IsMeshUserNodeLinked(1));

        // Only one position is linked to the mesh, yet both pointers must go: a position left
        // behind would point at freed memory.
        DestroySingleObject(shared);
        CHECK(renderer.GetData().cachedMeshes[0] == nullptr);
        CHECK(renderer.GetData().cachedMeshes[1] == nullptr);
        CHECK(!renderer.IsMeshUserNodeLinked(0));
        CHECK(!renderer.IsMeshUserNodeLinked(1));
        // The references are gone with the mesh.
        renderer.UpdateCachedMesh();
        CHECK(renderer.GetData().cachedMeshes[0] == nullptr);
    }

    TEST_FIXTURE(RendererFixture, CheckConsistency_BringsSizesAndBendingIntoRange)
    {
        struct Case
        {
            float min, max, normal;
            float expectedMin, expectedMax, expectedNormal;
        };
        // In the first row the minimum -1 rises to 0 and the bending 1.5 falls to 1. In the second
        // the maximum 0.2 lies below the minimum 0.5 and is raised to it, so the minimum wins. In
        // the third the bending -0.2 becomes 0.
        const Case cases[] = {
            {-1.0F, 0.2F, 1.5F, 0.0F, 0.2F, 1.0F},
            {0.5F, 0.2F, 0.5F, 0.5F, 0.5F, 0.5F},
            {0.0F, 0.0F, -0.2F, 0.0F, 0.0F, 0.0F},
        };
        ParticleSystemRenderer& renderer = RendererOf(MakeSystem());
        for (const Case& c : cases)
        {
            // All three inputs are set again in each round, since the renderer is shared and still
            // holds the clamped values of the row before.
            renderer.SetMinParticleSize(c.min);
            renderer.SetMaxParticleSize(c.max);
            renderer.SetNormalDirection(c.normal);
            renderer.CheckConsistency();
            CHECK_EQUAL(c.expectedMin, renderer.GetData().minParticleSize);
            CHECK_EQUAL(c.expectedMax, renderer.GetData().maxParticleSize);
            CHECK_EQUAL(c.expectedNormal, renderer.GetData().normalDirection);
        }
    }

    TEST_FIXTURE(RendererFixture, Defaults_AndResetKeepsTheCache)
    {
        ParticleSystemRenderer& renderer = RendererOf(MakeSystem());
        Mesh* mesh = Triangle();
        renderer.SetMesh(0, PPtr<Mesh>(mesh));
        renderer.UpdateCachedMesh();
        // Two settings are moved off their defaults first, so the checks show that Reset brought
        // them back.
        renderer.SetRenderMode(3);
        renderer.SetLengthScale(9.0F);
        renderer.Reset();
        const ParticleSystemRendererData& data = renderer.GetData();
        CHECK_EQUAL(0, data.renderMode);
        CHECK_EQUAL(0.5F, data.maxParticleSize);
        CHECK_EQUAL(2.0F, data.lengthScale);
        CHECK_EQUAL(1.0F, data.normalDirection);
        // The extent returns to 0 while the cached pointer stays. UpdateCachedMesh is what fills
        // both.
        CHECK_EQUAL(0.0F, data.maxMeshExtent);
        CHECK(data.cachedMeshes[0] == mesh);
    }

    TEST_FIXTURE(RendererFixture, Bounds_ChildWithItsOwnRendererAddsNothing_OneWithoutIsMerged)
    {
        ParticleSystem& root = MakeSystem("Root");
        root.GetReadOnlyState().moveWithTransform = true;
        SetBox(root, Vector3f(-1, -1, -1), Vector3f(1, 1, 1));

        ParticleSystem* owned = nullptr;
        ChildOf(root, owned, true);
        // The boxes lie far from the root's, so a wrong merge shows at once: taking in the owned
        // child would push the maximum to 60, and going on to the grandchild to 80. The grandchild
        // has no renderer, but it hangs below a system that has one.
        SetBox(*owned, Vector3f(50, 50, 50), Vector3f(60, 60, 60));
        ParticleSystem* grandChild = nullptr;
        Norvo::GameObject& below = ChildOf(*owned, grandChild, false);
        (void)below;
        SetBox(*grandChild, Vector3f(70, 70, 70), Vector3f(80, 80, 80));

        MinMaxAABB result;
        // The root has a renderer too. Passing true for isRoot keeps it from being skipped like
        // the owned child.
        ParticleSystemRenderer::CombineBoundsRec(root, result, true);
        CHECK(result.GetMin() == Vector3f(-1, -1, -1));
        CHECK(result.GetMax() == Vector3f(1, 1, 1));

        ParticleSystem* bare = nullptr;
        ChildOf(root, bare, false);
        bare->GetReadOnlyState().moveWithTransform = true;
        SetBox(*bare, Vector3f(0, 0, 0), Vector3f(5, 2, 1));
        // The same result is passed again. The earlier box lies inside the new union, which runs
        // from the root's minimum of -1 to the child's maximum of (5, 2, 1).
        ParticleSystemRenderer::CombineBoundsRec(root, result, true);
        CHECK(result.GetMin() == Vector3f(-1, -1, -1));
        CHECK(result.GetMax() == Vector3f(5, 2, 1));
    }

    // Both boxes are in world space and the root stands at x = 10. In the root's frame its own box
    // of 9 to 11 becomes -1 to 1 and the child's 10 to 14 becomes 0 to 4, so the union runs from
    // -1 to 4 along x.
    TEST_FIXTURE(RendererFixture, Bounds_WorldSpaceChildWithoutRenderer_TakesTheRootsFrame)
    {
        ParticleSystem& root = MakeSystem("Root");
        root.GetGameObjectPtr()->GetTransformPtr()->SetLocalPosition(Vector3f(10, 0, 0));
        root.GetReadOnlyState().moveWithTransform = false;
        SetBox(root, Vector3f(9, -1, -1), Vector3f(11, 1, 1));
        ParticleSystem* bare = nullptr;
        ChildOf(root, bare, false);
        bare->GetReadOnlyState().moveWithTransform = false;
        SetBox(*bare, Vector3f(10, 0, 0), Vector3f(14, 0, 0));

        MinMaxAABB result;
        ParticleSystemRenderer::CombineBoundsRec(root, result, true);
        CHECK(VectorsClose(result.GetMin(), Vector3f(-1, -1, -1)));
        CHECK(VectorsClose(result.GetMax(), Vector3f(4, 1, 1)));
    }

    TEST_FIXTURE(RendererFixture, AxisOfRotation_SwitchedOnBelowExceptUnderOwnRenderers)
    {
        ParticleSystem& root = MakeSystem("Root");
        ParticleSystem* owned = nullptr;
        ChildOf(root, owned, true);
        ParticleSystem* bare = nullptr;
        ChildOf(root, bare, false);
        // The second argument plays the part of isRoot in the bounds: it lets the walk start at a
        // system that has a renderer.
        ParticleSystemRenderer::SetUsesAxisOfRotationRec(root, true);
        CHECK(root.GetParticles().usesAxisOfRotation);
        // The staging buffer has to carry the channel as well, so that both stores keep the same
        // layout.
        CHECK(root.GetStagingBuffer().usesAxisOfRotation);
        CHECK(bare->GetParticles().usesAxisOfRotation);
        CHECK(!owned->GetParticles().usesAxisOfRotation);
    }

    // The position is applied but the scale of 3 is not: the centre (1, 0, 0) moves up by 5 to (1,
    // 5, 0), where scaling would have put it at x = 3, and the extent stays (1, 2, 3).
    TEST_FIXTURE(RendererFixture, Update_StoresTheBoundsWorldBoundsTurnWithoutScale)
    {
        ParticleSystem& system = MakeSystem();
        Transform& transform = *system.GetGameObjectPtr()->GetTransformPtr();
        transform.SetLocalPosition(Vector3f(0, 5, 0));
        transform.SetLocalScale(Vector3f(3, 3, 3));
        ParticleSystemRenderer& renderer = RendererOf(system);
        renderer.Update(AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3)));
        AABB local, world;
        renderer.GetLocalAABB(local);
        renderer.GetWorldAABB(world);
        CHECK(local.GetCenter() == Vector3f(1, 0, 0));
        CHECK(VectorsClose(world.GetCenter(), Vector3f(1, 5, 0)));
        CHECK(VectorsClose(world.GetExtent(), Vector3f(1, 2, 3)));
    }
}
