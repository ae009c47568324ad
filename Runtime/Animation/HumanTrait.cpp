/*
 * Numbers a humanoid's body and finger bones and muscles in one sequence and translates between
 * that sequence and kinetra's separate body and hand tables. The conversions check the range, pick
 * body, left hand or right hand by the kFirst constants, subtract that section's first index for a
 * hand lookup and add the matching offset to the result. Default muscle limits build on both
 * conversions: muscle to bone, then bone to degree of freedom. The two name lists are shared
 * static state, filled by InitializeClass and freed by CleanupClass; the other queries do not read
 * them.
 */
#include "Runtime/Animation/HumanTrait.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/human/Human.h"

std::vector<NorvoStr>* HumanTrait::m_MuscleName = nullptr;
std::vector<NorvoStr>* HumanTrait::m_BoneName = nullptr;

namespace
{
// Parent bone of every bone; proximal phalanges hang from their hand.
const int kHumanParent[HumanTrait::kBoneCount] = {
    -1, 0,  0,  1,  2,  3,  4,  0,  7,  8,  9,  8,  8,  11, 12, 13, 14, 15, 16, 5,  6,  10, 10, 10, 17, 24, 25,
    17, 27, 28, 17, 30, 31, 17, 33, 34, 17, 36, 37, 18, 39, 40, 18, 42, 43, 18, 45, 46, 18, 48, 49, 18, 51, 52};

// The finger bone (0-14) of either hand, or -1 for a body bone or out of range.
int FingerBoneOf(int bone, bool& left)
{
    // left is also true for a body bone, so it means something only when the result is not -1.
    // Bone 41 gives 41 - 39 = 2 with left false.
    left = bone < HumanTrait::kFirstRightFingerBone;
    if (bone >= HumanTrait::kFirstLeftFingerBone && bone < HumanTrait::kFirstRightFingerBone)
        return bone - HumanTrait::kFirstLeftFingerBone;
    if (bone >= HumanTrait::kFirstRightFingerBone && bone < HumanTrait::kBoneCount)
        return bone - HumanTrait::kFirstRightFingerBone;
    return -1;
}

const char* SidePrefix(bool left)
{
    return left ? "Left " : "Right ";
}

// "Left "/"Right ", then for an index below count the finger (perFinger
// entries each) and the part's name.
NorvoStr SidedFingerName(bool left, int i, int count, int perFinger, const char* (*partName)(unsigned))
{
    NorvoStr name = SidePrefix(left);
    // With three phalanges per finger, index 4 splits into finger 4 / 3 = 1 and part 4 % 3 = 1,
    // which is "Right Index Intermediate" on the right hand. Out of range, the side stays alone,
    // trailing space included.
    if (i >= 0 && i < count)
    {
        name += kinetra::hand::FingerName(unsigned(i / perFinger));
        name += " ";
        name += partName(unsigned(i % perFinger));
    }
    return name;
}

// The degree of freedom of bone that muscle drives, -1 when none.
int DoFOfMuscle(int bone, int muscle)
{
    // Inverts MuscleFromBone by trying its three inputs, so no second table has to agree with it.
    for (int d = 0; d < 3; ++d)
        if (HumanTrait::MuscleFromBone(bone, d) == muscle)
            return d;
    return -1;
}

float MuscleDefaultLimit(int muscle, bool maximum)
{
    const int bone = HumanTrait::BoneFromMuscle(muscle);
    const int dof = DoFOfMuscle(bone, muscle);
    // Both tests are needed. Muscle -1 gives bone -1, for which MuscleFromBone also answers -1, so
    // DoFOfMuscle sees a match and returns 0; only the bone test stops that case before the
    // unsigned conversion below.
    if (bone < 0 || dof < 0)
        return 0.0f;
    bool left = true;
    const int finger = FingerBoneOf(bone, left);
    // The hand lookup takes no side, so the left and right muscle of a pair share their limits.
    const kinetra::skeleton::SetupAxesInfo* info =
        finger < 0 ? kinetra::human::GetAxeInfo(unsigned(bone)) : kinetra::hand::GetAxeInfo(unsigned(finger));
    return maximum ? info->m_MaxDegrees[dof] : info->m_MinDegrees[dof];
}

const kinetra::human::Human* UsableHuman(const Avatar& avatar)
{
    const kinetra::animation::AvatarConstant* constant = avatar.GetAsset();
    // Null covers every avatar without a usable human; the id lookups turn it into -1.
    return kinetra::animation::AvatarIsHuman(constant) ? constant->m_Human.Get() : nullptr;
}
} // namespace

void HumanTrait::InitializeClass()
{
    CleanupClass();
    m_MuscleName = NORVO_NEW(std::vector<NorvoStr>, kMemAnimation)();
    m_MuscleName->reserve(kMuscleCount);
    // Filling in ascending order makes a name's position in the list its muscle number.
    for (int m = 0; m < kMuscleCount; ++m)
        m_MuscleName->push_back(MuscleNameOf(m));
    m_BoneName = NORVO_NEW(std::vector<NorvoStr>, kMemAnimation)();
    m_BoneName->reserve(kBoneCount);
    for (int b = 0; b < kBoneCount; ++b)
        m_BoneName->push_back(BoneNameOf(b));
}

NorvoStr HumanTrait::MuscleNameOf(int muscle)
{
    // Sections are tested in ascending order, so an upper bound is enough for each. Muscle 75
    // falls through to the right hand as 75 - 72 = 3.
    if (muscle < kFirstLeftFingerMuscle)
        return Body::GetMuscleName(muscle);
    if (muscle < kFirstRightFingerMuscle)
        return GetFingerMuscleName(muscle - kFirstLeftFingerMuscle, true);
    return GetFingerMuscleName(muscle - kFirstRightFingerMuscle, false);
}

NorvoStr HumanTrait::BoneNameOf(int bone)
{
    if (bone < kFirstLeftFingerBone)
        return Body::GetBoneName(bone);
    if (bone < kFirstRightFingerBone)
        return GetFingerName(bone - kFirstLeftFingerBone, true);
    return GetFingerName(bone - kFirstRightFingerBone, false);
}

void HumanTrait::CleanupClass()
{
    if (m_MuscleName != nullptr)
        NORVO_DELETE(m_MuscleName, kMemAnimation);
    if (m_BoneName != nullptr)
        NORVO_DELETE(m_BoneName, kMemAnimation);
}

std::vector<NorvoStr> HumanTrait::GetMuscleName()
{
    // The list is empty as long as none has been built.
    return m_MuscleName != nullptr ? *m_MuscleName : std::vector<NorvoStr>();
}

std::vector<NorvoStr> HumanTrait::GetBoneName()
{
    return m_BoneName != nullptr ? *m_BoneName : std::vector<NorvoStr>();
}

NorvoStr HumanTrait::Body::GetBoneName(int i)
{
    return kinetra::human::BoneName(unsigned(i));
}

NorvoStr HumanTrait::Body::GetMuscleName(int i)
{
    return kinetra::human::MuscleName(unsigned(i));
}

NorvoStr HumanTrait::GetFingerName(int i, bool left)
{
    return SidedFingerName(left, i, kinetra::hand::kLastBone, kinetra::hand::kLastPhalange, &kinetra::hand::PhalangeName);
}

NorvoStr HumanTrait::GetFingerMuscleName(int i, bool left)
{
    return SidedFingerName(left, i, kinetra::hand::kLastDoF, kinetra::hand::kLastFingerDoF, &kinetra::hand::FingerDoFName);
}

int HumanTrait::BoneFromMuscle(int muscle)
{
    if (muscle < 0 || muscle >= kMuscleCount)
        return -1;
    if (muscle < kFirstLeftFingerMuscle)
        return kinetra::human::BoneFromMuscle(muscle);
    const bool left = muscle < kFirstRightFingerMuscle;
    // The hand table knows a single hand, so the section's offset comes off before the lookup.
    // Muscle 54 becomes 2, which is hand bone 1 and so bone 25.
    const int handBone = kinetra::hand::BoneFromMuscle(muscle - (left ? kFirstLeftFingerMuscle : kFirstRightFingerMuscle));
    // -1 must pass through unshifted: with 24 added it would name body bone 23.
    return handBone < 0 ? -1 : handBone + (left ? kFirstLeftFingerBone : kFirstRightFingerBone);
}

int HumanTrait::MuscleFromBone(int bone, int dof)
{
    if (bone < 0 || bone >= kBoneCount || dof < 0 || dof > 2)
        return -1;
    bool left = true;
    const int finger = FingerBoneOf(bone, left);
    if (finger < 0)
        return kinetra::human::MuscleFromBone(bone, dof);
    const int handMuscle = kinetra::hand::MuscleFromBone(finger, dof);
    // Bone 41 with dof 2 is right finger bone 2, hand muscle 3 and so 72 + 3 = 75. A shifted -1
    // would read as body muscle 51.
    return handMuscle < 0 ? -1 : handMuscle + (left ? kFirstLeftFingerMuscle : kFirstRightFingerMuscle);
}

bool HumanTrait::RequiredBone(int bone)
{
    // The range test short-circuits, so a negative index does not reach the unsigned conversion.
    // Finger bones fail it too and are thus not required.
    return bone >= 0 && bone < Body::GetBoneCount() && kinetra::human::RequiredBone(unsigned(bone));
}

int HumanTrait::RequiredBoneCount()
{
    int count = 0;
    for (int b = 0; b < Body::GetBoneCount(); ++b)
        count += RequiredBone(b) ? 1 : 0;
    return count;
}

int HumanTrait::GetParent(int bone)
{
    // The root's own entry is -1 as well, so the result does not tell the root from an index out
    // of range.
    return bone >= 0 && bone < kBoneCount ? kHumanParent[bone] : -1;
}

float HumanTrait::GetMuscleDefaultMin(int muscle)
{
    return MuscleDefaultLimit(muscle, false);
}

float HumanTrait::GetMuscleDefaultMax(int muscle)
{
    return MuscleDefaultLimit(muscle, true);
}

int HumanTrait::GetBoneId(const Avatar& avatar, int bone)
{
    const kinetra::human::Human* human = UsableHuman(avatar);
    if (human == nullptr || bone < 0 || bone >= kBoneCount)
        return -1;
    if (bone < kFirstLeftFingerBone)
        return human->m_HumanBoneIndex[bone];
    bool left = true;
    // The checks above leave only bones 24-53 here, so finger is 0-14 and left is meaningful.
    const int finger = FingerBoneOf(bone, left);
    const kinetra::hand::Hand* hand = left ? human->m_LeftHand.Get() : human->m_RightHand.Get();
    return hand != nullptr ? hand->m_HandBoneIndex[finger] : -1;
}

int HumanTrait::GetColliderId(const Avatar& avatar, int bone)
{
    const kinetra::human::Human* human = UsableHuman(avatar);
    // Bounded by the body count, not kBoneCount: finger bones have no entry to read.
    if (human == nullptr || bone < 0 || bone >= Body::GetBoneCount())
        return -1;
    return human->m_ColliderIndex[bone];
}
