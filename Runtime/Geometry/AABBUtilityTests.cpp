/*
 * Drives the bounds helpers with a fake renderer and a fake game object instead of a scene. The
 * fake renderer copies its inputs into a cache when a bounds getter finds a dirty flag set, so a
 * test sets its inputs first and then queries. The shared fixture gives a rotated, unevenly scaled
 * object, and individual tests change one input to imitate empty, moved, batched or skinned
 * renderers.
 */
#include "Runtime/Geometry/AABBUtility.h"

#include "Runtime/Math/Quaternion.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>

SUITE(AABBUtilityTests)
{
    // Render data as a renderer keeps it: cached world matrix and bounds,
    // refreshed from the transform when a dirty flag is set.
    class FakeRenderer : public RendererBoundsSource
    {
    public:
        bool skinned = false;
        AABB meshBounds = AABB::zero;          // what UpdateTransformInfo takes as local bounds
        Matrix4x4f transformMatrix = Matrix4x4f::identity; // what UpdateTransformInfo takes as world matrix
        // Kept apart from transformMatrix so that a test can let the two differ and show which one
        // a helper reads.
        Matrix4x4f rendererTransform = Matrix4x4f::identity; // GetTransform's local-to-world
        AABB skinnedWorldBounds = AABB::zero;  // a skinned renderer's bounds come from its bones

        // Dirty from the start, so the first bounds query picks up whatever the test has set by
        // then.
        bool transformDirty = true;
        bool boundsDirty = true;
        Matrix4x4f cachedWorldMatrix = Matrix4x4f::identity;
        AABB cachedWorldAABB = AABB::zero;
        AABB cachedLocalAABB = AABB::zero;

        bool IsSkinnedMeshRenderer() const override { return skinned; }
        void GetWorldAABB(AABB& bounds) override
        {
            Refresh();
            bounds = cachedWorldAABB;
        }
        void GetLocalAABB(AABB& bounds) override
        {
            Refresh();
            bounds = cachedLocalAABB;
        }
        // Returns the cache without refreshing it, so the matrix is stale until a bounds getter
        // has run. This is what makes a wrong call order show up in a test.
        const Matrix4x4f& GetWorldMatrix() const override { return cachedWorldMatrix; }
        Matrix4x4f GetTransformLocalToWorldMatrix() const override { return rendererTransform; }

    private:
        void Refresh()
        {
            // Either flag alone triggers a refresh of the matrix and both boxes.
            if (!transformDirty && !boundsDirty)
                return;
            cachedWorldMatrix = transformMatrix;
            cachedLocalAABB = meshBounds;
            if (skinned)
                cachedWorldAABB = skinnedWorldBounds;
            else
                TransformAABB(meshBounds, transformMatrix, cachedWorldAABB);
            // With both flags down, later changes to the inputs go unnoticed until a test raises
            // one again.
            transformDirty = boundsDirty = false;
        }
    };

    class FakeGameObject : public GameObjectBoundsSource
    {
    public:
        // Not owned; null stands for an object without a renderer.
        FakeRenderer* renderer = nullptr;
        Matrix4x4f worldToLocal = Matrix4x4f::identity;

        RendererBoundsSource* QueryRenderer() const override { return renderer; }
        Matrix4x4f GetWorldToLocalMatrix() const override { return worldToLocal; }
    };

    struct GameObjectFixture
    {
        FakeRenderer renderer;
        FakeGameObject gameObject;
        Matrix4x4f objectToWorld;
        const AABB mesh = AABB(Vector3f(1, 2, 3), Vector3f(0.5F, 1.0F, 2.0F));

        // A mesh renderer on an object rotated 30° about y and 60° about x,
        // scaled (2, 3, 0.5) and moved; its transform is the object's.
        GameObjectFixture()
        {
            Quaternionf rotation = EulerToQuaternion(Vector3f(1.0471976F, 0.5235988F, 0.0F));
            objectToWorld.SetTRS(Vector3f(4, -1, 7), rotation, Vector3f(2, 3, 0.5F));
            // The uneven scale means a transposed rotation would not do as the inverse, so a
            // general inversion is used.
            InvertMatrix4x4_General3D(objectToWorld.GetPtr(), gameObject.worldToLocal.GetPtr());
            renderer.meshBounds = mesh;
            renderer.transformMatrix = objectToWorld;
            renderer.rendererTransform = objectToWorld;
            // Points at a member of this same fixture, so a copied fixture would still refer to
            // the original's renderer.
            gameObject.renderer = &renderer;
        }
    };

    void CheckBoxClose(const AABB& expected, const AABB& actual)
    {
        CHECK(CompareApproximately(expected.m_Center, actual.m_Center, 1e-4F));
        CHECK(CompareApproximately(expected.m_Extent, actual.m_Extent, 1e-4F));
    }

    bool IsAlongAnAxis(const Vector3f& v)
    {
        int nonZero = 0;
        for (int axis = 0; axis < 3; ++axis)
            nonZero += std::fabs(v[axis]) > 1e-4F;
        // A zero vector also passes, as it has no component off an axis.
        return nonZero <= 1;
    }

    TEST(NoRenderer_GivesFalseAndTheZeroBox_AndLeavesCornersUntouched)
    {
        FakeGameObject gameObject;
        // Starts non-zero so that the zero box afterwards proves the failed call wrote it.
        AABB bounds(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
        CHECK(!CalculateWorldAABB(gameObject, bounds));
        CHECK(bounds == AABB::zero);
        CHECK(CalculateWorldAABB(gameObject) == AABB::zero);

        bounds = AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
        CHECK(!CalculateLocalAABB(gameObject, bounds));
        CHECK(bounds == AABB::zero);

        Vector3f corners[8];
        // A marker value that reveals any write to the array.
        for (Vector3f& corner : corners)
            corner = Vector3f(9, 9, 9);
        CHECK(!CalculateAABBCornerVertices(gameObject, corners));
        for (const Vector3f& corner : corners)
            CHECK(corner == Vector3f(9, 9, 9));
    }

    TEST_FIXTURE(GameObjectFixture, EmptyBounds_GiveFalseAndTheZeroBox)
    {
        // Centred away from the origin, but without extent.
        renderer.meshBounds = AABB(Vector3f(5, 5, 5), Vector3f::zero);
        AABB bounds(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
        // A zero extent times any finite matrix entry stays exactly zero, so the box still counts
        // as empty after the transform.
        CHECK(!CalculateWorldAABB(gameObject, bounds));
        CHECK(bounds == AABB::zero);

        bounds = AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
        CHECK(!CalculateLocalAABB(gameObject, bounds));
        CHECK(bounds == AABB::zero);

        Vector3f corners[8];
        // Zero extent makes all eight corners coincide, so looking at one of them is enough.
        CHECK(!CalculateAABBCornerVertices(gameObject, corners));
        // Written all the same: the transformed corners of the empty box.
        CHECK(CompareApproximately(objectToWorld.MultiplyPoint3(Vector3f(5, 5, 5)), corners[7], 1e-4F));
    }

    TEST_FIXTURE(GameObjectFixture, RotatedScaledMesh_LocalBoundsUnchanged_CornersCarriedByTheTransform)
    {
        AABB world;
        CHECK(CalculateWorldAABB(gameObject, world));
        AABB expectedWorld;
        TransformAABB(mesh, objectToWorld, expectedWorld);
        CheckBoxClose(expectedWorld, world);

        AABB local;
        CHECK(CalculateLocalAABB(gameObject, local));
        // Renderer and object share a matrix here, so going to world and back must return the mesh
        // box up to rounding.
        CheckBoxClose(mesh, local);

        Vector3f corners[8];
        Vector3f meshCorners[8];
        CHECK(CalculateAABBCornerVertices(gameObject, corners));
        mesh.CalculateVertices(meshCorners);
        for (int i = 0; i < 8; ++i)
            CHECK(CompareApproximately(objectToWorld.MultiplyPoint3(meshCorners[i]), corners[i], 1e-4F));
        // Rotated: none of the box's edges runs along a world axis.
        CHECK(!IsAlongAnAxis(corners[1] - corners[0]));
        // Corners 1, 2 and 4 each differ from corner 0 in one bit, so these differences are the
        // box's x, y and z edges.
        CHECK(!IsAlongAnAxis(corners[2] - corners[0]));
        CHECK(!IsAlongAnAxis(corners[4] - corners[0]));
    }

    TEST_FIXTURE(GameObjectFixture, DirtyRenderData_IsRefreshedBeforeItsWorldMatrixIsRead)
    {
        // The cache still holds the state before the object moved.
        renderer.cachedWorldMatrix.SetTranslate(Vector3f(100, 0, 0));
        renderer.cachedLocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        // Only one flag is raised, which must be enough to refresh the matrix and the box
        // together.
        renderer.transformDirty = true;
        renderer.boundsDirty = false;

        AABB local;
        CHECK(CalculateLocalAABB(gameObject, local));
        // Reading the matrix before the bounds would use the old one, moved by 100 on x, and miss
        // the mesh box.
        CheckBoxClose(mesh, local);
        CHECK(!renderer.transformDirty && !renderer.boundsDirty);
    }

    TEST_FIXTURE(GameObjectFixture, RendererWorldMatrixOtherThanTheObjects_IsReexpressedInObjectSpace)
    {
        // A batched renderer: its geometry is already in the batch's space,
        // here moved by (10, 0, 0) from the object's.
        Matrix4x4f batch;
        batch.SetTranslate(Vector3f(10, 0, 0));
        // rendererTransform still holds the object's matrix; the expected box depends on the world
        // matrix alone.
        renderer.transformMatrix = batch;

        AABB local;
        CHECK(CalculateLocalAABB(gameObject, local));
        AABB expected;
        Matrix4x4f batchToObject = gameObject.worldToLocal;
        // Same order as in the helper: batch space to world first, then world to object.
        batchToObject *= batch;
        TransformAABB(mesh, batchToObject, expected);
        CheckBoxClose(expected, local);
    }

    TEST_FIXTURE(GameObjectFixture, SkinnedRenderer_CornersAreThoseOfTheWorldBox)
    {
        renderer.skinned = true;
        // Unrelated to the mesh box, so corners taken from the mesh or carried by a transform
        // would not match.
        renderer.skinnedWorldBounds = AABB(Vector3f(-3, 4, 2), Vector3f(1, 2, 3));
        Vector3f corners[8];
        CHECK(CalculateAABBCornerVertices(gameObject, corners));
        Vector3f expected[8];
        // No matrix touches the world box's corners, so they can be compared exactly.
        renderer.skinnedWorldBounds.CalculateVertices(expected);
        for (int i = 0; i < 8; ++i)
            CHECK(expected[i] == corners[i]);
    }

    TEST_FIXTURE(GameObjectFixture, StaticallyBatchedRenderer_CornersUseTheRenderersTransform)
    {
        Matrix4x4f batchRoot;
        batchRoot.SetTranslate(Vector3f(0, 50, 0));
        // transformMatrix keeps the object's rotation and scale, so using it by mistake would give
        // turned corners.
        renderer.rendererTransform = batchRoot;
        Vector3f corners[8];
        CHECK(CalculateAABBCornerVertices(gameObject, corners));
        Vector3f meshCorners[8];
        mesh.CalculateVertices(meshCorners);
        // The batch root only moves by 50 on y, so each corner is the mesh corner plus that
        // offset, in the same order.
        for (int i = 0; i < 8; ++i)
            CHECK(CompareApproximately(meshCorners[i] + Vector3f(0, 50, 0), corners[i], 1e-5F));
    }
}
