#pragma once
// The project-wide 3D physics settings and the owner of the one simulated
// world: gravity, default material, thresholds, solver iterations, the layer
// collision matrix and the collider-pair ignore lists. It runs the fixed
// step, writes simulated poses back to transforms (parents first), smooths
// them between steps, and turns the world's contact and trigger reports into
// messages. Manager-context slot 9. Main thread only.
#include "Runtime/BaseClasses/GameManager.h"
#include "Platform/PhysicsSdk/SimulationEvents.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Collider;
class PhysicMaterial;
struct PhysicsStats;
namespace physicssdk
{
    struct FilterData;
    class Material;
    class Scene;
    class Sdk;
}
namespace Norvo
{
    class Component;
}

// Interpolation modes of a body ("m_Interpolate").
enum RigidbodyInterpolation
{
    kNoInterpolation = 0,
    kInterpolate = 1,
    kExtrapolate = 2
};

// What the fixed step and the interpolation ask of a simulated body. The
// rigid body implements it; tests use small fakes.
class SimulatedBody
{
public:
    virtual ~SimulatedBody() {}
    // True as well while the body has no dynamic actor.
    virtual bool IsBodySleeping() const = 0;
    virtual bool HasDynamicActor() const = 0;
    virtual RigidbodyInterpolation GetBodyInterpolation() const = 0;
    // The simulated pose and velocities.
    virtual Vector3f GetBodyPosition() const = 0;
    virtual Quaternionf GetBodyRotation() const = 0;
    // Both at once, from one read of the simulated pose.
    virtual void GetBodyPose(Vector3f& position, Quaternionf& rotation) const = 0;
    virtual Vector3f GetBodyVelocity() const = 0;
    virtual Vector3f GetBodyAngularVelocity() const = 0;
    // Moves the body's transform (SetPositionAndRotationSafe), or moves it
    // without the transform-changed notification.
    virtual void SetTransformPose(const Vector3f& position, const Quaternionf& rotation) = 0;
    virtual void SetTransformPoseWithoutNotification(const Vector3f& position, const Quaternionf& rotation) = 0;
    // The write-back of one awake body after a step: constraints, transform,
    // "OnDidVelocityChange".
    virtual void FetchPoseFromSimulation() = 0;
    // The write-back's one call a body and step: FetchPoseFromSimulation on
    // a dynamic, awake body, nothing otherwise.
    virtual void FetchPoseFromSimulationIfAwake()
    {
        if (HasDynamicActor() && !IsBodySleeping())
            FetchPoseFromSimulation();
    }
    virtual void WakeUpBody() = 0;
    // Position, rotation, velocity and angular velocity, set in this order.
    virtual void SetBodyState(const Vector3f& position, const Quaternionf& rotation, const Vector3f& velocity,
                              const Vector3f& angularVelocity) = 0;

    // Where the write-back takes the body: its depth list, then when it
    // joined that list (set by PhysicsManager::AddBody).
    uint64_t GetWriteBackOrder() const { return m_WriteBackOrder; }
    void SetWriteBackOrder(uint64_t order) { m_WriteBackOrder = order; }

private:
    uint64_t m_WriteBackOrder = 0;
};

// One per body whose interpolation mode is not none; the body owns it and
// appends it to GetInterpolationList().
struct RigidbodyInterpolationInfo : public ListElement
{
    // The body's pose before the latest step.
    Vector3f position = Vector3f(0, 0, 0);
    Quaternionf rotation = Quaternionf::identity();
    SimulatedBody* body = nullptr;
    // Set for a new record and a teleport; cleared at every fixed step.
    bool disabled = true;
};

typedef ListNode<SimulatedBody> SimulatedBodyNode;

class PhysicsManager : public GlobalGameManager, public physicssdk::SimulationEventCallback
{
    DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager, 55)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kNumLayers = 32,
        kMaxDepth = 64
    };

    PhysicsManager(MemLabelId label, ObjectCreationMode mode);
    ~PhysicsManager() override;
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    // Settings.
    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    float GetBounceThreshold() const { return m_BounceThreshold; }
    void SetBounceThreshold(float threshold);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    void SetSleepThreshold(float threshold);
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    void SetDefaultContactOffset(float offset);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    void SetSolverIterationCount(int count);
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { m_QueriesHitTriggers = hit; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    void SetEnableAdaptiveForce(bool enable) { m_EnableAdaptiveForce = enable; }
    // Kept for the script API: no effect.
    void SetSleepVelocity(float) {}
    float GetSleepVelocity() const { return 0.0f; }
    void SetSleepAngularVelocity(float) {}
    float GetSleepAngularVelocity() const { return 0.0f; }
    PhysicMaterial* GetDefaultMaterial() const;
    void SetupDefaultMaterial();

    // The layer matrix: word i holds the layers layer i collides with.
    // Always 32 words.
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    uint32_t GetLayerCollisionMask(int layer) const;
    // False for a layer outside 0..31 (logged).
    bool GetIgnoreCollision(int layer1, int layer2) const;
    void IgnoreCollision(int layer1, int layer2, bool ignore);

    // Collider-pair ignore lists. A collider that goes away calls
    // ForgetCollider so that no list keeps it.
    bool ShouldIgnoreCollision(const Collider* a, const Collider* b) const;
    // The pair test of scene queries: the colliders the shapes' filter words name.
    bool GetIgnoreCollision(const physicssdk::FilterData& a, const physicssdk::FilterData& b) const;
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    void ForgetCollider(const Collider& collider);

    // Bodies join depth list `depth` (63 and deeper share list 63) so that
    // poses are written parents first.
    void AddBody(int depth, SimulatedBodyNode& node);
    List<RigidbodyInterpolationInfo>& GetInterpolationList() { return m_InterpolationList; }
    void WakeUpScene();
    // After a world is destroyed: a world left without actors is made anew
    // (with the current adaptive-force setting), materials and settings
    // applied again.
    static void RecreateScene();
    // Takes the world's reports and sets up the default material; services
    // made after the manager call it.
    void BindToDynamicsScene();

    // False while physics writes poses to transforms: the bodies' own
    // transform handlers ignore those changes.
    bool IsTransformMessageEnabled() const { return m_TransformMessageEnabled; }
    void SetTransformMessageEnabled(bool enable);

    // The player-loop work.
    void FixedUpdate();
    void Update();
    // t: time since the latest fixed step.
    void Interpolate(float t, float fixedDeltaTime);
    void ResetInterpolatedTransformPosition();
    double GetSimulationTime() const { return m_SimulationTime; }

    void GetPerformanceStats(PhysicsStats& stats) const;

    // Scene queries; see PhysicsQuery.
    Norvo::PhysicsQuery& GetPhysicsQuery() { return m_Query; }
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& outHit, int layerMask, QueryTriggerInteraction triggers)
    {
        return m_Query.Raycast(ray, maxDistance, outHit, layerMask, triggers);
    }
    bool RaycastTest(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers)
    {
        return m_Query.RaycastTest(ray, maxDistance, layerMask, triggers);
    }
    const dynamic_array<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers)
    {
        return m_Query.RaycastAll(ray, maxDistance, layerMask, triggers);
    }
    int RaycastNonAlloc(const Ray& ray, RaycastHit* buffer, int capacity, float maxDistance, int layerMask,
                        QueryTriggerInteraction triggers)
    {
        return m_Query.RaycastNonAlloc(ray, buffer, capacity, maxDistance, layerMask, triggers);
    }
    bool CapsuleCast(const Vector3f& p1, const Vector3f& p2, float radius, const Vector3f& direction, float maxDistance,
                     RaycastHit& outHit, int layerMask, QueryTriggerInteraction triggers)
    {
        return m_Query.CapsuleCast(p1, p2, radius, direction, maxDistance, outHit, layerMask, triggers);
    }
    const dynamic_array<RaycastHit>& CapsuleCastAll(const Vector3f& p1, const Vector3f& p2, float radius, const Vector3f& direction,
                                                    float maxDistance, int layerMask, QueryTriggerInteraction triggers)
    {
        return m_Query.CapsuleCastAll(p1, p2, radius, direction, maxDistance, layerMask, triggers);
    }
    int CapsuleCastNonAlloc(const Vector3f& p1, const Vector3f& p2, float radius, const Vector3f& direction, RaycastHit* buffer,
                            int capacity, float maxDistance, int layerMask, QueryTriggerInteraction triggers)
    {
        return m_Query.CapsuleCastNonAlloc(p1, p2, radius, direction, buffer, capacity, maxDistance, layerMask, triggers);
    }
    bool BoxCast(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& direction, const Quaternionf& orientation,
                 float maxDistance, RaycastHit& outHit, int layerMask, QueryTriggerInteraction triggers)
    {
        return m_Query.BoxCast(center, halfExtents, direction, orientation, maxDistance, outHit, layerMask, triggers);
    }
    const dynamic_array<RaycastHit>& BoxCastAll(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& direction,
                                                const Quaternionf& orientation, float maxDistance, int layerMask,
                                                QueryTriggerInteraction triggers)
    {
        return m_Query.BoxCastAll(center, halfExtents, direction, orientation, maxDistance, layerMask, triggers);
    }
    int BoxCastNonAlloc(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& direction, RaycastHit* buffer,
                        int capacity, const Quaternionf& orientation, float maxDistance, int layerMask,
                        QueryTriggerInteraction triggers)
    {
        return m_Query.BoxCastNonAlloc(center, halfExtents, direction, buffer, capacity, orientation, maxDistance, layerMask,
                                       triggers);
    }
    const dynamic_array<Collider*>& OverlapSphere(const Vector3f& center, float radius, int layerMask,
                                                  QueryTriggerInteraction triggers)
    {
        return m_Query.OverlapSphere(center, radius, layerMask, triggers);
    }
    int OverlapSphereNonAlloc(const Vector3f& center, float radius, Collider** buffer, int capacity, int layerMask,
                              QueryTriggerInteraction triggers)
    {
        return m_Query.OverlapSphereNonAlloc(center, radius, buffer, capacity, layerMask, triggers);
    }
    const dynamic_array<Collider*>& OverlapBox(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& orientation,
                                               int layerMask, QueryTriggerInteraction triggers)
    {
        return m_Query.OverlapBox(center, halfExtents, orientation, layerMask, triggers);
    }
    int OverlapBoxNonAlloc(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& orientation, Collider** buffer,
                           int capacity, int layerMask, QueryTriggerInteraction triggers)
    {
        return m_Query.OverlapBoxNonAlloc(center, halfExtents, orientation, buffer, capacity, layerMask, triggers);
    }
    bool SphereTest(const Vector3f& center, float radius, int layerMask, QueryTriggerInteraction triggers)
    {
        return m_Query.SphereTest(center, radius, layerMask, triggers);
    }
    bool CapsuleTest(const Vector3f& p1, const Vector3f& p2, float radius, int layerMask, QueryTriggerInteraction triggers)
    {
        return m_Query.CapsuleTest(p1, p2, radius, layerMask, triggers);
    }
    bool BoxTest(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& orientation, int layerMask,
                 QueryTriggerInteraction triggers)
    {
        return m_Query.BoxTest(center, halfExtents, orientation, layerMask, triggers);
    }
    bool SweepRigidbodyTest(physicssdk::RigidBody& actor, const Vector3f& direction, float maxDistance, RaycastHit& outHit,
                            int layerMask, QueryTriggerInteraction triggers)
    {
        return m_Query.SweepRigidbodyTest(actor, direction, maxDistance, outHit, layerMask, triggers);
    }
    const dynamic_array<RaycastHit>& SweepRigidbodyTestAll(physicssdk::RigidBody& actor, const Vector3f& direction,
                                                           float maxDistance, int layerMask, QueryTriggerInteraction triggers)
    {
        return m_Query.SweepRigidbodyTestAll(actor, direction, maxDistance, layerMask, triggers);
    }

    // The layer's material with the lowest live slot: every shape without a
    // material of its own uses it. The hole material is the first one made,
    // so it is that material.
    static physicssdk::Material* GetDefaultPxMaterial();
    static physicssdk::Material* s_HoleMaterial;
    static physicssdk::Material* s_WheelMaterial;

    // A collider that could not make its shape: logged, with the collider's
    // instance ID, at the start of the next fixed step. A collider holds one
    // such error at most: a newer one replaces it, so a collider that retries
    // on every move while no step runs does not grow the list.
    void QueueColliderError(int instanceID, const std::string& message);
    // The collider made its shape or let it go: its error is no longer true.
    void ForgetColliderError(int instanceID);

    // The world's reports of one step, recorded during the fetch.
    void onConstraintBreak(physicssdk::ConstraintInfo* constraints, uint32_t count) override;
    void onWake(physicssdk::Actor**, uint32_t) override {}
    void onSleep(physicssdk::Actor**, uint32_t) override {}
    void onContact(const physicssdk::ContactPairHeader& header, const physicssdk::ContactPair* pairs, uint32_t count) override;
    void onTrigger(physicssdk::TriggerPair* pairs, uint32_t count) override;
    PhysicsReports& GetReports() { return m_Reports; }
    // The report steps of a fixed step, with immediate destruction held off.
    void ProcessReports();

private:
    void ApplyLoadedSolverSettings(float sleepThreshold, float contactOffset, int solverIterations);
    void RefilterLayers(int layer1, int layer2);
    void LogPendingColliderErrors();
    void WriteBackPoses(physicssdk::Scene& scene);
    void WriteBackEveryListedBody();

    struct PendingColliderError
    {
        int instanceID;
        std::string message;
    };

    Vector3f m_Gravity;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    float m_BounceThreshold;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    int m_SolverIterationCount;
    bool m_QueriesHitTriggers;
    bool m_EnableAdaptiveForce;
    std::vector<uint32_t> m_LayerCollisionMatrix;

    bool m_TransformMessageEnabled;
    List<RigidbodyInterpolationInfo> m_InterpolationList;
    List<SimulatedBodyNode> m_DepthLists[kMaxDepth];
    uint64_t m_BodiesAdded = 0;
    // The awake bodies of a step with their write-back order: kept between
    // steps so that the write-back allocates nothing.
    std::vector<std::pair<uint64_t, SimulatedBody*>> m_AwakeBodies;
    double m_SimulationTime;
    std::map<const Collider*, std::vector<const Collider*> > m_IgnoredPairs;
    std::vector<PendingColliderError> m_PendingColliderErrors;
    PhysicsReports m_Reports;
    Norvo::PhysicsQuery m_Query;
};

// The physics services and the one simulated world: null when the services
// could not start ("Couldn't load physics"); then every physics operation
// does nothing. A host that did not start them at its start-up (the test
// host) gets them on the first call.
physicssdk::Sdk* GetPhysicsSdk();
physicssdk::Scene* GetDynamicsScene();
// The same without starting anything: what the manager and materials read.
physicssdk::Sdk* PhysicsSdkIfStarted();
physicssdk::Scene* DynamicsSceneIfStarted();

PhysicsManager& GetPhysicsManager();
// Null while no physics manager is loaded.
PhysicsManager* GetPhysicsManagerPtr();

void RegisterClass_PhysicsManager();

// Particle collision jobs read the world between the two particle slots of
// the player loop: every main-thread write to the world waits for them first.
void SyncParticleJobsBeforeWorldWrite();
