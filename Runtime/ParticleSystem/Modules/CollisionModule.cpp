/*
 * Bounces particles off scene planes or the physics world. For planes, Allocate builds them in
 * world space, Cache turns them into local space for systems that simulate there, and FreeCache
 * releases them. Update first gathers one candidate plane per particle, then resolves the contacts
 * in PerformPlaneCollisions, which moves, slows, ages or kills the particle. The ray budget and
 * the place where tracing resumes live in the state and carry over between calls.
 */
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/PlaneColliderCache.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/ParticleSystem/Modules/CollisionCandidates.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"
#include "Runtime/Profiler/Profiler.h"
#include <cmath>

namespace
{
    ProfilerInformation gParticleUpdateCollisionsMarker("ParticleSystem.UpdateCollisions", kGroupParticles);

    // Lifts a world contact slightly off the surface along its normal.
    const float kContactSurfaceOffset = 0.00001F;
    const float kCollisionSubEmitTime = 0.0001F;

    // Prefers the transform that the game object currently reports over the referenced one, and
    // falls back to the reference when there is no game object or it has no transform. An empty
    // reference gives null.
    Transform* PlaneTransform(const PPtr<Transform>& reference)
    {
        Transform* transform = reference;
        if (transform == nullptr)
            return nullptr;
        Norvo::GameObject* gameObject = transform->GetGameObjectPtr();
        Transform* own = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
        return own != nullptr ? own : transform;
    }

    void FindPlaneCandidates(CollisionInfo& info, const ParticleSystemState& state, const ParticleSystemParticles& particles,
                             const ParticleSystemCollisionParameters& parameters, size_t first)
    {
        const size_t count = particles.array_size();
        // Entries below first stay uninitialized; PerformPlaneCollisions starts at first and does
        // not read them.
        info.candidates.resize_uninitialized(count);
        for (size_t i = first; i < count; ++i)
        {
            CollisionCandidate& candidate = info.candidates[i];
            candidate.Reset(false, 0);
            const float radius = particles.size[i] * 0.5F * parameters.radiusScale;
            // The first plane in slot order within reach; later ones are not looked at.
            for (int p = 0; p < state.numCollisionPlanes; ++p)
            {
                const Plane& plane = state.collisionPlanes[p];
                // The distance is signed, so a particle far behind the plane counts as well. With
                // size 2 and scale 1 the radius is 1, and distances of 0.8 and -5 both match.
                if (plane.GetDistanceToPoint(particles.position[i]) <= radius)
                {
                    candidate.plane = plane;
                    info.numPlaneHits++;
                    break;
                }
            }
        }
    }
}

OwnedPlaneColliderCache::OwnedPlaneColliderCache() : m_Cache(NORVO_NEW(PlaneColliderCache_dense_hashmap, kMemParticles)())
{
}

// Copies the contents into a map of its own, so two modules never share or free the same cache.
OwnedPlaneColliderCache::OwnedPlaneColliderCache(const OwnedPlaneColliderCache& other)
    : m_Cache(NORVO_NEW(PlaneColliderCache_dense_hashmap, kMemParticles)(*other.m_Cache))
{
}

OwnedPlaneColliderCache& OwnedPlaneColliderCache::operator=(const OwnedPlaneColliderCache& other)
{
    *m_Cache = *other.m_Cache;
    return *this;
}

OwnedPlaneColliderCache::~OwnedPlaneColliderCache()
{
    NORVO_DELETE(m_Cache, kMemParticles);
}

// By default a contact neither dampens the velocity nor costs life.
CollisionModule::CollisionModule()
    : ParticleSystemModule(false), type(kTypePlanes), collisionMode(kCollisionMode3D), minKillSpeed(0.0F), radiusScale(1.0F),
      collidesWith(0xFFFFFFFFu), maxCollisionShapes(256), quality(0), voxelSize(0.5F), collisionMessages(false),
      collidesWithDynamic(true), interiorCollisions(true)
{
    m_Dampen.SetScalar(0.0F);
    m_EnergyLossOnCollision.SetScalar(0.0F);
}

// Rebuilds the world-space planes from the assigned transforms. The old array is released first,
// so repeated calls do not leak, and a module of the world type ends up with no planes.
void CollisionModule::Allocate(const ParticleSystemReadOnlyState&, ParticleSystemState& state) const
{
    FreeCache(state);
    if (type != kTypePlanes)
        return;
    Transform* transforms[kMaxNumPrimitives];
    int count = 0;
    for (int i = 0; i < kMaxNumPrimitives; ++i)
    {
        // Empty slots are skipped, so a plane's index can be lower than that of its slot.
        if (Transform* transform = PlaneTransform(primitives[i]))
            transforms[count++] = transform;
    }
    if (count == 0)
        return;
    state.collisionPlanes = static_cast<Plane*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(Plane) * count, 16));
    for (int i = 0; i < count; ++i)
    {
        // The plane passes through the transform's position and faces along its local y axis.
        // Unrotated at height 3 the distance is -3, so a point at height 5 lies 5 - 3 = 2 above
        // it.
        const Vector3f normal = transforms[i]->GetRotation() * Vector3f(0.0F, 1.0F, 0.0F);
        Plane plane(normal, -Dot(normal, transforms[i]->GetPosition()));
        plane.NormalizeRobust();
        state.collisionPlanes[i] = plane;
    }
    state.numCollisionPlanes = count;
}

// Converts the planes in place, so it must run once after each Allocate; a second run would
// transform them twice.
void CollisionModule::Cache(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state) const
{
    if (type != kTypePlanes || !readOnlyState.moveWithTransform)
        return;
    const Matrix4x4f& worldToLocal = state.worldToLocal;
    for (int i = 0; i < state.numCollisionPlanes; ++i)
    {
        Plane& plane = state.collisionPlanes[i];
        const Vector3f normal = worldToLocal.MultiplyVector3(plane.normal);
        // With a unit normal this is the plane's point nearest the origin: normal (0, 1, 0) and
        // distance -3 give (0, 3, 0).
        const Vector3f point = worldToLocal.MultiplyPoint3(plane.normal * -plane.distance);
        plane = Plane(normal, -Dot(normal, point));
        // A scaled matrix changes the normal's length, and the distance tests need a unit normal.
        plane.NormalizeRobust();
    }
}

// Clearing the pointer and the count lets this run again, or with no planes allocated, without
// effect.
void CollisionModule::FreeCache(ParticleSystemState& state)
{
    if (state.collisionPlanes != nullptr)
        NORVO_FREE(kMemTempAlloc, state.collisionPlanes);
    state.collisionPlanes = nullptr;
    state.numCollisionPlanes = 0;
}

namespace
{
    // One contact: the particle leaves the surface with the bounced and
    // dampened velocity, loses life, fires the collision sub-emitters and,
    // for colliders, records an event.
    void CalculateCollisionResponse(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                                    ParticleSystemParticles& particles, const ParticleSystemCollisionParameters& parameters,
                                    Rand& random, size_t i, const Vector3f& contact, const Vector3f& normal,
                                    const Vector3f& velocity, int colliderID, int componentID)
    {
        // The three draws happen for every contact, so the number taken from the generator does
        // not depend on the curve modes.
        const float rb = random.GetFloat();
        const float re = random.GetFloat();
        const float rk = random.GetFloat();
        // The curves are read at time 0, not at the particle's age.
        const float b = parameters.bounce->Evaluate(0.0F, rb);
        const float e = parameters.energyLoss->Evaluate(0.0F, re);
        const float k = parameters.dampen->Evaluate(0.0F, rk);

        const Vector3f penetration = particles.position[i] - contact;
        // The part of the step past the contact is mirrored at the surface and shortened by the
        // dampening; the next line scales its normal part by the bounce.
        const Vector3f q = (penetration - normal * (2.0F * Dot(normal, penetration))) * (1.0F - k);
        particles.position[i] = contact + q - normal * (Dot(normal, q) * (1.0F - b));

        // Velocity (3, -4, 0) on normal (0, 1, 0) mirrors to (3, 4, 0). A dampen of 0.5 makes it
        // (1.5, 2, 0), and a bounce of 0.25 then gives (1.5, 0.5, 0).
        const Vector3f w = (velocity - normal * (2.0F * Dot(normal, velocity))) * (1.0F - k);
        particles.velocity[i] = w - normal * (Dot(normal, w) * (1.0F - b)) - particles.animatedVelocity[i];

        // Sub-emitters are fired before the life loss below, so they still see the particle's age
        // at impact.
        const int targets = state.subEmitterCount[kParticleSystemSubTypeCollision];
        for (int j = 0; j < targets; ++j)
        {
            ParticleSystemEmissionState emissionState;
            RecordEmit(emissionState, state.subEmitterData[kParticleSystemSubTypeCollision][j], readOnlyState, state,
                       particles, kParticleSystemSubTypeCollision, j, i, kCollisionSubEmitTime, kCollisionSubEmitTime, 1.0F);
        }

        // The loss is a fraction of the whole lifetime: 0.25 adds 25 percent. The caller kills the
        // particle once it passes 100.
        particles.agePercent[i] += e * 100.0F;

        // Scene planes carry the ID 0, so they bounce particles without recording an event.
        if (!particles.usesCollisionEvents || colliderID == 0)
            return;
        Vector3f eventPoint = contact, eventNormal = normal, eventVelocity = velocity;
        // Events are kept in world space, so a system that simulates locally converts them here.
        if (readOnlyState.moveWithTransform)
        {
            eventPoint = state.localToWorld.MultiplyPoint3(contact);
            eventNormal = state.localToWorld.MultiplyVector3(normal);
            eventVelocity = state.localToWorld.MultiplyVector3(velocity);
        }
        particles.collisionEvents.AddEvent(ParticleCollisionEvent(eventPoint, eventNormal, eventVelocity, colliderID, componentID));
    }

    // The contact point of particle i with its candidate, or false.
    bool FindContact(bool world, const CollisionCandidate& candidate, const ParticleSystemParticles& particles,
                     const ParticleSystemCollisionParameters& parameters, size_t i, const Vector3f& v, float dt,
                     Vector3f& contact)
    {
        const Vector3f& n = candidate.plane.normal;
        const float d = candidate.plane.distance;
        const Vector3f& position = particles.position[i];
        if (world)
        {
            const Vector3f displacement = v * dt;
            // The position already includes this step's motion, so stepping back gives the start
            // of the segment.
            const Vector3f previous = position - displacement;
            const float along = Dot(n, displacement);
            // Motion along the surface never reaches it, even on the ray's
            // own plane (its contact time would not be finite).
            if (along == 0.0F || (!candidate.segmentHit && along > 0.0F))
                return false;
            // Solves for the fraction of the step at which the plane is met. From height 1, moving
            // -2 towards a plane at height 0, it is -(0 + 1) / -2 = 0.5.
            const float t = -(d + Dot(n, previous)) / along;
            // A plane that did not come from this particle's own ray must be met within the step;
            // a ray's own hit is accepted as it is.
            if (!candidate.segmentHit && (t < 0.0F || t > 1.0F))
                return false;
            contact = previous + displacement * t + n * kContactSurfaceOffset;
            return true;
        }
        const float radius = particles.size[i] * 0.5F * parameters.radiusScale;
        const float distance = Dot(n, position) + d;
        const float towards = Dot(n, v);
        // The zero test also protects the division below.
        if (distance > radius || towards == 0.0F)
            return false;
        // Slides the center along the velocity until it is one radius from the plane. With
        // distance 0.25, radius 1 and towards -3 the factor is -0.25, which moves it back by 0.75.
        contact = position + v * (-(distance - radius) / towards);
        return true;
    }

    // Resolves the candidates from first on. A killed particle's slot is refilled from the end, so
    // i advances only when the particle survives.
    void PerformPlaneCollisions(bool world, const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                                ParticleSystemParticles& particles, const ParticleSystemCollisionParameters& parameters,
                                CollisionInfo& info, Rand& random, size_t first, float dt)
    {
        size_t count = particles.array_size();
        for (size_t i = first; i < count;)
        {
            const CollisionCandidate candidate = info.candidates[i];
            if (!candidate.HasPlane())
            {
                ++i;
                continue;
            }
            const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
            Vector3f contact;
            if (!FindContact(world, candidate, particles, parameters, i, v, dt, contact))
            {
                ++i;
                continue;
            }
            CalculateCollisionResponse(readOnlyState, state, particles, parameters, random, i, contact, candidate.plane.normal,
                                       v, candidate.colliderInstanceID, candidate.colliderComponentInstanceID);
            const float speedSqr = SqrMagnitude(particles.velocity[i] + particles.animatedVelocity[i]);
            // Age exactly 100 survives here, and a minimum kill speed of 0 kills nothing for being
            // slow.
            if (particles.agePercent[i] > 100.0F || parameters.minKillSpeedSqr > speedSqr)
            {
                // The particle moved into slot i is tested in its turn.
                info.candidates[i] = info.candidates[count - 1];
                // Lowers count, so the candidate is moved beforehand, while count - 1 still names
                // the last slot.
                KillParticle(readOnlyState, state, particles, i, count);
                continue;
            }
            ++i;
        }
        // The arrays are shortened once, after the loop has settled the final count.
        particles.array_resize(count);
    }
}

void CollisionModule::Update(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                             ParticleSystemParticles& particles, size_t first, float dt)
{
    const size_t count = particles.array_size();
    if (first >= count)
        return;
    PROFILER_AUTO(gParticleUpdateCollisionsMarker);
    particles.SetUsesCollisionEvents(collisionMessages);

    ParticleSystemCollisionParameters parameters;
    parameters.bounce = &m_Bounce;
    parameters.energyLoss = &m_EnergyLossOnCollision;
    parameters.dampen = &m_Dampen;
    parameters.minKillSpeedSqr = minKillSpeed * minKillSpeed;
    parameters.radiusScale = radiusScale;
    // A quality of 0 runs without the plane cache.
    parameters.planeCache = quality > 0 ? m_PlaneCache.Get() : nullptr;
    // At most one of the two physics interfaces is set, according to the collision mode.
    parameters.raycaster = collisionMode == kCollisionMode3D ? GetRaycastInterface() : nullptr;
    parameters.physics2D = collisionMode == kCollisionMode2D ? GetIPhysics2D() : nullptr;
    const int budget = state.rayBudget;
    parameters.rayBudget = budget;
    const size_t next = size_t(std::max(0, state.nextParticleToTrace));
    // The traced window moves on with each update and wraps at the end. With 250 particles, first
    // 0 and a budget of 100, the windows start at 0, 100 and 200, and then 300 is past the end and
    // starts over at 0.
    parameters.firstTracedParticle = next < count ? std::max(next, first) : first;
    parameters.voxelSize = voxelSize;

    CollisionInfo info;
    const bool world = type == kTypeWorld;
    if (world)
    {
        // Without a physics interface the candidates stay empty and the counts 0, and the test
        // further down skips the response.
        if (parameters.raycaster != nullptr || parameters.physics2D != nullptr)
            WorldCollision(info, readOnlyState, state, particles, parameters, first, collidesWith, collidesWithDynamic,
                           maxCollisionShapes, interiorCollisions, dt);
    }
    else
        FindPlaneCandidates(info, state, particles, parameters, first);

    // Added in 64 bits and then capped, because the start plus the budget may not fit in an int.
    const long long nextWindow = (long long)parameters.firstTracedParticle + budget;
    state.nextParticleToTrace = (int)std::min<long long>(nextWindow, INT32_MAX);
    // What the rays did not use stays in the state, and it does not drop below 0.
    state.rayBudget = std::max(0, budget - (int)info.numTraced);

    // If nothing was traced, looked up or hit, there is no contact to resolve, and the candidate
    // array may even be empty.
    if (info.numTraced + info.numCacheLookups + info.numPlaneHits != 0)
    {
        PerformPlaneCollisions(world, readOnlyState, state, particles, parameters, info, m_Random, first, dt);
        // Sorted once, after the last contact has added its event.
        if (particles.usesCollisionEvents)
            particles.collisionEvents.SortCollisionEventThreadArray();
    }
}
