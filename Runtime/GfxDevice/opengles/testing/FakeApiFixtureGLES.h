#pragma once
// An ApiGLES on the fake driver, with the global capability record, the
// shared translation tables, the system version and the GL-layer globals
// put back afterwards.
#include "Platform/SystemInfo/SystemInfo.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/TimerQueryGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeDriverGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogTestHelpers.h"

struct FakeApiFixtureGLES
{
    FakeApiFixtureGLES()
        : savedCaps(GetGraphicsCaps()), savedCapsGLES(g_GraphicsCapsGLES), savedGL(gGL), scoped(driver),
          previousSysv(systeminfo::SetSystemVersionSysvForTests(0x109F))
    {
        TranslateGLES::ForgetSharedTablesForTests();
        driver.SetUpDesktopCore45();
        api.SetProcAddressLookup(&FakeDriverGLES::GetProcAddress);
        context.SetDefaultVertexArray(1);
    }

    ~FakeApiFixtureGLES()
    {
        TimerQueriesGLES::Get().Cleanup();
        GetGraphicsCaps() = savedCaps;
        g_GraphicsCapsGLES = savedCapsGLES;
        gGL = savedGL;
        g_DeviceStateGLES = DeviceStateGLES();
        TranslateGLES::ForgetSharedTablesForTests();
        systeminfo::SetSystemVersionSysvForTests(previousSysv);
    }

    // Init on the fake driver (console report captured), calls forgotten.
    GfxDeviceLevelGL InitOnly(GfxDeviceLevelGL level = kGfxLevelCore45)
    {
        {
            logtest::LogCapture log;
            api.Init(context, level);
            initLog = log.Text();
        }
        driver.ClearCalls();
        return level;
    }

    // Init and Invalidate: caching on, calls forgotten.
    GfxDeviceLevelGL Init(GfxDeviceLevelGL level = kGfxLevelCore45)
    {
        InitOnly(level);
        api.Invalidate(context);
        driver.ClearCalls();
        return level;
    }

    GraphicsCaps& Caps() { return GetGraphicsCaps(); }

    GraphicsCaps savedCaps;
    GraphicsCapsGLES* savedCapsGLES;
    ApiGLES* savedGL;
    FakeDriverGLES driver;
    ScopedFakeDriverGLES scoped;
    unsigned previousSysv;
    ApiGLES api;
    GfxContextGLES context;
    std::string initLog;
};

#include "Runtime/Utilities/Argv.h"
#include <initializer_list>
#include <vector>

// A command line for one test; the process's own comes back afterwards.
struct ScopedArgvGLES
{
    explicit ScopedArgvGLES(std::initializer_list<const char*> options) : args{ "norvo-native-tests" }
    {
        args.insert(args.end(), options.begin(), options.end());
        SetupArgv(int(args.size()), args.data());
    }
    ~ScopedArgvGLES()
    {
        SetupArgv(savedArgc, savedArgv);
        SetIsBatchmode(savedBatch);
    }

    int savedArgc = GetArgc();
    const char** savedArgv = GetArgv();
    bool savedBatch = IsBatchmode();
    std::vector<const char*> args;
};
