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

    // Destinations, motion and the path.
    unsigned char NavMeshAgent_CUSTOM_INTERNAL_CALL_SetDestination(MonoObject* self, const Vector3f* target)
    {
        AGENT_MAIN_THREAD("INTERNAL_CALL_SetDestination");
        return ToBool(AgentOf(self).SetDestination(*target));
    }
    void NavMeshAgent_CUSTOM_INTERNAL_set_destination(MonoObject* self, const Vector3f* target)
    {
        AGENT_MAIN_THREAD("INTERNAL_set_destination");
        AgentOf(self).SetDestination(*target);
    }

#define AGENT_VECTOR_GET(prop, Getter)                                                      \
    void NavMeshAgent_CUSTOM_INTERNAL_get_##prop(MonoObject* self, Vector3f* value)         \
    {                                                                                       \
        AGENT_MAIN_THREAD("INTERNAL_get_" #prop);                                           \
        *value = AgentOf(self).Getter();                                                    \
    }
#define AGENT_VECTOR_SET(prop, Setter)                                                      \
    void NavMeshAgent_CUSTOM_INTERNAL_set_##prop(MonoObject* self, const Vector3f* value)   \
    {                                                                                       \
        AGENT_MAIN_THREAD("INTERNAL_set_" #prop);                                           \
        AgentOf(self).Setter(*value);                                                       \
    }
    AGENT_VECTOR_GET(destination, GetDestination)
    AGENT_VECTOR_GET(velocity, GetVelocity)
    AGENT_VECTOR_SET(velocity, SetVelocity)
    AGENT_VECTOR_GET(nextPosition, GetPosition)
    AGENT_VECTOR_SET(nextPosition, SetPosition)
    AGENT_VECTOR_GET(steeringTarget, GetSteeringTarget)
    AGENT_VECTOR_GET(desiredVelocity, GetDesiredVelocity)
    AGENT_VECTOR_GET(pathEndPosition, GetEndPositionOfCurrentPath)
#undef AGENT_VECTOR_GET
#undef AGENT_VECTOR_SET

    unsigned char NavMeshAgent_CUSTOM_INTERNAL_CALL_Warp(MonoObject* self, const Vector3f* position)
    {
        AGENT_MAIN_THREAD("INTERNAL_CALL_Warp");
        return ToBool(AgentOf(self).Warp(*position));
    }
    void NavMeshAgent_CUSTOM_INTERNAL_CALL_Move(MonoObject* self, const Vector3f* offset)
    {
        AGENT_MAIN_THREAD("INTERNAL_CALL_Move");
        AgentOf(self).Move(*offset);
    }

    // Plain values: the getter reads the field, the setter goes through the
    // member, which clamps and hands the crowd the new block.
#define AGENT_VALUE(Type, Prop, prop, Getter, Setter, SetterType)                  \
    Type NavMeshAgent_Get_Custom_Prop##Prop(MonoObject* self)                       \
    {                                                                               \
        AGENT_MAIN_THREAD("get_" #prop);                                            \
        return Type(AgentOf(self).Getter());                                        \
    }                                                                               \
    void NavMeshAgent_Set_Custom_Prop##Prop(MonoObject* self, Type value)           \
    {                                                                               \
        AGENT_MAIN_THREAD("set_" #prop);                                            \
        AgentOf(self).Setter(SetterType(value));                                    \
    }
    AGENT_VALUE(float, StoppingDistance, stoppingDistance, GetStoppingDistance, SetStoppingDistance, float)
    AGENT_VALUE(float, BaseOffset, baseOffset, GetBaseOffset, SetBaseOffset, float)
    AGENT_VALUE(float, Speed, speed, GetSpeed, SetSpeed, float)
    AGENT_VALUE(float, AngularSpeed, angularSpeed, GetAngularSpeed, SetAngularSpeed, float)
    AGENT_VALUE(float, Acceleration, acceleration, GetAcceleration, SetAcceleration, float)
    AGENT_VALUE(float, Radius, radius, GetRadius, SetRadius, float)
    AGENT_VALUE(float, Height, height, GetHeight, SetHeight, float)
    AGENT_VALUE(int, ObstacleAvoidanceType, obstacleAvoidanceType, GetObstacleAvoidanceType, SetObstacleAvoidanceType, int)
    AGENT_VALUE(int, AvoidancePriority, avoidancePriority, GetAvoidancePriority, SetAvoidancePriority, int)
    // The older name and the newer one share the one mask.
    AGENT_VALUE(int, WalkableMask, walkableMask, GetAreaMask, SetAreaMask, uint32_t)
    AGENT_VALUE(int, AreaMask, areaMask, GetAreaMask, SetAreaMask, uint32_t)
#undef AGENT_VALUE

#define AGENT_BOOL(Prop, prop, Getter, Setter)                                        \
    unsigned char NavMeshAgent_Get_Custom_Prop##Prop(MonoObject* self)                 \
    {                                                                                  \
        AGENT_MAIN_THREAD("get_" #prop);                                               \
        return ToBool(AgentOf(self).Getter());                                         \
    }                                                                                  \
    void NavMeshAgent_Set_Custom_Prop##Prop(MonoObject* self, unsigned char on)        \
    {                                                                                  \
        AGENT_MAIN_THREAD("set_" #prop);                                               \
        AgentOf(self).Setter(on != 0);                                                 \
    }
    AGENT_BOOL(AutoTraverseOffMeshLink, autoTraverseOffMeshLink, GetAutoTraverseOffMeshLink, SetAutoTraverseOffMeshLink)
    AGENT_BOOL(AutoBraking, autoBraking, GetAutoBraking, SetAutoBraking)
    AGENT_BOOL(AutoRepath, autoRepath, GetAutoRepath, SetAutoRepath)
    // Only the flag: the agent is neither moved nor re-synchronised.
    AGENT_BOOL(UpdatePosition, updatePosition, GetUpdatePosition, SetUpdatePosition)
    AGENT_BOOL(UpdateRotation, updateRotation, GetUpdateRotation, SetUpdateRotation)
#undef AGENT_BOOL

#define AGENT_STATE(Type, Prop, prop, Expression)                                    \
    Type NavMeshAgent_Get_Custom_Prop##Prop(MonoObject* self)                         \
    {                                                                                 \
        AGENT_MAIN_THREAD("get_" #prop);                                              \
        NavMeshAgent& agent = AgentOf(self);                                          \
        return Expression;                                                            \
    }
    AGENT_STATE(float, RemainingDistance, remainingDistance, agent.GetRemainingDistance())
    AGENT_STATE(unsigned char, IsOnOffMeshLink, isOnOffMeshLink, ToBool(agent.IsOnOffMeshLink()))
    AGENT_STATE(unsigned char, HasPath, hasPath, ToBool(agent.HasPath()))
    AGENT_STATE(unsigned char, PathPending, pathPending, ToBool(agent.PathPending()))
    AGENT_STATE(unsigned char, IsPathStale, isPathStale, ToBool(agent.IsPathStale()))
    AGENT_STATE(int, PathStatus, pathStatus, agent.GetPathStatus())
    AGENT_STATE(unsigned char, IsOnNavMesh, isOnNavMesh, ToBool(agent.GetAgentHandle().index != -1))
#undef AGENT_STATE

#define AGENT_ACTION(name, Member)                                                   \
    void NavMeshAgent_CUSTOM_##name(MonoObject* self)                                 \
    {                                                                                 \
        AGENT_MAIN_THREAD(#name);                                                     \
        AgentOf(self).Member();                                                       \
    }
    AGENT_ACTION(CompleteOffMeshLink, CompleteOffMeshLink)
    AGENT_ACTION(StopInternal, Stop)
    AGENT_ACTION(Resume, Resume)
    AGENT_ACTION(ResetPath, ResetPath)
#undef AGENT_ACTION

    // Off-mesh links.
    void NavMeshAgent_CUSTOM_ActivateCurrentOffMeshLink(MonoObject* self, unsigned char activated)
    {
        AGENT_MAIN_THREAD("ActivateCurrentOffMeshLink");
        AgentOf(self).ActivateCurrentOffMeshLink(activated != 0);
    }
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

    // Queries with the agent's own filter.
    unsigned char NavMeshAgent_CUSTOM_FindClosestEdge(MonoObject* self, NavMeshHit* hit)
    {
        AGENT_MAIN_THREAD("FindClosestEdge");
        return ToBool(AgentOf(self).DistanceToEdge(hit));
    }
    unsigned char NavMeshAgent_CUSTOM_INTERNAL_CALL_Raycast(MonoObject* self, const Vector3f* target, NavMeshHit* hit)
    {
        AGENT_MAIN_THREAD("INTERNAL_CALL_Raycast");
        return ToBool(AgentOf(self).Raycast(*target, hit));
    }
    unsigned char NavMeshAgent_CUSTOM_SamplePathPosition(MonoObject* self, int areaMask, float maxDistance, NavMeshHit* hit)
    {
        AGENT_MAIN_THREAD("SamplePathPosition");
        return ToBool(AgentOf(self).SamplePathPosition(areaMask, maxDistance, hit));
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
    const ICallEntry kNavMeshAgentCalls[] = {
        AGENT_CALL("INTERNAL_CALL_SetDestination", NavMeshAgent_CUSTOM_INTERNAL_CALL_SetDestination),
        AGENT_CALL("INTERNAL_get_destination", NavMeshAgent_CUSTOM_INTERNAL_get_destination),
        AGENT_CALL("INTERNAL_set_destination", NavMeshAgent_CUSTOM_INTERNAL_set_destination),
        AGENT_PROP(stoppingDistance, StoppingDistance),
        AGENT_CALL("INTERNAL_get_velocity", NavMeshAgent_CUSTOM_INTERNAL_get_velocity),
        AGENT_CALL("INTERNAL_set_velocity", NavMeshAgent_CUSTOM_INTERNAL_set_velocity),
        AGENT_CALL("INTERNAL_get_nextPosition", NavMeshAgent_CUSTOM_INTERNAL_get_nextPosition),
        AGENT_CALL("INTERNAL_set_nextPosition", NavMeshAgent_CUSTOM_INTERNAL_set_nextPosition),
        AGENT_CALL("INTERNAL_get_steeringTarget", NavMeshAgent_CUSTOM_INTERNAL_get_steeringTarget),
        AGENT_CALL("INTERNAL_get_desiredVelocity", NavMeshAgent_CUSTOM_INTERNAL_get_desiredVelocity),
        AGENT_CALL("get_remainingDistance", NavMeshAgent_Get_Custom_PropRemainingDistance),
        AGENT_PROP(baseOffset, BaseOffset),
        AGENT_CALL("get_isOnOffMeshLink", NavMeshAgent_Get_Custom_PropIsOnOffMeshLink),
        AGENT_CALL("ActivateCurrentOffMeshLink", NavMeshAgent_CUSTOM_ActivateCurrentOffMeshLink),
        AGENT_CALL("GetCurrentOffMeshLinkDataInternal", NavMeshAgent_CUSTOM_GetCurrentOffMeshLinkDataInternal),
        AGENT_CALL("GetNextOffMeshLinkDataInternal", NavMeshAgent_CUSTOM_GetNextOffMeshLinkDataInternal),
        AGENT_CALL("CompleteOffMeshLink", NavMeshAgent_CUSTOM_CompleteOffMeshLink),
        AGENT_PROP(autoTraverseOffMeshLink, AutoTraverseOffMeshLink),
        AGENT_PROP(autoBraking, AutoBraking),
        AGENT_PROP(autoRepath, AutoRepath),
        AGENT_CALL("get_hasPath", NavMeshAgent_Get_Custom_PropHasPath),
        AGENT_CALL("get_pathPending", NavMeshAgent_Get_Custom_PropPathPending),
        AGENT_CALL("get_isPathStale", NavMeshAgent_Get_Custom_PropIsPathStale),
        AGENT_CALL("get_pathStatus", NavMeshAgent_Get_Custom_PropPathStatus),
        AGENT_CALL("INTERNAL_get_pathEndPosition", NavMeshAgent_CUSTOM_INTERNAL_get_pathEndPosition),
        AGENT_CALL("INTERNAL_CALL_Warp", NavMeshAgent_CUSTOM_INTERNAL_CALL_Warp),
        AGENT_CALL("INTERNAL_CALL_Move", NavMeshAgent_CUSTOM_INTERNAL_CALL_Move),
        AGENT_CALL("StopInternal", NavMeshAgent_CUSTOM_StopInternal),
        AGENT_CALL("Resume", NavMeshAgent_CUSTOM_Resume),
        AGENT_CALL("ResetPath", NavMeshAgent_CUSTOM_ResetPath),
        AGENT_CALL("SetPath", NavMeshAgent_CUSTOM_SetPath),
        AGENT_CALL("CopyPathTo", NavMeshAgent_CUSTOM_CopyPathTo),
        AGENT_CALL("FindClosestEdge", NavMeshAgent_CUSTOM_FindClosestEdge),
        AGENT_CALL("INTERNAL_CALL_Raycast", NavMeshAgent_CUSTOM_INTERNAL_CALL_Raycast),
        AGENT_CALL("INTERNAL_CALL_CalculatePathInternal", NavMeshAgent_CUSTOM_INTERNAL_CALL_CalculatePathInternal),
        AGENT_CALL("SamplePathPosition", NavMeshAgent_CUSTOM_SamplePathPosition),
        AGENT_CALL("SetLayerCost", NavMeshAgent_CUSTOM_SetLayerCost),
        AGENT_CALL("GetLayerCost", NavMeshAgent_CUSTOM_GetLayerCost),
        AGENT_CALL("SetAreaCost", NavMeshAgent_CUSTOM_SetAreaCost),
        AGENT_CALL("GetAreaCost", NavMeshAgent_CUSTOM_GetAreaCost),
        AGENT_PROP(walkableMask, WalkableMask),
        AGENT_PROP(areaMask, AreaMask),
        AGENT_PROP(speed, Speed),
        AGENT_PROP(angularSpeed, AngularSpeed),
        AGENT_PROP(acceleration, Acceleration),
        AGENT_PROP(updatePosition, UpdatePosition),
        AGENT_PROP(updateRotation, UpdateRotation),
        AGENT_PROP(radius, Radius),
        AGENT_PROP(height, Height),
        AGENT_PROP(obstacleAvoidanceType, ObstacleAvoidanceType),
        AGENT_PROP(avoidancePriority, AvoidancePriority),
        AGENT_CALL("get_isOnNavMesh", NavMeshAgent_Get_Custom_PropIsOnNavMesh),
    };
#undef AGENT_PROP
#undef AGENT_CALL
    static_assert(sizeof(kNavMeshAgentCalls) / sizeof(kNavMeshAgentCalls[0]) == 68, "every call of the agent class");
}

void ExportNavMeshAgentBindings()
{
    for (const ICallEntry& entry : kNavMeshAgentCalls)
        scripting_add_internal_call(entry.name, entry.function);
}
