/*
 * Keeps a navigation agent component and its counterpart in the crowd in step. Settings are
 * clamped and pushed to the crowd as one parameter block, and the crowd's position and velocity
 * come back into the transform through UpdateTransformGetMessageMask, while OnTransformChanged
 * carries outside changes the other way. The crowd works with the point on the ground and the
 * transform with a pivot m_BaseOffset above it, so positions are converted on each crossing. An
 * agent can be registered with the manager without being in the crowd; the methods then fall back
 * to the transform, return zero or do nothing.
 */
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"

#include "Runtime/AI/Internal/NavMeshAreas.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/GameObjectRendererBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
    const float kMinimumSize = 0.00001F;
    const float kMaximumSpeed = 1e15F;
    // Compared with a squared speed, so the limit is a speed of about 0.032.
    const float kStillSpeedSquared = 0.001F;
    const float kTwoPi = 6.28318530717958647692F;

    const Vector3f kInfinityVector(Vector3f::infinity, Vector3f::infinity, Vector3f::infinity);

    // Keeps a value only when it is above the floor; NaN takes the floor.
    float AboveOrFloor(float value, float floor)
    {
        return value > floor ? value : floor;
    }

    // The message carries the mask of what changed as its int.
    void OnAgentTransformChanged(void* receiver, int, MessageData& data)
    {
        static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(data.GetData<int>());
    }

    const float* Raw(const Vector3f& v)
    {
        return v.GetPtr();
    }
}

template<class TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    // m_UpdatePosition and m_UpdateRotation are not transferred, so they are true in a new agent
    // whatever was saved.
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    // Stored without the m_ prefix of the other names; renaming it would cut it off from data
    // already saved.
    transfer.Transfer(m_AvoidancePriority, "avoidancePriority");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoBraking, "m_AutoBraking");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    // The three bools take a byte each, so the stream is padded before the next wider value.
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)

NavMeshAgent::NavMeshAgent(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_CachedHeading(Vector3f::infinity), m_RememberedLinkOwner(0), m_RememberedLinkPolygon(0),
      m_ManagerIndex(-1)
{
    Reset();
}

void NavMeshAgent::RegisterClass() { RegisterObjectClass<NavMeshAgent>(kClassConcrete); }

void NavMeshAgent::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnAgentTransformChanged, kMessageParamInt);
}

// Writes the members directly and tells the crowd nothing; the values reach it with the next
// UpdateActiveAgentParameters.
void NavMeshAgent::Reset()
{
    Super::Reset();
    m_Radius = 0.5F;
    m_Height = 2.0F;
    m_BaseOffset = 0.0F;
    m_Speed = 3.5F;
    m_AngularSpeed = 120.0F;
    m_Acceleration = 8.0F;
    m_StoppingDistance = 0.0F;
    m_RememberedLinkOwner = 0;
    m_RememberedLinkPolygon = 0;
    m_ObstacleAvoidanceType = 4;
    m_WalkableMask = 0xFFFFFFFFu;
    m_AvoidancePriority = 50;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    m_UpdatePosition = true;
    m_UpdateRotation = true;
}

void NavMeshAgent::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    // Falls through to the plain defaults when there is no game object or no renderer to measure.
    if (gameObject != nullptr && CalculateLocalAABB(GameObjectRendererBounds(*gameObject), bounds))
    {
        const Vector3f& c = bounds.GetCenter();
        const Vector3f& e = bounds.GetExtent();
        // Sizes are measured from the pivot to the far side of the bounds. Centred bounds with
        // extents 0.5, 1, 0.3 give radius 0.5, height 2 and base offset 1, which puts the pivot
        // one unit above the ground. The setters are used so that the values are clamped and
        // pushed.
        SetRadius(std::max(c.x + e.x, c.z + e.z));
        SetHeight(2.0F * (c.y + e.y));
        SetBaseOffset(c.y + e.y);
        return;
    }
    SetRadius(0.5F);
    SetHeight(2.0F);
    SetBaseOffset(0.0F);
}

// Loaded values may be out of range and are clamped here; an agent already in the crowd also
// receives them.
void NavMeshAgent::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateActiveAgentParameters();
}

void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    m_AvoidancePriority = std::clamp(m_AvoidancePriority, 0, 99);
    // The test against the maximum is false for NaN, which then goes to AboveOrFloor and becomes
    // 0.
    m_Speed = m_Speed > kMaximumSpeed ? kMaximumSpeed : AboveOrFloor(m_Speed, 0.0F);
    m_StoppingDistance = AboveOrFloor(m_StoppingDistance, 0.0F);
    m_Acceleration = AboveOrFloor(m_Acceleration, 0.0F);
    m_AngularSpeed = AboveOrFloor(m_AngularSpeed, 0.0F);
    m_Height = std::max(m_Height, kMinimumSize);
    m_Radius = std::max(m_Radius, kMinimumSize);
}

dtCrowd* NavMeshAgent::GetCrowd() const
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetCrowd() : nullptr;
}

// Null means the agent is not in the crowd, and callers use that to choose their fallback.
const dtCrowdAgent* NavMeshAgent::GetInternalAgent() const
{
    const dtCrowd* crowd = GetCrowd();
    return crowd != nullptr && InCrowdSystem() ? crowd->getAgent(m_AgentHandle) : nullptr;
}

// Needs a game object with a transform, as neither pointer is tested.
Transform& NavMeshAgent::GetAgentTransform() const
{
    return *GetGameObjectPtr()->GetTransformPtr();
}

// The agent stays registered even if the crowd does not take it; OnNavMeshAdded makes the attempt
// again.
void NavMeshAgent::AddToManager()
{
    GetNavMeshManager().RegisterAgent(*this, m_ManagerIndex);
    AddToCrowdSystem();
}

// Undoes AddToManager in reverse order. The index is -1 for an agent that was never registered.
void NavMeshAgent::RemoveFromManager()
{
    RemoveFromCrowdSystem();
    if (m_ManagerIndex != -1)
        GetNavMeshManager().UnregisterAgent(m_ManagerIndex);
}

// Does nothing outside play, for a disabled agent or for one already in the crowd, so it can be
// called again freely. A missing mesh or a start too far from it gives a warning and leaves the
// agent outside.
void NavMeshAgent::AddToCrowdSystem()
{
    if (!IsWorldPlaying() || !GetEnabled() || InCrowdSystem())
        return;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr || manager->GetNavMesh() == nullptr || manager->GetCrowd() == nullptr)
    {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    // The offset is applied in local space, so scale counts: a base offset of 1 under a y scale of
    // 2 puts the ground point 2 units below the pivot.
    const Vector3f ground = GetAgentTransform().TransformPoint(Vector3f(0.0F, -m_BaseOffset, 0.0F));
    const dtCrowdAgentParams params = FillAgentParams();
    dtCrowd& crowd = *manager->GetCrowd();
    if (!crowd.addAgent(m_AgentHandle, Raw(ground), &params))
    {
        // Back to an empty handle, so the failed agent counts as outside the crowd and a later
        // attempt is not skipped.
        m_AgentHandle = dtCrowdHandle();
        DebugStringToFile("Failed to create agent because it is not close enough to the NavMesh", 0, __FILE__, __LINE__,
                          kLogModeWarning, GetInstanceID());
        return;
    }
    // Infinity marks the heading as unknown; UpdateRotation then reads it from the transform.
    m_CachedHeading = Vector3f::infinity;
    float costs[kMaxAreas];
    const NavMeshAreas* areas = GetNavMeshAreasPtr();
    // Without an area table each area costs 1. The filter belongs to the handle, so it can be
    // filled only after addAgent has succeeded.
    for (int area = 0; area < kMaxAreas; ++area)
        costs[area] = areas != nullptr ? areas->GetAreaCost((unsigned)area) : 1.0F;
    crowd.initializeAgentFilter(m_AgentHandle, costs, kMaxAreas);
}

void NavMeshAgent::RemoveFromCrowdSystem()
{
    if (!InCrowdSystem())
        return;
    // The crowd may be gone already; the handle is cleared in either case so that it cannot refer
    // to a removed agent.
    if (dtCrowd* crowd = GetCrowd())
        crowd->removeAgent(m_AgentHandle);
    m_AgentHandle = dtCrowdHandle();
}

void NavMeshAgent::OnNavMeshAdded()
{
    if (!InCrowdSystem())
        AddToCrowdSystem();
}

// Clamps first, so the crowd never receives a value straight from a setter or a file.
void NavMeshAgent::UpdateActiveAgentParameters()
{
    CheckConsistency();
    PushParameters();
}

// Outside the crowd nothing is lost by returning, as AddToCrowdSystem builds the parameters anew.
void NavMeshAgent::PushParameters()
{
    if (!InCrowdSystem())
        return;
    if (dtCrowd* crowd = GetCrowd())
    {
        const dtCrowdAgentParams params = FillAgentParams();
        crowd->updateAgentParameters(m_AgentHandle, &params);
    }
}

dtCrowdAgentParams NavMeshAgent::FillAgentParams() const
{
    dtCrowdAgentParams params = {};
    // The members are clamped already, but a scale of 0 would still give an empty size, so the
    // scaled result gets the floor again.
    params.radius = AboveOrFloor(CalculateScaledRadius(), kMinimumSize);
    params.height = AboveOrFloor(CalculateScaledHeight(), kMinimumSize);
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    params.stoppingDistance = m_StoppingDistance;
    params.areaMask = m_WalkableMask;
    // The scale is turned round for the crowd: 0 becomes 99, 50 becomes 49 and 99 becomes 0.
    params.avoidancePriority = (uint8_t)(99 - std::clamp(m_AvoidancePriority, 0, 99));
    params.obstacleAvoidanceType = (uint8_t)m_ObstacleAvoidanceType;
    uint8_t flags = 0;
    // Type 0 means no avoidance, so its flag is left out altogether.
    if (m_ObstacleAvoidanceType != 0)
        flags |= kUpdateObstacleAvoidance;
    if (m_AutoTraverseOffMeshLink)
        flags |= kUpdateAutoTraverseOffMeshLinks;
    if (m_AutoBraking)
        flags |= kUpdateAutoBraking;
    if (m_AutoRepath)
        flags |= kUpdateAutoRepath;
    params.updateFlags = flags;
    return params;
}

float NavMeshAgent::CalculateScaledRadius() const
{
    // The wider horizontal axis decides, and mirrored axes count by their size: a scale of -2, 1,
    // 1.5 with radius 0.5 gives 1.
    const Vector3f scale = GetAgentTransform().GetWorldScaleLossy();
    return std::max(std::fabs(scale.x), std::fabs(scale.z)) * m_Radius;
}

float NavMeshAgent::CalculateScaledHeight() const
{
    return std::fabs(GetAgentTransform().GetWorldScaleLossy().y) * m_Height;
}

// Each setter made here stores first and then clamps the whole agent, so SetAvoidancePriority(150)
// ends as 99. The full parameter block is sent each time, not only the changed value.
#define NAV_AGENT_SETTER(Name, Type, Member) \
    void NavMeshAgent::Set##Name(Type value) \
    { \
        Member = value; \
        UpdateActiveAgentParameters(); \
    }

NAV_AGENT_SETTER(Radius, float, m_Radius)
NAV_AGENT_SETTER(Height, float, m_Height)
NAV_AGENT_SETTER(Speed, float, m_Speed)
NAV_AGENT_SETTER(AngularSpeed, float, m_AngularSpeed)
NAV_AGENT_SETTER(Acceleration, float, m_Acceleration)
NAV_AGENT_SETTER(StoppingDistance, float, m_StoppingDistance)
NAV_AGENT_SETTER(AvoidancePriority, int, m_AvoidancePriority)
NAV_AGENT_SETTER(ObstacleAvoidanceType, int, m_ObstacleAvoidanceType)
NAV_AGENT_SETTER(AreaMask, uint32_t, m_WalkableMask)
NAV_AGENT_SETTER(AutoTraverseOffMeshLink, bool, m_AutoTraverseOffMeshLink)
NAV_AGENT_SETTER(AutoBraking, bool, m_AutoBraking)
NAV_AGENT_SETTER(AutoRepath, bool, m_AutoRepath)

#undef NAV_AGENT_SETTER

void NavMeshAgent::SetBaseOffset(float offset)
{
    // The offset is not among the crowd's parameters, so nothing is pushed. Only the transform
    // moves, while the agent keeps its place on the ground.
    m_BaseOffset = offset;
    const dtCrowdAgent* agent = GetInternalAgent();
    if (agent != nullptr && m_UpdatePosition)
        GetAgentTransform().SetPositionWithLocalOffset(Vector3f(agent->position), Vector3f(0.0F, -m_BaseOffset, 0.0F));
}

void NavMeshAgent::SetUpdateRotation(bool on)
{
    // Setting the same value again must not throw away the cached heading.
    if (m_UpdateRotation == on)
        return;
    m_UpdateRotation = on;
    // The transform may have been turned by others in the meantime, so rotation starts again from
    // what it shows.
    if (on)
        m_CachedHeading = Vector3f::infinity;
}

Vector3f NavMeshAgent::GetPosition() const
{
    const dtCrowdAgent* agent = GetInternalAgent();
    if (agent == nullptr)
        return GetAgentTransform().GetPosition();
    // The offset is negative to get from the ground up to the pivot. SetPosition uses the positive
    // one for the way down.
    return GetAgentTransform().TransformPointWithLocalOffset(Vector3f(agent->position), Vector3f(0.0F, -m_BaseOffset, 0.0F));
}

void NavMeshAgent::SetPosition(const Vector3f& position)
{
    dtCrowd* crowd = GetCrowd();
    if (crowd == nullptr || !InCrowdSystem())
        return;
    Transform& transform = GetAgentTransform();
    const Vector3f ground = transform.TransformPointWithLocalOffset(position, Vector3f(0.0F, m_BaseOffset, 0.0F));
    crowd->moveAgent(m_AgentHandle, Raw(ground));
    // The crowd may place the agent elsewhere than asked, so the transform takes the position read
    // back from it and not the argument.
    if (m_UpdatePosition)
        transform.SetPositionWithLocalOffset(Vector3f(crowd->getAgent(m_AgentHandle)->position),
                                             Vector3f(0.0F, -m_BaseOffset, 0.0F));
}

void NavMeshAgent::Move(const Vector3f& offset)
{
    if (!CheckInCrowd("Move"))
        return;
    dtCrowd& crowd = *GetCrowd();
    // The offset is added to the crowd's position, which can differ from the transform's when
    // m_UpdatePosition is off.
    const Vector3f target = Vector3f(crowd.getAgent(m_AgentHandle)->position) + offset;
    crowd.moveAgent(m_AgentHandle, Raw(target));
    if (m_UpdatePosition)
        GetAgentTransform().SetPositionWithLocalOffset(Vector3f(crowd.getAgent(m_AgentHandle)->position),
                                                       Vector3f(0.0F, -m_BaseOffset, 0.0F));
}

bool NavMeshAgent::Warp(const Vector3f& position)
{
    // The agent is taken out and added anew instead of being moved. The transform must be set in
    // between, because AddToCrowdSystem takes its start from there. When the result is false, the
    // transform stays at the new place.
    RemoveFromCrowdSystem();
    GetAgentTransform().SetPosition(position);
    AddToCrowdSystem();
    return InCrowdSystem();
}

Vector3f NavMeshAgent::GetVelocity() const
{
    // This is the velocity the agent achieved; GetDesiredVelocity gives the planned one.
    const dtCrowdAgent* agent = GetInternalAgent();
    return agent != nullptr ? Vector3f(agent->achievedVelocity) : Vector3f::zero;
}

void NavMeshAgent::SetVelocity(const Vector3f& velocity)
{
    if (dtCrowd* crowd = GetCrowd())
        if (InCrowdSystem())
            crowd->updateAgentVelocity(m_AgentHandle, Raw(velocity));
}

Vector3f NavMeshAgent::GetDesiredVelocity() const
{
    const dtCrowdAgent* agent = GetInternalAgent();
    return agent != nullptr ? Vector3f(agent->plannedVelocity) : Vector3f::zero;
}

Vector3f NavMeshAgent::GetSteeringTarget() const
{
    const dtCrowd* crowd = GetCrowd();
    if (crowd == nullptr || !InCrowdSystem())
        return GetAgentTransform().GetPosition();
    Vector3f target;
    crowd->getSteerTarget(m_AgentHandle, target.GetPtr());
    return target;
}

Vector3f NavMeshAgent::GetGroundPosition() const
{
    const dtCrowdAgent* agent = GetInternalAgent();
    if (agent != nullptr)
        return Vector3f(agent->position);
    // The same ground point AddToCrowdSystem would start from.
    return GetAgentTransform().TransformPoint(Vector3f(0.0F, -m_BaseOffset, 0.0F));
}

// Called from jobs, so it writes without sending notices and returns what changed for the caller
// to announce. Outside the crowd it returns 0 and leaves transformOut as it was. With both update
// switches off the result is also 0, though transformOut is set.
int NavMeshAgent::UpdateTransformGetMessageMask(float deltaTime, Transform** transformOut)
{
    const dtCrowdAgent* agent = GetInternalAgent();
    if (agent == nullptr)
        return 0;
    Transform& transform = GetAgentTransform();
    int mask = 0;
    if (m_UpdatePosition)
    {
        transform.SetPositionWithoutNotification(
            transform.TransformPointWithLocalOffset(Vector3f(agent->position), Vector3f(0.0F, -m_BaseOffset, 0.0F)));
        mask |= ::kPositionChanged;
    }
    if (m_UpdateRotation)
    {
        UpdateRotation(transform, deltaTime);
        mask |= ::kRotationChanged;
    }
    *transformOut = &transform;
    return mask;
}

void NavMeshAgent::UpdateRotation(Transform& transform, float deltaTime)
{
    // First call since the heading was marked unknown: start from the transform's own yaw.
    if (m_CachedHeading == Vector3f::infinity)
        m_CachedHeading = QuaternionToEuler(transform.GetRotation(), math::kRotationOrderDefault).y;

    const dtCrowdAgent& agent = *GetInternalAgent();
    const float vx = agent.velocity[0];
    const float vz = agent.velocity[2];
    const float speedSquared = vx * vx + vz * vz;
    // At a near standstill the direction of the velocity means little, so the old heading is kept.
    if (speedSquared > kStillSpeedSquared)
    {
        float turn = std::atan2(vx, vz) - m_CachedHeading;
        // Brings the turn into 0 to two pi and then into plus or minus pi, so the agent turns the
        // short way. From heading 3.0 to -3.0 the difference is -6.0, which becomes about 0.28.
        turn -= kTwoPi * std::floor(turn / kTwoPi);
        if (turn > kTwoPi * 0.5F)
            turn -= kTwoPi;
        // The turn slows down as it nears its goal. At 120 degrees a second the cap is about 2.09
        // radians; with speed 3.5 and 0.1 radians left, 4.5 * 0.1 = 0.45 is smaller and wins.
        const float rate =
            std::min(m_AngularSpeed / 360.0F * kTwoPi, (std::sqrt(speedSquared) + 1.0F) * std::fabs(turn));
        // Never more than what is left, so a long frame cannot swing past the goal.
        const float step = std::min(rate * deltaTime, std::fabs(turn));
        m_CachedHeading += turn < 0.0F ? -step : step;
    }
    const float half = m_CachedHeading * 0.5F;
    // Built from the yaw alone, so any tilt the transform had is replaced.
    transform.SetRotationWithoutNotification(Quaternionf(0.0F, std::sin(half), 0.0F, std::cos(half)));
}

// Handles changes made by others; WriteBackAgentTransforms switches this handler off while it
// sends its own notices.
void NavMeshAgent::OnTransformChanged(int mask)
{
    dtCrowd* crowd = GetCrowd();
    if (crowd == nullptr || !InCrowdSystem())
        return;
    // With m_UpdatePosition off, the transform and the crowd's agent move apart freely, so the
    // change is not passed on.
    if ((mask & ::kPositionChanged) != 0 && m_UpdatePosition)
    {
        const Vector3f ground = GetAgentTransform().TransformPoint(Vector3f(0.0F, -m_BaseOffset, 0.0F));
        crowd->updateAgentPosition(m_AgentHandle, Raw(ground));
    }
    if ((mask & ::kRotationChanged) != 0 && m_UpdateRotation)
        m_CachedHeading = Vector3f::infinity;
    // Radius and height are sent scaled, so a new scale means new parameters.
    if ((mask & ::kScaleChanged) != 0)
        UpdateActiveAgentParameters();
}

// Returns 0 both outside the crowd and when no animation is running, so callers cannot tell the
// two apart.
dtRef NavMeshAgent::GetInternalAnimationPolyRef() const
{
    dtCrowd* crowd = GetCrowd();
    if (crowd == nullptr || !InCrowdSystem())
        return 0;
    const dtCrowdAgentAnimation* animation = crowd->getAgentAnimation(m_AgentHandle);
    return animation != nullptr ? animation->polyRef : 0;
}

void NavMeshAgent::SetInternalAnimationPolyRef(dtRef ref)
{
    if (dtCrowd* crowd = GetCrowd())
        if (InCrowdSystem())
            crowd->setAgentAnimationPolyRef(m_AgentHandle, ref);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(NavMeshAgent)
