/*
 * Overrides answer from public fields and append requests to public vectors, while the base
 * class's own request logic keeps running. A test sets the fields first, acts, then reads the
 * records.
 */
#pragma once
// Test screen manager: a fixed present mode, and a record of every mode
// switch and cursor request the base makes. Installed as the process's
// screen manager for its lifetime.
#include "Runtime/Graphics/ScreenManager.h"
#include <vector>

class RecordingScreenManager : public ScreenManager
{
public:
    struct Switch
    {
        int width;
        int height;
        bool fullscreen;
        int refreshRate;
    };

    // Each instance puts back the manager it found, so nested instances must end in the reverse
    // order of their creation.
    RecordingScreenManager() : m_Previous(GetScreenManagerPtr()) { SetScreenManagerPtr(this); }
    ~RecordingScreenManager() override { SetScreenManagerPtr(m_Previous); }

    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override
    {
        // The switch is recorded even when switchSucceeds is false, and the reported mode stays as
        // it was.
        switches.push_back(Switch{width, height, fullscreen, refreshRate});
        return switchSucceeds;
    }
    Resolution GetCurrentResolution() override
    {
        Resolution resolution;
        resolution.width = width;
        resolution.height = height;
        resolution.refreshRate = refreshRate;
        return resolution;
    }
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    bool IsFullScreen() const override { return fullscreen; }
    bool GetShowCursor() const override { return showCursor; }
    // Only noted: GetShowCursor goes on returning the showCursor field, whatever was asked for.
    void SetShowCursor(bool show) override { shownRequests.push_back(show); }
    int GetLockCursor() const override { return lockMode; }
    void SetLockCursor(int mode) override { lockRequests.push_back(mode); }
    void ReapplyCursor() override { ++reapplied; }
    bool IsStereoscopic() const override { return stereoscopic; }

    int width = 1280;
    int height = 800;
    bool fullscreen = false;
    int refreshRate = 75;
    bool switchSucceeds = true;
    bool showCursor = true;
    int lockMode = 0;
    bool stereoscopic = false;
    std::vector<Switch> switches;
    std::vector<bool> shownRequests;
    std::vector<int> lockRequests;
    int reapplied = 0;

private:
    // Not owned; it must outlive this object, since the destructor installs it again.
    ScreenManager* m_Previous;
};
