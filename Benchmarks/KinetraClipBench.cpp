// Streamed clip sampling: a 100-curve clip (30 keys per curve over 10 s) played by
// 1,000 instances for 600 steps of 1/60 s through the per-instance key cache,
// against a plain loop that binary-searches each curve's keys and evaluates the
// same cubic. Both outputs must be equal bit for bit every 60 steps.
//   bench kinetra-clip-sampling: <peer / ours> (±<spread>; ours <ms> ms, binary-search <ms> ms)
// Then the blend tree lines.
#include "Benchmarks/RoundComparison.h"
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/animation/Tests/StreamedClipWriter.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace kinetra;
using namespace kinetra::animation;

// Blend tree lines, in KinetraBlendTreeBench.cpp; false when a check failed.
bool RunKinetraBlendTreeBenches();

namespace
{
const std::uint32_t kBenchCurves = 100;
const std::uint32_t kBenchKeys = 30;
const float kBenchLength = 10.0f;
const int kBenchInstances = 1000;
const int kBenchSteps = 600;
const float kBenchStep = 1.0f / 60.0f;

std::uint32_t gBenchSeed = 12345u;
float BenchRandom() // 0 ... 1
{
    gBenchSeed = gBenchSeed * 1664525u + 1013904223u;
    return float(gBenchSeed >> 8) / float(1u << 24);
}

// One curve as the plain loop keeps it: key times and the cubic starting at each.
struct PlainCurve
{
    std::vector<float> times;
    std::vector<float> a, b, c, d;
};

float PlainSample(const PlainCurve& curve, float t)
{
    // The last key at or before t.
    const std::size_t i = std::size_t(std::upper_bound(curve.times.begin(), curve.times.end(), t) - curve.times.begin()) - 1;
    const float dt = t - curve.times[i];
    return ((curve.a[i] * dt + curve.b[i]) * dt + curve.c[i]) * dt + curve.d[i];
}

float BenchInstanceTime(int instance, int step)
{
    return std::fmod(float(instance % 97) * 0.103f + float(step) * kBenchStep, kBenchLength);
}
} // namespace

int main()
{
    memory::KinetraAllocator alloc(kMemAnimation);
    kinetratest::StreamedClipWriter writer(kBenchCurves);
    for (std::uint32_t c = 0; c < kBenchCurves; ++c)
    {
        std::vector<kinetratest::HermiteKey> keys(kBenchKeys);
        for (std::uint32_t k = 0; k < kBenchKeys; ++k)
        {
            const float base = kBenchLength * float(k) / float(kBenchKeys - 1);
            const float jitter = (k == 0 || k + 1 == kBenchKeys) ? 0.0f : (BenchRandom() - 0.5f) * 0.2f;
            keys[k] = {base + jitter, BenchRandom() * 2.0f - 1.0f, BenchRandom() - 0.5f, BenchRandom() - 0.5f};
        }
        writer.AddCurve(c, keys.data(), keys.size());
    }
    Clip* clip = CreateClipSimple(kBenchCurves, alloc);
    writer.Install(clip->m_StreamedClip, alloc);
    if (!IsValidClip(*clip))
    {
        PrintBenchFailure("kinetra-clip-sampling", "the written clip is not valid");
        return 1;
    }

    std::vector<PlainCurve> plain(kBenchCurves);
    for (const kinetratest::StreamedKey& key : writer.Keys()) // written per curve in rising time
    {
        PlainCurve& curve = plain[key.curve];
        curve.times.push_back(key.time);
        curve.a.push_back(key.a);
        curve.b.push_back(key.b);
        curve.c.push_back(key.c);
        curve.d.push_back(key.d);
    }

    std::vector<ClipMemory*> memories(kBenchInstances);
    std::vector<ClipOutput*> outputs(kBenchInstances);
    for (int i = 0; i < kBenchInstances; ++i)
    {
        memories[i] = CreateClipMemory(clip, alloc);
        outputs[i] = CreateClipOutput(clip, alloc);
    }
    std::vector<float> plainOut(std::size_t(kBenchInstances) * kBenchCurves);

    auto oursStep = [&](int step) {
        for (int i = 0; i < kBenchInstances; ++i)
        {
            ClipInput input;
            input.m_Time = BenchInstanceTime(i, step);
            EvaluateClip(clip, &input, memories[i], outputs[i]);
        }
    };
    auto plainStep = [&](int step) {
        for (int i = 0; i < kBenchInstances; ++i)
        {
            const float t = BenchInstanceTime(i, step);
            float* out = &plainOut[std::size_t(i) * kBenchCurves];
            for (std::uint32_t c = 0; c < kBenchCurves; ++c)
                out[c] = PlainSample(plain[c], t);
        }
    };

    // Checked run: equal outputs every 60 steps.
    for (int step = 0; step < kBenchSteps; ++step)
    {
        oursStep(step);
        plainStep(step);
        if (step % 60 != 59)
            continue;
        for (int i = 0; i < kBenchInstances; ++i)
            if (std::memcmp(outputs[i]->m_Values, &plainOut[std::size_t(i) * kBenchCurves], kBenchCurves * sizeof(float)) != 0)
            {
                PrintBenchFailure("kinetra-clip-sampling", "outputs differ at step %d, instance %d", step, i);
                return 1;
            }
    }

    volatile float sink = 0.0f;
    BenchCandidate ours{[&] {
        for (int step = 0; step < kBenchSteps; ++step)
            oursStep(step);
        sink = sink + outputs[0]->m_Values[0];
    }};
    BenchCandidate peer{[&] {
        for (int step = 0; step < kBenchSteps; ++step)
            plainStep(step);
        sink = sink + plainOut[0];
    }};
    MeasureRounds(5, ours, peer);
    ReportRounds("kinetra-clip-sampling", ours, "binary-search", peer);

    for (int i = 0; i < kBenchInstances; ++i)
    {
        DestroyClipOutput(outputs[i], alloc);
        DestroyClipMemory(memories[i], alloc);
    }
    DestroyClip(clip, alloc);
    return RunKinetraBlendTreeBenches() ? 0 : 1;
}
