#pragma once
// Tests only: a recording device made current, the video hooks installed,
// a time manager in the context for the movie clocks, and devices that
// take pictures of any size.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Video/MovieTexture.h"
#include "Runtime/Video/VideoModuleHooks.h"

namespace videotest
{
    struct VideoFixture : TestFixtureBase
    {
        VideoFixture() : scope(&device, &device), savedNpot(GetGraphicsCaps().npotSupport)
        {
            // Pictures are rarely powers of two.
            GetGraphicsCaps().npotSupport = 2;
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
            GetGraphicsCaps().npotSupport = savedNpot;
            if (time != nullptr)
                SetManagerPtrInContext(ManagerContext::kTimeManager, savedTime);
        }

        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope;
        int savedNpot;
        Object* savedTime = nullptr;
        TimeManager* time = nullptr;
    };

    // A movie texture made and awoken as every test object is. Awoken without
    // movie bytes it reports the missing movie; the tests give it bytes later.
    template<class Fixture>
    MovieTexture* NewMovieTexture(Fixture& fixture, bool destroyAtTearDown)
    {
        logtest::LogCapture missingMovie;
        return fixture.template NewTestObject<MovieTexture>(destroyAtTearDown);
    }
}
