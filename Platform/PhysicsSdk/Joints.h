#pragma once
// Joints: two actors (null = the world) held together at two local frames,
// one in each actor's space (the actor's frame, not its centre of mass).
// A joint simulates while its actors are in one scene and at least one of
// them is a dynamic body; release joints before the services. The x axis of
// the frames is the twist axis.
#include <cfloat>

#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"

namespace physicssdk
{
    class RigidActor;
    class Scene;
    class Sdk;

    enum ConstraintFlag : uint32_t
    {
        kConstraintBroken = 1,
        kConstraintProjectToActor0 = 2,
        kConstraintProjectToActor1 = 4,
        kConstraintProjection = 6,
        kConstraintCollisionEnabled = 8,
        kConstraintVisualization = 32,
        // Stored; Bullet has no preprocessing to switch.
        kConstraintDisablePreprocessing = 512
    };

    enum JointType : uint32_t
    {
        kJointRevolute = 258,
        kJointFixed = 259,
        kJointDistance = 260,
        kJointD6 = 261
    };

    // The solver side of a joint: what the latest step did.
    class Constraint
    {
    public:
        // Force and torque on actor 0 in the latest step, in world axes; the
        // torque is taken about the joint's anchor on actor 0.
        virtual void getForce(Vec3& linear, Vec3& angular) const = 0;
        // Stored; Bullet has no such threshold.
        virtual void setMinResponseThreshold(float threshold) = 0;
        virtual float getMinResponseThreshold() const = 0;
        virtual uint32_t getFlags() const = 0;
        virtual void getActors(RigidActor*& actor0, RigidActor*& actor1) const = 0;
        // The joint's user data; `type` receives its `JointType`.
        virtual void* getExternalReference(uint32_t& type) const = 0;

    protected:
        virtual ~Constraint() = default;
    };

    class Joint
    {
    public:
        virtual void release() = 0;
        virtual JointType getConcreteType() const = 0;
        // Null is the world; both null, or one actor twice, is refused.
        virtual void setActors(RigidActor* actor0, RigidActor* actor1) = 0;
        virtual void getActors(RigidActor*& actor0, RigidActor*& actor1) const = 0;
        // Index 0 for actor 0, 1 for actor 1; answers what was last set.
        virtual void setLocalPose(uint32_t index, const Pose& pose) = 0;
        virtual Pose getLocalPose(uint32_t index) const = 0;
        // Frame 1 seen from frame 0, at the actors' current poses.
        virtual Pose getRelativeTransform() const = 0;
        // Past either value (force in N, torque in N m) the joint breaks after
        // a step. NaN never breaks.
        virtual void setBreakForce(float force, float torque) = 0;
        virtual void getBreakForce(float& force, float& torque) const = 0;
        virtual void setConstraintFlag(ConstraintFlag flag, bool value) = 0;
        virtual void setConstraintFlags(uint32_t flags) = 0;
        virtual uint32_t getConstraintFlags() const = 0;
        // With projection on: after a step, an error past either tolerance is
        // removed by moving actor 1 (actor 0 when 1 is the world or kinematic).
        virtual void setProjectionLinearTolerance(float tolerance) = 0;
        virtual float getProjectionLinearTolerance() const = 0;
        virtual void setProjectionAngularTolerance(float radians) = 0;
        virtual float getProjectionAngularTolerance() const = 0;
        virtual Constraint* getConstraint() const = 0;
        // The scene the joint simulates in, else null.
        virtual Scene* getScene() const = 0;

        void* userData = nullptr;

    protected:
        virtual ~Joint() = default;
    };

    // ---- limits
    struct JointLimitParameters
    {
        float restitution = 0.0f;
        // Approach speed below which a limit does not bounce.
        float bounceThreshold = 0.0f;
        // Non-zero stiffness or damping makes the limit a spring.
        float stiffness = 0.0f;
        float damping = 0.0f;
        // How far inside the bound a hard limit starts to act: from there on
        // nothing carries the body past it within a step.
        float contactDistance = 0.0f;
        bool isSoft() const { return stiffness > 0.0f || damping > 0.0f; }
    };

    struct JointAngularLimitPair : JointLimitParameters
    {
        float upper = 0.0f, lower = 0.0f;
        JointAngularLimitPair() = default;
        JointAngularLimitPair(float lowerLimit, float upperLimit, float distance = 0.1f) : upper(upperLimit), lower(lowerLimit)
        {
            contactDistance = distance;
        }
    };

    // An elliptical cone of the x axis: half angles about y and z.
    struct JointLimitCone : JointLimitParameters
    {
        float yAngle = 1.5707964f, zAngle = 1.5707964f;
        JointLimitCone() = default;
        JointLimitCone(float y, float z, float distance = 0.1f) : yAngle(y), zAngle(z) { contactDistance = distance; }
    };

    // The distance of frame 1's origin from frame 0's, over the limited axes.
    struct JointLinearLimit : JointLimitParameters
    {
        float value = FLT_MAX;
        JointLinearLimit() = default;
        explicit JointLinearLimit(float limit, float distance = 0.01f) : value(limit) { contactDistance = distance; }
    };

    // ---- revolute: turns about the frames' x axis
    enum RevoluteJointFlag : uint32_t
    {
        kRevoluteLimitEnabled = 1,
        kRevoluteDriveEnabled = 2,
        kRevoluteDriveFreeSpin = 4
    };

    class RevoluteJoint : public Joint
    {
    public:
        // Angle of frame 1 about frame 0's x axis, in (-pi, pi].
        virtual float getAngle() const = 0;
        virtual float getVelocity() const = 0;
        virtual void setLimit(const JointAngularLimitPair& limit) = 0;
        virtual JointAngularLimitPair getLimit() const = 0;
        // The drive turns actor 1 relative to actor 0 at this speed (rad/s).
        virtual void setDriveVelocity(float velocity) = 0;
        virtual float getDriveVelocity() const = 0;
        virtual void setDriveForceLimit(float limit) = 0;
        virtual float getDriveForceLimit() const = 0;
        virtual void setRevoluteJointFlag(RevoluteJointFlag flag, bool value) = 0;
        virtual void setRevoluteJointFlags(uint32_t flags) = 0;
        virtual uint32_t getRevoluteJointFlags() const = 0;

    protected:
        ~RevoluteJoint() override = default;
    };

    class FixedJoint : public Joint
    {
    protected:
        ~FixedJoint() override = default;
    };

    // ---- distance: keeps the frames' origins within a range
    enum DistanceJointFlag : uint32_t
    {
        kDistanceMaxEnabled = 2,
        kDistanceMinEnabled = 4,
        kDistanceSpringEnabled = 8
    };

    class DistanceJoint : public Joint
    {
    public:
        virtual float getDistance() const = 0;
        virtual void setMinDistance(float distance) = 0;
        virtual float getMinDistance() const = 0;
        virtual void setMaxDistance(float distance) = 0;
        virtual float getMaxDistance() const = 0;
        // Slack beyond the range before the range acts.
        virtual void setTolerance(float tolerance) = 0;
        virtual float getTolerance() const = 0;
        // With the spring on, the range acts through this spring.
        virtual void setStiffness(float stiffness) = 0;
        virtual float getStiffness() const = 0;
        virtual void setDamping(float damping) = 0;
        virtual float getDamping() const = 0;
        virtual void setDistanceJointFlag(DistanceJointFlag flag, bool value) = 0;
        virtual void setDistanceJointFlags(uint32_t flags) = 0;
        virtual uint32_t getDistanceJointFlags() const = 0;

    protected:
        ~DistanceJoint() override = default;
    };

    // ---- six-axis joint
    enum class D6Axis : uint32_t
    {
        X = 0,
        Y = 1,
        Z = 2,
        Twist = 3,
        Swing1 = 4,
        Swing2 = 5
    };

    // Values outside these three act as free (and are reported as given).
    enum class D6Motion : uint32_t
    {
        Locked = 0,
        Limited = 1,
        Free = 2
    };

    enum class D6Drive : uint32_t
    {
        X = 0,
        Y = 1,
        Z = 2,
        Swing = 3,
        Twist = 4,
        Slerp = 5
    };

    enum D6JointDriveFlag : uint32_t
    {
        kD6DriveAcceleration = 1
    };

    // A spring towards the drive pose and velocity: force = stiffness *
    // error + damping * velocity error, at most forceLimit.
    struct D6JointDrive
    {
        float stiffness = 0.0f;
        float damping = 0.0f;
        float forceLimit = FLT_MAX;
        uint32_t flags = 0;  // `D6JointDriveFlag` bits
        D6JointDrive() = default;
        D6JointDrive(float driveStiffness, float driveDamping, float driveForceLimit, uint32_t driveFlags = 0)
            : stiffness(driveStiffness), damping(driveDamping), forceLimit(driveForceLimit), flags(driveFlags)
        {
        }
    };

    class D6Joint : public Joint
    {
    public:
        virtual void setMotion(D6Axis axis, D6Motion motion) = 0;
        virtual D6Motion getMotion(D6Axis axis) const = 0;
        // Angles of frame 1 against frame 0 (twist about x; swings of the x axis).
        virtual float getTwist() const = 0;
        virtual float getSwingYAngle() const = 0;
        virtual float getSwingZAngle() const = 0;
        // One radius shared by the limited linear axes.
        virtual void setLinearLimit(const JointLinearLimit& limit) = 0;
        virtual JointLinearLimit getLinearLimit() const = 0;
        virtual void setTwistLimit(const JointAngularLimitPair& limit) = 0;
        virtual JointAngularLimitPair getTwistLimit() const = 0;
        virtual void setSwingLimit(const JointLimitCone& limit) = 0;
        virtual JointLimitCone getSwingLimit() const = 0;
        virtual void setDrive(D6Drive index, const D6JointDrive& drive) = 0;
        virtual D6JointDrive getDrive(D6Drive index) const = 0;
        // Target of frame 1 in frame 0's space.
        virtual void setDrivePosition(const Pose& pose) = 0;
        virtual Pose getDrivePosition() const = 0;
        // Target velocities of frame 1 against frame 0, in frame 0's axes.
        virtual void setDriveVelocity(const Vec3& linear, const Vec3& angular) = 0;
        virtual void getDriveVelocity(Vec3& linear, Vec3& angular) const = 0;

    protected:
        ~D6Joint() override = default;
    };

    // Joints of the services `sdk`. Null, with an invalid-parameter error,
    // for frames that are not finite poses, two null actors or one actor twice.
    RevoluteJoint* createRevoluteJoint(Sdk& sdk, RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1);
    FixedJoint* createFixedJoint(Sdk& sdk, RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1);
    DistanceJoint* createDistanceJoint(Sdk& sdk, RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1);
    D6Joint* createD6Joint(Sdk& sdk, RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1);
}
