#pragma once
// The interface through which the engine core reaches the 2D physics module.
// Null while the module is absent; callers skip it then. The slots past the
// ray casts answer "nothing" by default so that partial stand-ins stay small.
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"

typedef struct _MonoObject MonoObject;
class Collider2D;
class Ray;
struct Collision2D;
struct Physics2DStats;
namespace Norvo
{
    class GameObject;
}

// One 2D hit: where the cast shape was, where and with which normal it
// touched, how far along the cast, and the collider (never null in a hit).
struct RaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance = 0.0f;
    float fraction = 0.0f;
    Collider2D* collider = nullptr;
};

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    // One fixed step of the world, and the per-frame pose update between steps.
    virtual void FixedUpdate() {}
    virtual void DynamicUpdate() {}
    // The script argument of a collision message; null when there is none.
    virtual MonoObject* ConvertCollision2DToScripting(Collision2D*) { return nullptr; }
    // The nearest hit of a 3D ray through the 2D world (the direction of unit
    // length), within the distance and the layers of the mask.
    virtual bool Raycast(const Ray& ray, float distance, int layerMask, RaycastHit2D& outHit) = 0;
    // The hit collider's game object; null when there is none.
    virtual Norvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit2D& hit) = 0;
    // Circles swept along the segments (particles): results packed from
    // results[0] in request order, never past its size; stops after the
    // result that follows `limit` earlier ones. Safe on several threads at
    // once while the world is not stepping.
    virtual int BatchIntersect(const dynamic_array<BatchedRaycast>&, dynamic_array<BatchedRaycastResult>&,
                               unsigned int /*layerMask*/, int /*limit*/)
    {
        return 0;
    }
    // The module's part of the profiler's frame statistics.
    virtual void GetProfilerStats(Physics2DStats&) {}
};

IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* instance);
