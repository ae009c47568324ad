// The calls of NorvoEngine.Display: each forwards to the display table of
// the player. A script's display handle is an IntPtr holding the display's
// index in that table.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"

#include "PlatformDependent/OSX/WindowMode/DisplayManager.h"

#include <cstdint>

using namespace bindings;

namespace
{
    BindingSite DisplayBindingSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("NorvoEngineDisplay"), line}; }

    // The table index of a handle, or -1 for none. Compared unsigned and in
    // full width, so a negative handle or one past 32 bits never truncates
    // into a valid index.
    int DisplayIndexOfHandle(intptr_t handle)
    {
        const int count = NorvoDisplayManager_DisplayCount();
        if (count <= 0 || static_cast<uintptr_t>(handle) >= static_cast<uintptr_t>(count))
            return -1;
        return static_cast<int>(handle);
    }

    // The managed RenderBuffer: the render texture's instance ID, then the
    // surface (pointer-aligned).
    struct DisplayBindingRenderBuffer
    {
        int32_t renderTextureInstanceID;
        void* surface;
    };

    void Display_GetSystemExtImpl(intptr_t handle, int32_t* width, int32_t* height)
    {
        CheckMainThread("GetSystemExtImpl", DisplayBindingSite(__LINE__));
        const int index = DisplayIndexOfHandle(handle);
        if (index >= 0)
            NorvoDisplayManager_DisplaySystemResolution(index, width, height);
    }
    void Display_GetRenderingExtImpl(intptr_t handle, int32_t* width, int32_t* height)
    {
        CheckMainThread("GetRenderingExtImpl", DisplayBindingSite(__LINE__));
        const int index = DisplayIndexOfHandle(handle);
        if (index >= 0)
            NorvoDisplayManager_DisplayRenderingResolution(index, width, height);
    }
    void Display_GetRenderingBuffersImpl(intptr_t handle, DisplayBindingRenderBuffer* color, DisplayBindingRenderBuffer* depth)
    {
        CheckMainThread("GetRenderingBuffersImpl", DisplayBindingSite(__LINE__));
        const int index = DisplayIndexOfHandle(handle);
        if (index >= 0)
            NorvoDisplayManager_DisplayRenderingBuffers(index, &color->surface, &depth->surface);
    }
    void Display_SetRenderingResolutionImpl(intptr_t handle, int width, int height)
    {
        CheckMainThread("SetRenderingResolutionImpl", DisplayBindingSite(__LINE__));
        const int index = DisplayIndexOfHandle(handle);
        if (index >= 0)
            NorvoDisplayManager_SetRenderingResolution(index, width, height);
    }
    // Size and refresh rate are not used: a secondary display opens at its
    // system mode.
    void Display_ActivateDisplayImpl(intptr_t handle, int, int, int)
    {
        CheckMainThread("ActivateDisplayImpl", DisplayBindingSite(__LINE__));
        const int index = DisplayIndexOfHandle(handle);
        if (index >= 0)
            NorvoDisplayManager_ActivateDisplay(index);
    }
    void Display_SetParamsImpl(intptr_t handle, int, int, int, int)
    {
        CheckMainThread("SetParamsImpl", DisplayBindingSite(__LINE__));
        const int index = DisplayIndexOfHandle(handle);
        if (index >= 0)
            NorvoDisplayManager_SetDisplayParam(index, 0, 0);
    }
    int Display_RelativeMouseAtImpl(int x, int y, int32_t* relativeX, int32_t* relativeY)
    {
        CheckMainThread("RelativeMouseAtImpl", DisplayBindingSite(__LINE__));
        float rx = 0.0f;
        float ry = 0.0f;
        const int result = NorvoDisplayManager_RelativeMouseAt(float(x), float(y), &rx, &ry);
        *relativeX = int32_t(rx);
        *relativeY = int32_t(ry);
        return result;
    }
}

void ExportNorvoEngineDisplayBindings()
{
    const ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Display::GetSystemExtImpl", Display_GetSystemExtImpl),
        NORVO_ICALL("NorvoEngine.Display::GetRenderingExtImpl", Display_GetRenderingExtImpl),
        NORVO_ICALL("NorvoEngine.Display::GetRenderingBuffersImpl", Display_GetRenderingBuffersImpl),
        NORVO_ICALL("NorvoEngine.Display::SetRenderingResolutionImpl", Display_SetRenderingResolutionImpl),
        NORVO_ICALL("NorvoEngine.Display::ActivateDisplayImpl", Display_ActivateDisplayImpl),
        NORVO_ICALL("NorvoEngine.Display::SetParamsImpl", Display_SetParamsImpl),
        NORVO_ICALL("NorvoEngine.Display::RelativeMouseAtImpl", Display_RelativeMouseAtImpl),
    };
    RegisterICalls(calls);
}
