// How scripts, the animator and other components move a body: teleports,
// kinematic moves, velocities, forces, explosions, sleep, root motion and
// sweeps of the body's shapes.
#include "Runtime/Dynamics/Rigidbody.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cmath>

namespace
{
    ProfilerInformation gRigidbodySweepTestMarker("Rigidbody.SweepTest", kGroupPhysics);
    ProfilerInformation gRigidbodySweepTestAllMarker("Rigidbody.SweepTestAll", kGroupPhysics);

    // Also the message for NaN or infinite components, which fail the same check.
    const char* const kRotationNotUnit = "Rotation quaternions must be unit length.";

    // Modes arrive from scripts as plain integers; a value outside the listed ones falls through
    // to Force.
    physicssdk::ForceMode BodyForceModeToSdk(int mode)
    {
        switch (mode)
        {
            case kBodyImpulse: return physicssdk::ForceMode::Impulse;
            case kBodyVelocityChange: return physicssdk::ForceMode::VelocityChange;
            case kBodyAcceleration: return physicssdk::ForceMode::Acceleration;
            default: return physicssdk::ForceMode::Force;
        }
    }

    // Forces carry the mass-independent modes as mass-scaled ones, with the
    // stored mass; torques pass the mode unchanged.
    physicssdk::ForceMode BodyForceModeForForce(int mode, float mass, Vector3f& vector)
    {
        // The vector is scaled in place and must be used together with the returned mode. With
        // mass 2, a velocity change of (0, 3, 0) becomes an impulse of (0, 6, 0), which divided by
        // the mass is 3 again.
        physicssdk::ForceMode sdk = BodyForceModeToSdk(mode);
        if (sdk == physicssdk::ForceMode::VelocityChange)
        {
            vector *= mass;
            return physicssdk::ForceMode::Impulse;
        }
        if (sdk == physicssdk::ForceMode::Acceleration)
        {
            vector *= mass;
            return physicssdk::ForceMode::Force;
        }
        return sdk;
    }

    // -0 is zero too; a NaN is not.
    bool BodyVectorIsZero(const Vector3f& v) { return v.x == 0.0F && v.y == 0.0F && v.z == 0.0F; }

    // xBit is the X axis bit of either the position or the rotation group. Y and Z must be the
    // next two higher bits, the layout ApplyConstraints relies on as well.
    Vector3f ZeroFrozenAxes(Vector3f v, int constraints, int xBit)
    {
        if (constraints & xBit)
            v.x = 0.0F;
        if (constraints & (xBit << 1))
            v.y = 0.0F;
        if (constraints & (xBit << 2))
            v.z = 0.0F;
        return v;
    }

    // Rotations a little off unit length are accepted; the world takes only
    // unit ones, to a tighter tolerance.
    Quaternionf LayerUnitRotation(const Quaternionf& rotation) { return Normalize(rotation); }

    // Clamps each coordinate to the box, so a point inside comes back unchanged, at distance zero.
    // fmax and fmin ignore a NaN operand, so a NaN coordinate becomes the box minimum.
    Vector3f ClosestPointOnBox(const AABB& box, const Vector3f& point)
    {
        Vector3f minimum = box.GetMin(), maximum = box.GetMax();
        return Vector3f(std::fmin(std::fmax(point.x, minimum.x), maximum.x), std::fmin(std::fmax(point.y, minimum.y), maximum.y),
                        std::fmin(std::fmax(point.z, minimum.z), maximum.z));
    }
}

bool Rigidbody::CheckUnitRotation(const Quaternionf& q) const
{
    bool finite = std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    // A length of 1.005 passes and 1.02 does not; the all-zero quaternion fails too. Callers that
    // get false leave the pose as it was, and those that get true still normalise before the value
    // goes to the actor.
    if (finite && std::fabs(Magnitude(q) - 1.0F) < 0.01F)
        return true;
    ErrorStringObject(kRotationNotUnit, this);
    return false;
}

// --- Teleports and moves ----------------------------------------------------

void Rigidbody::UpdateKinematicTarget(const physicssdk::Pose& target)
{
    // Targets are set only on an actor that is in a scene. None of the three overloads calls
    // SyncParticleJobsBeforeWorldWrite; the moves and teleports below do that first.
    if (m_Actor == nullptr || !m_ActorInScene)
        return;
    m_Actor->setKinematicTarget(target);
}

void Rigidbody::UpdateKinematicTarget(const physicssdk::Quat& rotation)
{
    if (m_Actor == nullptr || !m_ActorInScene)
        return;
    physicssdk::Pose target;
    // Starts from a target that is already pending, so MovePosition followed by MoveRotation ends
    // up as one target with both changes. Starting from the current pose each time would lose the
    // first.
    if (!m_Actor->getKinematicTarget(target))
        target = m_Actor->getGlobalPose();
    target.q = rotation;
    m_Actor->setKinematicTarget(target);
}

void Rigidbody::UpdateKinematicTarget(const physicssdk::Vec3& position)
{
    if (m_Actor == nullptr || !m_ActorInScene)
        return;
    physicssdk::Pose target;
    if (!m_Actor->getKinematicTarget(target))
        target = m_Actor->getGlobalPose();
    target.p = position;
    m_Actor->setKinematicTarget(target);
}

// A teleport: the pose is written at once for both kinds of body, unlike MovePosition, which gives
// a kinematic body only a target.
void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    physicssdk::Pose pose = m_Actor->getGlobalPose();
    pose.p = ToSdk(position);
    // A kinematic body's target gets the same position as its pose, so an earlier pending target
    // cannot keep an old position. A dynamic body has its interpolation node disabled instead;
    // MovePosition leaves that node alone.
    if (m_IsKinematic)
    {
        UpdateKinematicTarget(pose.p);
        m_KinematicFollowsTransform = false;
    }
    else if (m_InterpolationNode != nullptr)
        m_InterpolationNode->disabled = true;
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    // The actor test comes first, so a body without one returns quietly and logs no error about
    // the rotation.
    if (m_Actor == nullptr || !CheckUnitRotation(rotation))
        return;
    SyncParticleJobsBeforeWorldWrite();
    physicssdk::Pose pose = m_Actor->getGlobalPose();
    pose.q = ToSdk(LayerUnitRotation(rotation));
    if (m_IsKinematic)
    {
        UpdateKinematicTarget(pose.q);
        m_KinematicFollowsTransform = false;
    }
    else if (m_InterpolationNode != nullptr)
        m_InterpolationNode->disabled = true;
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    // For a kinematic body the target is all that is set; the pose is not touched here. A dynamic
    // body has no target and is placed directly.
    if (m_IsKinematic)
    {
        UpdateKinematicTarget(ToSdk(position));
        m_KinematicFollowsTransform = false;
        return;
    }
    physicssdk::Pose pose = m_Actor->getGlobalPose();
    pose.p = ToSdk(position);
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr || !CheckUnitRotation(rotation))
        return;
    SyncParticleJobsBeforeWorldWrite();
    if (m_IsKinematic)
    {
        // Normalised because the check lets lengths a little off one through.
        UpdateKinematicTarget(ToSdk(LayerUnitRotation(rotation)));
        m_KinematicFollowsTransform = false;
        return;
    }
    physicssdk::Pose pose = m_Actor->getGlobalPose();
    pose.q = ToSdk(LayerUnitRotation(rotation));
    m_Actor->setGlobalPose(pose, true);
}

// --- Velocities -------------------------------------------------------------

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    // A kinematic actor ignores the call without an error. Frozen axes are cleared before the
    // write: (1, 2, 3) with Y frozen is stored as (1, 0, 3).
    if (!IsKinematicActor(*m_Actor))
        m_Actor->setLinearVelocity(ToSdk(ZeroFrozenAxes(velocity, m_Constraints, kFreezePositionX)), true);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    if (!IsKinematicActor(*m_Actor))
        m_Actor->setAngularVelocity(ToSdk(ZeroFrozenAxes(velocity, m_Constraints, kFreezeRotationX)), true);
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    if (m_Actor == nullptr)
        return Vector3f::zero;
    Vector3f linear = FromSdk(m_Actor->getLinearVelocity());
    Vector3f angular = FromSdk(m_Actor->getAngularVelocity());
    // Adds the turning part, measured from the centre of mass and not from the origin. A body at
    // rest that spins at (0, 1, 0) gives (0, 0, -1) for a point at (1, 0, 0) from that centre.
    return linear + Cross(angular, worldPoint - GetWorldCenterOfMass());
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& offset) const
{
    if (m_Actor == nullptr)
        return Vector3f::zero;
    return GetPointVelocity(FromSdk(m_Actor->getGlobalPose().p) + offset);
}

void Rigidbody::Sleep()
{
    if (m_Actor == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    m_Actor->putToSleep();
}

// --- Forces -----------------------------------------------------------------

bool Rigidbody::AcceptsForce(const Vector3f& vector) const
{
    // The shared gate of the force and torque calls. It includes the null test, so those methods
    // use m_Actor without one of their own. A kinematic actor and an exactly zero vector are
    // turned away.
    return m_Actor != nullptr && m_ActorInScene && !BodyVectorIsZero(vector) && !IsKinematicActor(*m_Actor);
}

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (!AcceptsForce(force))
        return;
    SyncParticleJobsBeforeWorldWrite();
    Vector3f vector = force;
    physicssdk::ForceMode sdk = BodyForceModeForForce(mode, m_Mass, vector);
    m_Actor->addForce(ToSdk(vector), sdk, true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (!AcceptsForce(force))
        return;
    SyncParticleJobsBeforeWorldWrite();
    // At the centre of mass: no turning.
    Vector3f vector = FromSdk(m_Actor->getGlobalPose().q) * force;
    // The rotation has already been applied, and since it keeps lengths, scaling by the mass
    // afterwards gives the same result as scaling first.
    physicssdk::ForceMode sdk = BodyForceModeForForce(mode, m_Mass, vector);
    m_Actor->addForce(ToSdk(vector), sdk, true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (!AcceptsForce(torque))
        return;
    SyncParticleJobsBeforeWorldWrite();
    m_Actor->addTorque(ToSdk(torque), BodyForceModeToSdk(mode), true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (!AcceptsForce(torque))
        return;
    SyncParticleJobsBeforeWorldWrite();
    // Turns the torque from the body's axes into world axes, which addTorque is given in AddTorque
    // as well.
    Vector3f vector = FromSdk(m_Actor->getGlobalPose().q) * torque;
    m_Actor->addTorque(ToSdk(vector), BodyForceModeToSdk(mode), true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (!AcceptsForce(force))
        return;
    SyncParticleJobsBeforeWorldWrite();
    Vector3f vector = force;
    physicssdk::ForceMode sdk = BodyForceModeForForce(mode, m_Mass, vector);
    // Taken from the vector after mass scaling, so that it fits the mode in sdk, which both calls
    // share. A force of (0, 2, 0) at (1, 0, 0) from the centre of mass gives a torque of (0, 0,
    // 2).
    Vector3f torque = Cross(position - GetWorldCenterOfMass(), vector);
    m_Actor->addForce(ToSdk(vector), sdk, true);
    // A force whose line runs through the centre of mass has no turning part, and the second call
    // is left out.
    if (!BodyVectorIsZero(torque))
        m_Actor->addTorque(ToSdk(torque), sdk, true);
}

void Rigidbody::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const
{
    // The answer for a body without shapes, set first so that both outputs are valid on every
    // path.
    closest = GetWorldCenterOfMass();
    sqrDistance = SqrMagnitude(point - closest);
    if (m_Actor == nullptr || m_Actor->getNbShapes() == 0)
        return;
    // Any finite distance beats infinity, so the first shape replaces the centre of mass seeded
    // above.
    sqrDistance = INFINITY;
    physicssdk::Shape* batch[16];
    uint32_t count = m_Actor->getNbShapes();
    for (uint32_t start = 0; start < count; start += 16)
    {
        // Reads the shapes in fixed batches with no allocation. With 20 shapes the first round
        // gets 16 and the second, from index 16, gets 4; the inner loop runs to got because the
        // tail of the array is then stale.
        uint32_t got = m_Actor->getShapes(batch, 16, start);
        for (uint32_t i = 0; i < got; ++i)
        {
            // Measured to each shape's world box and not to its surface.
            Vector3f candidate = ClosestPointOnBox(ShapeWorldBounds(*batch[i]), point);
            float distance = SqrMagnitude(point - candidate);
            // Ties keep the first shape.
            if (distance < sqrDistance)
            {
                sqrDistance = distance;
                closest = candidate;
            }
        }
    }
}

void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode)
{
    if (m_Actor == nullptr || !m_ActorInScene)
        return;
    // Lowering the source tilts the push upwards: with a modifier of 2, a blast at the origin
    // pushes as if from (0, -2, 0).
    Vector3f centre = position - Vector3f(0.0F, upwardsModifier, 0.0F);
    Vector3f closest;
    float sqrDistance = 0.0F;
    ClosestPointOnBounds(position, closest, sqrDistance);
    // The falloff distance stays the one to the real position, so the second query replaces only
    // the contact point and its distance is discarded.
    if (upwardsModifier != 0.0F)
    {
        float unused = 0.0F;
        ClosestPointOnBounds(centre, closest, unused);
    }
    float falloff = 1.0F;
    // Linear from 1 at the position to 0 at the radius and beyond: a squared distance of 25 with
    // radius 10 gives 0.5. A radius of 1e-5 or less turns falloff off, and the full force acts at
    // any distance.
    if (radius > 1e-5F)
        falloff = 1.0F - std::fmin(std::fmax(std::sqrt(sqrDistance) / radius, 0.0F), 1.0F);

    Vector3f direction = closest - centre;
    float length = Magnitude(direction);
    if (length > 1e-5F)
        direction /= length;
    else
    {
        // Reached when the source lies within the bounds, where the closest point is the source
        // itself and gives no direction. The push then goes towards the centre of mass, or
        // straight up if that coincides too.
        direction = GetWorldCenterOfMass() - centre;
        length = Magnitude(direction);
        direction = length > 1e-5F ? direction / length : Vector3f(0.0F, 1.0F, 0.0F);
    }
    // The kinematic test and the torque are left to this call, which also drops the zero force of
    // a body outside the radius.
    AddForceAtPosition(direction * (force * falloff), closest, mode);
}

// --- Root motion ------------------------------------------------------------

void Rigidbody::ApplyRootMotionBuiltin(RootMotionData& motion)
{
    // didApply makes the motion take effect once; each branch sets it after it has moved the body.
    if (m_Actor == nullptr || motion.didApply)
        return;
    if (m_IsKinematic)
    {
        SetPosition(FromSdk(m_Actor->getGlobalPose().p) + motion.deltaPosition);
        SetRotation(motion.targetRotation);
        motion.didApply = true;
        return;
    }
    physicssdk::Pose pose = m_Actor->getGlobalPose();
    Quaternionf q = FromSdk(pose.q);
    Quaternionf inverse = Inverse(q);
    // Turns the step's displacement into a velocity in the body's own axes: 0.1 units at an
    // inverse delta time of 50 is 5 units per second.
    Vector3f animated = inverse * (motion.deltaPosition * GetTimeManager().GetInvDeltaTime());
    Vector3f current = inverse * FromSdk(m_Actor->getLinearVelocity());
    float w = motion.gravityWeight;
    // Only the local Y axis is blended; X and Z come from the animation alone. With w = 0.25, an
    // animated 4 and a current -8 give 0.75 * 4 + 0.25 * -8 = 1.
    Vector3f local(animated.x, (1.0F - w) * animated.y + w * current.y, animated.z);

    SyncParticleJobsBeforeWorldWrite();
    bool gravityOn = (m_Actor->getActorFlags() & physicssdk::kActorDisableGravity) == 0;
    if (gravityOn && m_ActorInScene && !IsKinematicActor(*m_Actor))
    {
        // Cancels the part of gravity the animation takes over; not mass-scaled.
        Vector3f antiGravity = GetPhysicsManager().GetGravity() * -(1.0F - w);
        // At w = 1 the factor is -0 and the vector compares equal to zero, so no force is added.
        if (!BodyVectorIsZero(antiGravity))
            m_Actor->addForce(ToSdk(antiGravity), physicssdk::ForceMode::Force, true);
    }
    // Constraints apply to world axes, so the velocity is rotated back before the frozen ones are
    // cleared.
    Vector3f world = ZeroFrozenAxes(q * local, m_Constraints, kFreezePositionX);
    m_Actor->setLinearVelocity(ToSdk(world), true);
    MoveRotation(motion.targetRotation);
    motion.didApply = true;
}

// --- Sweeps -----------------------------------------------------------------

int Rigidbody::SweepLayerMask() const
{
    // A body without a game object is treated as being on layer 0.
    int layer = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetLayer() : 0;
    // Guards the mask lookup below against an index outside the layer range. The fallback has each
    // bit set except bit 2.
    if (layer < 0 || layer >= PhysicsManager::kNumLayers)
        return -5;
    return int(GetPhysicsManager().GetLayerCollisionMask(layer));
}

// The direction is handed on as given; the script binding has already brought it to unit length.
// outHit is not touched when there is no actor.
bool Rigidbody::SweepTest(const Vector3f& direction, float maxDistance, QueryTriggerInteraction triggers, RaycastHit& outHit)
{
    PROFILER_AUTO(gRigidbodySweepTestMarker);
    if (m_Actor == nullptr)
        return false;
    return GetPhysicsManager().SweepRigidbodyTest(*m_Actor, direction, maxDistance, outHit, SweepLayerMask(), triggers);
}

const dynamic_array<RaycastHit>& Rigidbody::SweepTestAll(const Vector3f& direction, float maxDistance,
                                                         QueryTriggerInteraction triggers)
{
    PROFILER_AUTO(gRigidbodySweepTestAllMarker);
    // Static because the method returns a reference: a local list would be gone by the time the
    // caller reads it.
    static const dynamic_array<RaycastHit> kNoSweepHits;
    if (m_Actor == nullptr)
        return kNoSweepHits;
    return GetPhysicsManager().SweepRigidbodyTestAll(*m_Actor, direction, maxDistance, SweepLayerMask(), triggers);
}
