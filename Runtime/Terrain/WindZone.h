#pragma once
// A scene component that blows wind: everywhere in one direction
// (directional) or outwards from its position within a radius (spherical).
// So far it holds its serialized fields; the scripts read and write them
// directly. Class 182 still registers through the placeholder table, so
// only tests register this class.
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Utilities/LinkedList.h"
#include <cstdint>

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

    WindZoneMode m_Mode = kDirectional;
    float m_Radius = 20.0f;
    float m_WindMain = 1.0f;
    float m_WindTurbulence = 1.0f;
    float m_WindPulseMagnitude = 0.5f;
    float m_WindPulseFrequency = 0.01f;

private:
    ListNode<WindZone> m_Node;
};
