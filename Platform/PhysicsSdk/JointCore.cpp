#include <cfloat>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    namespace
    {
        btVector3 jointPointVelocity(const btRigidBody& body, const btVector3& point)
        {
            return body.getLinearVelocity() + body.getAngularVelocity().cross(point - body.getCenterOfMassPosition());
        }

        // A step that adds less than this part of the forces the joint held
        // (or the floor, in newtons and newton metres) leaves its load settled.
        constexpr float kSettledLoadChange = 0.01f;
        constexpr float kSettledLoadFloor = 0.01f;

        // Bullet resets its fixed body on every request: ask once, so steps on
        // other threads only read it.
        btRigidBody& jointWorldBody()
        {
            static btRigidBody& fixed = btTypedConstraint::getFixedBody();
            return fixed;
        }

        // Whether the broadphase box a query reads still holds the shape at
        // its pose: the box the step began with (widened, and reaching to the
        // step's end) mostly does after a correction, and Bullet bounds every
        // awake body afresh at the next step.
        bool boundsHoldShape(const btCollisionObject& object, const btBroadphaseProxy& proxy)
        {
            btVector3 lo, hi;
            object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
            const btVector3& boxLo = proxy.m_aabbMin;
            const btVector3& boxHi = proxy.m_aabbMax;
            return lo.x() >= boxLo.x() && lo.y() >= boxLo.y() && lo.z() >= boxLo.z() && hi.x() <= boxHi.x() &&
                   hi.y() <= boxHi.y() && hi.z() <= boxHi.z();
        }
    }

    void splitSwingTwist(const btQuaternion& q, btQuaternion& swing, btQuaternion& twist)
    {
        float n = std::sqrt(q.x() * q.x() + q.w() * q.w());
        // A swing of half a turn leaves the twist undefined: take none.
        twist = n > 1e-9f ? btQuaternion(q.x() / n, 0, 0, q.w() / n) : btQuaternion(0, 0, 0, 1);
        swing = q * twist.inverse();
    }

    float twistAngleOf(const btQuaternion& twist)
    {
        float angle = 2.0f * std::atan2(twist.x(), twist.w());
        if (angle > SIMD_PI)
            angle -= SIMD_2_PI;
        else if (angle <= -SIMD_PI)
            angle += SIMD_2_PI;
        return angle;
    }

    // Below a tenth of a radian the series of atan and of sin and cos are
    // exact in floats by their fourth term, and need no root: the joints'
    // corrections turn by far less every step.
    constexpr float kSeriesTurn = 0.1f;

    btVector3 rotationVectorOf(const btQuaternion& rotation)
    {
        btQuaternion q = rotation.w() < 0 ? -rotation : rotation;
        btVector3 v(q.x(), q.y(), q.z());
        const float s2 = v.length2(), w = q.w();
        // tan(angle / 2) = s / w below tan(0.05): 2 atan(t) / s = 2 / w (1 - t^2/3 + t^4/5 - t^6/7).
        constexpr float kSeriesTan2 = 0.25f * kSeriesTurn * kSeriesTurn;
        if (s2 < kSeriesTan2 * w * w)
        {
            const float inverseW = 1.0f / w;
            const float t2 = s2 * inverseW * inverseW;
            return v * (2.0f * inverseW * (1.0f - t2 * (1.0f / 3.0f - t2 * (1.0f / 5.0f - t2 * (1.0f / 7.0f)))));
        }
        float s = std::sqrt(s2);
        if (s < 1e-9f)
            return v * 2.0f;
        return v * (2.0f * std::atan2(s, w) / s);
    }

    bool rotationOfVector(const btVector3& vector, btQuaternion& rotation)
    {
        const float angle2 = vector.length2();
        if (!(angle2 > 1e-24f))
            return false;
        // Half the angle, x: sin(x) / (2x) and cos(x) by their series.
        const float x2 = 0.25f * angle2;
        if (angle2 < kSeriesTurn * kSeriesTurn)
        {
            const float sinOver = 0.5f * (1.0f - x2 * (1.0f / 6.0f - x2 * (1.0f / 120.0f)));
            const float cosine = 1.0f - x2 * (0.5f - x2 * (1.0f / 24.0f - x2 * (1.0f / 720.0f)));
            const btVector3 axis = vector * sinOver;
            rotation.setValue(axis.x(), axis.y(), axis.z(), cosine);
            return true;
        }
        const float angle = std::sqrt(angle2);
        const float half = 0.5f * angle;
        const btVector3 axis = vector * (std::sin(half) / angle);
        rotation.setValue(axis.x(), axis.y(), axis.z(), std::cos(half));
        return true;
    }

    JointRow linearJointRow(const btRigidBody& body0, const btRigidBody& body1, const btVector3& p0, const btVector3& p1,
                            const btVector3& n)
    {
        JointRow row;
        row.linear0 = -n;
        // Body 0's arm reaches body 1's point, so the turning of n counts too.
        row.angular0 = -(p1 - body0.getCenterOfMassPosition()).cross(n);
        row.linear1 = n;
        row.angular1 = (p1 - body1.getCenterOfMassPosition()).cross(n);
        (void)p0;
        return row;
    }

    JointRow angularJointRow(const btVector3& axis)
    {
        JointRow row;
        row.angular0 = -axis;
        row.angular1 = axis;
        return row;
    }

    float jointRowInverseMass(const btRigidBody& body0, const btRigidBody& body1, const JointRow& row)
    {
        auto part = [](const btRigidBody& b, const btVector3& lin, const btVector3& ang) {
            if (b.getInvMass() == 0.0f)
                return 0.0f;
            return (lin * b.getLinearFactor()).dot(lin) * b.getInvMass() +
                   ang.dot(b.getInvInertiaTensorWorld() * (ang * b.getAngularFactor()));
        };
        return part(body0, row.linear0, row.angular0) + part(body1, row.linear1, row.angular1);
    }

    float jointRowCoupling(const btRigidBody& body0, const btRigidBody& body1, const JointRow& along,
                           const JointRow& by)
    {
        auto part = [](const btRigidBody& b, const btVector3& lin, const btVector3& ang, const btVector3& byLin,
                       const btVector3& byAng) {
            if (b.getInvMass() == 0.0f)
                return 0.0f;
            return lin.dot(byLin * b.getLinearFactor()) * b.getInvMass() +
                   ang.dot(b.getInvInertiaTensorWorld() * (byAng * b.getAngularFactor()));
        };
        return part(body0, along.linear0, along.angular0, by.linear0, by.angular0) +
               part(body1, along.linear1, along.angular1, by.linear1, by.angular1);
    }

    float jointRowVelocity(const btRigidBody& body0, const btRigidBody& body1, const JointRow& row, float h)
    {
        auto part = [h](const btRigidBody& b, const btVector3& lin, const btVector3& ang) {
            btVector3 v = b.getLinearVelocity(), w = b.getAngularVelocity();
            if (b.getInvMass() != 0.0f)
            {
                v += b.getTotalForce() * b.getInvMass() * h * b.getLinearFactor();
                w += b.getInvInertiaTensorWorld() * b.getTotalTorque() * h * b.getAngularFactor();
            }
            return lin.dot(v) + ang.dot(w);
        };
        return part(body0, row.linear0, row.angular0) + part(body1, row.linear1, row.angular1);
    }

    float softRowImpulse(float stiffness, float damping, float h, float error, float targetVelocity, float inverseMass,
                         float velocity)
    {
        float d = h * stiffness + damping;
        if (!(d > 0.0f) || !(h > 0.0f))
            return 0.0f;
        float target = stiffness / d * error + damping / d * targetVelocity;
        float compliance = 1.0f / (h * d);
        float impulse = (target - velocity) / (inverseMass + compliance);
        return std::isfinite(impulse) ? impulse : 0.0f;
    }

    void writeFixedImpulseRow(btTypedConstraint::btConstraintInfo2* info, int index, const JointRow& row, float impulse)
    {
        writeJointRow(info, index, row);
        info->m_constraintError[index * info->rowskip] = 0.0f;
        info->cfm[index * info->rowskip] = 0.0f;
        info->m_lowerLimit[index * info->rowskip] = impulse;
        info->m_upperLimit[index * info->rowskip] = impulse;
    }

    void JointRowBuilder::begin(const btRigidBody& body0, const btRigidBody& body1, float h)
    {
        m_Bodies[0] = &body0;
        m_Bodies[1] = &body1;
        m_H = h > 0.0f ? h : 1.0f / 60.0f;
        m_Rows.resize(0);
        m_FarLimits.resize(0);
        m_HasDrive = false;
    }

    void JointRowBuilder::lock(const JointRow& row, float error)
    {
        PendingRow r;
        r.row = row;
        r.rhs = -error / m_H;
        r.useErp = true;
        r.isLock = true;
        m_Rows.push_back(r);
    }

    void JointRowBuilder::limit(JointRow row, float value, float bound, bool below, const JointLimitParameters& p)
    {
        float excess = value - bound;
        if (!below)
        {
            row.linear0 = -row.linear0, row.angular0 = -row.angular0;
            row.linear1 = -row.linear1, row.angular1 = -row.angular1;
            excess = -excess;
        }
        float speed = jointRowVelocity(*m_Bodies[0], *m_Bodies[1], row, m_H);
        PendingRow r;
        r.row = row;
        if (p.isSoft())
        {
            if (excess <= 0.0f)
                return;
            float impulse = softRowImpulse(p.stiffness, p.damping, m_H, -excess, 0.0f,
                                           jointRowInverseMass(*m_Bodies[0], *m_Bodies[1], row), speed);
            r.low = r.high = std::min(impulse, 0.0f);
            m_Rows.push_back(r);
            return;
        }
        // Within its contact distance the limit is a row even when the body
        // would not reach it by its own speed: a drive or a motor of the same
        // step may carry it there, and the row lets it reach the bound, not
        // pass it.
        const bool reaches = excess > 0.0f || excess + m_H * speed > 0.0f;
        r.high = 0.0f;
        r.rhs = -excess / m_H;
        r.useErp = excess > 0.0f;
        r.hardLimit = true;
        r.speed = speed;
        // A bounce only above the threshold speed, as the bound is met.
        if (p.restitution > 0.0f && speed > p.bounceThreshold && !r.useErp && reaches)
            r.rhs = std::min(r.rhs, -p.restitution * speed);
        // Farther off, only a drive of this joint's step may carry it there.
        if (!reaches && excess < -p.contactDistance)
            m_FarLimits.push_back(r);
        else
            m_Rows.push_back(r);
    }

    JointRow JointRowBuilder::heldRow(const JointRow& row) const
    {
        // The row less its part along the locks gathered so far,
        // J - x^T J_locks with (J_locks M^-1 J_locks^T) x = J_locks M^-1 J^T:
        // its impulses move the bodies only as the locks let them (a body
        // turned about a far anchor answers with its inertia about it), and
        // the solver's locks and this row no longer undo each other.
        const btRigidBody& b0 = *m_Bodies[0];
        const btRigidBody& b1 = *m_Bodies[1];
        const JointRow* lockRows[kMostHeldLocks];
        int n = 0;
        for (int i = 0; i < m_Rows.size() && n < kMostHeldLocks; ++i)
            if (m_Rows[i].isLock)
                lockRows[n++] = &m_Rows[i].row;
        float a[kMostHeldLocks][kMostHeldLocks + 1];
        float scale = jointRowInverseMass(b0, b1, row);
        for (int i = 0; i < n; ++i)
        {
            for (int j = 0; j < n; ++j)
                a[i][j] = jointRowCoupling(b0, b1, *lockRows[i], *lockRows[j]);
            a[i][n] = jointRowCoupling(b0, b1, *lockRows[i], row);
            scale = std::max(scale, a[i][i]);
        }
        // Gauss-Jordan on the largest diagonal first; a lock the others
        // already hold (a pivot next to zero) drops out.
        bool used[kMostHeldLocks] = {};
        for (int step = 0; step < n; ++step)
        {
            int pivot = -1;
            for (int i = 0; i < n; ++i)
                if (!used[i] && (pivot < 0 || a[i][i] > a[pivot][pivot]))
                    pivot = i;
            if (!(a[pivot][pivot] > 1e-6f * scale))
                break;
            used[pivot] = true;
            for (int k = 0; k < n; ++k)
            {
                if (k == pivot)
                    continue;
                float f = a[k][pivot] / a[pivot][pivot];
                for (int j = 0; j <= n; ++j)
                    a[k][j] -= f * a[pivot][j];
            }
        }
        JointRow held = row;
        for (int i = 0; i < n; ++i)
        {
            if (!used[i])
                continue;
            float x = a[i][n] / a[i][i];
            if (!std::isfinite(x))
                return row;
            held.linear0 -= lockRows[i]->linear0 * x;
            held.angular0 -= lockRows[i]->angular0 * x;
            held.linear1 -= lockRows[i]->linear1 * x;
            held.angular1 -= lockRows[i]->angular1 * x;
        }
        return held;
    }

    void JointRowBuilder::drive(const JointRow& row, float error, float targetVelocity, float stiffness, float damping,
                                float forceLimit, bool acceleration)
    {
        float own = jointRowInverseMass(*m_Bodies[0], *m_Bodies[1], row);
        if (!(own > 0.0f))
            return;
        // A stiff drive crosses any distance in a step: every hard limit
        // holds it, and like the drive, within the locks.
        for (int i = 0; i < m_FarLimits.size(); ++i)
            m_Rows.push_back(m_FarLimits[i]);
        m_FarLimits.resize(0);
        for (int i = 0; i < m_Rows.size(); ++i)
            if (m_Rows[i].hardLimit && !m_Rows[i].isHeld)
            {
                m_Rows[i].row = heldRow(m_Rows[i].row);
                m_Rows[i].isHeld = true;
            }
        JointRow held = heldRow(row);
        float heldInverse = jointRowInverseMass(*m_Bodies[0], *m_Bodies[1], held);
        if (!(heldInverse > 1e-6f * own) || !std::isfinite(heldInverse))
            return;
        // An acceleration drive acts on the mass the joint leaves the row.
        if (acceleration)
            stiffness /= heldInverse, damping /= heldInverse;
        float d = m_H * stiffness + damping;
        if (!(d > 0.0f) || !std::isfinite(d))
            return;
        float most = forceLimit >= FLT_MAX ? SIMD_INFINITY : forceLimit * m_H;
        float target = stiffness / d * error + damping / d * targetVelocity;
        float compliance = 1.0f / (m_H * d);
        PendingRow r;
        r.row = held;
        r.isDrive = true;
        m_HasDrive = true;
        // A stiff drive is a soft row of the solver, which shares its impulse
        // with the locks and limits; Bullet scales the mixing term by the
        // row's own mass and converges only well below 1 of it, so a soft
        // drive takes its finished impulse, worked out on the held mass.
        float mixing = compliance / heldInverse;
        if (mixing <= kMostSolverMixing && std::isfinite(target))
        {
            r.rhs = target;
            r.cfm = mixing;
            r.low = -most;
            r.high = most;
        }
        else
        {
            float impulse = softRowImpulse(stiffness, damping, m_H, error, targetVelocity, heldInverse,
                                           jointRowVelocity(*m_Bodies[0], *m_Bodies[1], held, m_H));
            r.low = r.high = limitedDriveImpulse(held, btClamped(impulse, -most, most));
        }
        m_Rows.push_back(r);
    }

    // A drive aimed past a hard limit pushes only as far as the bound within
    // the step. The limit row would take the rest back, but the solver's few
    // passes over a drive's push about the body's centre and the limit's
    // opposite one leave the anchor rows behind: a flipper held on its stop
    // by its spring stood 7 mm out of its hinge.
    float JointRowBuilder::limitedDriveImpulse(const JointRow& row, float impulse) const
    {
        for (int i = 0; i < m_Rows.size(); ++i)
        {
            const PendingRow& bound = m_Rows[i];
            if (!bound.hardLimit)
                continue;
            const float push = jointRowCoupling(*m_Bodies[0], *m_Bodies[1], bound.row, row) * impulse;
            if (!(push > 0.0f))
                continue;
            const float room = std::max(0.0f, bound.rhs - bound.speed);
            if (push > room)
                impulse *= room / push;
        }
        return impulse;
    }

    inline void JointRowBuilder::writeRow(btTypedConstraint::btConstraintInfo2* info, int index, const PendingRow& r)
    {
        writeJointRow(info, index, r.row);
        int at = index * info->rowskip;
        info->m_constraintError[at] = r.useErp ? r.rhs * info->erp : r.rhs;
        info->cfm[at] = r.cfm;
        info->m_lowerLimit[at] = r.low;
        info->m_upperLimit[at] = r.high;
    }

    void JointRowBuilder::write(btTypedConstraint::btConstraintInfo2* info, int firstRow) const
    {
        // Bullet's solver sweeps a joint's rows in order, and the last row of
        // a sweep has its way: drives go first so the locks and limits hold
        // what they leave.
        int index = firstRow;
        if (m_HasDrive)
            for (int i = 0; i < m_Rows.size(); ++i)
                if (m_Rows[i].isDrive)
                    writeRow(info, index++, m_Rows[i]);
        for (int i = 0; i < m_Rows.size(); ++i)
            if (!m_Rows[i].isDrive)
                writeRow(info, index++, m_Rows[i]);
    }

    JointCore::~JointCore() { delete m_Constraint; }

    bool JointCore::creationValid(const char* what, RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1)
    {
        if (!validPose(frame0) || !validPose(frame1))
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "%s: the local frames must be finite with unit rotations", what);
            return false;
        }
        if (!actor0 && !actor1)
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "%s: at least one actor must be given", what);
            return false;
        }
        if (actor0 == actor1)
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "%s: an actor cannot be joined to itself", what);
            return false;
        }
        return true;
    }

    void JointCore::attach(RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1)
    {
        m_Actors[0] = actor0 ? &coreOf(*actor0) : nullptr;
        m_Actors[1] = actor1 ? &coreOf(*actor1) : nullptr;
        m_LocalPoses[0] = frame0;
        m_LocalPoses[1] = frame1;
        frameBasesChanged();
        linkActors();
        rebuild();
        actorSceneChanged();
    }

    RigidActor* JointCore::actor(int index) const { return m_Actors[index] ? &m_Actors[index]->rigidOwner() : nullptr; }

    btRigidBody& JointCore::bulletBody(int index) const
    {
        return m_Actors[index] ? m_Actors[index]->body() : jointWorldBody();
    }

    void JointCore::frameBasesChanged()
    {
        for (int i = 0; i < 2; ++i)
            m_BulletFrames[i] = m_Actors[i] ? toBt(m_Actors[i]->cmassLocalPose).inverse() * toBt(m_LocalPoses[i])
                                            : toBt(m_LocalPoses[i]);
    }

    btTransform JointCore::worldFrame(int index) const
    {
        if (!m_Actors[index])
            return m_BulletFrames[index];
        return m_Actors[index]->body().getWorldTransform() * m_BulletFrames[index];
    }

    btVector3 JointCore::worldAnchor(int index) const
    {
        if (!m_Actors[index])
            return m_BulletFrames[index].getOrigin();
        return m_Actors[index]->body().getWorldTransform()(m_BulletFrames[index].getOrigin());
    }

    void JointCore::linkActors()
    {
        for (int i = 0; i < 2; ++i)
            if (m_Actors[i])
                m_Actors[i]->joints.push_back(this);
    }

    void JointCore::unlinkActors()
    {
        for (int i = 0; i < 2; ++i)
            if (m_Actors[i])
                m_Actors[i]->joints.remove(this);
    }

    void JointCore::rebuild()
    {
        bool wasInWorld = m_InWorld;
        if (wasInWorld)
            removeFromWorld();
        delete m_Constraint;
        m_Constraint = nullptr;
        forgetLastStepsImpulses();
        if (m_ActorLost)
            return;
        m_Constraint = buildConstraint(bulletBody(0), bulletBody(1));
        m_Constraint->setJointFeedback(&m_Feedback);
        m_Constraint->enableFeedback(true);
        m_Constraint->setEnabled(!broken());
        if (wasInWorld)
            addToWorld();
    }

    void JointCore::addToWorld()
    {
        if (m_InWorld || !m_Scene || !m_Constraint)
            return;
        m_Scene->world().addConstraint(m_Constraint, (m_Flags & kConstraintCollisionEnabled) == 0);
        m_InWorld = true;
    }

    void JointCore::removeFromWorld()
    {
        if (!m_InWorld)
            return;
        m_Scene->world().removeConstraint(m_Constraint);
        m_InWorld = false;
    }

    SceneImpl* JointCore::wantedScene() const
    {
        if (m_ActorLost)
            return nullptr;
        SceneImpl* scene = nullptr;
        bool dynamic = false;
        for (int i = 0; i < 2; ++i)
        {
            if (!m_Actors[i])
                continue;
            if (!m_Actors[i]->scene() || (scene && scene != m_Actors[i]->scene()))
                return nullptr;
            scene = m_Actors[i]->scene();
            dynamic = dynamic || m_Actors[i]->isDynamic();
        }
        return dynamic ? scene : nullptr;
    }

    void JointCore::enterScene(SceneImpl* scene)
    {
        m_Scene = scene;
        scene->addJoint(*this);
        addToWorld();
        wakeActors();
    }

    void JointCore::leaveScene()
    {
        if (!m_Scene)
            return;
        removeFromWorld();
        m_Scene->removeJoint(*this);
        m_Scene = nullptr;
    }

    void JointCore::actorSceneChanged()
    {
        SceneImpl* wanted = wantedScene();
        if (wanted == m_Scene)
            return;
        leaveScene();
        if (wanted)
            enterScene(wanted);
    }

    void JointCore::actorReleased(ActorCore& core)
    {
        // The scene was left with the actor; its body is about to go. The
        // joint waits, without simulating, to be bound to other actors.
        leaveScene();
        unlinkActors();
        for (int i = 0; i < 2; ++i)
            if (m_Actors[i] == &core)
                m_Actors[i] = nullptr;
        frameBasesChanged();
        linkActors();
        delete m_Constraint;
        m_Constraint = nullptr;
        m_ActorLost = true;
    }

    void JointCore::actorMassFrameMoved()
    {
        frameBasesChanged();
        if (m_Constraint)
            pushFrames();
    }

    void JointCore::wakeActors()
    {
        for (int i = 0; i < 2; ++i)
            if (m_Actors[i])
                m_Actors[i]->wake();
    }

    void JointCore::releaseJoint()
    {
        if (m_Scene && !m_Scene->guardWrite("Joint::release"))
            return;
        wakeActors();
        leaveScene();
        unlinkActors();
        delete this;
    }

    void JointCore::setActors(RigidActor* actor0, RigidActor* actor1)
    {
        if (!creationValid("Joint::setActors", actor0, Pose(), actor1, Pose()))
            return;
        if (m_Scene && !m_Scene->guardWrite("Joint::setActors"))
            return;
        wakeActors();
        leaveScene();
        unlinkActors();
        m_Actors[0] = actor0 ? &coreOf(*actor0) : nullptr;
        m_Actors[1] = actor1 ? &coreOf(*actor1) : nullptr;
        m_ActorLost = false;
        frameBasesChanged();
        linkActors();
        rebuild();
        actorSceneChanged();
    }

    void JointCore::getActorsOut(RigidActor*& actor0, RigidActor*& actor1) const
    {
        actor0 = actor(0);
        actor1 = actor(1);
    }

    void JointCore::setLocalPose(uint32_t index, const Pose& pose)
    {
        if (index > 1 || !validPose(pose))
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "Joint::setLocalPose: index 0 or 1 and a finite pose with a unit rotation");
            return;
        }
        if (m_Scene && !m_Scene->guardWrite("Joint::setLocalPose"))
            return;
        m_LocalPoses[index] = pose;
        frameBasesChanged();
        // The joint holds another pose: its last forces no longer fit it.
        forgetLastStepsImpulses();
        if (m_Constraint)
            pushFrames();
        wakeActors();
    }

    Pose JointCore::getLocalPose(uint32_t index) const { return index < 2 ? m_LocalPoses[index] : Pose(); }

    Pose JointCore::relativeTransform() const { return fromBt(worldFrame(0).inverse() * worldFrame(1)); }

    void JointCore::setBreakForce(float force, float torque)
    {
        m_BreakForce = force;
        m_BreakTorque = torque;
    }

    void JointCore::getBreakForce(float& force, float& torque) const
    {
        force = m_BreakForce;
        torque = m_BreakTorque;
    }

    void JointCore::setConstraintFlag(ConstraintFlag flag, bool value)
    {
        setConstraintFlags(value ? (m_Flags | flag) : (m_Flags & ~(uint32_t)flag));
    }

    void JointCore::setConstraintFlags(uint32_t flags)
    {
        // Only a step breaks a joint, and nothing mends one.
        flags = (flags & ~(uint32_t)kConstraintBroken) | (m_Flags & kConstraintBroken);
        bool collisionChanged = ((flags ^ m_Flags) & kConstraintCollisionEnabled) != 0;
        m_Flags = flags;
        // Bullet takes the collision choice as the constraint enters the world.
        if (collisionChanged && m_InWorld)
        {
            removeFromWorld();
            addToWorld();
            wakeActors();
        }
    }

    void JointCore::setProjectionLinearTolerance(float tolerance)
    {
        if (!(tolerance >= 0.0f))
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "Joint::setProjectionLinearTolerance: the tolerance must not be negative");
            return;
        }
        m_ProjectionLinear = tolerance;
    }

    void JointCore::setProjectionAngularTolerance(float radians)
    {
        if (!(radians >= 0.0f) || !(radians <= SIMD_PI))
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "Joint::setProjectionAngularTolerance: the tolerance must lie in 0..pi");
            return;
        }
        m_ProjectionAngular = radians;
    }

    void JointCore::getForce(Vec3& linear, Vec3& angular) const
    {
        linear = m_Force;
        angular = m_Torque;
    }

    void JointCore::setMinResponseThreshold(float threshold)
    {
        if (!(threshold >= 0.0f))
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "Constraint::setMinResponseThreshold: the threshold must not be negative");
            return;
        }
        m_MinResponse = threshold;
    }

    void* JointCore::getExternalReference(uint32_t& type) const
    {
        type = m_Type;
        return m_Owner->userData;
    }

    void JointCore::beforeStep(float dt)
    {
        m_Feedback.m_appliedForceBodyA.setZero();
        m_Feedback.m_appliedTorqueBodyA.setZero();
        m_Feedback.m_appliedForceBodyB.setZero();
        m_Feedback.m_appliedTorqueBodyB.setZero();
        m_StartedFromHeld = false;
        if (!m_InWorld || broken())
        {
            forgetLastStepsImpulses();
            return;
        }
        // Between two bodies that cannot move the rows have no mass to act on.
        bool acts = jointBodyMovable(m_Actors[0]) || jointBodyMovable(m_Actors[1]);
        m_Constraint->setEnabled(acts);
        if (!acts)
        {
            forgetLastStepsImpulses();
            return;
        }
        prepareStep(dt);
        if (rowsAreEqualities())
            applyLastStepsImpulses(dt);
    }

    void JointCore::applyLastStepsImpulses(float dt)
    {
        // A sleeping island is not solved: its joints start afresh when it wakes.
        for (int i = 0; i < 2; ++i)
            if (jointBodyMovable(m_Actors[i]) && !m_Actors[i]->body().isActive())
            {
                forgetLastStepsImpulses();
                return;
            }
        for (int i = 0; i < 2; ++i)
        {
            if (!jointBodyMovable(m_Actors[i]))
                continue;
            btRigidBody& body = m_Actors[i]->body();
            body.applyCentralImpulse(m_HeldForce[i] * dt);
            body.applyTorqueImpulse(m_HeldTorque[i] * dt);
        }
        m_StartedFromHeld = true;
    }

    void JointCore::forgetLastStepsImpulses()
    {
        m_LoadSettled = false;
        for (int i = 0; i < 2; ++i)
        {
            m_HeldForce[i].setZero();
            m_HeldTorque[i].setZero();
        }
    }

    void JointCore::correctPositions()
    {
        if (!m_InWorld || broken() || !m_Constraint->isEnabled())
            return;
        for (int i = 0; i < 2; ++i)
            if (jointBodyMovable(m_Actors[i]) && !m_Actors[i]->body().isActive())
                return;
        correctPositionError();
    }

    bool JointCore::afterStep(float /*dt*/)
    {
        if (!m_InWorld || broken() || !m_Constraint->isEnabled())
            return false;
        // The solver hands forces (impulse / step) on each body, torques about
        // their centres of mass: what it added to the last step's.
        if (!m_StartedFromHeld)
            forgetLastStepsImpulses();
        m_HeldForce[0] += m_Feedback.m_appliedForceBodyA;
        m_HeldTorque[0] += m_Feedback.m_appliedTorqueBodyA;
        m_HeldForce[1] += m_Feedback.m_appliedForceBodyB;
        m_HeldTorque[1] += m_Feedback.m_appliedTorqueBodyB;
        // Settled: the step found next to nothing the last one did not hold.
        // The force on body 0 is measured once, for this and for breaking.
        const float force0 = m_HeldForce[0].length();
        auto slight = [](const btVector3& change, float held) {
            return change.length() <= kSettledLoadChange * held + kSettledLoadFloor;
        };
        m_LoadSettled = m_StartedFromHeld && slight(m_Feedback.m_appliedForceBodyA, force0) &&
                        slight(m_Feedback.m_appliedTorqueBodyA, m_HeldTorque[0].length()) &&
                        slight(m_Feedback.m_appliedForceBodyB, m_HeldForce[1].length()) &&
                        slight(m_Feedback.m_appliedTorqueBodyB, m_HeldTorque[1].length());
        // Reported on body 0, the torque about the joint's anchor.
        btVector3 force = m_HeldForce[0];
        btVector3 anchor = worldAnchor(0);
        btVector3 torque = m_HeldTorque[0] - (anchor - bulletBody(0).getCenterOfMassPosition()).cross(force);
        m_Force = fromBt(force);
        m_Torque = fromBt(torque);
        // NaN limits compare false: they never break.
        if (force0 > m_BreakForce || torque.length() > m_BreakTorque)
        {
            m_Flags |= kConstraintBroken;
            m_Constraint->setEnabled(false);
            wakeActors();
            m_Scene->jointBroke(*this);
            return false;
        }
        return (m_Flags & kConstraintProjection) != 0;
    }

    void JointCore::project(int moving)
    {
        btTransform frame0 = worldFrame(0), frame1 = worldFrame(1);
        btTransform relative = frame0.inverse() * frame1;
        btTransform corrected;
        if (!projectRelative(relative, corrected))
            return;
        float linearError = (corrected.getOrigin() - relative.getOrigin()).length();
        float angularError = rotationVectorOf(corrected.getRotation().inverse() * relative.getRotation()).length();
        if (linearError <= m_ProjectionLinear && angularError <= m_ProjectionAngular)
            return;
        if (!jointBodyMovable(m_Actors[moving]))
            return;
        ActorCore& core = *m_Actors[moving];
        btRigidBody& body = core.body();
        const btRigidBody& other = bulletBody(1 - moving);
        btTransform movedFrame = moving == 1 ? frame0 * corrected : frame1 * corrected.inverse();
        btTransform bodyWorld = movedFrame * bulletFrame(moving).inverse();
        body.setWorldTransform(bodyWorld);
        body.setInterpolationWorldTransform(bodyWorld);
        m_Scene->world().updateSingleAabb(&body);

        // Remove the relative motion along the held directions (frame 0's axes).
        btVector3 point = movedFrame.getOrigin();
        bool world = !m_Actors[1 - moving];
        btVector3 otherV = world ? btVector3(0, 0, 0) : jointPointVelocity(other, point);
        btVector3 otherW = world ? btVector3(0, 0, 0) : other.getAngularVelocity();
        btVector3 relV = jointPointVelocity(body, point) - otherV;
        btVector3 relW = body.getAngularVelocity() - otherW;
        btMatrix3x3 axes = (moving == 1 ? frame0 : frame1 * corrected.inverse()).getBasis();
        for (int i = 0; i < 3; ++i)
        {
            btVector3 e = axes.getColumn(i);
            if (holdsAxis(i))
                relV -= e * relV.dot(e);
            if (holdsAxis(3 + i))
                relW -= e * relW.dot(e);
        }
        btVector3 w = otherW + relW;
        body.setAngularVelocity(w);
        body.setLinearVelocity(otherV + relV - w.cross(point - body.getCenterOfMassPosition()));
        body.setInterpolationLinearVelocity(body.getLinearVelocity());
        body.setInterpolationAngularVelocity(w);
    }

    void ActorCore::forEachJoint(void (JointCore::*call)())
    {
        // A call may unlink the joint from this actor.
        btAlignedObjectArray<JointCore*> copy = joints;
        for (int i = 0; i < copy.size(); ++i)
            (copy[i]->*call)();
    }

    void SceneImpl::addJoint(JointCore& joint)
    {
        joint.sceneIndex = m_Joints.size();
        m_Joints.push_back(&joint);
    }

    void SceneImpl::removeJoint(JointCore& joint)
    {
        int index = joint.sceneIndex;
        JointCore* last = m_Joints[m_Joints.size() - 1];
        m_Joints[index] = last;
        last->sceneIndex = index;
        m_Joints.pop_back();
        joint.sceneIndex = -1;
        m_BrokenJoints.remove(&joint);
    }

    void SceneImpl::jointBroke(JointCore& joint) { m_BrokenJoints.push_back(&joint); }

    void SceneImpl::jointMovedBody(ActorCore& core)
    {
        if (core.movedByJoints)
            return;
        core.movedByJoints = true;
        m_JointMovedActors.push_back(&core);
    }

    void SceneImpl::writeJointMovedBodies()
    {
        for (int i = 0; i < m_JointMovedActors.size(); ++i)
        {
            ActorCore& core = *m_JointMovedActors[i];
            btRigidBody& body = core.body();
            btTransform pose = body.getWorldTransform();
            pose.setOrigin(core.jointOrigin);
            // A body only shifted keeps its basis as it was.
            if (core.turnedByJoints)
                pose.setRotation(core.jointRotation);
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
            if (proxy && !boundsHoldShape(body, *proxy))
                refreshBounds(body);
            core.movedByJoints = false;
            core.turnedByJoints = false;
        }
        m_JointMovedActors.resize(0);
    }

    void SceneImpl::deliverJointBreaks()
    {
        m_BreakReports.resize(0);
        for (int i = 0; i < m_BrokenJoints.size(); ++i)
        {
            ConstraintInfo info;
            info.constraint = m_BrokenJoints[i];
            info.externalReference = m_BrokenJoints[i]->getExternalReference(info.type);
            m_BreakReports.push_back(info);
        }
        m_BrokenJoints.resize(0);
        if (m_EventCallback && m_BreakReports.size())
            m_EventCallback->onConstraintBreak(&m_BreakReports[0], (uint32_t)m_BreakReports.size());
    }
}
