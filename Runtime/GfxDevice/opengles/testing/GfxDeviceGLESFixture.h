#pragma once
// A core device started on the software renderer's master context, either
// on the real driver or with its GL layer on the fake driver (the master
// context is still made, so it needs a display like the real one). It is
// current and real for the test; the capability record, GL-layer globals,
// system version, plug-in renderer and contexts are put back afterwards.
#include "Platform/SystemInfo/SystemInfo.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/opengl/GLContextTestFixture.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TimerQueryGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeDriverGLES.h"
#include "Runtime/PluginInterface/PluginInterfaceGraphics.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/GfxDevice/testing/ScopedIgnoreDriverAllocationsGL.h"
#include "Runtime/GfxDevice/opengles/testing/RealDriverFixtureGLES.h"
#include <memory>

struct GfxDeviceGLESFixture : public GLContextFixture
{
    GfxDeviceGLESFixture()
        : savedCaps(GetGraphicsCaps()), savedCapsGLES(g_GraphicsCapsGLES), savedGL(gGL),
          savedPluginRenderer(GetNorvoGraphicsRenderer()), previousSysv(systeminfo::SetSystemVersionSysvForTests(0x109F))
    {
        TranslateGLES::ForgetSharedTablesForTests();
    }

    ~GfxDeviceGLESFixture()
    {
        Destroy();
        GetGraphicsCaps() = savedCaps;
        g_GraphicsCapsGLES = savedCapsGLES;
        gGL = savedGL;
        g_DeviceStateGLES = DeviceStateGLES();
        TranslateGLES::ForgetSharedTablesForTests();
        SetNorvoGraphicsRenderer(savedPluginRenderer);
        systeminfo::SetSystemVersionSysvForTests(previousSysv);
    }

    // A device whose GL calls go to the fake driver (a 4.5 core driver).
    bool CreateOnFakeDriver(GfxDeviceLevelGL level = kGfxLevelCore45)
    {
        driver.SetUpDesktopCore45();
        fake.reset(new ScopedFakeDriverGLES(driver));
        device = NORVO_NEW_ALIGNED(GfxDeviceGLES, kMemGfxDevice, 16)();
        device->GetApi().SetProcAddressLookup(&FakeDriverGLES::GetProcAddress);
        return Start(level);
    }

    bool CreateOnRealDriver(GfxDeviceLevelGL level = kGfxLevelCore45)
    {
        device = NORVO_NEW_ALIGNED(GfxDeviceGLES, kMemGfxDevice, 16)();
        return Start(level);
    }

    bool Start(GfxDeviceLevelGL level)
    {
        bool started;
        {
            logtest::LogCapture capture;
            started = device->Init(level);
            initLog = capture.Text();
        }
        if (!started)
        {
            NORVO_DELETE(device, kMemGfxDevice);
            return false;
        }
        if (fake == nullptr)
            RealDriverFixtureGLES::KeepDriverLoaded();
        scope.reset(new ScopedGfxDeviceForTests(device, device));
        driver.ClearCalls();
        return true;
    }

    void Destroy()
    {
        if (device == nullptr)
            return;
        scope.reset();
        {
            ScopedIgnoreDriverAllocationsGL ignore;
            NORVO_DELETE(device, kMemGfxDevice);
        }
        TimerQueriesGLES::Get().Cleanup();
        fake.reset();
    }

    DeviceStateGLES& State() { return device->GetState(); }

    // A size x size RGBA8 renderbuffer made the device's default framebuffer,
    // so real-driver tests draw and read back without a window; with a
    // depth-stencil renderbuffer when asked.
    void UseOffscreenDefaultFramebuffer(int size, bool withDepth = false)
    {
        ApiGLES& api = device->GetApi();
        api.glGenRenderbuffers(1, &offscreenColorBuffer);
        api.glBindRenderbuffer(GL_RENDERBUFFER, offscreenColorBuffer);
        api.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
        api.glGenFramebuffers(1, &offscreenFramebuffer);
        api.glBindFramebuffer(GL_FRAMEBUFFER, offscreenFramebuffer);
        api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, offscreenColorBuffer);
        if (withDepth)
        {
            api.glGenRenderbuffers(1, &offscreenDepthBuffer);
            api.glBindRenderbuffer(GL_RENDERBUFFER, offscreenDepthBuffer);
            api.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size, size);
            api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, offscreenDepthBuffer);
        }
        RenderSurfaceBase* color = nullptr;
        RenderSurfaceBase* depth = nullptr;
        device->GetFramebuffer().SetupDefaultFramebuffer(&color, &depth, offscreenFramebuffer);
        device->InvalidateState();
        device->SetViewport(RectT<int>(0, 0, size, size));
    }

    // Deletes the offscreen framebuffer and drains the errors the test left.
    void ReleaseOffscreenDefaultFramebuffer()
    {
        ApiGLES& api = device->GetApi();
        api.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        api.glDeleteFramebuffers(1, &offscreenFramebuffer);
        api.glDeleteRenderbuffers(1, &offscreenColorBuffer);
        if (offscreenDepthBuffer != 0)
            api.glDeleteRenderbuffers(1, &offscreenDepthBuffer);
        offscreenDepthBuffer = 0;
        while (api.glGetError() != GL_NO_ERROR)
        {
        }
    }

    GraphicsCaps savedCaps;
    GraphicsCapsGLES* savedCapsGLES;
    ApiGLES* savedGL;
    NorvoGfxRenderer savedPluginRenderer;
    unsigned previousSysv;
    FakeDriverGLES driver;
    std::unique_ptr<ScopedFakeDriverGLES> fake;
    GfxDeviceGLES* device = nullptr;
    std::unique_ptr<ScopedGfxDeviceForTests> scope;
    std::string initLog;
    GLuint offscreenColorBuffer = 0;
    GLuint offscreenDepthBuffer = 0;
    GLuint offscreenFramebuffer = 0;
};
