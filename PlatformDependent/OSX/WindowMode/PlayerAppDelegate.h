#pragma once
// The window mode's application delegate: finishes the start-up, runs one
// player frame per frame-timer tick at the target frame rate, polls the
// development host every 0.1 s, turns platform events into engine input,
// pauses while inactive (unless the game runs in background) and quits with
// the game's consent. Main thread only.
#include "Platform/AppKit/ApplicationMain.h"
#include "PlatformDependent/OSX/Input/UnicodeInputView.h"

class PlayerWindowModeServices;
class ScreenManagerOSXStandalone;

class PlayerAppDelegate : public ApplicationDelegate
{
public:
    // The screen manager may be null (no window yet, or tests).
    PlayerAppDelegate(PlayerWindowModeServices& services, RunLoopTimers& timers);
    ~PlayerAppDelegate() override;

    void ApplicationDidFinishLaunching() override;
    void ApplicationDidBecomeActive() override;
    void ApplicationDidResignActive() override;
    int ApplicationShouldTerminate() override;
    bool WindowShouldClose(std::uint32_t windowID) override;
    bool DidSendEvent(const PlatformEvent& event) override;
    void ToggleFullscreen() override;
    void WindowDidResize(std::uint32_t windowID) override;
    void WindowDidChangeState() override;
    void DidInsertText(const PlatformEvent& event) override;
    void DidChangeComposition(const PlatformEvent& event) override;

    // Whether the event must reach DidSendEvent before normal dispatch.
    bool ShouldCaptureEvent(const PlatformEvent& event) const;
    void UpdateTimer();
    void UpdateProfilerTimer();
    void UpdatePlayer();
    // The poll timer's tick: the development link, and a quit that paused
    // frames would never reach.
    void PollWhilePaused();

    bool HasStarted() const { return m_DidStart; }
    int GetTargetFrameRate() const { return m_TargetFrameRate; }
    RunLoopTimers::TimerID GetUpdateTimer() const { return m_UpdateTimer; }
    RunLoopTimers::TimerID GetProfilerTickTimer() const { return m_ProfilerTickTimer; }
    const MenuItemModel& GetFullscreenMenuItem() const { return m_FullscreenMenuItem; }
    const MenuItemModel& GetQuitMenuItem() const { return m_QuitMenuItem; }

private:
    void SetMouseButtonKeyState(const PlatformEvent& event);
    bool FeedKeyEvent(const PlatformEvent& event);

    PlayerWindowModeServices& m_Services;
    RunLoopTimers& m_Timers;
    MenuItemModel m_AboutMenuItem;
    MenuItemModel m_HideMenuItem;
    MenuItemModel m_QuitMenuItem;
    MenuItemModel m_FullscreenMenuItem;
    bool m_DidStart = false;
    RunLoopTimers::TimerID m_UpdateTimer = 0;
    RunLoopTimers::TimerID m_ProfilerTickTimer = 0;
    int m_TargetFrameRate = 0;
    // The off-window view that takes every key for text input.
    WindowContentView m_UnicodeInputFrame{0.0f};
    UnicodeInputView m_UnicodeInputView{m_UnicodeInputFrame};
};

// The window-mode screen manager when it is the process's one.
ScreenManagerOSXStandalone* GetStandaloneScreenManagerPtr();
