/*
 * Keeps an animation clip's curves, events and built muscle clip in step, and answers questions
 * about its range, speed and contents. A change reported to ClipWasModified, or made through the
 * event setters, messages the clip's users, resets the cached range and calls the hook that looks
 * after the legacy states. GetRange then rebuilds the range from the curves and events on the next
 * request, while the average speed and duration queries read only the muscle clip. The muscle clip
 * lives in the clip's own allocator, so it and its bindings are dropped together. Range and event
 * firing both depend on the events being in time order.
 */
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/ClipMuscleTransfer.h"
#include "Runtime/kinetra/animation/MuscleCurveTable.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/generic/KeywordTable.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <type_traits>

namespace
{
const std::size_t kClipBlobChunkBytes = 4096;

// The ends are inverted on purpose: min and max against any finite time replace them, so the first
// curve needs no special case. The same value also marks the cache as empty.
const std::pair<float, float> kClipRangeNotComputed(std::numeric_limits<float>::infinity(),
                                                    -std::numeric_limits<float>::infinity());

// Serves the rotation, vector and float lists, whose curves can report their own range. Reference
// curves are bare key arrays, so GetRange handles them itself.
template<class Curves>
void WidenClipRangeByCurves(const Curves& curves, std::pair<float, float>& range)
{
    for (const auto& record : curves)
    {
        const std::pair<float, float> curveRange = record.curve.GetRange();
        range.first = std::min(range.first, curveRange.first);
        range.second = std::max(range.second, curveRange.second);
    }
}
} // namespace

AnimationClip::AnimationClip(MemLabelId label, ObjectCreationMode mode)
    : Motion(label, mode), m_ClipAllocator(kClipBlobChunkBytes), m_SampleRate(60.0f), m_Compressed(false),
      m_UseHighQualityCurve(true), m_WrapMode(0), m_Legacy(false), m_MuscleClip(nullptr), m_MuscleClipSize(0),
      m_CachedRange(0.0f, 0.0f), m_Bounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f))
{
}

AnimationClip::~AnimationClip()
{
    DiscardRuntimeData();
    m_AnimationStateList.clear();
}

void AnimationClip::RegisterClass()
{
    RegisterObjectClass<AnimationClip>(kClassConcrete);
}

void AnimationClip::InitializeClass()
{
    // Data stored under the first member name is accepted for the second, so clips saved with
    // m_UseCompression still fill m_Compressed.
    RegisterAllowNameConversion("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterAllowNameConversion("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

void RegisterClass_AnimationClip()
{
    RegisterInitializeClassCallback(AnimationClip::kClassID, &AnimationClip::RegisterClass, &AnimationClip::InitializeClass,
                                    nullptr, nullptr);
}

constinit HookSlot<AnimationClip::ClipModifiedCallback*> gClipModifiedHook;
// This slot starts out with FireEvent, so the event walk calls it without a null test. The slot
// above starts empty, which is why TellAnimationStates tests it first.
constinit HookSlot<AnimationClip::EventSender*> gClipEventSenderHook(&FireEvent);

// The muscle clip was made with placement new, so its destructor is called by hand, and this must
// come before ReleaseChunks gives up the memory under it. Pointers handed out earlier by
// GetMuscleClip or GetRuntimeAsset dangle afterwards. Calling it again without a muscle clip is
// harmless, as the pointer is null by then.
void AnimationClip::DiscardRuntimeData()
{
    if (m_MuscleClip != nullptr)
        m_MuscleClip->~ClipMuscleConstant();
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.ReleaseChunks();
    m_ClipBindingConstant.genericBindings.clear_and_free();
    m_ClipBindingConstant.pptrCurveMapping.clear_and_free();
}

// Leaves m_MuscleClipSize alone: after a first call GetMuscleClip returns the new object, but
// GetRuntimeAsset still returns null until a builder records a size other than 0.
kinetra::animation::ClipMuscleConstant& AnimationClip::EnsureMuscleClip()
{
    if (m_MuscleClip == nullptr)
    {
        void* block = m_ClipAllocator.Allocate(sizeof(kinetra::animation::ClipMuscleConstant),
                                               alignof(kinetra::animation::ClipMuscleConstant));
        m_MuscleClip = new (block) kinetra::animation::ClipMuscleConstant();
    }
    return *m_MuscleClip;
}

const kinetra::animation::ClipMuscleConstant* AnimationClip::GetRuntimeAsset() const
{
    return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

void AnimationClip::ClipWasModified(bool curvesChanged)
{
    if (curvesChanged)
        DiscardRuntimeData();
    m_UserList.SendMessage(kDidModifyMotion);
    ClearCachedRange();
    TellAnimationStates(this);
}

void AnimationClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Passing false keeps the muscle clip and bindings that were just loaded; true would throw
    // them away.
    ClipWasModified(false);
}

void AnimationClip::TellAnimationStates(AnimationClip* clip)
{
    if (const auto modified = gClipModifiedHook.Get())
        modified(clip, m_AnimationStateList);
}

void AnimationClip::MainThreadCleanup()
{
    // The states are told while the list still holds them. Clearing it first would hand the hook
    // an empty list.
    TellAnimationStates(nullptr);
    m_AnimationStateList.clear();
    m_UserList.SendMessage(kDidDeleteMotion);
    Super::MainThreadCleanup();
}

void AnimationClip::SetName(const char* name)
{
    // The old name is copied before the base class replaces it, so the texts can be compared
    // afterwards. Setting the same name again sends no message.
    const std::string previous = GetName();
    Super::SetName(name);
    if (previous != GetName())
        m_UserList.SendMessage(kDidModifyMotion);
}

void AnimationClip::SetSampleRate(float rate)
{
    // NaN needs its own test because it compares false with everything and would pass the first
    // one. The lower limit also keeps the frame time 1 / m_SampleRate used by GetRange finite.
    if (rate < 0.00001f || std::isnan(rate))
    {
        DebugStringToFile("Framerate of 0 or less is not allowed", 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        return;
    }
    m_SampleRate = rate;
}

void AnimationClip::ClearCachedRange()
{
    m_CachedRange = kClipRangeNotComputed;
}

std::pair<float, float> AnimationClip::GetRange()
{
    // One end that has moved off its infinity is enough to show that the range was computed.
    if (m_CachedRange.first < std::numeric_limits<float>::infinity() ||
        m_CachedRange.second > -std::numeric_limits<float>::infinity())
        return m_CachedRange;

    std::pair<float, float> range = kClipRangeNotComputed;
    WidenClipRangeByCurves(m_RotationCurves, range);
    WidenClipRangeByCurves(m_EulerCurves, range);
    WidenClipRangeByCurves(m_PositionCurves, range);
    WidenClipRangeByCurves(m_ScaleCurves, range);
    WidenClipRangeByCurves(m_FloatCurves, range);
    for (const PPtrCurve& record : m_PPtrCurves)
    {
        // front() and back() below are undefined on an empty array.
        if (record.curve.empty())
            continue;
        // With keys at 0 and 0.5 and 60 samples per second, the curve covers 0 to about 0.517.
        range.first = std::min(range.first, record.curve.front().time);
        // A reference key holds until the next frame.
        range.second = std::max(range.second, record.curve.back().time + 1.0f / m_SampleRate);
    }
    // Looking at just the first and last event is enough only while the list is in time order.
    if (!m_Events.empty())
    {
        range.first = std::min(range.first, m_Events.front().time);
        range.second = std::max(range.second, m_Events.back().time);
    }
    // Nothing widened the range, so the clip gets a length of one second instead of infinite ends.
    if (range == kClipRangeNotComputed)
        range = std::pair<float, float>(0.0f, 1.0f);
    m_CachedRange = range;
    return range;
}

// A non-legacy clip with a muscle clip reports stop minus start. Otherwise the result is the end
// time, not the span: keys running from 1 to 3 give a length of 3.
float AnimationClip::GetLength()
{
    if (!IsLegacy() && m_MuscleClip != nullptr)
        return m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
    return GetRange().second;
}

// Events

void AnimationClip::NotifyEventsChanged()
{
    // Event edits take the same steps as ClipWasModified(false), so the muscle clip survives them.
    m_UserList.SendMessage(kDidModifyMotion);
    ClearCachedRange();
    TellAnimationStates(this);
}

void AnimationClip::SetRuntimeEvents(const Events& events)
{
    m_Events = events;
    std::sort(m_Events.begin(), m_Events.end(), EventSorter());
    NotifyEventsChanged();
}

void AnimationClip::AddRuntimeEvent(const AnimationEvent& event)
{
    // The binary search needs the list to be sorted already. A new event lands in front of those
    // that compare equal to it.
    Events::iterator at = std::lower_bound(m_Events.begin(), m_Events.end(), event, EventSorter());
    m_Events.insert(at, event);
    NotifyEventsChanged();
}

namespace
{
// Sends a copy of event i: a receiver may add or set events and move the
// list's storage, so nothing here holds on to an element across the call.
void SendClipEventCopy(AnimationClip::Events& events, std::size_t index, Norvo::Component& receiver,
                       AnimatorStateInfo* stateInfo, AnimatorClipInfo* clipInfo, AnimationClip::EventSender* sender)
{
    AnimationEvent copy = events[index];
    // The sender's result is ignored, so a receiver cannot end the walk through it.
    sender(copy, receiver, nullptr, stateInfo, clipInfo);
}
} // namespace

// Without reverse, a toTime below fromTime means the clip wrapped; with reverse, a toTime above it
// does. A plain forward step leaves out fromTime and includes toTime, so consecutive steps do not
// send an event twice: going from 0.2 to 0.5 sends an event at 0.5 but not one at 0.2.
void AnimationClip::FireAnimationEvents(float fromTime, float toTime, Norvo::Component& receiver,
                                        AnimatorStateInfo* stateInfo, AnimatorClipInfo* clipInfo, bool reverse)
{
    if (fromTime == toTime)
        return;
    // The count taken at the start bounds every walk; the current size is
    // checked before each read since a receiver may have removed events.
    const std::size_t count = m_Events.size();
    auto timeAt = [this](std::size_t i) { return m_Events[i].time; };
    // Fetched once, so a hook replaced by a receiver takes effect from the next call, not in the
    // middle of this walk.
    EventSender* const sender = gClipEventSenderHook.Get();
    auto send = [&](std::size_t i) { SendClipEventCopy(m_Events, i, receiver, stateInfo, clipInfo, sender); };

    if (!reverse)
    {
        if (toTime > fromTime)
        {
            for (std::size_t i = 0; i < count && i < m_Events.size(); ++i)
            {
                const float t = timeAt(i);
                // Later events cannot be due either, since the list is sorted by time.
                if (t > toTime)
                    break;
                if (t > fromTime)
                    send(i);
            }
        }
        else
        {
            // After a wrap the tail of the clip plays before its head. Moving from 0.9 to 0.1
            // sends an event at 0.95 first and then one at 0.05.
            for (std::size_t i = 0; i < count && i < m_Events.size(); ++i)
                if (timeAt(i) > fromTime)
                    send(i);
            for (std::size_t i = 0; i < count && i < m_Events.size(); ++i)
                if (timeAt(i) < toTime)
                    send(i);
        }
        return;
    }

    if (fromTime > toTime)
    {
        // Counting n down to 1 and reading n - 1 keeps the unsigned index from wrapping below
        // zero. Indices past a list that has shrunk are skipped.
        for (std::size_t n = count; n > 0; --n)
        {
            const std::size_t i = n - 1;
            if (i >= m_Events.size())
                continue;
            const float t = timeAt(i);
            if (t >= toTime && t < fromTime)
                send(i);
            if (i < m_Events.size() && timeAt(i) <= toTime)
                break;
        }
    }
    else
    {
        for (std::size_t n = count; n > 0; --n)
            if (n - 1 < m_Events.size() && timeAt(n - 1) < fromTime)
                send(n - 1);
        for (std::size_t n = count; n > 0; --n)
            if (n - 1 < m_Events.size() && timeAt(n - 1) > toTime)
                send(n - 1);
    }
}

// Motion queries

float AnimationClip::GetAverageDuration() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f;
}

float AnimationClip::GetAverageAngularSpeed() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetAverageSpeed() const
{
    if (m_MuscleClip == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const math::_float4& speed = m_MuscleClip->m_AverageSpeed;
    return Vector3f(speed.x, speed.y, speed.z);
}

// Scales the linear speed by one plus the square of half the angular speed. A velocity of (3, 0,
// 4) and an angular speed of 2 give 5 * (1 + 1) = 10. Without a muscle clip the result is 0.
float AnimationClip::GetApparentSpeed() const
{
    const Vector3f speed = GetAverageSpeed();
    const float angular = GetAverageAngularSpeed() * 0.5f;
    return std::sqrt(speed.x * speed.x + speed.y * speed.y + speed.z * speed.z) * (1.0f + angular * angular);
}

bool AnimationClip::IsHumanMotion() const
{
    for (const FloatCurve& record : m_FloatCurves)
    {
        if (record.classID != 95)
            continue;
        const int index = kinetra::animation::FindMuscleIndex(kinetra::processCRC32(record.attribute.c_str()));
        // The attribute is looked up by its CRC32, and the first 14 table entries do not count:
        // index 13 is passed over, index 14 makes the motion human.
        if (index >= 14)
            return true;
    }
    if (m_MuscleClip != nullptr)
    {
        for (const GenericBinding& binding : m_ClipBindingConstant.genericBindings)
            if (binding.classID == 95)
                return true;
    }
    return false;
}

bool AnimationClip::IsLooping() const
{
    // Only the muscle clip's loop flag counts; m_WrapMode has no influence here.
    return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime;
}

dynamic_array<PPtr<AnimationClip>> AnimationClip::GetAnimationClips()
{
    dynamic_array<PPtr<AnimationClip>> clips(kMemTempAlloc);
    clips.push_back(PPtr<AnimationClip>(this));
    return clips;
}

void AnimationClip::GetStats(AnimationClipStats& stats) const
{
    std::memset(&stats, 0, sizeof(stats));
    stats.muscleClipBytes = std::int32_t(m_MuscleClipSize);
    // This return also guards the m_MuscleClip dereference at the end. Everything except the byte
    // size stays zero from the memset.
    if (GetRuntimeAsset() == nullptr)
        return;
    for (const GenericBinding& binding : m_ClipBindingConstant.genericBindings)
    {
        // These bindings stand for whole vectors or quaternions, so each adds 3 or 4 floats. One
        // position, one quaternion and one muscle binding make a floatCount of 3 + 4 + 1 = 8.
        if (binding.classID == 4)
        {
            switch (binding.attribute)
            {
                case 1: stats.posCount += 1; stats.floatCount += 3; break;
                case 2: stats.quatCount += 1; stats.floatCount += 4; break;
                case 3: stats.scaleCount += 1; stats.floatCount += 3; break;
                case 4: stats.eulerCount += 1; stats.floatCount += 3; break;
                default: break;
            }
            continue;
        }
        // The reference test comes first, so a reference binding is never counted as muscle or
        // generic. It still adds one to floatCount.
        if (binding.isPPtrCurve)
            stats.pptrCount += 1;
        else if (NorvoEngine::Animation::IsMuscleBinding(binding))
            stats.muscleCount += 1;
        else
            stats.genericCount += 1;
        stats.floatCount += 1;
    }
    if (const kinetra::animation::Clip* clip = m_MuscleClip->m_Clip.Get())
    {
        stats.constantCount = std::int32_t(clip->m_ConstantClip.curveCount);
        stats.denseCount = std::int32_t(clip->m_DenseClip.m_CurveCount);
        stats.streamCount = std::int32_t(clip->m_StreamedClip.curveCount);
    }
}
