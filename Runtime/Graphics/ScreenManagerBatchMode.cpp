/*
 * A switch only stores the size and refresh rate, sets the full-screen flag and then runs the
 * registered callback, which therefore already reads the new mode.
 */
#include "Runtime/Graphics/ScreenManagerBatchMode.h"

bool ScreenManagerBatchMode::SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate)
{
    m_Width = width;
    m_Height = height;
    m_RefreshRate = refreshRate;
    SetIsFullScreenFlag(fullscreen);
    InvokeDidSwitchResolutions();
    return true;
}

ScreenManager::Resolution ScreenManagerBatchMode::GetCurrentResolution()
{
    Resolution resolution;
    resolution.width = m_Width;
    resolution.height = m_Height;
    resolution.refreshRate = m_RefreshRate;
    return resolution;
}
