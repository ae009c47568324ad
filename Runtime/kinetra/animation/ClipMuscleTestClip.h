#pragma once
// A clip of dense curves filled from functions of time, wrapped in a clip
// muscle constant whose map sends the given muscle-table curves to them.
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace kinetratest
{
struct ClipMuscleTestCurve
{
    int tableIndex;
    std::function<float(float)> value;
};

class ClipMuscleTestClip
{
public:
    // Frames every 1/rate seconds from begin to end.
    ClipMuscleTestClip(const std::vector<ClipMuscleTestCurve>& curves, float begin = 0.0f, float end = 1.0f, float rate = 200.0f)
    {
        using namespace kinetra::animation;
        clip = CreateClipSimple(std::uint32_t(curves.size()), allocator);
        DenseClip& dense = clip->m_DenseClip;
        const std::int32_t frames = std::int32_t(std::ceil((end - begin) * rate)) + 1;
        dense.m_FrameCount = curves.empty() ? 0 : frames;
        dense.m_CurveCount = std::uint32_t(curves.size());
        dense.m_SampleRate = rate;
        dense.m_BeginTime = begin;
        dense.m_SampleArraySize = std::uint32_t(dense.m_FrameCount) * dense.m_CurveCount;
        if (dense.m_SampleArraySize != 0)
        {
            float* samples = static_cast<float*>(allocator.Allocate(sizeof(float) * dense.m_SampleArraySize, 16));
            for (std::int32_t f = 0; f < dense.m_FrameCount; ++f)
                for (size_t c = 0; c < curves.size(); ++c)
                    samples[size_t(f) * curves.size() + c] = curves[c].value(begin + float(f) / rate);
            dense.m_SampleArray = samples;
        }
        constant = CreateClipMuscleConstant(clip, allocator);
        for (size_t c = 0; c < curves.size(); ++c)
            constant->m_IndexArray[curves[c].tableIndex] = std::int32_t(c);
        memory = CreateClipMemory(clip, allocator);
    }

    ~ClipMuscleTestClip()
    {
        using namespace kinetra::animation;
        DestroyClipMemory(memory, allocator);
        DestroyClipMuscleConstant(constant, allocator);
        DestroyClip(clip, allocator);
    }

    // The settings patch of the clip builder: delta pose, average speed, delta values.
    void Initialise(int sampleCount = 20)
    {
        using namespace kinetra::animation;
        InitClipMuscleDeltaPose(*constant);
        InitClipMuscleAverageSpeed(*constant, sampleCount);
        InitClipMuscleDeltaValues(*constant);
    }

    SkeletonCountingAllocator allocator;
    kinetra::animation::Clip* clip = nullptr;
    kinetra::animation::ClipMuscleConstant* constant = nullptr;
    kinetra::animation::ClipMemory* memory = nullptr;
};

// Curve-table indices of the transform groups.
const int kTestMotionTX = 0, kTestMotionQY = 4, kTestRootTX = 7, kTestRootTY = 8, kTestRootQY = 11, kTestRootQW = 13;
} // namespace kinetratest
