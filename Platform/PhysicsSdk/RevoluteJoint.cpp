// Revolute joints: Bullet's six-axis spring constraint with its first
// angular axis as the twist.
#include <cfloat>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk
{
    namespace detail
    {
        namespace
        {
            // Index into Bullet's six axes, where 0 to 2 are linear and 3 to 5 angular. Index 3
            // turns about the joint frame's x axis, which is why the angle and velocity code below
            // works with x.
            constexpr int kRevoluteTwistIndex = 3;

            // What the constraint needs to build its limit rows. The joint owns it and writes it
            // in apply() and prepareStep(). The constraint only reads it through a reference, so a
            // new limit takes effect at the next getInfo1 without rebuilding the constraint.
            struct RevoluteLimitState
            {
                bool enabled = false;
                JointAngularLimitPair limit{-SIMD_HALF_PI, SIMD_HALF_PI};
                float stepDt = 0.0f;
            };

            // Bullet's own angular limit eases towards the bound and does not
            // bounce: the twist limit is our pair of rows after Bullet's.
            class RevoluteSixAxis final : public btGeneric6DofSpring2Constraint
            {
            public:
                RevoluteSixAxis(btRigidBody& body0, btRigidBody& body1, const btTransform& frame0, const btTransform& frame1,
                                const RevoluteLimitState& state)
                    : btGeneric6DofSpring2Constraint(body0, body1, frame0, frame1, RO_XYZ), m_State(state)
                {
                    // Equal bounds lock an axis in Bullet, so all six start locked. The twist is
                    // freed later by RevoluteJointImpl::applyTo, which buildConstraint runs before
                    // handing the constraint out.
                    for (int axis = 0; axis < 6; ++axis)
                        setLimit(axis, 0.0f, 0.0f);
                }
                // Bullet asks here how many solver rows the constraint needs, then has getInfo2
                // fill them. The limit rows are therefore built now and kept in m_Limits until
                // that second call.
                void getInfo1(btConstraintInfo1* info) override
                {
                    // Must come first: it refreshes the calculated transforms read below and sets
                    // the row count that ours is added to.
                    btGeneric6DofSpring2Constraint::getInfo1(info);
                    m_BulletRows = info->m_numConstraintRows;
                    m_Limits.begin(m_rbA, m_rbB, m_State.stepDt);
                    if (m_State.enabled)
                    {
                        // Frame 1 seen from frame 0, the same relation getAngle() uses, so the
                        // limits act on the angle the joint reports.
                        btTransform relative = getCalculatedTransformA().inverse() * getCalculatedTransformB();
                        btQuaternion swing, twist;
                        splitSwingTwist(relative.getRotation(), swing, twist);
                        float angle = twistAngleOf(twist);
                        JointRow row = angularJointRow(getCalculatedTransformB().getBasis().getColumn(0));
                        // The flag tells the upper bound (true) from the lower one (false). Both
                        // get the same row and angle.
                        m_Limits.limit(row, angle, m_State.limit.upper, true, m_State.limit);
                        m_Limits.limit(row, angle, m_State.limit.lower, false, m_State.limit);
                    }
                    // Bullet reserves row storage from this count, so it has to include the limit
                    // rows that getInfo2 will write.
                    info->m_numConstraintRows += m_Limits.size();
                    info->nub = 0;
                }
                void getInfo2(btConstraintInfo2* info) override
                {
                    btGeneric6DofSpring2Constraint::getInfo2(info);
                    // Starts right after Bullet's own rows. With five of them, for example, the
                    // limits begin at row index 5 and overwrite none.
                    m_Limits.write(info, m_BulletRows);
                }

            private:
                // A reference into the owning joint, which has to outlive any solving of this
                // constraint.
                const RevoluteLimitState& m_State;
                JointRowBuilder m_Limits;
                int m_BulletRows = 0;
            };

            // Keeps the limit, drive and flags as set by the caller and pushes them to Bullet.
            // Each setter stores its value and calls apply(), so settings made before a constraint
            // exists are kept and used when it is built.
            class RevoluteJointImpl final : public JointFacade<RevoluteJoint>
            {
            public:
                RevoluteJointImpl() : JointFacade(kJointRevolute) {}

                float getAngle() const override
                {
                    btQuaternion swing, twist;
                    splitSwingTwist((worldFrame(0).inverse() * worldFrame(1)).getRotation(), swing, twist);
                    return twistAngleOf(twist);
                }
                // Turn rate of body 1 against body 0 about frame 0's x axis, positive when body 1
                // turns faster in the positive sense. With rates 3 and 1 about that axis the
                // result is 2.
                float getVelocity() const override
                {
                    btVector3 axis = worldFrame(0).getBasis().getColumn(0);
                    return (bodyAngularVelocity(1) - bodyAngularVelocity(0)).dot(axis);
                }
                void setLimit(const JointAngularLimitPair& limit) override
                {
                    // Comparisons written as !(x >= 0) also reject NaN, which x < 0 would let
                    // through. Equal bounds are accepted, and lower never exceeds upper in
                    // m_Limit, which the clamp in projectRelative relies on. A rejected limit
                    // leaves the old one in force.
                    if (!finite(limit.lower) || !finite(limit.upper) || limit.lower > limit.upper || limit.lower < -SIMD_2_PI ||
                        limit.upper > SIMD_2_PI || !(limit.restitution >= 0.0f && limit.restitution <= 1.0f) ||
                        !(limit.stiffness >= 0.0f) || !(limit.damping >= 0.0f) || !(limit.bounceThreshold >= 0.0f))
                    {
                        PHYSICSSDK_REPORT(kErrorInvalidParameter, "RevoluteJoint::setLimit: invalid limit");
                        return;
                    }
                    // Storing a limit does not switch it on; that takes kRevoluteLimitEnabled.
                    m_Limit = limit;
                    apply();
                }
                JointAngularLimitPair getLimit() const override { return m_Limit; }
                void setDriveVelocity(float velocity) override
                {
                    if (!finite(velocity))
                    {
                        PHYSICSSDK_REPORT(kErrorInvalidParameter, "RevoluteJoint::setDriveVelocity: the velocity must be finite");
                        return;
                    }
                    m_DriveVelocity = velocity;
                    apply();
                }
                float getDriveVelocity() const override { return m_DriveVelocity; }
                void setDriveForceLimit(float limit) override
                {
                    // Rejects NaN as well as negatives. Infinity passes and is capped in applyTo.
                    if (!(limit >= 0.0f))
                    {
                        PHYSICSSDK_REPORT(kErrorInvalidParameter, "RevoluteJoint::setDriveForceLimit: the limit must not be negative");
                        return;
                    }
                    m_DriveForceLimit = limit;
                    apply();
                }
                float getDriveForceLimit() const override { return m_DriveForceLimit; }
                void setRevoluteJointFlag(RevoluteJointFlag flag, bool value) override
                {
                    setRevoluteJointFlags(value ? (m_RevoluteFlags | flag) : (m_RevoluteFlags & ~(uint32_t)flag));
                }
                void setRevoluteJointFlags(uint32_t flags) override
                {
                    m_RevoluteFlags = flags;
                    apply();
                }
                uint32_t getRevoluteJointFlags() const override { return m_RevoluteFlags; }

            protected:
                btTypedConstraint* buildConstraint(btRigidBody& body0, btRigidBody& body1) override
                {
                    // The constraint gets m_LimitState by reference, so later changes to it reach
                    // the solver.
                    auto* c = new RevoluteSixAxis(body0, body1, bulletFrame(0), bulletFrame(1), m_LimitState);
                    applyTo(*c);
                    return c;
                }
                void pushFrames() override { sixAxis().setFrames(bulletFrame(0), bulletFrame(1)); }
                void prepareStep(float dt) override
                {
                    // Has to be set before Bullet calls getInfo1, which hands it to the row
                    // builder.
                    m_LimitState.stepDt = dt;
                    // Repeated each step because the free-spin choice depends on the current
                    // velocity, not just on the settings.
                    applyTo(sixAxis());
                }
                // Finds the nearest pose the joint allows: offset and swing are dropped and only
                // the twist is kept, clamped if the limit is on. With the default limit a twist of
                // 2.0 rad comes back as about 1.571.
                bool projectRelative(const btTransform& relative, btTransform& corrected) const override
                {
                    btQuaternion swing, twist;
                    splitSwingTwist(relative.getRotation(), swing, twist);
                    float angle = twistAngleOf(twist);
                    if (m_RevoluteFlags & kRevoluteLimitEnabled)
                        angle = btClamped(angle, m_Limit.lower, m_Limit.upper);
                    corrected = btTransform(btQuaternion(btVector3(1, 0, 0), angle), btVector3(0, 0, 0));
                    return true;
                }
                bool holdsAxis(int axis) const override { return axis != kRevoluteTwistIndex; }

            private:
                // Does not check for null, so it may be called only while a constraint exists;
                // apply() tests for that first.
                btGeneric6DofSpring2Constraint& sixAxis() const
                {
                    return *static_cast<btGeneric6DofSpring2Constraint*>(bulletConstraint());
                }
                btVector3 bodyAngularVelocity(int index) const
                {
                    // A side without an actor counts as standing still.
                    return actorCore(index) ? actorCore(index)->body().getAngularVelocity() : btVector3(0, 0, 0);
                }
                void apply()
                {
                    m_LimitState.enabled = (m_RevoluteFlags & kRevoluteLimitEnabled) != 0;
                    m_LimitState.limit = m_Limit;
                    if (bulletConstraint())
                        applyTo(sixAxis());
                    // A sleeping body would otherwise not respond to the new settings.
                    wakeActors();
                }
                // Takes the constraint as a parameter so that buildConstraint can set up one it
                // has not returned yet.
                void applyTo(btGeneric6DofSpring2Constraint& c)
                {
                    c.setLimit(kRevoluteTwistIndex, 1.0f, -1.0f);  // lower above upper: free; the limit rows are ours
                    bool drive = (m_RevoluteFlags & kRevoluteDriveEnabled) != 0;
                    float velocity = getVelocity();
                    // Free spin: the drive only speeds up, never brakes a faster turn.
                    if (drive && (m_RevoluteFlags & kRevoluteDriveFreeSpin) && velocity * m_DriveVelocity > 0.0f &&
                        std::fabs(velocity) > std::fabs(m_DriveVelocity))
                        drive = false;
                    c.enableMotor(kRevoluteTwistIndex, drive);
                    // Bullet's motor speed is body 0's turn against body 1.
                    c.setTargetVelocity(kRevoluteTwistIndex, -m_DriveVelocity);
                    // The cap keeps the FLT_MAX default, or an infinite limit, from reaching
                    // Bullet as it is.
                    c.setMaxMotorForce(kRevoluteTwistIndex, std::min(m_DriveForceLimit, 1e30f));
                }

                JointAngularLimitPair m_Limit{-SIMD_HALF_PI, SIMD_HALF_PI};
                float m_DriveVelocity = 0.0f;
                float m_DriveForceLimit = FLT_MAX;
                uint32_t m_RevoluteFlags = 0;
                RevoluteLimitState m_LimitState;
            };
        }
    }

    // Returns null when the actors or frames fail validation, before anything is allocated.
    RevoluteJoint* createRevoluteJoint(Sdk&, RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1)
    {
        if (!detail::JointCore::creationValid("createRevoluteJoint", actor0, frame0, actor1, frame1))
            return nullptr;
        auto* joint = new detail::RevoluteJointImpl();
        joint->attach(actor0, frame0, actor1, frame1);
        return joint;
    }
}
