#pragma once
// Trigger, contact and joint-break reports of a step: recorded while the
// world delivers them, then sent as messages once the poses are written.
// Trigger pairs that need stay messages persist across steps, keyed on the
// layer's never-reused shape IDs.
#include "Platform/PhysicsSdk/SimulationEvents.h"
#include "Runtime/Math/Vector3.h"
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class Collider;
namespace Norvo
{
    class Component;
}

// One contact point of a reported pair.
struct ContactPoint
{
    Collider* collider0 = nullptr;
    Collider* collider1 = nullptr;
    Vector3f point = Vector3f(0, 0, 0);
    Vector3f normal = Vector3f(0, 0, 0);
};

// One reported shape pair, as contact messages carry it.
struct Collision
{
    // physicssdk::PairEvent bits.
    uint32_t events = 0;
    // Set while the record is being sent to its second side.
    bool deliveredToSecond = false;
    Norvo::Component* rigidbody0 = nullptr;
    Norvo::Component* rigidbody1 = nullptr;
    Collider* collider0 = nullptr;
    Collider* collider1 = nullptr;
    Vector3f impulse = Vector3f(0, 0, 0);
    // Linear velocity of side 0 minus that of side 1.
    Vector3f relativeVelocity = Vector3f(0, 0, 0);
    std::vector<ContactPoint> contacts;
};

// A collision as the side it is being sent to sees it: the other side's body
// and collider, the relative velocity from this side, and per point this
// collider, the other collider and the normal pointing away from the other.
struct CollisionSideView
{
    struct Point
    {
        Vector3f point;
        Vector3f normal;
        int thisColliderInstanceID;
        int otherColliderInstanceID;
    };
    Vector3f impulse;
    Vector3f relativeVelocity;
    Norvo::Component* rigidbody;
    Norvo::Component* collider;
    std::vector<Point> contacts;
};
void ViewCollisionFromSide(const Collision& collision, CollisionSideView& view);

// What the reports ask of a collider. The collider unit installs the real
// one; tests install fakes.
struct PhysicsReportColliderAccess
{
    Norvo::Component* (*component)(Collider& collider);
    // Null while the collider has no shape.
    physicssdk::Shape* (*shape)(const Collider& collider);
    // The rigid body the shape is attached to, or null.
    Norvo::Component* (*rigidbody)(const Collider& collider);
    bool (*isTrigger)(const Collider& collider);
};
void SetPhysicsReportColliderAccess(const PhysicsReportColliderAccess* access);
const PhysicsReportColliderAccess* GetPhysicsReportColliderAccess();

class PhysicsReports
{
public:
    enum
    {
        kMaxContactPointsPerPair = 16
    };

    struct RecordedTrigger
    {
        uint32_t status;
        Collider* trigger;
        Collider* other;
    };
    typedef std::pair<uint64_t, uint64_t> TriggerKey;
    typedef std::pair<Collider*, Collider*> TriggerColliders;
    typedef std::map<TriggerKey, TriggerColliders> TriggerMap;

    // Recording, during the world's fetch.
    void RecordTriggers(const physicssdk::TriggerPair* pairs, uint32_t count);
    void RecordContacts(const physicssdk::ContactPairHeader& header, const physicssdk::ContactPair* pairs, uint32_t count);
    // Joints by instance ID; constraints without a joint are skipped.
    void RecordBrokenJoints(const physicssdk::ConstraintInfo* constraints, uint32_t count);

    // Sending, in this order.
    void ProcessTriggerEnterExits();
    void ProcessTriggerStays();
    void ProcessContacts();
    void ProcessJointBreaks();

    // A stay receiver was added to the collider's (or body's) game object.
    void AddToTriggerStayStatesIfRequired(const Norvo::Component& colliderOrBody);
    // The collider (or a collider of the body) was disabled or deactivated:
    // its pairs are forgotten, without exit messages.
    void RemoveFromTriggerEnterCacheIfRequired(const Norvo::Component& colliderOrBody);
    void ClearTriggerStates();

    const TriggerMap& GetStayMap() const { return m_StayMap; }
    const TriggerMap& GetEnterCache() const { return m_EnterCache; }
    const std::vector<Collision>& GetRecordedCollisions() const { return m_Collisions; }
    const std::vector<int>& GetBrokenJoints() const { return m_BrokenJoints; }

private:
    bool Involves(const TriggerColliders& colliders, const Norvo::Component& colliderOrBody) const;

    std::vector<RecordedTrigger> m_Triggers;
    std::vector<Collision> m_Collisions;
    std::vector<int> m_BrokenJoints;
    TriggerMap m_StayMap;
    TriggerMap m_EnterCache;
};
