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

            // One side of a position correction: how a push moves it, as an
            // impulse would move its velocities; nothing for the world or a
            // body that does not move.
            struct PositionSide
            {
                explicit PositionSide(ActorCore* core)
                {
                    if (!core || !core->isDynamic() || core->kinematic)
                        return;
                    body = &core->body();
                    inverseMass = body->getInvMass();
                    linearFactor = body->getLinearFactor();
                    angularFactor = body->getAngularFactor();
                    inverseInertia = body->getInvInertiaTensorWorld();
                }
                btVector3 shift(const btVector3& push) const { return push * inverseMass * linearFactor; }
                btVector3 turn(const btVector3& twist) const
                {
                    return body ? (inverseInertia * twist) * angularFactor : btVector3(0, 0, 0);
                }
                // The matrix of turn: the inverse inertia's rows scaled by the
                // angular factor.
                btMatrix3x3 turnMatrix() const
                {
                    if (!body)
                        return btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
                    return btMatrix3x3(inverseInertia[0] * angularFactor.x(), inverseInertia[1] * angularFactor.y(),
                                       inverseInertia[2] * angularFactor.z());
                }
                // Moves the centre of mass and turns about it.
                void move(const btVector3& by, const btVector3& turnedBy)
                {
                    if (!body)
                        return;
                    btTransform t = body->getWorldTransform();
                    t.setOrigin(t.getOrigin() + by);
                    float angle = turnedBy.length();
                    if (angle > 1e-12f)
                        t.setRotation((btQuaternion(turnedBy / angle, angle) * t.getRotation()).normalized());
                    body->setWorldTransform(t);
                }

                btRigidBody* body = nullptr;
                float inverseMass = 0.0f;
                btVector3 linearFactor{0, 0, 0}, angularFactor{0, 0, 0};
                btMatrix3x3 inverseInertia = btMatrix3x3::getIdentity();
            };

            // The matrix of a linear map, from its images of the axes.
            template<class Map>
            btMatrix3x3 matrixOf(const Map& map)
            {
                btVector3 x = map(btVector3(1, 0, 0)), y = map(btVector3(0, 1, 0)), z = map(btVector3(0, 0, 1));
                return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
            }

            // A 3 x 3 system without a usable inverse (every direction frozen)
            // moves nothing.
            bool solvable(const btMatrix3x3& k)
            {
                return std::fabs(k.determinant()) > 1e-12f;
            }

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
                // axes, linear and angular.
                void getInfo2(btConstraintInfo2* info) override
                {
                    const btMatrix3x3 axes = worldFrame0().getBasis();
                    // Both arms reach frame 1's origin (linearJointRow's rows).
                    const btVector3 anchor1 = worldAnchor1();
                    const btVector3 arm0 = anchor1 - m_rbA.getCenterOfMassPosition();
                    const btVector3 arm1 = anchor1 - m_rbB.getCenterOfMassPosition();
                    for (int i = 0; i < 3; ++i)
                    {
                        const btVector3 n = axes.getColumn(i);
                        JointRow row;
                        row.linear0 = -n;
                        row.angular0 = -arm0.cross(n);
                        row.linear1 = n;
                        row.angular1 = arm1.cross(n);
                        writeEqualityRow(info, i, row);
                        writeEqualityRow(info, 3 + i, angularJointRow(n));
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
                    constraint->setFrames(bulletFrame(0), bulletFrame(1));
                    return constraint;
                }
                void pushFrames() override
                {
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
                bool correctPositionError() override
                {
                    PositionSide side0(actorCore(0)), side1(actorCore(1));
                    bool moved = false;
                    {
                        const btTransform t0 = worldFrame(0), t1 = worldFrame(1);
                        btVector3 turn = rotationVectorOf(t1.getRotation() * t0.getRotation().inverse());
                        // How a twist of body 0 (and its opposite on body 1) takes from the turn.
                        btMatrix3x3 angular = side0.turnMatrix() + side1.turnMatrix();
                        if (turn.length() > kFixedAngularSlop && solvable(angular))
                        {
                            btVector3 twist = angular.inverse() * turn * kFixedPositionCorrection;
                            side0.move(btVector3(0, 0, 0), side0.turn(twist));
                            side1.move(btVector3(0, 0, 0), -side1.turn(twist));
                            moved = true;
                        }
                    }
                    // The anchors where the turn left them.
                    const btVector3 anchor0 = worldAnchor(0), anchor1 = worldAnchor(1);
                    btVector3 offset = anchor1 - anchor0;
                    if (offset.length() <= kFixedLinearSlop)
                        return moved;
                    btVector3 arm0 = anchor0 - bulletBody(0).getCenterOfMassPosition();
                    btVector3 arm1 = anchor1 - bulletBody(1).getCenterOfMassPosition();
                    // How a push on body 1 (and its opposite on body 0) moves the offset.
                    auto change = [&](const btVector3& push) {
                        return side1.shift(push) + side1.turn(arm1.cross(push)).cross(arm1) + side0.shift(push) +
                               side0.turn(arm0.cross(push)).cross(arm0);
                    };
                    btMatrix3x3 linear = matrixOf(change);
                    if (!solvable(linear))
                        return moved;
                    btVector3 push = -(linear.inverse() * offset) * kFixedPositionCorrection;
                    side1.move(side1.shift(push), side1.turn(arm1.cross(push)));
                    side0.move(-side0.shift(push), -side0.turn(arm0.cross(push)));
                    return true;
                }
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
