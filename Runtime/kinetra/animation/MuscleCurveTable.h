#pragma once
// The 155 float curves a humanoid clip animates, in curve-index order: motion
// and root transforms, the four goal transforms, 52 muscles, 20 finger values
// per hand and the 21 components of the translation degrees of freedom; their
// binding names and name hashes, and the pose values and mask bits they address.
#include "Runtime/Math/Simd/Xform.h"
#include "Runtime/kinetra/human/HumanPose.h"
#include <cstdint>

namespace kinetra
{
namespace animation
{
enum MuscleCurveRange
{
    kMotionCurveStart = 0,
    kRootCurveStart = 7,
    kGoalCurveStart = 14,
    kMuscleDoFStart = 42,
    kLeftHandDoFStart = 94,
    kRightHandDoFStart = 114,
    kTDoFStart = 134,
    kLastMuscleCurve = 155
};

const int kMuscleCurveNameLength = 128;

struct MuscleIndexId
{
    std::int32_t index;
    std::uint32_t id;
};

extern char s_ClipMuscleNameArray[kLastMuscleCurve][kMuscleCurveNameLength];
extern MuscleIndexId s_ClipMuscleIndexIDArray[kLastMuscleCurve];

// Builds both tables; start-up calls it before any clip is bound. Running it
// again rebuilds the same contents.
void InitializeMuscleClipTables();

// The name of curve index 0 ... 154; "" for any other index.
const char* GetMuscleCurveName(int index);
// The curve whose name hash is id, or -1.
int FindMuscleIndex(std::uint32_t id);
// Position of a transform curve (0 ... 41) within its seven: 0-2 translation, 3-6 rotation; -1 above.
int GetMuscleCurveTQIndex(int index);
float GetVectorCurveValue(const math::float4& v, int component);
float GetXformCurveValue(const math::trsX& x, int n);
float GetMuscleCurveValue(const human::HumanPose& pose, const math::trsX& motionX, int index);
bool GetMuscleCurveInMask(const human::HumanPoseMask& mask, int index);
bool MuscleIndexIdSortFunction(MuscleIndexId a, MuscleIndexId b);
} // namespace animation
} // namespace kinetra
