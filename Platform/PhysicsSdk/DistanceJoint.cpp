// Distance joint: one solver row along the line between the two anchors.
#include <cfloat>

#include "Platform/PhysicsSdk/FramedConstraint.h"

namespace physicssdk
{
    namespace detail
    {
        namespace
        {
            // Shared state of the joint and its solver row: the setters below write it and the
            // constraint reads it at every solver setup. Stiffness and damping count only while
            // kDistanceSpringEnabled is set, and the minimum only while its own flag is.
            struct DistanceSettings
            {
                float minDistance = 0.0f;
                float maxDistance = 0.0f;
                float tolerance = 0.025f;
                float stiffness = 0.0f;
                float damping = 0.0f;
                // With the defaults, only a maximum of 0 is on, so the joint pulls its anchors
                // together until a larger maximum is set or the flag is cleared.
                uint32_t flags = kDistanceMaxEnabled;
            };

            // A one-sided row that exists only in steps where a bound is crossed or about to be.
            // getInfo1 measures and getInfo2 writes from what was cached, so the two must run in
            // that order within a step.
            class DistanceRowConstraint final : public FramedConstraint
            {
            public:
                DistanceRowConstraint(btRigidBody& body0, btRigidBody& body1, const DistanceSettings& settings)
                    : FramedConstraint(body0, body1), m_Settings(settings)
                {}

                void getInfo1(btConstraintInfo1* info) override
                {
                    // Decides m_Row for the step; the row count given here must agree with what
                    // getInfo2 writes.
                    measure();
                    info->m_numConstraintRows = m_Row ? 1 : 0;
                    info->nub = m_Row ? 5 : 6;
                }

                void getInfo2(btConstraintInfo2* info) override
                {
                    if (!m_Row)
                        return;
                    JointRow row = linearJointRow(m_rbA, m_rbB, m_Points[0], m_Points[1], m_Direction);
                    // Past the maximum only a pull; below the minimum only a push.
                    bool pull = m_Pull;
                    if (m_Settings.flags & kDistanceSpringEnabled)
                    {
                        float h = 1.0f / info->fps;
                        // The error goes in negated: 0.1 past the maximum enters as -0.1, toward
                        // the other anchor.
                        float impulse = softRowImpulse(m_Settings.stiffness, m_Settings.damping, h, -m_Error, 0.0f,
                                                       jointRowInverseMass(m_rbA, m_rbB, row), jointRowVelocity(m_rbA, m_rbB, row, h));
                        // A positive impulse drives the anchors apart along m_Direction. With
                        // m_Pull set, -3 stays -3 while +3 becomes 0, so a spring at the maximum
                        // cannot push, nor one at the minimum pull.
                        writeFixedImpulseRow(info, 0, row, pull ? std::min(impulse, 0.0f) : std::max(impulse, 0.0f));
                        return;
                    }
                    writeJointRow(info, 0, row);
                    // Short of the bound, close the gap within the step; past it, correct a part.
                    bool past = pull ? m_Error > 0.0f : m_Error < 0.0f;
                    // The target speed along m_Direction. At 60 steps a second with a maximum of
                    // 2, a length of 1.9 has error -0.1 and gives +6: the anchors may part at just
                    // the speed that uses up the gap. A length of 2.1 with an erp of 0.2 gives
                    // -1.2, taking back a fifth of the excess.
                    info->m_constraintError[0] = -(past ? info->erp : 1.0f) * info->fps * m_Error;
                    info->m_lowerLimit[0] = pull ? -SIMD_INFINITY : 0.0f;
                    info->m_upperLimit[0] = pull ? 0.0f : SIMD_INFINITY;
                }

                float distance() const { return (worldFrame1().getOrigin() - worldFrame0().getOrigin()).length(); }

            private:
                void measure()
                {
                    btTransform world0 = worldFrame0();
                    m_Points[0] = world0.getOrigin();
                    m_Points[1] = worldFrame1().getOrigin();
                    btVector3 d = m_Points[1] - m_Points[0];
                    float length = d.length();
                    // Anchors on one point: apart along frame 0's x axis.
                    m_Direction = length > 1e-6f ? d / length : world0.getBasis().getColumn(0);
                    // Where the step would take the anchors: a bound is met within the step, not past it.
                    float speed = m_Direction.dot(jointPointVelocityOf(m_rbB, m_Points[1]) - jointPointVelocityOf(m_rbA, m_Points[0]));
                    // Example: length 1.9 and a parting speed of 12 over 1/60 s reach 2.1, so a
                    // maximum of 2 gets its row before it is crossed. With stepDt at 0 the reach
                    // is the length itself.
                    float reach = length + std::max(0.0f, stepDt) * speed;
                    // Cleared first so that the early return leaves no row. m_Error and m_Pull
                    // then keep old values, which is why they are read only behind m_Row.
                    m_Row = false;
                    const DistanceSettings& s = m_Settings;
                    // Taking the larger of length and reach keeps the row while anchors past the
                    // bound are already returning. The tolerance only delays the row: with a
                    // maximum of 2 and 0.025, a length of 2.02 makes none, while 2.03 makes one
                    // whose error is the full 0.03. If both bounds are broken, the maximum wins.
                    if ((s.flags & kDistanceMaxEnabled) && std::max(length, reach) > s.maxDistance + s.tolerance)
                        m_Error = length - s.maxDistance, m_Pull = true;
                    else if ((s.flags & kDistanceMinEnabled) && std::min(length, reach) < s.minDistance - s.tolerance)
                        m_Error = length - s.minDistance, m_Pull = false;
                    else
                        return;
                    m_Row = true;
                }

                // Linear velocity plus spin cross arm: a spin of 2 about z with an arm of 1 along
                // x adds 2 along y.
                static btVector3 jointPointVelocityOf(const btRigidBody& body, const btVector3& point)
                {
                    return body.getLinearVelocity() + body.getAngularVelocity().cross(point - body.getCenterOfMassPosition());
                }

                // Refers to the joint's own settings, so the joint must outlive this constraint.
                const DistanceSettings& m_Settings;
                btVector3 m_Points[2];
                btVector3 m_Direction;
                float m_Error = 0.0f;
                bool m_Row = false;
                bool m_Pull = false;

            public:
                // Written by prepareStep, which has to come before getInfo1 for the reach to use
                // the current step.
                float stepDt = 0.0f;
            };

            class DistanceJointImpl final : public JointFacade<DistanceJoint>
            {
            public:
                DistanceJointImpl() : JointFacade(kJointDistance) {}

                float getDistance() const override
                {
                    // Taken from the frames at each call, not from the length the last solver
                    // setup measured.
                    return (worldFrame(1).getOrigin() - worldFrame(0).getOrigin()).length();
                }
                void setMinDistance(float distance) override
                {
                    // A refused value is reported and the old one stays. The minimum is not
                    // compared with the maximum, here or in setMaxDistance.
                    if (valid(distance, "DistanceJoint::setMinDistance"))
                        m_Settings.minDistance = distance;
                }
                float getMinDistance() const override { return m_Settings.minDistance; }
                void setMaxDistance(float distance) override
                {
                    if (valid(distance, "DistanceJoint::setMaxDistance"))
                        m_Settings.maxDistance = distance;
                }
                float getMaxDistance() const override { return m_Settings.maxDistance; }
                void setTolerance(float tolerance) override
                {
                    if (valid(tolerance, "DistanceJoint::setTolerance"))
                        m_Settings.tolerance = tolerance;
                }
                float getTolerance() const override { return m_Settings.tolerance; }
                void setStiffness(float stiffness) override
                {
                    if (valid(stiffness, "DistanceJoint::setStiffness"))
                        m_Settings.stiffness = stiffness;
                }
                float getStiffness() const override { return m_Settings.stiffness; }
                void setDamping(float damping) override
                {
                    if (valid(damping, "DistanceJoint::setDamping"))
                        m_Settings.damping = damping;
                }
                float getDamping() const override { return m_Settings.damping; }
                void setDistanceJointFlag(DistanceJointFlag flag, bool value) override
                {
                    m_Settings.flags = value ? (m_Settings.flags | flag) : (m_Settings.flags & ~(uint32_t)flag);
                }
                // Replaces the whole set, unlike setDistanceJointFlag, which touches one flag; 0
                // turns off both bounds and so the row.
                void setDistanceJointFlags(uint32_t flags) override { m_Settings.flags = flags; }
                uint32_t getDistanceJointFlags() const override { return m_Settings.flags; }

            protected:
                btTypedConstraint* buildConstraint(btRigidBody& body0, btRigidBody& body1) override
                {
                    // The settings go in by reference, so later setter calls need no push to the
                    // constraint; changed frames do, through pushFrames.
                    auto* c = new DistanceRowConstraint(body0, body1, m_Settings);
                    c->setFrames(bulletFrame(0), bulletFrame(1));
                    return c;
                }
                void pushFrames() override
                {
                    static_cast<DistanceRowConstraint*>(bulletConstraint())->setFrames(bulletFrame(0), bulletFrame(1));
                }
                // The cast holds because buildConstraint creates no other type; the constraint
                // must already exist.
                void prepareStep(float dt) override { static_cast<DistanceRowConstraint*>(bulletConstraint())->stepDt = dt; }

            private:
                static bool valid(float value, const char* what)
                {
                    // NaN fails the first comparison, and infinity and FLT_MAX itself fail the
                    // second; 0 is accepted.
                    if (value >= 0.0f && value < FLT_MAX)
                        return true;
                    PHYSICSSDK_REPORT(kErrorInvalidParameter, "%s: the value must be finite and not negative", what);
                    return false;
                }
                DistanceSettings m_Settings;
            };
        }
    }

    DistanceJoint* createDistanceJoint(Sdk&, RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1)
    {
        // Checked before anything is allocated, so a refused call returns null and leaves nothing
        // to free.
        if (!detail::JointCore::creationValid("createDistanceJoint", actor0, frame0, actor1, frame1))
            return nullptr;
        auto* joint = new detail::DistanceJointImpl();
        joint->attach(actor0, frame0, actor1, frame1);
        return joint;
    }
}
