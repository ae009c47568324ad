/*
 * Turns readings of one real clock into game time. Update moves the frame clock once per frame,
 * StepFixedTime then walks the fixed clock in equal steps up to it, and the clock in charge is
 * copied into the active one. m_ZeroTime links real and game time: a clock reading minus
 * m_ZeroTime gives the game time at the last step, so code that moves the frame clock must move
 * m_ZeroTime too. ResetTime, SetPause and DidFinishLoadingScene raise flags that later steps
 * consume. Sync is a separate wait with its own time stamp, m_LastSyncEnd.
 */
#include "Runtime/Input/TimeManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include <cmath>

namespace
{
    const float kDefaultFixedStep = 0.02f;
    const float kDefaultMaximumTimestep = 1.0f / 3.0f;
    const float kMinimumFixedStep = 0.0001f;
    const float kMaximumFixedStep = 10.0f;
    // The step taken when real time did not measurably move.
    const double kMinimumFrameStep = 0.00001;
    // Slightly early, so that a wait never overshoots into the next vertical blank.
    const double kSyncEarly = 0.0001;
    const int kStallCheckInterval = 1000;
    const TransferMetaFlags kTimeFieldFlags = TransferMetaFlags(0x800);
}

TimeManager::TimeManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_FirstFrameAfterReset(true),
      m_FirstFrameAfterPause(true),
      m_FirstFixedFrameAfterReset(true),
      m_FrameCount(0),
      m_RenderFrameCount(0),
      m_CaptureFramerate(0),
      m_LevelLoadOffset(0.0),
      m_Realtime(0.0),
      m_RealtimeDelta(0.0),
      m_IsInFixedTimeStep(false),
      m_TimeScale(1.0f),
      m_MaximumTimestep(kDefaultMaximumTimestep),
      m_LastSyncEnd(0.0)
{
    m_FixedTime.m_DeltaTime = kDefaultFixedStep;
    if (IsWorldPlaying())
    {
        m_DynamicTime.m_DeltaTime = kDefaultFixedStep;
        m_DynamicTime.m_InvDeltaTime = 1.0f / kDefaultFixedStep;
    }
    // The active clock is a copy, so a later change to the frame or fixed clock shows in it only
    // after the next copy.
    m_ActiveTime = m_DynamicTime;
    m_ZeroTime = GetTimeSinceStartup();
    m_RealZeroTime = m_ZeroTime;
}

TimeManager::~TimeManager()
{
    ThreadedCleanup();
}

Object* TimeManager::PRODUCE(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<TimeManager>(label, mode);
}

void TimeManager::RegisterClass()
{
    // The registration below names the base class as parent, so the base is registered first if it
    // is not there yet.
    if (Object::ClassIDToRTTI(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(TimeManager)), &PRODUCE, false, false);
}

namespace
{
    // The delayed calls read the game clocks of whichever time manager exists.
    class TimeManagerDelayedCallClock : public DelayedCallClock
    {
    public:
        double GetFixedStepTime() override { return Read(&TimeManager::GetFixedTime); }
        double GetFrameTime() override { return Read(&TimeManager::GetFrameTime); }
        double GetActiveTime() override { return Read(&TimeManager::GetCurTime); }
        int GetFrameCount() override
        {
            TimeManager* manager = GetTimeManagerPtr();
            return manager != nullptr ? manager->GetFrameCount() : 0;
        }

    private:
        // Takes the getter as a member pointer and looks the manager up on each call, so no
        // pointer to a destroyed manager is kept. Without a manager the clocks read 0.
        static double Read(double (TimeManager::*clock)() const)
        {
            TimeManager* manager = GetTimeManagerPtr();
            return manager != nullptr ? (manager->*clock)() : 0.0;
        }
    };

    TimeManagerDelayedCallClock s_DelayedCallClock;

    void InstallDelayedCallClock()
    {
        SetDelayedCallClock(&s_DelayedCallClock);
    }

    void UninstallDelayedCallClock()
    {
        // Clears the hook only while it still points here, so a clock installed by someone else
        // stays in place.
        if (GetDelayedCallClock() == &s_DelayedCallClock)
            SetDelayedCallClock(nullptr);
    }
}

void RegisterClass_TimeManager()
{
    RegisterInitializeClassCallback(TimeManager::kClassID, &TimeManager::RegisterClass, &InstallDelayedCallClock, nullptr,
                                    &UninstallDelayedCallClock);
}

TimeManager& GetTimeManager()
{
    return static_cast<TimeManager&>(GetManagerFromContext(ManagerContext::kTimeManager));
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetManagerPtrFromContext(ManagerContext::kTimeManager));
}

template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of these three calls is the order of the stored values, and the names identify
    // them in the type tree. Changing either changes the stored form.
    transfer.Transfer(m_FixedTime.m_DeltaTime, "Fixed Timestep", kTimeFieldFlags);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", kTimeFieldFlags);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kTimeFieldFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

void TimeManager::Reset()
{
    // Puts only the stored settings back to their defaults. The running clocks and counters are
    // left to ResetTime.
    Super::Reset();
    m_FixedTime.m_DeltaTime = kDefaultFixedStep;
    m_MaximumTimestep = kDefaultMaximumTimestep;
    m_TimeScale = 1.0f;
}

void TimeManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The player's load runs no consistency pass, and a stored step of 0 or
    // below (or no number) would have the fixed-step loop step for ever.
    ClampFixedStep();
    // Derived from the step, so these two lines must follow the clamp.
    m_FixedTime.m_InvDeltaTime = CalcInvDeltaTime(m_FixedTime.m_DeltaTime);
    m_FixedTime.m_SmoothDeltaTime = m_FixedTime.m_DeltaTime;
}

void TimeManager::ClampFixedStep()
{
    float& step = m_FixedTime.m_DeltaTime;
    // Written so that a NaN step ends at the minimum too.
    step = step >= kMinimumFixedStep ? std::fmin(step, kMaximumFixedStep) : kMinimumFixedStep;
    // The maximum may not be below one fixed step. The negated test also catches a NaN maximum. A
    // step of 0.5 with a maximum of 1/3 raises the maximum to 0.5.
    if (!(m_MaximumTimestep >= step))
        m_MaximumTimestep = step;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    ClampFixedStep();
}

// Moves a clock to the absolute time newTime and derives the rest from the difference.
void TimeManager::CommitStep(TimeHolder& clock, double newTime)
{
    clock.m_LastFrameTime = clock.m_CurFrameTime;
    clock.m_CurFrameTime = newTime;
    clock.m_DeltaTime = float(newTime - clock.m_LastFrameTime);
    clock.m_InvDeltaTime = CalcInvDeltaTime(clock.m_DeltaTime);
    // The weight runs 0, 0.2, 0.36, 0.488 and on towards 1, so the share of the new delta below is
    // 1, then 0.56, then 0.41, and settles near 0.2. From a weight of 0 the old smooth value
    // therefore drops out completely.
    clock.m_SmoothingWeight = clock.m_SmoothingWeight * 0.8f + 0.2f;
    const float weight = 0.2f / clock.m_SmoothingWeight;
    clock.m_SmoothDeltaTime = (1.0f - weight) * clock.m_SmoothDeltaTime + weight * clock.m_DeltaTime;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;

    // Counters and real time are updated ahead of the early return below, so they also advance in
    // the frame where game time stands still.
    const double now = GetTimeSinceStartup();
    const double realtime = now - m_RealZeroTime;
    m_RealtimeDelta = realtime - m_Realtime;
    m_Realtime = realtime;

    const double current = m_DynamicTime.m_CurFrameTime;
    double newTime;
    // Capturing comes first because its step ignores real time and the reset and pause flags: at
    // rate 25 and scale 1, each frame adds 0.04 s.
    if (m_CaptureFramerate > 0)
    {
        newTime = current + float((1.0 / m_CaptureFramerate) * m_TimeScale);
    }
    else if (m_FirstFrameAfterReset)
    {
        // Game time stands still in the first frame after a reset or a scene load.
        m_FirstFrameAfterReset = false;
        return;
    }
    else if (m_FirstFrameAfterPause)
    {
        // The real time that has passed may include a load or a pause, so a fixed 0.02 s, scaled,
        // is used instead.
        newTime = current + float(m_TimeScale * 0.02);
    }
    else
    {
        // Real time since the last step. If game time 2.0 was set at reading 10.0, m_ZeroTime is
        // 8.0, and a reading of 10.05 gives 2.05 - 2.0 = 0.05. The limit below applies before
        // scaling, so at scale 2 and a maximum of 1/3 a frame can gain 2/3 s.
        const double elapsed = (now - m_ZeroTime) - current;
        if (elapsed > m_MaximumTimestep)
            newTime = current + float(m_MaximumTimestep * m_TimeScale);
        else if (elapsed < kMinimumFrameStep)
            newTime = current + float(m_TimeScale * kMinimumFrameStep);
        else if (std::fabs(m_TimeScale - 1.0f) <= 0.000001f)
            newTime = now - m_ZeroTime;
        else
            newTime = current + float(m_TimeScale * float(elapsed));
    }

    CommitStep(m_DynamicTime, newTime);
    m_ActiveTime = m_DynamicTime;
    // Time lost to clamping or scaling is forgotten.
    m_ZeroTime = now - newTime;

    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        // Cleared after the step, so the made-up 0.02 s has no share in the next smooth delta.
        m_DynamicTime.m_SmoothingWeight = 0.0f;
    }
}

bool TimeManager::StepFixedTime()
{
    const double next = m_FixedTime.m_CurFrameTime + m_FixedTime.m_DeltaTime;
    if (next > m_DynamicTime.m_CurFrameTime && !m_FirstFixedFrameAfterReset)
    {
        // Hands the active clock back to the frame. A caller that leaves the loop early would keep
        // reading fixed time.
        m_ActiveTime = m_DynamicTime;
        m_IsInFixedTimeStep = false;
        return false;
    }

    m_FixedTime.m_LastFrameTime = m_FixedTime.m_CurFrameTime;
    // The first step after a reset runs at the fixed clock's present time.
    if (!m_FirstFixedFrameAfterReset)
        m_FixedTime.m_CurFrameTime = next;
    m_ActiveTime = m_FixedTime;
    m_IsInFixedTimeStep = true;
    m_FirstFixedFrameAfterReset = false;
    return true;
}

void TimeManager::Sync(float targetFrameRate)
{
    const double now = GetTimeSinceStartup();
    if (targetFrameRate <= 0.0f)
    {
        m_LastSyncEnd = GetTimeSinceStartup();
        return;
    }
    if (std::fabs(float(now) - float(m_LastSyncEnd)) <= 0.000001f && IsHumanControllingUs())
    {
        m_LastSyncEnd = GetTimeSinceStartup();
        return;
    }

    // At 60 frames per second this is 0.01667 - 0.0001 = 0.01657 s.
    const double frame = 1.0 / targetFrameRate - kSyncEarly;
    const double elapsed = now - m_LastSyncEnd;
    if (frame <= elapsed)
    {
        m_LastSyncEnd = GetTimeSinceStartup();
        return;
    }

    // Sleeps for the estimated rest, then reads the clock in a loop, because a sleep need not end
    // exactly on time.
    Thread::Sleep(frame - elapsed);
    double clockAtLastCheck = now;
    for (int reads = 1;; ++reads)
    {
        const double clock = GetTimeSinceStartup();
        if (clock - m_LastSyncEnd >= frame)
            break;
        if (reads % kStallCheckInterval == 0)
        {
            // A clock that stands still must not hang the frame.
            if (clock == clockAtLastCheck)
            {
                m_LastSyncEnd = GetTimeSinceStartup();
                return;
            }
            clockAtLastCheck = clock;
        }
    }
    // A steady cadence, not the actual wake-up time.
    m_LastSyncEnd += frame;
}

// Starts the clocks again from zero. The fixed step length, the maximum, the time scale and
// m_LastSyncEnd keep their values.
void TimeManager::ResetTime(bool worldPlaying)
{
    m_DynamicTime.m_CurFrameTime = 0.0;
    m_DynamicTime.m_LastFrameTime = 0.0;
    m_DynamicTime.m_DeltaTime = worldPlaying ? kDefaultFixedStep : 0.0f;
    m_DynamicTime.m_InvDeltaTime = worldPlaying ? 1.0f / kDefaultFixedStep : 0.0f;
    m_DynamicTime.m_SmoothDeltaTime = 0.0f;
    m_DynamicTime.m_SmoothingWeight = 0.0f;

    m_FixedTime.m_CurFrameTime = 0.0;
    m_FixedTime.m_LastFrameTime = 0.0;
    m_FixedTime.m_InvDeltaTime = CalcInvDeltaTime(m_FixedTime.m_DeltaTime);

    m_ActiveTime = m_DynamicTime;

    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrameAfterReset = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;

    m_ZeroTime = GetTimeSinceStartup();
    m_RealZeroTime = m_ZeroTime;
    m_CaptureFramerate = 0;
    m_LevelLoadOffset = 0.0;
    m_Realtime = 0.0;
    m_RealtimeDelta = 0.0;
}

void TimeManager::SetTime(double time)
{
    CommitStep(m_DynamicTime, time);
    m_ActiveTime = m_DynamicTime;
    // Ties real time to the new game time, as Update does. Otherwise the next frame would count
    // the jump as elapsed time.
    m_ZeroTime = GetTimeSinceStartup() - time;
}

void TimeManager::SetDeltaTimeHack(float delta)
{
    // Touches only the active copy, so the next frame or fixed step overwrites it.
    m_ActiveTime.m_DeltaTime = std::fmax(0.00001f, delta);
    m_ActiveTime.m_InvDeltaTime = CalcInvDeltaTime(m_ActiveTime.m_DeltaTime);
}

void TimeManager::SetFixedDeltaTime(float step)
{
    m_FixedTime.m_DeltaTime = step;
    // Must come before the division: the clamp leaves a step of at least 0.0001, so the inverse is
    // finite.
    ClampFixedStep();
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
    m_FixedTime.m_SmoothDeltaTime = m_FixedTime.m_DeltaTime;
}

void TimeManager::SetMaximumDeltaTime(float maximum)
{
    m_MaximumTimestep = std::fmax(m_FixedTime.m_DeltaTime, maximum);
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale >= 0.0f && scale <= 100.0f)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

void TimeManager::SetPause(bool)
{
    // The argument is not used: pausing and resuming both make the next regular frame take the
    // fixed 0.02 s step.
    m_FirstFrameAfterPause = true;
}

void TimeManager::DidFinishLoadingScene()
{
    // Makes GetTimeSinceLevelLoad start at 0: with the frame clock at 3.5 the offset is -3.5. The
    // clocks themselves run on, and the first-fixed-step flag is not raised, unlike in ResetTime.
    m_LevelLoadOffset = -m_DynamicTime.m_CurFrameTime;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
}

double TimeManager::GetRealtime() const
{
    return GetTimeSinceStartup() - m_RealZeroTime;
}
