#pragma once
// A real legacy device on the software renderer's compatibility context,
// current and real for the test, drawing into a small framebuffer object.
// The capability record, the program maker, the renderer plug-ins see and the
// contexts are put back.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengl/GLContextTestFixture.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"
#include "Runtime/GfxDevice/testing/ScopedIgnoreDriverAllocationsGL.h"
#include "Runtime/PluginInterface/PluginInterfaceGraphics.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <GL/glew.h>
#include <memory>

struct GfxDeviceGLFixture : public GLContextFixture
{
    enum { kTargetSize = 16 };

    GfxDeviceGLFixture()
        : savedCaps(GetGraphicsCaps()), savedPluginRenderer(GetNorvoGraphicsRenderer()),
          driverMakesContexts(DriverMakesContexts())
    {
        {
            // The capability fill reports what it found.
            logtest::LogCapture capture;
            device = static_cast<GfxDeviceGL*>(CreateGLGfxDevice());
        }
        if (device == nullptr)
            return;
        scope.reset(new ScopedGfxDeviceForTests(device, device));
        device->InvalidateState();
        glGenRenderbuffersEXT(1, &colorBuffer);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, colorBuffer);
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, kTargetSize, kTargetSize);
        glGenFramebuffersEXT(1, &framebuffer);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, colorBuffer);
        device->SetViewport(RectT<int>(0, 0, kTargetSize, kTargetSize));
    }

    ~GfxDeviceGLFixture()
    {
        if (device != nullptr)
        {
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            glDeleteFramebuffersEXT(1, &framebuffer);
            glDeleteRenderbuffersEXT(1, &colorBuffer);
            DrainErrors();
            scope.reset();
            NORVO_DELETE(device, kMemGfxDevice);
        }
        SetGpuProgramMaker(kGpuProgramFamilyGLLegacy, nullptr);
        GetGraphicsCaps() = savedCaps;
        SetNorvoGraphicsRenderer(savedPluginRenderer);
    }

    // Returns the first pending error (GL_NO_ERROR when none) and clears all.
    static GLenum DrainErrors()
    {
        const GLenum first = glGetError();
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
        {
        }
        return first;
    }

    static GLint GetInteger(GLenum name)
    {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    GraphicsCaps savedCaps;
    NorvoGfxRenderer savedPluginRenderer;
    // Asked before the device: without such a context a test skips by
    // name, with one a device that did not start fails it.
    bool driverMakesContexts;
    GfxDeviceGL* device = nullptr;
    std::unique_ptr<ScopedGfxDeviceForTests> scope;
    GLuint colorBuffer = 0;
    GLuint framebuffer = 0;
};
