// The manager's side toward the navigation components and the frame: the
// three component lists, the off-mesh connections the link components
// keep, and the work of the two player-loop slots.
#include "Runtime/AI/Internal/NavMeshManager.h"

#include "Runtime/AI/Internal/Components/AgentTransformWriteBack.h"
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/Obstacles/NavMeshCarving.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
    ProfilerInformation gManagerMarker("NavMeshManager", kGroupAI);
    ProfilerInformation gObstacleMarker("Components.NavMeshObstacle.Transform", kGroupAI);
    ProfilerInformation gLinkMarker("Components.OffMeshLink.Position", kGroupAI);

    const char kAgentAndObstacle[] =
        "NavMeshAgent and NavMeshObstacle components are active at the same time. This can lead to errorneous behavior.";

    template<class Component>
    bool HasRegistered(const Norvo::Component& beside, ClassIDType classID)
    {
        const Norvo::GameObject* gameObject = beside.GetGameObjectPtr();
        if (gameObject == nullptr)
            return false;
        const Component* other = static_cast<const Component*>(gameObject->QueryComponentImplementation(classID));
        return other != nullptr && other->GetManagerIndex() != -1;
    }

    void WarnAgentAndObstacle(const Norvo::Component& component)
    {
        DebugStringToFile(kAgentAndObstacle, 0, __FILE__, __LINE__, kLogModeWarning,
                          component.GetGameObjectInstanceID());
    }

    // Swaps the last entry into the freed slot and tells it its new slot.
    template<class Entry, class Owner>
    void SwapRemove(dynamic_array<Entry>& list, int& index, Owner owner)
    {
        if (index < 0 || index >= (int)list.size())
        {
            index = -1;
            return;
        }
        const size_t last = list.size() - 1;
        if ((size_t)index != last)
        {
            list[(size_t)index] = list[last];
            owner(list[(size_t)index]).GetManagerIndex() = index;
        }
        list.pop_back();
        index = -1;
    }

    struct AgentOnLink
    {
        int agent;
        uint32_t owner;
    };
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int& index)
{
    index = (int)m_Agents.size();
    m_Agents.push_back(&agent);
    if (HasRegistered<NavMeshObstacle>(agent, NavMeshObstacle::kClassID))
        WarnAgentAndObstacle(agent);
}

void NavMeshManager::UnregisterAgent(int& index)
{
    SwapRemove(m_Agents, index, [](NavMeshAgent* agent) -> NavMeshAgent& { return *agent; });
}

void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle, int& index)
{
    index = (int)m_Obstacles.size();
    m_Obstacles.push_back(ObstacleRecord{&obstacle, -1, -1});
    if (HasRegistered<NavMeshAgent>(obstacle, NavMeshAgent::kClassID))
        WarnAgentAndObstacle(obstacle);
}

void NavMeshManager::UnregisterObstacle(int& index)
{
    if (index >= 0 && index < (int)m_Obstacles.size())
    {
        ObstacleRecord& record = m_Obstacles[(size_t)index];
        if (record.carveHandle != -1 && m_Carving != nullptr)
            m_Carving->RemoveObstacle(record.carveHandle);
        record.carveHandle = -1;
        if (record.crowdHandle != -1 && m_Crowd != nullptr)
        {
            dtCrowdHandle handle(record.crowdHandle);
            m_Crowd->RemoveObstacle(handle);
        }
        record.crowdHandle = -1;
    }
    SwapRemove(m_Obstacles, index, [](ObstacleRecord& record) -> NavMeshObstacle& { return *record.obstacle; });
}

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link, int& index)
{
    index = (int)m_Links.size();
    m_Links.push_back(&link);
}

void NavMeshManager::UnregisterOffMeshLink(int& index)
{
    SwapRemove(m_Links, index, [](OffMeshLink* link) -> OffMeshLink& { return *link; });
}

dtRef NavMeshManager::AddOffMeshConnection(const Vector3f& start, const Vector3f& end, int32_t userID, bool bidirectional,
                                           uint8_t area)
{
    if (m_NavMesh == nullptr || area >= kMaxAreas)
        return 0;
    dtOffMeshConnectionParams params = {};
    std::memcpy(params.startPos, start.GetPtr(), sizeof(params.startPos));
    std::memcpy(params.endPos, end.GetPtr(), sizeof(params.endPos));
    params.radius = m_Params.walkableRadius;
    params.costModifier = -1.0F;
    params.bidirectional = bidirectional ? 1 : 0;
    params.flags = 1u << area;
    params.area = area;
    params.linkType = 0;
    params.userId = (uint32_t)userID;
    return m_NavMesh->addOffMeshConnection(params);
}

void NavMeshManager::RemoveOffMeshConnection(dtRef ref)
{
    if (m_NavMesh != nullptr && ref != 0)
        m_NavMesh->removeOffMeshConnection(ref);
}

void NavMeshManager::SetOffMeshConnectionCostOverride(dtRef ref, float cost)
{
    if (m_NavMesh != nullptr && ref != 0)
        m_NavMesh->setOffMeshConnectionCostModifier(ref, cost);
}

void NavMeshManager::SetOffMeshConnectionActive(dtRef ref, bool active)
{
    if (m_NavMesh == nullptr || ref == 0 || m_NavMesh->getOffMeshConnection(ref) == nullptr)
        return;
    uint32_t flags = 0;
    uint8_t area = 0;
    m_NavMesh->getPolyFlagsAndArea(ref, &flags, &area);
    if ((flags != 0) == active)
        return;
    m_NavMesh->setOffMeshConnectionFlags(ref, active ? 1u << (area & (kMaxAreas - 1)) : 0u);
}

bool NavMeshManager::GetOffMeshConnection(dtRef ref, Vector3f& start, Vector3f& end, float& radius) const
{
    const dtOffMeshConnection* connection =
        m_NavMesh != nullptr && ref != 0 ? m_NavMesh->getOffMeshConnection(ref) : nullptr;
    if (connection == nullptr)
        return false;
    start = Vector3f(connection->endPoints[0].pos);
    end = Vector3f(connection->endPoints[1].pos);
    radius = connection->radius;
    return true;
}

bool NavMeshManager::IsOffMeshConnectionOccupied(dtRef ref) const
{
    return m_Crowd != nullptr && ref != 0 && m_Crowd->IsRefOccupied(ref);
}

void NavMeshManager::NotifyNavMeshCleanup()
{
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->RemoveFromCrowdSystem();
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i].obstacle->OnNavMeshCleanup();
    for (size_t i = 0; i < m_Links.size(); ++i)
        m_Links[i]->OnNavMeshCleanup();
}

void NavMeshManager::NotifyNavMeshAdded()
{
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->OnNavMeshAdded();
}

void NavMeshManager::Update()
{
    UpdateFrame(GetTimeManager().GetDeltaTime());
}

void NavMeshManager::UpdatePostScript()
{
    UpdatePostScriptFrame(GetTimeManager().GetDeltaTime());
}

void NavMeshManager::UpdateFrame(float deltaTime)
{
    if (m_NavMeshQuery == nullptr)
        return;
    ProfilerAutoObject marker(&gManagerMarker, nullptr);
    ApplyCarveResults();

    // Agents crossing a link component's connection follow it when the
    // link re-creates the connection below.
    dynamic_array<AgentOnLink> crossing(kMemTempAlloc);
    for (size_t i = 0; i < m_Agents.size(); ++i)
    {
        const dtRef ref = m_Agents[i]->GetInternalAnimationPolyRef();
        uint32_t owner = 0;
        if (ref != 0 && dtStatusSucceed(m_NavMesh->getOffMeshConnectionUserId(ref, &owner)) && owner != 0)
            crossing.push_back(AgentOnLink{(int)i, owner});
    }

    UpdateOffMeshLinks();

    for (const AgentOnLink& entry : crossing)
    {
        const OffMeshLink* link = PPtr<OffMeshLink>((int)entry.owner);
        if (link != nullptr && link->GetConnection() != 0 && entry.agent < (int)m_Agents.size())
            m_Agents[(size_t)entry.agent]->SetInternalAnimationPolyRef(link->GetConnection());
    }

    UpdateCrowdSystem(deltaTime);
}

void NavMeshManager::UpdateOffMeshLinks()
{
    if (m_Links.empty())
        return;
    ProfilerAutoObject marker(&gLinkMarker, nullptr);
    const bool playing = IsWorldPlaying();
    // A link may re-register others while it updates: walk by index.
    for (size_t i = 0; i < m_Links.size(); ++i)
    {
        if (playing)
            m_Links[i]->UpdateMovedPositions();
        else
            m_Links[i]->UpdatePositions();
    }
}

void NavMeshManager::UpdateCrowdSystem(float deltaTime)
{
    if (deltaTime == 0.0F || m_Agents.empty())
        return;
    if (m_Crowd != nullptr)
        m_Crowd->update(deltaTime);
    WriteBackAgentTransforms(m_Agents, deltaTime);
}

void NavMeshManager::UpdatePostScriptFrame(float deltaTime)
{
    ProfilerAutoObject marker(&gManagerMarker, nullptr);
    UpdateNavMeshObstacles(deltaTime);
    if (m_Carving != nullptr)
    {
        m_Carving->PrepareCarving();
        m_Carving->Carve();
        // While playing the jobs run until the next frame's update.
        if (!IsWorldPlaying())
            m_Carving->ApplyCarveResults();
    }
}

void NavMeshManager::UpdateNavMeshObstacles(float deltaTime)
{
    if (m_Obstacles.empty())
        return;
    ProfilerAutoObject marker(&gObstacleMarker, nullptr);
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
    {
        ObstacleRecord& record = m_Obstacles[i];
        NavMeshObstacle& obstacle = *record.obstacle;
        obstacle.UpdateState(deltaTime);
        const bool carves = obstacle.GetCarving() && !obstacle.IsMoving();
        if (m_Carving != nullptr)
        {
            if (carves && record.carveHandle == -1)
                m_Carving->AddObstacle(obstacle, record.carveHandle);
            else if (!carves && record.carveHandle != -1)
                m_Carving->RemoveObstacle(record.carveHandle);
        }
        if (m_Crowd == nullptr)
            continue;
        // A resting carving obstacle is cut out of the mesh instead.
        dtCrowdHandle handle(record.crowdHandle);
        if (carves && m_Carving != nullptr)
        {
            if (handle.IsValid())
                m_Crowd->RemoveObstacle(handle);
            record.crowdHandle = -1;
            continue;
        }
        if (!handle.IsValid())
        {
            if (!m_Crowd->AddObstacle(handle))
                continue;
            record.crowdHandle = handle.index;
        }
        const Vector3f extents = obstacle.GetWorldExtents();
        Vector3f center;
        Vector3f axes[3];
        obstacle.GetWorldCenterAndAxes(center, axes);
        m_Crowd->SetObstaclePositionAndVelocity(handle, center.GetPtr(), obstacle.GetVelocity().GetPtr());
        if (obstacle.GetShape() != kNavMeshObstacleCapsule)
            m_Crowd->SetObstacleBox(handle, extents.GetPtr(), axes[0].GetPtr(), axes[1].GetPtr(), axes[2].GetPtr());
        else
            m_Crowd->SetObstacleCylinder(handle, extents.GetPtr(), axes[0].GetPtr(), axes[1].GetPtr(), axes[2].GetPtr());
    }
}
