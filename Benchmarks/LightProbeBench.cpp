// Light-probe interpolation on a 16 x 16 x 16 probe grid: the tetrahedral
// walk from the caller's hint, against a scan of every cell with the same
// weights and blend. Coherent points (a slow path, hint kept) and random
// points (hint -1, the walk starts at cell 0). Prints the comparison lines
// with queries per second.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/testing/ProbeGridTetrahedralization.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cstdio>
#include <vector>

namespace
{
    const int kGrid = 16;
    const int kQueries = 2000;

    // The slow peer: every cell tried in order, then the same blend.
    float ScanQuery(const LightProbes& probes, const Vector3f& p)
    {
        Vector4f weights;
        const int cell = probetest::FindCellByScan(probes.GetData(), p, weights);
        SphericalHarmonicsL2 sh;
        sh.SetZero();
        if (cell >= 0)
            probes.InterpolateLightProbeCoefficients(cell, weights, 1.0F, sh);
        return sh.sh[0];
    }

    float WalkQuery(const LightProbes& probes, const Vector3f& p, int& hint)
    {
        Vector4f weights;
        float hull = 0.0F;
        SphericalHarmonicsL2 sh;
        probes.GetInterpolatedLightProbe(p, 1.0F, hint, weights, hull, sh);
        return sh.sh[0];
    }

    void Compare(const char* name, const LightProbes& probes, const std::vector<Vector3f>& points, bool keepHint)
    {
        volatile float sink = 0.0F;
        BenchCandidate ours{[&] {
            int hint = -1;
            for (const Vector3f& p : points)
            {
                if (!keepHint)
                    hint = -1;
                sink = sink + WalkQuery(probes, p, hint);
            }
        }};
        BenchCandidate peer{[&] {
            for (const Vector3f& p : points)
                sink = sink + ScanQuery(probes, p);
        }};
        MeasureRounds(5, ours, peer);
        const double queries = double(points.size());
        PrintBenchRounds(name, BenchSense::kHigherIsBetter, "queries/s",
                         RoundsOf(ours, peer, [queries](double ms) { return queries / (ms / 1000.0); }), "cell-scan");
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();

    LightProbes* probes = CreateObjectFromCode<LightProbes>();
    probes->SetLightProbeData(probetest::MakeGrid(kGrid, kGrid, kGrid));
    const dynamic_array<SphericalHarmonicsL2> baked = probetest::DistinctProbes(kGrid * kGrid * kGrid);
    probes->SetBakedCoefficients(baked.data(), baked.size());

    Rand random(5);
    const float extent = float(kGrid - 1);
    std::vector<Vector3f> coherent, scattered;
    Vector3f walker(0.5F, 0.5F, 0.5F);
    for (int i = 0; i < kQueries; ++i)
    {
        // A path that drifts a few centimetres a step through the grid.
        walker += Vector3f(0.011F, 0.007F, 0.005F) + Vector3f(random.GetFloat(), random.GetFloat(), random.GetFloat()) * 0.01F;
        for (int axis = 0; axis < 3; ++axis)
            if (walker[axis] > extent)
                walker[axis] -= extent;
        coherent.push_back(walker);
        scattered.push_back(Vector3f(random.GetFloat(), random.GetFloat(), random.GetFloat()) * extent);
    }

    // Both must agree before their speeds mean anything.
    int hint = -1;
    for (const Vector3f& p : scattered)
    {
        const float walked = WalkQuery(*probes, p, hint);
        const float scanned = ScanQuery(*probes, p);
        if (std::fabs(walked - scanned) > 1e-2F)
        {
            PrintBenchFailure("light-probes", "results differ at (%g, %g, %g): %g against %g", p.x, p.y, p.z, walked, scanned);
            return 1;
        }
    }

    Compare("light-probes-coherent", *probes, coherent, true);
    Compare("light-probes-random", *probes, scattered, false);

    DestroySingleObject(probes);
    CleanupObjectModel();
    return 0;
}
