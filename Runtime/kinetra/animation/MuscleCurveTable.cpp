/*
 * Lays out one flat index space over every value of a humanoid pose, gives each index a name and a
 * name hash, and maps an index back to a pose value or mask bit. InitializeMuscleClipTables fills
 * the names first, hashes them, then sorts the hash records, so FindMuscleIndex has valid data to
 * search only after it has run. The lookups by name or hash read those two global tables, while
 * the value and mask lookups depend only on the range constants and their arguments.
 */
#include "Runtime/kinetra/animation/MuscleCurveTable.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/human/Hand.h"
#include "Runtime/kinetra/human/Human.h"
#include <algorithm>
#include <cstring>

namespace kinetra
{
namespace animation
{
char s_ClipMuscleNameArray[kLastMuscleCurve][kMuscleCurveNameLength];
MuscleIndexId s_ClipMuscleIndexIDArray[kLastMuscleCurve];

namespace
{
const char* const kMuscleTableTransformNames[14] = {
    "MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w",
    "RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w"};
const char* const kMuscleTableSuffixes[7] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
const char* const kMuscleTableAxes[3] = {".x", ".y", ".z"};

// Appends text to buffer, bounded by the buffer's size and always terminated.
void MuscleTableAppend(char (&buffer)[kMuscleCurveNameLength], const char* text)
{
    std::size_t length = std::strlen(buffer);
    // The + 1 keeps room for the terminator, so text that is too long is cut at 127 characters. A
    // full buffer skips the loop and only has its terminator rewritten.
    while (*text != '\0' && length + 1 < sizeof(buffer))
        buffer[length++] = *text++;
    buffer[length] = '\0';
}

// Joins up to three parts into entry index.
void MuscleTableSetName(int index, const char* a, const char* b = "", const char* c = "")
{
    char buffer[kMuscleCurveNameLength] = {};
    MuscleTableAppend(buffer, a);
    MuscleTableAppend(buffer, b);
    MuscleTableAppend(buffer, c);
    // Copies all 128 bytes, zero tail included, so a shorter name leaves nothing of an earlier,
    // longer one behind.
    std::memcpy(s_ClipMuscleNameArray[index], buffer, sizeof(buffer));
}
} // namespace

void InitializeMuscleClipTables()
{
    for (int i = 0; i < 14; ++i)
        MuscleTableSetName(i, kMuscleTableTransformNames[i]);
    for (int g = 0; g < human::kLastGoal; ++g)
    {
        // The bone name serves as prefix for seven curves: g = 3, k = 0 lands on 14 + 21 + 0 = 35,
        // "RightHandT.x".
        const char* bone = human::BoneName(unsigned(human::s_HumanGoalInfo[g].m_Index));
        for (int k = 0; k < 7; ++k)
            MuscleTableSetName(kGoalCurveStart + 7 * g + k, bone, kMuscleTableSuffixes[k]);
    }
    for (int m = 0; m < human::kLastDoF; ++m)
        MuscleTableSetName(kMuscleDoFStart + m, human::MuscleName(unsigned(m)));
    for (int f = 0; f < hand::kLastFinger; ++f)
    {
        for (int d = 0; d < hand::kLastFingerDoF; ++d)
        {
            char part[kMuscleCurveNameLength] = {};
            MuscleTableAppend(part, hand::FingerName(unsigned(f)));
            MuscleTableAppend(part, ".");
            MuscleTableAppend(part, hand::FingerDoFName(unsigned(d)));
            // Both hands share the finger layout and differ only in range start and prefix. Offset
            // 5, for example, is curve 99 on the left and 119 on the right.
            MuscleTableSetName(kLeftHandDoFStart + hand::GetDoFIndex(f, d), "LeftHand.", part);
            MuscleTableSetName(kRightHandDoFStart + hand::GetDoFIndex(f, d), "RightHand.", part);
        }
    }
    for (int j = 0; j < human::kLastTDoF; ++j)
    {
        const char* bone = human::BoneName(unsigned(human::BoneFromTDoF(j)));
        for (int k = 0; k < 3; ++k)
            MuscleTableSetName(kTDoFStart + 3 * j + k, bone, "TDOF", kMuscleTableAxes[k]);
    }
    for (int i = 0; i < kLastMuscleCurve; ++i)
    {
        s_ClipMuscleIndexIDArray[i].index = i;
        // Hashing has to follow the loops above, since the id is taken from the finished name.
        s_ClipMuscleIndexIDArray[i].id = processCRC32(s_ClipMuscleNameArray[i]);
    }
    // Sorting moves records away from their curve index, so from here on the position in this
    // array means nothing and only the index field identifies the curve.
    std::sort(s_ClipMuscleIndexIDArray, s_ClipMuscleIndexIDArray + kLastMuscleCurve, MuscleIndexIdSortFunction);
}

// Orders by id alone. The sort and the binary search must share this order, or the search would
// miss records that exist.
bool MuscleIndexIdSortFunction(MuscleIndexId a, MuscleIndexId b)
{
    return a.id < b.id;
}

const char* GetMuscleCurveName(int index)
{
    // The unsigned cast turns a negative index into a huge value, so one comparison rejects both
    // ends of the range.
    return unsigned(index) < unsigned(kLastMuscleCurve) ? s_ClipMuscleNameArray[index] : "";
}

int FindMuscleIndex(std::uint32_t id)
{
    // Sorted by id: a binary search gives the one record a scan would.
    const MuscleIndexId* end = s_ClipMuscleIndexIDArray + kLastMuscleCurve;
    const MuscleIndexId* found = std::lower_bound(static_cast<const MuscleIndexId*>(s_ClipMuscleIndexIDArray), end, MuscleIndexId{0, id}, MuscleIndexIdSortFunction);
    // lower_bound gives the first id not below the wanted one, which may be a different id or the
    // end; both mean there is no such curve.
    return found != end && found->id == id ? found->index : -1;
}

int GetMuscleCurveTQIndex(int index)
{
    // A plain remainder works because the transform ranges start at 0, 7 and 14, all multiples of
    // 7: curve 20 gives 6, the w of a rotation.
    return index >= 0 && index < kMuscleDoFStart ? index % 7 : -1;
}

float GetVectorCurveValue(const math::float4& v, int component)
{
    switch (component)
    {
        case 0: return float(v.x);
        case 1: return float(v.y);
        case 2: return float(v.z);
        default: return 0.0f;
    }
}

float GetXformCurveValue(const math::trsX& x, int n)
{
    switch (n)
    {
        case 0: return float(x.t.x);
        case 1: return float(x.t.y);
        case 2: return float(x.t.z);
        case 3: return float(x.q.x);
        case 4: return float(x.q.y);
        case 5: return float(x.q.z);
        case 6: return float(x.q.w);
        default: return 0.0f;
    }
}

// The ranges are tested in ascending order, so each branch relies on the earlier ones for its
// lower bound. Curve 154 falls through to the last line, where 154 - 134 = 20 picks vector 20 / 3
// = 6 and component 20 % 3 = 2, its z.
float GetMuscleCurveValue(const human::HumanPose& pose, const math::trsX& motionX, int index)
{
    if (index < 0 || index >= kLastMuscleCurve)
        return 0.0f;
    if (index < kRootCurveStart)
        return GetXformCurveValue(motionX, index - kMotionCurveStart);
    if (index < kGoalCurveStart)
        return GetXformCurveValue(pose.m_RootX, index - kRootCurveStart);
    if (index < kMuscleDoFStart)
        return GetXformCurveValue(pose.m_GoalArray[(index - kGoalCurveStart) / 7].m_X, (index - kGoalCurveStart) % 7);
    if (index < kLeftHandDoFStart)
        return pose.m_DoFArray[index - kMuscleDoFStart];
    if (index < kRightHandDoFStart)
        return pose.m_LeftHandPose.m_DoFArray[index - kLeftHandDoFStart];
    if (index < kTDoFStart)
        return pose.m_RightHandPose.m_DoFArray[index - kRightHandDoFStart];
    return GetVectorCurveValue(pose.m_TDoFArray[(index - kTDoFStart) / 3], (index - kTDoFStart) % 3);
}

// Whole groups share a bit: seven curves per goal, twenty per hand and three per translation
// vector, while each muscle has its own. Motion curves pass whatever the mask holds.
bool GetMuscleCurveInMask(const human::HumanPoseMask& mask, int index)
{
    if (index < 0)
        return false;
    if (index < kRootCurveStart)
        return true;
    if (index < kGoalCurveStart)
        return mask.test(human::kMaskRootIndex);
    if (index < kMuscleDoFStart)
        return mask.test(std::size_t(human::kMaskGoalStartIndex + (index - kGoalCurveStart) / 7));
    if (index < kLeftHandDoFStart)
        return mask.test(std::size_t(human::kMaskDoFStartIndex + index - kMuscleDoFStart));
    if (index < kRightHandDoFStart)
        return mask.test(human::kMaskLeftHand);
    if (index < kTDoFStart)
        return mask.test(human::kMaskRightHand);
    if (index < kLastMuscleCurve)
        return mask.test(std::size_t(human::kMaskTDoFStartIndex + (index - kTDoFStart) / 3));
    return false;
}
} // namespace animation
} // namespace kinetra
