#pragma once
// The scene's active wind zones in the order they became active and
// enabled. Readers walk the list; only the main thread changes it.
#include "Runtime/Utilities/LinkedList.h"

class AABB;
class WindZone;
struct Vector4f;

class WindManager
{
public:
    typedef List<ListNode<WindZone>> WindZoneList;

    static WindManager& GetInstance();

    WindZoneList& GetList() { return m_WindZones; }
    const WindZoneList& GetList() const { return m_WindZones; }

    // Appends the zone's node; a zone already listed moves to the end.
    void AddWindZone(ListNode<WindZone>& node) { m_WindZones.push_back(node); }

    // The sum of every listed zone's pulsing force at the time since the
    // level loaded; (0, 0, 0, 0) with no zones.
    Vector4f ComputeWindForce(const AABB& box) const;
    Vector4f ComputeWindForce(const AABB& box, float time) const;

private:
    WindZoneList m_WindZones;
};
