// Fixed joints: three linear and three angular rows of our own, every one an
// equality on the velocities, so that each step starts from the forces of the
// last one; the pose error is taken out of the positions after the solve.
#include <cmath>

#include "Platform/PhysicsSdk/FramedConstraint.h"

namespace physicssdk
{
    namespace detail
    {
        namespace
        {
            // The rows' solver iterations per iteration of the step's contacts
            // while their load changes.
            constexpr int kFixedIterationFactor = 12;
            // The part of its pose error the joint takes out of the positions at
            // each step, as an error term of the rows would out of the velocities.
            constexpr float kFixedPositionCorrection = 0.2f;
            // Below these a pose counts as held.
            constexpr float kFixedLinearSlop = 1e-5f;
            constexpr float kFixedAngularSlop = 1e-5f;

            // Solves k x = b through k's cofactors, its determinant found
            // once; a system without a usable inverse (every direction
            // frozen) has no answer.
            bool solve(const btMatrix3x3& k, const btVector3& b, btVector3& x)
            {
                const btVector3 c0 = k[1].cross(k[2]), c1 = k[2].cross(k[0]), c2 = k[0].cross(k[1]);
                const float det = k[0].dot(c0);
                if (!(std::fabs(det) > 1e-12f))
                    return false;
                x = (c0 * b.x() + c1 * b.y() + c2 * b.z()) / det;
                return true;
            }

            // v turned by the quaternion (u, w), of length one within rounding:
            // v + 2w (u x v) + 2u x (u x v).
            btVector3 turned(const btQuaternion& q, const btVector3& v)
            {
                const btVector3 u(q.x(), q.y(), q.z());
                const btVector3 uv = u.cross(v);
                return v + (uv * q.w() + u.cross(uv)) * 2.0f;
            }

            // One side of a position correction: how a push moves it, as an
            // impulse would move its velocities, and where it is moved to. A
            // body's pose as the step's corrections leave it is kept on its
            // actor until the scene writes it once after all of them; the
            // world or a body that does not move keeps its pose. A frame
            // square to its body comes without a turn of its own.
            struct PositionSide
            {
                PositionSide(ActorCore* actor, const btTransform& frame, const btQuaternion* frameRotation)
                    : core(actor), frameOrigin(frame.getOrigin())
                {
                    if (!core)
                    {
                        rotation = btQuaternion::getIdentity();
                        arm = frameOrigin;
                    }
                    else if (core->movedByJoints)
                    {
                        origin = core->jointOrigin;
                        rotation = core->jointRotation;
                        arm = core->turnedByJoints ? turned(rotation, frameOrigin)
                                                   : core->body().getWorldTransform().getBasis() * frameOrigin;
                    }
                    else
                    {
                        const btTransform& pose = core->body().getWorldTransform();
                        origin = pose.getOrigin();
                        rotation = pose.getRotation();
                        arm = pose.getBasis() * frameOrigin;
                    }
                    frameWorldRotation = frameRotation ? rotation * *frameRotation : rotation;
                    if (!core || !core->isDynamic() || core->kinematic)
                        return;
                    body = &core->body();
                    const btVector3& angularFactor = body->getAngularFactor();
                    shiftScale = body->getLinearFactor() * body->getInvMass();
                    // The inverse inertia's rows scaled by the angular factor.
                    const btMatrix3x3& inverseInertia = body->getInvInertiaTensorWorld();
                    turnMatrix = btMatrix3x3(inverseInertia[0] * angularFactor.x(),
                                             inverseInertia[1] * angularFactor.y(),
                                             inverseInertia[2] * angularFactor.z());
                }
                btVector3 anchor() const { return origin + arm; }
                btVector3 shift(const btVector3& push) const { return push * shiftScale; }
                btVector3 turn(const btVector3& twist) const { return turnMatrix * twist; }
                // How a push p at the anchor moves it: by its shift and by the
                // turn t (arm x p) the push gives, (t (arm x p)) x arm.
                btMatrix3x3 pushResponse() const
                {
                    if (!body)
                        return btMatrix3x3(shiftScale.x(), 0, 0, 0, shiftScale.y(), 0, 0, 0, shiftScale.z());
                    // Column j: (t (arm x e_j)) x arm, arm x e_j read off t's columns.
                    const btVector3 t0 = turnMatrix.getColumn(0), t1 = turnMatrix.getColumn(1),
                                    t2 = turnMatrix.getColumn(2);
                    const btVector3 x = (t1 * arm.z() - t2 * arm.y()).cross(arm);
                    const btVector3 y = (t2 * arm.x() - t0 * arm.z()).cross(arm);
                    const btVector3 z = (t0 * arm.y() - t1 * arm.x()).cross(arm);
                    // The shifts lie on the diagonal only.
                    return btMatrix3x3(shiftScale.x() + x.x(), y.x(), z.x(), x.y(), shiftScale.y() + y.y(), z.y(),
                                       x.z(), y.z(), shiftScale.z() + z.z());
                }
                // Turns about the centre of mass; the arm turns with it.
                void turnBy(const btVector3& by)
                {
                    btQuaternion q;
                    if (turnPoseBy(by, q))
                        arm = turned(q, arm);
                }
                // The same for the last turn of a correction, after which the
                // arm is not read.
                bool turnPoseBy(const btVector3& by, btQuaternion& q)
                {
                    if (!body || !rotationOfVector(by, q))
                        return false;
                    // Unit turns keep the rotation's length within rounding;
                    // the body's basis is built from it as a rotation.
                    rotation = q * rotation;
                    hasTurned = true;
                    return true;
                }
                void shiftBy(const btVector3& by)
                {
                    if (!body)
                        return;
                    origin += by;
                    shifted = true;
                }
                // Hands a moved body's pose to the scene.
                void keep()
                {
                    if (!body || !(hasTurned || shifted))
                        return;
                    core->jointOrigin = origin;
                    core->jointRotation = rotation;
                    core->turnedByJoints = core->turnedByJoints || hasTurned;
                    core->scene()->jointMovedBody(*core);
                }

                ActorCore* core;
                btRigidBody* body = nullptr;
                btVector3 frameOrigin, origin{0, 0, 0}, arm;
                btQuaternion rotation, frameWorldRotation;
                btVector3 shiftScale{0, 0, 0};
                btMatrix3x3 turnMatrix{0, 0, 0, 0, 0, 0, 0, 0, 0};
                bool hasTurned = false, shifted = false;
            };

            // Six equalities with no error term: rows written as the solver
            // asks for them, with nothing to gather first.
            class FixedRowConstraint final : public FramedConstraint
            {
            public:
                using FramedConstraint::FramedConstraint;
                void getInfo1(btConstraintInfo1* info) override
                {
                    info->m_numConstraintRows = 6;
                    info->nub = 0;
                }
                // No relative motion of frame 1 from frame 0 along frame 0's
                // axes, linear and angular. The solver hands the rows zeroed,
                // with no error and unbounded: only the Jacobians' other
                // entries and the mixing are written.
                void getInfo2(btConstraintInfo2* info) override
                {
                    const btMatrix3x3 axes = worldBasis0();
                    // Both arms reach frame 1's origin (linearJointRow's rows).
                    const btVector3 anchor1 = worldAnchor1();
                    const btVector3 arm0 = anchor1 - m_rbA.getCenterOfMassPosition();
                    const btVector3 arm1 = anchor1 - m_rbB.getCenterOfMassPosition();
                    // The arrays are read once: a store through one could alias the next.
                    btScalar* const linear0 = info->m_J1linearAxis;
                    btScalar* const angular0 = info->m_J1angularAxis;
                    btScalar* const linear1 = info->m_J2linearAxis;
                    btScalar* const angular1 = info->m_J2angularAxis;
                    btScalar* const cfm = info->cfm;
                    const int skip = info->rowskip;
                    for (int i = 0; i < 3; ++i)
                    {
                        const btVector3 n = axes.getColumn(i);
                        const int linearAt = i * skip, angularAt = (3 + i) * skip;
                        putJointRowVector(linear0 + linearAt, -n);
                        putJointRowVector(angular0 + linearAt, -arm0.cross(n));
                        putJointRowVector(angular0 + angularAt, -n);
                        if (linear1)
                            putJointRowVector(linear1 + linearAt, n);
                        if (angular1)
                        {
                            putJointRowVector(angular1 + linearAt, arm1.cross(n));
                            putJointRowVector(angular1 + angularAt, n);
                        }
                        cfm[linearAt] = 0.0f;
                        cfm[angularAt] = 0.0f;
                    }
                }
            };

            class FixedJointImpl final : public JointFacade<FixedJoint>
            {
            public:
                FixedJointImpl() : JointFacade(kJointFixed) {}

            protected:
                btTypedConstraint* buildConstraint(btRigidBody& body0, btRigidBody& body1) override
                {
                    auto* constraint = new FixedRowConstraint(body0, body1);
                    keepFrameRotations();
                    constraint->setFrames(bulletFrame(0), bulletFrame(1));
                    return constraint;
                }
                void pushFrames() override
                {
                    keepFrameRotations();
                    static_cast<FixedRowConstraint*>(bulletConstraint())->setFrames(bulletFrame(0), bulletFrame(1));
                }
                // A load that changes (a bridge built, a weight dropped on it) is
                // found by the rows' iterations, which reach one joint of a chain
                // further each: more of them until the load settles.
                void prepareStep(float) override
                {
                    int iterations = scene()->world().getSolverInfo().m_numIterations;
                    bulletConstraint()->setOverrideNumSolverIterations(
                        loadSettled() ? -1 : kFixedIterationFactor * iterations);
                }
                bool projectRelative(const btTransform&, btTransform& corrected) const override
                {
                    corrected.setIdentity();
                    return true;
                }
                bool holdsAxis(int) const override { return true; }
                bool rowsAreEqualities() const override { return true; }

                // A part of the turn of frame 1 from frame 0, then of the offset,
                // taken out by pushes on both bodies shared by their masses.
                void correctPositionError() override
                {
                    PositionSide side0(actorCore(0), bulletFrame(0), frameRotation(0));
                    PositionSide side1(actorCore(1), bulletFrame(1), frameRotation(1));
                    {
                        const btVector3 turn = rotationVectorOf(side1.frameWorldRotation *
                                                                side0.frameWorldRotation.inverse());
                        // How a twist of body 0 (and its opposite on body 1) takes from the turn.
                        btVector3 twist;
                        if (turn.length2() > kFixedAngularSlop * kFixedAngularSlop &&
                            solve(side0.turnMatrix + side1.turnMatrix, turn * kFixedPositionCorrection, twist))
                        {
                            side0.turnBy(side0.turn(twist));
                            side1.turnBy(-side1.turn(twist));
                        }
                    }
                    // The anchors where the turn left them.
                    const btVector3 offset = side1.anchor() - side0.anchor();
                    btVector3 push;
                    if (offset.length2() > kFixedLinearSlop * kFixedLinearSlop)
                    {
                        // How a push on body 1 (and its opposite on body 0) moves the offset.
                        btMatrix3x3 linear = side0.pushResponse() + side1.pushResponse();
                        if (solve(linear, offset, push))
                        {
                            push *= -kFixedPositionCorrection;
                            const btVector3 turn1 = side1.turn(side1.arm.cross(push));
                            const btVector3 turn0 = -side0.turn(side0.arm.cross(push));
                            btQuaternion q;
                            side1.shiftBy(side1.shift(push));
                            side1.turnPoseBy(turn1, q);
                            side0.shiftBy(-side0.shift(push));
                            side0.turnPoseBy(turn0, q);
                        }
                    }
                    side0.keep();
                    side1.keep();
                }

            private:
                void keepFrameRotations()
                {
                    for (int i = 0; i < 2; ++i)
                    {
                        m_FrameRotations[i] = bulletFrame(i).getRotation();
                        m_FrameTurned[i] = frameTurnsFromItsBody(bulletFrame(i));
                    }
                }
                const btQuaternion* frameRotation(int index) const
                {
                    return m_FrameTurned[index] ? &m_FrameRotations[index] : nullptr;
                }
                // The frames' turns on their bodies, which every correction reads.
                btQuaternion m_FrameRotations[2] = {btQuaternion::getIdentity(), btQuaternion::getIdentity()};
                bool m_FrameTurned[2] = {false, false};
            };
        }
    }

    FixedJoint* createFixedJoint(Sdk&, RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1)
    {
        if (!detail::JointCore::creationValid("createFixedJoint", actor0, frame0, actor1, frame1))
            return nullptr;
        auto* joint = new detail::FixedJointImpl();
        joint->attach(actor0, frame0, actor1, frame1);
        return joint;
    }
}
