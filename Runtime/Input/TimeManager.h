#pragma once
// The game's clocks: the frame's game time (real time scaled and clamped,
// advanced once per frame), the fixed-step time (advanced in equal steps
// until it catches up with the frame), and the active clock that the running
// code sees. Also real time since the last reset, frame counters, the time
// scale, the capture frame rate and the frame-rate wait. Lives in
// manager-context slot 7. Main thread only.
#include "Runtime/BaseClasses/GameManager.h"

class TimeManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager, 5)
    DECLARE_OBJECT_SERIALIZE()
public:
    // One clock; all zero after construction.
    struct TimeHolder
    {
        double m_CurFrameTime = 0.0;
        double m_LastFrameTime = 0.0;
        float m_DeltaTime = 0.0f;
        float m_SmoothDeltaTime = 0.0f;
        // Rises from 0 towards 1; 0 makes the next step unsmoothed.
        float m_SmoothingWeight = 0.0f;
        float m_InvDeltaTime = 0.0f;
    };

    TimeManager(MemLabelId label, ObjectCreationMode mode);
    ~TimeManager() override;
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    virtual void Update();

    // The frame-rate wait when vertical sync does not pace the frames.
    void Sync(float targetFrameRate);
    // Takes the next fixed step when it is due.
    bool StepFixedTime();
    void ResetTime(bool worldPlaying);
    void SetTime(double time);
    void SetDeltaTimeHack(float delta);
    void SetFixedDeltaTime(float step);
    void SetMaximumDeltaTime(float maximum);
    // Out of 0..100 (NaN included) logs an error and keeps the old scale.
    void SetTimeScale(float scale);
    void SetPause(bool paused);
    void DidFinishLoadingScene();
    void SetCaptureFramerate(int rate) { m_CaptureFramerate = rate; }

    static float CalcInvDeltaTime(float delta) { return delta > 0.00001f ? 1.0f / delta : 1.0f; }

    // What scripts read: the active clock.
    double GetCurTime() const { return m_ActiveTime.m_CurFrameTime; }
    float GetDeltaTime() const { return m_ActiveTime.m_DeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.m_SmoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.m_InvDeltaTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.m_CurFrameTime + m_LevelLoadOffset; }
    double GetFixedTime() const { return m_FixedTime.m_CurFrameTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.m_DeltaTime; }
    double GetFrameTime() const { return m_DynamicTime.m_CurFrameTime; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    float GetTimeScale() const { return m_TimeScale; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderFrameCount() const { return m_RenderFrameCount; }
    bool IsUsingFixedTimeStep() const { return m_IsInFixedTimeStep; }
    // Real time since the last reset, sampled once per frame.
    double GetRealtimeSampled() const { return m_Realtime; }
    double GetRealtimeDelta() const { return m_RealtimeDelta; }
    // Real time since the last reset, read now.
    double GetRealtime() const;
    double GetLastSyncEnd() const { return m_LastSyncEnd; }

    void ThreadedCleanup() {}

private:
    // The smoothing and inverse of a clock that just took a step of delta.
    static void CommitStep(TimeHolder& clock, double newTime);
    void ClampFixedStep();

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrameAfterReset;
    bool m_FirstFrameAfterPause;
    bool m_FirstFixedFrameAfterReset;
    int m_FrameCount;
    int m_RenderFrameCount;
    int m_CaptureFramerate;
    double m_ZeroTime;
    double m_RealZeroTime;
    double m_LevelLoadOffset;
    double m_Realtime;
    double m_RealtimeDelta;
    bool m_IsInFixedTimeStep;
    float m_TimeScale;
    float m_MaximumTimestep;
    double m_LastSyncEnd;
};

// The manager in slot 7; it must exist.
TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();

// Stores the register hook.
void RegisterClass_TimeManager();
