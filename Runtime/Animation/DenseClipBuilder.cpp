/*
 * Turns a time range and a sample rate into a frame count, allocates a zeroed table of frames
 * times curves, and fills columns of it by evaluating curves at each frame's time. CreateDenseClip
 * must run before AddCurveToDenseClip, which relies on the clip's counts, rate and begin time. A
 * refused table leaves a curve count of zero, which makes later additions fail by themselves.
 */
#include "Runtime/Animation/DenseClipBuilder.h"

#include "Runtime/Utilities/LogAssert.h"
#include <cmath>
#include <cstring>
#include <string>

std::int64_t ComputeDenseClipFrameCount(float beginTime, float endTime, float sampleRate)
{
    const float product = (endTime - beginTime) * sampleRate;
    if (!std::isfinite(product) || product < 0.0f)
        return 2;
    // The sum rounds up a whole product of 1 or more, one frame above its ceiling.
    const float sum = product + 0.99999994f;
    // Converting a float beyond the 64-bit range is undefined, so the count is capped at 9.0e18,
    // just under 2^63.
    if (sum >= 9.0e18f)
        return std::int64_t(9.0e18f);
    const std::int64_t count = std::int64_t(sum) + 1;
    return count < 2 ? 2 : count;
}

void CreateDenseClip(kinetra::animation::DenseClip& clip, std::uint32_t curveCount, float beginTime, float endTime,
                     float sampleRate, kinetra::memory::Allocator& allocator)
{
    clip.m_FrameCount = 0;
    clip.m_CurveCount = 0;
    clip.m_SampleRate = sampleRate;
    clip.m_BeginTime = beginTime;
    clip.m_SampleArraySize = 0;
    clip.m_SampleArray.Reset();

    const std::int64_t frames = ComputeDenseClipFrameCount(beginTime, endTime, sampleRate);
    // Both factors stay below 2^63 / 2^32, so the product cannot wrap.
    const std::uint64_t sampleCount =
        frames > std::int64_t(kMaxDenseClipSamples) ? kMaxDenseClipSamples + 1 : std::uint64_t(frames) * curveCount;
    // A frame count over the limit arrives here as the limit plus one without being multiplied, so
    // it is refused even when there are no curves.
    if (sampleCount > kMaxDenseClipSamples)
    {
        ErrorString("Dense clip of " + std::to_string(frames) + " frames and " + std::to_string(curveCount) +
                    " curves is too large; its dense curves are left out.");
        return;
    }
    clip.m_FrameCount = std::int32_t(frames);
    clip.m_CurveCount = curveCount;
    // With no curves the frame count stays set but no table is allocated.
    if (sampleCount == 0)
        return;
    float* samples = static_cast<float*>(allocator.Allocate(sampleCount * sizeof(float), 4));
    if (samples == nullptr)
        return;
    std::memset(samples, 0, sampleCount * sizeof(float));
    clip.m_SampleArray = samples;
    clip.m_SampleArraySize = std::uint32_t(sampleCount);
}

// Evaluates the curve once per frame and spreads the value's components over neighbouring columns.
template<class T>
bool AddCurveToDenseClip(kinetra::animation::DenseClip& clip, int firstCurveIndex, const AnimationCurveTpl<T>& curve)
{
    typedef TToArray<T> A;
    // The sum is taken in 64 bits, so an index near the int maximum cannot overflow and slip past
    // the test.
    if (firstCurveIndex < 0 || std::int64_t(firstCurveIndex) + A::CoordinateCount > std::int64_t(clip.m_CurveCount))
        return false;
    float* samples = clip.m_SampleArray.Get();
    // Without a table or keys the call still succeeds and writes nothing; an existing table keeps
    // its zeros.
    if (samples == nullptr || curve.GetKeyCount() == 0)
        return true;
    for (std::int32_t f = 0; f < clip.m_FrameCount; ++f)
    {
        const float time = float(f) / clip.m_SampleRate + clip.m_BeginTime;
        const T value = curve.EvaluateClamp(time);
        // Rows are frames: with 4 curves, frame 2 and first column 1 start at 2 * 4 + 1 = 9.
        float* row = samples + std::size_t(f) * clip.m_CurveCount + firstCurveIndex;
        for (int c = 0; c < A::CoordinateCount; ++c)
            row[c] = A::Index(value, c);
    }
    return true;
}

// The template's body is visible only in this source file, so a further value type needs its own
// instantiation here to link.
template bool AddCurveToDenseClip<float>(kinetra::animation::DenseClip&, int, const AnimationCurveTpl<float>&);
template bool AddCurveToDenseClip<Vector3f>(kinetra::animation::DenseClip&, int, const AnimationCurveTpl<Vector3f>&);
template bool AddCurveToDenseClip<Quaternionf>(kinetra::animation::DenseClip&, int, const AnimationCurveTpl<Quaternionf>&);
