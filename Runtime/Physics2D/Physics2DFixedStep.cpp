// The fixed step of the 2D world and the per-frame pose update between
// steps.
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Profiler/Profiler.h"
#include <cmath>

namespace
{
    // One marker for each phase of the step, so the profiler shows them separately under the
    // enclosing one. The movement-state marker is used by DynamicUpdate as well.
    ProfilerInformation gFixedUpdateMarker2D("Physics2D.FixedUpdate", kGroupPhysics);
    ProfilerInformation gEffectorFixedUpdateMarker2D("Physics2D.EffectorFixedUpdate", kGroupPhysics);
    ProfilerInformation gMovementStateMarker2D("Physics2D.MovementState", kGroupPhysics);
    ProfilerInformation gSimulateMarker2D("Physics2D.Simulate", kGroupPhysics);
    ProfilerInformation gUpdateTransformsMarker2D("Physics2D.UpdateTransforms", kGroupPhysics);
    ProfilerInformation gJointBreakLimitsMarker2D("Physics2D.JointBreakLimits", kGroupPhysics);
    ProfilerInformation gCallbacksMarker2D("Physics2D.Callbacks", kGroupPhysics);
    ProfilerInformation gDynamicUpdateMarker2D("Physics2D.DynamicUpdate", kGroupPhysics);

    // The rotation whose angle about Z is the body's, keeping the rest of q.
    Quaternionf RotationWithAngle2D(Quaternionf q, float angle)
    {
        // q and -q are the same rotation; choosing the one with w at or above zero gives the angle
        // below one fixed form.
        if (q.w < 0.0f)
            q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
        const float current = Rigidbody2D::RotationToAngle2D(q);
        // Both are pure turns about Z, built from half angles in radians. Undoing the current
        // angle and applying the target leaves only the difference: from 30 to 90 degrees it is a
        // turn of 60. Multiplying it from the left turns about the world's Z axis, so a tilt about
        // X or Y is kept.
        const Quaternionf target(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
        const Quaternionf from(0.0f, 0.0f, std::sin(current * 0.5f), std::cos(current * 0.5f));
        return (target * Conjugate(from)) * q;
    }

    // The turn of an angular velocity (radians per second) over a time.
    Quaternionf ExtrapolatedTurn2D(float radiansPerSecond, float seconds)
    {
        // A rate this small counts as no turn at all.
        if (std::fabs(radiansPerSecond) <= 0.00001f)
            return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        // A quaternion holds half the angle: 2 radians per second over 0.1 seconds is a turn of
        // 0.2, so half is 0.1. The sign goes on the Z part only, since the cosine is the same in
        // both directions.
        const float half = std::fabs(radiansPerSecond) * seconds * 0.5f;
        const float sign = radiansPerSecond < 0.0f ? -1.0f : 1.0f;
        Quaternionf turn(0.0f, 0.0f, sign * std::sin(half), std::cos(half));
        // Normalising removes rounding error, and the length test keeps the division away from
        // zero.
        const float length = Magnitude(turn);
        if (length < 0.00001f)
            return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        return turn / length;
    }

    // False as soon as the angle or a coordinate is NaN or infinite.
    bool IsPoseFinite2D(const b2Body& body)
    {
        return std::isfinite(body.GetAngle()) && std::isfinite(body.GetPosition().x) && std::isfinite(body.GetPosition().y);
    }

    // Copies the solver's pose to the Transform and records it as the body's current pose. The
    // rigidbody must have a Box2D body.
    void WriteBodyPose2D(Rigidbody2D& rigidbody, RigidbodyMovementState2D& state)
    {
        b2Body* body = rigidbody.GetBody();
        // Corrected before the pose is read, so that a NaN or infinity from the solver is not
        // carried into the Transform.
        if (!IsPoseFinite2D(*body))
            rigidbody.CorrectBodyState();
        Transform& transform = *rigidbody.GetGameObjectPtr()->GetTransformPtr();
        // Box2D knows only x and y, so the depth is taken from the Transform.
        const Vector3f position(body->GetPosition().x, body->GetPosition().y, transform.GetPosition().z);
        const Quaternionf rotation = RotationWithAngle2D(transform.GetRotation(), body->GetAngle());
        // Raised just for the write, marking the change as coming from physics. The recorded poses
        // are updated before it is lowered.
        state.m_WritingTransform = true;
        transform.SetPositionAndRotationSafe(position, rotation);
        state.m_CurrentPosition = state.m_TransformPosition = position;
        state.m_CurrentRotation = state.m_TransformRotation = rotation;
        state.m_WritingTransform = false;
    }

    // Returns null when the ID no longer leads to an object or leads to something other than a
    // joint, so a pointer from before a script call is never reused.
    Joint2D* ResolveBreakingJoint2D(int instanceID)
    {
        Object* object = Object::IDToPointer(instanceID);
        return object != nullptr && object->IsDerivedFrom(Joint2D::kClassID) ? static_cast<Joint2D*>(object) : nullptr;
    }

    // Walks a snapshot of the listed joints' IDs: a break handler may destroy,
    // unlink or append other listed joints, and each is looked up afresh.
    void RunJointBreakChecks2D(Physics2DManager::JointList& joints, float inverseStep)
    {
        dynamic_array<int> listed(kMemTempAlloc);
        for (Physics2DManager::JointList::iterator it = joints.begin(); it != joints.end(); ++it)
            if (Joint2D* joint = it->GetData())
                listed.push_back(joint->GetInstanceID());
        for (int instanceID : listed)
        {
            Joint2D* joint = ResolveBreakingJoint2D(instanceID);
            // Skips joints that are gone, that an earlier handler took off the list, or that are
            // within their limits.
            if (joint == nullptr || !joint->m_JointBreakNode.IsInList() || !joint->ExceedsBreakLimits(inverseStep))
                continue;
            // The joint must survive its own message, so immediate destruction is off while
            // handlers run. The earlier setting is restored, not simply switched on, so an outer
            // caller's choice holds.
            const bool wasDisabled = GetDisableImmediateDestruction();
            SetDisableImmediateDestruction(true);
            MessageData data;
            data.SetData(static_cast<Object*>(joint), 230);
            joint->SendMessageAny(kJointBreak2D, data);
            SetDisableImmediateDestruction(wasDisabled);
            // A handler may still have got rid of the joint, so it is looked up again before it is
            // destroyed.
            Joint2D* still = ResolveBreakingJoint2D(instanceID);
            if (still != nullptr && still->GetGameObjectPtr() != nullptr)
                DestroyObjectHighLevel(still, true);
        }
    }
}

// The switch acts on the shared message handler, so it covers whole collider classes and not
// single objects. Callers must turn it back on after their writes, or colliders miss later
// Transform changes.
void Physics2DManager::SetTransformMessageEnabled(bool enabled)
{
    MessageHandler& handler = Norvo::GameObject::GetMessageHandler();
    for (ClassIDType classID : m_ColliderClassIDs)
        handler.SetMessageCallbackEnabled(classID, kTransformChanged.messageID, enabled);
    m_TransformMessageEnabled = enabled;
}

// The order matters: effectors act and the old poses are saved before the world steps; Transforms
// are written after it, and scripts hear of broken joints and collisions last, when the new poses
// are in place.
void Physics2DManager::FixedUpdate()
{
    if (!IsPhysicsWorld2DAvailable())
        return;
    PROFILER_AUTO(gFixedUpdateMarker2D);
    const float dt = GetTimeManager().GetFixedDeltaTime();

    {
        PROFILER_AUTO(gEffectorFixedUpdateMarker2D);
        for (EffectorList::iterator it = m_EffectorUpdateList.begin(); it != m_EffectorUpdateList.end();)
        {
            // The iterator moves on before the callback, so the effector may leave the list during
            // it.
            Effector2D* effector = (it++)->GetData();
            if (effector->HasContacts())
                effector->ContactUpdateCallback(dt);
        }
    }

    {
        PROFILER_AUTO(gMovementStateMarker2D);
        for (MovementStateList::iterator it = m_InterpolationList.begin(); it != m_InterpolationList.end(); ++it)
        {
            RigidbodyMovementState2D& state = **it;
            Rigidbody2D& rigidbody = *state.m_Owner;
            if (!rigidbody.GetSimulated())
                continue;
            // Runs before the step, so the saved pose is the one the body leaves, which
            // DynamicUpdate blends from.
            if (rigidbody.GetInterpolation() != 0)
                state.SetInterpolationState();
            else
                state.ResetInterpolationState(false);
        }
    }

    {
        PROFILER_AUTO(gSimulateMarker2D);
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        // Without a settings object the step still runs, with 8 and 3 iterations.
        const int velocityIterations = settings != nullptr ? settings->GetVelocityIterations() : 8;
        const int positionIterations = settings != nullptr ? settings->GetPositionIterations() : 3;
        GetPhysicsWorld2D()->Step(dt, velocityIterations, positionIterations);
    }

    {
        PROFILER_AUTO(gUpdateTransformsMarker2D);
        // Colliders should not answer the writes below as if a script had moved them. Messages are
        // on again before the callbacks, so moves made there do count.
        SetTransformMessageEnabled(false);
        const bool rebuild = m_UpdateListsDirty;
        if (rebuild)
            m_InterpolationList.clear();
        // Parents before children: a nested body ends where the solver put it.
        for (int depth = 0; depth < kUpdateListCount; ++depth)
        {
            RigidbodyList& list = m_RigidbodyUpdateLists[depth];
            for (RigidbodyList::iterator it = list.begin(); it != list.end(); ++it)
            {
                Rigidbody2D& rigidbody = **it;
                if (!rigidbody.GetSimulated())
                    continue;
                RigidbodyMovementState2D& state = rigidbody.GetMovementState();
                // Done before the sleep test, so a sleeping body's move state is cleared too.
                rigidbody.ResetLinearMoveState();
                rigidbody.ResetAngularMoveState();
                // Sleeping bodies are listed as well: the list is rebuilt only when dirty, so one
                // left out now would be missing after it wakes.
                if (rebuild && rigidbody.GetInterpolation() != 0)
                    m_InterpolationList.push_back(state.m_InterpolationNode);
                if (rigidbody.IsSleeping())
                    continue;
                WriteBodyPose2D(rigidbody, state);
            }
        }
        m_UpdateListsDirty = false;
        SetTransformMessageEnabled(true);
    }

    {
        PROFILER_AUTO(gJointBreakLimitsMarker2D);
        // Box2D turns impulses into forces with the inverse step: 0.02 seconds gives 50. A step of
        // zero gives 0, which avoids the division.
        if (!m_JointBreakList.empty())
            RunJointBreakChecks2D(m_JointBreakList, dt > 0.0f ? 1.0f / dt : 0.0f);
    }

    {
        PROFILER_AUTO(gCallbacksMarker2D);
        const bool wasDisabled = GetDisableImmediateDestruction();
        // Collision handlers run under the same ban on immediate destruction as the joint
        // messages, since the listener is still going through its reports.
        SetDisableImmediateDestruction(true);
        if (CollisionListener2D* listener = GetCollisionListener2D())
            listener->ReportCollisions();
        SetDisableImmediateDestruction(wasDisabled);
    }
}

void Physics2DManager::DynamicUpdate()
{
    PROFILER_AUTO(gDynamicUpdateMarker2D);
    PROFILER_AUTO(gMovementStateMarker2D);
    if (m_InterpolationList.empty())
        return;

    MessageHandler& handler = Norvo::GameObject::GetMessageHandler();
    SetTransformMessageEnabled(false);
    // The poses shown between steps are for display only, so the body's own class must not take
    // them for a move either.
    handler.SetMessageCallbackEnabled(Rigidbody2D::kClassID, kTransformChanged.messageID, false);

    const TimeManager& time = GetTimeManager();
    const float elapsed = float(time.GetFrameTime()) - float(time.GetFixedTime());
    const float dt = time.GetFixedDeltaTime();
    // The share of the step that has passed, held between 0 and 1: 0.01 of 0.02 gives 0.5, and
    // 0.03 gives 1. A step of zero gives 1, the current pose.
    const float fraction = dt > 0.0f ? elapsed / dt : 1.0f;
    const float t = fraction < 0.0f ? 0.0f : (fraction < 1.0f ? fraction : 1.0f);

    for (MovementStateList::iterator it = m_InterpolationList.begin(); it != m_InterpolationList.end(); ++it)
    {
        RigidbodyMovementState2D& state = **it;
        Rigidbody2D& rigidbody = *state.m_Owner;
        const int mode = int(rigidbody.GetInterpolation());
        // A sleeping body keeps the pose it has, and without a valid saved pose there is nothing
        // to blend from.
        if (!rigidbody.GetSimulated() || mode == 0 || !state.m_InterpolationValid || rigidbody.IsSleeping())
            continue;
        Vector3f position;
        Quaternionf rotation;
        if (mode == 1)
        {
            // Blends the last two poses, so the picture trails the simulation by up to one step:
            // from y 2 to y 1 at t = 0.25 it shows 1.75.
            position = state.m_PreviousPosition * (1.0f - t) + state.m_CurrentPosition * t;
            rotation = Slerp(state.m_PreviousRotation, state.m_CurrentRotation, t);
        }
        else if (mode == 2)
        {
            // Goes on from the current pose with the unclamped elapsed time: 3 units per second
            // after 0.01 seconds adds 0.03. The angular velocity is in degrees and is converted
            // first.
            const Vector2f velocity = rigidbody.GetVelocity();
            position = state.m_CurrentPosition + Vector3f(velocity.x * elapsed, velocity.y * elapsed, 0.0f);
            const float degreesPerSecond = rigidbody.GetAngularVelocity();
            if (std::fabs(degreesPerSecond) <= 0.000001f)
                rotation = state.m_CurrentRotation;
            else
                rotation = ExtrapolatedTurn2D(degreesPerSecond * kDeg2Rad, elapsed) * state.m_CurrentRotation;
        }
        else
            continue;
        Transform& transform = *rigidbody.GetGameObjectPtr()->GetTransformPtr();
        position.z = transform.GetPosition().z;
        state.m_WritingTransform = true;
        transform.SetPositionAndRotationSafe(position, rotation);
        // Only the Transform's pose is recorded. The previous and current poses stay, so the next
        // frame starts from the same pair and no error builds up.
        state.m_TransformPosition = position;
        state.m_TransformRotation = rotation;
        state.m_WritingTransform = false;
    }

    handler.SetMessageCallbackEnabled(Rigidbody2D::kClassID, kTransformChanged.messageID, true);
    SetTransformMessageEnabled(true);
}

