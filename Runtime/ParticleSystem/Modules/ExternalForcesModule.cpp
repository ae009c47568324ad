/*
 * Applies the scene's wind zones to particle velocities. Allocate sizes a temporary block from the
 * current number of zones, Cache copies position, direction, radius and momentary strength into
 * it, and Update reads just those copies. The calls must come in that order, with FreeCache at the
 * end. The block and its two counts live in the particle system's state: one count limits what
 * Cache may write, the other what Update may read.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Terrain/WindManager.h"
#include "Runtime/Terrain/WindZone.h"
#include <cmath>

namespace
{
    // The pulse swings around 1, so a zone with zero pulse magnitude blows at a steady m_WindMain.
    // At time 0 all three cosines are 1 and the pulse is 0.999: magnitude 0.5 and main 2 give
    // (0.4995 + 1) * 2 = 2.999.
    float WindStrength(const WindZone& zone, float time)
    {
        const float theta = time * 3.14159265358979F * zone.m_WindPulseFrequency;
        const float pulse = (std::cos(theta) + std::cos(0.375F * theta) + std::cos(0.05F * theta)) * 0.333F;
        return (pulse * zone.m_WindPulseMagnitude + 1.0F) * zone.m_WindMain;
    }
}

void ExternalForcesModule::Allocate(const ParticleSystemReadOnlyState&, ParticleSystemState& state)
{
    // Releases a block from an earlier call, which would leak once the pointer is overwritten.
    FreeCache(state);
    const int count = (int)WindManager::GetInstance().GetList().size_slow();
    // Room for at least one entry is requested even without zones, while the stored count stays 0,
    // so Cache writes nothing.
    state.externalForcesCache = static_cast<CachedWindZone*>(
        NORVO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(CachedWindZone) * size_t(std::max(count, 1)), 16));
    state.numAllocatedWindZones = count;
    state.numCachedWindZones = 0;
}

void ExternalForcesModule::Cache(const ParticleSystemReadOnlyState&, ParticleSystemState& state)
{
    // Reset before the early return, so Update finds no entries when there is no block.
    state.numCachedWindZones = 0;
    if (state.externalForcesCache == nullptr)
        return;
    const float time = (float)GetTimeManager().GetTimeSinceLevelLoad();
    int filled = 0;
    // Scripts may have added zones since the count was taken.
    for (const ListNode<WindZone>& node : WindManager::GetInstance().GetList())
    {
        if (filled >= state.numAllocatedWindZones)
            break;
        const WindZone& zone = *node.GetData();
        const Transform* transform = zone.GetGameObjectPtr() ? zone.GetGameObjectPtr()->GetTransformPtr() : nullptr;
        CachedWindZone& entry = state.externalForcesCache[filled++];
        if (transform != nullptr)
        {
            // The third column is the object's z axis in world space. It is not normalized here,
            // so any scale in the matrix also scales a directional push.
            const Matrix4x4f matrix = transform->GetLocalToWorldMatrix();
            entry.position = transform->GetPosition();
            entry.forward = Vector3f(matrix.Get(0, 2), matrix.Get(1, 2), matrix.Get(2, 2));
        }
        else
        {
            entry.position = Vector3f(0.0F, 0.0F, 0.0F);
            entry.forward = Vector3f(0.0F, 0.0F, 1.0F);
        }
        entry.mode = zone.m_Mode;
        entry.radius = zone.m_Radius;
        entry.strength = WindStrength(zone, time);
    }
    // Stores what was really filled, which is less than the allocated count if zones have gone
    // since.
    state.numCachedWindZones = filled;
}

void ExternalForcesModule::Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                                  ParticleSystemParticles& particles, size_t first, size_t end, float deltaTime) const
{
    if (first >= end || state.numCachedWindZones <= 0)
        return;
    // Entries are cached in world space; particles that move with the transform are in local
    // space, so zones are brought to them rather than each particle to the zones.
    const Matrix4x4f& matrix = readOnlyState.moveWithTransform ? state.worldToLocal : Matrix4x4f::identity;
    const AABB bounds(state.minMaxAABB.GetCenter(), state.minMaxAABB.GetExtent());
    for (int z = 0; z < state.numCachedWindZones; ++z)
    {
        const CachedWindZone& zone = state.externalForcesCache[z];
        const float strength = zone.strength * multiplier;
        if (zone.mode == WindZone::kSpherical)
        {
            const Vector3f centre = matrix.MultiplyPoint3(zone.position);
            // One test rejects the zone for all particles, so the bounds in the state must enclose
            // them: a particle outside them can miss a zone that covers it.
            if (!IntersectAABBSphere(bounds, Sphere(centre, zone.radius)))
                continue;
            for (size_t i = first; i < end; ++i)
            {
                // Points from the particle to the centre, so positive strength pulls inwards.
                const Vector3f d = centre - particles.position[i];
                const float distance = Magnitude(d);
                const Vector3f direction = distance > Vector3f::epsilon ? d / distance : Vector3f(0.0F, 0.0F, 0.0F);
                // A zone without radius reaches nothing (and divides by 0).
                const float f = zone.radius > 0.0F ? std::clamp(distance / zone.radius, 0.0F, 1.0F) : 1.0F;
                // The pull fades with the square of the distance: halfway to the radius f is 0.5
                // and 0.75 of the strength is left, and from the radius outwards nothing.
                particles.velocity[i] += direction * (strength * (1.0F - f * f) * deltaTime);
            }
        }
        else if (zone.mode == WindZone::kDirectional)
        {
            const Vector3f push = matrix.MultiplyVector3(zone.forward) * (strength * deltaTime);
            for (size_t i = first; i < end; ++i)
                particles.velocity[i] += push;
        }
    }
}

// Can be called repeatedly, since pointer and counts are cleared together; Cache and Update then
// do nothing until the next Allocate.
void ExternalForcesModule::FreeCache(ParticleSystemState& state)
{
    if (state.externalForcesCache != nullptr)
        NORVO_FREE(kMemTempAlloc, state.externalForcesCache);
    state.externalForcesCache = nullptr;
    state.numCachedWindZones = 0;
    state.numAllocatedWindZones = 0;
}
