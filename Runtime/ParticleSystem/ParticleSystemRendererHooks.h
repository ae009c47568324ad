#pragma once
// What the particle system asks of its renderer, until the renderer lives
// in this library. Every entry may be null; an empty table means no
// renderer is built, and the system then skips what the renderer would do.
#include "Runtime/Geometry/AABB.h"

class ParticleSystem;
class BaseRenderer;
class Camera;

// The renderer settings the particle bounds depend on.
struct ParticleRendererBoundsSettings
{
    int renderMode;
    float velocityScale;
    float lengthScale;
    Vector3f pivot;
    // Largest extent of the renderer's meshes, 0 without one.
    float maxMeshExtent;
};

struct ParticleSystemRendererHooks
{
    // Grows box by the world bounds of the system and of its child systems
    // that have no renderer of their own.
    void (*combineBoundsRec)(ParticleSystem& system, MinMaxAABB& box, bool isRoot);
    // Hands the combined bounds to the system's renderer.
    void (*updateBounds)(ParticleSystem& system, const AABB& bounds);
    // Switches the axis-of-rotation channel on for the system and its children.
    void (*setUsesAxisOfRotationRec)(ParticleSystem& system, bool first);
    // The render mode of the system's renderer; -1 without one.
    int (*getRenderMode)(const ParticleSystem& system);
    // Schedules the geometry jobs of the visible particle renderers.
    void (*scheduleGeometryJobs)(BaseRenderer** renderers, int count, const Camera* camera);
    // Fills settings from the system's renderer; false without one.
    bool (*getBoundsSettings)(const ParticleSystem& system, ParticleRendererBoundsSettings& settings);
};

// The table is used in place and must outlive its installation; null
// removes it.
void SetParticleSystemRendererHooks(const ParticleSystemRendererHooks* hooks);
const ParticleSystemRendererHooks& GetParticleSystemRendererHooks();
