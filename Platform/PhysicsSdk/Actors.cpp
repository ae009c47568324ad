/*
 * Implements the static and dynamic rigid actors of the physics layer on top of Bullet bodies. The
 * actor objects are thin: they check arguments, report refusals and pass the work to an ActorCore,
 * which holds the btRigidBody, the actor's shapes and the compound built from them. Bullet's world
 * transform is that of the centre of mass, so poses are converted through cmassLocalPose on their
 * way in and out. Mass, flags and locks are kept on the core for read-back and pushed into Bullet
 * when they change, while impulses gather as pending velocities. Shape changes run through
 * shapesChanged, which picks the collision shape, and setBodyCollisionShape, which swaps it on the
 * body. An actor ends through release, which empties the core before the object is deleted.
 */
#include <algorithm>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    namespace
    {
        // True when the transform moves nothing beyond a tolerance of 1e-6. The quaternion's w is
        // not tested: with x, y and z near 0 a unit quaternion has w near 1 or -1, and both mean
        // no rotation.
        bool physicsIsIdentity(const btTransform& t)
        {
            const btVector3& o = t.getOrigin();
            btQuaternion q = t.getRotation();
            const float e = 1e-6f;
            return std::fabs(o.x()) < e && std::fabs(o.y()) < e && std::fabs(o.z()) < e && std::fabs(q.x()) < e &&
                   std::fabs(q.y()) < e && std::fabs(q.z()) < e;
        }

        // Reports when the check failed and hands the result back unchanged, so despite the name
        // true means the caller may go on.
        bool refuseNonFinite(bool ok, const char* what)
        {
            if (!ok)
                PHYSICSSDK_REPORT(kErrorInvalidParameter, "%s: the value must be finite", what);
            return ok;
        }

        // Common part of both actor kinds, written once.
        template <class Interface>
        class PhysicsRigidActorT : public Interface, public BodyLayerObject
        {
        public:
            // The actor is still under construction when it passes itself on; the ActorCore
            // constructor only stores its address and calls nothing on it.
            PhysicsRigidActorT(bool dynamic, const Pose& pose) : core(*this, dynamic, pose) {}

            // Ends the actor and frees its memory, so no pointer to it or to its shapes may be
            // used afterwards. If the scene refuses the write, the actor stays whole and must be
            // released again later.
            void release() override
            {
                if (core.scene() && !core.scene()->guardWrite("Actor::release"))
                    return;
                // Has to run before the delete: leaving the scene and telling the joints both need
                // the actor and its core alive.
                core.releaseAll();
                delete this;
            }
            ActorType getType() const override { return core.isDynamic() ? ActorType::RigidDynamic : ActorType::RigidStatic; }
            Scene* getScene() const override { return core.scene(); }
            void setActorFlag(ActorFlag flag, bool value) override { core.setActorFlag(flag, value); }
            uint32_t getActorFlags() const override { return core.actorFlags(); }
            Pose getGlobalPose() const override { return core.getGlobalPose(); }
            void setGlobalPose(const Pose& pose, bool autowake) override { core.setGlobalPose(pose, autowake); }
            Shape* createShape(const Geometry& geometry, Material& material, uint32_t flags) override
            {
                return core.createShape(geometry, material, flags);
            }
            void detachShape(Shape& shape, bool wakeOnLostTouch) override { core.detachShape(shape, wakeOnLostTouch); }
            uint32_t getNbShapes() const override { return core.getNbShapes(); }
            uint32_t getShapes(Shape** out, uint32_t capacity, uint32_t startIndex) const override
            {
                return core.getShapes(out, capacity, startIndex);
            }

            // Public so that coreOf can reach it from an Actor reference.
            ActorCore core;

        protected:
            // Protected, so code outside cannot delete an actor through this type and goes through
            // release, which empties the core first.
            ~PhysicsRigidActorT() override = default;
        };

        class PhysicsStaticActor final : public PhysicsRigidActorT<RigidStatic>
        {
        public:
            explicit PhysicsStaticActor(const Pose& pose) : PhysicsRigidActorT(false, pose) {}
        };

        class PhysicsDynamicActor final : public PhysicsRigidActorT<RigidDynamic>
        {
        public:
            explicit PhysicsDynamicActor(const Pose& pose) : PhysicsRigidActorT(true, pose) {}

            // The check is made here because ActorCore::setCMassLocalPose takes the pose as it
            // comes.
            void setCMassLocalPose(const Pose& pose) override
            {
                if (!validPose(pose))
                {
                    PHYSICSSDK_REPORT(kErrorInvalidParameter, "RigidBody::setCMassLocalPose: the pose must be finite with a unit rotation");
                    return;
                }
                core.setCMassLocalPose(pose);
            }
            Pose getCMassLocalPose() const override { return core.cmassLocalPose; }
            // Zero is a valid mass: getInvMass then answers 0 and applyMassToBullet gives the body
            // no inverse mass, so forces and impulses do not move it. On a kinematic body the
            // value is stored and takes effect when the body turns dynamic again.
            void setMass(float mass) override
            {
                if (!finite(mass) || mass < 0.0f)
                {
                    PHYSICSSDK_REPORT(kErrorInvalidParameter, "RigidBody::setMass: the mass must be finite and non-negative");
                    return;
                }
                core.mass = mass;
                core.applyMassToBullet();
            }
            float getMass() const override { return core.mass; }
            float getInvMass() const override { return core.mass > 0.0f ? 1.0f / core.mass : 0.0f; }
            // The components are the moments about the axes of the mass frame. Bullet turns a zero
            // component into a zero inverse, so torque does not spin the body about that axis.
            void setMassSpaceInertiaTensor(const Vec3& tensor) override
            {
                if (!finite(tensor) || tensor.x < 0.0f || tensor.y < 0.0f || tensor.z < 0.0f)
                {
                    PHYSICSSDK_REPORT(kErrorInvalidParameter, "RigidBody::setMassSpaceInertiaTensor: the components must be finite and non-negative");
                    return;
                }
                core.inertia = tensor;
                core.applyMassToBullet();
            }
            Vec3 getMassSpaceInertiaTensor() const override { return core.inertia; }

            // Works on a body outside a scene too: Bullet keeps the velocity and wake does nothing
            // there. A zero velocity does not wake a sleeping body, even with autowake set.
            void setLinearVelocity(const Vec3& velocity, bool autowake) override
            {
                if (!refuseNonFinite(finite(velocity), "RigidBody::setLinearVelocity") || !movable("setLinearVelocity"))
                    return;
                core.body().setLinearVelocity(toBt(velocity));
                if (autowake && !isZero(velocity))
                    core.wake();
            }
            Vec3 getLinearVelocity() const override { return fromBt(core.body().getLinearVelocity()); }
            void setAngularVelocity(const Vec3& velocity, bool autowake) override
            {
                if (!refuseNonFinite(finite(velocity), "RigidBody::setAngularVelocity") || !movable("setAngularVelocity"))
                    return;
                core.body().setAngularVelocity(toBt(velocity));
                if (autowake && !isZero(velocity))
                    core.wake();
            }
            Vec3 getAngularVelocity() const override { return fromBt(core.body().getAngularVelocity()); }
            // The value stays on the core and is not handed to Bullet's own damping, which the
            // ActorCore constructor set to 0. The angular damping and the maximum angular velocity
            // are kept in the same way.
            void setLinearDamping(float damping) override
            {
                if (refuseNonNegative(damping, "RigidBody::setLinearDamping"))
                    core.linearDamping = damping;
            }
            float getLinearDamping() const override { return core.linearDamping; }
            void setAngularDamping(float damping) override
            {
                if (refuseNonNegative(damping, "RigidBody::setAngularDamping"))
                    core.angularDamping = damping;
            }
            float getAngularDamping() const override { return core.angularDamping; }
            void setMaxAngularVelocity(float velocity) override
            {
                if (refuseNonNegative(velocity, "RigidBody::setMaxAngularVelocity"))
                    core.maxAngularVelocity = velocity;
            }
            float getMaxAngularVelocity() const override { return core.maxAngularVelocity; }

            // Forces and accelerations go into Bullet's force accumulator, whereas impulses and
            // velocity changes gather in pendingLinearVelocity. The latter therefore do not show
            // in getLinearVelocity right after the call. The two flags record which kind is
            // waiting.
            void addForce(const Vec3& force, ForceMode mode, bool autowake) override
            {
                if (!refuseNonFinite(finite(force), "RigidBody::addForce") || !forcesAllowed("addForce"))
                    return;
                btRigidBody& b = core.body();
                btVector3 f = toBt(force);
                switch (mode)
                {
                    case ForceMode::Force:
                        b.applyCentralForce(f);
                        core.hasStepForces = true;
                        break;
                    case ForceMode::Acceleration:
                        // Scaled by the mass so that the solver's division by it gives the
                        // acceleration back: 2 on a body of mass 3 is applied as a force of 6.
                        b.applyCentralForce(f * core.mass);
                        core.hasStepForces = true;
                        break;
                    case ForceMode::Impulse:
                        // Bullet's inverse mass turns the impulse into a velocity: 6 on a mass of
                        // 3 adds 2. Bullet applies the linear factor to forces by itself, but this
                        // sum bypasses that, so locked axes are masked here.
                        core.pendingLinearVelocity += f * b.getLinearFactor() * b.getInvMass();
                        core.hasPendingVelocity = true;
                        break;
                    case ForceMode::VelocityChange:
                        core.pendingLinearVelocity += f * b.getLinearFactor();
                        core.hasPendingVelocity = true;
                        break;
                }
                if (autowake && !isZero(force))
                    core.wake();
            }
            // The angular twin of addForce, with the same split between Bullet's accumulator and a
            // pending velocity.
            void addTorque(const Vec3& torque, ForceMode mode, bool autowake) override
            {
                if (!refuseNonFinite(finite(torque), "RigidBody::addTorque") || !forcesAllowed("addTorque"))
                    return;
                btRigidBody& b = core.body();
                btVector3 t = toBt(torque);
                // Acceleration and velocity change scale by the world inertia, as their linear forms by the mass.
                btMatrix3x3 worldInertia = b.getWorldTransform().getBasis().scaled(toBt(core.inertia)) *
                                           b.getWorldTransform().getBasis().transpose();
                // The inertia is stored in the mass frame while the torque is in world axes, hence
                // the product R * diag(inertia) * transpose(R) above. With inertia (1, 2, 3) and
                // the body turned 90 degrees about Z, the world values are (2, 1, 3), so an
                // angular acceleration of 1 about world X is applied as a torque of 2.
                switch (mode)
                {
                    case ForceMode::Force:
                        b.applyTorque(t);
                        core.hasStepForces = true;
                        break;
                    case ForceMode::Acceleration:
                        b.applyTorque(worldInertia * t);
                        core.hasStepForces = true;
                        break;
                    case ForceMode::Impulse:
                        core.pendingAngularVelocity += b.getInvInertiaTensorWorld() * t * b.getAngularFactor();
                        core.hasPendingVelocity = true;
                        break;
                    case ForceMode::VelocityChange:
                        core.pendingAngularVelocity += t * b.getAngularFactor();
                        core.hasPendingVelocity = true;
                        break;
                }
                if (autowake && !isZero(torque))
                    core.wake();
            }
            // Force and Acceleration share one accumulator, as do Impulse and VelocityChange, so
            // clearing either mode of a pair drops what both have added.
            void clearForce(ForceMode mode) override
            {
                if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
                {
                    // Bullet's clearForces wipes force and torque together, so the torque is saved
                    // and put back. applyTorque multiplies by the angular factor again, which
                    // changes nothing for factors of 0 or 1.
                    btVector3 torque = core.body().getTotalTorque();
                    core.body().clearForces();
                    core.body().applyTorque(torque);
                }
                else
                    core.pendingLinearVelocity.setZero();
            }
            void clearTorque(ForceMode mode) override
            {
                if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
                {
                    // The mirror case of clearForce: here the force is the part that must survive
                    // clearForces.
                    btVector3 force = core.body().getTotalForce();
                    core.body().clearForces();
                    core.body().applyCentralForce(force);
                }
                else
                    core.pendingAngularVelocity.setZero();
            }

            void setRigidBodyFlag(RigidBodyFlag flag, bool value) override
            {
                uint32_t flags = value ? (core.rigidBodyFlags | flag) : (core.rigidBodyFlags & ~(uint32_t)flag);
                if (flags == core.rigidBodyFlags)
                    return;
                bool wasKinematic = core.kinematic;
                // Flags and the cached kinematic bool are updated first, since switchKinematic and
                // the applyMassToBullet it calls read the new state from the core.
                core.rigidBodyFlags = flags;
                core.kinematic = (flags & kRigidBodyKinematic) != 0;
                if (core.kinematic != wasKinematic)
                    switchKinematic();
                // Runs on every real flag change, not only a kinematic one, and after the switch,
                // so the scene judges the body by its final state.
                if (SceneImpl* scene = core.scene())
                    scene->updateSweptBody(core);
            }
            uint32_t getRigidBodyFlags() const override { return core.rigidBodyFlags; }

            // Only records the destination; the body does not move in this call. A second call
            // before the target is used replaces the first.
            void setKinematicTarget(const Pose& destination) override
            {
                if (!core.kinematic)
                {
                    PHYSICSSDK_REPORT(kErrorInvalidOperation, "RigidDynamic::setKinematicTarget: the body is not kinematic");
                    return;
                }
                if (!validPose(destination))
                {
                    PHYSICSSDK_REPORT(kErrorInvalidParameter, "RigidDynamic::setKinematicTarget: the pose must be finite with a unit rotation");
                    return;
                }
                if (!core.scene())
                {
                    PHYSICSSDK_REPORT(kErrorInvalidOperation, "RigidDynamic::setKinematicTarget: the body is in no scene");
                    return;
                }
                core.kinematicTarget = destination;
                core.hasKinematicTarget = true;
            }
            // On false the caller's pose is left as it was.
            bool getKinematicTarget(Pose& target) const override
            {
                if (!core.kinematic || !core.hasKinematicTarget)
                    return false;
                target = core.kinematicTarget;
                return true;
            }

            // A body outside a scene and a kinematic body never count as sleeping, whatever
            // activation state Bullet holds for them.
            bool isSleeping() const override
            {
                return core.scene() && !core.kinematic && core.body().getActivationState() == ISLAND_SLEEPING;
            }
            void wakeUp() override
            {
                if (!core.scene())
                {
                    PHYSICSSDK_REPORT(kErrorInvalidOperation, "RigidDynamic::wakeUp: the body is in no scene");
                    return;
                }
                core.wake();
            }
            // Does nothing outside a scene or on a kinematic body, whose DISABLE_DEACTIVATION
            // state must stay. Velocities and accumulated forces are zeroed, so the body does not
            // carry them on when it wakes.
            void putToSleep() override
            {
                if (!core.scene() || core.kinematic)
                    return;
                btRigidBody& b = core.body();
                b.setLinearVelocity(btVector3(0, 0, 0));
                b.setAngularVelocity(btVector3(0, 0, 0));
                b.clearForces();
                b.setActivationState(ISLAND_SLEEPING);
            }
            void setSleepThreshold(float threshold) override
            {
                if (refuseNonNegative(threshold, "RigidDynamic::setSleepThreshold"))
                    core.setSleepThreshold(threshold);
            }
            float getSleepThreshold() const override { return core.sleepThreshold(); }
            // The counter is the time left before the body may sleep, while Bullet counts time
            // already spent at rest, so the two are converted through the scene's reset value.
            // With a reset of 0.4, a counter of 0.1 is stored as 0.3 and getWakeCounter gives 0.1
            // back. A counter of 1.0 is stored as -0.6, which keeps the body awake longer than the
            // usual span.
            void setWakeCounter(float seconds) override
            {
                if (!refuseNonNegative(seconds, "RigidDynamic::setWakeCounter"))
                    return;
                if (seconds > 0.0f)
                {
                    // Must come before the deactivation time is set, because Bullet's activate
                    // resets that time to 0.
                    core.wake();
                    // Bullet counts the time at rest up to the scene's reset value.
                    if (core.scene() && !core.kinematic)
                        core.body().setDeactivationTime(core.scene()->wakeCounterResetValue() - seconds);
                }
                else
                    putToSleep();
            }
            float getWakeCounter() const override
            {
                if (!core.scene() || isSleeping())
                    return 0.0f;
                // Clamped because a body may have rested longer than the reset value without
                // having been put to sleep yet.
                return std::max(0.0f, core.scene()->wakeCounterResetValue() - core.body().getDeactivationTime());
            }

            void setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations) override
            {
                if (positionIterations < 1 || positionIterations > 255 || velocityIterations > 255)
                {
                    PHYSICSSDK_REPORT(kErrorInvalidParameter, "RigidDynamic::setSolverIterationCounts: counts lie within 1..255 (velocity 0..255)");
                    return;
                }
                // The range check above makes this narrowing lossless; 0 position iterations are
                // refused, 0 velocity iterations are not.
                core.positionIterations = (uint8_t)positionIterations;
                core.velocityIterations = velocityIterations;
            }
            void getSolverIterationCounts(uint32_t& positionIterations, uint32_t& velocityIterations) const override
            {
                positionIterations = core.positionIterations;
                velocityIterations = core.velocityIterations;
            }
            void setMaxDepenetrationVelocity(float velocity) override
            {
                if (!finite(velocity) || velocity <= 0.0f)
                {
                    PHYSICSSDK_REPORT(kErrorInvalidParameter, "RigidDynamic::setMaxDepenetrationVelocity: the value must be finite and positive");
                    return;
                }
                core.maxDepenetrationVelocity = velocity;
            }
            float getMaxDepenetrationVelocity() const override { return core.maxDepenetrationVelocity; }
            // Each lock becomes a 0 in Bullet's per-axis factor: kLockLinearY alone gives the
            // linear factor (1, 0, 1). Bits above the six locks are dropped, so they do not come
            // back from getRigidDynamicLockFlags. Velocity the body already has along a newly
            // locked axis is not cleared here.
            void setRigidDynamicLockFlags(uint32_t flags) override
            {
                core.lockFlags = flags & 63u;
                btRigidBody& b = core.body();
                b.setLinearFactor(btVector3((flags & kLockLinearX) ? 0 : 1, (flags & kLockLinearY) ? 0 : 1, (flags & kLockLinearZ) ? 0 : 1));
                b.setAngularFactor(btVector3((flags & kLockAngularX) ? 0 : 1, (flags & kLockAngularY) ? 0 : 1, (flags & kLockAngularZ) ? 0 : 1));
            }
            uint32_t getRigidDynamicLockFlags() const override { return core.lockFlags; }

        private:
            static bool isZero(const Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
            // True means the value is accepted and the caller may store it; false means it was
            // reported. NaN and infinity fail the finite test, so they are never stored.
            static bool refuseNonNegative(float value, const char* what)
            {
                if (finite(value) && value >= 0.0f)
                    return true;
                PHYSICSSDK_REPORT(kErrorInvalidParameter, "%s: the value must be finite and non-negative", what);
                return false;
            }
            bool movable(const char* what) const
            {
                if (!core.kinematic)
                    return true;
                PHYSICSSDK_REPORT(kErrorInvalidOperation, "RigidBody::%s: not available on a kinematic body", what);
                return false;
            }
            // Forces need a scene as well as a non-kinematic body. The velocity setters ask only
            // movable, which is why a velocity can be given before the body joins a scene and a
            // force cannot.
            bool forcesAllowed(const char* what) const
            {
                if (!core.scene())
                {
                    PHYSICSSDK_REPORT(kErrorInvalidOperation, "RigidBody::%s: the body is in no scene", what);
                    return false;
                }
                return movable(what);
            }
            // Brings Bullet in line with core.kinematic, which the caller has already changed. The
            // body is out of the world while its collision flags and mass change, so that the
            // world takes it in again under the new state.
            void switchKinematic()
            {
                btRigidBody& b = core.body();
                SceneImpl* scene = core.scene();
                if (scene)
                    scene->removeBodyFromWorld(core);
                if (core.kinematic)
                {
                    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                    b.setLinearVelocity(btVector3(0, 0, 0));
                    b.setAngularVelocity(btVector3(0, 0, 0));
                    // Keeps Bullet from ever putting the kinematic body to sleep. The state is
                    // forced here and in the other branch because plain setActivationState does
                    // not replace DISABLE_DEACTIVATION.
                    b.forceActivationState(DISABLE_DEACTIVATION);
                }
                else
                {
                    b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
                    b.forceActivationState(ACTIVE_TAG);
                    b.setDeactivationTime(0);
                    // Drops the old target, so a body made kinematic again later does not head for
                    // a stale destination.
                    core.hasKinematicTarget = false;
                }
                // Makes the mass zero for Bullet when kinematic, or restores the mass and inertia
                // kept on the core when dynamic.
                core.applyMassToBullet();
                core.bumpFilterEpochs();
                if (scene)
                    scene->addBodyToWorld(core);
            }
        };
    }

    // The casts are unchecked: the actor must be one made by this layer's factories, and anything
    // that is not RigidDynamic is taken as a static actor. getType answers from the flag each
    // subclass passes to its constructor, so the type and the cast agree.
    ActorCore& coreOf(Actor& actor)
    {
        if (actor.getType() == ActorType::RigidDynamic)
            return static_cast<PhysicsDynamicActor&>(actor).core;
        return static_cast<PhysicsStaticActor&>(actor).core;
    }

    const ActorCore& coreOf(const Actor& actor) { return coreOf(const_cast<Actor&>(actor)); }

    // Builds the body with mass 0 and an empty shape, so Bullet has a valid shape before the first
    // createShape. The core is stored as the body's user pointer, which leads from a Bullet object
    // back to its actor.
    ActorCore::ActorCore(Actor& owner, bool dynamic, const Pose& pose) : m_Dynamic(dynamic), m_Owner(&owner)
    {
        m_Empty = new btEmptyShape();
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, m_Empty, btVector3(0, 0, 0));
        info.m_friction = 0.5f;
        info.m_restitution = 0.0f;
        info.m_linearDamping = 0.0f;
        info.m_angularDamping = 0.0f;
        m_Body = new btRigidBody(info);
        m_Body->setUserPointer(this);
        setSleepThreshold(kDefaultSleepThreshold);
        m_Body->setWorldTransform(toBt(pose));
        // The interpolation transform must match the world transform; otherwise Bullet could read
        // the difference as motion.
        m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
        // No contact-added call per point: the step gives each manifold its
        // pair's combined materials before the solve (SceneImpl::applyPairMaterials).
        if (dynamic)
        {
            // Bullet marks a body built with mass 0 as static; this call takes that mark off and
            // sets the core's own mass.
            applyMassToBullet();
        }
        else
        {
            m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        }
    }

    // The body goes first because it points at a collision shape. The actor's own shapes are not
    // freed here, so releaseAll must have run before.
    ActorCore::~ActorCore()
    {
        delete m_Body;
        delete m_Compound;
        delete m_Empty;
    }

    // Strips the core in the order its links need: out of the scene, away from the joints, then
    // off its shapes.
    void ActorCore::releaseAll()
    {
        if (m_Scene)
            m_Scene->removeActor(*m_Owner, true);
        // A copy, so the loop stays steady if a joint takes itself out of the core's list while
        // being told.
        btAlignedObjectArray<JointCore*> joined = joints;
        for (int i = 0; i < joined.size(); ++i)
            joined[i]->actorReleased(*this);
        btCollisionShape* keep = m_Empty;
        // The body must let go of the old collision shape before the shapes are deleted, or it
        // would point at freed memory.
        m_Body->setCollisionShape(keep);
        for (int i = 0; i < m_Shapes.size(); ++i)
            delete m_Shapes[i];
        m_Shapes.clear();
        m_ShapeCount = 0;
    }

    // The inverse of setGlobalPose: body = actor * cmass, hence actor = body * inverse(cmass). An
    // actor at (10, 0, 0) with its centre of mass at (0, 1, 0) has its Bullet body at (10, 1, 0),
    // and this returns (10, 0, 0).
    Pose ActorCore::getGlobalPose() const
    {
        // Most bodies are framed at their own origin: no product to form then.
        if (m_CMassAtOrigin)
            return fromBt(m_Body->getWorldTransform());
        return fromBt(m_Body->getWorldTransform() * toBt(cmassLocalPose).inverse());
    }

    // An invalid pose or a refused write leaves the body where it was. In a scene the bounds are
    // refreshed at once, since the broadphase would otherwise still hold the body at its old
    // place. Only non-kinematic dynamic bodies lose their contacts and can be woken.
    void ActorCore::setGlobalPose(const Pose& pose, bool autowake)
    {
        if (!validPose(pose))
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "RigidActor::setGlobalPose: the pose must be finite with a unit rotation");
            return;
        }
        if (m_Scene && !m_Scene->guardWrite("RigidActor::setGlobalPose"))
            return;
        btTransform world = toBt(pose) * toBt(cmassLocalPose);
        m_Body->setWorldTransform(world);
        // A teleport, not a motion: kinematic bodies get no velocity from it.
        m_Body->setInterpolationWorldTransform(world);
        if (m_Scene)
        {
            m_Scene->refreshBounds(*m_Body);
            if (m_Dynamic && !kinematic)
                forgetContacts();
            if (autowake && m_Dynamic && !kinematic)
                wake();
        }
    }

    // A teleported body's contact points (and their warm-started impulses)
    // belong to the pose it left: kept, they push it on its first step, a
    // pin set upright sliding back the way it fell.
    void ActorCore::forgetContacts()
    {
        // Needs a scene, which setGlobalPose has checked. Every manifold of the world is visited,
        // so the cost of a teleport grows with the number of touching pairs, not only with this
        // body's own.
        btDispatcher& dispatcher = *m_Scene->world().getDispatcher();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
        {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            if (manifold->getBody0() == m_Body || manifold->getBody1() == m_Body)
                m_Scene->clearContacts(*manifold);
        }
    }

    // Does nothing for static, kinematic or sceneless bodies, so callers need not test for them.
    void ActorCore::wake()
    {
        if (m_Scene && m_Dynamic && !kinematic)
            m_Body->activate(true);
    }

    // Both the flag and the zero vector are needed: without the flag, Bullet would give the body
    // the world's gravity again when it is added or when the world's gravity is set. Outside a
    // scene there is no world to ask, so gravity is zero until this runs again.
    void ActorCore::applyGravityFlag()
    {
        if (!m_Dynamic)
            return;
        if (m_ActorFlags & kActorDisableGravity)
        {
            m_Body->setFlags(m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            m_Body->setGravity(btVector3(0, 0, 0));
        }
        else
        {
            m_Body->setFlags(m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            m_Body->setGravity(m_Scene ? m_Scene->world().getGravity() : btVector3(0, 0, 0));
        }
    }

    // Only the gravity flag has an effect on Bullet at once; other flags are just stored.
    void ActorCore::setActorFlag(ActorFlag flag, bool value)
    {
        uint32_t flags = value ? (m_ActorFlags | flag) : (m_ActorFlags & ~(uint32_t)flag);
        if (flags == m_ActorFlags)
            return;
        m_ActorFlags = flags;
        if (flag == kActorDisableGravity)
            applyGravityFlag();
    }

    // Pushes the core's mass and inertia into Bullet; it has to run after any change to them or to
    // kinematic. Static actors are left alone.
    void ActorCore::applyMassToBullet()
    {
        if (!m_Dynamic)
            return;
        // Kinematic bodies are infinitely heavy to the solver; the values stay for read-back.
        if (kinematic || mass == 0.0f)
        {
            // Bullet marks a massless body static; ours stays dynamic (or kinematic).
            m_Body->setMassProps(0.0f, btVector3(0, 0, 0));
            m_Body->setCollisionFlags(m_Body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        }
        else
        {
            m_Body->setMassProps(mass, toBt(inertia));
        }
        // Recomputes the world inverse inertia from the new values, which addTorque reads for
        // impulses. Gravity follows last because Bullet converts it to a force with the mass the
        // body has at that moment.
        m_Body->updateInertiaTensor();
        applyGravityFlag();
    }

    // Moves the centre of mass while the actor and its shapes stay put in the world. For an actor
    // at (10, 0, 0), a change from the origin to (0, 1, 0) puts the Bullet body at (10, 1, 0) and
    // shifts the shapes by (0, -1, 0) relative to it. The joints are told last, once the body has
    // its new frame.
    void ActorCore::setCMassLocalPose(const Pose& pose)
    {
        if (pose == cmassLocalPose)
            return;
        // Must be read before the two fields change, because getGlobalPose uses both to undo the
        // old offset.
        Pose actorPose = getGlobalPose();
        cmassLocalPose = pose;
        m_CMassAtOrigin = pose == Pose();
        btTransform world = toBt(actorPose) * toBt(pose);
        m_Body->setWorldTransform(world);
        m_Body->setInterpolationWorldTransform(world);
        m_Body->updateInertiaTensor();
        shapeLocalPoseChanged();
        forEachJoint(&JointCore::actorMassFrameMoved);
    }

    // Returns null on any refusal, with the actor unchanged, since all checks come before the
    // shape is stored. The new shape belongs to the actor: detachShape or releaseAll deletes it.
    // The material must be one of this layer's, as it is cast without a check.
    Shape* ActorCore::createShape(const Geometry& geometry, Material& material, uint32_t flags)
    {
        if (geometry.getType() == GeometryType::Plane && m_Dynamic)
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "RigidActor::createShape: planes belong on static actors");
            return nullptr;
        }
        if ((flags & kShapeTrigger) && (flags & kShapeSimulation))
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "RigidActor::createShape: a shape cannot be both a trigger and a simulation shape");
            return nullptr;
        }
        // Caps an actor at 65535 shapes; the call that would add one more is refused.
        if (m_Shapes.size() >= 0xFFFF)
        {
            PHYSICSSDK_REPORT(kErrorInvalidOperation, "RigidActor::createShape: too many shapes on one actor");
            return nullptr;
        }
        if (m_Scene && !m_Scene->guardWrite("RigidActor::createShape"))
            return nullptr;
        btCollisionShape* bulletShape = createBulletShape(geometry);
        if (!bulletShape)
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "RigidActor::createShape: invalid geometry");
            return nullptr;
        }
        ShapeImpl* shape = new ShapeImpl(*this, geometry, bulletShape, static_cast<MaterialImpl&>(material), flags);
        m_Shapes.push_back(shape);
        shapesChanged();
        return shape;
    }

    // Removes and deletes the shape, so the caller's reference is dead after a successful call. A
    // shape from another actor is only compared by address and then refused.
    void ActorCore::detachShape(Shape& shape, bool wakeOnLostTouch)
    {
        auto* impl = static_cast<ShapeImpl*>(&shape);
        int index = m_Shapes.findLinearSearch(impl);
        if (index == m_Shapes.size())
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "RigidActor::detachShape: the shape is not on this actor");
            return;
        }
        if (m_Scene && !m_Scene->guardWrite("RigidActor::detachShape"))
            return;
        // The reporter hears of the removal while the shape is still alive and on the list.
        if (m_Scene)
            m_Scene->reporter().shapeRemoved(*impl, false);
        // Keep the order of the remaining shapes.
        for (int i = index; i + 1 < m_Shapes.size(); ++i)
            m_Shapes[i] = m_Shapes[i + 1];
        m_Shapes.pop_back();
        // Comes before shapesChanged, which may clean the body's pairs or take it out of the
        // world, and with that the contacts that tell who was touching it.
        if (m_Scene && wakeOnLostTouch)
            m_Scene->wakeTouching(*this);
        shapesChanged();
        // Only now may the shape go: until shapesChanged has run, the body or its compound can
        // still point at the Bullet shape.
        delete impl;
        if (wakeOnLostTouch)
            wake();
    }

    // Copies one page of the list and returns how many were written. With 10 shapes, a start of 8
    // and a capacity of 4 it writes two; a start at or past the end writes none.
    uint32_t ActorCore::getShapes(Shape** out, uint32_t capacity, uint32_t startIndex) const
    {
        uint32_t written = 0;
        for (uint32_t i = startIndex; i < (uint32_t)m_Shapes.size() && written < capacity; ++i)
            out[written++] = m_Shapes[(int)i];
        return written;
    }

    // Maps a contact's child index to the shape. Children are added in the order of m_Shapes and
    // carry the shape as user pointer; an index out of range gives null. When the body uses a
    // shape directly there are no children, so the index is ignored.
    ShapeImpl* ActorCore::shapeForContactIndex(int index) const
    {
        const btCollisionShape* shape = m_Body->getCollisionShape();
        if (shape == m_Compound && m_Compound)
        {
            if (index < 0 || index >= m_Compound->getNumChildShapes())
                return nullptr;
            return (ShapeImpl*)m_Compound->getChildShape(index)->getUserPointer();
        }
        return (ShapeImpl*)shape->getUserPointer();
    }

    void ActorCore::bumpFilterEpochs()
    {
        for (int i = 0; i < m_Shapes.size(); ++i)
            m_Shapes[i]->resetFiltering();
    }

    // Puts a collision shape on the body without keeping pair data made for the old one. The old
    // shape is not deleted here: the caller must keep it alive until this returns, as the world
    // may still use it. If the pointer is unchanged, only the bounds are refreshed, since size or
    // placement may differ.
    void ActorCore::setBodyCollisionShape(btCollisionShape* shape)
    {
        if (m_Body->getCollisionShape() == shape)
        {
            if (m_Scene)
                m_Scene->refreshBounds(*m_Body);
            return;
        }
        SceneImpl* scene = m_Scene;
        btBroadphaseProxy* proxy = m_Body->getBroadphaseHandle();
        if (scene && proxy && shape == m_Empty)
        {
            // The last collider left (most often on the way to the body's own
            // removal): an empty shape meets nothing, so the body keeps its
            // place in the world, its pairs drop the algorithms made for the
            // old shape and its bounds shrink to its position.
            m_Body->setCollisionShape(shape);
            btDiscreteDynamicsWorld& world = scene->world();
            world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, world.getDispatcher());
            scene->refreshBounds(*m_Body);
            return;
        }
        // Pairs cache algorithms made for the old shape: leave the world while it changes.
        if (scene)
            scene->removeBodyFromWorld(*this);
        m_Body->setCollisionShape(shape);
        if (scene)
            scene->addBodyToWorld(*this);
    }

    // Rebuilds what the body collides with after a shape is added or removed, or when a local pose
    // needs a new choice. No shapes give the empty shape, one shape at the centre of mass is used
    // directly, and everything else needs a compound.
    void ActorCore::shapesChanged()
    {
        m_ShapeCount = (uint32_t)m_Shapes.size();
        if (m_Scene)
            m_Scene->verdictsChanged();
        recountContactOffset();
        btTransform toCentre = toBt(cmassLocalPose).inverse();
        btCollisionShape* chosen = m_Empty;
        // A directly used shape can carry no offset, so it must sit exactly on the mass frame.
        // With the centre of mass at (0, 1, 0), a shape at (0, 1, 0) qualifies, while one at the
        // actor's origin is off by (0, -1, 0) and gets a compound with one child.
        if (m_Shapes.size() == 1 && physicsIsIdentity(toCentre * toBt(m_Shapes[0]->getLocalPose())))
            chosen = m_Shapes[0]->bulletShape();
        // Still empty although there are shapes: none could be used directly.
        if (m_Shapes.size() > 0 && chosen == m_Empty)
        {
            // A fresh compound, so no cached pair refers to a changed child list.
            auto* compound = new btCompoundShape(true, m_Shapes.size());
            for (int i = 0; i < m_Shapes.size(); ++i)
                compound->addChildShape(toCentre * toBt(m_Shapes[i]->getLocalPose()), m_Shapes[i]->bulletShape());
            btCompoundShape* old = m_Compound;
            m_Compound = compound;
            setBodyCollisionShape(compound);
            // Deleted only after the body has taken the new compound, so the body never points at
            // a freed one.
            delete old;
            return;
        }
        setBodyCollisionShape(chosen);
        delete m_Compound;
        m_Compound = nullptr;
    }

    // Moves the children in place when the compound already matches the list, which spares leaving
    // the world. With a single shape the choice between direct use and a compound may flip, so
    // that case goes through shapesChanged.
    void ActorCore::shapeLocalPoseChanged()
    {
        if (m_Compound && m_Body->getCollisionShape() == m_Compound && m_Compound->getNumChildShapes() == m_Shapes.size() &&
            m_Shapes.size() > 1)
        {
            btTransform toCentre = toBt(cmassLocalPose).inverse();
            // Child i stands for m_Shapes[i]. The false puts off the bounds, which are
            // recalculated once after the loop instead of once per child.
            for (int i = 0; i < m_Shapes.size(); ++i)
                m_Compound->updateChildTransform(i, toCentre * toBt(m_Shapes[i]->getLocalPose()), false);
            m_Compound->recalculateLocalAabb();
            if (m_Scene)
                m_Scene->refreshBounds(*m_Body);
            return;
        }
        shapesChanged();
    }

    // Returns null for an invalid pose. The caller holds the new actor and ends it with release;
    // adding it to a scene is a separate step.
    RigidDynamic* SdkImpl::createRigidDynamic(const Pose& pose)
    {
        if (!validPose(pose))
        {
            report(kErrorInvalidParameter, "createRigidDynamic: the pose must be finite with a unit rotation", __FILE__, __LINE__);
            return nullptr;
        }
        return new PhysicsDynamicActor(pose);
    }

    // Same contract as createRigidDynamic. The actor stays static for life, since the dynamic flag
    // is set only at construction.
    RigidStatic* SdkImpl::createRigidStatic(const Pose& pose)
    {
        if (!validPose(pose))
        {
            report(kErrorInvalidParameter, "createRigidStatic: the pose must be finite with a unit rotation", __FILE__, __LINE__);
            return nullptr;
        }
        return new PhysicsStaticActor(pose);
    }
}
