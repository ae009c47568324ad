// The agent's destinations, paths, link traversal, area costs and queries:
// each acts on the agent's crowd slot and corridor, and the ones a script
// may call on an agent outside the crowd say so.
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"

#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshHit.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/NavMeshPath.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // False as soon as one component is NaN or infinite, so such a target can be refused before a
    // path query starts.
    bool IsFiniteVector(const Vector3f& v)
    {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }

    // Fills the four integer fields only; the caller sets both positions, because their source
    // differs between the current link and the next one.
    bool FillLinkFlags(OffMeshLinkData& data, const dtOffMeshConnection& connection)
    {
        data.valid = 1;
        // The connection's flags collapse to 0 or 1, so any non-zero flag value reads as
        // activated.
        data.activated = connection.flags != 0 ? 1 : 0;
        data.instanceID = (int32_t)connection.userId;
        data.linkType = connection.linkType;
        return true;
    }

    // Null when there is no manager, no mesh, or ref is 0; otherwise whatever the mesh returns for
    // ref. GetNextOffMeshLinkData relies on null to step over path polygons that are not links.
    const dtOffMeshConnection* FindConnection(dtRef ref)
    {
        NavMeshManager* manager = GetNavMeshManagerPtr();
        const dtNavMesh* mesh = manager != nullptr ? manager->GetNavMesh() : nullptr;
        return mesh != nullptr && ref != 0 ? mesh->getOffMeshConnection(ref) : nullptr;
    }

    const char kAreaOutOfBounds[] = "Area index out of bounds";

    // Both link getters call this before their first test on the agent, so a false return leaves
    // zeros rather than data from an earlier call.
    void ClearLinkData(OffMeshLinkData& data)
    {
        data.valid = 0;
        data.activated = 0;
        data.instanceID = 0;
        data.linkType = 0;
        data.startPosition = Vector3f::zero;
        data.endPosition = Vector3f::zero;
    }
}

// Gate for operations that report misuse. Once it returns true, callers use GetCrowd() and the
// agent without another null test, so both the handle and the crowd are checked here. Getters that
// may be polled test GetInternalAgent() instead and stay silent.
bool NavMeshAgent::CheckInCrowd(const char* operation) const
{
    if (InCrowdSystem() && GetCrowd() != nullptr)
        return true;
    ErrorString(Format("\"%s\" can only be called on an active agent that has been placed on a NavMesh.", operation));
    return false;
}

bool NavMeshAgent::SetDestination(const Vector3f& target)
{
    if (!CheckInCrowd("SetDestination"))
        return false;
    return GetCrowd()->requestMoveTarget(m_AgentHandle, target.GetPtr());
}

// Outside the crowd each component is infinity and nothing is logged, so a caller can tell this
// from a real target.
Vector3f NavMeshAgent::GetDestination() const
{
    if (GetInternalAgent() == nullptr)
        return Vector3f(Vector3f::infinity, Vector3f::infinity, Vector3f::infinity);
    Vector3f target;
    GetCrowd()->getMoveTarget(m_AgentHandle, target.GetPtr());
    return target;
}

Vector3f NavMeshAgent::GetEndPositionOfCurrentPath() const
{
    // Outside the crowd there is no path; the crowd is not touched.
    const dtCrowdAgent* agent = GetInternalAgent();
    if (agent == nullptr)
        return Vector3f(Vector3f::infinity, Vector3f::infinity, Vector3f::infinity);
    return Vector3f(agent->corridor.getTarget());
}

float NavMeshAgent::GetRemainingDistance()
{
    if (!CheckInCrowd("GetRemainingDistance"))
        return Vector3f::infinity;
    return GetCrowd()->CalculateRemainingPath(m_AgentHandle);
}

// The path starts at the corridor's position and obeys the agent's own filter. The result goes
// into path; the agent keeps following the path it already has.
int NavMeshAgent::CalculatePolygonPath(const Vector3f& target, NavMeshPath* path)
{
    if (!CheckInCrowd("CalculatePolygonPath"))
        return 0;
    if (path == nullptr || !IsFiniteVector(target))
        return 0;
    const dtCrowdAgent& agent = *GetInternalAgent();
    return GetNavMeshManager().CalculatePolygonPath(*path, Vector3f(agent.corridor.getPos()), target,
                                                    *GetCrowd()->getAgentFilter(m_AgentHandle.index));
}

// A null, invalid or empty path is not ignored: it clears the agent's current path and returns
// false. A partial path is accepted and passed on as partial.
bool NavMeshAgent::SetPath(const NavMeshPath* path)
{
    if (!CheckInCrowd("SetPath"))
        return false;
    dtCrowd& crowd = *GetCrowd();
    if (path == nullptr || path->GetStatus() == kPathInvalid || path->GetPolygonCount() == 0)
    {
        crowd.resetAgentPath(m_AgentHandle);
        return false;
    }
    const int count = path->GetPolygonCount();
    crowd.setAgentPath(m_AgentHandle, path->GetSourcePosition().GetPtr(), path->GetTargetPosition().GetPtr(),
                       path->GetPolygonPath(), count, path->GetStatus() == kPathPartial);
    // Success is judged by the result: with polygons 4, 7, 9 this is true only if the corridor now
    // ends in 9. The test above ensures count is not 0, so the index is valid.
    return GetInternalAgent()->corridor.getLastPoly() == path->GetPolygonPath()[count - 1];
}

void NavMeshAgent::ResetPath()
{
    if (CheckInCrowd("ResetPath"))
        GetCrowd()->resetAgentPath(m_AgentHandle);
}

// Outside the crowd the path comes back empty and invalid, with no error logged.
void NavMeshAgent::CopyPath(NavMeshPath* path) const
{
    if (path == nullptr)
        return;
    const dtCrowdAgent* agent = GetInternalAgent();
    if (agent == nullptr)
    {
        path->SetPolygonCount(0);
        path->SetStatus(kPathInvalid);
        return;
    }
    const dtPathCorridor& corridor = agent->corridor;
    const int count = corridor.getPathCount();
    path->SetPolygonCount((size_t)count);
    // The count is read back before copying, since memcpy would otherwise write past storage that
    // did not grow.
    if (path->GetPolygonCount() != count)
    {
        // Storage that cannot grow leaves an empty, invalid path.
        path->SetPolygonCount(0);
        path->SetStatus(kPathInvalid);
        return;
    }
    if (count > 0)
        std::memcpy(path->GetPolygonPath(), corridor.getPath(), sizeof(dtRef) * (size_t)count);
    path->SetSourcePosition(Vector3f(corridor.getPos()));
    path->SetTargetPosition(Vector3f(corridor.getTarget()));
    path->SetStatus((NavMeshPathStatus)GetPathStatus());
}

// Validity is tested first, so a corridor that is partial but no longer valid reports
// kPathInvalid.
int NavMeshAgent::GetPathStatus() const
{
    const dtCrowdAgent* agent = GetInternalAgent();
    if (agent == nullptr || !agent->corridor.isPathValid())
        return kPathInvalid;
    return agent->corridor.isPathPartial() ? kPathPartial : kPathComplete;
}

bool NavMeshAgent::PathPending() const
{
    const dtCrowdAgent* agent = GetInternalAgent();
    return agent != nullptr && (agent->flags & kAgentRequestPending) != 0;
}

bool NavMeshAgent::HasPath() const
{
    return GetInternalAgent() != nullptr && GetCrowd()->hasPath(m_AgentHandle.index);
}

bool NavMeshAgent::IsPathStale() const
{
    const dtCrowdAgent* agent = GetInternalAgent();
    return agent != nullptr && agent->corridor.isPathStale();
}

bool NavMeshAgent::IsPathValid() const
{
    const dtCrowdAgent* agent = GetInternalAgent();
    return agent != nullptr && agent->corridor.isPathValid();
}

// Stop and Resume make the same call with opposite flags. Neither resets the path, which is what
// ResetPath does.
void NavMeshAgent::Stop()
{
    if (CheckInCrowd("Stop"))
        GetCrowd()->stopExplicit(m_AgentHandle, true);
}

void NavMeshAgent::Resume()
{
    if (CheckInCrowd("Resume"))
        GetCrowd()->stopExplicit(m_AgentHandle, false);
}

bool NavMeshAgent::IsOnOffMeshLink() const
{
    const dtCrowdAgent* agent = GetInternalAgent();
    return agent != nullptr && agent->state == kAgentStateOffMeshLink;
}

void NavMeshAgent::CompleteOffMeshLink()
{
    if (CheckInCrowd("CompleteOffMeshLink"))
        GetCrowd()->completeOffMeshLink(m_AgentHandle.index, true);
}

// Both directions need the agent to be on a link at the time of the call. Switching off records
// the link, and switching on uses that record and then clears it.
void NavMeshAgent::ActivateCurrentOffMeshLink(bool activated)
{
    if (!IsOnOffMeshLink())
        return;
    if (!activated)
    {
        // The polygon and its owner are saved before the link is switched off, so that a later
        // call with true can address the same link.
        m_RememberedLinkPolygon = GetInternalAnimationPolyRef();
        uint32_t owner = 0;
        GetNavMeshManager().GetNavMesh()->getOffMeshConnectionUserId(m_RememberedLinkPolygon, &owner);
        m_RememberedLinkOwner = (int)owner;
    }
    // The owner as stored in the connection: live or loadable, of the link class.
    OffMeshLink* link = PPtr<OffMeshLink>(m_RememberedLinkOwner);
    // A link owned by a component is switched through that component; a connection without one is
    // switched directly by its polygon.
    if (link != nullptr)
        link->SetActivated(activated);
    else
        GetNavMeshManager().SetOffMeshConnectionActive(m_RememberedLinkPolygon, activated);
    if (activated)
    {
        m_RememberedLinkOwner = 0;
        m_RememberedLinkPolygon = 0;
    }
}

bool NavMeshAgent::GetCurrentOffMeshLinkData(OffMeshLinkData* data) const
{
    if (data == nullptr)
        return false;
    ClearLinkData(*data);
    if (!IsOnOffMeshLink())
        return false;
    const dtCrowdAgentAnimation* animation = GetCrowd()->getAgentAnimation(m_AgentHandle);
    const dtOffMeshConnection* connection = animation != nullptr ? FindConnection(animation->polyRef) : nullptr;
    if (connection == nullptr)
        return false;
    FillLinkFlags(*data, *connection);
    // The end points come from the agent's running traversal, not from the stored connection.
    data->startPosition = Vector3f(animation->startPosition);
    data->endPosition = Vector3f(animation->endPosition);
    return true;
}

// Reports the first link ahead on the path, if there is one. A path of fewer than two polygons has
// nothing ahead of the agent.
bool NavMeshAgent::GetNextOffMeshLinkData(OffMeshLinkData* data) const
{
    if (data == nullptr)
        return false;
    ClearLinkData(*data);
    const dtCrowdAgent* agent = GetInternalAgent();
    if (agent == nullptr || !agent->corridor.isPathValid() || agent->corridor.getPathCount() < 2)
        return false;
    const dtRef* path = agent->corridor.getPath();
    // The search starts at 1 because the end points are asked for with the polygon before the
    // link, which tells from which side it is entered. For a path 10, 20, 30 where 20 is the link,
    // the pair passed is 10 and 20.
    for (int i = 1; i < agent->corridor.getPathCount(); ++i)
    {
        const dtOffMeshConnection* connection = FindConnection(path[i]);
        if (connection == nullptr)
            continue;
        FillLinkFlags(*data, *connection);
        const dtStatusCode status = GetNavMeshManager().GetNavMesh()->getOffMeshConnectionEndPoints(
            path[i - 1], path[i], data->startPosition.GetPtr(), data->endPosition.GetPtr());
        if (status != kStatusSuccess)
        {
            // The flags are already filled in at this point, so they are cleared again to keep a
            // failed call all zero.
            ClearLinkData(*data);
            return false;
        }
        return true;
    }
    return false;
}

void NavMeshAgent::SetAreaCost(unsigned int area, float cost)
{
    if (!CheckInCrowd("SetAreaCost"))
        return;
    // The index is unsigned, so a negative value from a caller turns into a huge one and is
    // refused by this single test.
    if (area >= (unsigned)kMaxAreas)
    {
        ErrorString(kAreaOutOfBounds);
        return;
    }
    GetCrowd()->updateAgentFilterCost(m_AgentHandle.index, (int)area, cost);
}

float NavMeshAgent::GetAreaCost(unsigned int area) const
{
    if (!CheckInCrowd("GetAreaCost"))
        return 0.0F;
    if (area >= (unsigned)kMaxAreas)
    {
        ErrorString(kAreaOutOfBounds);
        return 0.0F;
    }
    return GetCrowd()->getAgentFilter(m_AgentHandle.index)->getAreaCost((int)area);
}

// While the agent crosses a link, the link's polygon is used instead of the corridor's first one.
// The result is 0 without an agent, mesh or polygon.
uint32_t NavMeshAgent::GetCurrentPolygonMask() const
{
    const dtCrowdAgent* agent = GetInternalAgent();
    const dtNavMesh* mesh = GetNavMeshManager().GetNavMesh();
    if (agent == nullptr || mesh == nullptr)
        return 0;
    const dtRef polygon = agent->state == kAgentStateOffMeshLink ? GetInternalAnimationPolyRef()
                                                                 : agent->corridor.getFirstPoly();
    return polygon != 0 ? mesh->getPolyFlags(polygon) : 0;
}

bool NavMeshAgent::DistanceToEdge(NavMeshHit* hit) const
{
    if (!CheckInCrowd("DistanceToEdge") || hit == nullptr)
        return false;
    return GetNavMeshManager().DistanceToEdge(*hit, Vector3f(GetInternalAgent()->corridor.getPos()),
                                              *GetCrowd()->getAgentFilter(m_AgentHandle.index));
}

bool NavMeshAgent::Raycast(const Vector3f& target, NavMeshHit* hit) const
{
    if (!CheckInCrowd("Raycast") || hit == nullptr)
        return false;
    return GetNavMeshManager().Raycast(*hit, Vector3f(GetInternalAgent()->corridor.getPos()), target,
                                       *GetCrowd()->getAgentFilter(m_AgentHandle.index));
}

// Walks the agent's upcoming corners leg by leg, casting a ray along each, until a ray is stopped
// or maxDistance is used up. True means the walk was stopped early.
bool NavMeshAgent::SamplePathPosition(int areaMask, float maxDistance, NavMeshHit* hit) const
{
    if (!CheckInCrowd("SamplePathPosition") || hit == nullptr)
        return false;
    const dtCrowdAgent& agent = *GetInternalAgent();
    // Written as a negated comparison so that NaN also ends here, along with zero and negative
    // distances.
    if (!(maxDistance > 0.0F) || agent.cornerCount <= 0)
    {
        hit->position = Vector3f(agent.position);
        hit->normal = Vector3f::zero;
        hit->distance = 0.0F;
        hit->mask = GetCurrentPolygonMask();
        hit->hit = 0;
        return false;
    }
    // Works on a copy, so narrowing the mask for this query leaves the crowd's filter as it was.
    dtQueryFilter filter = *GetCrowd()->getAgentFilter(m_AgentHandle.index);
    // The mask can only remove areas: include flags 7 with areaMask 5 give 5, and areaMask -1
    // keeps them all.
    filter.setIncludeFlags(filter.getIncludeFlags() & (uint32_t)areaMask);
    Vector3f from(agent.corridor.getPos());
    const dtRef first = agent.corridor.getFirstPoly();
    const dtNavMesh* mesh = GetNavMeshManager().GetNavMesh();
    const uint32_t firstFlags = first != 0 && mesh != nullptr ? mesh->getPolyFlags(first) : 0;
    // A start polygon the narrowed filter excludes counts as a hit at distance 0. Having no
    // polygon or no mesh gives flags of 0 and ends here too.
    if ((firstFlags & filter.getIncludeFlags()) == 0)
    {
        hit->position = from;
        hit->normal = Vector3f::zero;
        hit->distance = 0.0F;
        hit->mask = GetCurrentPolygonMask();
        hit->hit = 1;
        return true;
    }
    float travelled = 0.0F;
    const int corners = std::min(agent.cornerCount, kCrowdMaxCorners);
    for (int i = 0; i < corners; ++i)
    {
        const Vector3f corner(agent.cornerPositions[i]);
        const float length = Magnitude(corner - from);
        const float left = maxDistance - travelled;
        const bool last = length >= left;
        // The last leg is cut to the distance left. With maxDistance 5 and legs of 3 and 4, the
        // second has 2 left and ends halfway to its corner. Here length is at least left, which is
        // above 0, so the division is sound.
        const Vector3f end = last ? from * (1.0F - left / length) + corner * (left / length) : corner;
        if (GetNavMeshManager().Raycast(*hit, from, end, filter))
        {
            // The ray measures from the start of its own leg, so the earlier legs are added: a
            // stop 1 into the second leg, after a first of 3, gives 4.
            hit->distance += travelled;
            return true;
        }
        if (last)
        {
            hit->distance = maxDistance;
            return false;
        }
        from = corner;
        travelled += length;
    }
    // Reached when the corners run out before maxDistance, as with legs of 3 and 4 and a limit of
    // 10, and no ray was stopped.
    return false;
}
