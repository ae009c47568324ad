#pragma once
// Turns the solver's contact events into one record per touching collider
// pair, and after each step reports the records to scripts with the enter,
// stay and exit messages of collisions and triggers. The same records
// answer the touching queries.
#include "External/Box2D/Box2D/Collision/b2Collision.h"
#include "External/Box2D/Box2D/Dynamics/b2WorldCallbacks.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Collider2D;
class Rigidbody2D;

// One touching collider pair.
struct Collision2D
{
    enum ContactMode
    {
        kContactModeNone = 0,      // dropped at the next report, silently
        kContactModeEnter = 1,     // began; an enter report is due
        kContactModeExit = 2,      // ended after its enter report
        kContactModeEnterExit = 3, // began and ended before any report
        kContactModeStay = 4,      // touching and reported
        kContactModePreserve = 5   // its collider is being rebuilt
    };

    Rigidbody2D* m_RigidbodyA = nullptr;
    Rigidbody2D* m_RigidbodyB = nullptr;
    Collider2D* m_ColliderA = nullptr;
    Collider2D* m_ColliderB = nullptr;
    uint32_t m_PointCount = 0;
    uint32_t m_TouchingCount = 0;
    b2WorldManifold m_WorldManifold = {};
    Vector2f m_RelativeVelocity;
    int32_t m_ContactMode = kContactModeNone;
    bool m_ReportFlipped = false;
    bool m_IsTriggerContact = false;
    bool m_EnterReported = false;
    bool m_ContactEnabled = false;
};

class CollisionListener2D : public b2ContactListener
{
public:
    typedef ColliderPairMap2D<Collision2D> CollisionTable;

    CollisionListener2D();
    ~CollisionListener2D() override;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // Sends the step's reports; scripts run here.
    void ReportCollisions();

    void SetColliderCollisions(Collider2D* collider, Collision2D::ContactMode mode);
    void DestroyColliderCollisions(Collider2D* collider);
    void DestroyRigidbodyCollisions(Rigidbody2D* body);
    bool IsTouching(Collider2D* a, Collider2D* b) const;
    bool IsTouchingLayers(Collider2D* collider, int layerMask) const;

    const CollisionTable& GetCollisions() const { return m_Collisions; }

private:
    // A report entry names its participants by instance ID as well: a
    // handler may destroy any of them before its turn.
    struct ReportEntry
    {
        Collision2D collision;
        // The mode the pass found: a handler may change the entry's since.
        int32_t reportedMode;
        int rigidbodyAID;
        int rigidbodyBID;
        int colliderAID;
        int colliderBID;
    };

    void AppendReport(const Collision2D& collision, int32_t mode);
    void SendReport(ReportEntry& entry);

    CollisionTable m_Collisions;
    dynamic_array<ReportEntry> m_ReportList;
};

// The embedded listener of the world state; null while no world exists.
CollisionListener2D* GetCollisionListener2D();
