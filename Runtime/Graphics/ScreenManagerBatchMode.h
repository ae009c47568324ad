#pragma once
// The screen manager of a player without a window: the output is whatever
// size was last switched to (0 by 0 at start), and every switch succeeds.
// Stands in for the windowed shell's manager on this host.
#include "Runtime/Graphics/ScreenManager.h"

class ScreenManagerBatchMode : public ScreenManager
{
public:
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override;
    Resolution GetCurrentResolution() override;
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    bool SwitchToBatchmode() { return true; }

private:
    int m_Width = 0;
    int m_Height = 0;
    int m_RefreshRate = 0;
};
