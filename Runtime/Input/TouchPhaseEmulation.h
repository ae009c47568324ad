#pragma once
// Turns a stream of pointer events (pointer, position, phase, time stamp)
// into the per-frame touch list scripts see: small stable finger IDs,
// per-frame phases, deltas, tap counts of repeated taps, and clean-up of
// finished touches. For platform layers that receive raw pointer events.
// One thread, no locking.
#include "Runtime/Math/Vector2.h"
#include <cstdint>

enum TouchPhase
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4
};

struct Touch
{
    // 0 to 31; -1 for an empty slot.
    int id;
    Vector2f pos;
    // Where the touch began.
    Vector2f rawPos;
    Vector2f deltaPos;
    // Seconds between the touch's last two events.
    float deltaTime;
    int tapCount;
    int phase;
    int reserved;
    float pressure;
    float maxPressure;
    float unused[4];
};

struct TouchImpl : Touch
{
    // Microseconds of the last event.
    std::int64_t timestamp;
    int pointerId;
    int lastUpdateFrame;
    int beganFrame;
    // kTouchEnded or kTouchCanceled when the touch finished in the frame it
    // began, so that it still shows began first; else 0.
    int pendingPhase;

    void MakeEmpty();
    bool IsUsed() const { return id != -1; }
    bool IsPhaseFinished() const { return phase == kTouchEnded || phase == kTouchCanceled; }
    bool IsPendingFinished() const { return pendingPhase == kTouchEnded || pendingPhase == kTouchCanceled; }
    bool IsFinished() const { return IsPhaseFinished() || IsPendingFinished(); }
    // Whether a tap at this time and place repeats this one.
    bool isMultitap(std::int64_t microseconds, const Vector2f& position, float dpi) const;
};

class TouchPhaseEmulation
{
public:
    enum
    {
        kMaxTouchCount = 32
    };

    TouchPhaseEmulation(float dpi, bool singleTouchOnly);
    TouchPhaseEmulation(float dpi, bool singleTouchOnly, bool pressureSupported);
    virtual ~TouchPhaseEmulation();
    TouchPhaseEmulation(const TouchPhaseEmulation&) = delete;
    TouchPhaseEmulation& operator=(const TouchPhaseEmulation&) = delete;

    // Slots, finger IDs and frame back to their start.
    void InitTouches();

    // timeUnit is the time stamp's ticks per second; events with none are ignored.
    void AddTouchEvent(int pointerId, float x, float y, int phase, std::int64_t timestamp, std::int64_t timeUnit);
    void DispatchTouchEvent(int pointerId, const Vector2f& position, int phase, std::int64_t microseconds, int frame);

    // Before the frame's touches are read.
    void PreprocessTouches();
    // When the frame ends: advances the frame, then UpdateActiveTouches.
    void PostprocessTouches();
    void UpdateActiveTouches();

    // The touches to report this frame.
    int GetTouchCount() const;
    bool GetTouch(int index, Touch& out) const;
    // Used slots whose touch has not finished.
    int GetActiveTouchCount() const;

    bool IsExistingTouch(int pointerId) const;
    // Slots with the pointer, in slot order, into slots (room for kMaxTouchCount).
    int FindByPointerId(TouchImpl** slots, int pointerId);

    void FreeExpiredTouches(int frame, std::int64_t microseconds);
    void ExpireOld(TouchImpl& slot);
    // A started slot with the lowest free finger ID, or null when none is left.
    TouchImpl* AllocateNew();
    // Moves the slot to the lowest free finger ID when that is lower.
    int CompactFingerID(TouchImpl& slot);

    bool IsMultiTouchEnabled() const { return m_MultiTouchEnabled && !m_SingleTouchOnly; }
    void SetMultiTouchEnabled(bool on)
    {
        if (!m_SingleTouchOnly)
            m_MultiTouchEnabled = on;
    }
    bool IsTouchPressureSupported() const { return m_TouchPressureSupported; }
    bool IsStylusTouchSupported() const { return m_StylusTouchSupported; }
    bool GetMousePresent() const { return true; }

    int GetFrame() const { return m_Frame; }
    const TouchImpl& GetSlot(int index) const { return m_Touches[index]; }

private:
    void DiscardRedundantTouches();
    void BeginTouch(int pointerId, const Vector2f& position, std::int64_t microseconds, int frame);
    void ContinueTouch(int pointerId, const Vector2f& position, int phase, std::int64_t microseconds, int frame);

    TouchImpl* m_Touches;
    std::uint32_t m_FingerIDMask;
    int m_Frame;
    float m_DPI;
    bool m_TouchPressureSupported;
    bool m_StylusTouchSupported;
    bool m_MultiTouchEnabled;
    bool m_SingleTouchOnly;
};
