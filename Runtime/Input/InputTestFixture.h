#pragma once
// An input manager and a time manager of the test's own in their context
// slots, so axis updates read this test's keys and delta time; the slots'
// previous managers come back at tear-down. The process's quit request
// starts clear, as at the engine's start, and none is left for the next test.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/QuitRequest.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

struct InputTestFixture : TestFixtureBase
{
    InputTestFixture()
        : savedInput(GetManagerPtrFromContext(ManagerContext::kInputManager)),
          savedTime(GetManagerPtrFromContext(ManagerContext::kTimeManager))
    {
        input = NewTestObject<InputManager>(true);
        time = NewTestObject<TimeManager>(true);
        SetManagerPtrInContext(ManagerContext::kInputManager, input);
        SetManagerPtrInContext(ManagerContext::kTimeManager, time);
        SetDeltaTime(0.1f);
        QuitRequest::Clear();
    }

    ~InputTestFixture() override
    {
        QuitRequest::Clear();
        SetManagerPtrInContext(ManagerContext::kInputManager, savedInput);
        SetManagerPtrInContext(ManagerContext::kTimeManager, savedTime);
    }

    // The delta time scripts see; 0 is the frame of a stopped world.
    void SetDeltaTime(float seconds)
    {
        if (seconds == 0.0f)
            time->ResetTime(false);
        else
            time->SetDeltaTimeHack(seconds);
    }

    // Keys held at the start of a frame, then one frame.
    void PressAndEndFrame(int key)
    {
        input->SetKeyState(key, true);
        input->InputEndFrame();
    }

    Object* savedInput;
    Object* savedTime;
    InputManager* input;
    TimeManager* time;
};
