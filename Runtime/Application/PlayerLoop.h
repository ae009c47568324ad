#pragma once
// One frame of the player on the main thread, the render step, the
// presentation rules, the per-frame time update with its frame-rate wait,
// and the frame statistics the device reads when it presents.
#include "Runtime/GfxDevice/GfxDevice.h"
#include <cstdint>

// Called (first virtual operation) twice per frame when given.
class IHookEvent
{
public:
    virtual ~IHookEvent() = default;
    virtual void Execute() = 0;
};

// Per-present timings in ticks of the absolute clock.
struct FrameStats
{
    uint64_t fixedBehaviourTicks;
    uint64_t fixedPhysicsTicks;
    uint64_t behaviourTicks;
    uint64_t delayedCallTicks;
    uint64_t skinningTicks;
    uint64_t animationTicks;
    uint64_t renderTicks;
    int32_t fixedStepCount;
};

void PlayerLoop(bool batchMode, bool performRendering, IHookEvent* hook);
void PlayerRender(bool presentNow);
void PlayerUpdateTime();
bool IsInsidePlayerLoop();

void PresentFrame();
void PresentAfterDraw(GfxDevice::PresentMode mode);
void PlayerSendFrameComplete();

const FrameStats& GetFrameStats();
// The current tick count of the absolute clock.
uint64_t GetTimestamp();

int GetTargetFrameRateFromScripting();
void SetTargetFrameRate(int rate);
int GetWantedVSyncCount();
int GetMaxSupportedVSyncCount();
// The rate the shell's frame timer fires at: 1 .. 1000.
int GetActualTargetFrameRate();
int GetActualTargetFrameRate(int vSyncCount);

// Back to the state at start-up (tests, and a player started again).
void ResetPlayerLoopStateForTests();
