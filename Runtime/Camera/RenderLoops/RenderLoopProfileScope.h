#pragma once
// A stage of a camera's render: a profiler sample on the camera and a device
// profile event of the same name, for the rest of the scope.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Profiler/Profiler.h"

class RenderLoopProfileScope
{
public:
    RenderLoopProfileScope(ProfilerInformation& marker, const Object* object) : m_Device(GetGfxDevicePtr())
    {
        profiler_begin_object(&marker, object);
        if (m_Device != nullptr)
            m_Device->BeginProfileEvent(marker.name);
    }
    ~RenderLoopProfileScope()
    {
        if (m_Device != nullptr)
            m_Device->EndProfileEvent();
        profiler_end();
    }
    RenderLoopProfileScope(const RenderLoopProfileScope&) = delete;
    RenderLoopProfileScope& operator=(const RenderLoopProfileScope&) = delete;

private:
    GfxDevice* m_Device;
};
