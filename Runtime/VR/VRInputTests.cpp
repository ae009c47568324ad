/*
 * Checks the pose arithmetic of VRInput against the engine's own Transform hierarchy. A test sets
 * node poses through the fixture, records an origin transform where it needs one, and then
 * compares the getters with a second transform placed where the combined pose should be. Expected
 * view matrices come from that transform's unscaled world-to-local matrix with z flipped. The
 * later tests use plain numbers instead and cover recording, resetting, eye separation and scaled
 * parents.
 */
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/VR/VRInput.h"

SUITE(VRInputTests)
{
    // Tolerance for the eye separation checks, far below the 0.064 they measure. Vectors,
    // rotations and matrices go through CompareApproximately instead.
    const float epsilon = 1e-5F;

    // Three different components, one of them negative, so that a swapped axis or a lost sign
    // shows up in the comparison.
    const Vector3f kP1(10.0F, -5.0F, 1.0F);
    // All three angles are set, so multiplying rotations in the wrong order or forgetting a
    // conjugate changes the result. Both the code under test and the comparison transforms use
    // this same value.
    Quaternionf R1() { return EulerToQuaternion(Vector3f(90.0F, 180.0F, 45.0F), static_cast<math::RotationOrder>(4)); }

    // Derives from VRInput so that tests can write the protected pose arrays directly, without a
    // device. Each test gets its own fixture object, so it starts with no recorded references and
    // with the nodes at rest.
    class VRInputFixture : public VRInput, public TestFixtureBase
    {
    public:
        // Update is pure virtual in the base, so it must exist here. It does nothing, which leaves
        // the poses exactly as the test set them.
        void Update(unsigned) override {}

        const Vector3f& IPD() const
        {
            // The offset from the left eye to the right one, along x only. Half of it, 0.032, goes
            // to each side of the centre.
            static const Vector3f ipd(0.064F, 0.0F, 0.0F);
            return ipd;
        }

        void SetPoseIdentity()
        {
            for (int node = 0; node < kVRNodeCount; ++node)
            {
                m_LocalPosition[node] = Vector3f::zero;
                m_LocalRotation[node] = Quaternionf::identity();
            }
        }

        // Puts every node at the same pose, then moves nodes 0 and 1 apart. The head keeps exactly
        // kP1 and R1, which is what the comparisons made for it rely on.
        void SetPose1()
        {
            const Quaternionf r1 = R1();
            for (int node = 0; node < kVRNodeCount; ++node)
            {
                m_LocalPosition[node] = kP1;
                m_LocalRotation[node] = r1;
            }
            // The offset is rotated by r1 first, because the eyes lie apart along the head's own x
            // axis and not along the x axis of the tracking space. GetEyeSeparation undoes this
            // rotation to get 0.064 back.
            m_LocalPosition[0] += r1 * (IPD() * -0.5F);
            m_LocalPosition[1] += r1 * (IPD() * 0.5F);
        }

        // Builds a transform with no parent, so its local pose is also its world pose until a test
        // attaches it to something. It is given a game object of its own.
        Transform* MakeTransform(const Vector3f& position, const Quaternionf& rotation)
        {
            Transform* transform = NewTestObject<Transform>(true);
            transform->SetLocalPosition(position);
            transform->SetLocalRotation(rotation);
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(true);
            gameObject->AddComponentInternal(transform);
            return transform;
        }

        // Parent and child both have the pose kP1, R1. The child's world pose is therefore kP1 +
        // R1 × kP1 with rotation R1 × R1, the same composition VRInput makes from a reference and
        // a node pose.
        Transform* MakeTransform1Parent1()
        {
            Transform* child = MakeTransform(kP1, R1());
            Transform* parent = MakeTransform(kP1, R1());
            // Keeping the local position means the child's pose is now read relative to the
            // parent. Keeping the world pose instead would cancel the parent out and leave nothing
            // to test.
            child->SetParent(parent, kLocalPositionStays);
            return child;
        }

        // The child's local pose stays at identity, and only the parent carries the scale of 10.
        // That separates the effect of scale on the view matrix from the effect of a reference
        // pose.
        Transform* MakeTransformIdentityParentScaled()
        {
            Transform* child = MakeTransform(Vector3f::zero, Quaternionf::identity());
            Transform* parent = MakeTransform(Vector3f::zero, Quaternionf::identity());
            child->SetParent(parent, kLocalPositionStays);
            parent->SetLocalScale(Vector3f(10.0F, 10.0F, 10.0F));
            return child;
        }

        // Makes the expected view matrix from a world-to-local one. The flip stands on the left,
        // so it negates the z row, as in GetWorldToCameraMatrix, which starts from the same scale.
        static Matrix4x4f ToCamera(const Matrix4x4f& m)
        {
            Matrix4x4f camera;
            camera.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
            camera *= m;
            return camera;
        }

        // Wraps the output parameter so the call fits inside a CHECK. Scale is left out because
        // GetWorldToCameraMatrix also removes the parent's pose without its scale.
        static Matrix4x4f WorldToLocalNoScale(const Transform* t)
        {
            Matrix4x4f m;
            t->GetWorldToLocalMatrixNoScale(m);
            return m;
        }

        // Moves the origin away from its recorded pose, as tracking would. A getter that read the
        // live transform instead of the record would then return a different result and fail the
        // test.
        static void Move(Transform* origin)
        {
            origin->SetLocalPosition(Vector3f::zero);
            origin->SetLocalRotation(Quaternionf::identity());
        }
    };

    // With no origin and a head at rest, only the z flip is left in the view matrix.
    TEST_FIXTURE(VRInputFixture, SetVRInput_PoseIdentityOriginNone_IsIdentity)
    {
        SetPoseIdentity();
        CHECK(CompareApproximately(Vector3f::zero, GetLocalPosition(kVRNodeHead)));
        CHECK(CompareApproximately(Quaternionf::identity(), GetLocalRotation(kVRNodeHead)));
        CHECK(CompareApproximately(ToCamera(Matrix4x4f::identity), GetWorldToCameraMatrix(kVRNodeHead)));
    }

    // The getters must return the stored head pose unchanged when no origin is passed, and the
    // view matrix must match a transform placed at that pose.
    TEST_FIXTURE(VRInputFixture, SetVRInput_Pose1OriginNone_CheckVsTransform)
    {
        SetPoseIdentity();
        CHECK(CompareApproximately(m_LocalPosition[kVRNodeHead], GetLocalPosition(kVRNodeHead)));
        CHECK(CompareApproximately(m_LocalRotation[kVRNodeHead], GetLocalRotation(kVRNodeHead)));
        Transform* t = MakeTransform(m_LocalPosition[kVRNodeHead], m_LocalRotation[kVRNodeHead]);
        CHECK(CompareApproximately(ToCamera(WorldToLocalNoScale(t)), GetWorldToCameraMatrix(kVRNodeHead)));
    }

    // An identity reference must change nothing: the results equal those of the case with no
    // origin.
    TEST_FIXTURE(VRInputFixture, SetVRInput_PoseIdentityOriginIdentity_IsIdentity)
    {
        SetPoseIdentity();
        Transform* origin = MakeTransform(Vector3f::zero, Quaternionf::identity());
        InsertReferenceTransformIfNecessary(origin);
        CHECK(CompareApproximately(Vector3f::zero, GetLocalPosition(kVRNodeHead, origin)));
        CHECK(CompareApproximately(Quaternionf::identity(), GetLocalRotation(kVRNodeHead, origin)));
        CHECK(CompareApproximately(ToCamera(Matrix4x4f::identity), GetWorldToCameraMatrix(kVRNodeHead, origin)));
    }

    // The head adds nothing here, so the results are the reference pose itself. The origin has no
    // parent, so its world-to-local matrix is also the inverse of the recorded pose.
    TEST_FIXTURE(VRInputFixture, SetVRInput_PoseIdentityOrigin1_CheckVsTransform)
    {
        SetPoseIdentity();
        Transform* origin = MakeTransform(kP1, R1());
        InsertReferenceTransformIfNecessary(origin);
        CHECK(CompareApproximately(origin->GetLocalPosition(), GetLocalPosition(kVRNodeHead, origin)));
        CHECK(CompareApproximately(origin->GetLocalRotation(), GetLocalRotation(kVRNodeHead, origin)));
        CHECK(CompareApproximately(ToCamera(WorldToLocalNoScale(origin)), GetWorldToCameraMatrix(kVRNodeHead, origin)));
    }

    TEST_FIXTURE(VRInputFixture, SetVRInput_PoseIdentityOrigin1Modified_CheckVsTransform)
    {
        SetPoseIdentity();
        Transform* origin = MakeTransform(kP1, R1());
        InsertReferenceTransformIfNecessary(origin);
        Move(origin);
        // The origin now sits at identity, so a second transform has to hold the pose that was
        // recorded.
        Transform* compare = MakeTransform(kP1, R1());
        CHECK(CompareApproximately(compare->GetLocalPosition(), GetLocalPosition(kVRNodeHead, origin)));
        CHECK(CompareApproximately(compare->GetLocalRotation(), GetLocalRotation(kVRNodeHead, origin)));
        CHECK(CompareApproximately(ToCamera(WorldToLocalNoScale(compare)), GetWorldToCameraMatrix(kVRNodeHead, origin)));
    }

    // Here both factors count. The expected values are world poses, since the child stands for the
    // node and its parent for the recorded reference.
    TEST_FIXTURE(VRInputFixture, SetVRInput_Pose1Origin1Modified_CheckVsTransform)
    {
        SetPose1();
        Transform* origin = MakeTransform(kP1, R1());
        InsertReferenceTransformIfNecessary(origin);
        Move(origin);
        Transform* compare = MakeTransform1Parent1();
        CHECK(CompareApproximately(compare->GetPosition(), GetLocalPosition(kVRNodeHead, origin)));
        CHECK(CompareApproximately(compare->GetRotation(), GetLocalRotation(kVRNodeHead, origin)));
        CHECK(CompareApproximately(ToCamera(WorldToLocalNoScale(compare)), GetWorldToCameraMatrix(kVRNodeHead, origin)));
    }

    // kVRNodeCount is the first value past the end of the pose arrays, so it must be answered
    // without reading them.
    TEST_FIXTURE(VRInputFixture, SetVRInput_IdentityInvalidNode_IsIdentity)
    {
        SetPoseIdentity();
        CHECK(CompareApproximately(Vector3f::zero, GetLocalPosition(kVRNodeCount)));
        CHECK(CompareApproximately(Quaternionf::identity(), GetLocalRotation(kVRNodeCount)));
        CHECK(CompareApproximately(ToCamera(Matrix4x4f::identity), GetWorldToCameraMatrix(kVRNodeCount)));
    }

    // The position and rotation getters drop the origin for an invalid node, but the view matrix
    // does not. It leaves out the node pose and still applies the recorded reference, so it is
    // compared with a transform at kP1, R1.
    TEST_FIXTURE(VRInputFixture, SetVRInput_Pose1Origin1ModifiedInvalidNode_IsCorrect)
    {
        SetPose1();
        Transform* origin = MakeTransform(kP1, R1());
        InsertReferenceTransformIfNecessary(origin);
        Move(origin);
        Transform* compare = MakeTransform(kP1, R1());
        CHECK(CompareApproximately(Vector3f::zero, GetLocalPosition(kVRNodeCount, origin)));
        CHECK(CompareApproximately(Quaternionf::identity(), GetLocalRotation(kVRNodeCount, origin)));
        CHECK(CompareApproximately(ToCamera(WorldToLocalNoScale(compare)), GetWorldToCameraMatrix(kVRNodeCount, origin)));
    }

    // The position and rotation getters stay in the space of the origin's parent, so they are
    // compared with local values. Only the view matrix goes on to world space and takes the
    // parent's pose into account.
    TEST_FIXTURE(VRInputFixture, SetVRInput_PoseIdentityOrigin1Parent1_CheckVsTransform)
    {
        SetPoseIdentity();
        Transform* origin = MakeTransform1Parent1();
        InsertReferenceTransformIfNecessary(origin);
        Transform* compare = MakeTransform1Parent1();
        CHECK(CompareApproximately(compare->GetLocalPosition(), GetLocalPosition(kVRNodeHead, origin)));
        CHECK(CompareApproximately(compare->GetLocalRotation(), GetLocalRotation(kVRNodeHead, origin)));
        CHECK(CompareApproximately(ToCamera(WorldToLocalNoScale(compare)), GetWorldToCameraMatrix(kVRNodeHead, origin)));
    }

    TEST_FIXTURE(VRInputFixture, SetVRInput_Pose1OriginIdentityParentScaled_CheckVsTransform)
    {
        SetPose1();
        Transform* origin = MakeTransformIdentityParentScaled();
        InsertReferenceTransformIfNecessary(origin);
        Transform* compare = MakeTransform(kP1, R1());
        CHECK(CompareApproximately(compare->GetLocalPosition(), GetLocalPosition(kVRNodeHead, origin)));
        CHECK(CompareApproximately(compare->GetLocalRotation(), GetLocalRotation(kVRNodeHead, origin)));
        // The getters above ignore the parent's scale, while the view matrix applies it to the
        // translation. The expected position becomes (100, -50, 10), and the rotation stays as it
        // was.
        compare->SetLocalPosition(Scale(compare->GetLocalPosition(), origin->GetParent()->GetWorldScaleLossy()));
        CHECK(CompareApproximately(ToCamera(WorldToLocalNoScale(compare)), GetWorldToCameraMatrix(kVRNodeHead, origin)));
    }

    TEST_FIXTURE(VRInputFixture, ResetReferenceTransforms_Pose1_BecomesIdentity)
    {
        SetPose1();
        Transform* origin = MakeTransform(kP1, R1());
        InsertReferenceTransformIfNecessary(origin);
        Transform* compare = MakeTransform1Parent1();
        CHECK(CompareApproximately(compare->GetPosition(), GetLocalPosition(kVRNodeHead, origin)));
        CHECK(CompareApproximately(compare->GetRotation(), GetLocalRotation(kVRNodeHead, origin)));
        CHECK(CompareApproximately(ToCamera(WorldToLocalNoScale(compare)), GetWorldToCameraMatrix(kVRNodeHead, origin)));

        // Forgets the origin's record and puts the nodes at rest, so the next three checks see the
        // same results as a new object.
        ResetAllReferenceTransforms();
        CHECK(CompareApproximately(Vector3f::zero, GetLocalPosition(kVRNodeHead)));
        CHECK(CompareApproximately(Quaternionf::identity(), GetLocalRotation(kVRNodeHead)));
        CHECK(CompareApproximately(ToCamera(Matrix4x4f::identity), GetWorldToCameraMatrix(kVRNodeHead)));

        // The nodes are posed again but the origin is not recorded again. Passing it now finds no
        // entry, so the head pose comes back alone, without the second kP1 and R1 that were
        // included before the reset.
        SetPose1();
        compare = MakeTransform(kP1, R1());
        CHECK(CompareApproximately(compare->GetPosition(), GetLocalPosition(kVRNodeHead, origin)));
        CHECK(CompareApproximately(compare->GetRotation(), GetLocalRotation(kVRNodeHead, origin)));
        CHECK(CompareApproximately(ToCamera(WorldToLocalNoScale(compare)), GetWorldToCameraMatrix(kVRNodeHead, origin)));
    }

    // Measures the separation first, then rebuilds both eyes out of transforms and checks that
    // their world poses agree with the stored node poses.
    TEST_FIXTURE(VRInputFixture, SetVRInput_Pose1_CheckEyeSeparation)
    {
        SetPose1();
        CHECK_CLOSE(GetEyeSeparation(), IPD().x, epsilon);
        Transform* eyes[2];
        for (int i = 0; i < 2; ++i)
        {
            Transform* parent = MakeTransform(kP1, R1());
            eyes[i] = MakeTransform(Vector3f::zero, Quaternionf::identity());
            eyes[i]->SetParent(parent, kLocalPositionStays);
            // Gives x = 0.064 × -0.5 = -0.032 for eye 0 and +0.032 for eye 1. Under a parent at
            // kP1, R1 this is the same pose that SetPose1 stores for that eye.
            eyes[i]->SetLocalPosition(IPD() * (static_cast<float>(i) - 0.5F));
        }
        CHECK_CLOSE(GetEyeSeparation(),
                    static_cast<double>(std::fabs(eyes[1]->GetLocalPosition().x - eyes[0]->GetLocalPosition().x)), epsilon);
        for (int i = 0; i < 2; ++i)
        {
            CHECK(CompareApproximately(eyes[i]->GetPosition(), GetLocalPosition(static_cast<VRNode>(i))));
            CHECK(CompareApproximately(eyes[i]->GetRotation(), GetLocalRotation(static_cast<VRNode>(i))));
            CHECK(CompareApproximately(ToCamera(WorldToLocalNoScale(eyes[i])), GetWorldToCameraMatrix(static_cast<VRNode>(i))));
        }
    }

    // Values that are not nodes never index the pose arrays, whatever the origin.
    TEST_FIXTURE(VRInputFixture, NonNodeValues_GiveZeroAndIdentity)
    {
        SetPose1();
        Transform* origin = MakeTransform(kP1, R1());
        InsertReferenceTransformIfNecessary(origin);
        const int values[] = {-1, 4, 7, 1 << 30, -(1 << 30)};
        for (int value : values)
        {
            // The cast gives both list entries the same type, which the loop needs to deduce its
            // element type from a braced list.
            for (Transform* t : {static_cast<Transform*>(nullptr), origin})
            {
                CHECK(CompareApproximately(Vector3f::zero, GetLocalPosition(value, t)));
                CHECK(CompareApproximately(Quaternionf::identity(), GetLocalRotation(value, t)));
            }
            // Checked without an origin only: with one, the recorded reference would still enter
            // the matrix and the result would not be the plain flip.
            CHECK(CompareApproximately(ToCamera(Matrix4x4f::identity), GetWorldToCameraMatrix(value)));
        }
    }

    TEST_FIXTURE(VRInputFixture, TrackedHead_IsAddedToTheReferencePose)
    {
        Transform* camera = MakeTransform(Vector3f(0.0F, 0.0F, 1.0F), Quaternionf::identity());
        m_LocalPosition[kVRNodeHead] = Vector3f(0.0F, 0.1F, 0.0F);
        // Before insertion the camera has no entry: the identity reference stands in.
        CHECK(CompareApproximately(Vector3f(0.0F, 0.1F, 0.0F), GetLocalPosition(kVRNodeHead, camera)));
        InsertReferenceTransformIfNecessary(camera);
        CHECK(CompareApproximately(Vector3f(0.0F, 0.1F, 1.0F), GetLocalPosition(kVRNodeHead, camera)));
    }

    // Reset must return the pose from the first insertion, not the one tracking left behind.
    TEST_FIXTURE(VRInputFixture, Reset_RestoresThePoseRecordedAtFirstInsertion)
    {
        const Vector3f recordedPosition(1.0F, 2.0F, 3.0F);
        const Quaternionf recordedRotation = R1();
        Transform* camera = MakeTransform(recordedPosition, recordedRotation);
        InsertReferenceTransformIfNecessary(camera);
        // Tracking moves the camera; a second insertion must not record the moved pose.
        camera->SetLocalPosition(Vector3f(-4.0F, 5.0F, 6.0F));
        camera->SetLocalRotation(Quaternionf::identity());
        InsertReferenceTransformIfNecessary(camera);
        CHECK(CompareApproximately(recordedPosition, GetReferenceTransform(camera).position));

        SetPose1();
        ResetAllReferenceTransforms();
        // The position is stored and written back without arithmetic, so it is compared exactly.
        CHECK_EQUAL(recordedPosition.x, camera->GetLocalPosition().x);
        CHECK_EQUAL(recordedPosition.y, camera->GetLocalPosition().y);
        CHECK_EQUAL(recordedPosition.z, camera->GetLocalPosition().z);
        CHECK(CompareApproximately(recordedRotation, camera->GetLocalRotation()));
        // The map is empty and the nodes are back at rest.
        CHECK(CompareApproximately(Vector3f::zero, GetReferenceTransform(camera).position));
        // Both terms of the sum are zero now: the missing entry gives an identity reference and
        // the head is at rest.
        CHECK(CompareApproximately(Vector3f::zero, GetLocalPosition(kVRNodeHead, camera)));
    }

    // The map may outlive a transform it names. Reset has to pass over such an entry and still
    // restore the others.
    TEST_FIXTURE(VRInputFixture, Reset_SkipsTransformsThatAreGone)
    {
        Transform* kept = MakeTransform(kP1, R1());
        // Created with false, unlike the other transforms, because this test destroys the object
        // itself.
        Transform* gone = NewTestObject<Transform>(false);
        InsertReferenceTransformIfNecessary(gone);
        InsertReferenceTransformIfNecessary(kept);
        DestroySingleObject(gone);
        // Moves the surviving transform off its recorded pose, since otherwise the final check
        // would pass even if nothing were restored.
        kept->SetLocalPosition(Vector3f::zero);
        ResetAllReferenceTransforms();
        CHECK(CompareApproximately(kP1, kept->GetLocalPosition()));
    }

    // Turning both eyes together must leave the distance unchanged. At a yaw of 90 degrees the
    // offsets lie along z, so comparing the raw x values would give about 0 instead of 0.064.
    TEST_FIXTURE(VRInputFixture, EyeSeparation_IgnoresACommonYaw)
    {
        const float yaws[] = {0.0F, 30.0F, 90.0F, 180.0F, -135.0F};
        for (float yaw : yaws)
        {
            // The angle is converted from degrees to radians before the call.
            const Quaternionf turn = EulerToQuaternion(Vector3f(0.0F, yaw * 3.14159265F / 180.0F, 0.0F));
            m_LocalPosition[kVRNodeLeftEye] = turn * Vector3f(-0.032F, 0.0F, 0.0F);
            m_LocalPosition[kVRNodeRightEye] = turn * Vector3f(0.032F, 0.0F, 0.0F);
            m_LocalRotation[kVRNodeLeftEye] = turn;
            m_LocalRotation[kVRNodeRightEye] = turn;
            CHECK_CLOSE(0.064F, GetEyeSeparation(), epsilon);
        }
    }

    // Follows one translation through by hand. The head at (1, 2, 3) gives (-1, -2, -3), the z
    // flip makes it (-1, -2, 3), and the parent's scale of 2 makes it (-2, -4, 6).
    TEST_FIXTURE(VRInputFixture, ScaledParent_ScalesTheCameraTranslation)
    {
        Transform* camera = MakeTransform(Vector3f::zero, Quaternionf::identity());
        Transform* parent = MakeTransform(Vector3f::zero, Quaternionf::identity());
        camera->SetParent(parent, kLocalPositionStays);
        parent->SetLocalScale(Vector3f(2.0F, 2.0F, 2.0F));
        InsertReferenceTransformIfNecessary(camera);
        m_LocalPosition[kVRNodeHead] = Vector3f(1.0F, 2.0F, 3.0F);
        const Matrix4x4f m = GetWorldToCameraMatrix(kVRNodeHead, camera);
        CHECK(CompareApproximately(Vector3f(-2.0F, -4.0F, 6.0F), m.GetPosition()));
    }
}

