#pragma once
// A scene component that blows wind: everywhere in one direction
// (directional) or outwards from its position within a radius (spherical).
// The scripts read and write the serialized fields directly.
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/LinkedList.h"
#include <cstdint>

class AABB;

class WindZone : public Behaviour
{
    DECLARE_OBJECT_CLASS(WindZone, Behaviour, 182)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum WindZoneMode : int32_t
    {
        kDirectional = 0,
        kSpherical = 1,
    };

    WindZone(MemLabelId label, ObjectCreationMode mode);
    ~WindZone() override;
    void ThreadedCleanup() {}

    // The zone is in the wind manager's list while active and enabled.
    void AddToManager() override;
    void RemoveFromManager() override;
    bool IsInWindManager() const { return m_Node.IsInList(); }

    // Direction in x, y, z and main strength in w, without pulse or
    // turbulence. False, leaving out untouched, when a spherical zone does
    // not reach the box.
    bool ComputeWindVector(const AABB& box, Vector4f& out) const;
    // Direction times main strength and turbulence in w, pulsing with time
    // (seconds) and, for a spherical zone, fading with squared distance.
    Vector4f ComputeWindForce(const AABB& box, float time) const;

    WindZoneMode m_Mode = kDirectional;
    float m_Radius = 20.0f;
    float m_WindMain = 1.0f;
    float m_WindTurbulence = 1.0f;
    float m_WindPulseMagnitude = 0.5f;
    float m_WindPulseFrequency = 0.01f;

private:
    Vector3f Position() const;
    Vector3f Forward() const;
    // 1 at the zone's position, 0 at its radius; NaN for radius 0.
    float Falloff(const AABB& box) const;

    ListNode<WindZone> m_Node;
};

void RegisterClass_WindZone();
