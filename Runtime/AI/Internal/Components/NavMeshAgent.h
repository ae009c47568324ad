#pragma once
// The component that walks its game object on the navigation mesh: while
// enabled, active, playing and near the mesh it holds one crowd slot, hands
// the crowd its size, speed and behaviour flags, and has its transform
// follow the crowd's position and heading. Main thread, except the
// write-back the manager runs as jobs.
#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector3.h"

class NavMeshPath;
class Transform;
struct NavMeshHit;

// One off-mesh link as scripts see it; all zero when it names none.
struct OffMeshLinkData
{
    int32_t valid;
    int32_t activated;
    int32_t instanceID;
    int32_t linkType;
    Vector3f startPosition;
    Vector3f endPosition;
};

class NavMeshAgent : public Behaviour
{
    DECLARE_OBJECT_CLASS(NavMeshAgent, Behaviour, 195)
    DECLARE_OBJECT_SERIALIZE()
public:
    NavMeshAgent(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void SmartReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void ThreadedCleanup() {}

    // Crowd membership, driven by the manager too.
    void AddToCrowdSystem();
    void RemoveFromCrowdSystem();
    void OnNavMeshAdded();
    void UpdateActiveAgentParameters();
    bool InCrowdSystem() const { return m_AgentHandle.IsValid(); }
    const dtCrowdHandle& GetAgentHandle() const { return m_AgentHandle; }
    int& GetManagerIndex() { return m_ManagerIndex; }
    int GetManagerIndex() const { return m_ManagerIndex; }

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetBaseOffset() const { return m_BaseOffset; }
    void SetBaseOffset(float offset);
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    float GetAngularSpeed() const { return m_AngularSpeed; }
    void SetAngularSpeed(float speed);
    float GetAcceleration() const { return m_Acceleration; }
    void SetAcceleration(float acceleration);
    float GetStoppingDistance() const { return m_StoppingDistance; }
    void SetStoppingDistance(float distance);
    int GetAvoidancePriority() const { return m_AvoidancePriority; }
    void SetAvoidancePriority(int priority);
    int GetObstacleAvoidanceType() const { return m_ObstacleAvoidanceType; }
    void SetObstacleAvoidanceType(int type);
    uint32_t GetAreaMask() const { return m_WalkableMask; }
    void SetAreaMask(uint32_t mask);
    bool GetAutoTraverseOffMeshLink() const { return m_AutoTraverseOffMeshLink; }
    void SetAutoTraverseOffMeshLink(bool on);
    bool GetAutoBraking() const { return m_AutoBraking; }
    void SetAutoBraking(bool on);
    bool GetAutoRepath() const { return m_AutoRepath; }
    void SetAutoRepath(bool on);
    bool GetUpdatePosition() const { return m_UpdatePosition; }
    void SetUpdatePosition(bool on) { m_UpdatePosition = on; }
    bool GetUpdateRotation() const { return m_UpdateRotation; }
    void SetUpdateRotation(bool on);

    // The block the crowd receives, from the members and the world scale.
    dtCrowdAgentParams FillAgentParams() const;
    float CalculateScaledRadius() const;
    float CalculateScaledHeight() const;

    // Transform coupling and motion.
    Vector3f GetPosition() const;
    void SetPosition(const Vector3f& position);
    void Move(const Vector3f& offset);
    bool Warp(const Vector3f& position);
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetDesiredVelocity() const;
    Vector3f GetSteeringTarget() const;
    Vector3f GetGroundPosition() const;
    // On a job thread: writes this agent's transform without notices and
    // returns the change mask (0, untouched out, outside the crowd).
    int UpdateTransformGetMessageMask(float deltaTime, Transform** transformOut);
    void OnTransformChanged(int mask);

    dtRef GetInternalAnimationPolyRef() const;
    void SetInternalAnimationPolyRef(dtRef ref);

    // Destinations and paths.
    bool SetDestination(const Vector3f& target);
    Vector3f GetDestination() const;
    Vector3f GetEndPositionOfCurrentPath() const;
    float GetRemainingDistance();
    int CalculatePolygonPath(const Vector3f& target, NavMeshPath* path);
    bool SetPath(const NavMeshPath* path);
    void ResetPath();
    void CopyPath(NavMeshPath* path) const;
    int GetPathStatus() const;
    bool PathPending() const;
    bool HasPath() const;
    bool IsPathStale() const;
    bool IsPathValid() const;
    void Stop();
    void Resume();

    // Off-mesh links.
    bool IsOnOffMeshLink() const;
    void CompleteOffMeshLink();
    void ActivateCurrentOffMeshLink(bool activated);
    bool GetCurrentOffMeshLinkData(OffMeshLinkData* data) const;
    bool GetNextOffMeshLinkData(OffMeshLinkData* data) const;

    // Area costs and the polygon under the agent.
    void SetAreaCost(unsigned int area, float cost);
    float GetAreaCost(unsigned int area) const;
    uint32_t GetCurrentPolygonMask() const;

    // Queries from the agent, with its own filter.
    bool DistanceToEdge(NavMeshHit* hit) const;
    bool Raycast(const Vector3f& target, NavMeshHit* hit) const;
    bool SamplePathPosition(int areaMask, float maxDistance, NavMeshHit* hit) const;

private:
    dtCrowd* GetCrowd() const;
    const dtCrowdAgent* GetInternalAgent() const;
    Transform& GetAgentTransform() const;
    void PushParameters();
    void UpdateRotation(Transform& transform, float deltaTime);
    // Logs that the named operation needs the agent in the crowd; false then.
    bool CheckInCrowd(const char* operation) const;

    float m_Radius;
    float m_Height;
    float m_BaseOffset;
    float m_Speed;
    float m_AngularSpeed;
    float m_CachedHeading;
    float m_Acceleration;
    float m_StoppingDistance;
    dtCrowdHandle m_AgentHandle;
    int m_RememberedLinkOwner;
    dtRef m_RememberedLinkPolygon;
    int m_ManagerIndex;
    int m_ObstacleAvoidanceType;
    uint32_t m_WalkableMask;
    int m_AvoidancePriority;
    bool m_AutoTraverseOffMeshLink;
    bool m_AutoBraking;
    bool m_AutoRepath;
    bool m_UpdatePosition;
    bool m_UpdateRotation;
};

void RegisterClass_NavMeshAgent();
