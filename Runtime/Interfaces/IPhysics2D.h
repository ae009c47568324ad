#pragma once
// The interface through which the engine core reaches the 2D physics module.
// Null while the module is absent; callers skip it then.
#include "Runtime/Math/Vector2.h"

class Collider2D;
class Ray;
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
    // The nearest hit of a 3D ray through the 2D world (the direction of unit
    // length), within the distance and the layers of the mask.
    virtual bool Raycast(const Ray& ray, float distance, int layerMask, RaycastHit2D& outHit) = 0;
    // The hit collider's game object; null when there is none.
    virtual Norvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit2D& hit) = 0;
};

IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* instance);
