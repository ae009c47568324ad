/*
 * Holds the per-bone tables of the body model and derives the mass centre, orientation, scale and
 * bone axes from a skeleton pose. A Human maps each body bone to a skeleton node, -1 when absent,
 * and the pose functions read positions through that map. CreateHuman leaves the map empty, so it
 * has to be filled before HumanAdjustMass, which hands on the mass of absent bones, and before
 * HumanSetupAxes, which stores the reference root and the axes. The axis and foot queries then
 * read what HumanSetupAxes wrote.
 */
#include "Runtime/kinetra/human/Human.h"

#include <array>
#include <new>

namespace kinetra
{
namespace human
{
// One row per goal: the goal's own bone, then the upper, lower and end bones of its limb. The end
// bone repeats the first.
const HumanGoalInfo s_HumanGoalInfo[kLastGoal] = {
    {kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
    {kRightFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot},
    {kLeftHand, kLeftUpperArm, kLeftLowerArm, kLeftHand},
    {kRightHand, kRightUpperArm, kRightLowerArm, kRightHand},
};

namespace
{
// Indexed by bone. The mass, axes and reference tables below and the bits of kHumanRequiredBones
// share this order, so a bone can't be moved in one of them alone.
const char* const kHumanBoneNames[kLastBone] = {
    "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
    "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
    "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw"};

// Indexed by the muscle numbers in kHumanBone2DoF: entry 21, the left lower leg's stretch, is the
// Z muscle of bone 3.
const char* const kHumanMuscleNames[kLastDoF] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up",
    "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up",
    "Right Eye In-Out", "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out", "Left Foot Up-Down",
    "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back", "Right Upper Leg In-Out",
    "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out", "Right Foot Up-Down",
    "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back",
    "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch",
    "Left Forearm Twist In-Out", "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up",
    "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out",
    "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out"};

// Muscles of each bone for the skeleton DoF Z, Y, X.
constexpr std::int32_t kHumanBone2DoF[kLastBone][3] = {
    {-1, -1, -1}, {18, 19, 20}, {26, 27, 28}, {21, -1, 22}, {29, -1, 30}, {23, 24, -1}, {31, 32, -1}, {0, 1, 2},
    {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {34, 35, -1}, {43, 44, -1}, {36, 37, 38}, {45, 46, 47}, {39, -1, 40},
    {48, -1, 49}, {41, 42, -1}, {50, 51, -1}, {25, -1, -1}, {33, -1, -1}, {12, 13, -1}, {14, 15, -1}, {16, 17, -1}};

// The way back from a muscle to its bone and DoF, so that lookups need no search.
struct HumanMuscleInverse
{
    std::array<std::int32_t, kLastDoF> bone;
    std::array<std::int32_t, kLastDoF> dof;
};

// Built at compile time from kHumanBone2DoF, which lists each muscle exactly once. A repeated
// muscle would keep its last bone, and a forgotten one would read as bone 0, DoF 0, because the
// arrays start zeroed.
constexpr HumanMuscleInverse kHumanMuscleInverse = [] {
    HumanMuscleInverse inverse{};
    for (int b = 0; b < kLastBone; ++b)
        for (int c = 0; c < 3; ++c)
            if (kHumanBone2DoF[b][c] >= 0)
            {
                inverse.bone[std::size_t(kHumanBone2DoF[b][c])] = b;
                // Columns run Z, Y, X while DoFs count X, Y, Z: muscle 22 sits in column 2 of bone
                // 3 and gets DoF 0.
                inverse.dof[std::size_t(kHumanBone2DoF[b][c])] = 2 - c;
            }
    return inverse;
}();

// This array and the next go together entry by entry. The parents are fixed and do not depend on
// which bones a human has: the neck's stays kChest even without a chest.
const std::int32_t kHumanTDoF2Bone[kLastTDoF] = {kSpine, kChest, kNeck, kLeftUpperLeg, kRightUpperLeg, kLeftShoulder, kRightShoulder};
const std::int32_t kHumanTDoF2BoneParent[kLastTDoF] = {kHips, kSpine, kChest, kHips, kHips, kChest, kChest};

// Relative weights with a sum of 82.5; the constructor scales them to a total of 1. Eyes and jaw
// weigh nothing.
const float kHumanDefaultMass[kLastBone] = {12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f, 24.0f, 1.0f, 4.0f, 0.5f,
                                            0.5f, 2.0f, 2.0f, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f};
// Bit b stands for bone b. The clear bits below kLastBone are chest, neck, shoulders, toes, eyes
// and jaw, the bones a human may lack.
const std::uint32_t kHumanRequiredBones = 0x7E4FFu;

// Hips, spine, chest, neck and head share one row and differ in the last value alone.
#define KINETRA_HUMAN_TRUNK(selector) {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 0}, 1, selector}
const skeleton::SetupAxesInfo kHumanSetupAxesInfo[kLastBone] = {
    KINETRA_HUMAN_TRUNK(0),
    {{-0.268f, 0, 0, 1}, {1, 0, 0, 0}, {-60, -60, -90, 0}, {60, 60, 50, 0}, {1, 1, 1, 0}, 1, 0},
    {{-0.268f, 0, 0, 1}, {1, 0, 0, 0}, {-60, -60, -90, 0}, {60, 60, 50, 0}, {-1, -1, 1, 0}, 1, 0},
    {{0.839f, 0, 0, 1}, {1, 0, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {1, 1, -1, 0}, 1, 0},
    {{0.839f, 0, 0, 1}, {1, 0, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {-1, 1, -1, 0}, 1, 0},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -30, -50, 0}, {0, 30, 50, 0}, {1, 1, 1, 0}, 1, -2},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -30, -50, 0}, {0, 30, 50, 0}, {1, -1, 1, 0}, 1, -2},
    KINETRA_HUMAN_TRUNK(0),
    KINETRA_HUMAN_TRUNK(0),
    KINETRA_HUMAN_TRUNK(0),
    KINETRA_HUMAN_TRUNK(2),
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -15, -15, 0}, {0, 15, 30, 0}, {1, 1, -1, 0}, 1, 0},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -15, -15, 0}, {0, 15, 30, 0}, {1, 1, 1, 0}, 1, 0},
    {{0, 0.268f, 0.364f, 1}, {0, 0, 1, 0}, {-90, -100, -60, 0}, {90, 100, 100, 0}, {1, 1, -1, 0}, 1, 0},
    {{0, -0.268f, -0.364f, 1}, {0, 0, 1, 0}, {-90, -100, -60, 0}, {90, 100, 100, 0}, {-1, 1, 1, 0}, 1, 0},
    {{0, 0.839f, 0, 1}, {0, 1, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {1, 1, -1, 0}, 1, 0},
    {{0, -0.839f, 0, 1}, {0, 1, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {-1, 1, 1, 0}, 1, 0},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -40, -80, 0}, {0, 40, 80, 0}, {1, 1, -1, 0}, 1, 0},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -40, -80, 0}, {0, 40, 80, 0}, {1, 1, 1, 0}, 1, 0},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, -50, 0}, {0, 0, 50, 0}, {1, 1, 1, 0}, 1, 3},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, -50, 0}, {0, 0, 50, 0}, {1, 1, 1, 0}, 1, 3},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -20, -10, 0}, {0, 20, 15, 0}, {1, 1, -1, 0}, 1, 3},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -20, -10, 0}, {0, 20, 15, 0}, {1, -1, -1, 0}, 1, 3},
    {{0.09f, 0, 0, 1}, {1, 0, 0, 0}, {0, -10, -10, 0}, {0, 10, 10, 0}, {1, 1, -1, 0}, 1, 3},
};
#undef KINETRA_HUMAN_TRUNK

// Reference bones of each bone's axis, tried in order until one is present, and their length factors.
struct HumanAxisReference
{
    // Tried from left to right; -1 ends the list, so no candidate may follow one.
    int bone[3];
    // Pairs with the candidate at the same position. The head's factors shrink from -1 to -0.25 as
    // its reference moves further down the trunk.
    float factor[3];
};
const HumanAxisReference kHumanAxisReference[kLastBone] = {
    {{kSpine, -1, -1}, {1, 0, 0}},
    {{kLeftLowerLeg, -1, -1}, {1, 0, 0}},
    {{kRightLowerLeg, -1, -1}, {1, 0, 0}},
    {{kLeftFoot, -1, -1}, {1, 0, 0}},
    {{kRightFoot, -1, -1}, {1, 0, 0}},
    {{-1, -1, -1}, {0, 0, 0}}, // feet: minus the foot's height
    {{-1, -1, -1}, {0, 0, 0}},
    {{kChest, kNeck, kHead}, {1, 1, 1}},
    {{kNeck, kHead, -1}, {1, 1, 0}},
    {{kHead, -1, -1}, {1, 0, 0}},
    {{kNeck, kChest, kSpine}, {-1, -0.5f, -0.25f}},
    {{kLeftUpperArm, -1, -1}, {1, 0, 0}},
    {{kRightUpperArm, -1, -1}, {1, 0, 0}},
    {{kLeftLowerArm, -1, -1}, {1, 0, 0}},
    {{kRightLowerArm, -1, -1}, {1, 0, 0}},
    {{kLeftHand, -1, -1}, {1, 0, 0}},
    {{kRightHand, -1, -1}, {1, 0, 0}},
    {{kLeftLowerArm, -1, -1}, {-0.5f, 0, 0}},
    {{kRightLowerArm, -1, -1}, {-0.5f, 0, 0}},
    {{kLeftFoot, -1, -1}, {0.5f, 0, 0}},
    {{kRightFoot, -1, -1}, {0.5f, 0, 0}},
    {{-1, -1, -1}, {0.1f, 0, 0}},
    {{-1, -1, -1}, {0.1f, 0, 0}},
    {{-1, -1, -1}, {0.1f, 0, 0}},
};

// There is no range check, so bone must lie within 0 and kLastBone - 1.
inline int HumanNode(const Human* human, int bone)
{
    return human->m_HumanBoneIndex[bone];
}

// P(b); an absent bone reads as the hips, or the origin without hips, rather than outside the pose.
inline math::_float4 HumanBonePosition(const Human* human, const skeleton::SkeletonPose* pose, int bone)
{
    int node = HumanNode(human, bone);
    if (node < 0 || std::uint32_t(node) >= pose->m_Count)
        node = HumanNode(human, kHips);
    if (node < 0 || std::uint32_t(node) >= pose->m_Count)
        return math::_float4(0.0f);
    return pose->m_X[node].t;
}

// Tells only that the bone is mapped. A node beyond the pose still counts as present, and
// HumanBonePosition then falls back to the hips.
inline bool HumanHas(const Human* human, int bone)
{
    return HumanNode(human, bone) >= 0;
}

// Clearing the source keeps the total unchanged and lets a second call add just 0.
inline void HumanMoveMass(Human* human, int from, int to)
{
    if (!HumanHas(human, from))
    {
        human->m_HumanBoneMass[to] += human->m_HumanBoneMass[from];
        human->m_HumanBoneMass[from] = 0.0f;
    }
}

inline math::_float4 HumanNormalizeOrZero(const math::_float4& v, bool& ok)
{
    // Lengths up to about 1e-10 count as zero. A NaN fails the comparison too and also yields the
    // zero vector.
    ok = float(math::dot(v, v)) > 1e-20f;
    return ok ? math::normalize(v) : math::_float4(0.0f);
}
} // namespace

Human::Human()
    : m_RootX(math::trsIdentity()), m_HandlesCount(0), m_ColliderCount(0), m_Scale(1.0f), m_ArmTwist(0.5f), m_ForeArmTwist(0.5f),
      m_UpperLegTwist(0.5f), m_LegTwist(0.5f), m_ArmStretch(0.05f), m_LegStretch(0.05f), m_FeetSpacing(0.0f),
      m_HasLeftHand(false), m_HasRightHand(false), m_HasTDoF(false)
{
    // Dividing by the sum turns the masses into fractions of the body: the hips get 12 / 82.5,
    // about 0.145.
    float total = 0.0f;
    for (int b = 0; b < kLastBone; ++b)
        total += kHumanDefaultMass[b];
    for (int b = 0; b < kLastBone; ++b)
    {
        m_HumanBoneIndex[b] = -1;
        m_ColliderIndex[b] = -1;
        m_HumanBoneMass[b] = kHumanDefaultMass[b] / total;
    }
}

// The name, mass and axes lookups here index their tables directly, so the argument must be in
// range. RequiredBone checks first, which also keeps its shift below 32.
const char* BoneName(unsigned bone) { return kHumanBoneNames[bone]; }
const char* MuscleName(unsigned muscle) { return kHumanMuscleNames[muscle]; }
bool RequiredBone(unsigned bone) { return bone < unsigned(kLastBone) && ((kHumanRequiredBones >> bone) & 1u) != 0; }
// Gives the unscaled table value, not the fraction kept in m_HumanBoneMass.
float HumanBoneDefaultMass(unsigned bone) { return kHumanDefaultMass[bone]; }
const skeleton::SetupAxesInfo* GetAxeInfo(unsigned bone) { return &kHumanSetupAxesInfo[bone]; }

int MuscleFromBone(int bone, int dof)
{
    // The unsigned casts turn negative arguments into huge ones, so one comparison rejects both
    // ends.
    if (unsigned(bone) >= unsigned(kLastBone) || unsigned(dof) >= 3u)
        return -1;
    // Undoes the table's Z, Y, X order: bone 1 with dof 2 reads column 0, muscle 18.
    return kHumanBone2DoF[bone][2 - dof];
}

int BoneFromMuscle(int muscle)
{
    return unsigned(muscle) < unsigned(kLastDoF) ? kHumanMuscleInverse.bone[std::size_t(muscle)] : -1;
}

int BoneDoFFromMuscle(int muscle)
{
    return unsigned(muscle) < unsigned(kLastDoF) ? kHumanMuscleInverse.dof[std::size_t(muscle)] : -1;
}

int BoneFromTDoF(int tdof) { return unsigned(tdof) < unsigned(kLastTDoF) ? kHumanTDoF2Bone[tdof] : -1; }
int BoneParentFromTDoF(int tdof) { return unsigned(tdof) < unsigned(kLastTDoF) ? kHumanTDoF2BoneParent[tdof] : -1; }

// Returns null only when the Human itself can't be allocated. If an array fails, the human still
// comes back with that count at 0, so a caller who needs handles or colliders has to look at the
// counts.
Human* CreateHuman(skeleton::Skeleton* skeleton, skeleton::SkeletonPose* pose, std::uint32_t handleCount, std::uint32_t colliderCount,
                   memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(Human), 16);
    if (block == nullptr)
        return nullptr;
    Human* human = new (block) Human();
    human->m_Skeleton = skeleton;
    human->m_SkeletonPose = pose;
    if (handleCount != 0)
    {
        Handle* handles = static_cast<Handle*>(allocator.Allocate(sizeof(Handle) * std::size_t(handleCount), 16));
        if (handles != nullptr)
        {
            for (std::uint32_t i = 0; i < handleCount; ++i)
                new (&handles[i]) Handle();
            // Pointer and count are set together, after construction, so the count never covers an
            // array that failed to allocate.
            human->m_Handles = handles;
            human->m_HandlesCount = handleCount;
        }
    }
    if (colliderCount != 0)
    {
        math::Collider* colliders = static_cast<math::Collider*>(allocator.Allocate(sizeof(math::Collider) * std::size_t(colliderCount), 16));
        if (colliders != nullptr)
        {
            for (std::uint32_t i = 0; i < colliderCount; ++i)
                new (&colliders[i]) math::Collider();
            human->m_ColliderArray = colliders;
            human->m_ColliderCount = colliderCount;
        }
    }
    return human;
}

// Needs the allocator that CreateHuman was given. The skeleton and pose are not freed, as they
// came from the caller, and no destructors are run.
void DestroyHuman(Human* human, memory::Allocator& allocator)
{
    if (human == nullptr)
        return;
    // The arrays go first, since their pointers live in the block that is freed last.
    if (!human->m_Handles.IsNull())
        allocator.Deallocate(human->m_Handles.Get());
    if (!human->m_ColliderArray.IsNull())
        allocator.Deallocate(human->m_ColliderArray.Get());
    allocator.Deallocate(human);
}

// Order matters: the chest passes its mass on only after neck and shoulders have passed theirs to
// it. With neck and chest both absent, the neck's 1 joins the chest's 24 and all 25 go to the
// spine, making 27.5 in table units. Mapping a bone afterwards does not bring its mass back.
void HumanAdjustMass(Human* human)
{
    HumanMoveMass(human, kNeck, kChest);
    HumanMoveMass(human, kLeftShoulder, kChest);
    HumanMoveMass(human, kRightShoulder, kChest);
    HumanMoveMass(human, kChest, kSpine);
    HumanMoveMass(human, kLeftToes, kLeftFoot);
    HumanMoveMass(human, kRightToes, kRightFoot);
}

// An unmapped bone passes -1 on to HumanNodeAxes, which answers null.
const math::Axes* HumanBoneAxes(const Human* human, int bone)
{
    if (unsigned(bone) >= unsigned(kLastBone) || human->m_Skeleton.IsNull())
        return nullptr;
    return HumanNodeAxes(human, HumanNode(human, bone));
}

// Estimates where a bone's mass sits by averaging nearby joints; bones without a case of their
// own, such as head, hands and feet, use their own position. An absent joint reads as the hips and
// would drag the average there, so spine and chest test for their optional neighbours first.
math::_float4 HumanComputeBoneMassCenter(const Human* human, const skeleton::SkeletonPose* pose, int bone)
{
    auto p = [human, pose](int b) { return HumanBonePosition(human, pose, b); };
    const math::_float4 half(0.5f), third(0.33333334f);
    switch (bone)
    {
        case kHips: return (p(kLeftUpperLeg) + p(kRightUpperLeg) + p(kSpine)) * third;
        case kLeftUpperLeg: return (p(kLeftUpperLeg) + p(kLeftLowerLeg)) * half;
        case kRightUpperLeg: return (p(kRightUpperLeg) + p(kRightLowerLeg)) * half;
        case kLeftLowerLeg: return (p(kLeftLowerLeg) + p(kLeftFoot)) * half;
        case kRightLowerLeg: return (p(kRightLowerLeg) + p(kRightFoot)) * half;
        case kSpine:
            // Without a chest the spine stands for the whole upper trunk, so the weights 0.45 +
            // 0.45 + 0.1 = 1 pull it towards the arms: upper arms at height 1.4 and a spine at 1.0
            // give 1.36.
            return HumanHas(human, kChest) ? (p(kSpine) + p(kChest)) * half
                                           : (p(kLeftUpperArm) + p(kRightUpperArm)) * math::_float4(0.45f) + p(kSpine) * math::_float4(0.1f);
        case kChest:
            if (HumanHas(human, kNeck) && HumanHas(human, kLeftShoulder) && HumanHas(human, kRightShoulder))
                return (p(kChest) + p(kNeck) + p(kLeftShoulder) + p(kRightShoulder)) * math::_float4(0.25f);
            // Falls back on the upper arms because they are required bones, unlike neck and
            // shoulders.
            return (p(kChest) + p(kLeftUpperArm) + p(kRightUpperArm)) * third;
        case kNeck: return (p(kNeck) + p(kHead)) * half;
        case kLeftShoulder: return (p(kLeftShoulder) + p(kLeftUpperArm)) * half;
        case kRightShoulder: return (p(kRightShoulder) + p(kRightUpperArm)) * half;
        case kLeftUpperArm: return (p(kLeftUpperArm) + p(kLeftLowerArm)) * half;
        case kRightUpperArm: return (p(kRightUpperArm) + p(kRightLowerArm)) * half;
        case kLeftLowerArm: return (p(kLeftUpperArm) + p(kLeftHand)) * half;
        case kRightLowerArm: return (p(kRightLowerArm) + p(kRightHand)) * half;
        default: return p(bone);
    }
}

// Weighted mean over the mapped bones. It divides by the mass summed here instead of assuming 1,
// since absent bones may still hold mass when HumanAdjustMass hasn't run.
math::_float4 HumanComputeMassCenter(const Human* human, const skeleton::SkeletonPose* pose)
{
    math::_float4 sum(0.0f);
    float mass = 0.0f;
    for (int b = 0; b < kLastBone; ++b)
        if (HumanHas(human, b))
        {
            sum = sum + HumanComputeBoneMassCenter(human, pose, b) * math::_float4(human->m_HumanBoneMass[b]);
            mass += human->m_HumanBoneMass[b];
        }
    // No weighed bone: the hips stand for the body.
    if (!(mass > 0.0f))
        return HumanBonePosition(human, pose, kHips);
    return sum / math::_float4(mass);
}

// Sums mass times squared distance from the mass centre, so it is taken about a point, not an
// axis. A bone of mass 0.1 at distance 0.5 adds 0.025.
float HumanComputeMomentumOfInertia(const Human* human, const skeleton::SkeletonPose* pose)
{
    const math::_float3 center(HumanComputeMassCenter(human, pose));
    float inertia = 0.0f;
    for (int b = 0; b < kLastBone; ++b)
        if (HumanHas(human, b))
        {
            const math::_float3 d = math::_float3(HumanComputeBoneMassCenter(human, pose, b)) - center;
            inertia += human->m_HumanBoneMass[b] * float(math::dot(d, d));
        }
    return inertia;
}

// Up runs from the middle of the upper legs to the middle of the upper arms, and right adds both
// left-to-right widths, so a twist between hips and shoulders is shared. The result is relative to
// m_RootX: the pose last given to HumanSetupAxes comes out as identity if it has height and width.
math::_float4 HumanComputeOrientation(const Human* human, const skeleton::SkeletonPose* pose)
{
    const math::_float4 hl = HumanBonePosition(human, pose, kLeftUpperLeg), hr = HumanBonePosition(human, pose, kRightUpperLeg);
    const math::_float4 sl = HumanBonePosition(human, pose, kLeftUpperArm), sr = HumanBonePosition(human, pose, kRightUpperArm);
    bool upOk = false, rightOk = false;
    const math::_float4 up = HumanNormalizeOrZero(math::_float4(math::_float3((sl + sr) * math::_float4(0.5f) - (hl + hr) * math::_float4(0.5f)), 0.0f), upOk);
    const math::_float4 right = HumanNormalizeOrZero(math::_float4(math::_float3((hr - hl) + (sr - sl)), 0.0f), rightOk);
    // right need not be square to up, so forward is taken from both and side is rebuilt from up
    // and forward, which leaves up as it was. With right on X and up on Y, forward is Z and side
    // is X again.
    const math::_float3 forward = math::cross(math::_float3(right), math::_float3(up));
    const math::_float3 side = math::cross(math::_float3(up), forward);
    // A body without height or width has no orientation of its own.
    if (!upOk || !rightOk || !(float(math::dot(forward, forward)) > 1e-12f))
        return math::normalize(math::quatConj(human->m_RootX.q));
    const math::_float4 q = math::quatFromBasis(math::_float4(side, 0.0f), up, math::_float4(forward, 0.0f));
    // Takes the stored root rotation out. The early return above is this same product with an
    // identity frame.
    return math::normalize(math::quatMul(q, math::quatConj(human->m_RootX.q)));
}

// The position is that of the pose itself, while the rotation is relative to m_RootX.
math::trsX HumanComputeRootXform(const Human* human, const skeleton::SkeletonPose* pose)
{
    return math::trsX(HumanComputeMassCenter(human, pose), HumanComputeOrientation(human, pose), math::_float4(1.0f));
}

// Expects a global pose standing on y = 0, since heights are read straight from y. The pose must
// hold at least as many nodes as the skeleton, because nodes are checked against the skeleton's
// count.
void HumanSetupAxes(Human* human, const skeleton::SkeletonPose* pose)
{
    // HumanComputeOrientation takes the stored root out of its result, so the root must be
    // identity first; otherwise a second setup would come out relative to the first.
    human->m_RootX = math::trsIdentity();
    const math::_float4 center = HumanComputeMassCenter(human, pose);
    const math::_float4 q = HumanComputeOrientation(human, pose);
    human->m_RootX = math::trsX(center, q, math::_float4(1.0f));
    human->m_Scale = center.y;
    skeleton::Skeleton* skel = human->m_Skeleton.Get();
    if (skel == nullptr)
        return;
    if (!human->m_SkeletonPose.IsNull())
        skeleton::SkeletonPoseComputeLocal(skel, pose, human->m_SkeletonPose.Get());
    for (int b = 0; b < kLastBone; ++b)
    {
        const int node = HumanNode(human, b);
        if (node < 0 || std::uint32_t(node) >= skel->m_Count)
            continue;
        const HumanAxisReference& reference = kHumanAxisReference[b];
        int referenceNode = -1;
        float factor = reference.factor[0];
        // Factor and candidate are taken together: a head without a neck but with a chest ends
        // with -0.5. If no candidate is present, referenceNode stays -1 and the factor is that of
        // the last one tried.
        for (int k = 0; k < 3 && reference.bone[k] >= 0; ++k)
        {
            factor = reference.factor[k];
            referenceNode = HumanNode(human, reference.bone[k]);
            if (referenceNode >= 0)
                break;
        }
        // The foot rows name no reference, so the factor comes from the pose: a foot node at
        // height 0.08 passes -0.08.
        if (b == kLeftFoot || b == kRightFoot)
            factor = -float(pose->m_X[node].t.y);
        skeleton::SetupAxes(skel, pose, kHumanSetupAxesInfo[b], node, referenceNode, true, factor);
    }
}

// Takes an out-of-range node, including the -1 of an unmapped bone, and answers null.
const math::Axes* HumanNodeAxes(const Human* human, int node)
{
    const skeleton::Skeleton* skel = human->m_Skeleton.Get();
    if (skel == nullptr || node < 0 || std::uint32_t(node) >= skel->m_Count)
        return nullptr;
    return skeleton::SkeletonNodeAxes(skel, node);
}

// Multiplies m_PostQ on the right; RemoveAxis undoes this with the conjugate, the inverse of a
// unit quaternion. Without axes both return q as it is, so the pair still cancels.
math::_float4 AddAxis(const Human* human, int node, const math::_float4& q)
{
    const math::Axes* axes = HumanNodeAxes(human, node);
    return axes != nullptr ? math::normalize(math::quatMul(q, axes->m_PostQ)) : q;
}

math::_float4 RemoveAxis(const Human* human, int node, const math::_float4& q)
{
    const math::Axes* axes = HumanNodeAxes(human, node);
    return axes != nullptr ? math::normalize(math::quatMul(q, math::quatConj(axes->m_PostQ))) : q;
}

// Reads the foot's axis length, so HumanSetupAxes has to run first; 0 when the foot has no axes.
float HumanGetFootHeight(const Human* human, bool left)
{
    const math::Axes* axes = HumanBoneAxes(human, left ? kLeftFoot : kRightFoot);
    return axes != nullptr ? axes->m_Length : 0.0f;
}

// Lays the foot height along X: a height of 0.08 gives (0.08, 0, 0, 0).
math::_float4 HumanGetFootBottom(const Human* human, bool left)
{
    return math::_float4(HumanGetFootHeight(human, left), 0.0f, 0.0f, 0.0f);
}
} // namespace human
} // namespace kinetra
