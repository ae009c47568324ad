#pragma once
// The hand model: which skeleton node each of the fifteen finger bones is,
// and the conversion between those nodes' rotations and twenty finger muscles.
#include "Runtime/kinetra/skeleton/Skeleton.h"
#include "Runtime/kinetra/skeleton/SkeletonAxes.h"

namespace kinetra
{
namespace hand
{
enum Finger { kThumb, kIndex, kMiddle, kRing, kLittle, kLastFinger };
enum Phalange { kProximal, kIntermediate, kDistal, kLastPhalange };
enum FingerDoF { kProximalDownUp, kProximalInOut, kIntermediateCloseOpen, kDistalCloseOpen, kLastFingerDoF };

const int kLastBone = int(kLastFinger) * int(kLastPhalange); // 15
const int kLastDoF = int(kLastFinger) * int(kLastFingerDoF); // 20

inline int GetBoneIndex(int finger, int phalange) { return finger * kLastPhalange + phalange; }
inline int GetDoFIndex(int finger, int fingerDoF) { return finger * kLastFingerDoF + fingerDoF; }

struct Hand
{
    std::int32_t m_HandBoneIndex[kLastBone];

    Hand();
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct HandPose
{
    math::trsX m_GrabX;
    float m_DoFArray[kLastDoF];
    float m_Override;
    float m_CloseOpen;
    float m_InOut;
    float m_Grab;

    HandPose();
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

const char* FingerName(unsigned finger);
const char* PhalangeName(unsigned phalange);
const char* FingerDoFName(unsigned fingerDoF);
const skeleton::SetupAxesInfo* GetAxeInfo(unsigned bone);

// Hand muscle of a hand bone's skeleton DoF (0 X, 1 Y, 2 Z), -1 when none or out of range.
int MuscleFromBone(int bone, int dof);
// Hand bone moved by a hand muscle, -1 out of range.
int BoneFromMuscle(int muscle);

Hand* CreateHand(memory::Allocator& allocator);
void DestroyHand(Hand* hand, memory::Allocator& allocator);

// The 20 muscle values only.
void HandPoseCopy(const HandPose* src, HandPose* dst);
void HandSetupAxes(const Hand* hand, const skeleton::SkeletonPose* globalPose, skeleton::Skeleton* skeleton, bool left);
void HandCopyAxes(const Hand* srcHand, const skeleton::Skeleton* srcSkeleton, const Hand* dstHand,
                  skeleton::Skeleton* dstSkeleton);
// Applies the source's override, close-open and in-out controls to its muscle values.
void HandPoseSolve(const HandPose* src, HandPose* dst);
void Hand2SkeletonPose(const Hand* hand, const skeleton::Skeleton* skeleton, const HandPose* pose, skeleton::SkeletonPose* localPose);
void Skeleton2HandPose(const Hand* hand, const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* localPose, HandPose* pose,
                       float offset = 0.0f);

void FingerLengths(const Hand* hand, const skeleton::Skeleton* skeleton, float* out);
void FingerBaseFromPose(const Hand* hand, const skeleton::SkeletonPose* pose, math::_float4* out);
void FingerTipsFromPose(const Hand* hand, const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* pose, math::_float4* out);
void FingersIKSolve(const Hand* hand, const skeleton::Skeleton* skeleton, const math::_float4* goals, const float* weights,
                    skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose);

// A muscle value fit to turn into a rotation: non-finite values become 0.
inline float SanitizeMuscle(float value)
{
    return value - value == 0.0f ? value : 0.0f;
}
} // namespace hand
} // namespace kinetra
