/*
 * Builds small scenes around hinge, fixed, distance and six-axis joints, steps them at a fixed
 * rate and compares poses, velocities and joint readings with values worked out by hand or by a
 * small reference model. Tests stand on JointSceneFixture, which owns the services, one scene and
 * the lists of actors and joints; the no-gravity and drive fixtures derive from it. A test usually
 * makes bodies with Body or Box, passes joints through Keep, advances with Step and reads the
 * results. Whatever a test releases itself must leave those lists too, since the destructor
 * releases what remains in them.
 */
#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Platform/PhysicsSdk/TestSimulationEvents.h"
#include "Platform/PhysicsSdk/TestPoseMath.h"

using namespace physicssdk;

namespace
{
    const float kJointTestPi = 3.14159265f;

    // Keeps the text of reported errors so that a test can count how many a refused call adds.
    // Debug information is dropped, as it would upset that count.
    struct JointTestErrors : ErrorCallback
    {
        std::vector<std::string> messages;
        void reportError(ErrorCode code, const char* message, const char*, int) override
        {
            if (code != kErrorDebugInfo)
                messages.push_back(message);
        }
    };

    // Records constraint breaks by value and can hand each one to a test's own handler as well.
    struct JointBreakRecorder : physicssdk::testing::SimulationEventsIgnored
    {
        std::vector<ConstraintInfo> breaks;
        std::function<void(ConstraintInfo&)> onBreak;
        void onConstraintBreak(ConstraintInfo* constraints, uint32_t count) override
        {
            // The copies are taken before any handler runs, because a handler may release the very
            // joint an entry refers to.
            breaks.insert(breaks.end(), constraints, constraints + count);
            // An empty onBreak ends the loop at once, so tests that set no handler just record.
            for (uint32_t i = 0; onBreak && i < count; ++i)
                onBreak(constraints[i]);
        }
        void onTrigger(TriggerPair*, uint32_t) override {}
    };

    // The axis has to be of unit length, or the result is not a unit quaternion. The angle is in
    // radians.
    Quat JointTestAxisAngle(float x, float y, float z, float angle)
    {
        float s = std::sin(angle * 0.5f);
        return Quat(x * s, y * s, z * s, std::cos(angle * 0.5f));
    }

    float JointTestLength(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
    Vec3 JointTestSub(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }

    // Hamilton product: the result turns by b first and then by a, so a body's rotation goes on
    // the left and a frame given in the body's space on the right.
    Quat JointTestMultiply(const Quat& a, const Quat& b)
    {
        return Quat(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                    a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    }

    // A frame given in an actor's space, placed in the world at the actor's pose.
    Pose JointTestWorldFrame(const Pose& actor, const Pose& frame)
    {
        Vec3 offset = physicssdk::testing::RotatedBy(actor.q, frame.p);
        return Pose(Vec3(actor.p.x + offset.x, actor.p.y + offset.y, actor.p.z + offset.z),
                    JointTestMultiply(actor.q, frame.q));
    }

    // The angle between two rotations.
    float JointTestAngleBetween(const Quat& a, const Quat& b)
    {
        // A quaternion and its negative are the same rotation, hence the absolute value. Rounding
        // can lift the dot product a little over 1, where acos gives a NaN, hence the cap. Near
        // zero the answer is coarse: one float step below 1 already reads as about 0.0007 rad, so
        // bounds on it cannot be much tighter than that.
        float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        return 2.0f * std::acos(std::min(dot, 1.0f));
    }

    // Owns everything a test simulates. The error and event receivers are members because the
    // services and the scene hold their addresses until the destructor releases them.
    struct JointSceneFixture
    {
        JointTestErrors errors;
        JointBreakRecorder events;
        Sdk* sdk = nullptr;
        Material* material = nullptr;
        Scene* scene = nullptr;
        // These two lists are what the destructor releases. An entry left behind after its object
        // was released would be released a second time, so tests pair each release of their own
        // with Forget or with removal from actors.
        std::vector<Actor*> actors;
        std::vector<Joint*> joints;

        explicit JointSceneFixture(float gravity = -9.81f)
        {
            SdkDesc desc;
            desc.errorCallback = &errors;
            sdk = Sdk::create(desc);
            // Throwing out of the constructor means the destructor does not run, so its releases
            // never meet a null sdk or scene.
            if (!sdk)
                throw std::runtime_error("the physics services are started already");
            material = sdk->createMaterial(0.5f, 0.5f, 0.0f);
            SceneDesc sceneDesc;
            sceneDesc.gravity = Vec3(0, gravity, 0);
            sceneDesc.simulationEventCallback = &events;
            scene = sdk->createScene(sceneDesc);
        }
        ~JointSceneFixture()
        {
            // Joints go first while their actors still exist, then the actors, then the scene that
            // held them; the material and the services that made it all come last.
            for (Joint* j : joints)
                j->release();
            for (Actor* a : actors)
                a->release();
            scene->release();
            material->release();
            sdk->release();
        }
        // Makes a dynamic body with one shape, puts it into the scene and lists it for release. It
        // is appended at the end of actors, which is what lets tests drop their newest body with
        // pop_back.
        RigidDynamic* Body(const Pose& pose, const Geometry& geometry, float mass = 1.0f)
        {
            RigidDynamic* body = sdk->createRigidDynamic(pose);
            body->createShape(geometry, *material);
            // The shape has to be attached by now, because the inertia is worked out from the
            // body's shapes and the mass given here.
            setMassAndUpdateInertia(*body, mass);
            // Without this a free spin would decay, and tests that expect an angular velocity to
            // last unchanged would drift off their numbers.
            body->setAngularDamping(0.0f);
            scene->addActor(*body);
            actors.push_back(body);
            return body;
        }
        // The three sizes are half extents, so this is a cube of half a metre: it rests with its
        // centre 0.25 above a floor.
        RigidDynamic* Box(const Vec3& at, float mass = 1.0f) { return Body(Pose(at, Quat()), BoxGeometry(0.25f, 0.25f, 0.25f), mass); }
        // Lists the joint for release and hands it back with its own type, so a creation call can
        // be wrapped in place. A null from a refused creation is passed through without being
        // listed, which leaves the test free to check it.
        template <class J>
        J* Keep(J* joint)
        {
            if (joint)
                joints.push_back(joint);
            return joint;
        }
        // The joint must be in the list: erasing the end position that a failed search returns is
        // undefined behaviour.
        void Forget(Joint* joint) { joints.erase(std::find(joints.begin(), joints.end(), joint)); }
        // Advances the scene by whole steps of 0.01 s unless told otherwise, so Step(100) is one
        // second. Most expected values below are a speed times steps times this dt.
        void Step(int steps, float dt = 0.01f)
        {
            for (int i = 0; i < steps; ++i)
            {
                scene->simulate(dt);
                // Waiting for the results here means that poses and joint readings taken after
                // Step belong to a finished step.
                scene->fetchResults(true);
            }
        }
    };

    // TEST_FIXTURE constructs its fixture without arguments, so a scene without gravity needs a
    // type of its own.
    struct JointNoGravityFixture : JointSceneFixture
    {
        JointNoGravityFixture() : JointSceneFixture(0.0f) {}
    };
}

SUITE(PhysicsSdkJointTests)
{
    // Times the swing by the moments the bob passes its lowest point in one direction. The
    // expected 2.00607 s is 2 pi sqrt(1 / 9.81); the sphere's own inertia and the 5 degree swing
    // lengthen it by about 0.05 % each, well inside the 2 % allowed.
    TEST_FIXTURE(JointSceneFixture, Hinge_SmallSwingPendulum_HasThePointMassPeriod)
    {
        // A 0.05 m sphere 1 m below a world hinge about x, let go at 5 degrees.
        const float start = 5.0f * kJointTestPi / 180.0f;
        Quat q = JointTestAxisAngle(1, 0, 0, start);
        Vec3 arm = physicssdk::testing::RotatedBy(q, Vec3(0, -1, 0));
        // The bob is placed on its circle and turned by the same angle, so the hinge starts
        // without any error to correct. Turning the arm by 5 degrees about x puts z at about
        // -0.087, on the negative side.
        RigidDynamic* bob = Body(Pose(Vec3(arm.x, 1 + arm.y, arm.z), q), SphereGeometry(0.05f));
        // The body's frame lies 1 m above its centre and the world's at the pivot, so both name
        // the same point.
        RevoluteJoint* hinge = Keep(createRevoluteJoint(*sdk, bob, Pose(Vec3(0, 1, 0), Quat()), nullptr, Pose(Vec3(0, 1, 0), Quat())));
        REQUIRE CHECK(hinge != nullptr);
        const float dt = 0.005f;
        std::vector<float> upCrossings;
        float previous = bob->getGlobalPose().p.z;
        // 1400 steps of 5 ms are 7 s. Let go on the negative side, the bob crosses upwards after
        // about 0.5, 2.5, 4.5 and 6.5 s.
        for (int i = 1; i <= 1400; ++i)
        {
            Step(1, dt);
            float z = bob->getGlobalPose().p.z;
            // The crossing is placed between the two steps by a straight line. With previous at
            // -0.002 and z at 0.003 the fraction is 0.4, so the time is (i - 1 + 0.4) * dt; whole
            // steps would blur it by up to 5 ms.
            if (previous < 0.0f && z >= 0.0f)
                upCrossings.push_back((i - 1 + previous / (previous - z)) * dt);
            previous = z;
        }
        // This also guards the next line, which reads both ends of the list and divides by one
        // less than its size.
        REQUIRE CHECK(upCrossings.size() >= 3u);
        // A list of n crossings spans n - 1 periods.
        float period = (upCrossings.back() - upCrossings.front()) / (float)(upCrossings.size() - 1);
        CHECK_CLOSE(2.00607f, period, 2.00607f * 0.02f);
        // It stays on its circle and in its plane.
        Pose pose = bob->getGlobalPose();
        CHECK_CLOSE(1.0f, JointTestLength(JointTestSub(pose.p, Vec3(0, 1, 0))), 2e-3f);
        CHECK_CLOSE(0.0f, pose.p.x, 1e-4f);
        // The constraint must not feed energy into the swing: the last angle may exceed the start
        // by 5 % at most.
        CHECK(std::fabs(hinge->getAngle()) < start * 1.05f);
    }

    // With the world as actor 0, the hinge's angle and velocity are those of the wheel about x, so
    // both can be checked against the body itself.
    TEST_FIXTURE(JointNoGravityFixture, Hinge_Drive_TurnsActorOneAtItsVelocity_AndTheLimitStopsIt)
    {
        RigidDynamic* wheel = Box(Vec3(0, 0, 0));
        RevoluteJoint* hinge = Keep(createRevoluteJoint(*sdk, nullptr, Pose(), wheel, Pose()));
        REQUIRE CHECK(hinge != nullptr);
        hinge->setDriveVelocity(2.0f);
        hinge->setRevoluteJointFlag(kRevoluteDriveEnabled, true);
        // Ten steps at 2 rad/s are 0.2 rad, the angle expected below.
        Step(10);
        CHECK_CLOSE(2.0f, hinge->getVelocity(), 1e-3f);
        CHECK_CLOSE(2.0f, wheel->getAngularVelocity().x, 1e-3f);
        CHECK_CLOSE(0.2f, hinge->getAngle(), 0.03f);
        // A limit at 0.5 rad holds against the drive.
        hinge->setLimit(JointAngularLimitPair(-0.5f, 0.5f));
        hinge->setRevoluteJointFlag(kRevoluteLimitEnabled, true);
        // Another 0.6 s at 2 rad/s would carry the wheel 1.2 rad further, so an angle of 0.5 shows
        // the limit holding and not the drive running out of time.
        Step(60);
        CHECK_CLOSE(0.5f, hinge->getAngle(), 0.02f);
        // A force limit of zero leaves the wheel alone.
        hinge->setRevoluteJointFlag(kRevoluteLimitEnabled, false);
        hinge->setDriveForceLimit(0.0f);
        // The drive stays enabled with its target of +2. Had it any force left, it would pull the
        // wheel out of this backward turn, so a velocity still at -1 proves that the zero limit is
        // obeyed.
        wheel->setAngularVelocity(Vec3(-1, 0, 0));
        Step(10);
        CHECK_CLOSE(-1.0f, hinge->getVelocity(), 1e-3f);
    }

    // One body is fixed to the world and a second one to the first, so the load hangs out sideways
    // through two joints. After 2 s neither gravity nor the spin given at the start may have moved
    // or turned it noticeably.
    TEST_FIXTURE(JointSceneFixture, Fixed_HoldsTheRelativePose_UnderGravityAndASpin)
    {
        RigidDynamic* anchor = Box(Vec3(0, 2, 0), 5.0f);
        RigidDynamic* load = Box(Vec3(1, 2, 0), 1.0f);
        FixedJoint* anchorToWorld = Keep(createFixedJoint(*sdk, anchor, Pose(), nullptr, Pose(Vec3(0, 2, 0), Quat())));
        // Frames at the midpoint: each body's own offset to it.
        FixedJoint* weld = Keep(createFixedJoint(*sdk, anchor, Pose(Vec3(0.5f, 0, 0), Quat()), load, Pose(Vec3(-0.5f, 0, 0), Quat())));
        REQUIRE CHECK(anchorToWorld && weld);
        load->setAngularVelocity(Vec3(0, 3, 0));
        Step(200);
        Pose p = load->getGlobalPose();
        CHECK_CLOSE(1.0f, p.p.x, 0.02f);
        CHECK_CLOSE(2.0f, p.p.y, 0.02f);
        CHECK_CLOSE(0.0f, p.p.z, 0.02f);
        // A w of plus or minus 1 means no rotation is left, whichever sign the quaternion came
        // back with.
        CHECK_CLOSE(1.0f, std::fabs(p.q.w), 1e-3f);
        Pose relative = weld->getRelativeTransform();
        CHECK_CLOSE(0.0f, JointTestLength(relative.p), 0.01f);
    }

    // A ball held to the world by frames turned on both sides, against a
    // twin that carries the same frames square on a ball turned by as much:
    // the two joints hold the same frames in the world, so their rows and
    // corrections are the same and the balls move alike under gravity and
    // a spin (the ball's inertia is the same in every direction).
    TEST_FIXTURE(JointSceneFixture, Fixed_TurnedFrames_HoldLikeSquareFramesOnATurnedBody)
    {
        using physicssdk::testing::RotatedBy;
        // Both axes are of unit length (0.48² + 0.6² + 0.64² = 1), as JointTestAxisAngle requires.
        struct Case
        {
            const char* name;
            Quat turn;
        } const cases[] = {
            {"a quarter turn about z", JointTestAxisAngle(0, 0, 1, 0.5f * kJointTestPi)},
            {"1.9 rad about a slanted axis", JointTestAxisAngle(0.48f, 0.6f, 0.64f, 1.9f)},
        };
        const Vec3 arm(0.5f, 0.3f, -0.2f), spin(1.5f, -2.0f, 0.7f);
        float z = 0.0f;
        for (const Case& c : cases)
        {
            // For a unit quaternion the conjugate is the inverse.
            const Quat inverse(-c.turn.x, -c.turn.y, -c.turn.z, c.turn.w);
            // The twin is 10 m along z from the ball, so the two do not touch and differ by a
            // known offset that the comparison takes out again.
            const Vec3 at(0, 2, z), twinAt(0, 2, z + 10.0f);
            RigidDynamic* ball = Body(Pose(at, Quat()), SphereGeometry(0.3f), 2.0f);
            RigidDynamic* twin = Body(Pose(twinAt, c.turn), SphereGeometry(0.3f), 2.0f);
            const Vec3 held(at.x + arm.x, at.y + arm.y, at.z + arm.z);
            const Vec3 twinHeld(twinAt.x + arm.x, twinAt.y + arm.y, twinAt.z + arm.z);
            REQUIRE CHECK(Keep(createFixedJoint(*sdk, ball, Pose(arm, c.turn), nullptr, Pose(held, c.turn))));
            // The arm is turned back into the twin's own space. The twin's rotation then carries
            // it forward again, so its anchor lies at the same offset from its centre as the
            // ball's, and its plain frame ends up with the world rotation c.turn.
            REQUIRE CHECK(Keep(
                createFixedJoint(*sdk, twin, Pose(RotatedBy(inverse, arm), Quat()), nullptr, Pose(twinHeld, c.turn))));
            ball->setAngularVelocity(spin);
            twin->setAngularVelocity(spin);
            Step(60);
            const Pose p = ball->getGlobalPose(), q = twin->getGlobalPose();
            // Rows along other axes than the frames' hold as well once solved,
            // but the solver's passes leave them a few micrometres apart.
            const float apart = std::fabs(p.p.x - q.p.x) + std::fabs(p.p.y - q.p.y) + std::fabs(p.p.z + 10.0f - q.p.z);
            // Around z = 30 neighbouring floats are about 1.9e-6 apart, so in the second case the
            // z terms have to agree completely to stay within this bound.
            CHECK(apart <= 5e-7f);
            // The twin is the ball turned by the frames' turn.
            const Quat expected = JointTestMultiply(p.q, c.turn);
            const float dot = expected.x * q.q.x + expected.y * q.q.y + expected.z * q.q.z + expected.w * q.q.w;
            CHECK_CLOSE(1.0f, std::fabs(dot), 1e-6f);
            // Written as a negated comparison so that a NaN distance is printed as well.
            if (!(apart <= 5e-7f))
                std::printf("turned frames, %s: ball and twin %g m apart\n", c.name, apart);
            // The next pair starts 30 m on, clear of this one, which stays in the scene until the
            // fixture goes.
            z += 30.0f;
        }
    }

    // Pins down the sign and size of the reported force. The box is actor 0 and is held at its
    // centre, so the joint pushes it up with 2 * 9.81 = 19.62 N and has no torque to give.
    TEST_FIXTURE(JointSceneFixture, Force_IsWhatTheJointDoesOnActorZero)
    {
        // A 2 kg box hangs from the world: the joint holds it up with m g.
        RigidDynamic* box = Box(Vec3(0, 1, 0), 2.0f);
        FixedJoint* joint = Keep(createFixedJoint(*sdk, box, Pose(), nullptr, Pose(Vec3(0, 1, 0), Quat())));
        Step(20);
        Vec3 force, torque;
        joint->getConstraint()->getForce(force, torque);
        CHECK_CLOSE(0.0f, force.x, 0.05f);
        CHECK_CLOSE(2.0f * 9.81f, force.y, 0.1f);
        CHECK_CLOSE(0.0f, JointTestLength(torque), 0.05f);
    }

    // Seven 5 kg planks fixed end to end and to the world at both ends: each
    // end joint carries half the bridge's weight once it has settled, however
    // many iterations the bodies ask for, so a weight breaks the same joints
    // at any count.
    TEST_FIXTURE(JointSceneFixture, FixedBridge_EndJointsCarryHalfItsWeight_AtAnyIterationCount)
    {
        float z = 0.0f;
        // Both counts are held to the same force and sag, so a solver whose result depended on the
        // number of iterations would fail one of them.
        for (uint32_t iterations : {6u, 20u})
        {
            // Apart from the bridge before it.
            z += 10.0f;
            std::vector<RigidDynamic*> planks;
            std::vector<FixedJoint*> made;
            for (int i = 0; i < 7; ++i)
            {
                // Planks are 1 m long and sit 1 m apart, so their ends meet and the bridge reaches
                // from x = -0.5 to 6.5.
                planks.push_back(Body(Pose(Vec3(float(i), 5, z), Quat()), BoxGeometry(0.5f, 0.05f, 0.25f), 5.0f));
                planks.back()->setSolverIterationCounts(iterations, 1);
                // Kept awake: a sleeping island's joints are not solved and carry nothing.
                planks.back()->setSleepThreshold(0.0f);
                // The first joint ties plank 0 to the world; the later ones tie each plank to the
                // one before it, end to end.
                made.push_back(i == 0 ? createFixedJoint(*sdk, planks[0], Pose(Vec3(-0.5f, 0, 0), Quat()), nullptr,
                                                         Pose(Vec3(-0.5f, 5, z), Quat()))
                                      : createFixedJoint(*sdk, planks[i - 1], Pose(Vec3(0.5f, 0, 0), Quat()), planks[i],
                                                         Pose(Vec3(-0.5f, 0, 0), Quat())));
            }
            // The far end also has its plank as actor 0, like the near end. Both forces are
            // therefore read as what holds the bridge up, and one positive value fits both.
            made.push_back(createFixedJoint(*sdk, planks.back(), Pose(Vec3(0.5f, 0, 0), Quat()), nullptr,
                                            Pose(Vec3(6.5f, 5, z), Quat())));
            for (FixedJoint* joint : made)
                Keep(joint);
            Step(200);
            for (FixedJoint* end : {made.front(), made.back()})
            {
                Vec3 force, torque;
                end->getConstraint()->getForce(force, torque);
                // The bridge weighs 7 * 5 * 9.81 = 343.35 N, so an end carries 171.7 N. The
                // tolerance of 1.7 N is one per cent of that.
                CHECK_CLOSE(7 * 5.0f * 9.81f / 2, force.y, 7 * 5.0f * 9.81f / 200);
            }
            // The force alone would also be right for a bridge hanging low, so the deepest plank
            // is checked too: less than 1 mm below its start.
            float sag = 0.0f;
            for (RigidDynamic* plank : planks)
                sag = std::max(sag, 5.0f - plank->getGlobalPose().p.y);
            CHECK(sag < 1e-3f);
        }
    }

    TEST_FIXTURE(JointSceneFixture, Distance_KeepsTheAnchorsInTheirRange)
    {
        // One box per case, let go on the x axis at a given distance from an anchor at the origin.
        // The speed is along x, so positive moves away from the anchor and negative towards it.
        struct Case
        {
            float minDistance, maxDistance, start, speed;
            uint32_t flags;
            float low, high;  // where it ends
        } cases[] = {
            {1.0f, 2.0f, 1.9f, 1.0f, kDistanceMinEnabled | kDistanceMaxEnabled, 1.98f, 2.02f},   // stopped at the maximum
            {1.0f, 2.0f, 1.1f, -1.0f, kDistanceMinEnabled | kDistanceMaxEnabled, 0.98f, 1.02f},  // stopped at the minimum
            {1.0f, 2.0f, 2.2f, 0.0f, kDistanceMinEnabled | kDistanceMaxEnabled, 0.98f, 2.02f},   // pulled back in
            {1.0f, 2.0f, 1.5f, 0.0f, kDistanceMinEnabled | kDistanceMaxEnabled, 1.49f, 1.51f},   // left alone inside
            {1.0f, 2.0f, 1.1f, -1.0f, kDistanceMaxEnabled, 0.0f, 0.2f},                        // no minimum: passes through
        };
        // The fixture has gravity on. It is switched off so that the box moves only by its
        // starting speed and by what the joint does.
        scene->setGravity(Vec3(0, 0, 0));
        for (const Case& c : cases)
        {
            RigidDynamic* box = Box(Vec3(c.start, 0, 0));
            box->setLinearVelocity(Vec3(c.speed, 0, 0));
            DistanceJoint* rope = Keep(createDistanceJoint(*sdk, nullptr, Pose(), box, Pose()));
            rope->setMinDistance(c.minDistance);
            rope->setMaxDistance(c.maxDistance);
            // Without slack the joint acts at the range's very ends, which the narrow windows of 2
            // cm either side rely on.
            rope->setTolerance(0.0f);
            rope->setDistanceJointFlags(c.flags);
            // Without a minimum the box covers its 1.1 m in 110 steps at 1 m/s and ends near the
            // anchor, inside the last case's window of 0 to 0.2.
            Step(c.speed < 0.0f && c.flags == kDistanceMaxEnabled ? 110 : 100);
            CHECK(rope->getDistance() >= c.low && rope->getDistance() <= c.high);
            // The joint and the box leave before the next case puts another box on the same axis.
            // The box is the newest actor, so pop_back removes the right entry.
            rope->release();
            Forget(rope);
            box->release();
            actors.pop_back();
        }
    }

    // At rest the spring's pull balances the weight: 9.81 / 40 is 0.245 m past the maximum, so the
    // distance settles at 1.245.
    TEST_FIXTURE(JointSceneFixture, Distance_Spring_PullsTowardsTheRange_AsADampedSpring)
    {
        // Spring 40 N/m on 1 kg: the box falls to rest where k x = m g, past the maximum.
        RigidDynamic* box = Box(Vec3(0, -1, 0));
        DistanceJoint* spring = Keep(createDistanceJoint(*sdk, nullptr, Pose(), box, Pose()));
        spring->setMaxDistance(1.0f);
        spring->setTolerance(0.0f);
        spring->setStiffness(40.0f);
        spring->setDamping(4.0f);
        spring->setDistanceJointFlags(kDistanceMaxEnabled | kDistanceSpringEnabled);
        // With 4 N s/m on 1 kg the swinging fades as exp(-2 t). After 6 s that is about 6e-6 of
        // the start, far below the 1 cm allowed.
        Step(600);
        CHECK_CLOSE(1.0f + 9.81f / 40.0f, spring->getDistance(), 0.01f);
    }

    // Each case pulls or twists a box fixed to the world for one step. Either limit alone is
    // enough to break the joint, and the third case shows that loads below both leave it whole.
    TEST_FIXTURE(JointNoGravityFixture, Break_UnderAPullPastTheLimit_ReportsOnceAndDisables)
    {
        struct Case
        {
            // A limit that is not a number never breaks the joint, even under 10 kN: the last case
            // expects no break, as any comparison with a NaN is false.
            float breakForce, breakTorque;
            Vec3 force, torque;
            bool breaks;
        } cases[] = {
            {10.0f, FLT_MAX, Vec3(100, 0, 0), Vec3(), true},
            {FLT_MAX, 10.0f, Vec3(), Vec3(0, 100, 0), true},
            {200.0f, 200.0f, Vec3(100, 0, 0), Vec3(0, 100, 0), false},
            {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), Vec3(1e4f, 0, 0), Vec3(0, 1e4f, 0), false},
        };
        int tag = 0;
        for (const Case& c : cases)
        {
            events.breaks.clear();
            RigidDynamic* box = Box(Vec3(0, 0, 0));
            FixedJoint* joint = Keep(createFixedJoint(*sdk, box, Pose(), nullptr, Pose()));
            // A different address per case lets the event be matched to this very joint through
            // its external reference.
            joint->userData = &cases[tag++];
            joint->setBreakForce(c.breakForce, c.breakTorque);
            box->addForce(c.force);
            box->addTorque(c.torque);
            Step(1);
            bool broken = (joint->getConstraintFlags() & kConstraintBroken) != 0;
            CHECK_EQUAL(c.breaks, broken);
            CHECK_EQUAL(c.breaks ? 1u : 0u, events.breaks.size());
            if (c.breaks && events.breaks.size() == 1)
            {
                CHECK(events.breaks[0].externalReference == joint->userData);
                CHECK(events.breaks[0].constraint == joint->getConstraint());
                CHECK_EQUAL((uint32_t)kJointFixed, events.breaks[0].type);
                Vec3 force, torque;
                joint->getConstraint()->getForce(force, torque);
                // The force read after the break is still the one that broke the joint, so at
                // least one part must exceed its limit.
                CHECK(JointTestLength(force) > c.breakForce || JointTestLength(torque) > c.breakTorque);
                // Broken: the box keeps going, nothing more is reported, nothing mends it.
                box->addForce(c.force);
                box->addTorque(c.torque);
                // Clearing the flags must not mend the joint: the broken flag is checked to be
                // still set after more steps.
                joint->setConstraintFlags(0);
                Step(5);
                CHECK_EQUAL(1u, events.breaks.size());
                CHECK(joint->getConstraintFlags() & kConstraintBroken);
                // The second push alone gives the 1 kg box 100 N * 0.01 s = 1 m/s in the force
                // case, which only a joint that has stopped holding lets through.
                CHECK(JointTestLength(box->getLinearVelocity()) + JointTestLength(box->getAngularVelocity()) > 0.5f);
            }
            box->setGlobalPose(Pose(Vec3(0, 0, 0), Quat()));
            box->setLinearVelocity(Vec3());
            box->setAngularVelocity(Vec3());
        }
    }

    // Releases joints from inside the break callback, two of them in one step, so the scene must
    // cope with losing each joint while it is still reporting breaks.
    TEST_FIXTURE(JointNoGravityFixture, Break_TwoJointsInOneStep_EachReleasedByItsHandler)
    {
        RigidDynamic* box = Box(Vec3(0, 0, 0));
        RigidDynamic* other = Box(Vec3(2, 0, 0));
        // These joints are not passed to Keep, because the handler releases them and the
        // destructor must not do so again.
        Joint* first = createFixedJoint(*sdk, box, Pose(), nullptr, Pose());
        Joint* second = createDistanceJoint(*sdk, box, Pose(), other, Pose(Vec3(-2, 0, 0), Quat()));
        // The pointers are stored as Joint pointers, the type the handler casts the untyped
        // reference back to. Storing a derived pointer would make that cast wrong wherever the
        // addresses differ.
        first->userData = first;
        second->userData = second;
        first->setBreakForce(1.0f, 1.0f);
        second->setBreakForce(1.0f, 1.0f);
        static_cast<DistanceJoint*>(second)->setTolerance(0.0f);
        // The handler releases each joint it hears of, through its own reference.
        events.onBreak = [](ConstraintInfo& info) { static_cast<Joint*>(info.externalReference)->release(); };
        // The other box flies off along x against the distance joint while the first box is thrown
        // down against the fixed one, so each joint gets its own load well past a limit of 1.
        other->setLinearVelocity(Vec3(5, 0, 0));
        box->setLinearVelocity(Vec3(0, -5, 0));
        Step(1);
        CHECK_EQUAL(2u, events.breaks.size());
        box->addForce(Vec3(-50, 0, 0));
        Step(3);
        CHECK_EQUAL(2u, events.breaks.size());
        // 50 N over one 0.01 s step changes the 1 kg box's speed by 0.5 m/s. It can keep that only
        // if neither joint holds it any longer.
        CHECK(box->getLinearVelocity().x < -0.4f);
    }

    // Joined bodies pass through each other by default and collide once the flag is set. The same
    // box and floor are tried both ways.
    TEST_FIXTURE(JointSceneFixture, Collision_BetweenJoinedBodies_FollowsTheFlag)
    {
        RigidStatic* floor = sdk->createRigidStatic(Pose(Vec3(0, -0.5f, 0), Quat()));
        floor->createShape(BoxGeometry(5, 0.5f, 5), *material);
        scene->addActor(*floor);
        actors.push_back(floor);
        RigidDynamic* box = Box(Vec3(0, 0.25f, 0));
        // A loose rope to the floor: it only decides whether the two collide.
        DistanceJoint* rope = Keep(createDistanceJoint(*sdk, floor, Pose(), box, Pose()));
        rope->setMaxDistance(100.0f);
        // Half a second of free fall is about 1.2 m, which takes the box from 0.25 to about -1.
        Step(50);
        CHECK(box->getGlobalPose().p.y < -0.5f);  // fell through the floor
        // The box goes back 5 cm above its resting height and without its speed, or it would start
        // the second half inside or below the floor.
        box->setGlobalPose(Pose(Vec3(0, 0.3f, 0), Quat()));
        box->setLinearVelocity(Vec3());
        rope->setConstraintFlag(kConstraintCollisionEnabled, true);
        Step(50);
        CHECK_CLOSE(0.25f, box->getGlobalPose().p.y, 0.02f);
    }

    TEST_FIXTURE(JointNoGravityFixture, Frames_FollowAMovedCentreOfMass)
    {
        RigidDynamic* box = Box(Vec3(0, 0, 0));
        RevoluteJoint* hinge = Keep(createRevoluteJoint(*sdk, nullptr, Pose(Vec3(0, 0, 0), Quat()), box, Pose()));
        // The centre of mass moves after the hinge was made, so the joint has to work out anew
        // where its frame lies relative to it.
        box->setCMassLocalPose(Pose(Vec3(0.5f, 0.2f, 0), JointTestAxisAngle(0, 0, 1, 0.7f)));
        // Turning about the anchor: the centre of mass moves on its circle.
        box->setAngularVelocity(Vec3(1, 0, 0));
        // The linear velocity is that of the centre of mass. For a pure turn about the anchor it
        // must be (1, 0, 0) x (0.5, 0.2, 0) = (0, 0, 0.2); any other value would be a pull on the
        // hinge from the first step.
        box->setLinearVelocity(Vec3(0, 0, 0.2f));
        Step(50);
        // Still turning about the anchor at the body's origin, which stays put.
        Pose p = box->getGlobalPose();
        CHECK_CLOSE(0.0f, JointTestLength(p.p), 2e-3f);
        CHECK_CLOSE(0.5f, hinge->getAngle(), 0.02f);
    }

    // Whatever moves a fixed joint's frames on their bodies (a local pose, a
    // centre of mass, another actor), the steps after it bring the two frames
    // together where the actors' poses and the frames as set now place them.
    TEST_FIXTURE(JointNoGravityFixture, Fixed_HoldsItsFramesAsTheyAreNow_AfterAnythingThatMovesThem)
    {
        // The second body is passed as a reference to a pointer, so that a case can put another
        // body in its place and the checks afterwards follow the new one.
        struct Case
        {
            const char* change;
            std::function<void(FixedJoint&, RigidDynamic& body0, RigidDynamic*& body1, float z)> apply;
        };
        const Case cases[] = {
            {"local pose 0",
             [](FixedJoint& joint, RigidDynamic&, RigidDynamic*&, float) {
                 joint.setLocalPose(0, Pose(Vec3(0.5f, 0.3f, 0), JointTestAxisAngle(0, 0, 1, 0.4f)));
             }},
            {"local pose 1",
             [](FixedJoint& joint, RigidDynamic&, RigidDynamic*&, float) {
                 joint.setLocalPose(1, Pose(Vec3(-0.5f, -0.2f, 0.1f), JointTestAxisAngle(0, 1, 0, 0.3f)));
             }},
            {"centre of mass of actor 0",
             [](FixedJoint&, RigidDynamic& body0, RigidDynamic*&, float) {
                 body0.setCMassLocalPose(Pose(Vec3(0.2f, 0.1f, 0), JointTestAxisAngle(1, 0, 0, 0.5f)));
             }},
            {"centre of mass of actor 1",
             [](FixedJoint&, RigidDynamic&, RigidDynamic*& body1, float) {
                 body1->setCMassLocalPose(Pose(Vec3(0, -0.3f, 0.2f), JointTestAxisAngle(0, 0, 1, 0.6f)));
             }},
            {"another actor 1",
             [this](FixedJoint& joint, RigidDynamic& body0, RigidDynamic*& body1, float z) {
                 // The old actor 1 goes out of the way of the new one.
                 body1->setGlobalPose(Pose(Vec3(0, 10, z), Quat()));
                 body1 = Box(Vec3(1.2f, 0, z));
                 body1->setCMassLocalPose(Pose(Vec3(0, 0.3f, 0), JointTestAxisAngle(0, 1, 0, 0.8f)));
                 joint.setActors(&body0, body1);
             }},
        };
        float z = 0.0f;
        for (const Case& c : cases)
        {
            // Each case's bodies well apart from the last case's.
            z += 5.0f;
            RigidDynamic* body0 = Box(Vec3(0, 0, z));
            RigidDynamic* body1 = Box(Vec3(1, 0, z));
            FixedJoint* joint = Keep(
                createFixedJoint(*sdk, body0, Pose(Vec3(0.5f, 0, 0), Quat()), body1, Pose(Vec3(-0.5f, 0, 0), Quat())));
            REQUIRE CHECK(joint != nullptr);
            // Some steps run first, so that whatever the solver keeps about the frames is in use
            // before the change.
            Step(5);
            c.apply(*joint, *body0, body1, z);
            // Each step takes about a fifth of the remaining error, leaving 0.8 of it. Twenty
            // steps bring it near one per cent, and 400 leave ample time for a body to swing round
            // as well.
            Step(400);
            // The frames are worked out here from the actors' poses and the local poses read back
            // from the joint, independently of what the solver used.
            Pose frame0 = JointTestWorldFrame(body0->getGlobalPose(), joint->getLocalPose(0));
            Pose frame1 = JointTestWorldFrame(body1->getGlobalPose(), joint->getLocalPose(1));
            // Frames left where they were would stay a tenth of a metre or
            // radian apart, or more.
            const bool together = JointTestLength(JointTestSub(frame1.p, frame0.p)) < 1e-2f &&
                                  JointTestAngleBetween(frame0.q, frame1.q) < 1e-2f;
            CHECK_EQUAL(std::string(c.change) + ": together",
                        std::string(c.change) + (together ? ": together" : ": apart"));
            Forget(joint);
            joint->release();
        }
    }

    // A body a fixed joint's position correction moves (by one joint or by
    // two in the same step) is met by a ray at its new place right after the
    // step, past where its box stood as the step began.
    TEST_FIXTURE(JointNoGravityFixture, Fixed_CorrectedBody_IsMetByARayAtItsNewPlaceAfterTheStep)
    {
        // The anchors are each 1 m from the box, one along x and one slanted, so the correction of
        // a single step is large enough to leave the old bounds.
        struct Case
        {
            const char* joints;
            std::vector<Vec3> worldAnchors;
        };
        const Case cases[] = {
            {"one joint", {Vec3(1, 0, 0)}},
            {"two joints", {Vec3(1, 0, 0), Vec3(0.8f, 0, 0.6f)}},
        };
        float z = 0.0f;
        for (const Case& c : cases)
        {
            z += 5.0f;
            const Vec3 start(0, 0, z);
            RigidDynamic* box = Box(start);
            std::vector<Joint*> held;
            for (const Vec3& anchor : c.worldAnchors)
                held.push_back(Keep(createFixedJoint(*sdk, box, Pose(), nullptr,
                                                     Pose(Vec3(anchor.x, anchor.y, anchor.z + z), Quat()))));
            // From rest a fixed joint takes a fifth of its error, so one joint moves the box by
            // 0.2 m. A second one goes on from there and takes a fifth of (0.6, 0, 0.6), ending at
            // (0.32, 0, 0.12).
            Step(1);
            // A fifth of a metre or more a step, past the box's half size and
            // the margin of its bounds at the step's start.
            const Vec3 at = box->getGlobalPose().p;
            const Vec3 moved = JointTestSub(at, start);
            const float distance = JointTestLength(moved);
            // The next line divides by this distance, so a box that did not move has to stop the
            // test here.
            REQUIRE CHECK(distance > 0.1f);
            // The ray comes down 0.2 m beyond the new centre, in the direction of travel. For one
            // joint that is x = 0.4: inside the moved box, which reaches 0.45, and outside the old
            // one, which reached 0.25.
            const Vec3 ahead(at.x + moved.x / distance * 0.2f, 5, at.z + moved.z / distance * 0.2f);
            RaycastBuffer hits;
            const bool met = scene->raycast(ahead, Vec3(0, -1, 0), 10, hits) && hits.block.actor == box;
            CHECK_EQUAL(std::string(c.joints) + ": met", std::string(c.joints) + (met ? ": met" : ": missed"));
            for (Joint* joint : held)
            {
                Forget(joint);
                joint->release();
            }
        }
    }

    // One step's position correction from rest, without gravity: each fixed
    // joint in turn takes a fifth of its error out, shared by the bodies'
    // masses, a later joint starting from where an earlier one left a body.
    TEST_FIXTURE(JointNoGravityFixture, Fixed_OneStepsCorrection_TakesAFifthOfEachError_JointAfterJoint)
    {
        // A case is read the same way for offsets and for turns: start and expected hold one
        // number per box, and the flag says which of the two it stands for.
        struct Case
        {
            const char* name;
            // Errors as turns about z (rad), else as offsets along x (m).
            bool turns;
            // Box 0 held at the world's origin; box 1 (if it has a mass) held to box 0.
            bool worldHoldsBox0;
            float start[2];
            float mass[2];
            float expected[2];
        };
        // With one box, 0.1 loses a fifth and leaves 0.08. Between 1 and 3 kg the fifth of 0.02 is
        // shared against the masses: 0.015 for the light box and 0.005 for the heavy one. In the
        // chain the second error is 0.2 - 0.08 = 0.12; its fifth of 0.024 is halved, giving 0.08 +
        // 0.012 = 0.092 and 0.2 - 0.012 = 0.188.
        const Case cases[] = {
            {"a box off the world", false, true, {0.1f, 0.0f}, {1.0f, 0.0f}, {0.08f, 0.0f}},
            {"a box turned from the world", true, true, {0.1f, 0.0f}, {1.0f, 0.0f}, {0.08f, 0.0f}},
            {"a 3 kg box off a 1 kg one", false, false, {0.0f, 0.1f}, {1.0f, 3.0f}, {0.015f, 0.095f}},
            {"a 3 kg box turned from a 1 kg one", true, false, {0.0f, 0.1f}, {1.0f, 3.0f}, {0.015f, 0.095f}},
            // The second joint finds box 0 at 0.08 where the first left it.
            {"a chain off the world", false, true, {0.1f, 0.2f}, {1.0f, 1.0f}, {0.092f, 0.188f}},
            {"a chain turned from the world", true, true, {0.1f, 0.2f}, {1.0f, 1.0f}, {0.092f, 0.188f}},
        };
        float z = 0.0f;
        for (const Case& c : cases)
        {
            z += 5.0f;
            auto poseOf = [&](float value) {
                return c.turns ? Pose(Vec3(0, 0, z), JointTestAxisAngle(0, 0, 1, value))
                               : Pose(Vec3(value, 0, z), Quat());
            };
            // Twice atan2 of z and w gives the signed angle, which holds only because these turns
            // are purely about z.
            auto valueOf = [&](RigidDynamic* box) {
                const Pose p = box->getGlobalPose();
                return c.turns ? 2.0f * std::atan2(p.q.z, p.q.w) : p.p.x;
            };
            // Frames at the boxes' centres: the errors are pure turns or offsets.
            RigidDynamic* boxes[2] = {nullptr, nullptr};
            // Joined boxes do not collide by default, so they may overlap as they do here without
            // contacts adding to the movement.
            std::vector<Joint*> held;
            // A mass of zero means that the case has no such box. Its pointer stays null, and the
            // joint and the check for it are skipped.
            for (int i = 0; i < 2; ++i)
                if (c.mass[i] > 0.0f)
                    boxes[i] = Body(poseOf(c.start[i]), BoxGeometry(0.25f, 0.25f, 0.25f), c.mass[i]);
            // The joint to the world has to be made before the joint between the boxes: the
            // chain's expected numbers depend on it being corrected first.
            if (c.worldHoldsBox0)
                held.push_back(Keep(createFixedJoint(*sdk, boxes[0], Pose(), nullptr, Pose(Vec3(0, 0, z), Quat()))));
            if (boxes[1])
                held.push_back(Keep(createFixedJoint(*sdk, boxes[0], Pose(), boxes[1], Pose())));
            Step(1);
            for (int i = 0; i < 2; ++i)
            {
                if (!boxes[i])
                    continue;
                const float value = valueOf(boxes[i]);
                char got[160], wanted[160];
                std::snprintf(got, sizeof got, "%s: box %d at %.4f", c.name, i, value);
                std::snprintf(wanted, sizeof wanted, "%s: box %d at %.4f", c.name, i, c.expected[i]);
                // Within the tolerance the wanted text is compared with itself; otherwise the
                // output shows both values side by side.
                CHECK_EQUAL(std::string(wanted),
                            std::fabs(value - c.expected[i]) < 1e-4f ? std::string(wanted) : std::string(got));
            }
            for (Joint* joint : held)
            {
                Forget(joint);
                joint->release();
            }
        }
    }

    // Follows one joint through being refused, made, parted from its scene, left by its actor,
    // bound to another body and held by a kinematic one. The steps build on each other, so their
    // order matters.
    TEST_FIXTURE(JointSceneFixture, Lifecycle_ActorsBindAndLeave_AndBadArgumentsAreRefused)
    {
        RigidDynamic* box = Box(Vec3(0, 0, 0));
        size_t before = errors.messages.size();
        // Three refusals: no actor at all, the same actor on both sides, and a frame whose
        // quaternion has length 2. Each has to return null, and together they must report exactly
        // three errors.
        CHECK(createFixedJoint(*sdk, nullptr, Pose(), nullptr, Pose()) == nullptr);
        CHECK(createFixedJoint(*sdk, box, Pose(), box, Pose()) == nullptr);
        CHECK(createRevoluteJoint(*sdk, box, Pose(Vec3(0, 0, 0), Quat(0, 0, 0, 2)), nullptr, Pose()) == nullptr);
        CHECK_EQUAL(before + 3, errors.messages.size());

        FixedJoint* joint = Keep(createFixedJoint(*sdk, box, Pose(), nullptr, Pose()));
        CHECK(joint->getScene() == scene);
        RigidActor *a0 = nullptr, *a1 = nullptr;
        joint->getActors(a0, a1);
        CHECK(a0 == box && a1 == nullptr);
        // Out of the scene the joint does nothing; back in it holds again.
        scene->removeActor(*box);
        // The joint's scene follows its actor's: leaving takes the joint out, and adding the actor
        // back brings it in again without rebinding.
        CHECK(joint->getScene() == nullptr);
        scene->addActor(*box);
        CHECK(joint->getScene() == scene);
        Step(20);
        CHECK_CLOSE(0.0f, box->getGlobalPose().p.y, 1e-3f);

        // A released actor leaves the joint without actors to follow.
        box->release();
        // The box was released by the test itself, so it has to leave the list before the
        // destructor walks it.
        actors.erase(std::find(actors.begin(), actors.end(), (Actor*)box));
        joint->getActors(a0, a1);
        CHECK(a0 == nullptr && a1 == nullptr);
        CHECK(joint->getScene() == nullptr);
        // Stepping with a joint that has lost its actors must simply do nothing with it.
        Step(2);
        // Rebound to a new body, it simulates again.
        RigidDynamic* other = Box(Vec3(0, 0, 0));
        joint->setActors(other, nullptr);
        CHECK(joint->getScene() == scene);
        Step(20);
        CHECK_CLOSE(0.0f, other->getGlobalPose().p.y, 1e-3f);
        // Held by a kinematic body alone, it waits without acting.
        other->setRigidBodyFlag(kRigidBodyKinematic, true);
        other->setKinematicTarget(Pose(Vec3(0, 0.5f, 0), Quat()));
        Step(2);
        // The joint still asks for the body at the origin. Reaching the target of 0.5 to within
        // 1e-5 shows that it does not pull on a kinematic body.
        CHECK_CLOSE(0.5f, other->getGlobalPose().p.y, 1e-5f);
        Vec3 force, torque;
        joint->getConstraint()->getForce(force, torque);
        // With nothing movable to act on, the force must still be a finite number and not the
        // result of dividing by zero inverse masses.
        CHECK(std::isfinite(force.x) && std::isfinite(torque.x));
        // Local poses read back as set.
        joint->setLocalPose(1, Pose(Vec3(1, 2, 3), JointTestAxisAngle(0, 1, 0, 0.3f)));
        Pose back = joint->getLocalPose(1);
        CHECK_EQUAL(2.0f, back.p.y);
        // The y part of a 0.3 rad turn about y is the sine of half the angle.
        CHECK_CLOSE(std::sin(0.15f), back.q.y, 1e-6f);
    }

    TEST_FIXTURE(JointNoGravityFixture, Projection_PullsAStretchedJointBack_PastItsTolerance)
    {
        // The box is put 1 m off, so a tolerance of 0.1 is exceeded and one of 2 is not. The third
        // case has the small tolerance but the flag off.
        struct Case
        {
            bool projection;
            float tolerance;
            bool snapsBack;
        } cases[] = {{true, 0.1f, true}, {true, 2.0f, false}, {false, 0.1f, false}};
        for (const Case& c : cases)
        {
            RigidDynamic* box = Box(Vec3(0, 0, 0));
            FixedJoint* joint = Keep(createFixedJoint(*sdk, nullptr, Pose(), box, Pose()));
            joint->setConstraintFlag(kConstraintProjection, c.projection);
            joint->setProjectionLinearTolerance(c.tolerance);
            box->setGlobalPose(Pose(Vec3(1, 0, 0), JointTestAxisAngle(0, 0, 1, 0.3f)));
            box->setLinearVelocity(Vec3(5, 0, 0));
            // An ordinary correction takes only a fifth in this step and leaves the box well over
            // half a metre away, so a box at the origin can only come from projection.
            Step(1);
            float off = JointTestLength(box->getGlobalPose().p);
            if (c.snapsBack)
            {
                CHECK_CLOSE(0.0f, off, 1e-4f);
                // Projection has to take out the speed too; otherwise the 5 m/s would carry the
                // box off again in the next step.
                CHECK_CLOSE(0.0f, JointTestLength(box->getLinearVelocity()), 1e-4f);
                CHECK_CLOSE(1.0f, std::fabs(box->getGlobalPose().q.w), 1e-5f);
            }
            else
                CHECK(off > 0.5f);
            joint->release();
            Forget(joint);
        }
    }

    TEST_FIXTURE(JointNoGravityFixture, SixAxis_OneFreeAxis_MovesOnlyAlongIt)
    {
        // The axis number is cast to the enumeration, so the coordinates gathered below have to
        // stand in the same order: three offsets, twist, then the two swings.
        for (int free = 0; free < 6; ++free)
        {
            RigidDynamic* box = Box(Vec3(0, 0, 0));
            D6Joint* joint = Keep(createD6Joint(*sdk, nullptr, Pose(), box, Pose()));
            REQUIRE CHECK(joint != nullptr);
            joint->setMotion((D6Axis)free, D6Motion::Free);
            // The box is pushed along and about all axes at once. In 0.4 s the free one gets about
            // 0.2 far, and the five others have to stay within 2e-3.
            box->setLinearVelocity(Vec3(0.5f, 0.5f, 0.5f));
            box->setAngularVelocity(Vec3(0.5f, 0.5f, 0.5f));
            Step(40);
            Pose relative = joint->getRelativeTransform();
            float coordinates[6] = {relative.p.x, relative.p.y, relative.p.z, joint->getTwist(), joint->getSwingYAngle(),
                                    joint->getSwingZAngle()};
            for (int axis = 0; axis < 6; ++axis)
            {
                if (axis == free)
                    CHECK(coordinates[axis] > 0.15f);
                else
                    CHECK_CLOSE(0.0f, coordinates[axis], 2e-3f);
            }
            joint->release();
            Forget(joint);
            box->release();
            actors.pop_back();
        }
    }

    TEST_FIXTURE(JointNoGravityFixture, SixAxis_MotionOutsideTheThree_IsKeptAndActsAsFree)
    {
        RigidDynamic* box = Box(Vec3(0, 0, 0));
        D6Joint* joint = Keep(createD6Joint(*sdk, nullptr, Pose(), box, Pose()));
        // An unknown motion value is stored unchanged, not refused or clamped, and the axis then
        // moves freely: 1 m/s for 0.2 s gives 0.2 m.
        joint->setMotion(D6Axis::Y, (D6Motion)7);
        CHECK_EQUAL(7u, (uint32_t)joint->getMotion(D6Axis::Y));
        box->setLinearVelocity(Vec3(0, 1, 0));
        Step(20);
        CHECK_CLOSE(0.2f, joint->getRelativeTransform().p.y, 0.01f);
    }

    TEST_FIXTURE(JointNoGravityFixture, SixAxis_SwingCone_StopsEachDirectionAtTheEllipse)
    {
        const float yAngle = 0.6f, zAngle = 0.3f;
        // The directions are the ellipse's two axes, the diagonal between them and one in the
        // opposite quarter, so both signs of each swing are met.
        for (float direction : {0.0f, 0.25f * kJointTestPi, 0.5f * kJointTestPi, 1.3f * kJointTestPi})
        {
            RigidDynamic* box = Box(Vec3(0, 0, 0));
            D6Joint* joint = Keep(createD6Joint(*sdk, nullptr, Pose(), box, Pose()));
            joint->setMotion(D6Axis::Swing1, D6Motion::Limited);
            joint->setMotion(D6Axis::Swing2, D6Motion::Limited);
            joint->setSwingLimit(JointLimitCone(yAngle, zAngle));
            float y = std::cos(direction), z = std::sin(direction);
            box->setAngularVelocity(Vec3(0, 2.0f * y, 2.0f * z));
            float widest = 0.0f;
            for (int i = 0; i < 100; ++i)
            {
                Step(1);
                float sy = joint->getSwingYAngle(), sz = joint->getSwingZAngle();
                // The widest swing of any step counts, since the box may bounce back from the cone
                // or slide along it after touching it.
                widest = std::max(widest, std::sqrt(sy * sy + sz * sz));
            }
            // The ellipse's radius along the swing's direction.
            float a = y / yAngle, b = z / zAngle;
            // The ellipse has half axes of 0.6 and 0.3. On the diagonal both parts are 0.707, so a
            // is 1.18, b is 2.36 and the radius comes to about 0.38; along the axes it is 0.6 or
            // 0.3 itself.
            float limit = 1.0f / std::sqrt(a * a + b * b);
            CHECK(widest <= limit + 0.02f);
            // The swing must also reach the limit: at 2 rad/s a free box would turn 2 rad in this
            // second, so a smaller result means it was stopped too early.
            CHECK(widest >= limit - 0.02f);
            CHECK_CLOSE(0.0f, joint->getTwist(), 0.02f);
            joint->release();
            Forget(joint);
            box->release();
            actors.pop_back();
        }
    }

    TEST_FIXTURE(JointNoGravityFixture, SixAxis_TwistPairAndRadialLinearLimit_HoldTheirBounds)
    {
        // The twist limits differ in size, so a sign mistake would show as 0.3 in place of 0.6. On
        // the diagonal, separate limits of 0.5 per axis would let the box out to 0.707.
        struct Case
        {
            Vec3 linear, angular;
            float twist;   // where the twist ends
            float radius;  // where frame 1's origin ends, from frame 0's
        } cases[] = {
            {Vec3(), Vec3(2, 0, 0), 0.6f, 0.0f},
            {Vec3(), Vec3(-2, 0, 0), -0.3f, 0.0f},
            // Along the diagonal the shared radius stops it, not a box of per-axis limits.
            {Vec3(1.5f, 1.5f, 0), Vec3(), 0.0f, 0.5f},
            {Vec3(0, -2, 0), Vec3(), 0.0f, 0.5f},
        };
        for (const Case& c : cases)
        {
            RigidDynamic* box = Box(Vec3(0, 0, 0));
            D6Joint* joint = Keep(createD6Joint(*sdk, nullptr, Pose(), box, Pose()));
            joint->setMotion(D6Axis::X, D6Motion::Limited);
            joint->setMotion(D6Axis::Y, D6Motion::Limited);
            joint->setMotion(D6Axis::Twist, D6Motion::Limited);
            joint->setLinearLimit(JointLinearLimit(0.5f));
            joint->setTwistLimit(JointAngularLimitPair(-0.3f, 0.6f));
            box->setLinearVelocity(c.linear);
            box->setAngularVelocity(c.angular);
            // In 0.8 s a free box would turn 1.6 rad or travel at least 1.6 m, far past the
            // limits, so the ends checked are the limits' doing.
            Step(80);
            Pose relative = joint->getRelativeTransform();
            CHECK_CLOSE(c.twist, joint->getTwist(), 0.02f);
            CHECK_CLOSE(c.radius, JointTestLength(relative.p), 0.01f);
            CHECK_CLOSE(0.0f, relative.p.z, 1e-3f);
            joint->release();
            Forget(joint);
            box->release();
            actors.pop_back();
        }
    }

    TEST_FIXTURE(JointNoGravityFixture, SixAxis_LinearDrive_SettlesOnItsTarget_AndAZeroForceLimitHoldsNothing)
    {
        struct Case
        {
            float forceLimit;
            float expected;
        } cases[] = {{FLT_MAX, 1.0f}, {0.0f, 0.0f}};
        for (const Case& c : cases)
        {
            RigidDynamic* box = Box(Vec3(0, 0, 0));
            D6Joint* joint = Keep(createD6Joint(*sdk, nullptr, Pose(), box, Pose()));
            joint->setMotion(D6Axis::X, D6Motion::Free);
            // Spring 100, damper 20 on 1 kg: critically damped, settled well within 2 s.
            joint->setDrive(D6Drive::X, D6JointDrive(100.0f, 20.0f, c.forceLimit));
            joint->setDrivePosition(Pose(Vec3(1, 0, 0), Quat()));
            Step(200);
            CHECK_CLOSE(c.expected, joint->getRelativeTransform().p.x, 0.01f);
            joint->release();
            Forget(joint);
            box->release();
            actors.pop_back();
        }
    }

    // Reaches the same slanted target with one drive about all axes and with the pair of swing and
    // twist drives, then lets the damper alone turn the body.
    TEST_FIXTURE(JointNoGravityFixture, SixAxis_DrivesTurnToTheirTarget_SlerpOrTwistAndSwing)
    {
        Quat target = JointTestAxisAngle(0.6f, 0.0f, 0.8f, 0.9f);
        for (D6Drive drive : {D6Drive::Slerp, D6Drive::Swing})
        {
            RigidDynamic* box = Box(Vec3(0, 0, 0));
            // Kept awake to the end: slowing onto its target it would sleep short of it.
            box->setSleepThreshold(0.0f);
            D6Joint* joint = Keep(createD6Joint(*sdk, nullptr, Pose(), box, Pose()));
            joint->setMotion(D6Axis::Twist, D6Motion::Free);
            joint->setMotion(D6Axis::Swing1, D6Motion::Free);
            joint->setMotion(D6Axis::Swing2, D6Motion::Free);
            // Per unit of the rows' own mass: critically damped at 4.5 rad/s.
            D6JointDrive spring(20.0f, 9.0f, FLT_MAX, kD6DriveAcceleration);
            joint->setDrive(drive, spring);
            // The swing drive leaves the twist about x to its own drive. The target turns about x
            // as well as z, so without this it would not be reached.
            if (drive == D6Drive::Swing)
                joint->setDrive(D6Drive::Twist, spring);
            joint->setDrivePosition(Pose(Vec3(), target));
            Step(400);
            Quat q = joint->getRelativeTransform().q;
            float dot = std::fabs(q.x * target.x + q.y * target.y + q.z * target.z + q.w * target.w);
            CHECK_CLOSE(1.0f, dot, 1e-4f);
            // A target velocity alone turns it steadily.
            joint->setDrive(drive, D6JointDrive(0.0f, 50.0f, FLT_MAX));
            if (drive == D6Drive::Swing)
                joint->setDrive(D6Drive::Twist, D6JointDrive(0.0f, 50.0f, FLT_MAX));
            // The stiffness is zero now, so the old target pose no longer pulls and the body only
            // follows the velocity of 0.5 rad/s about z.
            joint->setDriveVelocity(Vec3(), Vec3(0, 0, 0.5f));
            Step(50);
            CHECK_CLOSE(0.5f, box->getAngularVelocity().z, 0.02f);
            joint->release();
            Forget(joint);
            box->release();
            actors.pop_back();
        }
    }

    TEST_FIXTURE(JointSceneFixture, SixAxis_Swapped_WorksFromEitherSide)
    {
        // The same ball joint with the body as actor 0 or actor 1 holds the same anchor.
        for (int side = 0; side < 2; ++side)
        {
            RigidDynamic* box = Box(Vec3(0, 0, 0));
            // The body's frame is 1 m above its centre and the world's at the same point, so
            // exchanging the actors must change neither the anchor nor the 1 m radius of the
            // swing.
            Pose atBody(Vec3(0, 1, 0), Quat()), atWorld(Vec3(0, 1, 0), Quat());
            D6Joint* joint = Keep(side ? createD6Joint(*sdk, box, atBody, nullptr, atWorld) : createD6Joint(*sdk, nullptr, atWorld, box, atBody));
            for (D6Axis axis : {D6Axis::Twist, D6Axis::Swing1, D6Axis::Swing2})
                joint->setMotion(axis, D6Motion::Free);
            box->setLinearVelocity(Vec3(0, 0, 1));
            Step(100);
            CHECK_CLOSE(0.0f, JointTestLength(joint->getRelativeTransform().p), 2e-3f);
            CHECK_CLOSE(1.0f, JointTestLength(JointTestSub(box->getGlobalPose().p, Vec3(0, 1, 0))), 2e-3f);
            joint->release();
            Forget(joint);
            box->release();
            actors.pop_back();
        }
    }

    // A body at rest just inside a bound, pushed at it by a drive or a motor
    // of the same step: the limit still stops it there, as a flipper let go
    // onto its stop is stopped.
    TEST_FIXTURE(JointNoGravityFixture, Limits_HoldADriveThatReachesThemWithinOneStep)
    {
        enum Kind
        {
            kSixAxisTwist,
            kSixAxisSwing,
            kSixAxisLinear,
            kRevoluteMotor
        };
        struct Case
        {
            // Starts lie just inside their bounds. The motor shows why this is hard: at 30 rad/s
            // one step is 0.3 rad, which would take the hinge from 0.19 to 0.49 before a limit
            // that looks only at the start of the step could act.
            Kind kind;
            float start; // the twist, the offset along x or the angle it rests at
            float bound;
        } cases[] = {
            {kSixAxisTwist, 0.57f, 0.6f},
            {kSixAxisSwing, 0.27f, 0.3f},
            {kSixAxisLinear, 0.495f, 0.5f},
            {kRevoluteMotor, 0.19f, 0.2f},
        };
        for (const Case& c : cases)
        {
            const bool turns = c.kind != kSixAxisLinear;
            // The swing tested is the one about y; twist and motor both turn about x.
            const Vec3 axis = c.kind == kSixAxisSwing ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
            Pose start(turns ? Vec3() : Vec3(c.start, 0, 0),
                       turns ? JointTestAxisAngle(axis.x, axis.y, axis.z, c.start) : Quat());
            RigidDynamic* box = Body(start, BoxGeometry(0.25f, 0.25f, 0.25f));
            Joint* joint = nullptr;
            // Reads whichever coordinate the case is about, so the loop below serves all four
            // kinds. It keeps a plain pointer to the joint and must not be called after the
            // release.
            std::function<float()> value;
            if (c.kind == kRevoluteMotor)
            {
                RevoluteJoint* hinge = Keep(createRevoluteJoint(*sdk, nullptr, Pose(), box, Pose()));
                hinge->setLimit(JointAngularLimitPair(-c.bound, c.bound, 0.1f));
                hinge->setRevoluteJointFlag(kRevoluteLimitEnabled, true);
                hinge->setDriveVelocity(30.0f);
                hinge->setDriveForceLimit(FLT_MAX);
                hinge->setRevoluteJointFlag(kRevoluteDriveEnabled, true);
                joint = hinge;
                value = [hinge] { return hinge->getAngle(); };
            }
            else
            {
                D6Joint* six = Keep(createD6Joint(*sdk, nullptr, Pose(), box, Pose()));
                if (c.kind == kSixAxisTwist)
                {
                    six->setMotion(D6Axis::Twist, D6Motion::Limited);
                    six->setTwistLimit(JointAngularLimitPair(-c.bound, c.bound));
                    // A stiff spring without damping, aimed at 1.5 rad, pushes hard into the bound
                    // for the whole run.
                    six->setDrive(D6Drive::Twist, D6JointDrive(1e5f, 0.0f, FLT_MAX));
                    six->setDrivePosition(Pose(Vec3(), JointTestAxisAngle(1, 0, 0, 1.5f)));
                    value = [six] { return six->getTwist(); };
                }
                else if (c.kind == kSixAxisSwing)
                {
                    six->setMotion(D6Axis::Swing1, D6Motion::Limited);
                    six->setSwingLimit(JointLimitCone(c.bound, c.bound));
                    six->setDrive(D6Drive::Swing, D6JointDrive(1e5f, 0.0f, FLT_MAX));
                    six->setDrivePosition(Pose(Vec3(), JointTestAxisAngle(0, 1, 0, 1.5f)));
                    value = [six] { return six->getSwingYAngle(); };
                }
                else
                {
                    six->setMotion(D6Axis::X, D6Motion::Limited);
                    six->setLinearLimit(JointLinearLimit(c.bound));
                    six->setDrive(D6Drive::X, D6JointDrive(1e5f, 0.0f, FLT_MAX));
                    six->setDrivePosition(Pose(Vec3(2, 0, 0), Quat()));
                    value = [six] { return six->getRelativeTransform().p.x; };
                }
                joint = six;
            }
            float most = -FLT_MAX;
            for (int i = 0; i < 20; ++i)
            {
                Step(1);
                // The largest value of all steps is kept, so passing the bound for a single step
                // is enough to fail.
                most = std::max(most, value());
            }
            CHECK(most <= c.bound + 0.005f);
            // The drive keeps pushing, so the joint must also end on the bound and not somewhere
            // short of it.
            CHECK_CLOSE(c.bound, value(), 0.005f);
            joint->release();
            Forget(joint);
            box->release();
            actors.pop_back();
        }
    }

    // A bar hinged at its end and held on a bound by a stiff drive aimed far
    // past it stays on the bound with its end on the joint's anchor and its
    // locked axes still: the drive's push past the bound is not left for
    // the limit to take back.
    TEST_FIXTURE(JointNoGravityFixture, Limits_HoldADriveAimedPastThem_WithTheLockedAxesStill)
    {
        enum Kind
        {
            kTwist,
            kSwing,
            kSlerpIntoCone,
            kLinear
        };
        struct Case
        {
            Kind kind;
            const char* name;
            float bound;
        } cases[] = {{kTwist, "twist", 0.6f},
                     {kSwing, "swing", 0.3f},
                     {kSlerpIntoCone, "slerp into a cone", 0.3f},
                     {kLinear, "linear", 0.2f}};
        for (const Case& c : cases)
        {
            // The bar lies along z from the anchor, resting on its bound.
            const bool turns = c.kind != kLinear;
            const Vec3 axis = c.kind == kTwist ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            const Quat onBound = turns ? JointTestAxisAngle(axis.x, axis.y, axis.z, c.bound) : Quat();
            const Vec3 anchor = turns ? Vec3() : Vec3(c.bound, 0, 0);
            // The bar's centre is 0.3 from its hinged end, and its frame lies at z = -0.3 on the
            // bar. Turning that offset with the bar puts the end exactly on the anchor, so the run
            // starts without error.
            const Vec3 centre = physicssdk::testing::RotatedBy(onBound, Vec3(0, 0, 0.3f));
            RigidDynamic* bar = Body(Pose(Vec3(anchor.x + centre.x, centre.y, centre.z), onBound),
                                     BoxGeometry(0.05f, 0.05f, 0.3f));
            D6Joint* six = Keep(createD6Joint(*sdk, nullptr, Pose(), bar, Pose(Vec3(0, 0, -0.3f), Quat())));
            std::function<float()> value;
            if (c.kind == kTwist)
            {
                six->setMotion(D6Axis::Twist, D6Motion::Limited);
                six->setTwistLimit(JointAngularLimitPair(-c.bound, c.bound));
                six->setDrive(D6Drive::Twist, D6JointDrive(1e4f, 100.0f, FLT_MAX));
                six->setDrivePosition(Pose(Vec3(), JointTestAxisAngle(1, 0, 0, 1.5f)));
                value = [six] { return six->getTwist(); };
            }
            else if (c.kind == kSwing)
            {
                six->setMotion(D6Axis::Swing1, D6Motion::Limited);
                six->setSwingLimit(JointLimitCone(c.bound, c.bound));
                six->setDrive(D6Drive::Swing, D6JointDrive(1e4f, 100.0f, FLT_MAX));
                six->setDrivePosition(Pose(Vec3(), JointTestAxisAngle(0, 1, 0, 1.5f)));
                value = [six] { return six->getSwingYAngle(); };
            }
            else if (c.kind == kSlerpIntoCone)
            {
                // The slerp drive pushes about all three axes together, so it is tried with the
                // twist free and both swings under the cone.
                six->setMotion(D6Axis::Twist, D6Motion::Free);
                six->setMotion(D6Axis::Swing1, D6Motion::Limited);
                six->setMotion(D6Axis::Swing2, D6Motion::Limited);
                six->setSwingLimit(JointLimitCone(c.bound, c.bound));
                six->setDrive(D6Drive::Slerp, D6JointDrive(1e4f, 100.0f, FLT_MAX));
                six->setDrivePosition(Pose(Vec3(), JointTestAxisAngle(0, 1, 0, 1.5f)));
                value = [six] { return six->getSwingYAngle(); };
            }
            else
            {
                six->setMotion(D6Axis::X, D6Motion::Limited);
                six->setLinearLimit(JointLinearLimit(c.bound));
                six->setDrive(D6Drive::X, D6JointDrive(1e4f, 100.0f, FLT_MAX));
                six->setDrivePosition(Pose(Vec3(2, 0, 0), Quat()));
                value = [six] { return six->getRelativeTransform().p.x; };
            }
            Step(50);
            // Off the anchor along the locked axes, and turned about them.
            const Pose relative = six->getRelativeTransform();
            // On the linear case x is the axis that moves, so only y and z count as leaving the
            // anchor there. The turning cases have all three offsets locked.
            const Vec3 off = turns ? relative.p : Vec3(0, relative.p.y, relative.p.z);
            // The turn is checked for the linear case, where all rotation is locked. The cap keeps
            // acos from giving a NaN when w rounds to slightly more than 1.
            const float turned = turns ? 0.0f : 2.0f * std::acos(std::min(1.0f, std::fabs(relative.q.w)));
            char seen[160];
            std::snprintf(seen, sizeof(seen), "%s: at %.4f of %.4f, %.4f off the anchor, turned %.4f", c.name, value(),
                          c.bound, JointTestLength(off), turned);
            // All three conditions have to hold at once: on the bound, on the anchor and not
            // turned. The formatted text shows which of them failed.
            const bool held = std::fabs(value() - c.bound) < 0.005f && JointTestLength(off) < 1e-3f && turned < 1e-3f;
            CHECK_EQUAL(std::string(c.name), held ? std::string(c.name) : std::string(seen));
            six->release();
            Forget(six);
            bar->release();
            actors.pop_back();
        }
    }

    TEST_FIXTURE(JointNoGravityFixture, Hinge_LimitBounce_FollowsRestitutionAndItsThreshold)
    {
        struct Case
        {
            // The wheel comes back with its speed times the restitution, provided it arrived
            // faster than the threshold: 2 becomes -2 at 1.0 and -1 at 0.5. With a threshold of 3
            // a speed of 2 is too slow, and the wheel just stops.
            float restitution, threshold, speed;
            float after;  // velocity once it met the limit
        } cases[] = {{0.0f, 0.0f, 2.0f, 0.0f}, {1.0f, 0.5f, 2.0f, -2.0f}, {0.5f, 0.5f, 2.0f, -1.0f}, {1.0f, 3.0f, 2.0f, 0.0f}};
        for (const Case& c : cases)
        {
            RigidDynamic* wheel = Box(Vec3(0, 0, 0));
            RevoluteJoint* hinge = Keep(createRevoluteJoint(*sdk, nullptr, Pose(), wheel, Pose()));
            JointAngularLimitPair limit(-0.2f, 0.2f);
            limit.restitution = c.restitution;
            limit.bounceThreshold = c.threshold;
            hinge->setLimit(limit);
            hinge->setRevoluteJointFlag(kRevoluteLimitEnabled, true);
            wheel->setAngularVelocity(Vec3(c.speed, 0, 0));
            // At 2 rad/s the limit of 0.2 is met after about ten steps. The remaining five take
            // the rebound back by 0.1 at most, so the lower limit does not come into play.
            Step(15);
            CHECK_CLOSE(c.after, hinge->getVelocity(), 0.1f);
            CHECK(hinge->getAngle() <= 0.21f);
            hinge->release();
            Forget(hinge);
            wheel->release();
            actors.pop_back();
        }
    }

    // Projection usually moves actor 1. Here that one is kinematic and must stay where it is, so
    // the correction has to go to the other side.
    TEST_FIXTURE(JointNoGravityFixture, Projection_MovesActorZero_WhenActorOneIsKinematic)
    {
        RigidDynamic* body = Box(Vec3(0, 0, 0));
        RigidDynamic* mover = Box(Vec3(1, 0, 0));
        mover->setRigidBodyFlag(kRigidBodyKinematic, true);
        FixedJoint* joint = Keep(createFixedJoint(*sdk, body, Pose(Vec3(1, 0, 0), Quat()), mover, Pose()));
        joint->setConstraintFlag(kConstraintProjection, true);
        joint->setProjectionLinearTolerance(0.05f);
        // With its frame 1 m ahead, the body belongs at 0 to meet the mover at 1. At -1 it is 1 m
        // off, far past the tolerance of 0.05.
        body->setGlobalPose(Pose(Vec3(-1, 0, 0), Quat()));
        Step(1);
        CHECK_CLOSE(0.0f, body->getGlobalPose().p.x, 1e-4f);
        CHECK_CLOSE(1.0f, mover->getGlobalPose().p.x, 1e-6f);
    }

    TEST_FIXTURE(JointSceneFixture,
                 Projection_OfAChainHungFromTheWorld_PutsEachLinkBackFromTheHook_WhateverTheActorOrder)
    {
        // Links let go level, their weight swinging them down against 40 degree
        // cones; past 2 cm from its anchor projection puts a link back, and
        // never by pulling the one nearer the hook off its own anchor.
        const float cone = 40.0f * kJointTestPi / 180.0f;
        const int kLinks = 4;
        // The same chain is built with the child as actor 0 and as actor 1, since the choice of
        // which body to move must not depend on that order.
        for (bool childFirst : {true, false})
        {
            std::vector<RigidDynamic*> links;
            std::vector<D6Joint*> held;
            Pose start(Vec3(-0.5f, 0, 0), Quat()), end(Vec3(0.5f, 0, 0), Quat());
            for (int i = 0; i < kLinks; ++i)
            {
                // Each link is 1 m long with its centre at i + 0.5, so the near end of one touches
                // the far end of the last and the chain starts without gaps.
                RigidDynamic* link = Body(Pose(Vec3(0.5f + i, 0, 0), Quat()), BoxGeometry(0.5f, 0.05f, 0.05f), 0.5f);
                // The first link has no parent link and hangs from the world's origin instead.
                RigidDynamic* parent = i == 0 ? nullptr : links.back();
                Pose onParent = i == 0 ? Pose() : end;
                D6Joint* joint = Keep(childFirst ? createD6Joint(*sdk, link, start, parent, onParent)
                                                 : createD6Joint(*sdk, parent, onParent, link, start));
                joint->setMotion(D6Axis::Swing1, D6Motion::Limited);
                joint->setMotion(D6Axis::Swing2, D6Motion::Limited);
                joint->setSwingLimit(JointLimitCone(cone, cone));
                joint->setConstraintFlag(kConstraintProjection, true);
                joint->setProjectionLinearTolerance(0.02f);
                links.push_back(link);
                held.push_back(joint);
            }
            float widestGap = 0.0f;
            for (int step = 0; step < 150; ++step)
            {
                Step(1, 0.02f);
                for (D6Joint* joint : held)
                    widestGap = std::max(widestGap, JointTestLength(joint->getRelativeTransform().p));
            }
            // This is the projection tolerance of 2 cm plus 5 mm of play.
            CHECK(widestGap < 0.025f);
            for (D6Joint* joint : held)
            {
                joint->release();
                Forget(joint);
            }
            for (RigidDynamic* link : links)
            {
                // The links are the newest entries in actors, so one pop_back for each link
                // removes exactly these four.
                link->release();
                actors.pop_back();
            }
        }
    }

    TEST_FIXTURE(JointSceneFixture, SixAxis_ALimbUnderGravity_StaysInsideItsCone)
    {
        // A 40 degree cone about a horizontal x axis; the limb's weight swings it down against the cone.
        const float cone = 40.0f * kJointTestPi / 180.0f;
        RigidDynamic* limb = Body(Pose(Vec3(0.5f, 0, 0), Quat()), BoxGeometry(0.5f, 0.05f, 0.05f), 2.0f);
        D6Joint* shoulder = Keep(createD6Joint(*sdk, nullptr, Pose(), limb, Pose(Vec3(-0.5f, 0, 0), Quat())));
        shoulder->setMotion(D6Axis::Twist, D6Motion::Limited);
        shoulder->setMotion(D6Axis::Swing1, D6Motion::Limited);
        shoulder->setMotion(D6Axis::Swing2, D6Motion::Limited);
        shoulder->setTwistLimit(JointAngularLimitPair(-0.35f, 1.2f));
        shoulder->setSwingLimit(JointLimitCone(cone, cone));
        // The sideways spin makes the limb meet the cone at a slant, not just by falling straight
        // down.
        limb->setAngularVelocity(Vec3(0, 1.0f, 0));
        float widest = 0.0f;
        for (int i = 0; i < 500; ++i)
        {
            Step(1, 0.02f);
            float y = shoulder->getSwingYAngle(), z = shoulder->getSwingZAngle();
            widest = std::max(widest, std::sqrt(y * y + z * z));
        }
        CHECK(widest <= cone + kJointTestPi / 180.0f);
        // The swing must have come within 2 degrees of the cone, or the upper bound of one degree
        // past it would prove nothing.
        CHECK(widest > cone - 2.0f * kJointTestPi / 180.0f);
        CHECK_CLOSE(0.0f, JointTestLength(shoulder->getRelativeTransform().p), 5e-3f);
    }
}

namespace JointDriveTestsDetail
{
    // A 1 kg flipper 0.18 long, 0.03 thick, turning about x at its centre or
    // at one end.
    constexpr float kHalfLength = 0.09f;
    constexpr float kMass = 1.0f;
    // The reference model and the scene have to use the same step, since the integration depends
    // on it and the two are compared step by step.
    constexpr float kStep = 0.01f;
    // A box about its centre: mass times the sum of the squares of the two sizes across the axis,
    // over 12. Here that is 0.0333 / 12 = 0.002775.
    constexpr float kCentreInertia = kMass * (0.03f * 0.03f + 0.18f * 0.18f) / 12.0f;

    // Moving the axis to the end adds mass times distance squared: 0.002775 + 0.0081 = 0.010875,
    // almost four times as much. A solver that used the inertia about the centre for both would
    // therefore be plainly wrong at the end.
    float InertiaAbout(bool atEnd)
    {
        return kCentreInertia + (atEnd ? kMass * kHalfLength * kHalfLength : 0.0f);
    }

    // The damped spring about the anchor, integrated implicitly at the step.
    struct AnchorSpring
    {
        float inertia, stiffness, damping, target;
        float angle = 0.0f, velocity = 0.0f;
        void Step(float h)
        {
            // The new velocity v solves v = velocity + h / inertia * (stiffness * (target - angle
            // - h * v) - damping * v), which stays stable for any stiffness. With inertia
            // 0.010875, stiffness 1000, damping 20 and target 0.6 the first step gives 551.7 /
            // 28.59 = 19.3 rad/s.
            velocity = (velocity + h / inertia * stiffness * (target - angle)) /
                       (1.0f + h / inertia * (h * stiffness + damping));
            // The angle moves with the new velocity, as the equation above assumed: 0.193 rad
            // after that first step.
            angle += h * velocity;
        }
    };

    // Only refers to a body and a joint; the fixture's lists keep them for release until Drop
    // takes them out.
    struct Hinge
    {
        RigidDynamic* body;
        D6Joint* joint;
        Vec3 anchor;
    };

    // The hinge's anchor on the body, against where the world holds it.
    float AnchorDrift(const Hinge& h)
    {
        Pose pose = h.body->getGlobalPose();
        // The body starts at the origin unturned, so its anchor has the same coordinates in its
        // own space as in the world.
        Vec3 local(0, 0, h.anchor.z);
        return JointTestLength(JointTestSub(physicssdk::testing::PlacedBy(pose, local), h.anchor));
    }

    float OffAxisSpin(const Hinge& h)
    {
        // The hinge turns about x, so any spin about y or z has got past the locks.
        Vec3 w = h.body->getAngularVelocity();
        return std::sqrt(w.y * w.y + w.z * w.z);
    }
}

SUITE(PhysicsSdkJointDriveTests)
{
    using namespace JointDriveTestsDetail;

    struct JointDriveFixture : JointNoGravityFixture
    {
        // Makes a flipper whose x axis is the only one a test then frees or limits. The anchor is
        // the same point on both sides, and the body does not sleep, so late steps are still
        // solved.
        Hinge Make(bool atEnd)
        {
            RigidDynamic* body = Body(Pose(Vec3(0, 0, 0), Quat()), BoxGeometry(0.015f, 0.015f, kHalfLength), kMass);
            body->setSleepThreshold(0.0f);
            // A flipper outruns the default spin cap by far.
            body->setMaxAngularVelocity(1000.0f);
            float arm = atEnd ? -kHalfLength : 0.0f;
            Vec3 anchor(0, 0, arm);
            D6Joint* joint = Keep(createD6Joint(*sdk, nullptr, Pose(anchor, Quat()), body, Pose(anchor, Quat())));
            return {body, joint, anchor};
        }
        // Releases a hinge between cases. The hinge must be the one made last, because pop_back
        // removes the newest actor whatever body is passed.
        void Drop(const Hinge& h)
        {
            h.joint->release();
            Forget(h.joint);
            h.body->release();
            actors.pop_back();
        }
    };

    TEST_FIXTURE(JointDriveFixture, HingeSpring_TurnsAsTheDampedSpringAboutItsAnchor_AndTheLocksHold)
    {
        const float target = 0.6f;
        for (bool atEnd : {false, true})
            for (float stiffness : {100.0f, 1000.0f, 10000.0f, 100000.0f})
                for (float damping : {0.0f, 20.0f, 500.0f})
                {
                    Hinge h = Make(atEnd);
                    h.joint->setMotion(D6Axis::Twist, D6Motion::Free);
                    h.joint->setDrive(D6Drive::Twist, D6JointDrive(stiffness, damping, FLT_MAX));
                    h.joint->setDrivePosition(Pose(Vec3(), JointTestAxisAngle(1, 0, 0, target)));
                    AnchorSpring expected{InertiaAbout(atEnd), stiffness, damping, target};
                    // An undamped spring rings at the step's own rate, where
                    // the locks' drift bends its path a little.
                    const float angleTolerance = damping > 0.0f ? 0.02f : 0.04f;
                    bool good = true;
                    float peakSpeed = 0.0f;
                    // The loop ends at the first step that is off, so the line printed names where
                    // things went wrong first.
                    for (int i = 0; i < 40 && good; ++i)
                    {
                        Step(1, kStep);
                        // Model and scene advance together, so the angles are compared along the
                        // whole path and not just at rest.
                        expected.Step(kStep);
                        float angleOff = std::fabs(h.joint->getTwist() - expected.angle);
                        float speed = std::fabs(h.body->getAngularVelocity().x);
                        peakSpeed = std::max(peakSpeed, speed);
                        // Turning, the locks hold to the bend a step of the
                        // fastest turn integrates; once it rests, to 1 mm.
                        float turn = peakSpeed * kStep;
                        // A point on a circle moves in a straight line within a step and leaves
                        // the circle by about the radius times the turn squared over two; three
                        // times that is allowed. A peak of 19.3 rad/s turns 0.193 rad a step, so
                        // the bound is about 6 mm, and from step 30 on just 1 mm.
                        float driftBound = 0.001f + (i < 30 ? 1.5f * kHalfLength * turn * turn : 0.0f);
                        float drift = AnchorDrift(h), spin = OffAxisSpin(h);
                        good = angleOff < angleTolerance && drift < driftBound && spin < 0.01f;
                        if (!good)
                            std::printf(
                                "hinge spring about its %s, k %g c %g, step %d: angle off by %g rad, anchor drift "
                                "%g m (bound %g), off-axis spin %g rad/s\n",
                                atEnd ? "end" : "centre", stiffness, damping, i, angleOff, drift, driftBound, spin);
                    }
                    CHECK(good);
                    Drop(h);
                }
    }

    TEST_FIXTURE(JointDriveFixture, HingeSpring_PastItsLimit_StopsAtTheLimit_AndTheLocksHold)
    {
        // The flipper's own: limits 0..50 degrees, the target past the upper one.
        const float upper = 50.0f * kJointTestPi / 180.0f;
        // The drive is aimed at 1.5 rad while the limit stands at about 0.87, so the spring leans
        // on the limit at all these strengths, with and without damping.
        for (float stiffness : {1000.0f, 10000.0f, 30000.0f, 100000.0f})
            for (float damping : {0.0f, 150.0f})
            {
                Hinge h = Make(true);
                h.joint->setMotion(D6Axis::Twist, D6Motion::Limited);
                h.joint->setTwistLimit(JointAngularLimitPair(0.0f, upper));
                h.joint->setDrive(D6Drive::Twist, D6JointDrive(stiffness, damping, FLT_MAX));
                h.joint->setDrivePosition(Pose(Vec3(), JointTestAxisAngle(1, 0, 0, 1.5f)));
                float most = 0.0f, settledDrift = 0.0f, settledSpin = 0.0f;
                for (int i = 0; i < 60; ++i)
                {
                    Step(1, kStep);
                    most = std::max(most, h.joint->getTwist());
                    // The last 20 steps count as settled. The speed about x is included there,
                    // because on the limit the flipper has to rest and not chatter.
                    if (i >= 40)
                    {
                        settledDrift = std::max(settledDrift, AnchorDrift(h));
                        settledSpin = std::max(settledSpin, OffAxisSpin(h) + std::fabs(h.body->getAngularVelocity().x));
                    }
                }
                float last = h.joint->getTwist();
                // The twist may neither pass the limit by more than 0.01 at any step nor end
                // further than that from it.
                bool good = most < upper + 0.01f && std::fabs(last - upper) < 0.01f && settledDrift < 0.001f &&
                            settledSpin < 0.01f;
                if (!good)
                    std::printf(
                        "hinge spring past its limit, k %g c %g: at most %g rad, last %g (limit %g), drift %g m, "
                        "spin %g rad/s\n",
                        stiffness, damping, most, last, upper, settledDrift, settledSpin);
                CHECK(good);
                Drop(h);
            }
    }

    TEST_FIXTURE(JointDriveFixture, HingeMotor_ReachesItsSpeedThroughTheLocks_AtTheForceItHas)
    {
        // A velocity drive: a damper alone, as a motor is; the torque of a
        // limited one turns the body about the anchor, not its centre.
        struct Case
        {
            // The pairs with a torque limit test the way up to speed, the unlimited ones whether
            // the speed is there from the first step.
            bool atEnd;
            float velocity, torque;
        } cases[] = {{false, 10.0f, FLT_MAX}, {true, 10.0f, FLT_MAX}, {true, 25.0f, FLT_MAX},
                     {false, 10.0f, 0.5f},    {true, 10.0f, 0.5f},    {true, -20.0f, 2.0f}};
        for (const Case& c : cases)
        {
            Hinge h = Make(c.atEnd);
            h.joint->setMotion(D6Axis::Twist, D6Motion::Free);
            // Without stiffness, and with so strong a damper, the drive takes as much torque as it
            // is allowed until the speed is reached.
            h.joint->setDrive(D6Drive::Twist, D6JointDrive(0.0f, 1e6f, c.torque));
            h.joint->setDriveVelocity(Vec3(), Vec3(c.velocity, 0, 0));
            float inertia = InertiaAbout(c.atEnd);
            bool good = true;
            for (int i = 1; i <= 30 && good; ++i)
            {
                Step(1, kStep);
                // A limited motor gains torque * step / inertia each step until it reaches its
                // speed. With 0.5 that is 1.8 rad/s per step about the centre, reaching 10 in the
                // sixth step, but only 0.46 about the end, where it takes 22. The sign of the
                // target is put back at the end.
                float expected = c.torque >= FLT_MAX
                                     ? c.velocity
                                     : std::copysign(std::min(std::fabs(c.velocity), c.torque * kStep * i / inertia),
                                                     c.velocity);
                float speed = h.body->getAngularVelocity().x;
                good = std::fabs(speed - expected) < 0.05f * std::fabs(c.velocity) && OffAxisSpin(h) < 0.01f;
                if (!good)
                    std::printf("hinge motor about its %s at %g rad/s, torque %g, step %d: %g rad/s, expected %g\n",
                                c.atEnd ? "end" : "centre", c.velocity, c.torque, i, speed, expected);
            }
            // A steady turn holds its anchor off by the bend of a step over
            // the locks' error reduction.
            float turn = std::fabs(c.velocity) * kStep;
            // At 25 rad/s a step turns 0.25 rad, so the anchor may be off by 0.001 + 3 * 0.09 *
            // 0.0625, about 18 mm.
            float drift = AnchorDrift(h), driftBound = 0.001f + 3.0f * kHalfLength * turn * turn;
            if (drift >= driftBound)
                std::printf("hinge motor about its %s at %g rad/s, torque %g: anchor drift %g m (bound %g)\n",
                            c.atEnd ? "end" : "centre", c.velocity, c.torque, drift, driftBound);
            CHECK(good);
            CHECK(drift < driftBound);
            Drop(h);
        }
    }
}
