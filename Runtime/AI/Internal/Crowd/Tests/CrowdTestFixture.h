#pragma once
// What the crowd suites share: agent parameters of a person-sized agent and
// a crowd over one flat tile made by the tile builder.
#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/AI/Internal/Crowd/CrowdProximity.h"
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/HeightMesh/HeightMeshQuery.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"

#include <vector>

namespace crowdtest
{
    inline dtCrowdAgentParams AgentParams()
    {
        dtCrowdAgentParams p = {};
        p.radius = 0.5F;
        p.height = 2.0F;
        p.maxAcceleration = 8.0F;
        p.maxSpeed = 3.5F;
        p.stoppingDistance = 0.0F;
        p.areaMask = 0xFFFFFFFFu;
        p.updateFlags = kUpdateObstacleAvoidance;
        return p;
    }

    // Two 4 x 4 islands (x 0..4 and 10..14, z 0..4) in one 20-unit tile,
    // joined by a one-way off-mesh connection from (3.5, 2) to (10.5, 2);
    // returns the connection. The mesh wants NavTestParams(20, 0.2, 1, 0.5).
    inline dtRef AddLinkedIslands(NavTestMesh& holder, dtRef* tile)
    {
        NavTileBuilder builder(0, 0, 20.0F);
        builder.AddSquare(0, 0, 4, 4);
        builder.AddSquare(10, 0, 14, 4);
        builder.ConnectPolygons(false);
        holder.Add(builder, 0, tile);
        dtOffMeshConnectionParams p = {};
        p.startPos[0] = 3.5F;
        p.startPos[2] = 2.0F;
        p.endPos[0] = 10.5F;
        p.endPos[2] = 2.0F;
        p.radius = 0.5F;
        p.costModifier = -1.0F;
        p.flags = 1;
        return holder.mesh->addOffMeshConnection(p);
    }

    // The slice of every active agent and what the per-agent phases read,
    // from the crowd's current active lists.
    inline UpdateCrowdInfo AllAgents(dtCrowd& crowd)
    {
        UpdateCrowdInfo all;
        all.agents = crowd.getAgent(dtCrowdHandle(0));
        all.activeAgents = crowd.getActiveAgentIDs();
        all.activeAgentCount = crowd.getActiveAgentCount();
        return all;
    }

    inline ReadonlyCrowdInfo ReadonlyView(const dtCrowd& crowd)
    {
        ReadonlyCrowdInfo info;
        info.grid = crowd.getGrid();
        info.filters = crowd.getAgentFilter(0);
        info.agents = crowd.getAgent(dtCrowdHandle(0));
        info.obstacles = crowd.GetObstacle(dtCrowdHandle(0));
        info.activeAgents = crowd.getActiveAgentIDs();
        info.activeObstacles = crowd.getActiveObstacleIDs();
        info.activeAgentCount = crowd.getActiveAgentCount();
        info.activeObstacleCount = crowd.getActiveObstacleCount();
        info.avoidancePredictionTime = crowd.avoidancePredictionTime;
        return info;
    }

    // A 20-unit flat tile of 20 x 20 cells and a crowd over it with scale 1:
    // query extents (2, 1.5, 2). Cells have flags 1; the blocked ones
    // (numbered i * 20 + j like Cell) have flags 2 instead.
    struct CrowdFixture
    {
        explicit CrowdFixture(const std::vector<int>& blocked = std::vector<int>()) : holder(NavTestParams(20.0F))
        {
            NavTileBuilder builder(0, 0, 20.0F);
            builder.AddGrid(20, false);
            for (int cell : blocked)
                builder.Polygon(cell).flags = 2;
            builder.ConnectPolygons(true);
            holder.Add(builder, 0, &tile);
            heights.Init(0.5F, 0.2F);
            initialised = crowd.init(4) && crowd.setNavMesh(holder.mesh, &heights, 1.0F, 4096);
        }

        dtCrowdHandle Add(float x, float y, float z, const dtCrowdAgentParams& params = AgentParams())
        {
            const float position[3] = {x, y, z};
            dtCrowdHandle handle;
            crowd.addAgent(handle, position, &params);
            return handle;
        }

        dtRef Cell(int i, int j) const { return tile + (dtRef)(i * 20 + j); }

        NavTestMesh holder;
        dtRef tile = 0;
        HeightMeshQuery heights;
        dtCrowd crowd;
        bool initialised = false;
    };
}
