#pragma once
// What the crowd suites share: agent parameters of a person-sized agent and
// a crowd over one flat tile made by the tile builder.
#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/AI/Internal/HeightMesh/HeightMeshQuery.h"
#include "Runtime/AI/Internal/NavMesh/Testing/NavTileBuilder.h"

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
