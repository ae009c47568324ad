// Scene culling of 100,000 renderers with random boxes against six planes:
// CullScene on the job system's workers against the same with no workers,
// and that single-threaded cull against a plain loop over the boxes with
// IntersectAABBPlaneBounds. Prints the comparison lines.
#include "Benchmarks/BenchLine.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace
{
    const int kRenderers = 100000;
    // Culls per round and configuration; the round keeps the best.
    const int kCullsPerRound = 3;

    // Carries nothing but its box, with no materials and an empty Render, so a scene of these
    // exercises culling and not drawing.
    class BoxRenderer : public BaseRenderer
    {
    public:
        explicit BoxRenderer(const AABB& box) : BaseRenderer(kRendererMesh), m_Box(box) {}
        void Render(int, const ChannelAssigns&) override {}
        int GetLayer() const override { return 0; }
        int GetMaterialCount() const override { return 0; }
        PPtr<Norvo::Material> GetMaterial(int) const override { return PPtr<Norvo::Material>(); }
        void UpdateTransformInfo() override
        {
            m_TransformInfo.worldMatrix.SetTranslate(m_Box.GetCenter());
            // The local box is centred on zero because the world matrix already holds the centre.
            // A box at x = 10 with extent 2 is -2 to 2 locally and 8 to 12 in the world.
            m_TransformInfo.localAABB = AABB(Vector3f::zero, m_Box.GetExtent());
            m_TransformInfo.worldAABB = m_Box;
        }

    private:
        AABB m_Box;
    };

    // Built once and shared by all three configurations. Index i means the same box in renderers,
    // nodes and bounds, so the three must grow together.
    struct Scene
    {
        Scene()
        {
            // The fixed seed repeats the scene from run to run, which keeps timings comparable.
            std::mt19937 random(7);
            std::uniform_real_distribution<float> position(-1000.0f, 1000.0f), size(0.5f, 5.0f);
            for (int i = 0; i < kRenderers; ++i)
            {
                const AABB box(Vector3f(position(random), position(random), position(random)),
                               Vector3f(size(random), size(random), size(random)));
                // Held by pointer so that the address stored in the node stays valid when the
                // vector grows.
                renderers.push_back(std::make_unique<BoxRenderer>(box));
                SceneNode node;
                node.renderer = renderers.back().get();
                nodes.push_back(node);
                bounds.push_back(box);
            }
            // A view box holding about a sixtieth of the scene.
            planes[0] = Plane(1, 0, 0, 250);
            // Together with planes[0] this keeps x from -250 to 250: x = 300 gives -300 + 250 =
            // -50, which is outside. Each axis keeps a quarter of its 2000 units, so about 1/64 of
            // the centres, some 1,560, lie inside.
            planes[1] = Plane(-1, 0, 0, 250);
            planes[2] = Plane(0, 1, 0, 250);
            planes[3] = Plane(0, -1, 0, 250);
            planes[4] = Plane(0, 0, 1, 250);
            planes[5] = Plane(0, 0, -1, 250);
        }

        // The results object is made afresh on each call, so its setup is part of the measured
        // time.
        int Cull() const
        {
            CullResults results;
            // A reference into results, so the parameters filled here are the ones stored with the
            // results.
            SceneCullingParameters& parameters = results.sceneCullParameters;
            // Passes raw pointers into the scene's vectors, which must not change during the cull.
            parameters.renderers[kDynamicRenderers] = {bounds.data(), nodes.data(), kRenderers};
            // All bits are set so that no layer is masked out and only the planes decide.
            parameters.cullingMask = ~0u;
            SetCullingPlanes(parameters, planes, 6);
            results.Init(nullptr);
            // Takes the renderer lists, so it has to follow the assignment of bounds and nodes
            // above.
            results.InitDynamic(parameters.renderers);
            CullScene(parameters, nullptr, results);
            return results.output.visible[kDynamicRenderers].size;
        }

        // Reads only the bounds and keeps a count, without building a list of visible nodes. Its
        // count is the reference for both CullScene configurations.
        int PlainLoop() const
        {
            int visible = 0;
            for (const AABB& box : bounds)
                if (IntersectAABBPlaneBounds(box, planes, 6))
                    ++visible;
            return visible;
        }

        std::vector<std::unique_ptr<BoxRenderer> > renderers;
        std::vector<SceneNode> nodes;
        std::vector<AABB> bounds;
        Plane planes[6];
    };

    // Returns the shortest time in milliseconds, so culls of 5, 4 and 6 ms give 4. The count left
    // in result is that of the last cull.
    double BestOf(const std::function<int()>& run, int* result)
    {
        double best = 1e30;
        for (int cull = 0; cull < kCullsPerRound; ++cull)
        {
            const auto start = std::chrono::steady_clock::now();
            *result = run();
            const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
            best = std::min(best, elapsed.count());
        }
        return best;
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    Scene scene;
    // Slot 0 is the cull with workers, 1 without workers and 2 the plain loop; each round
    // overwrites them.
    int visible[3] = {};

    // The three take turns each round, the job system made again for each.
    std::vector<double> jobsMs, singleMs, plainMs;
    for (int round = 0; round < kMinBenchRounds; ++round)
    {
        CreateJobSystem();
        jobsMs.push_back(BestOf([&] { return scene.Cull(); }, &visible[0]));
        DestroyJobSystem();

        // Zero worker threads leave the same CullScene code to run on the calling thread alone.
        // The previous queue has to be destroyed before this one is made.
        CreateJobQueue("Norvo Job System", "Worker Thread", 0);
        singleMs.push_back(BestOf([&] { return scene.Cull(); }, &visible[1]));
        DestroyJobSystem();

        plainMs.push_back(BestOf([&] { return scene.PlainLoop(); }, &visible[2]));
    }

    if (visible[0] != visible[2] || visible[1] != visible[2])
    {
        PrintBenchFailure("cull-scene", "results differ: %d, %d, %d visible", visible[0], visible[1], visible[2]);
        return 1;
    }
    // Each round adds one entry to every series, so equal indices pair times taken close together.
    // The series without workers is the peer here and the measured side in the next line.
    PrintBenchRounds("cull-scene-jobs", BenchSense::kLowerIsBetter, "ms", PairRounds(jobsMs, singleMs), "no-workers");
    PrintBenchRounds("cull-scene-single-thread", BenchSense::kLowerIsBetter, "ms", PairRounds(singleMs, plainMs), "plain-loop");
    return 0;
}
