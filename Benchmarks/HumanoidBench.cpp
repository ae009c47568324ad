// Humanoid retargeting: 100 test humanoids, each frame a human pose written
// onto the skeleton (RetargetTo), its twist redistributed (TwistSolve) and the
// global pose computed; and the pose read back into muscle space
// (RetargetFrom). The peer is a plain scalar loop of the same joint math:
// muscles to rotations through each joint frame, the global pose, the mass
// centre and the hips placement, the twist shares through the joint frames;
// for reading back the limb joints through their muscles, two full muscle
// reads and rebuilds, the limb directions and the mass centre.
//   bench humanoid-retarget-to: <peer / ours> (±<spread>; ours <ms> ms, scalar <ms> ms)
//   bench humanoid-retarget-from: <peer / ours> (±<spread>; ours <ms> ms, scalar <ms> ms)
#include "Benchmarks/RoundComparison.h"
#include "Runtime/kinetra/human/HumanRetarget.h"
#include "Runtime/kinetra/human/HumanSolve.h"
#include "Runtime/kinetra/human/testing/TestHumanoid.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace kinetra;

namespace
{
const int kBenchAvatars = 100;
// One pass covers 100 avatars over 60 frames, which is 6000 retargets.
const int kBenchFrames = 60;

struct ScalarQ
{
    float x, y, z, w;
};
struct ScalarV
{
    float x, y, z;
};
// Translation, rotation and scale, applied to a point in the order scale, rotate, translate.
struct ScalarX
{
    ScalarV t;
    ScalarQ q;
    ScalarV s;
};
// One joint's frame and range. The limits are angles in radians, with lo expected to be negative
// or zero and hi positive or zero; sgn flips the direction of an axis.
struct ScalarJoint
{
    ScalarQ pre, post;
    float sgn[3], lo[3], hi[3];
};

// Hamilton product: rotating by the result applies b first, then a.
ScalarQ QMul(const ScalarQ& a, const ScalarQ& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// Equals the inverse only for unit quaternions, which is why the callers normalise their products.
ScalarQ QConj(const ScalarQ& q) { return {-q.x, -q.y, -q.z, q.w}; }
// The input must not have zero length, because the length is divided by.
ScalarQ QNorm(const ScalarQ& q)
{
    const float k = 1.0f / std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x * k, q.y * k, q.z * k, q.w * k};
}
// Computes q * v * conj(q) with v as a quaternion of zero w; q must be a unit quaternion or the
// vector is scaled too.
ScalarV QRot(const ScalarQ& q, const ScalarV& v)
{
    const ScalarQ r = QMul(QMul(q, {v.x, v.y, v.z, 0.0f}), QConj(q));
    return {r.x, r.y, r.z};
}
// Puts child b into parent a's space: the child's offset is scaled, rotated and then moved by a.
// Scales multiply per axis, so shear is not represented. Renormalising the rotation keeps rounding
// errors from growing down a long chain.
ScalarX XMul(const ScalarX& a, const ScalarX& b)
{
    const ScalarV r = QRot(a.q, {a.s.x * b.t.x, a.s.y * b.t.y, a.s.z * b.t.z});
    return {{a.t.x + r.x, a.t.y + r.y, a.t.z + r.z}, QNorm(QMul(a.q, b.q)), {a.s.x * b.s.x, a.s.y * b.s.y, a.s.z * b.s.z}};
}

// Muscles to a joint rotation: limits, half-angle tangents, the twist-then-swing form and the joint frame.
ScalarQ ScalarSetDoF(const ScalarJoint& j, const float* dof)
{
    float t[3];
    for (int i = 0; i < 3; ++i)
    {
        // A muscle value of -1 lands on lo and +1 on hi. With lo = -0.5 and hi = 1.0, a value of
        // -0.4 gives -0.2 radians and 0.4 gives 0.4.
        const float angle = dof[i] < 0.0f ? dof[i] * -j.lo[i] : dof[i] * j.hi[i];
        t[i] = std::tan(0.5f * angle) * j.sgn[i];
    }
    // This is the product of the swing (0, t1, t2, 1) and the twist (t0, 0, 0, 1) written out, so
    // the twist about x is applied first. ScalarGetDoF solves exactly this form, and the two must
    // change together.
    const ScalarQ joint = QNorm({t[0], t[1] + t[0] * t[2], t[2] - t[0] * t[1], 1.0f});
    return QNorm(QMul(QMul(j.pre, joint), QConj(j.post)));
}

// The inverse of ScalarSetDoF: strips the joint frame, divides by w to get back the unnormalised
// form, and solves it for the three half-angle tangents.
void ScalarGetDoF(const ScalarJoint& j, const ScalarQ& q, float* dof)
{
    const ScalarQ a = QNorm(QMul(QMul(QConj(j.pre), q), j.post));
    const float w = a.w == 0.0f ? 1e-6f : a.w;
    const float hx = a.x / w, hy = a.y / w, hz = a.z / w, k = 1.0f + hx * hx;
    // Undoes the mixing of twist and swing. Tangents (1, 0.5, 0.25) are stored as (1, 0.75,
    // -0.25); here k = 2, so y is (0.75 + 0.25) / 2 = 0.5 and z is (-0.25 + 0.75) / 2 = 0.25.
    const float tangent[3] = {hx, (hy - hx * hz) / k, (hz + hx * hy) / k};
    for (int i = 0; i < 3; ++i)
    {
        // Multiplying by the sign a second time cancels it, which holds only for signs of +1 or
        // -1.
        const float angle = 2.0f * std::atan(tangent[i] * j.sgn[i]);
        dof[i] = angle < 0.0f ? angle / -j.lo[i] : angle / j.hi[i];
    }
}

// The plain form of one humanoid: parents, joints, default pose, muscle sources and masses.
struct ScalarHumanoid
{
    std::vector<int> parent;
    // Per node, the index into `joints`.
    std::vector<int> joint;
    std::vector<ScalarJoint> joints;
    // One entry per skeleton node, in the skeleton's order.
    std::vector<ScalarX> defaults, local, global;
    std::vector<int> muscleNode;     // per driven node
    std::vector<int> muscleIndex[3]; // body muscle of each DoF, -1 none
    std::vector<float> muscles;
    std::vector<float> mass;
    // Runs parallel to `mass`: entry k of both belongs to the same bone.
    std::vector<int> massNode;
    int hips = 1;
    ScalarV centre{0.0f, 0.0f, 0.0f};
    // Added to by each ScalarRetargetFrom call, and read into the sink so that the measuring loop
    // has a visible result.
    float residual = 0.0f;
};

// Copies the test humanoid into plain arrays, so the scalar loop works on the same skeleton,
// limits, default pose and masses without touching the library's types while timed.
ScalarHumanoid ScalarFrom(const testing::TestHumanoid& h)
{
    ScalarHumanoid s;
    const skeleton::Skeleton* skel = h.skeleton;
    for (std::uint32_t i = 0; i < skel->m_Count; ++i)
    {
        s.parent.push_back(skel->m_Node[i].m_ParentId);
        s.joint.push_back(skel->m_Node[i].m_AxesId);
        const math::trsX& x = h.localPose->m_X[i];
        s.defaults.push_back({{x.t.x, x.t.y, x.t.z}, {x.q.x, x.q.y, x.q.z, x.q.w}, {x.s.x, x.s.y, x.s.z}});
    }
    for (std::uint32_t a = 0; a < skel->m_AxesCount; ++a)
    {
        const math::Axes& x = skel->m_AxesArray[a];
        ScalarJoint j;
        j.pre = {x.m_PreQ.x, x.m_PreQ.y, x.m_PreQ.z, x.m_PreQ.w};
        j.post = {x.m_PostQ.x, x.m_PostQ.y, x.m_PostQ.z, x.m_PostQ.w};
        const float sgn[3] = {x.m_Sgn.x, x.m_Sgn.y, x.m_Sgn.z};
        const float lo[3] = {x.m_Limit.m_Min.x, x.m_Limit.m_Min.y, x.m_Limit.m_Min.z};
        const float hi[3] = {x.m_Limit.m_Max.x, x.m_Limit.m_Max.y, x.m_Limit.m_Max.z};
        for (int i = 0; i < 3; ++i)
        {
            j.sgn[i] = sgn[i];
            j.lo[i] = lo[i];
            j.hi[i] = hi[i];
        }
        s.joints.push_back(j);
    }
    // Starts at 1, so bone 0 gets no muscles here, though the mass loop further down does include
    // it. Bones the skeleton lacks have a negative node and are skipped.
    for (int b = 1; b < human::kLastBone; ++b)
        if (h.Node(b) >= 0)
        {
            s.muscleNode.push_back(h.Node(b));
            // Pushes an entry for each axis, with -1 where there is no muscle, so that the three
            // index lists stay aligned with muscleNode.
            for (int d = 0; d < 3; ++d)
                s.muscleIndex[d].push_back(human::MuscleFromBone(b, d));
        }
    // The fingers, their muscles after the body's: left from 52, right from 72.
    for (int side = 0; side < 2; ++side)
        for (int b = 0; b < hand::kLastBone; ++b)
            if (h.HandNode(side == 0, b) >= 0)
            {
                s.muscleNode.push_back(h.HandNode(side == 0, b));
                for (int d = 0; d < 3; ++d)
                {
                    // Turns the finger's own muscle number into one in the flat array: number 3 on
                    // the right hand becomes 52 + 20 + 3 = 75.
                    const int m = hand::MuscleFromBone(b, d);
                    s.muscleIndex[d].push_back(m >= 0 ? human::kLastDoF + side * hand::kLastDoF + m : -1);
                }
            }
    for (int b = 0; b < human::kLastBone; ++b)
        if (h.Node(b) >= 0)
        {
            s.massNode.push_back(h.Node(b));
            s.mass.push_back(h.human->m_HumanBoneMass[b]);
        }
    s.hips = h.Node(human::kHips);
    // Gives both poses their full size, so later code can index them without resizing.
    s.local = s.global = s.defaults;
    s.muscles.assign(human::kLastDoF + 2 * hand::kLastDoF, 0.0f);
    return s;
}

// A single forward pass is enough only because parents come before their children in the node
// order; node 0 is the root.
void ScalarGlobal(ScalarHumanoid& s)
{
    s.global[0] = s.local[0];
    for (std::size_t i = 1; i < s.local.size(); ++i)
        s.global[i] = XMul(s.global[std::size_t(s.parent[i])], s.local[i]);
}

// Poses the joints from muscles, centres the body on its mass, then spreads the twist. The result
// is left in s.local and s.global, where ScalarRetargetFrom picks it up.
void ScalarRetargetTo(ScalarHumanoid& s, const float* muscles, const int* twistNodes)
{
    // Starts afresh because the hips offset and twist shares of the previous call were written
    // into the same pose.
    s.local = s.defaults;
    for (std::size_t k = 0; k < s.muscleNode.size(); ++k)
    {
        float dof[3];
        // An axis without a muscle stays at 0, the joint frame's neutral angle.
        for (int d = 0; d < 3; ++d)
            dof[d] = s.muscleIndex[d][k] >= 0 ? muscles[s.muscleIndex[d][k]] : 0.0f;
        const int n = s.muscleNode[k];
        s.local[std::size_t(n)].q = ScalarSetDoF(s.joints[std::size_t(s.joint[std::size_t(n)])], dof);
    }
    // The mass centre needs global positions, so this pass cannot be merged with the one at the
    // end.
    ScalarGlobal(s);
    ScalarV c{0.0f, 0.0f, 0.0f};
    float total = 0.0f;
    for (std::size_t k = 0; k < s.massNode.size(); ++k)
    {
        const ScalarV& p = s.global[std::size_t(s.massNode[k])].t;
        c = {c.x + p.x * s.mass[k], c.y + p.y * s.mass[k], c.z + p.z * s.mass[k]};
        total += s.mass[k];
    }
    const ScalarX& hips = s.global[std::size_t(s.hips)];
    // Moves the hips so that the mass centre falls on the origin: hips at height 1.0 and centre at
    // 0.9 leave the hips at 0.1. The sum is divided by the total, so the masses need not add up to
    // 1.
    s.local[std::size_t(s.hips)].t = {hips.t.x - c.x / total, hips.t.y - c.y / total, hips.t.z - c.z / total};
    // Twist shares of 0.5 on the eight limb bones, each child keeping its global rotation.
    for (int k = 0; k < 8; ++k)
    {
        // The list holds bone and child pairs, with the lower segment of each limb before the
        // upper. Handling the upper one first would pass its removed twist into the lower segment,
        // where it would be halved again.
        const std::size_t b = std::size_t(twistNodes[2 * k]), child = std::size_t(twistNodes[2 * k + 1]);
        const ScalarJoint& j = s.joints[std::size_t(s.joint[b])];
        const ScalarQ before = s.local[b].q;
        float dof[3];
        ScalarGetDoF(j, before, dof);
        // Axis 0 is the twist; the bone keeps half, so a value of 0.4 becomes 0.2, and the two
        // swing axes are untouched.
        dof[0] *= 0.5f;
        s.local[b].q = ScalarSetDoF(j, dof);
        // The child takes up what the bone gave away: the new bone rotation times the new child
        // rotation equals the old bone rotation times the old child rotation.
        s.local[child].q = QNorm(QMul(QMul(QConj(s.local[b].q), before), s.local[child].q));
    }
    ScalarGlobal(s);
}

// Every driven joint's muscles from the local pose.
void ScalarReadMuscles(ScalarHumanoid& s, float* muscles)
{
    for (std::size_t k = 0; k < s.muscleNode.size(); ++k)
    {
        const std::size_t n = std::size_t(s.muscleNode[k]);
        float dof[3];
        ScalarGetDoF(s.joints[std::size_t(s.joint[n])], s.local[n].q, dof);
        // Axes without a muscle are dropped, and array entries that no joint drives keep their old
        // value.
        for (int d = 0; d < 3; ++d)
            if (s.muscleIndex[d][k] >= 0)
                muscles[s.muscleIndex[d][k]] = dof[d];
    }
}

// Sets only the rotations of driven nodes. Translations, scales and other nodes stay as they are
// in s.local, so the caller decides which pose it builds on.
void ScalarWriteMuscles(ScalarHumanoid& s, const float* muscles)
{
    for (std::size_t k = 0; k < s.muscleNode.size(); ++k)
    {
        float dof[3];
        for (int d = 0; d < 3; ++d)
            dof[d] = s.muscleIndex[d][k] >= 0 ? muscles[s.muscleIndex[d][k]] : 0.0f;
        const int n = s.muscleNode[k];
        s.local[std::size_t(n)].q = ScalarSetDoF(s.joints[std::size_t(s.joint[std::size_t(n)])], dof);
    }
}

// The shortest arc from u to v.
ScalarQ ScalarArc(const ScalarV& u, const ScalarV& v)
{
    const float d = u.x * v.x + u.y * v.y + u.z * v.z;
    const float l = std::sqrt((u.x * u.x + u.y * u.y + u.z * u.z) * (v.x * v.x + v.y * v.y + v.z * v.z));
    // The cross product with l + d as w is the half-way quaternion, with no trigonometry needed.
    // From x to y it is (0, 0, 1, 1) before normalising, a quarter turn about z. The inputs need
    // not be unit length, but must not be zero or exactly opposite.
    return QNorm({u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x, l + d});
}

// Reading back: the input's global pose, local rotations, each limb joint passed through its muscles,
// a full muscle read and rebuild, the limbs turned onto the input's directions, a second read and
// rebuild from the default pose, and the mass centre.
void ScalarRetargetFrom(ScalarHumanoid& s, float* muscles, const int* limbNodes)
{
    ScalarGlobal(s);
    // A copy, since s.global is recomputed below while the input's directions are still needed.
    const std::vector<ScalarX> reference = s.global;
    for (std::size_t i = 1; i < s.local.size(); ++i)
        s.local[i].q = QNorm(QMul(QConj(s.global[std::size_t(s.parent[i])].q), s.global[i].q));
    // The first ten entries are the shoulders, upper arms, upper legs, lower arms and lower legs.
    for (int k = 0; k < 10; ++k)
    {
        // Through the muscles, then turned back onto the input's bone direction.
        const std::size_t n = std::size_t(limbNodes[k]);
        const ScalarJoint& j = s.joints[std::size_t(s.joint[n])];
        float dof[3];
        ScalarGetDoF(j, s.local[n].q, dof);
        s.local[n].q = ScalarSetDoF(j, dof);
        // s.global still holds the input pose throughout this loop, so a correction to an upper
        // bone does not affect the parent used for a lower one.
        const ScalarQ parent = s.global[std::size_t(s.parent[n])].q;
        // The bone's direction is the x axis of its joint frame, hence the multiplication by post
        // before the two directions are compared.
        const ScalarQ now = QNorm(QMul(QMul(parent, s.local[n].q), j.post));
        const ScalarQ was = QNorm(QMul(reference[n].q, j.post));
        const ScalarQ arc = ScalarArc(QRot(now, {1.0f, 0.0f, 0.0f}), QRot(was, {1.0f, 0.0f, 0.0f}));
        // The arc is a global rotation: the parent takes the local rotation into global space, the
        // arc turns it, and the parent's conjugate brings it back.
        s.local[n].q = QNorm(QMul(QConj(parent), QMul(arc, QMul(parent, s.local[n].q))));
    }
    // The middle and end joints' residual swing and twist, measured in their joint frames.
    for (int k = 6; k < 18; ++k)
    {
        const std::size_t n = std::size_t(limbNodes[k]);
        float dof[3];
        ScalarGetDoF(s.joints[std::size_t(s.joint[n])], s.local[n].q, dof);
        s.residual += std::fabs(dof[1]) + std::fabs(dof[0]);
    }
    ScalarReadMuscles(s, muscles);
    // Rebuilding from the values just read drops any rotation on axes that have no muscle, and the
    // global pose after it shows where the limb ends land as a result.
    ScalarWriteMuscles(s, muscles);
    ScalarGlobal(s);
    for (int k = 0; k < 4; ++k)
    {
        // From entry 10 on the list alternates limb end and limb top: k = 1 reads entries 12 and
        // 13, the right foot and right upper leg.
        const std::size_t end = std::size_t(limbNodes[10 + 2 * k]), top = std::size_t(limbNodes[11 + 2 * k]);
        const ScalarV& t = s.global[top].t;
        // Both directions start from the rebuilt pose's top joint, so the arc aims the limb at the
        // input's end position and not merely along the input's direction.
        const ScalarQ arc = ScalarArc({s.global[end].t.x - t.x, s.global[end].t.y - t.y, s.global[end].t.z - t.z},
                                      {reference[end].t.x - t.x, reference[end].t.y - t.y, reference[end].t.z - t.z});
        s.local[top].q = QNorm(QMul(arc, s.local[top].q));
    }
    ScalarReadMuscles(s, muscles);
    // Going back to the defaults makes the final pose depend on the muscles alone, with no
    // leftover translations or rotations from the input.
    s.local = s.defaults;
    ScalarWriteMuscles(s, muscles);
    ScalarGlobal(s);
    ScalarV c{0.0f, 0.0f, 0.0f};
    for (std::size_t k = 0; k < s.massNode.size(); ++k)
    {
        const ScalarV& p = s.global[std::size_t(s.massNode[k])].t;
        c = {c.x + p.x * s.mass[k], c.y + p.y * s.mass[k], c.z + p.z * s.mass[k]};
    }
    s.centre = c;
}

// A smooth wave within ±0.4, well inside the muscle range of -1 to 1. It depends only on its
// arguments, so both sides are fed identical values.
float BenchMuscle(int avatar, int frame, int muscle)
{
    return 0.4f * std::sin(0.05f * float(frame) + 0.3f * float(avatar) + 0.7f * float(muscle));
}
} // namespace

int main()
{
    std::vector<std::unique_ptr<testing::TestHumanoid>> bodies;
    std::vector<ScalarHumanoid> scalars;
    std::vector<skeleton::SkeletonPose*> local, global, work, reference, local2;
    for (int a = 0; a < kBenchAvatars; ++a)
    {
        bodies.emplace_back(new testing::TestHumanoid());
        testing::TestHumanoid& b = *bodies.back();
        scalars.push_back(ScalarFrom(b));
        // The poses come from the body's own allocator, so each must be returned to it before
        // `bodies` is destroyed.
        local.push_back(skeleton::CreateSkeletonPose<math::trsX>(b.skeleton, b.allocator));
        global.push_back(skeleton::CreateSkeletonPose<math::trsX>(b.skeleton, b.allocator));
        work.push_back(skeleton::CreateSkeletonPose<math::trsX>(b.skeleton, b.allocator));
        reference.push_back(skeleton::CreateSkeletonPose<math::trsX>(b.skeleton, b.allocator));
        local2.push_back(skeleton::CreateSkeletonPose<math::trsX>(b.skeleton, b.allocator));
    }
    const int twistBones[16] = {human::kLeftLowerArm, human::kLeftHand, human::kLeftUpperArm, human::kLeftLowerArm,
                                human::kRightLowerArm, human::kRightHand, human::kRightUpperArm, human::kRightLowerArm,
                                human::kLeftLowerLeg, human::kLeftFoot, human::kLeftUpperLeg, human::kLeftLowerLeg,
                                human::kRightLowerLeg, human::kRightFoot, human::kRightUpperLeg, human::kRightLowerLeg};
    int twistNodes[16];
    // Nodes are looked up on the first body and used for all hundred, which relies on every
    // TestHumanoid having the same node layout.
    for (int i = 0; i < 16; ++i)
        twistNodes[i] = bodies[0]->Node(twistBones[i]);
    // The order matters to ScalarRetargetFrom: entries 0 to 9 are the joints passed through their
    // muscles, and 10 to 17 are four pairs of limb end and upper bone.
    const int limbBones[18] = {human::kLeftShoulder, human::kRightShoulder, human::kLeftUpperArm, human::kRightUpperArm,
                               human::kLeftUpperLeg, human::kRightUpperLeg, human::kLeftLowerArm, human::kRightLowerArm,
                               human::kLeftLowerLeg, human::kRightLowerLeg, human::kLeftFoot, human::kLeftUpperLeg,
                               human::kRightFoot, human::kRightUpperLeg, human::kLeftHand, human::kLeftUpperArm,
                               human::kRightHand, human::kRightUpperArm};
    int limbNodes[18];
    for (int i = 0; i < 18; ++i)
        limbNodes[i] = bodies[0]->Node(limbBones[i]);

    std::vector<human::HumanPose> poses(kBenchAvatars), outs(kBenchAvatars), backs(kBenchAvatars);
    // One flat array shared by all avatars: body muscles, then left hand, then right, 52 + 2 * 20
    // = 92 values.
    std::vector<float> scalarMuscles(human::kLastDoF + 2 * hand::kLastDoF, 0.0f);
    volatile float sink = 0.0f;

    BenchCandidate oursTo{[&] {
        for (int f = 0; f < kBenchFrames; ++f)
            for (int a = 0; a < kBenchAvatars; ++a)
            {
                const human::Human* h = bodies[std::size_t(a)]->human;
                human::HumanPose& pose = poses[std::size_t(a)];
                for (int m = 0; m < human::kLastDoF; ++m)
                    pose.m_DoFArray[m] = BenchMuscle(a, f, m);
                for (int m = 0; m < hand::kLastDoF; ++m)
                {
                    // Numbers the hand muscles as the flat scalar array does, so each joint gets
                    // the same value on both sides.
                    pose.m_LeftHandPose.m_DoFArray[m] = BenchMuscle(a, f, human::kLastDoF + m);
                    pose.m_RightHandPose.m_DoFArray[m] = BenchMuscle(a, f, human::kLastDoF + hand::kLastDoF + m);
                }
                human::RetargetTo(h, &poses[std::size_t(a)], nullptr, math::trsIdentity(), &outs[std::size_t(a)], local[std::size_t(a)],
                                  global[std::size_t(a)]);
                human::TwistSolve(h, local[std::size_t(a)], work[std::size_t(a)]);
                // TwistSolve changes the local pose after RetargetTo, so the global pose has to be
                // computed again from it.
                skeleton::SkeletonPoseComputeGlobal(h->m_Skeleton.Get(), local[std::size_t(a)], global[std::size_t(a)]);
            }
        sink = sink + float(global[0]->m_X[5].t.y);
    }};
    BenchCandidate peerTo{[&] {
        for (int f = 0; f < kBenchFrames; ++f)
            for (int a = 0; a < kBenchAvatars; ++a)
            {
                for (int m = 0; m < human::kLastDoF + 2 * hand::kLastDoF; ++m)
                    scalarMuscles[std::size_t(m)] = BenchMuscle(a, f, m);
                ScalarRetargetTo(scalars[std::size_t(a)], scalarMuscles.data(), twistNodes);
            }
        sink = sink + scalars[0].global[5].t.y;
    }};
    // Must run before the second comparison, which reads back the poses that these passes leave in
    // `local` and in the scalar humanoids.
    MeasureRounds(5, oursTo, peerTo);
    ReportRounds("humanoid-retarget-to", oursTo, "scalar", peerTo);

    BenchCandidate oursFrom{[&] {
        for (int f = 0; f < kBenchFrames; ++f)
            for (int a = 0; a < kBenchAvatars; ++a)
                human::RetargetFrom(bodies[std::size_t(a)]->human, local[std::size_t(a)], &backs[std::size_t(a)], reference[std::size_t(a)],
                                    global[std::size_t(a)], local2[std::size_t(a)], work[std::size_t(a)], nullptr);
        sink = sink + backs[0].m_DoFArray[3];
    }};
    BenchCandidate peerFrom{[&] {
        for (int f = 0; f < kBenchFrames; ++f)
            for (int a = 0; a < kBenchAvatars; ++a)
                ScalarRetargetFrom(scalars[std::size_t(a)], scalarMuscles.data(), limbNodes);
        sink = sink + scalarMuscles[3] + scalars[0].centre.y + scalars[0].residual;
    }};
    MeasureRounds(5, oursFrom, peerFrom);
    ReportRounds("humanoid-retarget-from", oursFrom, "scalar", peerFrom);

    // Returns the five poses of each avatar while its body, which holds the allocator, still
    // exists.
    for (int a = 0; a < kBenchAvatars; ++a)
    {
        testing::TestHumanoid& b = *bodies[std::size_t(a)];
        for (skeleton::SkeletonPose* p : {local[std::size_t(a)], global[std::size_t(a)], work[std::size_t(a)], reference[std::size_t(a)],
                                          local2[std::size_t(a)]})
            skeleton::DestroySkeletonPose(p, b.allocator);
    }
    return 0;
}
