// The tree wind of a forest in one frame, as the tree renderer asks it: the
// manager's frame update, then for every tree its wind tick and the fill of
// its mesh and billboard sheets. Forests of 100, 1,000 and 10,000 trees on a
// square grid under one directional zone, with four spherical zones among
// the trees so that some carry a local wind of their own. Prints:
//   figure tree-wind-<n>: <us per tree> us
//   bench tree-wind-growth: <cost at 100 / cost at 10,000>
//       (±<spread>; ours <us/tree at 10,000> us/tree, linear <us/tree at 100> us/tree)
#include "Benchmarks/BenchGrowth.h"
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Terrain/WindZone.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

namespace
{
    const int kFramesPerRound = 10;
    const int kRounds = 3;
    const int kPasses = kMinBenchRounds;
    const float kTreeSpacing = 6.0F;
    const float kFrameStep = 1.0F / 60.0F;
    const int kSphericalZones = 4;

    struct TreeState
    {
        AABB bounds;
        SpeedTreeWindTimes times;
        SpeedTreeLocalWind* localWind = nullptr;
    };

    struct Forest
    {
        std::vector<TreeState> trees;
        // Sheets never move once made: they count their holders.
        std::deque<ShaderPropertySheet> meshSheets;
        std::deque<ShaderPropertySheet> billboardSheets;
        std::vector<Norvo::GameObject*> zones;
        int localWinds = 0;
    };

    float gTime = 0.0F;

    WindZone& AddZone(Forest& forest, WindZone::WindZoneMode mode, const Vector3f& position, float strength, float radius)
    {
        Norvo::GameObject& gameObject = CreateGameObject("Wind", "Transform", "WindZone", nullptr);
        gameObject.GetTransformPtr()->SetPosition(position);
        WindZone& zone = *static_cast<WindZone*>(gameObject.QueryComponentImplementation(WindZone::kClassID));
        zone.m_Mode = mode;
        zone.m_WindMain = strength;
        zone.m_Radius = radius;
        forest.zones.push_back(&gameObject);
        return zone;
    }

    void Frame(Forest& forest, SpeedTreeWindAsset& asset)
    {
        SpeedTreeWindManager& manager = SpeedTreeWindManager::GetInstance();
        gTime += kFrameStep;
        manager.Update(gTime);
        for (size_t i = 0; i < forest.trees.size(); ++i)
        {
            TreeState& tree = forest.trees[i];
            const SpeedTreeWind* wind = manager.TickWind(tree.times, tree.localWind, tree.bounds, asset);
            SpeedTreeWindManager::FillWindProperties(forest.meshSheets[i], false, wind, tree.times);
            SpeedTreeWindManager::FillWindProperties(forest.billboardSheets[i], true, wind, tree.times);
        }
    }

    // The same zones at every size: a zone is summed for every tree, so more
    // zones would be more work per tree, not more trees.
    void MakeForest(Forest& forest, SpeedTreeWindAsset& asset, int count)
    {
        const int side = int(std::ceil(std::sqrt(float(count))));
        const float origin = -0.5F * kTreeSpacing * float(side - 1);
        AddZone(forest, WindZone::kDirectional, Vector3f(0, 0, 0), 1.0F, 0.0F);
        // Each reaches the crown of the one tree above it.
        for (int z = 0; z < kSphericalZones; ++z)
            AddZone(forest, WindZone::kSpherical, Vector3f(origin + kTreeSpacing * float(z), 0, origin), 2.0F, 7.0F);
        for (int i = 0; i < count; ++i)
        {
            TreeState tree;
            tree.bounds = AABB(Vector3f(origin + kTreeSpacing * float(i % side), 5, origin + kTreeSpacing * float(i / side)),
                               Vector3f(1, 5, 1));
            forest.trees.push_back(tree);
            forest.meshSheets.emplace_back(kMemDefault);
            forest.billboardSheets.emplace_back(kMemDefault);
            SpeedTreeWindManager::PrepareWindProperties(forest.meshSheets.back(), false);
            SpeedTreeWindManager::PrepareWindProperties(forest.billboardSheets.back(), true);
        }
        // A few frames let the zones' winds reach the trees.
        for (int frame = 0; frame < 4; ++frame)
            Frame(forest, asset);
        for (const TreeState& tree : forest.trees)
            forest.localWinds += tree.localWind != nullptr ? 1 : 0;
    }

    void FreeForest(Forest& forest)
    {
        for (TreeState& tree : forest.trees)
            SpeedTreeWindManager::GetInstance().DeleteLocalWind(tree.localWind);
        for (Norvo::GameObject* zone : forest.zones)
            DestroyGameObjectHierarchy(*zone);
    }

    // Best time per tree and frame of one forest, in microseconds.
    double MeasureForest(SpeedTreeWindAsset& asset, int count, int& localWinds)
    {
        Forest forest;
        MakeForest(forest, asset, count);
        localWinds = forest.localWinds;
        BenchCandidate ours{[&] {
            for (int frame = 0; frame < kFramesPerRound; ++frame)
                Frame(forest, asset);
        }};
        MeasureRounds(kRounds, {&ours});
        FreeForest(forest);
        return ours.bestMs * 1000.0 / kFramesPerRound / count;
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    CreateJobSystem();
    CreateGameManagerInContext(ManagerContext::kTimeManager);
    SpeedTreeWindAsset* asset = CreateObjectFromCode<SpeedTreeWindAsset>(
        kAwakeDefault, kMemBaseObject, [](SpeedTreeWindAsset& made) {
            for (int o = 0; o < SpeedTreeWind::kOscillatorCount; ++o)
                for (int i = 0; i < SpeedTreeWind::kCurveSamples; ++i)
                    made.m_Wind.m_sParams.m_afOscillation[o][i] = float(o + 1);
        });

    const std::vector<int> kSizes = {100, 1000, 10000};
    int localWinds[3] = {};
    const BenchPerItem best = MeasurePerItemBySize(
        kSizes, kPasses, [&](int count, size_t i) { return MeasureForest(*asset, count, localWinds[i]); });
    for (int i = 0; i < 3; ++i)
    {
        if (localWinds[i] == 0)
        {
            PrintBenchFailure("tree-wind-growth", "no tree of %d took a local wind", kSizes[i]);
            return 1;
        }
    }
    PrintBenchGrowth("tree-wind", kSizes, best, "us", "tree");
    std::fprintf(stderr, "tree-wind: trees with a local wind %d, %d, %d\n", localWinds[0], localWinds[1], localWinds[2]);
    return 0;
}
