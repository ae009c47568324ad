/*
 * Builds a small humanoid in T-pose for tests, with optional bones and hands left out on request.
 * A table of rows gives names, parents and global positions; the constructor turns the kept rows
 * into skeleton nodes, maps bones to them and then runs mass, axes and collider setup in that
 * order. Parents precede their children in the table and so in the skeleton.
 */
#include "Runtime/kinetra/human/testing/TestHumanoid.h"

#include "Runtime/kinetra/generic/Crc32.h"

#include <string>
#include <vector>

namespace kinetra
{
namespace testing
{
// Returns all rows, optional ones included. Parents are row indices, not node indices, because the
// constructor may drop rows.
std::vector<TestHumanoidRow> TestHumanoidRows()
{
    using namespace human;
    // The parent number is a position in this list, so inserting a row shifts the parents of those
    // after it.
    std::vector<TestHumanoidRow> rows = {
        {"Root", -1, {0, 0, 0}, -1, -1, false},
        {"Hips", 0, {0, 1.0f, 0}, kHips, -1, false},
        {"Spine", 1, {0, 1.1f, 0}, kSpine, -1, false},
        {"Chest", 2, {0, 1.3f, 0}, kChest, -1, true},
        {"Neck", 3, {0, 1.5f, 0}, kNeck, -1, true},
        {"Head", 4, {0, 1.6f, 0}, kHead, -1, false},
        {"Jaw", 5, {0, 1.58f, 0.05f}, kJaw, -1, true},
    };
    // Sides: left rows, then the right rows by mirroring x.
    struct SideRow
    {
        std::string name;
        // Named without the side prefix; null means the row just before this one.
        const char* parent;
        float position[3];
        int leftBone;
        int rightBone;
        int handBone;
        bool optional;
    };
    // Left-side positions, at negative x. A parent must appear earlier here or among the central
    // rows, or it would not be found.
    std::vector<SideRow> side = {
        {"UpperLeg", "Hips", {-0.1f, 0.95f, 0}, kLeftUpperLeg, kRightUpperLeg, -1, false},
        {"LowerLeg", "UpperLeg", {-0.1f, 0.5f, 0}, kLeftLowerLeg, kRightLowerLeg, -1, false},
        {"Foot", "LowerLeg", {-0.1f, 0.08f, 0}, kLeftFoot, kRightFoot, -1, false},
        {"Toes", "Foot", {-0.1f, 0.02f, 0.12f}, kLeftToes, kRightToes, -1, true},
        {"Eye", "Head", {-0.03f, 1.65f, 0.08f}, kLeftEye, kRightEye, -1, true},
        {"Shoulder", "Chest", {-0.05f, 1.45f, 0}, kLeftShoulder, kRightShoulder, -1, true},
        {"UpperArm", "Shoulder", {-0.18f, 1.45f, 0}, kLeftUpperArm, kRightUpperArm, -1, false},
        {"LowerArm", "UpperArm", {-0.45f, 1.45f, 0}, kLeftLowerArm, kRightLowerArm, -1, false},
        {"Hand", "LowerArm", {-0.7f, 1.45f, 0}, kLeftHand, kRightHand, -1, false},
    };
    for (int f = 0; f < hand::kLastFinger; ++f)
    {
        // Finger 0 lies apart from the others, lower and drifting forward by 0.015 per phalange.
        // Fingers 1 to 4 line up at z = 0.03, 0.01, -0.01 and -0.03.
        const float z = f == 0 ? 0.04f : 0.03f - 0.02f * float(f - 1);
        const float y = f == 0 ? -0.01f : 0.0f;
        float x = f == 0 ? -0.73f : -0.78f;
        for (int p = 0; p < hand::kLastPhalange; ++p)
        {
            const char* parent = p == 0 ? "Hand" : nullptr;
            side.push_back({std::string(hand::FingerName(unsigned(f))) + hand::PhalangeName(unsigned(p)), parent, {x, 1.45f + y, z + (f == 0 ? 0.015f * float(p) : 0.0f)}, -1, -1,
                            hand::GetBoneIndex(f, p), false});
            // Each phalange sits further out: finger 1 goes -0.78, -0.81, -0.84.
            x -= f == 0 ? 0.025f : 0.03f;
        }
    }
    for (int s = 0; s < 2; ++s)
    {
        const char* prefix = s == 0 ? "Left" : "Right";
        // Fresh for each side, so a right row finds its right parent and not the left one.
        std::vector<int> rowOfSide(side.size(), -1);
        for (std::size_t i = 0; i < side.size(); ++i)
        {
            const SideRow& r = side[i];
            int parent = -1;
            if (r.parent == nullptr)
                parent = rowOfSide[i - 1];
            else
            {
                for (std::size_t j = 0; j < i; ++j)
                    if (side[j].name == r.parent)
                        parent = rowOfSide[j];
                // Reached only when no side row matched, as for "Hips", "Chest" or "Head". Rows
                // already added for a side carry a prefix, so they cannot match by mistake.
                for (std::size_t j = 0; parent == -1 && j < rows.size(); ++j)
                    if (rows[j].name == r.parent)
                        parent = int(j);
            }
            const float mirror = s == 0 ? 1.0f : -1.0f;
            // A finger row has no body bone, so its body index is -1 whichever side it is on.
            rows.push_back({std::string(prefix) + r.name, parent, {mirror * r.position[0], r.position[1], r.position[2]},
                            r.handBone >= 0 ? -1 : (s == 0 ? r.leftBone : r.rightBone), r.handBone, r.optional});
            rowOfSide[i] = int(rows.size()) - 1;
        }
    }
    return rows;
}

TestHumanoid::TestHumanoid(bool optionalBones, bool hands)
    : allocator(kMemAnimation), skeleton(nullptr), localPose(nullptr), globalPose(nullptr), human(nullptr), leftHand(nullptr),
      rightHand(nullptr)
{
    const std::vector<TestHumanoidRow> rows = TestHumanoidRows();
    std::vector<int> nodeOfRow(rows.size(), -1);
    std::vector<int> kept;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        if ((rows[i].optional && !optionalBones) || (rows[i].handBone >= 0 && !hands))
            continue;
        // Nodes are numbered without gaps in row order, which keeps parents ahead of children.
        nodeOfRow[i] = int(kept.size());
        kept.push_back(int(i));
    }
    const int count = int(kept.size());
    skeleton = skeleton::CreateSkeleton(count, count - 1, allocator);
    localPose = skeleton::CreateSkeletonPose<math::trsX>(skeleton, allocator);
    globalPose = skeleton::CreateSkeletonPose<math::trsX>(skeleton, allocator);
    for (int n = 0; n < count; ++n)
    {
        const TestHumanoidRow& row = rows[std::size_t(kept[std::size_t(n)])];
        // Climbs past dropped rows to the nearest kept ancestor. Without optional bones the left
        // upper arm skips the shoulder and the chest and hangs from the spine.
        int parentRow = row.parent;
        while (parentRow >= 0 && nodeOfRow[std::size_t(parentRow)] < 0)
            parentRow = rows[std::size_t(parentRow)].parent;
        skeleton->m_Node[n].m_ParentId = parentRow >= 0 ? nodeOfRow[std::size_t(parentRow)] : -1;
        // The root gets -1, no axes, and the other nodes 0 to count - 2, matching the count - 1
        // axes allocated above.
        skeleton->m_Node[n].m_AxesId = n - 1;
        skeleton->m_ID[n] = processCRC32(row.name.c_str());
        // Only the global pose is written here, with identity rotations; the local pose goes to
        // CreateHuman and is filled in by the setup that follows.
        globalPose->m_X[n] = math::trsX(math::_float4(row.position[0], row.position[1], row.position[2], 0.0f), math::quatIdentity(),
                                        math::_float4(1.0f));
    }

    // As avatar building does it.
    human = human::CreateHuman(skeleton, localPose, 0, skeleton->m_AxesCount, allocator);
    if (hands)
    {
        leftHand = hand::CreateHand(allocator);
        rightHand = hand::CreateHand(allocator);
    }
    for (int n = 0; n < count; ++n)
    {
        const TestHumanoidRow& row = rows[std::size_t(kept[std::size_t(n)])];
        if (row.bone >= 0)
            human->m_HumanBoneIndex[row.bone] = n;
        else if (row.handBone >= 0)
        {
            // The side is read from the sign of x, which works because every finger is well off
            // the centre line.
            const bool left = row.position[0] < 0.0f;
            (left ? leftHand : rightHand)->m_HandBoneIndex[row.handBone] = n;
        }
    }
    if (hands)
    {
        human->m_LeftHand = leftHand;
        human->m_RightHand = rightHand;
        human->m_HasLeftHand = true;
        human->m_HasRightHand = true;
    }
    // Needs the finished bone map, since missing bones are recognised by an index of -1.
    human::HumanAdjustMass(human);
    human::HumanSetupAxes(human, globalPose);
    human::HumanSetupCollider(human, globalPose);
    if (hands)
    {
        hand::HandSetupAxes(leftHand, globalPose, skeleton, true);
        hand::HandSetupAxes(rightHand, globalPose, skeleton, false);
    }
}

TestHumanoid::~TestHumanoid()
{
    // The human and hands go before the skeleton and poses they were built on, and all go through
    // the allocator that made them.
    hand::DestroyHand(leftHand, allocator);
    hand::DestroyHand(rightHand, allocator);
    human::DestroyHuman(human, allocator);
    skeleton::DestroySkeletonPose(localPose, allocator);
    skeleton::DestroySkeletonPose(globalPose, allocator);
    skeleton::DestroySkeleton(skeleton, allocator);
}

// Returns the node of a hand bone, or -1 when the humanoid was built without hands. handBone
// indexes the array directly, so it must be a valid hand bone index.
int TestHumanoid::HandNode(bool left, int handBone) const
{
    const hand::Hand* h = left ? leftHand : rightHand;
    return h != nullptr ? h->m_HandBoneIndex[handBone] : -1;
}
} // namespace testing
} // namespace kinetra
