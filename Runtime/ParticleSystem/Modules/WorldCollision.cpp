/*
 * Finds, for the particles from a given index on, the collider plane their motion may meet this
 * step, and leaves it in info.candidates under the particle's own index. Without a plane cache
 * each of them gets a ray; with one, a window limited by the ray budget is traced and the others
 * look their plane up. Traced hits go into the cache before the lookups run, so a lookup can find
 * a plane stored in the same step.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Geometry/PlaneColliderCache.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/ParticleSystem/Modules/CollisionCandidates.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include <algorithm>

namespace
{
    // Steps back by the whole velocity of this step: at y = -0.5 with velocity -10 and dt 0.1 the
    // particle came from y = 0.5. Rays and lookups both start here.
    Vector3f PreviousPosition(const ParticleSystemParticles& particles, size_t j, float dt)
    {
        return particles.position[j] - (particles.velocity[j] + particles.animatedVelocity[j]) * dt;
    }
}

int ReadCache(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
              const ParticleSystemParticles& particles, const ParticleSystemCollisionParameters& parameters,
              CollisionInfo& info, size_t from, size_t to, float dt)
{
    int found = 0;
    for (size_t j = from; j < to; ++j)
    {
        CollisionCandidate& candidate = info.candidates[j];
        candidate.Reset(false, -1);
        Vector3f previous = PreviousPosition(particles, j, dt);
        Vector3f current = particles.position[j];
        // Cells are world cells; the planes stay in simulation space.
        if (readOnlyState.moveWithTransform)
        {
            previous = state.localToWorld.MultiplyPoint3(previous);
            current = state.localToWorld.MultiplyPoint3(current);
        }
        Plane plane;
        int32_t colliderID = 0, componentID = 0;
        // Without an entry the candidate stays as Reset left it, so a miss needs no further
        // handling.
        if (parameters.planeCache->Find(previous, current - previous, plane, colliderID, componentID, parameters.voxelSize))
        {
            candidate.plane = plane;
            candidate.colliderInstanceID = colliderID;
            candidate.colliderComponentInstanceID = componentID;
            ++found;
        }
    }
    return found;
}

void WorldCollision(CollisionInfo& info, const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                    const ParticleSystemParticles& particles, const ParticleSystemCollisionParameters& parameters,
                    size_t first, uint32_t layerMask, bool collidesWithDynamic, int maxCollisionShapes,
                    bool interiorCollisions, float dt)
{
    const size_t n = particles.array_size();
    const bool cached = parameters.planeCache != nullptr;
    size_t windowStart = first, windowEnd = n;
    if (cached)
    {
        // With 10 particles, firstTracedParticle 8 and a budget of 4, the window is 8 to 10: two
        // rays and, from first 0, eight lookups. A negative budget counts as zero.
        windowStart = std::min(parameters.firstTracedParticle, n);
        windowEnd = std::min(n, windowStart + size_t(std::max(0, parameters.rayBudget)));
    }
    // The slots start out uninitialized. Those from first on are reset by the trace loop or by
    // ReadCache; those below first are left unset.
    info.candidates.resize_uninitialized(n);
    info.numCacheLookups = uint32_t((windowStart - first) + (n - windowEnd));
    info.numTraced = uint32_t(windowEnd - windowStart);

    if (info.numTraced > 0)
    {
        dynamic_array<BatchedRaycast> requests(kMemTempAlloc);
        dynamic_array<BatchedRaycastResult> results(kMemTempAlloc);
        requests.resize_uninitialized(info.numTraced);
        results.resize_uninitialized(info.numTraced);
        // A probe of fixed length along the motion when the cache serves the rest.
        const float probe = std::max(4.0F * parameters.voxelSize, parameters.voxelSize);
        for (size_t j = windowStart; j < windowEnd; ++j)
        {
            const size_t k = j - windowStart;
            const Vector3f previous = PreviousPosition(particles, j, dt);
            Vector3f to = particles.position[j];
            if (cached)
            {
                const Vector3f motion = to - previous;
                const float length = Magnitude(motion);
                // The probe reaches past this step's motion: from y = 3.9, moving down 1 with
                // voxelSize 1, it ends at y = -0.1 and finds ground at 0. A particle at rest has
                // no direction, and the test avoids dividing by zero.
                to = length > 0.0F ? previous + motion * (probe / length) : previous;
            }
            BatchedRaycast& request = requests[k];
            request.index = uint32_t(k);
            request.from = previous;
            request.to = to;
            request.radius = particles.size[j] * 0.5F * parameters.radiusScale;
            info.candidates[j].Reset(!cached, -1);
        }
        if (readOnlyState.moveWithTransform)
        {
            for (BatchedRaycast& request : requests)
            {
                request.from = state.localToWorld.MultiplyPoint3(request.from);
                request.to = state.localToWorld.MultiplyPoint3(request.to);
            }
        }

        int hits = 0;
        // With neither interface hits stays 0 and the candidates keep their reset state, while
        // numTraced still counts the window.
        if (parameters.raycaster != nullptr)
            hits = parameters.raycaster->BatchIntersect(requests, results, layerMask, collidesWithDynamic, maxCollisionShapes,
                                                         kQueryTriggerUseGlobal, interiorCollisions);
        else if (parameters.physics2D != nullptr)
            hits = parameters.physics2D->BatchIntersect(requests, results, layerMask, maxCollisionShapes);
        // Never trust a count beyond the room given.
        hits = std::clamp(hits, 0, int(results.size()));

        if (hits > 0 && readOnlyState.moveWithTransform)
        {
            for (int r = 0; r < hits; ++r)
            {
                results[r].point = state.worldToLocal.MultiplyPoint3(results[r].point);
                results[r].normal = state.worldToLocal.MultiplyVector3(results[r].normal);
            }
        }
        for (int r = 0; r < hits; ++r)
        {
            const BatchedRaycastResult& result = results[r];
            if (result.index >= requests.size())
                continue;
            const size_t j = windowStart + requests[result.index].index;
            CollisionCandidate& candidate = info.candidates[j];
            // The offset puts the hit point on the plane: normal (0, 1, 0) and a point at y = 2
            // give -2.
            candidate.plane = Plane(result.normal, -Dot(result.normal, result.point));
            candidate.colliderInstanceID = result.colliderInstanceID;
            candidate.colliderComponentInstanceID = result.rigidbodyInstanceID;
            if (cached)
            {
                // The key uses the request's world-space ends, as ReadCache does, while the plane
                // is already back in simulation space.
                const BatchedRaycast& request = requests[result.index];
                parameters.planeCache->Replace(request.from, request.to - request.from, candidate.plane,
                                               candidate.colliderInstanceID, candidate.colliderComponentInstanceID,
                                               parameters.voxelSize);
            }
        }
    }
    // Both calls may use planeCache unchecked: without a cache the window covers first to n, and
    // neither condition holds.
    if (windowStart > first)
        ReadCache(readOnlyState, state, particles, parameters, info, first, windowStart, dt);
    if (windowEnd < n)
        ReadCache(readOnlyState, state, particles, parameters, info, windowEnd, n, dt);
}
