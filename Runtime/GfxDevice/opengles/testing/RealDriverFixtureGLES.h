#pragma once
// An ApiGLES on a core-profile pixel-buffer context of the software renderer
// (16x16), with the capability record, translation tables and GL-layer
// globals put back afterwards. Ready() is false where no such context can be
// made.
#include "Platform/GLContext/GLContextLayer.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/TimerQueryGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>

struct RealDriverFixtureGLES
{
    // The context layer unloads the GL driver when its display closes; what
    // the driver keeps in its globals after a draw then looks leaked to the
    // leak checker. Loaded drivers stay loaded for the process instead.
    static void KeepDriverLoaded()
    {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                if (info->dlpi_name != nullptr && strstr(info->dlpi_name, "_dri.so") != nullptr)
                    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                return 0;
            },
            nullptr);
    }

    RealDriverFixtureGLES() : savedCaps(GetGraphicsCaps()), savedCapsGLES(g_GraphicsCapsGLES), savedGL(gGL)
    {
        TranslateGLES::ForgetSharedTablesForTests();
        glcontext::SetPreferredBackend(glcontext::kBackendEGL);
        glcontext::PixelFormat format;
        format.coreProfile = true;
        format.pbuffer = true;
        format.colorBits = 32;
        format.depthBits = 24;
        format.stencilBits = 8;
        std::string error;
        glContext = glcontext::CreateContext(format, nullptr, nullptr, error);
        if (glContext == nullptr || !glcontext::MakeCurrent(glContext, error))
            return;
        KeepDriverLoaded();
        GfxDeviceLevelGL requested = kGfxLevelCore45;
        logtest::LogCapture log;
        api = new ApiGLES();
        api->Init(context, requested);
        level = requested;
        vertexArray = api->CreateVertexArray();
        context.SetDefaultVertexArray(vertexArray);
        api->Invalidate(context);
    }

    ~RealDriverFixtureGLES()
    {
        if (api != nullptr)
        {
            TimerQueriesGLES::Get().Cleanup();
            api->BindVertexArray(0);
            api->DeleteVertexArray(vertexArray);
            delete api;
        }
        std::string error;
        if (glContext != nullptr)
        {
            glcontext::MakeCurrent(nullptr, error);
            glcontext::DestroyContext(glContext, error);
        }
        glcontext::SetPreferredBackend(glcontext::kBackendNone);
        GetGraphicsCaps() = savedCaps;
        g_GraphicsCapsGLES = savedCapsGLES;
        gGL = savedGL;
        g_DeviceStateGLES = DeviceStateGLES();
        TranslateGLES::ForgetSharedTablesForTests();
    }

    bool Ready() const { return api != nullptr; }

    // The first pending GL error (all are drained).
    GLenum DrainErrors() const
    {
        GLenum first = GL_NO_ERROR;
        for (GLenum error = api->glGetError(); error != GL_NO_ERROR; error = api->glGetError())
            if (first == GL_NO_ERROR)
                first = error;
        return first;
    }

    GraphicsCaps savedCaps;
    GraphicsCapsGLES* savedCapsGLES;
    ApiGLES* savedGL;
    glcontext::Context* glContext = nullptr;
    ApiGLES* api = nullptr;
    GfxContextGLES context;
    GLuint vertexArray = 0;
    // What the GL layer settled on.
    GfxDeviceLevelGL level = kGfxLevelUninitialized;
};
