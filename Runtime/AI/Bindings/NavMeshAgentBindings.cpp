// The agent's internal calls: field reads and one member call each. An agent
// outside the crowd is the members' business: they log and answer neutral
// values. Path arguments are checked before the agent is looked at.
#include "Runtime/AI/Bindings/NavMeshBindings.h"
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/NavMeshHit.h"
#include "Runtime/AI/Internal/NavMeshPath.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

using namespace bindings;

namespace
{
    BindingSite AgentSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("NavMeshAgent"), line}; }

#define AGENT_MAIN_THREAD(member) CheckMainThread(member, AgentSite(__LINE__))

    NavMeshAgent& AgentOf(MonoObject* self) { return InstanceOrRaise<NavMeshAgent>(self); }

    // The destination setter ignores whether a path could be asked for.
    void NavMeshAgent_CUSTOM_INTERNAL_set_destination(MonoObject* self, const Vector3f* target)
    {
        AGENT_MAIN_THREAD("INTERNAL_set_destination");
        AgentOf(self).SetDestination(*target);
    }

    // The older name and the newer one share the one mask.
#define AGENT_MASK(Prop, prop)                                                                                         \
    int NavMeshAgent_Get_Custom_Prop##Prop(MonoObject* self)                                                           \
    {                                                                                                                  \
        AGENT_MAIN_THREAD("get_" #prop);                                                                               \
        return int(AgentOf(self).GetAreaMask());                                                                       \
    }                                                                                                                  \
    void NavMeshAgent_Set_Custom_Prop##Prop(MonoObject* self, int value)                                               \
    {                                                                                                                  \
        AGENT_MAIN_THREAD("set_" #prop);                                                                               \
        AgentOf(self).SetAreaMask(uint32_t(value));                                                                    \
    }
    AGENT_MASK(WalkableMask, walkableMask)
    AGENT_MASK(AreaMask, areaMask)
#undef AGENT_MASK

    unsigned char NavMeshAgent_Get_Custom_PropIsOnNavMesh(MonoObject* self)
    {
        AGENT_MAIN_THREAD("get_isOnNavMesh");
        return ToBool(AgentOf(self).GetAgentHandle().index != -1);
    }

    // Off-mesh links.
    OffMeshLinkData NavMeshAgent_CUSTOM_GetCurrentOffMeshLinkDataInternal(MonoObject* self)
    {
        AGENT_MAIN_THREAD("GetCurrentOffMeshLinkDataInternal");
        OffMeshLinkData data;
        AgentOf(self).GetCurrentOffMeshLinkData(&data);
        return data;
    }
    OffMeshLinkData NavMeshAgent_CUSTOM_GetNextOffMeshLinkDataInternal(MonoObject* self)
    {
        AGENT_MAIN_THREAD("GetNextOffMeshLinkDataInternal");
        OffMeshLinkData data;
        AgentOf(self).GetNextOffMeshLinkData(&data);
        return data;
    }

    // Paths: a null or freed path object raises before the agent is resolved.
    unsigned char NavMeshAgent_CUSTOM_SetPath(MonoObject* self, MonoObject* path)
    {
        AGENT_MAIN_THREAD("SetPath");
        const NavMeshPath& native = IntPtrFieldOrRaise<NavMeshPath>(path);
        return ToBool(AgentOf(self).SetPath(&native));
    }
    void NavMeshAgent_CUSTOM_CopyPathTo(MonoObject* self, MonoObject* path)
    {
        AGENT_MAIN_THREAD("CopyPathTo");
        NavMeshPath& native = IntPtrFieldOrRaise<NavMeshPath>(path);
        AgentOf(self).CopyPath(&native);
    }
    unsigned char NavMeshAgent_CUSTOM_INTERNAL_CALL_CalculatePathInternal(MonoObject* self, const Vector3f* target, MonoObject* path)
    {
        AGENT_MAIN_THREAD("INTERNAL_CALL_CalculatePathInternal");
        NavMeshPath& native = IntPtrFieldOrRaise<NavMeshPath>(path);
        return ToBool(AgentOf(self).CalculatePolygonPath(*target, &native) > 0);
    }

    // Area costs under both names.
#define AGENT_COST(Cost)                                                              \
    void NavMeshAgent_CUSTOM_Set##Cost(MonoObject* self, int area, float cost)        \
    {                                                                                 \
        AGENT_MAIN_THREAD("Set" #Cost);                                               \
        AgentOf(self).SetAreaCost((unsigned int)area, cost);                          \
    }                                                                                 \
    float NavMeshAgent_CUSTOM_Get##Cost(MonoObject* self, int area)                   \
    {                                                                                 \
        AGENT_MAIN_THREAD("Get" #Cost);                                               \
        return AgentOf(self).GetAreaCost((unsigned int)area);                         \
    }
    AGENT_COST(LayerCost)
    AGENT_COST(AreaCost)
#undef AGENT_COST

#undef AGENT_MAIN_THREAD

#define AGENT_CALL(name, function) NORVO_ICALL("NorvoEngine.NavMeshAgent::" name, function)
#define AGENT_PROP(prop, Prop) AGENT_CALL("get_" #prop, NavMeshAgent_Get_Custom_Prop##Prop), AGENT_CALL("set_" #prop, NavMeshAgent_Set_Custom_Prop##Prop)
#define AGENT_ROW(name, call)                                                                                          \
    NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::" name, NORVO_BINDINGS_UNIT("NavMeshAgent"), call)
    // The getters read the field; the setters go through the member, which
    // clamps and hands the crowd the new block.
#define AGENT_ROW_PROP(prop, Getter, Setter)                                                                           \
    AGENT_ROW("get_" #prop, Get<&NavMeshAgent::Getter>), AGENT_ROW("set_" #prop, Set<&NavMeshAgent::Setter>)
    const ICallEntry kNavMeshAgentCalls[] = {
        AGENT_ROW("INTERNAL_CALL_SetDestination", Invoke<&NavMeshAgent::SetDestination>),
        AGENT_ROW("INTERNAL_get_destination", Get<&NavMeshAgent::GetDestination>),
        AGENT_CALL("INTERNAL_set_destination", NavMeshAgent_CUSTOM_INTERNAL_set_destination),
        AGENT_ROW_PROP(stoppingDistance, GetStoppingDistance, SetStoppingDistance),
        AGENT_ROW("INTERNAL_get_velocity", Get<&NavMeshAgent::GetVelocity>),
        AGENT_ROW("INTERNAL_set_velocity", Set<&NavMeshAgent::SetVelocity>),
        AGENT_ROW("INTERNAL_get_nextPosition", Get<&NavMeshAgent::GetPosition>),
        AGENT_ROW("INTERNAL_set_nextPosition", Set<&NavMeshAgent::SetPosition>),
        AGENT_ROW("INTERNAL_get_steeringTarget", Get<&NavMeshAgent::GetSteeringTarget>),
        AGENT_ROW("INTERNAL_get_desiredVelocity", Get<&NavMeshAgent::GetDesiredVelocity>),
        AGENT_ROW("get_remainingDistance", Get<&NavMeshAgent::GetRemainingDistance>),
        AGENT_ROW_PROP(baseOffset, GetBaseOffset, SetBaseOffset),
        AGENT_ROW("get_isOnOffMeshLink", Get<&NavMeshAgent::IsOnOffMeshLink>),
        AGENT_ROW("ActivateCurrentOffMeshLink", Invoke<&NavMeshAgent::ActivateCurrentOffMeshLink>),
        AGENT_CALL("GetCurrentOffMeshLinkDataInternal", NavMeshAgent_CUSTOM_GetCurrentOffMeshLinkDataInternal),
        AGENT_CALL("GetNextOffMeshLinkDataInternal", NavMeshAgent_CUSTOM_GetNextOffMeshLinkDataInternal),
        AGENT_ROW("CompleteOffMeshLink", Invoke<&NavMeshAgent::CompleteOffMeshLink>),
        AGENT_ROW_PROP(autoTraverseOffMeshLink, GetAutoTraverseOffMeshLink, SetAutoTraverseOffMeshLink),
        AGENT_ROW_PROP(autoBraking, GetAutoBraking, SetAutoBraking),
        AGENT_ROW_PROP(autoRepath, GetAutoRepath, SetAutoRepath),
        AGENT_ROW("get_hasPath", Get<&NavMeshAgent::HasPath>),
        AGENT_ROW("get_pathPending", Get<&NavMeshAgent::PathPending>),
        AGENT_ROW("get_isPathStale", Get<&NavMeshAgent::IsPathStale>),
        AGENT_ROW("get_pathStatus", Get<&NavMeshAgent::GetPathStatus>),
        AGENT_ROW("INTERNAL_get_pathEndPosition", Get<&NavMeshAgent::GetEndPositionOfCurrentPath>),
        AGENT_ROW("INTERNAL_CALL_Warp", Invoke<&NavMeshAgent::Warp>),
        AGENT_ROW("INTERNAL_CALL_Move", Invoke<&NavMeshAgent::Move>),
        AGENT_ROW("StopInternal", Invoke<&NavMeshAgent::Stop>),
        AGENT_ROW("Resume", Invoke<&NavMeshAgent::Resume>),
        AGENT_ROW("ResetPath", Invoke<&NavMeshAgent::ResetPath>),
        AGENT_CALL("SetPath", NavMeshAgent_CUSTOM_SetPath),
        AGENT_CALL("CopyPathTo", NavMeshAgent_CUSTOM_CopyPathTo),
        AGENT_ROW("FindClosestEdge", Invoke<&NavMeshAgent::DistanceToEdge>),
        AGENT_ROW("INTERNAL_CALL_Raycast", Invoke<&NavMeshAgent::Raycast>),
        AGENT_CALL("INTERNAL_CALL_CalculatePathInternal", NavMeshAgent_CUSTOM_INTERNAL_CALL_CalculatePathInternal),
        AGENT_ROW("SamplePathPosition", Invoke<&NavMeshAgent::SamplePathPosition>),
        AGENT_CALL("SetLayerCost", NavMeshAgent_CUSTOM_SetLayerCost),
        AGENT_CALL("GetLayerCost", NavMeshAgent_CUSTOM_GetLayerCost),
        AGENT_CALL("SetAreaCost", NavMeshAgent_CUSTOM_SetAreaCost),
        AGENT_CALL("GetAreaCost", NavMeshAgent_CUSTOM_GetAreaCost),
        AGENT_PROP(walkableMask, WalkableMask),
        AGENT_PROP(areaMask, AreaMask),
        AGENT_ROW_PROP(speed, GetSpeed, SetSpeed),
        AGENT_ROW_PROP(angularSpeed, GetAngularSpeed, SetAngularSpeed),
        AGENT_ROW_PROP(acceleration, GetAcceleration, SetAcceleration),
        // Only the flag: the agent is neither moved nor re-synchronised.
        AGENT_ROW_PROP(updatePosition, GetUpdatePosition, SetUpdatePosition),
        AGENT_ROW_PROP(updateRotation, GetUpdateRotation, SetUpdateRotation),
        AGENT_ROW_PROP(radius, GetRadius, SetRadius),
        AGENT_ROW_PROP(height, GetHeight, SetHeight),
        AGENT_ROW_PROP(obstacleAvoidanceType, GetObstacleAvoidanceType, SetObstacleAvoidanceType),
        AGENT_ROW_PROP(avoidancePriority, GetAvoidancePriority, SetAvoidancePriority),
        AGENT_CALL("get_isOnNavMesh", NavMeshAgent_Get_Custom_PropIsOnNavMesh),
    };
#undef AGENT_ROW_PROP
#undef AGENT_ROW
#undef AGENT_PROP
#undef AGENT_CALL
    static_assert(sizeof(kNavMeshAgentCalls) / sizeof(kNavMeshAgentCalls[0]) == 68, "every call of the agent class");
}

void ExportNavMeshAgentBindings()
{
    RegisterICalls(kNavMeshAgentCalls);
}
