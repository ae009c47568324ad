#pragma once
// The one 2D world and the manager around it: the world with its static
// ground body, the per-depth rigid-body update lists that the fixed step
// walks, the effector and joint-break lists, the ignored collider pairs, and
// the module interface the engine core reaches through IPhysics2D.
// Main thread only.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <functional>
#include <unordered_map>

class b2Body;
class b2World;
class Collider2D;
class Effector2D;
class Joint2D;
class Rigidbody2D;
class Transform;
struct RigidbodyMovementState2D;

// Two colliders ordered by instance ID, the smaller first.
struct ColliderPair2D
{
    Collider2D* first = nullptr;
    Collider2D* second = nullptr;
    bool operator==(const ColliderPair2D& other) const { return first == other.first && second == other.second; }
};

// Hash of the pair's two instance IDs (first, second) as unsigned words.
uint32_t HashColliderPairIDs(uint32_t firstID, uint32_t secondID);
// The ordered pair of two colliders; both null for a null collider.
ColliderPair2D MakeColliderPair2D(Collider2D* a, Collider2D* b);

struct ColliderPairHash2D
{
    size_t operator()(const ColliderPair2D& pair) const;
};

// A table keyed by collider pairs, in the 2D physics' memory.
template<class Value>
using ColliderPairMap2D = std::unordered_map<ColliderPair2D, Value, ColliderPairHash2D, std::equal_to<ColliderPair2D>,
                                             stl_allocator<std::pair<const ColliderPair2D, Value>, kMemPhysics2DId> >;

class Physics2DManager : public IPhysics2D
{
public:
    enum { kUpdateListCount = 64 };
    typedef List<ListNode<Rigidbody2D> > RigidbodyList;
    typedef List<ListNode<RigidbodyMovementState2D> > MovementStateList;
    typedef List<ListNode<Effector2D> > EffectorList;
    typedef List<ListNode<Joint2D> > JointList;
    typedef ColliderPairMap2D<uint32_t> IgnoredPairs;

    Physics2DManager();
    ~Physics2DManager() override;

    // IPhysics2D.
    void FixedUpdate() override;
    void DynamicUpdate() override;
    MonoObject* ConvertCollision2DToScripting(Collision2D* collision) override;
    bool Raycast(const Ray& ray, float distance, int layerMask, RaycastHit2D& outHit) override;
    Norvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit2D& hit) override;
    int BatchIntersect(const dynamic_array<BatchedRaycast>& requests, dynamic_array<BatchedRaycastResult>& results,
                       unsigned int layerMask, int limit) override;
    void GetProfilerStats(Physics2DStats& stats) override;

    // Overlaps, ordered by the depth (world z) of the colliders' game objects.
    // Depth bounds are inclusive, either order; "All" forms empty the list first.
    Collider2D* OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth);
    int OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth, dynamic_array<Collider2D*>& results);
    Collider2D* OverlapCircle(const Vector2f& point, float radius, int layerMask, float minDepth, float maxDepth);
    int OverlapCircleAll(const Vector2f& point, float radius, int layerMask, float minDepth, float maxDepth,
                         dynamic_array<Collider2D*>& results);
    Collider2D* OverlapArea(const Vector2f& a, const Vector2f& b, int layerMask, float minDepth, float maxDepth);
    int OverlapAreaAll(const Vector2f& a, const Vector2f& b, int layerMask, float minDepth, float maxDepth,
                       dynamic_array<Collider2D*>& results);

    // Casts, nearest first, one hit per collider. Single forms copy at most
    // maxHits; an infinite distance casts 100000 units and gives fractions
    // in world units. Ray and line "All" forms append to the list.
    int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
                float maxDepth, bool startInsideOverride, RaycastHit2D* hits, int maxHits);
    int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
                   float maxDepth, bool startInsideOverride, dynamic_array<RaycastHit2D>& results);
    int Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                 bool startInsideOverride, RaycastHit2D* hits, int maxHits);
    int LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                    bool startInsideOverride, dynamic_array<RaycastHit2D>& results);
    // A 3D ray against the colliders, each in the plane of its depth; in the
    // order the ray passes the depths.
    int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                           RaycastHit2D* hits, int maxHits);
    int GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                              dynamic_array<RaycastHit2D>& results);
    int CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask,
                   float minDepth, float maxDepth, RaycastHit2D* hits, int maxHits);
    int CircleCastAll(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask,
                      float minDepth, float maxDepth, dynamic_array<RaycastHit2D>& results);
    // The box's angle in degrees.
    int BoxCast(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance,
                int layerMask, float minDepth, float maxDepth, RaycastHit2D* hits, int maxHits);
    int BoxCastAll(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance,
                   int layerMask, float minDepth, float maxDepth, dynamic_array<RaycastHit2D>& results);

    // Update lists. A body sits in list min(depth of its transform, 63).
    void AddRigidbodyUpdates(Rigidbody2D* body);
    void RemoveRigidbodyUpdates(Rigidbody2D* body);
    void AddEffectorUpdates(Effector2D* effector);
    void RemoveEffectorUpdates(Effector2D* effector);
    void AddJointBreakLimitUpdates(Joint2D* joint);
    void RemoveJointBreakLimitUpdates(Joint2D* joint);
    const JointList& GetJointBreakList() const { return m_JointBreakList; }

    // Collision records (CollisionListener2D).
    bool IsTouching(Collider2D* a, Collider2D* b);
    bool IsTouchingLayers(Collider2D* collider, int layerMask);
    void SetColliderCollisions(Collider2D* collider, int contactMode);
    void DestroyColliderCollisions(Collider2D* collider);
    void DestroyRigidbodyCollisions(Rigidbody2D* body);

    // Ignored pairs and the layer matrix.
    void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    bool GetIgnoreCollision(Collider2D* a, Collider2D* b) const;
    void DestroyColliderIgnoreCollisions(Collider2D* collider);
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    bool HasIgnoredColliderPairs() const { return !m_IgnoredColliderPairs.empty(); }

    // Silences kTransformChanged for every collider class while the step
    // writes poses back.
    void SetTransformMessageEnabled(bool enabled);
    bool IsTransformMessageEnabled() const { return m_TransformMessageEnabled; }

    const dynamic_array<ClassIDType>& GetColliderClassIDs() const { return m_ColliderClassIDs; }
    RigidbodyList& GetRigidbodyUpdateList(int depth) { return m_RigidbodyUpdateLists[depth]; }
    MovementStateList& GetInterpolationList() { return m_InterpolationList; }
    bool AreUpdateListsDirty() const { return m_UpdateListsDirty; }
    // The next fixed step rebuilds the interpolation list from every body.
    void MarkUpdateListsDirty() { m_UpdateListsDirty = true; }

private:
    IgnoredPairs m_IgnoredColliderPairs;
    RigidbodyList m_RigidbodyUpdateLists[kUpdateListCount];
    EffectorList m_EffectorUpdateList;
    JointList m_JointBreakList;
    MovementStateList m_InterpolationList;
    dynamic_array<ClassIDType> m_ColliderClassIDs;
    bool m_TransformMessageEnabled;
    bool m_UpdateListsDirty;
};

// The world and its ground body; they exist between InitializePhysicsManager2D
// and CleanupPhysicsManager2D.
b2World* GetPhysicsWorld2D();
b2Body* GetPhysicsGroundBody2D();
// The installed manager; null while the module is not initialised.
Physics2DManager* GetPhysicsManager2D();
// Whether the world exists.
bool IsPhysicsWorld2DAvailable();
void InitializePhysicsManager2D();
// Installs the module's manager into the world state (module start-up).
void SetPhysicsManager2D(Physics2DManager* manager);
void CleanupPhysicsManager2D();
// Re-creates the world with the settings' gravity when it holds nothing but
// a bare ground body.
void RecreatePhysicsWorld2D();

// Called by every component entry point before it writes to the world from
// the main thread: particle collision jobs may be reading it.
void SyncJobsBeforeWorldWrite2D();
