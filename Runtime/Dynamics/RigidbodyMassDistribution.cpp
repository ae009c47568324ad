// A body's mass, centre of mass and inertia, automatic from its solid
// colliders or set by hand, and the freeze constraints. The layer has no
// per-axis locks: frozen positions are put back after every step, frozen
// rotations get a zero (infinite) inertia component.
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/ScratchBuffer.h"

namespace
{
    // Keeps the mass within kMinMass and kMaxMass. The negated test sends NaN to kMinMass along
    // with zero and negative values; positive infinity ends at kMaxMass.
    float ClampMassForDistribution(float mass)
    {
        if (!(mass > Rigidbody::kMinMass))
            return Rigidbody::kMinMass;
        return mass > Rigidbody::kMaxMass ? Rigidbody::kMaxMass : mass;
    }

    // True as soon as one shape lacks the trigger flag. An actor with no shapes skips the loop and
    // counts as not solid, which sends UpdateMassDistribution to its fixed fallback values.
    bool ActorHasSolidShape(physicssdk::RigidDynamic& actor)
    {
        int count = actor.getNbShapes();
        ScratchBuffer buffer(size_t(count) * sizeof(physicssdk::Shape*));
        physicssdk::Shape** shapes = buffer.As<physicssdk::Shape*>();
        actor.getShapes(shapes, count, 0);
        for (int i = 0; i < count; ++i)
        {
            if ((shapes[i]->getFlags() & physicssdk::kShapeTrigger) == 0)
                return true;
        }
        return false;
    }
}

// Stores the clamped mass even without an actor. With automatic inertia the tensor depends on the
// mass, so the whole distribution is worked out again.
void Rigidbody::SetMass(float mass)
{
    m_Mass = ClampMassForDistribution(mass);
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    if (m_AutoInertiaTensor)
        UpdateMassDistribution();
    else
    {
        // A hand-set tensor must survive a mass change, so only the mass is written.
        // UpdateMassDistribution is bypassed here, hence the separate vehicle update.
        m_Actor->setMass(m_Mass);
        UpdateVehicleSprungMasses();
    }
}

// Reads the actor and not m_Mass, so a body without an actor reports 0 even after SetMass has
// stored a value.
float Rigidbody::GetMass() const
{
    if (m_Actor == nullptr)
        return 0.0F;
    return m_Actor->getMass();
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    m_HandSetCenterOfMass = center;
    m_AutoCenterOfMass = false;
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    // Written directly as well, because UpdateMassDistribution stops after the mass on a kinematic
    // body and would never apply the new centre there. Only the position changes; the pose's
    // rotation holds the inertia axes.
    physicssdk::Pose pose = m_Actor->getCMassLocalPose();
    pose.p = ToSdk(center);
    m_Actor->setCMassLocalPose(pose);
    UpdateMassDistribution();
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    if (m_Actor == nullptr)
        return Vector3f::zero;
    return FromSdk(m_Actor->getCMassLocalPose().p);
}

void Rigidbody::ResetCenterOfMass()
{
    m_AutoCenterOfMass = true;
    UpdateMassDistribution();
}

// Called by both inertia setters before they store their half. Tensor and rotation share one
// automatic flag, so setting one takes both out of automatic mode.
void Rigidbody::KeepInertiaAsHandSet()
{
    // The first hand-set value keeps the other half as the actor has it.
    if (m_AutoInertiaTensor && m_Actor != nullptr)
    {
        m_HandSetInertiaTensor = FromSdk(m_Actor->getMassSpaceInertiaTensor());
        m_HandSetInertiaRotation = FromSdk(m_Actor->getCMassLocalPose().q);
    }
    m_AutoInertiaTensor = false;
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    KeepInertiaAsHandSet();
    // One component at or below kMinInertia is enough to refuse the tensor. The negated form also
    // refuses NaN, which fails every comparison.
    if (!(tensor.x > kMinInertia && tensor.y > kMinInertia && tensor.z > kMinInertia))
    {
        ErrorStringObject("Inertia tensor must be larger then zero in all coordinates.", this);
        return;
    }
    m_HandSetInertiaTensor = tensor;
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    m_Actor->setMassSpaceInertiaTensor(ToSdk(tensor));
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    if (m_Actor == nullptr)
        return Vector3f::zero;
    return FromSdk(m_Actor->getMassSpaceInertiaTensor());
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    KeepInertiaAsHandSet();
    m_HandSetInertiaRotation = rotation;
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    physicssdk::Pose pose = m_Actor->getCMassLocalPose();
    pose.q = ToSdk(rotation);
    m_Actor->setCMassLocalPose(pose);
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    if (m_Actor == nullptr)
        return Quaternionf::identity();
    return FromSdk(m_Actor->getCMassLocalPose().q);
}

void Rigidbody::ResetInertiaTensor()
{
    m_AutoInertiaTensor = true;
    UpdateMassDistribution();
}

// Rotates the local centre and adds the actor's origin. With the origin at (10, 0, 0), a half turn
// about Y and a local centre of (1, 0, 0), the result is (9, 0, 0).
Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    if (m_Actor == nullptr)
        return Vector3f::zero;
    physicssdk::Pose global = m_Actor->getGlobalPose();
    return FromSdk(global.p) + FromSdk(global.q) * FromSdk(m_Actor->getCMassLocalPose().p);
}

void Rigidbody::SetDensity(float density)
{
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    physicssdk::updateMassAndInertia(*m_Actor, density);
}

// Rebuilds the actor's mass data from the stored settings. The order matters: computed values
// first, hand-set ones over them, constraints last, then the vehicle that depends on the mass.
void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    if (m_IsKinematic)
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    // Without solid shapes there is nothing to compute inertia from, so the centre goes to the
    // body's origin and the tensor to one on each axis. The hand-set members stay untouched for
    // the next rebuild.
    if (!ActorHasSolidShape(*m_Actor))
    {
        m_Actor->setMass(m_Mass);
        physicssdk::Pose pose = m_Actor->getCMassLocalPose();
        pose.p = physicssdk::Vec3();
        m_Actor->setCMassLocalPose(pose);
        m_Actor->setMassSpaceInertiaTensor(ToSdk(Vector3f::one));
    }
    else
    {
        // Hand-set values come from the body, not the actor: a spell without
        // solid shapes (deactivation, re-attaching colliders) must not lose them.
        // Triggers never count.
        physicssdk::Vec3 center = ToSdk(m_HandSetCenterOfMass);
        physicssdk::setMassAndUpdateInertia(*m_Actor, m_Mass, m_AutoCenterOfMass ? nullptr : &center);
        // The call above has just written computed axes and a computed tensor, so the hand-set
        // ones must follow it.
        if (!m_AutoInertiaTensor)
        {
            physicssdk::Pose pose = m_Actor->getCMassLocalPose();
            pose.q = ToSdk(m_HandSetInertiaRotation);
            m_Actor->setCMassLocalPose(pose);
            m_Actor->setMassSpaceInertiaTensor(ToSdk(m_HandSetInertiaTensor));
        }
    }
    // The rebuild has overwritten components that were zeroed for frozen rotations; they have to
    // be zeroed again.
    if (m_Constraints != 0)
        ApplyConstraints();
    UpdateVehicleSprungMasses();
}

void Rigidbody::UpdateVehicleSprungMasses()
{
    if (m_Vehicle != nullptr && m_Actor != nullptr)
        WheelCollider::UpdateVehicleSpringCMOffsetsAndMasses(*this, *m_Vehicle, m_Mass);
}

// Unchanged masks return early and avoid a rebuild. Otherwise the rebuild is what gives a released
// rotation axis its inertia back, since freezing overwrote it on the actor.
void Rigidbody::SetConstraintsInternal(int constraints)
{
    if (constraints == m_Constraints)
        return;
    // Releasing an axis lets the body move again.
    if ((m_Constraints & ~constraints) != 0)
        WakeUp();
    m_Constraints = constraints;
    UpdateMassDistribution();
}

void Rigidbody::SetConstraints(int constraints)
{
    SetConstraintsInternal(constraints);
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    // Touches the three rotation bits together and leaves frozen positions alone.
    SetConstraintsInternal(freeze ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation));
}

// Puts the centre of mass, not the body's origin, back on the frozen axes, and clears the
// velocities there. A kinematic actor gets the pose and tensor but no velocity.
void Rigidbody::ApplyConstraints()
{
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    physicssdk::Pose massPose = m_Actor->getCMassLocalPose();
    Vector3f massCenter = FromSdk(massPose.p);
    const Transform& transform = GetComponentTransform();
    Vector3f transformPosition;
    Quaternionf transformRotation;
    transform.GetPositionAndRotation(transformPosition, transformRotation);
    physicssdk::Pose globalPose = m_Actor->getGlobalPose();
    Vector3f globalPosition = FromSdk(globalPose.p);
    Quaternionf globalRotation = FromSdk(globalPose.q);

    // The Transform serves as the record of where frozen axes belong, the actor of where the body
    // is now. With X frozen, a recorded centre at x = 2 and an actual one at (2.3, 5, 0), the
    // target is (2, 5, 0).
    Vector3f frozenCenter = transformPosition + transformRotation * massCenter;
    Vector3f target = globalPosition + globalRotation * massCenter;
    Vector3f velocity = FromSdk(m_Actor->getLinearVelocity());
    for (int axis = 0; axis < 3; ++axis)
    {
        if ((m_Constraints & (kFreezePositionX << axis)) != 0)
        {
            target[axis] = frozenCenter[axis];
            velocity[axis] = 0.0F;
        }
    }
    bool kinematic = IsKinematicActor(*m_Actor);
    if (!kinematic)
        m_Actor->setLinearVelocity(ToSdk(velocity), false);

    if ((m_Constraints & kFreezeRotation) != 0)
    {
        // The tensor is given along the body's principal axes, so the world angular velocity is
        // turned into that frame before an axis is cleared, and turned back afterwards.
        Quaternionf principal = globalRotation * FromSdk(massPose.q);
        Vector3f omega = Inverse(principal) * FromSdk(m_Actor->getAngularVelocity());
        Vector3f tensor = FromSdk(m_Actor->getMassSpaceInertiaTensor());
        bool changed = false;
        for (int axis = 0; axis < 3; ++axis)
        {
            // An axis already at zero is skipped, so repeated calls leave changed false and write
            // nothing.
            if ((m_Constraints & (kFreezeRotationX << axis)) != 0 && tensor[axis] > 0.0F)
            {
                tensor[axis] = 0.0F;
                omega[axis] = 0.0F;
                changed = true;
            }
        }
        if (changed)
        {
            m_Actor->setMassSpaceInertiaTensor(ToSdk(tensor));
            if (!kinematic)
                m_Actor->setAngularVelocity(ToSdk(principal * omega), true);
        }
    }

    // Moves from the wanted centre back to the origin that the pose stores, by taking off the
    // rotated local centre.
    m_Actor->setGlobalPose(ToSdkPose(target - globalRotation * massCenter, globalRotation), false);
}
