#pragma once
// The humanoid rig as the engine and scripts number it: 54 bones (24 body
// bones, then 15 phalanges per hand, left first) and 92 muscles (52 body
// muscles, then 20 per hand), their names, parents, which bones a rig must
// map, the bone-muscle conversion and default muscle limits in degrees.
#include "Runtime/Utilities/NorvoStr.h"

#include <vector>

class Avatar;

class HumanTrait
{
public:
    // Scripts and descriptions speak degrees; the axes store radians.
    static constexpr float kDegreesToRadians = 0.017453292f;

    enum
    {
        kBoneCount = 54,
        kMuscleCount = 92,
        kFirstLeftFingerBone = 24,
        kFirstRightFingerBone = 39,
        kFirstLeftFingerMuscle = 52,
        kFirstRightFingerMuscle = 72
    };

    // Builds the name lists; valid until CleanupClass.
    static void InitializeClass();
    static void CleanupClass();

    // Copies of the name lists, in index order.
    static std::vector<NorvoStr> GetMuscleName();
    static std::vector<NorvoStr> GetBoneName();
    // One name of the lists, built anew; the index must lie in range.
    static NorvoStr MuscleNameOf(int muscle);
    static NorvoStr BoneNameOf(int bone);

    struct Body
    {
        static int GetBoneCount() { return 24; }
        static int GetMuscleCount() { return 52; }
        // The index must lie in range.
        static NorvoStr GetBoneName(int i);
        static NorvoStr GetMuscleName(int i);
    };

    struct LeftFinger
    {
        static int GetBoneCount() { return 15; }
        static int GetMuscleCount() { return 20; }
        static bool IsLeftHand() { return true; }
        static NorvoStr GetBoneName(int i) { return GetFingerName(i, true); }
        static NorvoStr GetMuscleName(int i) { return GetFingerMuscleName(i, true); }
    };

    struct RightFinger
    {
        static int GetBoneCount() { return 15; }
        static int GetMuscleCount() { return 20; }
        static bool IsLeftHand() { return false; }
        static NorvoStr GetBoneName(int i) { return GetFingerName(i, false); }
        static NorvoStr GetMuscleName(int i) { return GetFingerMuscleName(i, false); }
    };

    // "Left " or "Right ", followed by finger and phalange (or finger muscle)
    // when the index is in range.
    static NorvoStr GetFingerName(int i, bool left);
    static NorvoStr GetFingerMuscleName(int i, bool left);

    // -1 when none or out of range.
    static int BoneFromMuscle(int muscle);
    static int MuscleFromBone(int bone, int dof);
    static bool RequiredBone(int bone);
    static int RequiredBoneCount();
    static int GetParent(int bone);
    // Degrees; 0 outside 0-91.
    static float GetMuscleDefaultMin(int muscle);
    static float GetMuscleDefaultMax(int muscle);

    // The human skeleton node that plays a bone of this numbering, -1 when none.
    static int GetBoneId(const Avatar& avatar, int bone);
    // A body bone's collider index, -1 for finger bones and avatars without a human.
    static int GetColliderId(const Avatar& avatar, int bone);
    static bool HasCollider(const Avatar& avatar, int bone) { return GetColliderId(avatar, bone) != -1; }

private:
    static std::vector<NorvoStr>* m_MuscleName;
    static std::vector<NorvoStr>* m_BoneName;
};
