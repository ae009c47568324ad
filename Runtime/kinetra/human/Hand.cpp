/*
 * Maps between a flat array of finger degrees of freedom and the bones of a hand skeleton, in both
 * directions. Bones are numbered finger * kLastPhalange + phalange, and degrees of freedom finger
 * * kLastFingerDoF + offset; the tables and loops rely on this layout. A Hand stores a skeleton
 * node for each bone, with -1 for an absent one, and the functions skip what is absent. Axes are
 * set up or copied first, and poses are then converted, measured or solved through them.
 */
#include "Runtime/kinetra/human/Hand.h"

#include "Runtime/kinetra/skeleton/SkeletonIK.h"

#include <new>

namespace kinetra
{
namespace hand
{
namespace
{
const char* const kHandFingerNames[kLastFinger] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kHandPhalangeNames[kLastPhalange] = {"Proximal", "Intermediate", "Distal"};
const char* const kHandFingerDoFNames[kLastFingerDoF] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};

// Row: phalange; column: 2 - skeleton DoF (Z, Y, X); value: finger DoF or -1.
const std::int32_t kHandPhalange2DoF[kLastPhalange][3] = {{0, 1, -1}, {2, -1, -1}, {3, -1, -1}};
// Reverse of the table above, written out for five fingers. Each finger's first two entries name
// the same bone, because the proximal phalange both stretches and spreads. It must change together
// with kHandPhalange2DoF.
const std::int32_t kHandDoF2Bone[kLastDoF] = {0, 0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 12, 13, 14};

// Shared by the intermediate and distal phalanges of the four fingers after the thumb; the thumb
// has three rows of its own.
#define KINETRA_HAND_PHALANX {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, 0}, 1, 0}
// Rows follow the bone numbering, so HandSetupAxes can index them as r, r + 1 and r + 2. The
// values are positional and depend on the field order of SetupAxesInfo.
const skeleton::SetupAxesInfo kHandSetupAxesInfo[kLastBone] = {
    {{0, 0.125f, 0.125f, 1}, {0, 1, 0, 0}, {0, -25, -20, 0}, {0, 25, 20, 0}, {-1, -1, 1, 0}, 1, 0},
    {{0, -0.2f, 0, 1}, {0, 1, 0, 0}, {0, 0, -40, 0}, {0, 0, 35, 0}, {-1, 1, 1, 0}, 1, 0},
    {{0, -0.2f, 0, 1}, {0, 1, 0, 0}, {0, 0, -40, 0}, {0, 0, 35, 0}, {-1, 1, 1, 0}, 1, 0},
    {{0, 0.08f, 0.3f, 1}, {0, 0, 1, 0}, {0, -20, -50, 0}, {0, 20, 50, 0}, {-1, -1, -1, 0}, 1, 0},
    KINETRA_HAND_PHALANX,
    KINETRA_HAND_PHALANX,
    {{0, 0.04f, 0.3f, 1}, {0, 0, 1, 0}, {0, -7.5f, -50, 0}, {0, 7.5f, 50, 0}, {-1, -1, -1, 0}, 1, 0},
    KINETRA_HAND_PHALANX,
    KINETRA_HAND_PHALANX,
    {{0, -0.04f, 0.3f, 1}, {0, 0, 1, 0}, {0, -7.5f, -50, 0}, {0, 7.5f, 50, 0}, {-1, 1, -1, 0}, 1, 0},
    KINETRA_HAND_PHALANX,
    KINETRA_HAND_PHALANX,
    {{0, -0.08f, 0.3f, 1}, {0, 0, 1, 0}, {0, -20, -50, 0}, {0, 20, 50, 0}, {-1, 1, -1, 0}, 1, 0},
    KINETRA_HAND_PHALANX,
    KINETRA_HAND_PHALANX,
};
#undef KINETRA_HAND_PHALANX

inline bool HandNodeHasAxes(const skeleton::Skeleton* skeleton, int node)
{
    // The node is checked against both ends of the range before the lookup, so -1 for an absent
    // bone is rejected first.
    return node >= 0 && std::uint32_t(node) < skeleton->m_Count && skeleton::SkeletonNodeAxes(skeleton, node) != nullptr;
}
} // namespace

Hand::Hand()
{
    // The marker is -1 because 0 is a valid node index.
    for (int i = 0; i < kLastBone; ++i)
        m_HandBoneIndex[i] = -1;
}

HandPose::HandPose() : m_GrabX(math::trsIdentity()), m_Override(0.0f), m_CloseOpen(0.0f), m_InOut(0.0f), m_Grab(0.0f)
{
    for (int i = 0; i < kLastDoF; ++i)
        m_DoFArray[i] = 0.0f;
}

// The name and axes getters index their tables unchecked, so callers must pass values below the
// matching kLast constant. The pointers refer to static data and must not be freed.
const char* FingerName(unsigned finger) { return kHandFingerNames[finger]; }
const char* PhalangeName(unsigned phalange) { return kHandPhalangeNames[phalange]; }
const char* FingerDoFName(unsigned fingerDoF) { return kHandFingerDoFNames[fingerDoF]; }
const skeleton::SetupAxesInfo* GetAxeInfo(unsigned bone) { return &kHandSetupAxesInfo[bone]; }

// Returns -1 for bad input and also for axes the bone does not use. Bone 4 with dof 2 is finger 1,
// phalange 1, column 0, which holds 2, so the result is 2 + 4 * 1 = 6; BoneFromMuscle(6) leads
// back to 4.
int MuscleFromBone(int bone, int dof)
{
    // The casts turn negative arguments into large numbers, so a single comparison covers both
    // ends.
    if (unsigned(bone) >= unsigned(kLastBone) || unsigned(dof) >= 3u)
        return -1;
    const int fingerDoF = kHandPhalange2DoF[bone % kLastPhalange][2 - dof];
    return fingerDoF == -1 ? -1 : fingerDoF + kLastFingerDoF * (bone / kLastPhalange);
}

int BoneFromMuscle(int muscle)
{
    return unsigned(muscle) < unsigned(kLastDoF) ? kHandDoF2Bone[muscle] : -1;
}

// Returns null if the allocation fails. The result has to go back through DestroyHand with the
// same allocator.
Hand* CreateHand(memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(Hand), 4);
    return block != nullptr ? new (block) Hand() : nullptr;
}

void DestroyHand(Hand* hand, memory::Allocator& allocator)
{
    if (hand != nullptr)
        allocator.Deallocate(hand);
}

// Copies the degrees of freedom alone; the grab transform and the override, close, in-out and grab
// values in dst stay as they were.
void HandPoseCopy(const HandPose* src, HandPose* dst)
{
    for (int i = 0; i < kLastDoF; ++i)
        dst->m_DoFArray[i] = src->m_DoFArray[i];
}

// Sets up the axes of each bone that is present, pairing it with a neighbour in the same finger.
// The global pose must match the skeleton's node order.
void HandSetupAxes(const Hand* hand, const skeleton::SkeletonPose* globalPose, skeleton::Skeleton* skeleton, bool left)
{
    for (int f = 0; f < kLastFinger; ++f)
    {
        const int r = f * kLastPhalange;
        const int p = hand->m_HandBoneIndex[r + kProximal];
        const int i = hand->m_HandBoneIndex[r + kIntermediate];
        const int d = hand->m_HandBoneIndex[r + kDistal];
        if (p >= 0)
            skeleton::SetupAxes(skeleton, globalPose, kHandSetupAxesInfo[r], p, i, left, 1.0f);
        if (i >= 0)
        {
            if (d >= 0)
                skeleton::SetupAxes(skeleton, globalPose, kHandSetupAxesInfo[r + 1], i, d, left, 1.0f);
            else
                skeleton::SetupAxes(skeleton, globalPose, kHandSetupAxesInfo[r + 1], i, p, left, p >= 0 ? -0.75f : 1.0f);
        }
        // The distal phalange has no following bone, so it is paired with the intermediate one in
        // the same way.
        if (d >= 0)
            skeleton::SetupAxes(skeleton, globalPose, kHandSetupAxesInfo[r + 2], d, i, left, i >= 0 ? -0.75f : 1.0f);
    }
}

// Copies axes bone by bone, so the two skeletons may number their nodes differently. A bone
// without axes on either side is skipped and the destination keeps what it had.
void HandCopyAxes(const Hand* srcHand, const skeleton::Skeleton* srcSkeleton, const Hand* dstHand,
                  skeleton::Skeleton* dstSkeleton)
{
    for (int b = 0; b < kLastBone; ++b)
    {
        const int s = srcHand->m_HandBoneIndex[b];
        const int d = dstHand->m_HandBoneIndex[b];
        if (HandNodeHasAxes(srcSkeleton, s) && HandNodeHasAxes(dstSkeleton, d))
            dstSkeleton->m_AxesArray[dstSkeleton->m_Node[d].m_AxesId] =
                srcSkeleton->m_AxesArray[srcSkeleton->m_Node[s].m_AxesId];
    }
}

// Fades out the finger values by the override and adds the shared controls: CloseOpen to the three
// stretch values, InOut to the spread. With override 0.25, a stretch of 0.8 and CloseOpen 0.1 the
// result is 0.75 * 0.8 + 0.1 = 0.7. The controls are added in full even at override 0. Results are
// not clamped, and src and dst may be the same pose.
void HandPoseSolve(const HandPose* src, HandPose* dst)
{
    const float keep = 1.0f - src->m_Override;
    for (int f = 0; f < kLastFinger; ++f)
    {
        const int k = f * kLastFingerDoF;
        dst->m_DoFArray[k] = keep * src->m_DoFArray[k] + src->m_CloseOpen;
        dst->m_DoFArray[k + 1] = keep * src->m_DoFArray[k + 1] + src->m_InOut;
        dst->m_DoFArray[k + 2] = keep * src->m_DoFArray[k + 2] + src->m_CloseOpen;
        dst->m_DoFArray[k + 3] = keep * src->m_DoFArray[k + 3] + src->m_CloseOpen;
    }
}

// Writes finger values into the local pose, passing each through SanitizeMuscle first. Spread goes
// to y and stretch to z; x is set to 0, as no finger uses it.
void Hand2SkeletonPose(const Hand* hand, const skeleton::Skeleton* skeleton, const HandPose* pose, skeleton::SkeletonPose* localPose)
{
    for (int f = 0; f < kLastFinger; ++f)
    {
        const int r = f * kLastPhalange;
        const float* m = &pose->m_DoFArray[f * kLastFingerDoF];
        const int p = hand->m_HandBoneIndex[r + kProximal];
        const int i = hand->m_HandBoneIndex[r + kIntermediate];
        const int d = hand->m_HandBoneIndex[r + kDistal];
        if (p >= 0)
            skeleton::SkeletonSetDoF(skeleton, localPose, math::_float4(0.0f, SanitizeMuscle(m[1]), SanitizeMuscle(m[0]), 0.0f), p);
        if (i >= 0)
            skeleton::SkeletonSetDoF(skeleton, localPose, math::_float4(0.0f, 0.0f, SanitizeMuscle(m[2]), 0.0f), i);
        if (d >= 0)
            skeleton::SkeletonSetDoF(skeleton, localPose, math::_float4(0.0f, 0.0f, SanitizeMuscle(m[3]), 0.0f), d);
    }
}

// Reads the values back with the same axis mapping as Hand2SkeletonPose and adds offset to each.
// Values of absent bones keep their previous contents, so the pose should be initialised
// beforehand.
void Skeleton2HandPose(const Hand* hand, const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* localPose, HandPose* pose,
                       float offset)
{
    for (int f = 0; f < kLastFinger; ++f)
    {
        const int r = f * kLastPhalange;
        float* m = &pose->m_DoFArray[f * kLastFingerDoF];
        const int p = hand->m_HandBoneIndex[r + kProximal];
        const int i = hand->m_HandBoneIndex[r + kIntermediate];
        const int d = hand->m_HandBoneIndex[r + kDistal];
        if (p >= 0)
        {
            const math::_float4 v = skeleton::SkeletonGetDoF(skeleton, localPose, p);
            m[0] = float(v.z) + offset;
            m[1] = float(v.y) + offset;
        }
        if (i >= 0)
            m[2] = float(skeleton::SkeletonGetDoF(skeleton, localPose, i).z) + offset;
        if (d >= 0)
            m[3] = float(skeleton::SkeletonGetDoF(skeleton, localPose, d).z) + offset;
    }
}

// Sums the axes lengths of each finger's phalanges. An absent bone or one without axes adds
// nothing, so a finger with none comes out as 0. The output needs kLastFinger entries.
void FingerLengths(const Hand* hand, const skeleton::Skeleton* skeleton, float* out)
{
    for (int f = 0; f < kLastFinger; ++f)
    {
        out[f] = 0.0f;
        for (int k = 0; k < kLastPhalange; ++k)
        {
            const int node = hand->m_HandBoneIndex[f * kLastPhalange + k];
            if (HandNodeHasAxes(skeleton, node))
                out[f] += skeleton::SkeletonNodeAxes(skeleton, node)->m_Length;
        }
    }
}

// Unlike FingerLengths, this leaves the output entry of a finger without a proximal bone
// unwritten, so callers must fill it first if they read it.
void FingerBaseFromPose(const Hand* hand, const skeleton::SkeletonPose* pose, math::_float4* out)
{
    for (int f = 0; f < kLastFinger; ++f)
    {
        const int node = hand->m_HandBoneIndex[f * kLastPhalange + kProximal];
        if (node >= 0)
            out[f] = pose->m_X[node].t;
    }
}

// Takes the end point of the distal bone, not its origin. Entries of fingers without that bone are
// left unwritten here too.
void FingerTipsFromPose(const Hand* hand, const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* pose, math::_float4* out)
{
    for (int f = 0; f < kLastFinger; ++f)
    {
        const int node = hand->m_HandBoneIndex[f * kLastPhalange + kDistal];
        if (node >= 0)
            out[f] = skeleton::SkeletonNodeEndPoint(skeleton, node, pose);
    }
}

// Solves each finger on its own against goals[f] with weights[f]. The solver needs the full
// three-bone chain, so a finger missing any phalange keeps its pose.
void FingersIKSolve(const Hand* hand, const skeleton::Skeleton* skeleton, const math::_float4* goals, const float* weights,
                    skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose)
{
    for (int f = 0; f < kLastFinger; ++f)
    {
        const int p = hand->m_HandBoneIndex[f * kLastPhalange + kProximal];
        const int i = hand->m_HandBoneIndex[f * kLastPhalange + kIntermediate];
        const int d = hand->m_HandBoneIndex[f * kLastPhalange + kDistal];
        if (p >= 0 && i >= 0 && d >= 0)
            skeleton::Skeleton3BoneIK(skeleton, p, i, d, goals[f], weights[f], localPose, globalPose);
    }
}
} // namespace hand
} // namespace kinetra
