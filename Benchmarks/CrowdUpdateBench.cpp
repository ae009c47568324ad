// How one crowd update's cost grows with its agents: 10, 100 and 1,000
// agents in groups of ten walking 20 units up z on a flat tiled mesh sized to
// the groups. The groups stand beyond each other's reach and the mesh's edges
// beyond every agent's, so that every agent has the same neighbours and no
// walls at every size. The paths are found before timing; the timed updates
// steer, avoid, move and collide. A job queue without workers runs the
// phases on the calling thread, so the figure is the work per agent rather
// than its spread over the machine's cores.
//   figure crowd-update-<n>: <us per agent> us
//   bench crowd-update-growth: <cost at 10 / cost at 1,000> (...)
#include "Benchmarks/BenchGrowth.h"
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Runtime/AI/Internal/Crowd/Tests/CrowdTestFixture.h"
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <cmath>
#include <vector>

namespace
{
    // A group is two rows of five agents.
    const int kGroupRow = 5;
    const int kGroupSize = 10;
    const float kAgentSpacing = 1.5F;
    // More than an agent's neighbour reach (2 s at 3.5 units/s, plus its
    // radius) between groups, and from a group to the mesh's edges.
    const float kGroupPitch = 24.0F;
    const float kMargin = 10.0F;
    const float kWalk = 20.0F;
    const float kTileSize = 16.0F;
    const int kTileCells = 8;
    const float kUpdateStep = 1.0F / 30.0F;
    // Enough updates for every path to be found, with no agent arriving.
    const int kMaxWarmUpdates = 30;
    // The best of a few short rounds, so that a moment of load elsewhere on
    // the machine does not count.
    const int kRounds = 3;
    const int kUpdatesPerRound = 5;
    const int kPasses = kMinBenchRounds;

    struct CrowdScene
    {
        NavGridMesh mesh;
        HeightMeshQuery heights;
        dtCrowd crowd;
        int agents = 0;

        bool Make(int count)
        {
            const int groups = count / kGroupSize;
            const int side = int(std::ceil(std::sqrt(float(groups))));
            const float width = kGroupPitch * float(side) + kMargin;
            mesh.tilesX = int(std::ceil(width / kTileSize));
            mesh.tilesY = int(std::ceil((width + kWalk) / kTileSize));
            mesh.tileSize = kTileSize;
            mesh.cells = kTileCells;
            heights.Init(0.5F, 0.2F);
            if (!mesh.Create() || !crowd.init(count) || !crowd.setNavMesh(mesh.mesh, &heights, 1.0F, 4096))
                return false;
            dtCrowdAgentParams params = crowdtest::AgentParams();
            params.updateFlags = kUpdateObstacleAvoidance | kUpdateAutoBraking | kUpdateAutoRepath;
            for (int i = 0; i < count; ++i)
            {
                const int group = i / kGroupSize;
                const int member = i % kGroupSize;
                const float position[3] = {kMargin + kGroupPitch * float(group % side) + kAgentSpacing * float(member % kGroupRow),
                                           0.0F,
                                           kMargin + kGroupPitch * float(group / side) + kAgentSpacing * float(member / kGroupRow)};
                const float target[3] = {position[0], 0.0F, position[2] + kWalk};
                dtCrowdHandle handle;
                if (crowd.addAgent(handle, position, &params) && crowd.requestMoveTarget(handle, target))
                    ++agents;
            }
            return agents == count;
        }

        // Updates with an unbounded search budget until no agent waits for a path.
        bool FindPaths()
        {
            const int budget = crowd.pathfindingIterationsPerFrame;
            crowd.pathfindingIterationsPerFrame = 1 << 30;
            for (int update = 0; update < kMaxWarmUpdates && crowd.getMoveRequestCount() > 0; ++update)
                crowd.update(kUpdateStep);
            crowd.update(kUpdateStep);
            crowd.pathfindingIterationsPerFrame = budget;
            return crowd.getMoveRequestCount() == 0;
        }
    };

    bool g_PathsFound = true;

    // One pass's best cost per agent and update, in microseconds.
    double UpdatePerAgent(int count)
    {
        CrowdScene scene;
        if (!scene.Make(count) || !scene.FindPaths())
        {
            g_PathsFound = false;
            return 0.0;
        }
        BenchCandidate ours{[&] {
            for (int update = 0; update < kUpdatesPerRound; ++update)
                scene.crowd.update(kUpdateStep);
        }};
        MeasureRounds(kRounds, {&ours});
        return ours.bestMs * 1000.0 / kUpdatesPerRound / count;
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    CreateJobQueue("Norvo Job System", "Worker Thread", 0);
    const std::vector<int> agents = {10, 100, 1000};
    const BenchPerItem perAgent = MeasurePerItemBySize(agents, kPasses, UpdatePerAgent);
    DestroyJobSystem();
    if (!g_PathsFound)
    {
        PrintBenchFailure("crowd-update-growth", "a crowd could not be made or its paths found");
        return 1;
    }
    PrintBenchGrowth("crowd-update", agents, perAgent, "us", "agent");
    return 0;
}
