/*
 * Sums the forces that the listed wind zones exert on one box, leaving reach, falloff and pulse to
 * each zone.
 */
#include "Runtime/Terrain/WindManager.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Terrain/WindZone.h"

WindManager& WindManager::GetInstance()
{
    static WindManager instance;
    return instance;
}

Vector4f WindManager::ComputeWindForce(const AABB& box) const
{
    TimeManager* time = GetTimeManagerPtr();
    return ComputeWindForce(box, time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f);
}

Vector4f WindManager::ComputeWindForce(const AABB& box, float time) const
{
    Vector4f sum(0.0f, 0.0f, 0.0f, 0.0f);
    for (const ListNode<WindZone>& node : m_WindZones)
    {
        // A zone out of reach returns zeros, so it needs no test here. The w parts are turbulence
        // and add up like the rest.
        const Vector4f force = node.GetData()->ComputeWindForce(box, time);
        sum.x += force.x;
        sum.y += force.y;
        sum.z += force.z;
        sum.w += force.w;
    }
    return sum;
}
