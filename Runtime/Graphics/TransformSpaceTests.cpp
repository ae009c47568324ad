/*
 * Checks Transform's conversion between local and world space, its scale classification, its
 * cached matrices and the change messages its setters send. Tests build small hierarchies through
 * the fixture, set local values on some transforms, and compare what others report with
 * hand-worked numbers or with a second route to the same result. Many read a value, change an
 * ancestor and read again, because a matrix cached before the change must not survive it. Scale
 * types appear as plain numbers: 0 for no scale, 1 for uniform, 2 for non-uniform, with 4 added
 * when the mirrors do not cancel. The tests that listen for messages clear the shared log first,
 * so that setup does not count.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/TransformTestFixture.h"
#include <cmath>
#include <limits>

using namespace transformtest;

namespace
{
    // Builds the matrix from the local getters alone, without CalculateTransformMatrix, so that
    // the chain test can multiply up an expected result that does not depend on the cache it
    // checks.
    Matrix4x4f LocalMatrixOf(const Transform& transform)
    {
        Matrix4x4f matrix;
        matrix.SetTRS(transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale());
        return matrix;
    }

    // Compares element by element with an absolute tolerance. The comparison is strict, so a
    // tolerance of 0.0F still accepts equal elements and demands exact equality.
    bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
    {
        for (int i = 0; i < 16; ++i)
        {
            if (std::fabs(a[i] - b[i]) > tolerance)
                return false;
        }
        return true;
    }
}

SUITE(TransformSpaceTests)
{
    // The type depends on the number of negative axes as well as on the sizes. One or three
    // negatives give 6, which is 2 plus 4, and this holds for (-2, -2, -2) too, although its axes
    // are equal. Two negatives cancel, so (-1, -2, 3) is 2. An axis 0.00005 away from 1 still
    // counts as unscaled, while 0.0002 away does not. A zero scale is uniform, and a NaN axis
    // falls through to non-uniform.
    TEST_FIXTURE(HierarchyFixture, RecalculateTransformType_ClassifiesTheLocalScale)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        struct Case
        {
            Vector3f scale;
            int expected;
        };
        const Case cases[] = {
            {Vector3f(1, 1, 1), 0},        {Vector3f(1.00005F, 1, 1), 0}, {Vector3f(2, 2, 2), 1},
            {Vector3f(-2, -2, -2), 6},     {Vector3f(1, 2, 3), 2},        {Vector3f(-1, 2, 3), 6},
            {Vector3f(-1, -2, 3), 2},      {Vector3f(1.0002F, 1, 1), 2},  {Vector3f(nan, 1, 1), 2},
            {Vector3f(-1, -1, -1), 6},     {Vector3f(0, 0, 0), 1},
        };
        // One transform serves all rows, so each row also shows that the type left by the row
        // before is replaced.
        Transform* transform = NewTransform("t");
        for (const Case& test : cases)
        {
            transform->SetLocalScale(test.scale);
            CHECK_EQUAL(test.expected, transform->GetLocalTransformType());
        }
    }

    // A child's type combines its own with its parent's. The mirror bit toggles, so 6 with 6 gives
    // 2 and 6 with 0 stays 6. Uniform and non-uniform are not simply or-ed together: 1 with 2 must
    // give 2, since 3 is not one of the types.
    TEST_FIXTURE(HierarchyFixture, CombinedTypes_MirrorsCancelAndNonUniformWins)
    {
        struct Case
        {
            Vector3f parentScale;
            Vector3f childScale;
            int expected;
        };
        const Case cases[] = {
            {Vector3f(-1, 2, 3), Vector3f(1, -2, 3), 2}, // two mirrors cancel
            {Vector3f(-1, 2, 3), Vector3f(1, 1, 1), 6},
            {Vector3f(2, 2, 2), Vector3f(1, 2, 3), 2},   // not 3
            {Vector3f(2, 2, 2), Vector3f(1, 1, 1), 1},
            {Vector3f(-2, -2, -2), Vector3f(3, 3, 3), 6},
        };
        Transform* parent = NewTransform("parent");
        Transform* child = NewTransform("child", parent);
        for (const Case& test : cases)
        {
            // Changing the parent must also drop the matrix and type the child cached in the
            // previous row, or the first check below would see the old answer.
            parent->SetLocalScale(test.parentScale);
            child->SetLocalScale(test.childScale);
            Matrix4x4f matrix;
            CHECK_EQUAL(test.expected, child->CalculateTransformMatrix(matrix));
            // The cached answer is the same.
            CHECK_EQUAL(test.expected, child->CalculateTransformMatrix(matrix));
            Vector3f position;
            Quaternionf rotation;
            // This call works out the type along with the pose and has to agree with the matrix
            // route.
            CHECK_EQUAL(test.expected, child->GetPositionAndRotationWithTransformType(position, rotation));
        }
    }

    // Points take the parent's position and scale, vectors the scale without the position, and
    // directions neither. The numbers differ for each kind, so a mix-up shows.
    TEST_FIXTURE(HierarchyFixture, ChildOfAScaledParent_MapsToWorldAndBack)
    {
        Transform* parent = NewTransform("parent");
        Transform* child = NewTransform("child", parent);
        parent->SetLocalPosition(Vector3f(1, 2, 3));
        parent->SetLocalScale(Vector3f(2, 2, 2));
        child->SetLocalPosition(Vector3f(1, 0, 0));

        // World position is 1 + 2 * 1 = 3 on x, while y and z are the parent's own 2 and 3.
        CHECK(CompareApproximately(Vector3f(3, 2, 3), child->GetPosition()));
        CHECK(CompareApproximately(Vector3f(3, 2, 3), parent->TransformPoint(Vector3f(1, 0, 0))));
        CHECK(CompareApproximately(Vector3f(1, 0, 0), parent->InverseTransformPoint(Vector3f(3, 2, 3))));
        CHECK(CompareApproximately(Vector3f(2, 0, 0), parent->TransformVector(Vector3f(1, 0, 0))));
        CHECK(CompareApproximately(Vector3f(1, 0, 0), parent->TransformDirection(Vector3f(1, 0, 0))));
        // The inverse for vectors divides by the scale and leaves the position out: 1 / 2 = 0.5.
        CHECK(CompareApproximately(Vector3f(0.5F, 0, 0), parent->InverseTransformVector(Vector3f(1, 0, 0))));

        // Setting the world position goes through the parent's space.
        child->SetPosition(Vector3f(5, 2, 3));
        // (5 - 1) / 2 = 2 on x, and y and z cancel against the parent's position.
        CHECK(CompareApproximately(Vector3f(2, 0, 0), child->GetLocalPosition()));

        // No division by a zero scale: that axis maps to 0.
        parent->SetLocalScale(Vector3f(2, 0, 2));
        // x is (3 - 1) / 2 = 1. On y the offset 7 - 2 = 5 meets a scale of 0 and gives 0 instead
        // of infinity.
        CHECK(CompareApproximately(Vector3f(1, 0, 0), parent->InverseTransformPoint(Vector3f(3, 7, 3))));
    }

    TEST_FIXTURE(HierarchyFixture, RotatedParents_WorldValuesAndTheirInverses)
    {
        Transform* root = NewTransform("root");
        Transform* middle = NewTransform("middle", root);
        Transform* leaf = NewTransform("leaf", middle);
        root->SetLocalRotation(AxisAndAngleToQuaternion(Vector3f::zAxis, kPI * 0.5F));
        root->SetLocalPosition(Vector3f(0, 0, 1));
        middle->SetLocalPosition(Vector3f(1, 0, 0));
        middle->SetLocalScale(Vector3f(1, 3, 1));
        // Worked from the leaf up: (0, 1, 0) times the middle's scale is (0, 3, 0), plus its
        // position is (1, 3, 0). The root's quarter turn about z makes that (-3, 1, 0), and its
        // position adds 1 on z.
        leaf->SetLocalPosition(Vector3f(0, 1, 0));

        // x turns into y, then y into -x.
        CHECK(CompareApproximately(Vector3f(-3, 1, 1), leaf->GetPosition()));
        // Three different sizes and mixed signs, so that a swapped axis or a lost sign cannot pass
        // unnoticed.
        const Vector3f probe(0.25F, -2, 4);
        CHECK(CompareApproximately(probe, leaf->InverseTransformPoint(leaf->TransformPoint(probe))));
        CHECK(CompareApproximately(probe, leaf->InverseTransformVector(leaf->TransformVector(probe))));
        CHECK(CompareApproximately(probe, leaf->InverseTransformDirection(leaf->TransformDirection(probe))));
        // The leaf is not rotated against the middle, so the middle's scale reaches it axis by
        // axis, and the root's rotation does not change it.
        CHECK(CompareApproximately(Vector3f(1, 3, 1), leaf->GetWorldScaleLossy()));

        const Matrix4x4f world = leaf->GetLocalToWorldMatrix();
        const Matrix4x4f inverse = leaf->GetWorldToLocalMatrix();
        CHECK(CompareApproximately(probe, inverse.MultiplyPoint3(world.MultiplyPoint3(probe))));
        // Ties the two routes together: walking the parents point by point and multiplying by the
        // matrix must land on the same place.
        CHECK(CompareApproximately(leaf->TransformPoint(probe), world.MultiplyPoint3(probe)));

        // The point that puts the local offset (0, 2, 0) on a world point.
        const Vector3f target(5, 5, 5);
        // The local offset (0, 2, 0) becomes (0, 6, 0) through the middle's scale and (-6, 0, 0)
        // through the root's turn, so the leaf itself has to go to (11, 5, 5).
        leaf->SetPositionWithLocalOffset(target, Vector3f(0, 2, 0));
        CHECK(CompareApproximately(target, leaf->TransformPoint(Vector3f(0, 2, 0))));
    }

    TEST_FIXTURE(HierarchyFixture, SetParent_KeepingTheWorldPose_UnderARotatedScaledParent)
    {
        Transform* parent = NewTransform("parent");
        Transform* child = NewTransform("child");
        parent->SetLocalPosition(Vector3f(3, -1, 2));
        parent->SetLocalRotation(NormalizeSafe(Quaternionf(0.2F, 0.4F, 0.1F, 0.9F)));
        parent->SetLocalScale(Vector3f(2, 0.5F, 4));
        child->SetLocalPosition(Vector3f(1, 2, 3));
        child->SetLocalRotation(AxisAndAngleToQuaternion(Vector3f::xAxis, 0.3F));

        // Read while the child has no parent. These values are the baseline, so they must be taken
        // before SetParent rewrites the local ones.
        const Vector3f position = child->GetPosition();
        const Quaternionf rotation = child->GetRotation();
        CHECK(child->SetParent(parent, kWorldPositionStays));
        // Only position and rotation are compared. Under a rotated parent with a non-uniform scale
        // the child's world shape can be skewed, which a local scale of three numbers cannot undo
        // in general.
        CHECK(CompareApproximately(position, child->GetPosition(), 1e-4F));
        CHECK(CompareApproximately(rotation, child->GetRotation(), 1e-4F));
    }

    TEST_FIXTURE(HierarchyFixture, CalculateTransformMatrix_AChainOf40_IsTheProductOfTheLocalMatrices)
    {
        std::vector<Transform*> chain;
        Matrix4x4f expected = Matrix4x4f::identity;
        for (int i = 0; i < 40; ++i)
        {
            // The first link has no parent, and each later one hangs below the link before it.
            Transform* link = NewTransform("link", chain.empty() ? nullptr : chain.back());
            link->SetLocalPosition(Vector3f(0.1F * float(i % 3), 0.2F, -0.05F * float(i % 5)));
            link->SetLocalRotation(NormalizeSafe(Quaternionf(0.01F * float(i % 7), 0.02F, 0.0F, 1.0F)));
            // Every fourth link has a slight non-uniform scale and the rest have none, so the walk
            // up the chain meets both kinds.
            link->SetLocalScale(i % 4 == 0 ? Vector3f(1.01F, 0.99F, 1.0F) : Vector3f::one);
            chain.push_back(link);
            Matrix4x4f product;
            // Parent on the left, local on the right. The result goes to a separate matrix because
            // expected is also an input.
            MultiplyMatrices3x4(expected, LocalMatrixOf(*link), product);
            expected = product;
        }

        Matrix4x4f leafMatrix;
        // The leaf is asked first, before any other link, so one call has to work through all 40
        // levels.
        chain.back()->CalculateTransformMatrix(leafMatrix);
        CHECK(SameMatrix(expected, leafMatrix, 1e-4F));
        // Every transform on the way has its own right matrix cached.
        Matrix4x4f partial = Matrix4x4f::identity;
        for (Transform* link : chain)
        {
            Matrix4x4f product;
            MultiplyMatrices3x4(partial, LocalMatrixOf(*link), product);
            partial = product;
            Matrix4x4f cached;
            link->CalculateTransformMatrix(cached);
            CHECK(SameMatrix(partial, cached, 1e-4F));
        }

        // Moving the root, from (0, 0.2, 0), reaches the leaf's cache.
        chain.front()->SetLocalPosition(Vector3f(10, 0, 0));
        chain.back()->CalculateTransformMatrix(leafMatrix);
        // The root has no parent, so a change of its position shifts the leaf by the same amount,
        // unaffected by rotations or scales: 10 - 0 on x and 0 - 0.2 on y.
        CHECK(CompareApproximately(expected.GetPosition() + Vector3f(10, -0.2F, 0), leafMatrix.GetPosition(), 1e-4F));
        CHECK(CompareApproximately(chain.back()->GetPosition(), leafMatrix.GetPosition(), 1e-4F));
    }

    // With type 0 the matrix leaves the scale out entirely, while the point functions still
    // multiply by the stored value. The two routes therefore differ slightly by design of this
    // test's expectations, and unifying them would change results.
    TEST_FIXTURE(HierarchyFixture, AScaleWithinTheTolerance_IsIgnoredByMatricesButNotByPoints)
    {
        Transform* root = NewTransform("root");
        Transform* child = NewTransform("child", root);
        root->SetLocalScale(Vector3f(1.00005F, 1, 1));
        // A large offset makes the tiny scale visible: 10000 * 1.00005 = 10000.5.
        child->SetLocalPosition(Vector3f(10000, 0, 0));
        CHECK_EQUAL(0, root->GetLocalTransformType());

        Matrix4x4f matrix;
        CHECK_EQUAL(0, root->CalculateTransformMatrix(matrix));
        // Exact comparison, because the element must be 1 itself and not the stored 1.00005.
        CHECK_EQUAL(1.0F, matrix[0]);
        CHECK_CLOSE(10000.5F, root->TransformPoint(Vector3f(10000, 0, 0)).x, 0.01F);
        CHECK_CLOSE(10000.5F, child->GetPosition().x, 0.01F);
        child->CalculateTransformMatrix(matrix);
        CHECK_EQUAL(10000.0F, matrix.GetPosition().x);
    }

    TEST_FIXTURE(HierarchyFixture, OtherMatrices_SplitTranslationRotationAndScale)
    {
        Transform* parent = NewTransform("parent");
        Transform* child = NewTransform("child", parent);
        parent->SetLocalPosition(Vector3f(1, 2, 3));
        parent->SetLocalRotation(AxisAndAngleToQuaternion(Vector3f::yAxis, 1.0F));
        child->SetLocalScale(Vector3f(2, 3, 4));
        const Vector3f probe(1, 1, 1);

        Matrix4x4f noScale;
        child->GetLocalToWorldMatrixNoScale(noScale);
        // Without scale, the matrix amounts to the world position plus the rotated direction, so
        // the child's (2, 3, 4) must not show here.
        CHECK(CompareApproximately(child->GetPosition() + child->TransformDirection(probe), noScale.MultiplyPoint3(probe)));
        Matrix4x4f noScaleInverse;
        child->GetWorldToLocalMatrixNoScale(noScaleInverse);
        CHECK(CompareApproximately(probe, noScaleInverse.MultiplyPoint3(noScale.MultiplyPoint3(probe))));

        Matrix4x4f scaleDelta;
        CHECK_EQUAL(2, child->CalculateTransformMatrixScaleDelta(scaleDelta));
        CHECK(CompareApproximately(Vector3f(2, 3, 4), scaleDelta.MultiplyPoint3(probe)));
        // A copy is needed, since CalculateScaleOnlyMatrix changes its first argument: it moves
        // the scale into scaleOnly and leaves world equal to the no-scale matrix, as checked
        // below.
        Matrix4x4f world = child->GetLocalToWorldMatrix();
        Matrix4x4f scaleOnly;
        child->CalculateScaleOnlyMatrix(world, scaleOnly);
        CHECK(SameMatrix(scaleDelta, scaleOnly, 1e-5F));
        CHECK(SameMatrix(noScale, world, 1e-5F));
        Matrix4x4f disabled;
        // The returned type still reports the non-uniform scale, even though the matrix is written
        // without it.
        CHECK_EQUAL(2, child->CalculateTransformMatrixDisableScale(disabled));
        CHECK(SameMatrix(noScale, disabled, 1e-6F));

        // Without scale the delta is the identity.
        parent->SetLocalScale(Vector3f::one);
        child->SetLocalScale(Vector3f::one);
        CHECK_EQUAL(0, child->CalculateTransformMatrixScaleDelta(scaleDelta));
        // Zero tolerance: the delta has to be exactly the identity, not the product of a rotation
        // and its inverse with rounding left over.
        CHECK(SameMatrix(Matrix4x4f::identity, scaleDelta, 0.0F));
    }

    TEST_FIXTURE(HierarchyFixture, MakeNice_SnapsNearWholeNumbers)
    {
        struct Case
        {
            float value;
            float expected;
        };
        // A value 0.000005 from a whole number snaps, and one 0.00002 away, such as 0.99998,
        // stays. Ordinary fractions and the large 1e8 come back unchanged. The results are
        // compared exactly.
        const Case cases[] = {
            {0.999995F, 1.0F}, {2.000004F, 2.0F}, {-4.999995F, -5.0F}, {1e-8F, 0.0F},   {-1e-8F, 0.0F},
            {0.5F, 0.5F},      {1e8F, 1e8F},      {3.25F, 3.25F},       {0.99998F, 0.99998F},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.expected, Transform::MakeNice(Vector3f(test.value, 0, 0)).x);

        Transform* transform = NewTransform("t");
        transform->SetLocalPosition(Vector3f(0.999995F, 2.000004F, 0.5F));
        transform->SetLocalScale(Vector3f(1e-8F, 1, 1));
        // Applies the same snapping to the local position and scale in place. The 0.5 shows that
        // it does not round everything.
        transform->MakeEditorValuesLookNice();
        CHECK(transform->GetLocalPosition() == Vector3f(1, 2, 0.5F));
        CHECK(transform->GetLocalScale() == Vector3f(0, 1, 1));
    }

    TEST_FIXTURE(TransformMessageFixture, RotationSetters_NormaliseSafelyAndCompare)
    {
        Transform* transform = NewTransform("t");
        Recorder* recorder = AddRecorder(*transform, "t");
        // Drops whatever the setup logged, so the masks below come from the rotation setters.
        messagetest::Log().clear();

        // A zero quaternion has no direction to normalise, so the safe setter falls back to the
        // identity.
        transform->SetLocalRotationSafe(Quaternionf(0, 0, 0, 0));
        CHECK(transform->GetLocalRotation() == Quaternionf(0, 0, 0, 1));
        transform->SetLocalRotationSafe(Quaternionf(0, 0, 0, 3));
        // (0, 0, 0, 3) normalises to the rotation already held, and neither call may send a
        // message.
        CHECK(ChangeMasksOf(*recorder).empty());

        transform->SetLocalRotationSafe(Quaternionf(0, 2, 0, 0));
        CHECK(transform->GetLocalRotation() == Quaternionf(0, 1, 0, 0));
        // The same rotation with the other sign is no change.
        transform->SetLocalRotationOnCompareWithoutNotification(Quaternionf(0, -1, 0, 0));
        CHECK(transform->GetLocalRotation() == Quaternionf(0, 1, 0, 0));
        transform->SetLocalRotationOnCompareWithoutNotification(Quaternionf(0, 0, 1, 0));
        // The new rotation is stored, but its change waits in the pending mask. The recorder still
        // holds the single 0x2 from the earlier (0, 2, 0, 0) call.
        CHECK_EQUAL(kRotationChanged, transform->GetPendingChangeMask());
        CHECK(ChangeMasksOf(*recorder) == std::vector<int>{0x2});

        // World rotations go through the parent's.
        Transform* parent = NewTransform("parent");
        parent->SetLocalRotation(AxisAndAngleToQuaternion(Vector3f::yAxis, 1.0F));
        transform->SetParent(parent, kLocalPositionStays);
        const Quaternionf wanted = AxisAndAngleToQuaternion(Vector3f::xAxis, 0.5F);
        transform->SetRotation(wanted);
        CHECK(CompareApproximately(wanted, transform->GetRotation()));
        // The fallback identity ends up as the local rotation, so in world space the transform now
        // has its parent's turn.
        transform->SetRotationSafe(Quaternionf(0, 0, 0, 0));
        CHECK(CompareApproximately(Quaternionf(0, 0, 0, 1), transform->GetLocalRotation()));
    }

    // A pose a component of the game object wrote: that component alone is passed by, the rest of the game object
    // and the children hear one notice each, and the cached matrices follow the pose.
    TEST_FIXTURE(TransformMessageFixture, SetPositionAndRotationSafeMovedBy_TellsAllButTheMover)
    {
        Transform* body = NewTransform("body");
        Recorder* first = AddRecorder(*body, "first");
        Recorder* second = AddRecorder(*body, "second");
        Transform* child = NewTransform("child", body);
        child->SetLocalPosition(Vector3f(0, 1, 0));
        Recorder* below = AddRecorder(*child, "below");
        struct Case
        {
            // Null selects the plain setter for the row, in which case both recorders must hear
            // the change.
            const Recorder* mover;
            size_t firstHears;
            size_t secondHears;
        };
        const Case cases[] = {{nullptr, 1, 1}, {first, 0, 1}, {second, 1, 0}};
        float x = 0;
        for (const Case& test : cases)
        {
            // x advances here to 2, 4 and 6, before turn reads it, so every row is a real change
            // of both position and rotation.
            const Vector3f position(x += 2, 0, 0);
            const Quaternionf turn = AxisAndAngleToQuaternion(Vector3f::zAxis, x);
            // Both matrices cached before the move.
            body->GetLocalToWorldMatrix();
            child->GetLocalToWorldMatrix();
            // Reset for each row, so that the flag found set below belongs to this move.
            body->SetChangedFlag(false);
            messagetest::Log().clear();
            // The rotation is passed at length 2 on purpose. Both setters must normalise it, which
            // the comparison with the unit turn confirms.
            if (test.mover != nullptr)
                body->SetPositionAndRotationSafeMovedBy(position, turn * 2.0F, *test.mover);
            else
                body->SetPositionAndRotationSafe(position, turn * 2.0F);

            CHECK_EQUAL(test.firstHears, ChangeMasksOf(*first).size());
            CHECK_EQUAL(test.secondHears, ChangeMasksOf(*second).size());
            for (const Recorder* recorder : {first, second})
            {
                if (recorder != test.mover)
                    CHECK(ChangeMasksOf(*recorder) == std::vector<int>{0x3});
            }
            // Position and rotation arrive as one message, not two. The child gets the same bits
            // as the body's recorders, 0x3, with 0x100 added, whichever component was the mover.
            CHECK(ChangeMasksOf(*below) == std::vector<int>{0x103});
            CHECK(body->GetChangedFlag());
            CHECK(CompareApproximately(turn, body->GetRotation()));
            CHECK(CompareApproximately(position, body->GetLocalToWorldMatrix().GetPosition()));
            // The body has no scale, so the child's offset is rotated by the turn and added to the
            // new position.
            CHECK(CompareApproximately(position + RotateVectorByQuaternion(turn, Vector3f(0, 1, 0)),
                                       child->GetLocalToWorldMatrix().GetPosition()));
        }
    }

    TEST_FIXTURE(HierarchyFixture, LocalEulerAngles_StayInTheirRange)
    {
        Transform* transform = NewTransform("t");
        struct Case
        {
            Vector3f degrees;
            Vector3f expected;
        };
        // Angles come back in degrees, with negative ones wrapped up by 360: -90 becomes 270. Just
        // below zero they stay negative, as the last row shows.
        const Case cases[] = {
            {Vector3f(0, 90, 0), Vector3f(0, 90, 0)},
            {Vector3f(0, -90, 0), Vector3f(0, 270, 0)},
            {Vector3f(10, 20, 30), Vector3f(10, 20, 30)},
            // Within 1e-4 rad of a full turn: near 0, not near 360.
            {Vector3f(0, 359.999F, 0), Vector3f(0, -0.001F, 0)},
        };
        for (const Case& test : cases)
        {
            transform->SetLocalEulerAngles(test.degrees);
            const Vector3f angles = transform->GetLocalEulerAngles();
            // The tolerance is in degrees, wide enough for rounding but far too narrow to take
            // 359.999 for -0.001.
            CHECK(CompareApproximately(test.expected, angles, 2e-3F));
        }
        transform->SetLocalRotation(AxisAndAngleToQuaternion(Vector3f::yAxis, -0.00005F));
        const float nearFullTurn = transform->GetLocalEulerAngles().y;
        // -0.00005 rad is about -0.0029 degrees. The lower bound of -0.0058 lies just past 1e-4
        // rad, which is about 0.0057 degrees.
        CHECK(nearFullTurn < 0.0F && nearFullTurn > -0.0058F);
    }

    TEST_FIXTURE(HierarchyFixture, AxisRotations_SafeFormsIgnoreTinyAxes)
    {
        Transform* parent = NewTransform("parent");
        Transform* child = NewTransform("child", parent);
        parent->SetLocalRotation(AxisAndAngleToQuaternion(Vector3f::zAxis, kPI * 0.5F));

        // An axis of length 0.001 is too short to normalise reliably, so both safe forms leave the
        // rotation exactly as it was.
        child->RotateAroundLocalSafe(Vector3f(0, 0.001F, 0), 1.0F);
        child->RotateAroundSafe(Vector3f(0.001F, 0, 0), 1.0F);
        CHECK(child->GetLocalRotation() == Quaternionf::identity());

        // A world axis is the parent's space after the parent's rotation.
        child->RotateAround(Vector3f(0, 1, 0), kPI * 0.5F);
        // The parent's quarter turn about z takes its x axis to world y, so turning about world y
        // is turning about x in the parent's space.
        CHECK(CompareApproximately(AxisAndAngleToQuaternion(Vector3f(1, 0, 0), kPI * 0.5F), child->GetLocalRotation()));
        child->SetLocalRotation(Quaternionf::identity());
        // The axis has length 5 and is normalised first. Half a turn about y is then (0, 1, 0, 0),
        // and the magnitude check shows that the 5 did not leak into the quaternion.
        child->RotateAroundLocalSafe(Vector3f(0, 5, 0), kPI);
        CHECK(CompareApproximately(Quaternionf(0, 1, 0, 0), child->GetLocalRotation()));
        CHECK(CompareApproximately(1.0F, Magnitude(child->GetLocalRotation())));
    }

    TEST_FIXTURE(HierarchyFixture, SetWorldRotationAndScale_ChangesOnlyTheLocalScale)
    {
        Transform* parent = NewTransform("parent");
        Transform* child = NewTransform("child", parent);
        parent->SetLocalScale(Vector3f(2, 2, 2));
        child->SetLocalRotation(AxisAndAngleToQuaternion(Vector3f::yAxis, 0.7F));
        const Quaternionf rotation = child->GetLocalRotation();

        Matrix3x3f wanted;
        QuaternionToMatrix(child->GetRotation(), wanted);
        // The matrix keeps the child's current world rotation and asks for a world scale of (4, 6,
        // 8). Divided by the parent's 2, that leaves a local scale of (2, 3, 4).
        wanted.Scale(Vector3f(4, 6, 8));
        child->SetWorldRotationAndScale(wanted);
        CHECK(child->GetLocalRotation() == rotation);
        CHECK(CompareApproximately(Vector3f(2, 3, 4), child->GetLocalScale()));
        // The new scale must also refresh the type, which was 0 before the call.
        CHECK_EQUAL(2, child->GetLocalTransformType());

        Transform* copy = NewTransform("copy");
        copy->CopyTRSNoNotification(*child);
        CHECK(copy->GetLocalScale() == child->GetLocalScale());
        // The type has to come along with the copied scale. A copy that kept its initial 0 would
        // have its scale left out of matrices.
        CHECK_EQUAL(2, copy->GetLocalTransformType());
    }
}
