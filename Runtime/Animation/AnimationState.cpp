/*
 * Advances the playback of one clip: its time, the events passed on the way, and its blend weight.
 * UpdateAnimationState moves the unwrapped time, folds it into the clip's range, sends events
 * through FireEvents and ends in UpdateFading, whose true result means that the state stopped in
 * this update. Event handlers may call back into the state, so the event state and the wrapped
 * time also serve as signals that a handler changed time or direction. Setters that affect curves
 * or layers only raise dirty bits. States hang in their clip's list, through which
 * DidModifyAnimationClip reaches them.
 */
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
ProfilerInformation gStateAddMixingMarker("Animation.AddMixingTransform [Triggers RebuildInternalState]", kGroupAnimation, true);
ProfilerInformation gStateRemoveMixingMarker("Animation.RemoveMixingTransform [Triggers RebuildInternalState]", kGroupAnimation, true);
ProfilerInformation gStateModifyClipMarker("Animation.ModifyAnimationClip [Triggers RebuildInternalState]", kGroupAnimation, true);

// Weight per second for fades that should end at once: a gap of 1 closes in 0.00001 seconds.
const float kStateFadeImmediateSpeed = 100000.0f;
const float kStateUnstoppedWeight = 0.0001001f;

// +1, -1, or 0 for exactly zero; NaN counts as negative.
int StateSpeedSign(float speed)
{
    if (speed > 0.0f)
        return 1;
    if (speed == 0.0f)
        return 0;
    return -1;
}

// The leg of a ping-pong time as a whole number; even legs run forwards.
// Quotients too large for any integer still have a floor; a range of no
// length, or a non-finite time, is leg 0.
double PingPongLegOfTime(double time, const std::pair<float, float>& range)
{
    const double length = double(range.second) - double(range.first);
    if (!(length != 0.0))
        return 0.0;
    // Narrowing to float rounds a quotient such as 0.99999999 up to 1, so a time that close to a
    // turn already counts as the next leg.
    const float quotient = float((time - double(range.first)) / length);
    if (!std::isfinite(quotient))
        return 0.0;
    return std::floor(double(quotient));
}

bool PingPongLegIsOdd(double leg)
{
    // fmod keeps the sign of the leg, so -3 gives -1. Comparing with 0 rather than 1 makes
    // negative odd legs count as odd.
    return std::fmod(leg, 2.0) != 0.0;
}

double StateCurrentTime()
{
    TimeManager* timeManager = GetTimeManagerPtr();
    return timeManager != nullptr ? timeManager->GetCurTime() : 0.0;
}
} // namespace

// Folds a time into the range by wrap mode. Modes without a case, kWrapDefault among them, give
// the time back unchanged.
float WrapTime(float t, const std::pair<float, float>& range, int wrapMode)
{
    const float start = range.first;
    const float stop = range.second;
    // The range is half open: stop itself goes on to the switch, where looping turns it into start
    // and ping-pong keeps it as stop. The negated tests also let a NaN time through unchanged.
    if (!(t >= stop) && !(t < start))
        return t;
    const float d = t - start;
    const float length = stop - start;
    switch (wrapMode)
    {
        case AnimationState::kWrapOnce:
        case AnimationState::kWrapClampForever:
            return t >= stop ? stop : start;
        case AnimationState::kWrapLoop:
            if (length == 0.0f)
                return start;
            // floor rounds down for negative values too, so times before the range wrap correctly:
            // in the range 1 to 3 the time 0 gives d = -1, one lap is added, and the result is 2.
            return d - length * std::floor(d / length) + start;
        case AnimationState::kWrapPingPong:
        {
            if (length == 0.0f)
                return start;
            // x is the distance from the turn at stop within one round trip of two lengths. For
            // the range 0 to 2 and the time 5, x = 5 - 4 - 2 = -1 and the result is 2 - 1 = 1.
            const float x = d - 2.0f * length * std::floor(d / (2.0f * length)) - length;
            return length - std::fabs(x) + start;
        }
        default:
            return t;
    }
}

// A new state has no clip and an empty range; Init must run before it can play. The list node
// carries a pointer to this object, which is how a clip's list leads back to the state.
AnimationState::AnimationState()
    : m_Curves(nullptr), m_CurveComponents(nullptr), m_Weight(0.0f), m_WrappedTime(0.0f), m_Time(0.0),
      m_LastUpdateTime(0.0), m_Layer(0), m_Speed(1.0f), m_SyncedSpeed(1.0f), m_StopTime(0.0f), m_FadeOutLength(0.0f),
      m_WeightTarget(0.0f), m_Fading(false), m_Enabled(false), m_StopWhenFaded(false), m_AutoCleanup(false),
      m_OwnsCurves(false), m_FadeOutStarted(false), m_ShouldCleanup(false), m_HasEvents(false), m_IsClone(false),
      m_EventState(kEventSearch), m_EventIndex(-1), m_DirtyMask(0), m_WrapMode(0), m_BlendMode(0), m_FadeSpeed(0.0f),
      m_StoppedWrappedTime(0.0f), m_SavedWeight(0.0f), m_Range(0.0f, 0.0f), m_Clip(nullptr), m_ClipNode(this)
{
}

AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    CleanupCurves();
    // Without this the clip's list would keep a node pointing at a destroyed state, and the next
    // clip change would write to it.
    m_ClipNode.RemoveFromList();
    ReleaseScriptingObject();
}

void AnimationState::Init(const NorvoStr& name, AnimationClip* clip, double now, int wrapMode, bool isClone)
{
    m_Clip = clip;
    m_IsClone = isClone;
    m_HasEvents = false;
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        // A state hangs in one clip's list at a time, so it leaves the old one before joining the
        // new.
        m_ClipNode.RemoveFromList();
        clip->GetAnimationStateList().push_back(m_ClipNode);
        m_Name = name;
        m_HasEvents = clip->HasEvents();
    }
    m_BlendMode = kBlend;
    m_Weight = 0.0f;
    m_FadeOutLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_EventIndex = -1;
    m_Time = 0.0;
    m_LastUpdateTime = now;
    m_Layer = 0;
    m_Speed = 1.0f;
    m_SyncedSpeed = 1.0f;
    m_Fading = false;
    m_Enabled = false;
    m_StopWhenFaded = false;
    m_AutoCleanup = false;
    m_FadeOutStarted = false;
    m_ShouldCleanup = false;
    m_EventState = kEventSearch;
    // Wrapping reads the range, and the stop time reads range and speed, so both calls come after
    // those fields are set.
    SetWrapMode(wrapMode);
    SetTime(0.0f);
    m_DirtyMask = kRebuildInternalState | kLayersDirtyMask;
}

// The time is kept twice: unwrapped in m_Time and folded into the range in m_WrappedTime.
// Returning to kEventSearch makes the next FireEvents look up its event from the new position, so
// events in between are not sent. It also tells a FireEvents loop in progress that a handler moved
// the time.
void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(time, m_Range, m_WrapMode);
    m_EventState = kEventSearch;
}

float AnimationState::GetNormalizedTime() const
{
    // The measure is the end of the range, not end minus start: in a range from 1 to 3 the time
    // 1.5 gives 0.5.
    const float length = m_Range.second;
    return length != 0.0f ? float(m_Time / double(length)) : 0.0f;
}

void AnimationState::SetNormalizedTime(float time)
{
    SetTime(time * m_Range.second);
}

float AnimationState::GetNormalizedSpeed() const
{
    const float length = m_Range.second;
    return length != 0.0f ? m_Speed / length : 0.0f;
}

void AnimationState::SetNormalizedSpeed(float speed)
{
    m_Speed = speed * m_Range.second;
    m_SyncedSpeed = m_Speed;
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    // Wrapping starts again from the unwrapped time, so no laps are lost: at time 5 in a range
    // from 0 to 2, looping shows 1, and a switch to kWrapOnce shows 2.
    m_WrappedTime = WrapTime(float(m_Time), m_Range, m_WrapMode);
    SetupStopTime();
}

// Derived from speed sign, wrap mode and range. The stop time is the end that playback moves
// towards, and speed 0 counts as forwards. Modes that do not end by themselves get an infinity
// that no time passes.
void AnimationState::SetupStopTime()
{
    const bool forward = m_Speed >= 0.0f;
    if (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce)
        m_StopTime = forward ? m_Range.second : m_Range.first;
    else
        m_StopTime = forward ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

void AnimationState::SetSpeed(float speed)
{
    // Paused means a handler set the speed to 0 while the event at m_EventIndex was being sent. On
    // resuming, the index steps past that event so that it is not sent again. On an odd ping-pong
    // leg a positive speed runs the clip backwards, so the step is reversed.
    if (m_EventState == kEventPaused)
    {
        if (speed != 0.0f)
        {
            int direction = speed > 0.0f ? 1 : -1;
            if (m_WrapMode == kWrapPingPong && PingPongLegIsOdd(PingPongLegOfTime(m_Time, m_Range)))
                direction = -direction;
            m_EventIndex += direction > 0 ? 1 : -1;
            m_EventState = kEventReady;
        }
    }
    else if (StateSpeedSign(m_Speed) != StateSpeedSign(speed))
    {
        m_EventState = kEventSearch;
    }
    m_Speed = speed;
    m_SyncedSpeed = speed;
    SetupStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    if (enabled && !m_Enabled)
        m_LastUpdateTime = StateCurrentTime();
    m_Enabled = enabled;
}

void AnimationState::Stop()
{
    // This has to look at m_Enabled before it is cleared below: only a state that was still
    // playing is marked for cleanup.
    if (m_Enabled && m_AutoCleanup)
        m_ShouldCleanup = true;
    m_Enabled = false;
    SetTime(0.0f);
    m_Fading = false;
    m_StopWhenFaded = false;
}

void AnimationState::SetLayer(int layer)
{
    if (layer != m_Layer)
        m_DirtyMask |= kLayersDirtyMask;
    m_Layer = layer;
}

// Starts a linear fade. From weight 0.25 to 1 in 0.5 seconds the speed is 1.5 per second.
void AnimationState::SetWeightTarget(float target, float time, bool stopWhenFaded)
{
    const float newSpeed = double(time) > 0.001 ? (target - m_Weight) / time : (target - m_Weight) * kStateFadeImmediateSpeed;
    // A fade already heading for the same target keeps its speed if it is faster, so repeated
    // requests cannot keep postponing its end.
    const bool keepFaster = m_Fading && std::fabs(m_WeightTarget - target) <= 0.0001f && std::fabs(m_FadeSpeed) > std::fabs(newSpeed);
    if (!keepFaster)
        m_FadeSpeed = newSpeed;
    // With the weight already at its target the speed would be 0 and the fade would never pass the
    // target, leaving stopWhenFaded without effect. The large speed overshoots on the next step
    // that takes time and so ends the fade.
    if (std::fabs(m_FadeSpeed) <= 0.0001f)
        m_FadeSpeed = kStateFadeImmediateSpeed;
    m_WeightTarget = target;
    m_FadeOutStarted = false;
    m_StopWhenFaded = stopWhenFaded;
    m_Fading = true;
}

void AnimationState::SetWeightTargetImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    m_Fading = false;
    m_FadeOutStarted = false;
    // The flag stops nothing by itself; it is read when a fade reaches its target.
    m_StopWhenFaded = stopWhenFaded;
}

bool AnimationState::RunStopSequence(bool wasPlayingClone)
{
    // Saved before SetTime overwrites it, so that SetupUnstoppedState can bring back the position
    // where the state stopped.
    m_StoppedWrappedTime = m_WrappedTime;
    if (wasPlayingClone)
        m_ShouldCleanup = true;
    m_Enabled = false;
    SetTime(0.0f);
    m_Fading = false;
    m_StopWhenFaded = false;
    return true;
}

// Returns true only if the state stopped, not whenever a fade ends.
bool AnimationState::UpdateBlendingWeight(float deltaTime, bool forceTarget)
{
    const bool wasPlayingClone = m_Enabled && m_AutoCleanup;
    m_Weight += deltaTime * m_FadeSpeed;
    // The target counts as reached once it is passed in the direction of the fade. With weight
    // 0.9, speed 1 and a step of 0.2 the weight is 1.1 and is set back to the target 1.
    const bool reached = forceTarget || (m_FadeSpeed > 0.0f && m_Weight > m_WeightTarget) ||
                         (m_FadeSpeed <= 0.0f && m_Weight < m_WeightTarget);
    if (!reached)
        return false;
    m_Weight = m_WeightTarget;
    m_Fading = false;
    m_FadeOutStarted = false;
    if (m_StopWhenFaded)
        return RunStopSequence(wasPlayingClone);
    return false;
}

bool AnimationState::UpdateFading(float deltaTime)
{
    // Only these two modes end by themselves. m_FadeOutStarted keeps the fade-out from being set
    // up again on each update.
    if (!m_FadeOutStarted && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce))
    {
        // How far the time is past the point where the fade-out begins: with stop time 2, fade
        // length 0.5 and time 1.7 it is 0.2. Running backwards, the fade-out begins above the stop
        // time, so the difference is turned round. The sums are done in double, as m_Time may be
        // large.
        const float over = m_Speed >= 0.0f ? float(m_Time - (double(m_StopTime) - double(m_FadeOutLength)))
                                             : float((double(m_StopTime) + double(m_FadeOutLength)) - m_Time);
        if (over > 0.0f)
        {
            const float newSpeed = m_FadeOutLength > 0.001f ? (0.0f - m_Weight) / m_FadeOutLength
                                                            : (0.0f - m_Weight) * kStateFadeImmediateSpeed;
            const bool keepFaster = m_Fading && std::fabs(m_WeightTarget) <= 0.0001f && std::fabs(m_FadeSpeed) > std::fabs(newSpeed);
            if (!keepFaster)
                m_FadeSpeed = newSpeed;
            if (std::fabs(m_FadeSpeed) <= 0.0001f)
                m_FadeSpeed = kStateFadeImmediateSpeed;
            m_WeightTarget = 0.0f;
            m_Fading = true;
            m_StopWhenFaded = true;
            m_FadeOutStarted = true;
            // Makes up for the part of the fade already passed: in the example above a weight of 1
            // fades at -2 per second and drops to 0.6 here.
            m_Weight += over * m_FadeSpeed;
            // Without a fade length the state stops as soon as it passes the end. A weight that
            // was already 0 has been given the positive immediate speed, so it rises above 0 here
            // and stops as well.
            if (m_FadeOutLength == 0.0f || (m_FadeSpeed > 0.0f && m_Weight > 0.0f) || (m_FadeSpeed <= 0.0f && m_Weight < 0.0f))
            {
                const bool wasPlayingClone = m_Enabled && m_AutoCleanup;
                m_Weight = 0.0f;
                m_Fading = false;
                m_FadeOutStarted = false;
                return RunStopSequence(wasPlayingClone);
            }
        }
    }
    if (m_Fading)
        return UpdateBlendingWeight(deltaTime, false);
    return false;
}

int AnimationState::EventCount() const
{
    return m_Clip != nullptr ? int(m_Clip->GetEvents().size()) : 0;
}

// Sends events from the current position up to and including limit; forward is the direction of
// clip time, not the sign of the speed. True lets the caller go on to its next pass, false means a
// handler changed time or direction and the rest of the step is dropped. offsetA, offsetB and
// reverse turn an event's clip time back into unwrapped time.
bool AnimationState::FireEvents(float limit, bool forward, Norvo::Component& owner, float offsetA, float offsetB, bool reverse)
{
    if (m_Clip == nullptr)
        return true;
    const float wrappedBefore = m_WrappedTime;
    const float speedBefore = m_SyncedSpeed;

    if (m_EventState == kEventSearch)
    {
        const AnimationClip::Events& events = m_Clip->GetEvents();
        int found = -1;
        if (forward)
        {
            // Taking the first match relies on events sorted by rising time. An event exactly at
            // the current position is included: at 0.5, events at 0.5 and 1 give index 0.
            for (int i = 0; i < int(events.size()); ++i)
                if (events[size_t(i)].time >= wrappedBefore)
                {
                    found = i;
                    break;
                }
        }
        else
        {
            for (int i = int(events.size()) - 1; i >= 0; --i)
                if (events[size_t(i)].time <= wrappedBefore)
                {
                    found = i;
                    break;
                }
        }
        if (found >= 0)
        {
            m_EventIndex = found;
            m_EventState = kEventReady;
        }
        else
        {
            m_EventState = kEventNoneFound;
        }
    }
    if (m_EventIndex < 0)
        return true;

    AnimationClip::EventSender* send = gClipEventSenderHook.Get();
    // A handler may add or remove events, or the clip itself: the list is read
    // again at every step and the fired event is a copy.
    while (m_Clip != nullptr && m_EventIndex >= 0 && m_EventIndex < EventCount())
    {
        // Kept in a local because a handler that calls SetSpeed can change m_EventIndex.
        const int index = m_EventIndex;
        AnimationEvent event = m_Clip->GetEvents()[size_t(index)];
        if (forward ? !(event.time <= limit) : !(event.time >= limit))
            break;
        send(event, owner, this, nullptr, nullptr);
        // SetTime and a change of speed sign both leave this state behind. If the sign is the same
        // or the wrapped time moved, the handler's new position stands and the next update
        // searches from it.
        if (m_EventState == kEventSearch)
        {
            if (StateSpeedSign(speedBefore) == StateSpeedSign(m_SyncedSpeed) || m_WrappedTime != wrappedBefore)
                return false;
            // Only the direction changed, so playback turns at the event rather than at the end of
            // the step. In a loop from 0 to 2 with offsetB 2, an event at 1.5 puts m_Time back to
            // 3.5.
            const float bracket = event.time - offsetA;
            m_Time = double(reverse ? -bracket : bracket) + double(offsetB);
            m_WrappedTime = event.time;
            if (m_SyncedSpeed != 0.0f)
            {
                // The event just sent is skipped by stepping in the new direction. For a pause the
                // index stays on it, and SetSpeed steps past it on resuming.
                m_EventIndex = forward ? index - 1 : index + 1;
                m_EventState = kEventReady;
            }
            else
            {
                m_EventIndex = index;
                m_EventState = kEventPaused;
            }
            return false;
        }
        m_EventIndex += forward ? 1 : -1;
    }
    return true;
}

bool AnimationState::UpdateAnimationState(double now, Norvo::Component& owner)
{
    const float start = m_Range.first;
    const float stop = m_Range.second;
    const float length = stop - start;
    const float deltaTime = float(now - m_LastUpdateTime);
    m_LastUpdateTime = now;

    const float delta = m_SyncedSpeed * deltaTime;
    if (delta != 0.0f)
    {
        const double oldTime = m_Time;
        const double T = m_Time + double(delta);
        // Stored before events go out, so that a handler's SetTime replaces it instead of being
        // overwritten. m_WrappedTime keeps the old position until the end, because FireEvents
        // searches from there.
        m_Time = T;
        const float w0 = m_WrappedTime;
        const float wc = w0 + delta;
        const bool forward = m_SyncedSpeed >= 0.0f;
        const bool fire = m_HasEvents;
        float w = wc;
        switch (m_WrapMode)
        {
            case kWrapDefault:
                if (fire)
                    FireEvents(wc, forward, owner, start, start, false);
                break;
            case kWrapOnce:
            case kWrapClampForever:
                w = start > T ? start : (T > stop ? stop : float(T));
                if (fire)
                    FireEvents(float(T), forward, owner, start, start, false);
                break;
            case kWrapLoop:
            {
                if (length == 0.0f)
                {
                    w = start;
                    break;
                }
                if (wc >= stop || wc < start)
                {
                    // Outside the range the position is worked out afresh from the unwrapped time
                    // in double; inside it the step is simply added.
                    const double d = T - double(start);
                    w = float(d - double(length) * std::floor(d / double(length)) + double(start));
                }
                if (!fire)
                    break;
                if (wc >= stop)
                {
                    // The unwrapped time at which the finished lap began. For the range 0 to 2, T
                    // = 4.5 and w = 0.5 it is 2, and the new lap in the second pass begins at 4.
                    // There are just these two passes, however many laps one step covers.
                    const float b1 = float(T - double(w - start) - double(length));
                    if (FireEvents(stop, forward, owner, start, b1, false))
                    {
                        // The second pass starts at the beginning of the clip. A search would
                        // start from the old wrapped time and miss the early events, so the index
                        // is set by hand.
                        m_EventIndex = 0;
                        m_EventState = kEventReady;
                        FireEvents(w, forward, owner, start, b1 + length, false);
                    }
                }
                else if (wc < start)
                {
                    // The unwrapped time where the lap being left began: stepping back to T = 3.5
                    // with w = 1.5 in a range from 0 to 2 gives 4.
                    const float b2 = float(T + double(stop - w));
                    if (FireEvents(start, forward, owner, start, b2, false))
                    {
                        // The count is read again, since a handler may have changed the list. With
                        // no events the index is -1 and the second pass returns at once.
                        m_EventIndex = EventCount() - 1;
                        m_EventState = kEventReady;
                        FireEvents(w, forward, owner, start, b2 - length, false);
                    }
                }
                else
                {
                    FireEvents(wc, forward, owner, start, float(T - double(wc - start)), false);
                }
                break;
            }
            case kWrapPingPong:
            {
                if (length == 0.0f)
                {
                    w = start;
                    break;
                }
                const float d = float(T) - start;
                const float x = d - 2.0f * length * std::floor(d / (2.0f * length)) - length;
                w = length - std::fabs(x) + start;
                if (!fire)
                    break;
                const double oldLeg = PingPongLegOfTime(oldTime, m_Range);
                const double newLeg = PingPongLegOfTime(T, m_Range);
                const bool p = forward;
                // Clip time rises when playing forwards on an even leg or backwards on an odd one.
                const bool up = PingPongLegIsOdd(newLeg) ? !p : p;
                if (oldLeg == newLeg)
                {
                    FireEvents(w, up, owner, start, float(T - double(w - start)), false);
                }
                else if (up)
                {
                    // The unwrapped time of the turn at start: for the range 0 to 2 and w = 0.5,
                    // playing forwards to T = 4.5 or backwards to T = 3.5 both give 4.
                    const float b = p ? float(T - double(w - start)) : float(T + double(w - start));
                    if (FireEvents(start, false, owner, start, b, p))
                    {
                        const AnimationClip::Events& events = m_Clip->GetEvents();
                        // The first pass includes its limit, so an event exactly at start has been
                        // sent already and must not go out again after the turn.
                        m_EventIndex = !events.empty() && events.front().time == start ? 1 : 0;
                        m_EventState = kEventReady;
                        FireEvents(w, true, owner, stop, b, !p);
                    }
                }
                else
                {
                    // The same for the turn at stop: for the range 0 to 2, T = 2.5 and w = 1.5
                    // give 2.
                    const float b = p ? float(T - double(stop - w)) : float(T + double(stop - w));
                    if (FireEvents(stop, true, owner, stop, b, !p))
                    {
                        const int count = EventCount();
                        const AnimationClip::Events& events = m_Clip->GetEvents();
                        m_EventIndex = count > 0 && events.back().time == stop ? count - 2 : count - 1;
                        m_EventState = kEventReady;
                        FireEvents(w, false, owner, start, b, p);
                    }
                }
                break;
            }
            default:
                ErrorString("Unknown wrapMode");
                break;
        }
        // If a handler moved the position, its value is kept instead of the one worked out for
        // this step.
        if (m_WrappedTime == w0)
            m_WrappedTime = w;
    }
    // Runs even when the speed is 0, so a standing state can still fade. It comes after the move
    // because the fade-out depends on the new time.
    return UpdateFading(deltaTime);
}

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    PROFILER_AUTO(gStateAddMixingMarker);
    m_MixingTransforms.insert(std::make_pair(PPtr<Transform>(&transform), recursive));
    m_DirtyMask |= kRebuildInternalState;
}

void AnimationState::RemoveMixingTransform(Transform& transform)
{
    PROFILER_AUTO(gStateRemoveMixingMarker);
    if (m_MixingTransforms.erase(PPtr<Transform>(&transform)) == 0)
    {
        std::string text = "RemoveMixingTransform couldn't find transform '";
        text += transform.GetName();
        text += "' in a list of mixing transforms. You can only remove transforms that have been added through "
                "AddMixingTransform";
        ErrorString(text.c_str());
    }
    m_DirtyMask |= kRebuildInternalState;
}

// No mixing transforms at all means that the clip affects everything. Entries whose transform is
// gone are skipped but still make the list non-empty, so a list of only such entries matches
// nothing.
bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& entry : m_MixingTransforms)
    {
        Transform* mixing = entry.first;
        if (mixing == nullptr)
            continue;
        if (entry.second ? IsChildOrSameTransform(transform, *mixing) : mixing == &transform)
            return true;
    }
    return false;
}

void AnimationState::AllocateCurves(int count)
{
    CleanupCurves();
    // The extra slot keeps the arrays non-empty, so a count of 0 still gives valid pointers; a
    // negative count is treated as 0.
    const size_t slots = size_t(count > 0 ? count : 0) + 1;
    m_Curves = new Curves[slots]();
    m_CurveComponents = new std::uint8_t[slots];
    std::fill(m_CurveComponents, m_CurveComponents + slots, std::uint8_t(AnimationClip::kAllVectorComponents));
    m_OwnsCurves = true;
}

// Borrows the other state's arrays without copying them. They stay valid only until that state
// reallocates or frees its curves, so it must not do so while this one uses them.
void AnimationState::SetClonedCurves(AnimationState& other)
{
    CleanupCurves();
    m_Curves = other.m_Curves;
    m_CurveComponents = other.m_CurveComponents;
    m_OwnsCurves = false;
}

void AnimationState::CleanupCurves()
{
    if (m_OwnsCurves)
    {
        delete[] m_Curves;
        delete[] m_CurveComponents;
    }
    m_Curves = nullptr;
    m_CurveComponents = nullptr;
    m_OwnsCurves = false;
}

// Makes a stopped state count again at the position where it stopped, with a tiny weight. Each
// call needs one CleanupUnstoppedState before the next, or the saved weight would be overwritten
// with the tiny one.
void AnimationState::SetupUnstoppedState()
{
    std::swap(m_WrappedTime, m_StoppedWrappedTime);
    m_SavedWeight = m_Weight;
    m_Weight = kStateUnstoppedWeight;
    m_Enabled = true;
}

void AnimationState::CleanupUnstoppedState()
{
    std::swap(m_WrappedTime, m_StoppedWrappedTime);
    m_Weight = m_SavedWeight;
    m_Enabled = false;
}

// A null clip means that the clip is going away: its states lose their pointer and events but keep
// their range. Either way their curves are marked for rebuilding.
void AnimationState::DidModifyAnimationClip(AnimationClip* clip, List<ListNode<AnimationState>>& states)
{
    for (ListNode<AnimationState>& node : states)
    {
        AnimationState& state = *node;
        if (clip != nullptr)
        {
            state.m_Range = clip->GetRange();
            state.m_HasEvents = clip->HasEvents();
        }
        else
        {
            state.m_Clip = nullptr;
            state.m_HasEvents = false;
        }
        state.m_DirtyMask |= kRebuildInternalState;
        PROFILER_AUTO(gStateModifyClipMarker);
    }
    // Cleared only after the loop, which is still walking the nodes.
    if (clip == nullptr)
        states.clear();
}

MonoObject* AnimationStateScriptObject(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    return Scripting::TrackedReferenceBaseToScriptingObjectImpl(state, GetAnimationScriptingClasses().animationState);
}

// Until these hooks are installed, clip changes do not reach DidModifyAnimationClip through
// gClipModifiedHook. CleanupClass takes both out again.
void AnimationState::InitializeClass()
{
    gClipModifiedHook.Install(&AnimationState::DidModifyAnimationClip);
    gAnimationStateScriptObjectHook.Install(&AnimationStateScriptObject);
}

void AnimationState::CleanupClass()
{
    gClipModifiedHook.Install(nullptr);
    gAnimationStateScriptObjectHook.Install(nullptr);
}
