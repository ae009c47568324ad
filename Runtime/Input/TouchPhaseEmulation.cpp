/*
 * Turns raw pointer events into touches with a phase, a finger ID and a tap count that hold steady
 * for a whole frame. Events enter through AddTouchEvent and change a fixed array of slots;
 * GetTouchCount and GetTouch then show the slots stamped with the current frame. PreprocessTouches
 * merges quick taps, and PostprocessTouches starts the next frame and ages the touches. A finished
 * touch keeps its slot for a while, so that a following tap can continue its count. m_FingerIDMask
 * holds one bit per finger ID in use and must change together with the slots' IDs.
 */
#include "Runtime/Input/TouchPhaseEmulation.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstring>

namespace
{
    // Both times are in microseconds, so 0.15 s each. The expiry must not be shorter than the
    // window, or a finished tap would be gone before a second one could build on it.
    const std::int64_t kMultiTapWindow = 150000;
    const std::int64_t kTouchExpiry = 150000;
    const float kMultiTapRadiusCm = 0.4f;
    const float kInchesPerCm = 0.393701f;
    const float kMinimumMovement = 0.5f;
    const std::int64_t kMicrosecondsPerSecond = 1000000;
}

void TouchImpl::MakeEmpty()
{
    // Filling the object with zeros is right only while the type holds plain data. The lines after
    // it set the fields whose empty value is not 0.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    id = -1;
    phase = kTouchCanceled;
    pointerId = -1;
    pressure = 1.0f;
    maxPressure = 1.0f;
}

bool TouchImpl::isMultitap(std::int64_t microseconds, const Vector2f& position, float dpi) const
{
    // A gap of 149999 still counts and one of 150000 does not.
    if (microseconds - timestamp > kMultiTapWindow - 1)
        return false;
    // From the DPI of each call: one cached radius would be wrong for every
    // emulation of another screen.
    const float radius = dpi * kMultiTapRadiusCm * kInchesPerCm;
    return SqrMagnitude(pos - position) < radius * radius;
}

TouchPhaseEmulation::TouchPhaseEmulation(float dpi, bool singleTouchOnly)
    : TouchPhaseEmulation(dpi, singleTouchOnly, false)
{
}

TouchPhaseEmulation::TouchPhaseEmulation(float dpi, bool singleTouchOnly, bool pressureSupported)
    : m_Touches(static_cast<TouchImpl*>(NORVO_MALLOC(kMemInput, sizeof(TouchImpl) * kMaxTouchCount))),
      m_FingerIDMask(0),
      m_Frame(1),
      m_DPI(dpi),
      m_TouchPressureSupported(pressureSupported),
      m_StylusTouchSupported(false),
      m_MultiTouchEnabled(!singleTouchOnly),
      m_SingleTouchOnly(singleTouchOnly)
{
    // The array comes from a plain allocation, so its slots hold no valid values until this call.
    InitTouches();
}

TouchPhaseEmulation::~TouchPhaseEmulation()
{
    NORVO_FREE(kMemInput, m_Touches);
}

void TouchPhaseEmulation::InitTouches()
{
    for (int i = 0; i < kMaxTouchCount; ++i)
        m_Touches[i].MakeEmpty();
    m_FingerIDMask = 0;
    // Frames count from 1, so the zero frame stamps of a cleared slot differ from the first frame.
    m_Frame = 1;
}

void TouchPhaseEmulation::AddTouchEvent(int pointerId, float x, float y, int phase, std::int64_t timestamp,
                                        std::int64_t timeUnit)
{
    // With multi-touch off, pointer 0 is the one that still gets through.
    if (pointerId > 0 && !IsMultiTouchEnabled())
        return;
    // A clock without ticks cannot be converted.
    if (timeUnit <= 0)
        return;
    std::int64_t microseconds;
    // timeUnit is ticks per second. At 1000000000 the stamp is divided by 1000, so 2500000 becomes
    // 2500 microseconds; at 1000 it is multiplied by 1000.
    if (timeUnit > kMicrosecondsPerSecond)
        microseconds = timestamp / (timeUnit / kMicrosecondsPerSecond);
    else
        microseconds = timestamp * (kMicrosecondsPerSecond / timeUnit);
    DispatchTouchEvent(pointerId, Vector2f(x, y), phase, microseconds, m_Frame);
}

void TouchPhaseEmulation::DispatchTouchEvent(int pointerId, const Vector2f& position, int phase,
                                             std::int64_t microseconds, int frame)
{
    // -1 marks the slots without a pointer; an event cannot come from none.
    if (pointerId < 0)
        return;
    // Runs before the event is handled, so that stale touches give back their slots and finger IDs
    // and are not found by the lookup for this pointer.
    FreeExpiredTouches(frame, microseconds);
    if (phase == kTouchBegan)
        BeginTouch(pointerId, position, microseconds, frame);
    else
        ContinueTouch(pointerId, position, phase, microseconds, frame);
}

// Starts a touch, in the slot of a finished touch of the same pointer where possible.
void TouchPhaseEmulation::BeginTouch(int pointerId, const Vector2f& position, std::int64_t microseconds, int frame)
{
    TouchImpl* collected[kMaxTouchCount];
    const int count = FindByPointerId(collected, pointerId);
    TouchImpl* touch = nullptr;
    int carriedTapCount = 0;
    for (int i = 0; i < count; ++i)
    {
        TouchImpl& candidate = *collected[i];
        if (!candidate.IsUsed() || !candidate.IsFinished())
            continue;
        // A touch that finished in an earlier frame has had its turn, so its slot is reused. One
        // updated in this frame keeps its slot, and the new touch gets another.
        if (candidate.lastUpdateFrame < frame)
            touch = &candidate;
        // The tap count carries over whether or not the slot is reused: a first tap with count 1
        // makes this one 2.
        if (candidate.isMultitap(microseconds, position, m_DPI))
            carriedTapCount = candidate.tapCount;
    }
    if (touch == nullptr)
    {
        touch = AllocateNew();
        // With no free slot or finger ID the event is dropped, and later events of this pointer
        // find no live touch to change.
        if (touch == nullptr)
            return;
    }
    touch->pointerId = pointerId;
    touch->pos = position;
    touch->rawPos = position;
    touch->phase = kTouchBegan;
    touch->pendingPhase = 0;
    touch->beganFrame = frame;
    touch->lastUpdateFrame = frame;
    touch->timestamp = microseconds;
    touch->pressure = 1.0f;
    touch->maxPressure = 1.0f;
    touch->deltaPos = Vector2f(0.0f, 0.0f);
    touch->deltaTime = 0.0f;
    touch->tapCount = carriedTapCount + 1;
    CompactFingerID(*touch);
}

void TouchPhaseEmulation::ContinueTouch(int pointerId, const Vector2f& position, int phase, std::int64_t microseconds,
                                        int frame)
{
    TouchImpl* collected[kMaxTouchCount];
    const int count = FindByPointerId(collected, pointerId);
    TouchImpl* target = nullptr;
    for (int i = 0; i < count; ++i)
    {
        TouchImpl& candidate = *collected[i];
        if (candidate.IsUsed() && candidate.IsFinished())
            continue;
        // Only the newest live touch of a pointer goes on.
        if (target != nullptr)
            ExpireOld(*target);
        target = &candidate;
    }
    // A move or end without a live touch has nothing to act on and is ignored.
    if (target == nullptr)
        return;

    if (phase == kTouchEnded || phase == kTouchCanceled)
    {
        // A touch that ends in the frame it began keeps showing its start. The end waits in
        // pendingPhase until PostprocessTouches moves on to the next frame.
        if (target->beganFrame == frame)
            target->pendingPhase = phase;
        else
            target->phase = phase;
        // One cancelled pointer cancels the other live touches as well. Theirs is only pending, so
        // it shows from the next frame.
        if (phase == kTouchCanceled)
        {
            for (int i = 0; i < kMaxTouchCount; ++i)
            {
                TouchImpl& other = m_Touches[i];
                if (&other != target && other.IsUsed() && !other.IsFinished())
                    other.pendingPhase = kTouchCanceled;
            }
        }
    }
    else if (phase == kTouchMoved)
    {
        // Only a resting touch turns into a moving one, so a start is not overwritten in its own
        // frame. The move must be at least 0.5 long, compared as squares (0.25) to save a root. A
        // shorter move still updates the position below.
        if (target->phase == kTouchStationary && SqrMagnitude(position - target->pos) >= kMinimumMovement * kMinimumMovement)
            target->phase = kTouchMoved;
    }

    if (SqrMagnitude(target->pos) > Vector2f::epsilon * Vector2f::epsilon)
        target->deltaPos = position - target->pos;
    target->pos = position;
    // Both differences need the old values, so position and timestamp are overwritten only after
    // them. Stamps 16000 microseconds apart give 0.016 s.
    if (target->timestamp != 0)
        target->deltaTime = float(microseconds - target->timestamp) / float(kMicrosecondsPerSecond);
    target->timestamp = microseconds;
    target->lastUpdateFrame = frame;
}

void TouchPhaseEmulation::PreprocessTouches()
{
    DiscardRedundantTouches();
}

// Looks for a tap that began and ended within this frame while a later tap of the same pointer
// also began in it. The first is dropped, as the later one's higher tap count already includes it.
void TouchPhaseEmulation::DiscardRedundantTouches()
{
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        TouchImpl& quick = m_Touches[i];
        if (!quick.IsUsed() || quick.beganFrame != m_Frame || quick.lastUpdateFrame != m_Frame ||
            !quick.IsPendingFinished() || quick.IsPhaseFinished())
            continue;
        TouchImpl* later = nullptr;
        for (int j = 0; j < kMaxTouchCount && later == nullptr; ++j)
        {
            TouchImpl& other = m_Touches[j];
            if (j != i && other.IsUsed() && other.beganFrame == m_Frame && other.lastUpdateFrame == m_Frame &&
                other.pointerId == quick.pointerId && other.tapCount > quick.tapCount && !other.IsFinished() &&
                quick.isMultitap(other.timestamp, other.pos, m_DPI))
                later = &other;
        }
        if (later != nullptr)
        {
            quick.pendingPhase = 0;
            // Expiring first frees the finger ID, which the later touch can then take over: if the
            // tap had 0 and the later touch 1, the later one becomes 0.
            ExpireOld(quick);
            CompactFingerID(*later);
        }
        else
            CompactFingerID(quick);
    }
}

void TouchPhaseEmulation::PostprocessTouches()
{
    // The frame number must rise first, because the update stamps live touches with it. Those stay
    // visible without a new event, while finished ones keep the old stamp and drop out of
    // GetTouchCount.
    ++m_Frame;
    UpdateActiveTouches();
}

void TouchPhaseEmulation::UpdateActiveTouches()
{
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        TouchImpl& touch = m_Touches[i];
        if (!touch.IsUsed() || touch.IsPhaseFinished())
            continue;
        touch.deltaPos = Vector2f(0.0f, 0.0f);
        if (touch.IsPendingFinished())
        {
            // The held-back end becomes the phase for the new frame, and the stamp below makes it
            // visible there.
            touch.phase = touch.pendingPhase;
            touch.pendingPhase = 0;
        }
        else
            touch.phase = kTouchStationary;
        touch.lastUpdateFrame = m_Frame;
    }
}

int TouchPhaseEmulation::GetTouchCount() const
{
    int count = 0;
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        if (m_Touches[i].IsUsed() && m_Touches[i].lastUpdateFrame == m_Frame)
            ++count;
    }
    return count;
}

bool TouchPhaseEmulation::GetTouch(int index, Touch& out) const
{
    int seen = 0;
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        const TouchImpl& touch = m_Touches[i];
        // The same filter as in GetTouchCount, so indices from 0 to the count minus 1 are valid.
        // For another index out is left as it was.
        if (!touch.IsUsed() || touch.lastUpdateFrame != m_Frame)
            continue;
        if (seen == index)
        {
            out = touch;
            return true;
        }
        ++seen;
    }
    return false;
}

int TouchPhaseEmulation::GetActiveTouchCount() const
{
    int count = 0;
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        // Does not look at the frame stamp, and a touch whose end is still pending counts as
        // active.
        if (m_Touches[i].IsUsed() && !m_Touches[i].IsPhaseFinished())
            ++count;
    }
    return count;
}

bool TouchPhaseEmulation::IsExistingTouch(int pointerId) const
{
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        // Finished touches count too until their slot is expired or reused.
        if (m_Touches[i].IsUsed() && m_Touches[i].pointerId == pointerId)
            return true;
    }
    return false;
}

// The caller's array needs room for kMaxTouchCount entries. Empty slots carry pointer -1, so a
// pointer ID of 0 or more never matches them.
int TouchPhaseEmulation::FindByPointerId(TouchImpl** slots, int pointerId)
{
    int count = 0;
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        if (m_Touches[i].pointerId == pointerId)
            slots[count++] = &m_Touches[i];
    }
    return count;
}

void TouchPhaseEmulation::FreeExpiredTouches(int frame, std::int64_t microseconds)
{
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        TouchImpl& touch = m_Touches[i];
        // The frame test protects a touch whose end has been stamped in the current frame, however
        // old its event time is.
        if (touch.IsUsed() && touch.lastUpdateFrame < frame && touch.IsPhaseFinished() &&
            microseconds - touch.timestamp > kTouchExpiry)
            ExpireOld(touch);
    }
}

void TouchPhaseEmulation::ExpireOld(TouchImpl& slot)
{
    if (!slot.IsUsed())
    {
        ErrorString("Trying to expire empty touch slot!");
        return;
    }
    // Needs the slot's ID, which MakeEmpty sets to -1, so the bit is cleared first.
    m_FingerIDMask &= ~(1u << slot.id);
    slot.MakeEmpty();
}

TouchImpl* TouchPhaseEmulation::AllocateNew()
{
    int fingerID = 0;
    // Finger IDs are given out lowest first and are independent of the slot index: with 0 and 2
    // taken, the next is 1. One bit per ID in an unsigned mask limits kMaxTouchCount to its width.
    while (fingerID < kMaxTouchCount && (m_FingerIDMask & (1u << fingerID)) != 0)
        ++fingerID;
    if (fingerID == kMaxTouchCount)
        return nullptr;
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        TouchImpl& slot = m_Touches[i];
        if (slot.IsUsed())
            continue;
        // Bit and ID are set together. The pointer, position, phase and times are left for
        // BeginTouch to fill in.
        m_FingerIDMask |= 1u << fingerID;
        slot.id = fingerID;
        slot.deltaPos = Vector2f(0.0f, 0.0f);
        slot.deltaTime = 0.0f;
        slot.pendingPhase = 0;
        return &slot;
    }
    return nullptr;
}

// Moves a touch to the lowest free finger ID if that is below its own, which keeps the IDs dense.
int TouchPhaseEmulation::CompactFingerID(TouchImpl& slot)
{
    int lowest = 0;
    while (lowest < kMaxTouchCount && (m_FingerIDMask & (1u << lowest)) != 0)
        ++lowest;
    if (lowest < kMaxTouchCount && lowest <= slot.id)
    {
        // With IDs 1 and 2 taken and this slot holding 2, the lowest free one is 0: the mask goes
        // from binary 110 to 011.
        m_FingerIDMask |= 1u << lowest;
        m_FingerIDMask &= ~(1u << slot.id);
        slot.id = lowest;
    }
    return slot.id;
}
