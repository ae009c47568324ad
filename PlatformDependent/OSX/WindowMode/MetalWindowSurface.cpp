/*
 * Keeps two sizes: the main screen's latest frame size and the copy taken when the rendering
 * callback runs. Readers get the copy, so a newly set size shows only after the next callback.
 */
#include "PlatformDependent/OSX/WindowMode/MetalWindowSurface.h"
#include <atomic>

namespace
{
    struct ScreenSize
    {
        std::atomic<float> width{0.0f};
        std::atomic<float> height{0.0f};
    };
    ScreenSize gMainScreenFrame;
    ScreenSize gRecordedSurface;
}

void NorvoSetMainScreenFrameSize(float width, float height)
{
    gMainScreenFrame.width = width;
    gMainScreenFrame.height = height;
}

extern "C"
{
    void* NorvoGetMetalBundle() { return nullptr; }
    void* NorvoGetMetalDevice() { return nullptr; }

    void NorvoInitMainScreenRenderingCallback()
    {
        // The explicit load is needed because one std::atomic cannot be assigned from another.
        gRecordedSurface.width = gMainScreenFrame.width.load();
        gRecordedSurface.height = gMainScreenFrame.height.load();
    }

    void NorvoGetMainScreenRenderingSize(float* width, float* height)
    {
        *width = gRecordedSurface.width;
        *height = gRecordedSurface.height;
    }
}
