#pragma once
// Tests only: a recording device made current, the video hooks installed,
// and a time manager in the context for the movie clocks.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Video/VideoModuleHooks.h"

namespace videotest
{
    struct VideoFixture : TestFixtureBase
    {
        VideoFixture() : scope(&device, &device)
        {
            InstallVideoModuleHooks();
            savedTime = GetManagerPtrFromContext(ManagerContext::kTimeManager);
            if (savedTime == nullptr)
            {
                time = NewTestObject<TimeManager>(true);
                SetManagerPtrInContext(ManagerContext::kTimeManager, time);
            }
        }
        ~VideoFixture() override
        {
            if (time != nullptr)
                SetManagerPtrInContext(ManagerContext::kTimeManager, savedTime);
        }

        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope;
        Object* savedTime = nullptr;
        TimeManager* time = nullptr;
    };
}
