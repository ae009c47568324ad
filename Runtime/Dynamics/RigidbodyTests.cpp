/*
 * Builds objects with bodies and colliders, changes them through their setters, steps the scene
 * and compares body, shape and transform with the expected state. Covered are mass and inertia,
 * constraints, stored forms, kinematic movement, sleeping and the write-back of simulated poses to
 * transforms. The write-back tests share two helpers that work as a pair: one checks a transform's
 * changed flag against its body's sleep state after a step, the other lowers the flags before the
 * next step. Another helper simulates one large scene and reduces it to a hash, so that a run on
 * job workers can be compared with one on the main thread.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include <vector>
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/testing/RecordedFrames.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Testing/StateHash.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <limits>

namespace
{
    // A body as the first version stored it: one switch for all rotations.
    struct StoredBodyVersion1
    {
        float mass = 2.0F;
        bool freezeRotation = true;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The version goes first, so that the reader knows to convert the fields that follow.
            transfer.SetVersion(1);
            transfer.Transfer(mass, "m_Mass");
            transfer.Transfer(freezeRotation, "m_FreezeRotation");
            transfer.Align();
        }
    };

    struct StoredBodyVersion2
    {
        // Equals 66, which differs from the 112 and the 0 that the earlier reads leave behind, so
        // a read that changed nothing would show.
        int constraints = 2 | 64;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            transfer.Transfer(constraints, "m_Constraints");
        }
    };
}

namespace RigidbodyTestsDetail
{
    // After a step, each dynamic body's transform was written exactly when the body is awake, and every awake body's
    // transform is at its pose.
    void CheckWrittenExactlyWhenAwake(const std::string& row, const std::vector<Norvo::GameObject*>& objects)
    {
        for (Norvo::GameObject* object : objects)
        {
            // Null for an object without a body, such as one whose body component was destroyed
            // while the object itself stayed in the list. Those and inactive objects are skipped.
            const Rigidbody* body = static_cast<Rigidbody*>(object->QueryComponentImplementation(Rigidbody::kClassID));
            if (body == nullptr || !object->IsActive())
                continue;
            const Transform& transform = *object->GetTransformPtr();
            const bool awake = !body->IsSleeping();
            // Goes into both strings of the comparison, so a failure names the row and the object.
            const std::string label = row + " " + object->GetName();
            // A kinematic body following its transform is passed by: its pose is where the transform is already.
            if (!body->GetIsKinematic())
                CHECK_EQUAL(label + (awake ? " written" : " left"),
                            label + (transform.GetChangedFlag() ? " written" : " left"));
            // Checked for kinematic bodies too, as long as they are awake. A sleeping body is held
            // to its flag alone.
            if (awake)
                CHECK(CompareApproximately(body->GetPosition(), transform.GetPosition(), 1e-4F));
        }
    }

    // Has to run after any setup or change and again after each checked step. The flag stays up
    // until it is lowered, so one left from creation or from an earlier step would read as a write
    // by the next one.
    void LowerChangedFlags(const std::vector<Norvo::GameObject*>& objects)
    {
        for (Norvo::GameObject* object : objects)
            object->GetTransformPtr()->SetChangedFlag(false);
    }

    // Stacks of two boxes apart on a grid, many of them toppling, and balls
    // thrown between them: islands of their own, several groups of them a
    // step. Stepped, hashed by their Transforms, and destroyed; with
    // `profiled`, the last step is recorded as a frame of its own.
    uint64_t StepStacksApart(ColliderTestFixture& fixture, bool profiled)
    {
        std::vector<Norvo::GameObject*> made;
        // With a height of 1 and its centre at -0.5, the ground's top lies at y = 0, where the
        // lower boxes, centred at 0.5, stand from the start.
        Norvo::GameObject& ground = fixture.NewObject("Ground", Vector3f(0, -0.5F, 0), nullptr, "BoxCollider", nullptr);
        ColliderTestFixture::Get<BoxCollider>(ground).SetSize(Vector3f(80, 1, 80));
        made.push_back(&ground);
        for (int x = 0; x < 14; ++x)
            for (int z = 0; z < 14; ++z)
            {
                // Runs from -21 to 3 * 13 - 21 = 18 on both axes, well within the ground's 40 to
                // each side. At 3 apart, unit boxes leave a gap of 2 between neighbours.
                const Vector3f at(3.0F * float(x) - 21.0F, 0.5F, 3.0F * float(z) - 21.0F);
                made.push_back(&fixture.NewObject("Lower", at, nullptr, "Rigidbody", "BoxCollider", nullptr));
                // The offsets repeat as 0, 0.15, 0.3, 0.45 and 0.6. At 0.6 the upper box has its
                // centre beyond the lower one's edge at 0.5, so it tips over, while smaller
                // offsets leave it supported.
                const Vector3f above(at.x + 0.15F * float((x + z) % 5), 1.5F, at.z);
                made.push_back(&fixture.NewObject("Upper", above, nullptr, "Rigidbody", "BoxCollider", nullptr));
            }
        for (int i = 0; i < 10; ++i)
        {
            // The balls start in a row at z = 22.5, past the last stacks at 18, and head back
            // towards the grid with a different sideways speed each.
            Norvo::GameObject& ball = fixture.NewObject("Ball", Vector3f(3.0F * float(i) - 15.0F, 2.0F, 22.5F), nullptr,
                                                        "Rigidbody", "SphereCollider", nullptr);
            ColliderTestFixture::Get<Rigidbody>(ball).SetVelocity(Vector3f(0.5F * float(i), 0, -1.0F));
            made.push_back(&ball);
        }
        // Nine steps here and one below make ten in both modes, so the profiled run simulates
        // exactly what the other does.
        fixture.Step(9);
        NorvoProfiler& profiler = NorvoProfiler::Get();
        if (profiled)
        {
            // Old frames are dropped and recording is switched on before the frame opens, so the
            // recorded frame holds the last step and not the nine before it.
            profiler.ResetForTests();
            profiler.SetEnabled(true);
            NorvoProfiler::StartNewFrame(kModePlaying);
        }
        fixture.Step(1);
        if (profiled)
            NorvoProfiler::RecordPreviousFrame(kModePlaying);
        StateHash hash;
        // Objects are added in the order they were made, which is the same in each run. The values
        // go in as they are, without a tolerance, so a difference in the last bit of one float is
        // enough to change the hash.
        for (Norvo::GameObject* object : made)
        {
            const Vector3f position = object->GetTransformPtr()->GetPosition();
            const Quaternionf rotation = object->GetTransformPtr()->GetRotation();
            hash.Add(position.x).Add(position.y).Add(position.z);
            hash.Add(rotation.x).Add(rotation.y).Add(rotation.z).Add(rotation.w);
        }
        // The ground goes too. The second run must start from the same empty scene, or leftovers
        // of the first would collide with its bodies.
        for (Norvo::GameObject* object : made)
            DestroyGameObjectHierarchy(*object);
        return hash.Value();
    }
}

SUITE(RigidbodyTests)
{
    TEST_FIXTURE(ColliderTestFixture, IslandsApart_SolvedOnTheJobWorkers_EndAsOnTheMainThreadAlone)
    {
        uint64_t onWorkers = 0;
        {
            // Lives in its own block, so the four workers are gone before the system without
            // workers is made.
            JobSystemForTests jobs(4);
            onWorkers = RigidbodyTestsDetail::StepStacksApart(*this, false);
        }
        // Without workers the main thread solves every group itself, inside the step.
        JobSystemForTests jobs(0);
        // This run is the profiled one: with no workers, the solving shows up among the main
        // thread's samples, where it can be counted.
        CHECK_EQUAL(onWorkers, RigidbodyTestsDetail::StepStacksApart(*this, true));
        NorvoProfiler& profiler = NorvoProfiler::Get();
        const ProfilerFrameData* recorded = profiler.GetCurrentFrame();
        REQUIRE CHECK(recorded != nullptr && !recorded->m_Threads.empty());
        const std::vector<ProfilerSample>& samples = recorded->m_Threads[0].m_Samples;
        const int step = profilertest::FindSample(samples, "PhysX.Scene.simulate");
        // A negative index means that the sample was not found. It must not reach the unsigned
        // conversions below, so the test stops here.
        REQUIRE CHECK(step >= 0);
        // Gives the index just past the step and everything nested in it, which limits the count
        // below to groups solved inside the step.
        const uint32_t stepEnd = SkipSampleRecurse(samples.data(), uint32_t(samples.size()), uint32_t(step));
        // With a single group there would be nothing to share out, and equal hashes would prove
        // little about the workers.
        CHECK(profilertest::CountSamples(samples, "PhysX.Scene.solveIslandGroup", uint32_t(step), stepEnd) >= 3);
        // Clears the recording switched on by the profiled run. It comes last because `recorded`
        // and `samples` refer to the profiler's own data.
        profilertest::ResetProfiler();
    }

    TEST_FIXTURE(ColliderTestFixture, DroppedSphere_FallsAsSemiImplicitEulerPredicts)
    {
        Norvo::GameObject& ball = NewObject("Ball", Vector3f(0, 10, 0), nullptr, "Rigidbody", "SphereCollider", nullptr);
        Step(50, 0.02F);
        Vector3f position = ball.GetTransformPtr()->GetPosition();
        // Velocity is updated before position, so step n falls n * 9.81 * 0.02 * 0.02. The sum of
        // 1 to 50 is 1275, and 10 - 1275 * 0.0004 * 9.81 = 4.9969. Moving before updating the
        // velocity would end at about 5.193.
        CHECK_CLOSE(4.9969F, position.y, 1e-4F);
        CHECK_CLOSE(0.0F, position.x, 1e-6F);
        // Fifty steps of 0.02 s make one second, so the speed equals gravity's 9.81, with no drag
        // taken off.
        CHECK_CLOSE(-9.81F, Get<Rigidbody>(ball).GetVelocity().y, 1e-3F);
    }

    TEST_FIXTURE(ColliderTestFixture, SetMass_ClampsIntoItsRangeAndTheActorGetsTheStoredValue)
    {
        Rigidbody& body = Get<Rigidbody>(NewObject("Body", Vector3f::zero, nullptr, "Rigidbody", "BoxCollider", nullptr));
        struct Case
        {
            // Values outside 1e-7 to 1e9 end at the nearer limit. NaN, which fails each ordered
            // comparison, must end at the lower limit and not slip through.
            float mass, expected;
        } cases[] = {{0.0F, 1e-7F}, {2e9F, 1e9F}, {-3.0F, 1e-7F}, {std::numeric_limits<float>::quiet_NaN(), 1e-7F}, {4.0F, 4.0F}};
        for (const Case& c : cases)
        {
            body.SetMass(c.mass);
            // The stored mass and the actor's are separate values, and here both must hold the
            // clamped one. The density below drives them apart.
            CHECK_EQUAL(c.expected, body.GetStoredMass());
            CHECK_EQUAL(c.expected, body.GetMass());
        }
        // A density gives the actor the unit box's mass; the stored mass stays.
        body.SetDensity(2.0F);
        // Density 2 times the unit box's volume of 1 gives 2.
        CHECK_CLOSE(2.0F, body.GetMass(), 1e-5F);
        CHECK_EQUAL(4.0F, body.GetStoredMass());
    }

    TEST_FIXTURE(ColliderTestFixture, SetInertiaTensor_RefusesAZeroComponentAndKeepsTheOldTensor)
    {
        Rigidbody& body = Get<Rigidbody>(NewObject("Body", Vector3f::zero, nullptr, "Rigidbody", "BoxCollider", nullptr));
        // A valid tensor with three different values comes first, so the check below can tell that
        // every component was kept.
        body.SetInertiaTensor(Vector3f(2, 3, 4));
        logtest::LogCapture capture;
        // One zero among good values is enough to refuse the whole vector; the 1s beside it are
        // not taken either.
        body.SetInertiaTensor(Vector3f(1, 0, 1));
        CHECK(capture.Text().find("Inertia tensor must be larger then zero in all coordinates.") != std::string::npos);
        CHECK(body.GetInertiaTensor() == Vector3f(2, 3, 4));
        // Setting a tensor by hand leaves the automatic one off, and the refused call does not
        // turn it back on.
        CHECK(!body.GetAutoInertiaTensor());
    }

    TEST_FIXTURE(ColliderTestFixture, StoredConstraints_FirstVersionFreezeRotationBecomes112)
    {
        // The same object takes all three reads, so each must replace what the one before it left:
        // 112, then 0, then 66.
        Rigidbody* body = NewTestObject<Rigidbody>(true);
        StoredBodyVersion1 frozen;
        ReadStoredFormSafely(frozen, "Rigidbody", *body);
        // 112 is 16 + 32 + 64: the single switch turns into three bits of the constraint mask.
        CHECK_EQUAL(112, body->GetConstraints());
        CHECK_EQUAL(2.0F, body->GetStoredMass());

        StoredBodyVersion1 free;
        // A switch that is off has to clear the bits the first read set, not merely add none.
        free.freezeRotation = false;
        ReadStoredFormSafely(free, "Rigidbody", *body);
        CHECK_EQUAL(0, body->GetConstraints());

        StoredBodyVersion2 current;
        ReadStoredFormSafely(current, "Rigidbody", *body);
        CHECK_EQUAL(2 | 64, body->GetConstraints());
    }

    TEST_FIXTURE(ColliderTestFixture, KinematicBody_FollowsItsTransformAndIgnoresGravity)
    {
        Norvo::GameObject& platform = NewObject("Platform", Vector3f(0, 5, 0), nullptr, "Rigidbody", "BoxCollider", nullptr);
        Rigidbody& body = Get<Rigidbody>(platform);
        body.SetIsKinematic(true);
        Step(10);
        CHECK_CLOSE(5.0F, platform.GetTransformPtr()->GetPosition().y, 1e-6F);
        CHECK_CLOSE(5.0F, body.GetPosition().y, 1e-6F);

        // Moving the transform gives the kinematic body a new target, which the next step brings
        // it to.
        platform.GetTransformPtr()->SetPosition(Vector3f(3, 5, 0));
        CHECK(body.GetKinematicFollowsTransform());
        Step(1);
        CHECK_CLOSE(3.0F, body.GetPosition().x, 1e-5F);
        CHECK_CLOSE(3.0F, platform.GetTransformPtr()->GetPosition().x, 1e-6F);

        // Back to dynamic: gravity acts again.
        body.SetIsKinematic(false);
        // Following the transform is a state of kinematic bodies, so it must end along with that
        // mode.
        CHECK(!body.GetKinematicFollowsTransform());
        Step(5);
        CHECK(platform.GetTransformPtr()->GetPosition().y < 5.0F);
    }

    TEST_FIXTURE(ColliderTestFixture, SettingTheSameKinematicStateOrDetectionModeKeepsTheShapes)
    {
        Norvo::GameObject& box = NewObject("Box", Vector3f::zero, nullptr, "Rigidbody", "BoxCollider", nullptr);
        Rigidbody& body = Get<Rigidbody>(box);
        // The address stands for the shape's identity: setting a value that is already in force
        // must not build a new shape.
        physicssdk::Shape* shape = Get<BoxCollider>(box).GetShape();
        body.SetIsKinematic(false);
        body.SetCollisionDetectionMode(0);
        body.SetDetectCollisions(true);
        CHECK(Get<BoxCollider>(box).GetShape() == shape);

        // A real change may replace the shape, so from here on it is fetched anew instead of read
        // through `shape`.
        body.SetCollisionDetectionMode(2);
        REQUIRE CHECK(Get<BoxCollider>(box).GetShape() != nullptr);
        // Mode 2 sets both continuous flags beside the dynamic one. The equality also rules out
        // any further bit, such as the disabled one.
        CHECK_EQUAL(uint32_t(kFilterDynamicActor | kFilterContinuous | kFilterContinuousDynamic),
                    Get<BoxCollider>(box).GetShape()->getSimulationFilterData().word2);
        body.SetDetectCollisions(false);
        // Turning collisions off marks the shape as disabled in its filter data; the shape itself
        // still exists.
        CHECK((Get<BoxCollider>(box).GetShape()->getSimulationFilterData().word2 & kFilterDisabled) != 0);
    }

    TEST_FIXTURE(ColliderTestFixture, TriggerOnlyBody_GetsUnitInertiaAtItsOrigin)
    {
        Norvo::GameObject& box = NewObject("Box", Vector3f::zero, nullptr, "Rigidbody", "BoxCollider", nullptr);
        Rigidbody& body = Get<Rigidbody>(box);
        BoxCollider& collider = Get<BoxCollider>(box);
        // The moved collider and the hand-set centre of mass both point away from the origin, so
        // the zero expected below cannot come from either of them.
        collider.SetCenter(Vector3f(1, 0, 0));
        body.SetCenterOfMass(Vector3f(0, 2, 0));
        // As a trigger, the body's one collider no longer counts towards its mass properties,
        // which leaves nothing to compute from. Centre and inertia then fall back to fixed values.
        collider.SetIsTrigger(true);
        CHECK(body.GetCenterOfMass() == Vector3f::zero);
        CHECK(body.GetInertiaTensor() == Vector3f::one);
    }

    TEST_FIXTURE(ColliderTestFixture, HandSetCentreOfMass_SurvivesColliderChangesUntilReset)
    {
        Norvo::GameObject& box = NewObject("Box", Vector3f::zero, nullptr, "Rigidbody", "BoxCollider", nullptr);
        Rigidbody& body = Get<Rigidbody>(box);
        body.SetCenterOfMass(Vector3f(0, 2, 0));
        // Changing the collider would move a computed centre of mass to (1, 0, 0); the one set by
        // hand must stay.
        Get<BoxCollider>(box).SetCenter(Vector3f(1, 0, 0));
        CHECK(CompareApproximately(Vector3f(0, 2, 0), body.GetCenterOfMass(), 1e-5F));
        // Hands the centre back to the colliders, so the box's own centre, moved earlier, now
        // shows.
        body.ResetCenterOfMass();
        CHECK(CompareApproximately(Vector3f(1, 0, 0), body.GetCenterOfMass(), 1e-5F));
    }

    TEST_FIXTURE(ColliderTestFixture, FreezePositionY_HoldsTheBodyWhereItsTransformWas)
    {
        Norvo::GameObject& box = NewObject("Box", Vector3f(0, 3, 0), nullptr, "Rigidbody", "BoxCollider", nullptr);
        Rigidbody& body = Get<Rigidbody>(box);
        // Gravity stays on, so without the constraint the body would fall during the ten steps.
        body.SetConstraints(kFreezePositionY);
        body.SetVelocity(Vector3f(1, 0, 0));
        Step(10);
        CHECK_CLOSE(3.0F, box.GetTransformPtr()->GetPosition().y, 1e-5F);
        CHECK_CLOSE(0.0F, body.GetVelocity().y, 1e-6F);
        // The other axes stay free: 1 unit a second over 10 * 0.02 s gives about 0.2.
        CHECK(box.GetTransformPtr()->GetPosition().x > 0.1F);
    }

    TEST_FIXTURE(ColliderTestFixture, FreezeRotation_ZeroesThatInertiaOnceAndReleasingRestoresIt)
    {
        Rigidbody& body = Get<Rigidbody>(NewObject("Box", Vector3f::zero, nullptr, "Rigidbody", "BoxCollider", nullptr));
        // Read before freezing, since the frozen tensor no longer holds the x value that releasing
        // must bring back.
        Vector3f computed = body.GetInertiaTensor();
        body.SetConstraints(kFreezeRotationX);
        // Zero on an axis means that torque cannot turn the body about it. The other axes keep
        // their computed values.
        CHECK_EQUAL(0.0F, body.GetInertiaTensor().x);
        CHECK_EQUAL(computed.y, body.GetInertiaTensor().y);
        body.SetConstraints(0);
        CHECK(CompareApproximately(computed, body.GetInertiaTensor(), 1e-6F));
    }

    TEST_FIXTURE(ColliderTestFixture, InactiveBody_HasAnActorOutsideTheSceneAndActivationKeepsItsState)
    {
        Norvo::GameObject& parent = NewObject("Parent", Vector3f::zero, nullptr, "Rigidbody", nullptr);
        // The collider sits on a child, so the test also covers shapes that reach the body through
        // the hierarchy.
        Norvo::GameObject& child = NewObject("Child", Vector3f(0, 0, 2), &parent, "SphereCollider", nullptr);
        Rigidbody& body = Get<Rigidbody>(parent);
        body.SetUseGravity(false);
        body.SetVelocity(Vector3f(2, 0, 3));
        // Frozen after the velocity was given, so its x part of 2 must be gone by the time it is
        // read.
        body.SetConstraints(kFreezePositionX);
        body.SetCenterOfMass(Vector3f(0, 1, 0));
        body.SetInertiaTensor(Vector3f(2, 3, 4));
        body.SetSolverIterationCount(12);
        body.SetSleepThreshold(0.25F);

        // Takes the actor out of the scene but keeps it alive, which is what lets the hand-set
        // state last. The child goes inactive with its parent and loses its shape.
        parent.Deactivate(Norvo::kDeactivateNormal);
        REQUIRE CHECK(body.GetActor() != nullptr);
        CHECK(!body.IsActorInScene());
        CHECK(Get<SphereCollider>(child).GetShape() == nullptr);

        parent.Activate();
        CHECK(body.IsActorInScene());
        // The child's shape was dropped, so its link to the body has to be made again on
        // activation.
        CHECK(Get<SphereCollider>(child).GetRigidbody() == &body);
        // Frozen axes lose their velocity; everything hand-set stays.
        CHECK(CompareApproximately(Vector3f(0, 0, 3), body.GetVelocity(), 1e-6F));
        CHECK(CompareApproximately(Vector3f(0, 1, 0), body.GetCenterOfMass(), 1e-6F));
        CHECK(body.GetInertiaTensor() == Vector3f(2, 3, 4));
        CHECK_EQUAL(12, body.GetSolverIterationCount());
        CHECK_EQUAL(0.25F, body.GetSleepThreshold());
    }

    TEST_FIXTURE(ColliderTestFixture, PhysicsInterface_MovesRealBodiesAndSizesRealCapsules)
    {
        Norvo::GameObject& pill = NewObject("Pill", Vector3f::zero, nullptr, "Rigidbody", "CapsuleCollider", nullptr);
        PhysicsModule physics;
        RigidBodyState state;
        state.position = Vector3f(1, 2, 3);
        state.rotation = AxisAndAngleToQuaternion(Vector3f::yAxis, 0.5F);
        state.velocity = Vector3f(0, 0, 4);
        state.angularVelocity = Vector3f(0, 1, 0);
        physics.SetRigidBodyState(Get<Rigidbody>(pill), state);
        RigidBodyState read;
        // Read back without a step, so the values must come through exactly as set, apart from
        // rounding.
        physics.GetRigidBodyState(Get<Rigidbody>(pill), read);
        CHECK(CompareApproximately(state.position, read.position, 1e-6F));
        CHECK(CompareApproximately(state.rotation, read.rotation, 1e-6F));
        CHECK(CompareApproximately(state.velocity, read.velocity, 1e-6F));
        CHECK(CompareApproximately(state.angularVelocity, read.angularVelocity, 1e-6F));

        // Primitive creation stretches capsules to height 2 through it.
        CapsuleCollider& capsule = Get<CapsuleCollider>(pill);
        physics.CapsuleColliderSetHeight(capsule, 2.0F);
        CHECK_EQUAL(2.0F, capsule.GetHeight());
        // The y value is half the straight part between the round ends: half the height less the
        // radius, 2 / 2 - 0.5 = 0.5.
        CHECK_EQUAL(0.5F, ShapeCapsuleRadiusAndHalfHeight(*capsule.GetShape()).y);
        // Anything else is left alone.
        physics.CapsuleColliderSetHeight(Get<Rigidbody>(pill), 5.0F);
        CHECK_EQUAL(2.0F, capsule.GetHeight());
    }

    TEST_FIXTURE(ColliderTestFixture, StackedBoxes_RestOnAStaticGroundAndFallAsleep)
    {
        Norvo::GameObject& ground = NewObject("Ground", Vector3f(0, -0.5F, 0), nullptr, "BoxCollider", nullptr);
        Get<BoxCollider>(ground).SetSize(Vector3f(20, 1, 20));
        Norvo::GameObject& lower = NewObject("Lower", Vector3f(0, 0.5F, 0), nullptr, "Rigidbody", "BoxCollider", nullptr);
        // Its centre is 0.2 off the lower one's, well inside the 0.5 to the edge, so the stack
        // stands.
        Norvo::GameObject& upper = NewObject("Upper", Vector3f(0.2F, 1.5F, 0), nullptr, "Rigidbody", "BoxCollider", nullptr);
        // Two seconds in which small overlaps settle; the tolerances allow for the boxes sinking
        // slightly into each other.
        Step(100);
        CHECK_CLOSE(0.5F, lower.GetTransformPtr()->GetPosition().y, 0.02F);
        CHECK_CLOSE(1.5F, upper.GetTransformPtr()->GetPosition().y, 0.03F);
        CHECK_CLOSE(0.2F, upper.GetTransformPtr()->GetPosition().x, 0.02F);
        // Writing the simulated poses back does not re-pose the shapes, which
        // would keep waking the bodies.
        Step(100);
        CHECK(Get<Rigidbody>(lower).IsSleeping());
        CHECK(Get<Rigidbody>(upper).IsSleeping());
    }

    TEST_FIXTURE(ColliderTestFixture, InterpolatedKinematicBody_KeepsTheTargetItsTransformGave)
    {
        Norvo::GameObject& lift = NewObject("Lift", Vector3f::zero, nullptr, "Rigidbody", "BoxCollider", nullptr);
        Rigidbody& body = Get<Rigidbody>(lift);
        body.SetIsKinematic(true);
        body.SetInterpolation(kInterpolate);
        // Gives interpolation a pose at the origin to start from.
        Step(1);
        lift.GetTransformPtr()->SetPosition(Vector3f(2, 0, 0));
        // Shown half way, the transform must not drag the body back.
        GetPhysicsManager().Interpolate(0.01F, 0.02F);
        // 0.01 of a step of 0.02 is half way, and half way from 0 to 2 is 1.
        CHECK_CLOSE(1.0F, lift.GetTransformPtr()->GetPosition().x, 1e-5F);
        // The shown pose is for display alone. If writing it counted as a move of the transform,
        // the body would be sent to 1 and the next step would end there.
        CHECK_CLOSE(2.0F, body.GetPosition().x, 1e-5F);
        Step(1);
        CHECK_CLOSE(2.0F, body.GetPosition().x, 1e-5F);
    }

    // One step of each kind of body the write-back meets: every transform, its matrix too, ends where its actor is;
    // a kinematic body the step moved takes the written pose as its target, one below a falling crate follows it, and
    // an awake body below the crate keeps its own simulated pose.
    TEST_FIXTURE(ColliderTestFixture, WriteBack_PutsEveryKindOfBodyWhereItsActorIs)
    {
        Norvo::GameObject& crate = NewObject("Crate", Vector3f(0, 100, 0), nullptr, "Rigidbody", "BoxCollider",
                                             nullptr);
        // The spin turns the crate's children about it through the hierarchy, so a child that
        // merely follows moves differently from one with its own motion.
        Get<Rigidbody>(crate).SetAngularVelocity(Vector3f(0, 0, 3));
        Norvo::GameObject& lift = NewObject("Lift", Vector3f(10, 100, 0), nullptr, "Rigidbody", "BoxCollider", nullptr);
        Get<Rigidbody>(lift).SetIsKinematic(true);
        Norvo::GameObject& handle = NewObject("Handle", Vector3f(0, 102, 0), &crate, "Rigidbody", "SphereCollider",
                                              nullptr);
        Get<Rigidbody>(handle).SetIsKinematic(true);
        Norvo::GameObject& rider = NewObject("Rider", Vector3f(0, 104, 0), &crate, "Rigidbody", "SphereCollider",
                                             nullptr);
        Get<Rigidbody>(rider).SetUseGravity(false);
        Get<Rigidbody>(rider).SetVelocity(Vector3f(1, 0, 0));
        Step(1);
        // Replaces the transform as the source of the lift's target. After the step has written
        // the new pose back, the lift follows its transform again, as the table expects.
        Get<Rigidbody>(lift).MovePosition(Vector3f(10, 103, 0));
        CHECK(!Get<Rigidbody>(lift).GetKinematicFollowsTransform());
        // Taken before the second step, to show below that the falling crate carries the handle
        // down.
        const float handleBefore = Get<Rigidbody>(handle).GetPosition().y;
        Step(1);

        struct Case
        {
            Norvo::GameObject* gameObject;
            // True for the two kinematic bodies. A dynamic body takes its pose from the simulation
            // and does not follow.
            bool followsTransform;
        } const cases[] = {{&crate, false}, {&lift, true}, {&handle, true}, {&rider, false}};
        for (const Case& test : cases)
        {
            const Rigidbody& body = Get<Rigidbody>(*test.gameObject);
            const Transform& transform = *test.gameObject->GetTransformPtr();
            CHECK(CompareApproximately(body.GetPosition(), transform.GetPosition(), 1e-4F));
            CHECK(CompareApproximately(body.GetRotation(), transform.GetRotation(), 1e-4F));
            // The matrix is read apart from the position, so one left over from before the write
            // would be caught.
            CHECK(CompareApproximately(body.GetPosition(), transform.GetLocalToWorldMatrix().GetPosition(), 1e-4F));
            CHECK_EQUAL(test.followsTransform, body.GetKinematicFollowsTransform());
        }
        CHECK_CLOSE(103.0F, lift.GetTransformPtr()->GetPosition().y, 1e-5F);
        CHECK(Get<Rigidbody>(handle).GetPosition().y < handleBefore);
        // Two steps at 1 m/s, not dragged along by the turning crate.
        CHECK_CLOSE(0.04F, Get<Rigidbody>(rider).GetPosition().x, 1e-4F);
        CHECK_CLOSE(104.0F, Get<Rigidbody>(rider).GetPosition().y, 1e-4F);
    }

    // The write-back touches only awake dynamic bodies: a sleeping body's transform, or one of a body left out of
    // the simulation, keeps its changed flag down through a step, as a script reading it sees.
    TEST_FIXTURE(ColliderTestFixture, WriteBack_RaisesTheChangedFlagOfAwakeBodiesOnly)
    {
        struct Case
        {
            const char* name;
            bool sleeping;
            bool detectCollisions;
            bool changed;
        } const cases[] = {
            {"Awake", false, true, true},
            {"Sleeping", true, true, false},
            {"AwakeWithoutCollisions", false, false, true},
        };
        std::vector<Norvo::GameObject*> bodies;
        float x = 0;
        for (const Case& test : cases)
        {
            // The addition runs once per row and puts the bodies at x = 5, 10 and 15, too far
            // apart to wake each other.
            Norvo::GameObject& body = NewObject(test.name, Vector3f(x += 5, 50, 0), nullptr, "Rigidbody", "BoxCollider",
                                                nullptr);
            Get<Rigidbody>(body).SetDetectCollisions(test.detectCollisions);
            bodies.push_back(&body);
        }
        // Lets the new bodies go through a step first, so that what creation set off is over
        // before any of them is put to sleep.
        Step(1);
        for (size_t i = 0; i < bodies.size(); ++i)
        {
            if (cases[i].sleeping)
                Get<Rigidbody>(*bodies[i]).Sleep();
            // Lowered last, as creation and the first step may have raised it. A raised flag after
            // the next step is then that step's doing.
            bodies[i]->GetTransformPtr()->SetChangedFlag(false);
        }
        Step(1);
        for (size_t i = 0; i < bodies.size(); ++i)
        {
            // Confirms that each body was in the state its row names, or the flag would say
            // nothing about sleeping.
            CHECK_EQUAL(cases[i].sleeping, Get<Rigidbody>(*bodies[i]).IsSleeping());
            CHECK_EQUAL(cases[i].changed, bodies[i]->GetTransformPtr()->GetChangedFlag());
        }
    }

    // A falling interpolated crate carries a kinematic handle and a sleeping box: shown between two steps, neither
    // body takes the crate's in-between pose.
    TEST_FIXTURE(ColliderTestFixture, InterpolatedParent_LeavesTheBodiesBelowItWhereTheStepPutThem)
    {
        Norvo::GameObject& crate = NewObject("Crate", Vector3f(0, 400, 0), nullptr, "Rigidbody", "BoxCollider", nullptr);
        Get<Rigidbody>(crate).SetInterpolation(kInterpolate);
        Norvo::GameObject& handle = NewObject("Handle", Vector3f(0, 401, 0), &crate, "Rigidbody", "SphereCollider", nullptr);
        Rigidbody& kinematic = Get<Rigidbody>(handle);
        kinematic.SetIsKinematic(true);
        Norvo::GameObject& box = NewObject("Box", Vector3f(5, 401, 0), &crate, "Rigidbody", "SphereCollider", nullptr);
        Rigidbody& sleeper = Get<Rigidbody>(box);
        sleeper.SetUseGravity(false);
        // The crate must have fallen for a few steps before there is a gap between its last two
        // poses to show.
        Step(3);
        // Done after the steps and before the crate is shown in between, because that showing is
        // what might wake it.
        sleeper.Sleep();
        // Taken before Interpolate, since these are the poses it must leave alone.
        const float handleStepped = kinematic.GetPosition().y, boxStepped = sleeper.GetPosition().y;
        GetPhysicsManager().Interpolate(0.01F, 0.02F);
        // The crate is shown above where the step left it, and its children with it.
        REQUIRE CHECK(handle.GetTransformPtr()->GetPosition().y > handleStepped + 1e-4F);
        CHECK_CLOSE(handleStepped, kinematic.GetPosition().y, 1e-6F);
        CHECK_CLOSE(boxStepped, sleeper.GetPosition().y, 1e-6F);
        // The crate moves this body's transform along with its own, and that must not count as a
        // move that wakes it.
        CHECK(sleeper.IsSleeping());
    }

    // The write-back visits the bodies the world holds awake after the step: every way a body wakes or sleeps
    // between steps, or through the solver, leaves the body written exactly when it is awake, while a sleeping crowd
    // keeps the awake ones few.
    TEST_FIXTURE(ColliderTestFixture, WriteBack_FollowsEveryWayABodyWakesOrSleeps)
    {
        using namespace RigidbodyTestsDetail;
        struct Case
        {
            const char* name;
            // What happens to the body, asleep in the air (or awake where `startsAwake`), before the steps.
            void (*change)(Rigidbody& body, ColliderTestFixture& fixture, std::vector<Norvo::GameObject*>& made);
            // Where this is false, the body is put to sleep before its change; where true, it is
            // left awake to see whether the change stops it.
            bool startsAwake;
            // Means seen awake after at least one of the twenty steps, not necessarily after the
            // last.
            bool awakeAfter;
        } const cases[] = {
            {"WakeUp", [](Rigidbody& body, ColliderTestFixture&, std::vector<Norvo::GameObject*>&) { body.WakeUp(); },
             false, true},
            {"AddForce",
             [](Rigidbody& body, ColliderTestFixture&, std::vector<Norvo::GameObject*>&) {
                 // A non-zero force wakes the body as it is added.
                 body.AddForce(Vector3f(0, 50, 0), 0);
             },
             false, true},
            {"SetVelocity",
             [](Rigidbody& body, ColliderTestFixture&, std::vector<Norvo::GameObject*>&) {
                 body.SetVelocity(Vector3f(1, 0, 0));
             },
             false, true},
            {"TransformMoved",
             [](Rigidbody& body, ColliderTestFixture&, std::vector<Norvo::GameObject*>&) {
                 body.GetComponentTransform().SetPosition(Vector3f(0, 60, 30));
             },
             false, true},
            {"SetMass",
             [](Rigidbody& body, ColliderTestFixture&, std::vector<Norvo::GameObject*>&) { body.SetMass(3.0F); }, false,
             false},
            {"SetConstraints",
             [](Rigidbody& body, ColliderTestFixture&, std::vector<Norvo::GameObject*>&) {
                 // Like the new mass above, this changes how the body would move but gives it
                 // nothing to move for, so it sleeps on.
                 body.SetConstraints(kFreezePositionX);
             },
             false, false},
            {"MadeKinematic",
             [](Rigidbody& body, ColliderTestFixture&, std::vector<Norvo::GameObject*>&) {
                 body.SetIsKinematic(true);
                 // The kinematic body gets a target away from where it is, so it has somewhere to
                 // go and counts as awake.
                 body.MovePosition(Vector3f(0, 51, 30));
             },
             false, true},
            {"MadeDynamicAgain",
             [](Rigidbody& body, ColliderTestFixture&, std::vector<Norvo::GameObject*>&) {
                 body.SetIsKinematic(true);
                 body.SetIsKinematic(false);
             },
             false, true},
            {"Sleep", [](Rigidbody& body, ColliderTestFixture&, std::vector<Norvo::GameObject*>&) { body.Sleep(); },
             true, false},
            {"StruckByAFallingBox",
             [](Rigidbody& body, ColliderTestFixture& fixture, std::vector<Norvo::GameObject*>& made) {
                 // Unit boxes 1.1 apart leave a gap of 0.1, which a fall closes in about seven
                 // steps of 0.02 s, well within the twenty. This row wakes the body through the
                 // solver, not through a call on it.
                 const Vector3f above = body.GetPosition() + Vector3f(0, 1.1F, 0);
                 // Handed back to the loop, so that the falling box is checked along with the
                 // others and put to sleep when its row ends.
                 made.push_back(&fixture.NewObject("Falling", above, nullptr, "Rigidbody", "BoxCollider", nullptr));
             },
             false, true},
            {"Destroyed",
             [](Rigidbody& body, ColliderTestFixture&, std::vector<Norvo::GameObject*>&) {
                 // Destroys the component and not its object, so the object stays in the list and
                 // the caller's reference to the body must not be used again.
                 DestroyObjectHighLevel(&body);
             },
             true, false},
            {"Disabled",
             [](Rigidbody& body, ColliderTestFixture&, std::vector<Norvo::GameObject*>&) {
                 body.GetGameObjectPtr()->SetSelfActive(false);
             },
             true, false},
            {"Enabled",
             [](Rigidbody& body, ColliderTestFixture&, std::vector<Norvo::GameObject*>&) {
                 // Leaves the scene and comes back before any step runs; the body must be found
                 // awake in it again.
                 body.GetGameObjectPtr()->SetSelfActive(false);
                 body.GetGameObjectPtr()->SetSelfActive(true);
             },
             true, true},
        };
        // Grows with each row, so the bodies of earlier rows are still checked while later ones
        // are changed.
        std::vector<Norvo::GameObject*> objects;
        // A crowd asleep in the air: the awake bodies are a few of the world's.
        for (int i = 0; i < 12; ++i)
        {
            objects.push_back(
                &NewObject("Sleeper", Vector3f(float(5 * i), 80, 0), nullptr, "Rigidbody", "BoxCollider", nullptr));
            Get<Rigidbody>(*objects.back()).Sleep();
        }
        // A box awake throughout, far from the others.
        objects.push_back(&NewObject("Awake", Vector3f(0, 80, -30), nullptr, "Rigidbody", "SphereCollider", nullptr));
        float x = 0;
        for (const Case& row : cases)
        {
            x += 10;
            Norvo::GameObject& subject = NewObject(row.name, Vector3f(x, 50, 30), nullptr, "Rigidbody", "BoxCollider",
                                                   nullptr);
            Rigidbody& body = Get<Rigidbody>(subject);
            body.SetUseGravity(false);
            objects.push_back(&subject);
            Step(1);
            if (!row.startsAwake)
                body.Sleep();
            // This step runs with the body already asleep, so the check below shows that sleep
            // lasts through a step before the change is made.
            Step(1);
            CHECK_EQUAL(std::string(row.name) + (row.startsAwake ? " awake" : " asleep"),
                        std::string(row.name) + (body.IsSleeping() ? " asleep" : " awake"));
            std::vector<Norvo::GameObject*> made;
            row.change(body, *this, made);
            objects.insert(objects.end(), made.begin(), made.end());
            // After the change, because some rows move the transform themselves and would raise
            // its flag without any write-back.
            LowerChangedFlags(objects);
            bool sawAwake = false;
            for (int step = 0; step < 20; ++step)
            {
                Step(1);
                CheckWrittenExactlyWhenAwake(row.name, objects);
                // In the row that destroys the body the reference is dead, so the name is tested
                // before it is read. The disabled body is left out as well, and both rows expect
                // to see nothing awake.
                if (std::string(row.name) != "Destroyed" && std::string(row.name) != "Disabled")
                    sawAwake = sawAwake || !body.IsSleeping();
                LowerChangedFlags(objects);
            }
            CHECK_EQUAL(std::string(row.name) + (row.awakeAfter ? " woke" : " stayed asleep"),
                        std::string(row.name) + (sawAwake ? " woke" : " stayed asleep"));
            // The row's bodies go back to sleep, dynamic, so that the next row's are the few awake ones.
            for (Norvo::GameObject* object : made)
                Get<Rigidbody>(*object).Sleep();
            // `subject` outlives its body, so asking whether it is active is valid in every row,
            // but the name has to be tested before `body` is used.
            if (std::string(row.name) != "Destroyed" && subject.IsActive())
            {
                // Kinematic mode goes first because leaving it wakes the body, as the row that
                // makes it dynamic again shows; sleeping first would be undone.
                body.SetIsKinematic(false);
                body.Sleep();
            }
        }
    }

    // Parents first among the few awake bodies: a child body written before its moving parent would be carried off
    // its own pose by the parent's write.
    TEST_FIXTURE(ColliderTestFixture, WriteBack_AmongSleepers_WritesParentsBeforeChildren)
    {
        using namespace RigidbodyTestsDetail;
        std::vector<Norvo::GameObject*> objects;
        // Keeps the awake bodies a small part of the world, as in the test above, so that the
        // order is tested among a few awake bodies in a sleeping crowd.
        for (int i = 0; i < 12; ++i)
        {
            objects.push_back(
                &NewObject("Sleeper", Vector3f(float(5 * i), 80, 0), nullptr, "Rigidbody", "BoxCollider", nullptr));
            Get<Rigidbody>(*objects.back()).Sleep();
        }
        Norvo::GameObject& crate = NewObject("Crate", Vector3f(0, 50, 30), nullptr, "Rigidbody", "BoxCollider",
                                             nullptr);
        Norvo::GameObject& rider = NewObject("Rider", Vector3f(0, 53, 30), &crate, "Rigidbody", "SphereCollider",
                                             nullptr);
        // A third level: its transform is shifted by writes to both the crate and the rider, so it
        // has to be written after the two of them.
        Norvo::GameObject& passenger = NewObject("Passenger", Vector3f(0, 56, 30), &rider, "Rigidbody",
                                                 "SphereCollider", nullptr);
        // At 20 units a second the crate moves 0.4 a step, so a child carried along by it would
        // miss its place by far more than the tolerance.
        Get<Rigidbody>(crate).SetVelocity(Vector3f(20, 0, 0));
        Get<Rigidbody>(rider).SetUseGravity(false);
        Get<Rigidbody>(rider).SetVelocity(Vector3f(0, 0, 10));
        Get<Rigidbody>(passenger).SetUseGravity(false);
        objects.insert(objects.end(), {&passenger, &rider, &crate});
        LowerChangedFlags(objects);
        for (int step = 0; step < 3; ++step)
        {
            Step(1);
            CheckWrittenExactlyWhenAwake("parents first", objects);
            LowerChangedFlags(objects);
        }
        // The passenger has no gravity and no velocity, so it must stay at x = 0 and y = 56 while
        // the two bodies above it in the hierarchy move.
        CHECK_CLOSE(56.0F, passenger.GetTransformPtr()->GetPosition().y, 1e-4F);
        CHECK_CLOSE(0.0F, passenger.GetTransformPtr()->GetPosition().x, 1e-4F);
        // Three steps of 0.02 s at 10 units a second add 0.6 to the starting 30.
        CHECK_CLOSE(30.6F, rider.GetTransformPtr()->GetPosition().z, 1e-4F);
    }
}
