#pragma once
// Turns keyframed curves into the streamed form of a run-time clip: one
// time-ordered stream of cubic segments that playback reads front to back.
// Build keys collect in temporary memory; CreateStreamClipConstant sorts
// them once and writes the stream into the clip's allocator.
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/memory/Allocator.h"
#include <cstdint>

// One cubic segment of one curve component, in powers of (t - time).
struct BuildCurveKey
{
    float time;
    std::int32_t curveIndex;
    float coeff[4];
};

struct StreamedClipBuilder
{
    dynamic_array<BuildCurveKey> keys;
    std::uint32_t curveCount;

    StreamedClipBuilder();
};

StreamedClipBuilder* CreateStreamedClipBuilder(std::uint32_t curveCount, std::uint32_t expectedKeyCount);
void DestroyStreamedClipBuilder(StreamedClipBuilder* builder);

// Appends one set of build keys per component to the indices first,
// first + 1, ...; the curve holds its first value before its first key and
// its last after its last. Returns false, adding nothing, for a curve without
// keys or one whose components would lie past the builder's curve count.
template<class T>
bool AddCurveToStreamedClip(StreamedClipBuilder& builder, int firstCurveIndex, const AnimationCurveTpl<T>& curve);

// One constant key per entry; the first holds from the start of the stream.
void AddIntegerCurveToStreamedClip(StreamedClipBuilder& builder, int curveIndex, const float* times,
                                   const std::int32_t* values, int count);

template<class T>
void ConvertCacheToBuildKeys(const typename AnimationCurveTpl<T>::Cache& cache, int curveIndex,
                             StreamedClipBuilder& builder);

void CreateStreamClipConstant(StreamedClipBuilder& builder, kinetra::animation::StreamedClip& clip,
                              kinetra::memory::Allocator& allocator);
