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
    // One named array serves both AgentSite and the table entries made with NORVO_ICALL_OF_AT, so
    // the handwritten calls and the templated ones name the same unit.
    constexpr char kNavMeshAgentUnit[] = NORVO_BINDINGS_UNIT("NavMeshAgent");
    // The line has to come from the caller, since __LINE__ written in here would be the same for
    // each check.
    BindingSite AgentSite(int line)
    {
        return BindingSite{kNavMeshAgentUnit, line};
    }

// A macro rather than a function, so that __LINE__ expands at the place of use: the check in
// SetPath and the one in CopyPathTo carry different lines. Each handwritten call starts with it,
// before self or a path is touched.
#define AGENT_MAIN_THREAD(member) CheckMainThread(member, AgentSite(__LINE__))

    // Turns the script object into its native agent. The result is a reference, so callers test
    // nothing: when there is no native agent behind self, InstanceOrRaise raises and the rest of
    // the handler does not run.
    NavMeshAgent& AgentOf(MonoObject* self) { return InstanceOrRaise<NavMeshAgent>(self); }

    // The destination setter ignores whether a path could be asked for.
    void NavMeshAgent_CUSTOM_INTERNAL_set_destination(MonoObject* self, const Vector3f* target)
    {
        AGENT_MAIN_THREAD("INTERNAL_set_destination");
        // The vector arrives by address, so target must point at a value for the length of the
        // call. The same member is bound through Invoke as INTERNAL_CALL_SetDestination, which is
        // the entry to use when the outcome matters.
        AgentOf(self).SetDestination(*target);
    }

    // Derived from the crowd handle on each call instead of from a flag, so there is no second
    // piece of state to keep in step when the agent joins or leaves the crowd.
    unsigned char NavMeshAgent_Get_Custom_PropIsOnNavMesh(MonoObject* self)
    {
        AGENT_MAIN_THREAD("get_isOnNavMesh");
        // An index of -1 marks an agent without a place in the crowd. Zero counts as a place, so
        // the test is against -1 and not for a positive number: index 0 answers true, -1 answers
        // false.
        return ToBool(AgentOf(self).GetAgentHandle().index != -1);
    }

    // Off-mesh links.
    OffMeshLinkData NavMeshAgent_CUSTOM_GetCurrentOffMeshLinkDataInternal(MonoObject* self)
    {
        AGENT_MAIN_THREAD("GetCurrentOffMeshLinkDataInternal");
        OffMeshLinkData data;
        // The member fills the local, and the script gets whatever stands in it afterwards. No
        // separate sign of failure is passed on, so a caller can judge only by the fields of the
        // struct.
        AgentOf(self).GetCurrentOffMeshLinkData(&data);
        // Goes back by value across the script boundary, so the managed struct has to keep the
        // field order and sizes of the native one; changing one side alone garbles the result.
        return data;
    }
    // Same shape as the call for the current link, including the layout rule for the returned
    // struct, so a change to how one hands back its data belongs in both.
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
        // Resolved in a statement of its own because the order is visible to scripts: with a bad
        // path and a bad agent together, the error is about the path. Folded into the call below,
        // it would be evaluated after AgentOf and the agent's error would come first.
        const NavMeshPath& native = IntPtrFieldOrRaise<NavMeshPath>(path);
        // The native path is passed as a pointer to const and remains owned by the script's path
        // object, which frees it in DestroyNavMeshPath.
        return ToBool(AgentOf(self).SetPath(&native));
    }
    // The opposite direction to SetPath: the agent's path is written into the native object behind
    // the caller's path. That object is changed in place and not replaced, so the script's pointer
    // field stays valid, and the path's own status and corner calls read the new contents.
    void NavMeshAgent_CUSTOM_CopyPathTo(MonoObject* self, MonoObject* path)
    {
        AGENT_MAIN_THREAD("CopyPathTo");
        // Not const here, unlike in SetPath, since the member writes into it. A path that was
        // already destroyed raises at this line, before the agent is asked to write anywhere.
        NavMeshPath& native = IntPtrFieldOrRaise<NavMeshPath>(path);
        AgentOf(self).CopyPath(&native);
    }
    // Calculates a path from the agent to the target into the caller's path object. Nothing in
    // this handler assigns it to the agent; a script that wants it followed passes the same object
    // to SetPath afterwards.
    unsigned char NavMeshAgent_CUSTOM_INTERNAL_CALL_CalculatePathInternal(MonoObject* self, const Vector3f* target, MonoObject* path)
    {
        AGENT_MAIN_THREAD("INTERNAL_CALL_CalculatePathInternal");
        NavMeshPath& native = IntPtrFieldOrRaise<NavMeshPath>(path);
        // The member answers with a number and the script wants yes or no, so only a positive
        // result counts: 4 gives true, while 0 or a negative value gives false. Without the
        // comparison a negative result could read as true.
        return ToBool(AgentOf(self).CalculatePolygonPath(*target, &native) > 0);
    }

#undef AGENT_MAIN_THREAD

    // The getters read the field; the setters go through the member, which
    // clamps and hands the crowd the new block.
    const ICallEntry kNavMeshAgentCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::INTERNAL_CALL_SetDestination", kNavMeshAgentUnit,
                          Invoke<&NavMeshAgent::SetDestination>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::INTERNAL_get_destination", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetDestination>),
        NORVO_ICALL("NorvoEngine.NavMeshAgent::INTERNAL_set_destination", NavMeshAgent_CUSTOM_INTERNAL_set_destination),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_stoppingDistance", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetStoppingDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_stoppingDistance", kNavMeshAgentUnit,
                          Set<&NavMeshAgent::SetStoppingDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::INTERNAL_get_velocity", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::INTERNAL_set_velocity", kNavMeshAgentUnit,
                          Set<&NavMeshAgent::SetVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::INTERNAL_get_nextPosition", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetPosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::INTERNAL_set_nextPosition", kNavMeshAgentUnit,
                          Set<&NavMeshAgent::SetPosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::INTERNAL_get_steeringTarget", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetSteeringTarget>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::INTERNAL_get_desiredVelocity", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetDesiredVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_remainingDistance", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetRemainingDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_baseOffset", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetBaseOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_baseOffset", kNavMeshAgentUnit,
                          Set<&NavMeshAgent::SetBaseOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_isOnOffMeshLink", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::IsOnOffMeshLink>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::ActivateCurrentOffMeshLink", kNavMeshAgentUnit,
                          Invoke<&NavMeshAgent::ActivateCurrentOffMeshLink>),
        NORVO_ICALL("NorvoEngine.NavMeshAgent::GetCurrentOffMeshLinkDataInternal",
                    NavMeshAgent_CUSTOM_GetCurrentOffMeshLinkDataInternal),
        NORVO_ICALL("NorvoEngine.NavMeshAgent::GetNextOffMeshLinkDataInternal",
                    NavMeshAgent_CUSTOM_GetNextOffMeshLinkDataInternal),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::CompleteOffMeshLink", kNavMeshAgentUnit,
                          Invoke<&NavMeshAgent::CompleteOffMeshLink>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_autoTraverseOffMeshLink", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetAutoTraverseOffMeshLink>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_autoTraverseOffMeshLink", kNavMeshAgentUnit,
                          Set<&NavMeshAgent::SetAutoTraverseOffMeshLink>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_autoBraking", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetAutoBraking>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_autoBraking", kNavMeshAgentUnit,
                          Set<&NavMeshAgent::SetAutoBraking>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_autoRepath", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetAutoRepath>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_autoRepath", kNavMeshAgentUnit,
                          Set<&NavMeshAgent::SetAutoRepath>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_hasPath", kNavMeshAgentUnit, Get<&NavMeshAgent::HasPath>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_pathPending", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::PathPending>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_isPathStale", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::IsPathStale>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_pathStatus", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetPathStatus>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::INTERNAL_get_pathEndPosition", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetEndPositionOfCurrentPath>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::INTERNAL_CALL_Warp", kNavMeshAgentUnit,
                          Invoke<&NavMeshAgent::Warp>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::INTERNAL_CALL_Move", kNavMeshAgentUnit,
                          Invoke<&NavMeshAgent::Move>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::StopInternal", kNavMeshAgentUnit, Invoke<&NavMeshAgent::Stop>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::Resume", kNavMeshAgentUnit, Invoke<&NavMeshAgent::Resume>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::ResetPath", kNavMeshAgentUnit, Invoke<&NavMeshAgent::ResetPath>),
        NORVO_ICALL("NorvoEngine.NavMeshAgent::SetPath", NavMeshAgent_CUSTOM_SetPath),
        NORVO_ICALL("NorvoEngine.NavMeshAgent::CopyPathTo", NavMeshAgent_CUSTOM_CopyPathTo),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::FindClosestEdge", kNavMeshAgentUnit,
                          Invoke<&NavMeshAgent::DistanceToEdge>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::INTERNAL_CALL_Raycast", kNavMeshAgentUnit,
                          Invoke<&NavMeshAgent::Raycast>),
        NORVO_ICALL("NorvoEngine.NavMeshAgent::INTERNAL_CALL_CalculatePathInternal",
                    NavMeshAgent_CUSTOM_INTERNAL_CALL_CalculatePathInternal),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::SamplePathPosition", kNavMeshAgentUnit,
                          Invoke<&NavMeshAgent::SamplePathPosition>),
        // The older names and the newer ones share the one cost and mask.
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::SetLayerCost", kNavMeshAgentUnit,
                          Invoke<&NavMeshAgent::SetAreaCost>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::GetLayerCost", kNavMeshAgentUnit,
                          Invoke<&NavMeshAgent::GetAreaCost>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::SetAreaCost", kNavMeshAgentUnit,
                          Invoke<&NavMeshAgent::SetAreaCost>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::GetAreaCost", kNavMeshAgentUnit,
                          Invoke<&NavMeshAgent::GetAreaCost>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_walkableMask", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetAreaMask>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_walkableMask", kNavMeshAgentUnit,
                          Set<&NavMeshAgent::SetAreaMask>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_areaMask", kNavMeshAgentUnit, Get<&NavMeshAgent::GetAreaMask>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_areaMask", kNavMeshAgentUnit, Set<&NavMeshAgent::SetAreaMask>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_speed", kNavMeshAgentUnit, Get<&NavMeshAgent::GetSpeed>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_speed", kNavMeshAgentUnit, Set<&NavMeshAgent::SetSpeed>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_angularSpeed", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetAngularSpeed>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_angularSpeed", kNavMeshAgentUnit,
                          Set<&NavMeshAgent::SetAngularSpeed>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_acceleration", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetAcceleration>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_acceleration", kNavMeshAgentUnit,
                          Set<&NavMeshAgent::SetAcceleration>),
        // Only the flag: the agent is neither moved nor re-synchronised.
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_updatePosition", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetUpdatePosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_updatePosition", kNavMeshAgentUnit,
                          Set<&NavMeshAgent::SetUpdatePosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_updateRotation", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetUpdateRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_updateRotation", kNavMeshAgentUnit,
                          Set<&NavMeshAgent::SetUpdateRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_radius", kNavMeshAgentUnit, Get<&NavMeshAgent::GetRadius>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_radius", kNavMeshAgentUnit, Set<&NavMeshAgent::SetRadius>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_height", kNavMeshAgentUnit, Get<&NavMeshAgent::GetHeight>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_height", kNavMeshAgentUnit, Set<&NavMeshAgent::SetHeight>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_obstacleAvoidanceType", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetObstacleAvoidanceType>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_obstacleAvoidanceType", kNavMeshAgentUnit,
                          Set<&NavMeshAgent::SetObstacleAvoidanceType>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::get_avoidancePriority", kNavMeshAgentUnit,
                          Get<&NavMeshAgent::GetAvoidancePriority>),
        NORVO_ICALL_OF_AT("NorvoEngine.NavMeshAgent::set_avoidancePriority", kNavMeshAgentUnit,
                          Set<&NavMeshAgent::SetAvoidancePriority>),
        NORVO_ICALL("NorvoEngine.NavMeshAgent::get_isOnNavMesh", NavMeshAgent_Get_Custom_PropIsOnNavMesh),
    };
    // Seven handwritten calls and 61 bound straight to members make 68. Adding or dropping an
    // entry stops the build until the number is changed too, which catches a line lost in an edit.
    // It does not catch a misspelt or repeated script name, as only the count is compared.
    static_assert(sizeof(kNavMeshAgentCalls) / sizeof(kNavMeshAgentCalls[0]) == 68, "every call of the agent class");
}

// Called from RegisterModuleICalls_AI along with the module's other four exports. It is the one
// function here visible to other sources, because the handlers and the table sit in an unnamed
// namespace.
void ExportNavMeshAgentBindings()
{
    // Passes the whole array, so a new entry needs no change here. The table has static storage,
    // and its entries therefore stay valid after this returns.
    RegisterICalls(kNavMeshAgentCalls);
}
