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
    // A script's cursor wishes are kept, as the windowed manager keeps them;
    // there is no system cursor to show, hide or lock.
    bool GetShowCursor() const override { return m_ShowCursor; }
    void SetShowCursor(bool show) override { m_ShowCursor = show; }
    int GetLockCursor() const override { return m_LockCursor; }
    void SetLockCursor(int mode) override { m_LockCursor = GetAllowCursorLock() ? mode : 0; }

private:
    int m_Width = 0;
    int m_Height = 0;
    int m_RefreshRate = 0;
    bool m_ShowCursor = true;
    int m_LockCursor = 0;
};
