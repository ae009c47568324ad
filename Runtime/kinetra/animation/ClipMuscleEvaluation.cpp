/*
 * Splits a clip's root into a motion transform, which moves the character, and a body pose
 * relative to it, then derives everything else from that split. The values give the current pose,
 * while the motion output supplies the previous transforms, which are read first and then
 * overwritten in motion space. Loop blending, the match target and the root-motion step all work
 * on unmirrored data. Mirroring follows as one late pass, and the foot speeds come last because
 * they compare the finished feet.
 */
#include "Runtime/kinetra/animation/ClipMuscleEvaluation.h"

#include "Runtime/kinetra/animation/ClipMuscleCurves.h"

#include <cmath>

namespace kinetra
{
namespace animation
{
namespace
{
// The per-transform rule of weighting a pose.
inline math::trsX ClipEvalWeight(const math::trsX& x, float w)
{
    // Scaling x, y and z but not w scales the tangent of the half angle: weight 0 gives no
    // rotation and weight 1 the full one. A 90 degree turn at weight 0.5 becomes about 53 degrees,
    // not 45.
    const math::_float4 q = x.q;
    return math::trsX(x.t * math::_float4(w), math::normalize(math::_float4(w * float(q.x), w * float(q.y), w * float(q.z), q.w)), x.s);
}

// The root with its height taken from the lower of its two feet (given relative to it).
inline math::trsX ClipEvalFeetHeight(const math::trsX& root, const math::trsX& left, const math::trsX& right)
{
    // The feet are relative to the root, so they are composed with it before their heights are
    // compared. With an unrotated root at height 1 and feet at -0.95 and -0.85, the result has
    // height 0.05; x, z and the rotation stay.
    const float l = math::mul(root, left).t.y;
    const float r = math::mul(root, right).t.y;
    math::trsX out = root;
    out.t = math::_float4(root.t.x, l < r ? l : r, root.t.z, root.t.w);
    return out;
}

inline math::trsX ClipEvalMirrorGoal(const math::trsX& x)
{
    // Reflects across the plane x = 0 and adds a half turn about the goal's own Y axis. Applying
    // it twice gives the original transform back.
    const math::_float4 q(x.q.x, -float(x.q.y), -float(x.q.z), x.q.w);
    return math::trsX(x.t * math::_float4(-1.0f, 1.0f, 1.0f, 1.0f), math::quatMul(q, math::_float4(0.0f, 1.0f, 0.0f, 0.0f)), x.s);
}

inline math::trsX ClipEvalMirrorBody(const math::trsX& x)
{
    return math::trsX(x.t * math::_float4(-1.0f, 1.0f, 1.0f, 1.0f), math::_float4(x.q.x, -float(x.q.y), -float(x.q.z), x.q.w), x.s);
}

inline void ClipEvalFootSpeeds(const math::trsX& delta, const math::trsX& goal, const math::trsX& previous, float dt, float& speedT,
                               float& speedQ)
{
    // Carries the current foot by the step's motion, so that it can be compared with the previous
    // foot in the previous motion frame. dt must not be zero.
    const math::trsX c = math::mul(delta, goal);
    speedT = float(math::length(math::_float3((c.t - previous.t) / previous.s))) / dt;
    const math::_float4 r = math::quatMul(math::quatConj(previous.q), c.q);
    // Keeps the ratios below finite for a half turn. The ratios are the same for r and -r, so the
    // sign of the quaternion does not matter; 90 degrees about one axis gives 2 * atan(1) = 1.571
    // radians.
    const float w = r.w == 0.0f ? 1e-6f : float(r.w);
    const math::_float4 angles(2.0f * std::atan(r.x / w), 2.0f * std::atan(r.y / w), 2.0f * std::atan(r.z / w), 0.0f);
    speedQ = float(math::length(math::_float3(angles))) / dt;
}
} // namespace

void EvaluateClipMuscle(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values, MotionOutput& output,
                        human::HumanPose& pose, ClipMemory& memory)
{
    // Times and their normalised forms, as the root-motion step computes them.
    const float cycleOffset = constant.m_CycleOffset + input.m_CycleOffset;
    const bool negative = input.m_Time < 0.0f;
    ClipMuscleStepTimes times;
    float w = 0.0f, wp = 0.0f;
    // Both ends of the step get the sign flag of the current time. The fractions wp and w later
    // serve as the loop-blend weights of the previous and the current pose.
    times.previousTime = ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime, cycleOffset, constant.m_LoopTime,
                                         input.m_Direction, wp, times.previousCycle, negative);
    times.currentTime = ComputeClipTime(input.m_Time, constant.m_StartTime, constant.m_StopTime, cycleOffset, constant.m_LoopTime,
                                        input.m_Direction, w, times.currentCycle, negative);
    // Two mirrors cancel, so the pose is mirrored only when exactly one of the flags is set.
    const bool mirror = constant.m_Mirror != input.m_Mirror;
    const bool motionPath = HasMotionCurves(constant);
    const bool loopBlend = constant.m_LoopTime && constant.m_LoopBlend;
    const human::HumanPose& delta = constant.m_DeltaPose;

    GetHumanPose(constant, values, pose);
    // Root and goals are copied out because the pose is changed in place by the loop blend and its
    // goals are rewritten afterwards.
    const math::trsX root = pose.m_RootX;
    math::trsX goals[human::kLastGoal];
    for (int g = 0; g < human::kLastGoal; ++g)
        goals[g] = pose.m_GoalArray[g].m_X;
    const math::trsX prevRoot = output.m_PrevRootX;
    const math::trsX prevLeft = output.m_PrevLeftFootX;
    const math::trsX prevRight = output.m_PrevRightFootX;
    // The delta leads from stop to start, so undoing it on the start root recovers the stop root
    // without sampling the clip.
    const math::trsX rootStop = math::mul(constant.m_StartX, math::inverse(delta.m_RootX));

    const bool feet = !motionPath && constant.m_HeightFromFeet;
    const math::trsX rawStart =
        feet ? ClipEvalFeetHeight(constant.m_StartX, constant.m_LeftFootStartX, constant.m_RightFootStartX) : constant.m_StartX;
    // Every root that stands for the motion must get the same height rule as rawStart, or the
    // difference between them would contain a false vertical jump.
    auto rootMotion = [&](const math::trsX& r, const math::trsX& left, const math::trsX& right) {
        return ComputeRootMotionX(constant, feet ? ClipEvalFeetHeight(r, left, right) : r, rawStart);
    };
    math::trsX m, mp, start, stop;
    if (motionPath)
    {
        m = EvaluateMotion(constant, memory, times.currentTime);
        mp = output.m_PrevMotionX;
        start = GetMotionStartX(constant);
        stop = GetMotionStopX(constant);
    }
    else
    {
        m = rootMotion(root, goals[0], goals[1]);
        mp = rootMotion(prevRoot, prevLeft, prevRight);
        // rawStart already has its foot height. Passing it through rootMotion would apply the rule
        // twice: height 1 with a foot at -0.95 gives 0.05, and a second pass would give -0.9.
        start = ComputeRootMotionX(constant, rawStart, rawStart);
        stop = rootMotion(rootStop, math::mul(constant.m_LeftFootStartX, math::inverse(delta.m_GoalArray[0].m_X)),
                          math::mul(constant.m_RightFootStartX, math::inverse(delta.m_GoalArray[1].m_X)));
    }

    // The body relative to the motion transform, and the goals on it.
    const math::trsX bodyRelative = math::invMul(m, root);
    const math::trsX prevBody = math::invMul(mp, prevRoot);
    // How the body relative to the motion changes from the clip's stop to its start.
    const math::trsX loopChange =
        math::mul(math::inverse(math::invMul(stop, rootStop)), math::invMul(start, constant.m_StartX));
    math::trsX body = bodyRelative;
    if (loopBlend)
    {
        human::HumanPose weighted;
        // Weight 0 at the clip's start leaves the pose alone, and weight 1 at the stop adds the
        // whole difference, so both ends of the loop meet. The root and goals of this sum are
        // replaced below.
        human::HumanPoseWeight(weighted, delta, w);
        human::HumanPoseAdd(pose, pose, weighted);
        body = math::mul(bodyRelative, ClipEvalWeight(loopChange, w));
        for (int g = 0; g < human::kLastGoal; ++g)
        {
            const math::_float4 turn = ClipEvalWeight(delta.m_GoalArray[g].m_X, w).q;
            const math::trsX blended(goals[g].t, math::normalize(math::quatMul(goals[g].q, turn)), goals[g].s);
            pose.m_GoalArray[g].m_X = math::mul(body, blended);
        }
        // The previous feet belong to the previous time, so their share of the change is wp and
        // not w.
        output.m_PrevLeftFootX = math::mul(math::mul(prevBody, ClipEvalWeight(loopChange, wp)),
                                           math::mul(prevLeft, ClipEvalWeight(delta.m_GoalArray[0].m_X, wp)));
        output.m_PrevRightFootX = math::mul(math::mul(prevBody, ClipEvalWeight(loopChange, wp)),
                                            math::mul(prevRight, ClipEvalWeight(delta.m_GoalArray[1].m_X, wp)));
    }
    else
    {
        for (int g = 0; g < human::kLastGoal; ++g)
            pose.m_GoalArray[g].m_X = math::mul(body, goals[g]);
        output.m_PrevLeftFootX = math::mul(prevBody, prevLeft);
        output.m_PrevRightFootX = math::mul(prevBody, prevRight);
    }
    pose.m_RootX = body;

    // Match target.
    int targetIndex = input.m_TargetIndex < 0 ? 0 : (input.m_TargetIndex > 5 ? 5 : input.m_TargetIndex);
    int targetGoal = targetIndex >= 2 ? targetIndex - 2 : 0;
    // The target is mirrored at the end, so the opposite side must be sampled here: index 3 means
    // goal 1 and becomes goal 0.
    if (mirror && targetIndex >= 2)
        targetGoal ^= 1;
    math::trsX target;
    float targetWeight = 1.0f;
    // Exactly 1 means the clip's end and is answered from the stop transforms at full weight,
    // without mapping the time through ComputeClipTime.
    if (input.m_TargetTime == 1.0f)
    {
        if (targetIndex == 0)
            target = stop;
        else
        {
            target = rootStop;
            if (loopBlend)
                target = math::mul(target, ClipEvalWeight(loopChange, targetWeight));
            if (targetIndex >= 2)
            {
                math::trsX goal = EvaluateGoal(constant, memory, constant.m_StopTime, targetGoal);
                if (loopBlend)
                    goal = math::mul(goal, ClipEvalWeight(delta.m_GoalArray[targetGoal].m_X, targetWeight));
                target = math::mul(target, goal);
            }
        }
    }
    else
    {
        float targetCycle = 0.0f;
        const float targetTime = ComputeClipTime(input.m_TargetTime, constant.m_StartTime, constant.m_StopTime, cycleOffset,
                                                 constant.m_LoopTime, input.m_Direction, targetWeight, targetCycle, input.m_TargetTime < 0.0f);
        const math::trsX rootAt = EvaluateRoot(constant, memory, targetTime);
        if (targetIndex == 0)
            target = motionPath ? EvaluateMotion(constant, memory, targetTime)
                                : rootMotion(rootAt, EvaluateGoal(constant, memory, targetTime, 0), EvaluateGoal(constant, memory, targetTime, 1));
        else
        {
            target = loopBlend ? math::mul(rootAt, ClipEvalWeight(loopChange, targetWeight)) : rootAt;
            if (targetIndex >= 2)
            {
                math::trsX goal = EvaluateGoal(constant, memory, targetTime, targetGoal);
                if (loopBlend)
                    goal = math::mul(goal, ClipEvalWeight(delta.m_GoalArray[targetGoal].m_X, targetWeight));
                target = math::mul(target, goal);
            }
        }
    }
    // The target is expressed relative to the current motion transform, the same space as the body
    // and the goals.
    output.m_TargetX = math::invMul(m, target);

    // Must run before the mirror block, which flips the velocities held in the output.
    ClipRootMotionStep(constant, input, times, m, mp, start, stop, !motionPath, output);
    output.m_MotionX = m;
    if (!motionPath)
        output.m_FeetPivotWeight = constant.m_LoopBlendPositionXZ ? 0.0f : 1.0f;

    if (mirror)
    {
        human::HumanPoseMirror(pose, pose);
        const math::trsX left = output.m_PrevLeftFootX;
        output.m_PrevLeftFootX = ClipEvalMirrorGoal(output.m_PrevRightFootX);
        output.m_PrevRightFootX = ClipEvalMirrorGoal(left);
        // Goals carry the extra half turn of ClipEvalMirrorGoal; the motion and body targets are
        // plainly reflected.
        output.m_TargetX = targetIndex >= 2 ? ClipEvalMirrorGoal(output.m_TargetX) : ClipEvalMirrorBody(output.m_TargetX);
        output.m_Velocity = output.m_Velocity * math::_float4(-1.0f, 1.0f, 1.0f, 1.0f);
        // A reflection in x reverses turning about Y and Z but keeps turning about X, the opposite
        // of what it does to the linear velocity.
        output.m_AngularVelocity = output.m_AngularVelocity * math::_float4(1.0f, -1.0f, -1.0f, 1.0f);
    }

    const float dt = output.m_DeltaTime;
    // A step without elapsed time has no speed, and returning here avoids the divisions by dt.
    if (dt == 0.0f)
    {
        output.m_LeftFootSpeedT = output.m_LeftFootSpeedQ = output.m_RightFootSpeedT = output.m_RightFootSpeedQ = 0.0f;
        return;
    }
    // Read after mirroring, so the step's motion and the feet it is applied to are on the same
    // side.
    const math::trsX step = MotionOutputGetDeltaTransform(&output);
    ClipEvalFootSpeeds(step, pose.m_GoalArray[human::kLeftFootGoal].m_X, output.m_PrevLeftFootX, dt, output.m_LeftFootSpeedT,
                       output.m_LeftFootSpeedQ);
    ClipEvalFootSpeeds(step, pose.m_GoalArray[human::kRightFootGoal].m_X, output.m_PrevRightFootX, dt, output.m_RightFootSpeedT,
                       output.m_RightFootSpeedQ);
}
} // namespace animation
} // namespace kinetra
