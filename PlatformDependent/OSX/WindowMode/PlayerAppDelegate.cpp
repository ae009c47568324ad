/*
 * Drives the player from application, window and input events. Launching sets the player up and
 * starts a repeating frame timer, whose callback reads input and runs one player loop; a second
 * timer polls the player connection and goes on while the player is paused. Events enter through
 * DidSendEvent, which updates the mouse state and the GUI queue and leaves keys to FeedKeyEvent.
 * The pause state held by the services decides whether a frame timer is built, and UpdateTimer
 * must run again to bring frames back after a pause. Until m_DidStart is set, most entry points do
 * nothing.
 */
#include "PlatformDependent/OSX/WindowMode/PlayerAppDelegate.h"
#include "Platform/Foundation/MainBundle.h"
#include "PlatformDependent/OSX/WindowMode/FrameTimerRate.h"
#include "PlatformDependent/OSX/Input/KeyboardInput.h"
#include "PlatformDependent/OSX/Input/MouseInput.h"
#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "PlatformDependent/OSX/WindowMode/PlayerScreenSettings.h"
#include "PlatformDependent/OSX/WindowMode/PlayerWindowModeServices.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Misc/UTF8.h"
#include <vector>

namespace
{
    // Key code of mouse button 0; button 2, for example, is key 325.
    const int kMouseButtonKeyBase = 323;

    bool IsButtonEvent(int type)
    {
        // The range test relies on the left and right button types being numbered in a row; the
        // other buttons lie outside it and are named one by one.
        return (type >= PlatformEventType::kLeftMouseDown && type <= PlatformEventType::kRightMouseUp) ||
               type == PlatformEventType::kOtherMouseDown || type == PlatformEventType::kOtherMouseUp;
    }

    bool IsButtonDown(int type)
    {
        return type == PlatformEventType::kLeftMouseDown || type == PlatformEventType::kRightMouseDown ||
               type == PlatformEventType::kOtherMouseDown;
    }

    bool IsMoveOrDrag(int type)
    {
        return (type >= PlatformEventType::kMouseMoved && type <= PlatformEventType::kRightMouseDragged) ||
               type == PlatformEventType::kOtherMouseDragged;
    }

    bool IsQueuedForGUI(int type)
    {
        return (type >= 1 && type <= 7) || type == PlatformEventType::kFlagsChanged ||
               type == PlatformEventType::kScrollWheel || type == PlatformEventType::kOtherMouseDown ||
               type == PlatformEventType::kOtherMouseUp || type == PlatformEventType::kOtherMouseDragged;
    }

    // Typed characters into the input string as UTF-8: a surrogate pair is one
    // character (emoji, some input-method text); a lone surrogate is dropped.
    void AppendTypedText(InputManager& input, const std::u16string& characters)
    {
        std::vector<UTF16> units;
        units.reserve(characters.size());
        for (size_t i = 0; i < characters.size(); ++i)
        {
            const UTF16 unit = UTF16(characters[i]);
            const bool high = unit >= 0xD800 && unit <= 0xDBFF;
            if (high && i + 1 < characters.size() && characters[i + 1] >= 0xDC00 && characters[i + 1] <= 0xDFFF)
            {
                units.push_back(unit);
                // The increment uses up the low half, so the loop does not meet it again as a lone
                // surrogate. Pairs skip NormalizeInputCharacter, which takes one unit at a time.
                units.push_back(UTF16(characters[++i]));
            }
            else if (unit < 0xD800 || unit > 0xDFFF)
                units.push_back(NormalizeInputCharacter(unit));
        }
        std::string utf8;
        ConvertUTF16toUTF8(units.data(), int(units.size()), utf8);
        input.GetInputString().append(utf8.data(), utf8.size());
    }

    // Answers true when there is nothing to compare: no desktop screen manager, no window, or an
    // event with window ID 0. A caller that needs a real window must ask PlayerWindowExists as
    // well.
    bool BelongsToPlayerWindow(const PlatformEvent& event)
    {
        ScreenManagerOSXStandalone* screen = GetStandaloneScreenManagerPtr();
        if (screen == nullptr || screen->GetWindow() == nullptr)
            return true;
        return event.windowID == 0 || event.windowID == screen->GetWindow()->GetID();
    }

    bool PlayerWindowExists()
    {
        ScreenManagerOSXStandalone* screen = GetStandaloneScreenManagerPtr();
        return screen != nullptr && screen->GetWindow() != nullptr;
    }
    // The game window's content, which its mouse events carry their own
    // place in: the GUI pass and the input manager get that place, not the
    // one the last frame polled (a click right after a move landed where the
    // pointer had been).
    class PlayerWindowInputView : public InputView
    {
    public:
        explicit PlayerWindowInputView(const ScreenManagerOSXStandalone& screen) : m_Screen(screen) {}
        float GetFrameHeight() const override { return float(m_Screen.GetHeight()); }
        Vector2f ConvertFromWindow(const Vector2f& windowPoint) const override
        {
            const Vector2f pixels = m_Screen.WindowPointToGamePixels(windowPoint);
            // Flips y: in a frame 600 high, a pixel y of 100 becomes 500.
            return Vector2f(pixels.x, GetFrameHeight() - pixels.y);
        }
        Vector2f ConvertToWindow(const Vector2f& viewPoint) const override { return viewPoint; }
        bool GetWindowOrigin(Vector2f& origin) const override
        {
            float x, y;
            m_Screen.GetMouseOrigin(x, y);
            origin = Vector2f(x, y);
            return true;
        }

    private:
        const ScreenManagerOSXStandalone& m_Screen;
    };
}

ScreenManagerOSXStandalone* GetStandaloneScreenManagerPtr()
{
    // Null both when no screen manager is set and when the current one is of another kind, so
    // callers have to check the result.
    return dynamic_cast<ScreenManagerOSXStandalone*>(GetScreenManagerPtr());
}

PlayerAppDelegate::PlayerAppDelegate(PlayerWindowModeServices& services, RunLoopTimers& timers)
    : m_Services(services), m_Timers(timers)
{
}

PlayerAppDelegate::~PlayerAppDelegate()
{
    // Both timer callbacks capture this, so neither may outlive the object.
    m_Timers.Invalidate(m_UpdateTimer);
    m_Timers.Invalidate(m_ProfilerTickTimer);
}

void PlayerAppDelegate::ApplicationDidFinishLaunching()
{
    std::string name = MainBundle::Get().GetInfoValue("CFBundleName");
    if (name.empty())
        name = "Norvo Player";
    m_AboutMenuItem.title = "About " + name + "\u2026";
    m_HideMenuItem.title = "Hide " + name;
    m_QuitMenuItem.title = "Quit " + name;
    m_FullscreenMenuItem.title = "Toggle Fullscreen";
    // Stays disabled during setup, as ToggleFullscreen does nothing until m_DidStart is set.
    m_FullscreenMenuItem.enabled = false;

    m_Services.SetupPlayer();

    // Must be set before UpdateTimer, which returns at once without it. For the same reason, an
    // activation that arrives during SetupPlayer starts no timer.
    m_DidStart = true;
    m_FullscreenMenuItem.enabled = true;
    UpdateTimer();
}

void PlayerAppDelegate::UpdateTimer()
{
    if (!m_DidStart)
        return;
    // An active application ends the pause. This has to come before the timer is built below,
    // because a paused player gets none.
    if (IsApplicationActive() && m_Services.GetPlayerPause() != PlayerWindowModeServices::kPlayerRunning)
        m_Services.SetPlayerPause(PlayerWindowModeServices::kPlayerRunning);

    // The old timer goes first, so two never drive frames together; the zero stands for no timer
    // if the player stays paused.
    m_Timers.Invalidate(m_UpdateTimer);
    m_UpdateTimer = 0;
    m_TargetFrameRate = FrameTimerRate(m_Services.GetActualTargetFrameRate());
    if (m_Services.GetPlayerPause() != PlayerWindowModeServices::kPlayerPaused)
        m_UpdateTimer = m_Timers.ScheduleRepeating(FrameTimerInterval(m_TargetFrameRate), [this] { UpdatePlayer(); });
    UpdateProfilerTimer();
}

void PlayerAppDelegate::UpdateProfilerTimer()
{
    // Scheduled whatever the pause state, unlike the frame timer.
    m_Timers.Invalidate(m_ProfilerTickTimer);
    m_ProfilerTickTimer = m_Timers.ScheduleRepeating(PollTimerInterval(), [this] { PollWhilePaused(); });
}

void PlayerAppDelegate::PollWhilePaused()
{
    m_Services.PollPlayerConnection();
    // While frames run, UpdatePlayer makes the quit check; here it is needed only because a paused
    // player has no frames to make it.
    if (m_Services.GetPlayerPause() != PlayerWindowModeServices::kPlayerPaused)
        return;
    InputManager* input = GetInputManagerPtr();
    if (input != nullptr && input->ShouldQuit())
        m_Services.DoQuit();
}

void PlayerAppDelegate::UpdatePlayer()
{
    m_Services.ResetCursor();
    if (m_Services.GetPlayerPause() == PlayerWindowModeServices::kPlayerPaused)
        return;

    const bool active = IsApplicationActive();
    // Only a running player that is inactive and may not run in the background gets paused. The
    // pause takes hold on the next tick, which returns early above; this call still finishes its
    // frame.
    if (active || m_Services.GetPlayerRunInBackground() ||
        m_Services.GetPlayerPause() != PlayerWindowModeServices::kPlayerRunning)
        m_Services.UpdateSystemActivity();
    else
        m_Services.SetPlayerPause(PlayerWindowModeServices::kPlayerPaused);

    // Picks up a target rate changed since the timer was built: going from 60 to 30 replaces the
    // 1/60 interval with 1/30.
    if (float(m_TargetFrameRate) != m_Services.GetActualTargetFrameRate())
        UpdateTimer();

    m_Services.ReadInputState(active);
    m_Services.PlayerLoop();

    InputManager* input = GetInputManagerPtr();
    if (input != nullptr && input->ShouldQuit())
        m_Services.DoQuit();
}

bool PlayerAppDelegate::ShouldCaptureEvent(const PlatformEvent& event) const
{
    if (!m_DidStart)
        return false;
    // Where the system's own fullscreen is available and no resolution switch is needed, only
    // key-ups with Command held, sent to an existing player window, are captured. Otherwise every
    // event is captured once the player has started.
    if (!SupportsLionFullscreen() || MustSwitchResolutionForFullscreenMode())
        return true;
    return event.type == PlatformEventType::kKeyUp && (event.modifierFlags & PlatformModifierFlag::kCommand) != 0 &&
           PlayerWindowExists() && BelongsToPlayerWindow(event);
}

void PlayerAppDelegate::SetMouseButtonKeyState(const PlatformEvent& event)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(kMouseButtonKeyBase + event.buttonNumber, IsButtonDown(event.type));
}

// Mouse, scroll and paused events answer false; true can come only from FeedKeyEvent.
bool PlayerAppDelegate::DidSendEvent(const PlatformEvent& event)
{
    // Comes before the start check, so mouse buttons are followed during configuration even if
    // launching has not finished.
    if (m_Services.IsConfiguring())
    {
        if (IsButtonEvent(event.type))
            SetMouseButtonKeyState(event);
        return false;
    }
    if (!m_DidStart)
        return false;
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return false;

    // No frame runs while paused to take the GUI events, motion, scroll and
    // typed text an event would collect: the pointer moving over the paused
    // window would grow them without bound and hand the resumed frame all of
    // it at once. Buttons still let go, so none stays held.
    if (m_Services.GetPlayerPause() == PlayerWindowModeServices::kPlayerPaused)
    {
        if (IsButtonEvent(event.type) && !IsButtonDown(event.type) && BelongsToPlayerWindow(event))
            SetMouseButtonKeyState(event);
        return false;
    }

    // A press resets the composed text before the click reaches the GUI queue.
    if (IsButtonDown(event.type))
        ResetUnicodeInput();
    ScreenManagerOSXStandalone* screen = GetStandaloneScreenManagerPtr();
    const bool pointerInWindow = (IsButtonEvent(event.type) || IsMoveOrDrag(event.type)) && screen != nullptr &&
                                 BelongsToPlayerWindow(event);
    if (pointerInWindow)
    {
        const PlayerWindowInputView view(*screen);
        input->SetMousePosition(view.ConvertFromWindow(Vector2f(event.x, event.y)));
        if (IsQueuedForGUI(event.type))
            GetGUIEventManager().QueueEvent(MakeInputEvent(event, &view));
    }
    else if (IsQueuedForGUI(event.type))
        GetGUIEventManager().QueueEvent(MakeInputEvent(event));

    if (IsButtonEvent(event.type))
    {
        // A button event from another window has been queued for the GUI above, but must not
        // change the player's button states.
        if (BelongsToPlayerWindow(event))
            SetMouseButtonKeyState(event);
        return false;
    }
    if (IsMoveOrDrag(event.type))
    {
        // Motion is not filtered by window: the deltas count wherever the pointer is.
        InputProcessMouseMove(event.deltaX, event.deltaY);
        return false;
    }
    if (event.type == PlatformEventType::kScrollWheel)
    {
        input->AddMouseScroll(event.deltaX, event.deltaY);
        return false;
    }
    return FeedKeyEvent(event);
}

bool PlayerAppDelegate::FeedKeyEvent(const PlatformEvent& event)
{
    // Dereferenced without a check, because DidSendEvent has already returned if there is no input
    // manager. Any new caller must make the same check.
    InputManager& input = *GetInputManagerPtr();
    // A focused text field can keep key presses from becoming key states. The text view and the
    // input string still get them.
    const bool eaten = input.GetTextFieldInput() && input.GetEatKeyPressOnTextFieldFocus();
    if (event.type == PlatformEventType::kKeyDown || event.type == PlatformEventType::kKeyUp)
    {
        if (event.type == PlatformEventType::kKeyDown)
            m_UnicodeInputView.keyDown(event);
        else
            m_UnicodeInputView.keyUp(event);
        // Keys without an engine code set nothing.
        const int key = MapCocoaScancodeToSDL(event.keyCode);
        if (!eaten && key != 0)
            input.SetKeyState(key, event.type == PlatformEventType::kKeyDown);
    }
    else if (event.type == PlatformEventType::kFlagsChanged && !eaten)
        GetKeyStateFromFlagsChangedEvent(event.modifierFlags);

    if (event.type != PlatformEventType::kKeyDown)
        return false;

    // Command shortcuts add no text, except a, c and v while a text field takes input: Command+C
    // then reaches the input string, Command+Q does not. An empty event gives 0, which matches
    // none of them.
    if (event.modifierFlags & PlatformModifierFlag::kCommand)
    {
        const char16_t first = event.characters.empty() ? 0 : event.characters[0];
        const bool editing = input.GetTextFieldInput() && (first == u'a' || first == u'c' || first == u'v');
        if (!editing)
            return false;
    }
    // A key-down meant for another window answers true but adds no text; its key state has already
    // been set above.
    if (PlayerWindowExists() && !BelongsToPlayerWindow(event))
        return true;

    AppendTypedText(input, event.characters);
    return true;
}

void PlayerAppDelegate::ApplicationDidBecomeActive()
{
    // Lifts the pause and restarts the frame timer before the player is told of its focus. Before
    // launch has finished this step does nothing, but the focus is still passed on.
    UpdateTimer();
    m_Services.SetPlayerFocus(true);
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetAllowCursorLock(true);
}

void PlayerAppDelegate::ApplicationDidResignActive()
{
    // Does not pause by itself: the next UpdatePlayer does, if running in the background is not
    // allowed.
    m_Services.SetPlayerFocus(false);
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetAllowCursorLock(false);
}

int PlayerAppDelegate::ApplicationShouldTerminate()
{
    if (!m_DidStart)
        m_Services.ExitToShell();
    // The values match AppKit's replies: 1 to terminate now, 0 to cancel.
    return m_Services.DoQuit() ? 1 : 0;
}

bool PlayerAppDelegate::WindowShouldClose(std::uint32_t windowID)
{
    // Only the player's own window asks; the hidden windows of the GL
    // contexts are not the user's to close.
    ScreenManagerOSXStandalone* screen = GetStandaloneScreenManagerPtr();
    // A window ID of 0, or a screen manager without a window, still passes the question on to the
    // screen manager.
    if (screen == nullptr ||
        (windowID != 0 && screen->GetWindow() != nullptr && screen->GetWindow()->GetID() != windowID))
        return false;
    return screen->WindowShouldClose();
}

void PlayerAppDelegate::ToggleFullscreen()
{
    // The player settings can forbid the switch, whatever the menu item shows.
    if (!m_DidStart || !GetPlayerScreenSettings().allowFullscreenSwitch)
        return;
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetIsFullScreenImmediate(!screen->IsFullScreen());
}

void PlayerAppDelegate::DidInsertText(const PlatformEvent& event)
{
    InputManager* input = GetInputManagerPtr();
    if (!m_DidStart || input == nullptr || event.characters.empty())
        return;
    m_UnicodeInputView.insertText(event.characters);
    // Uses the same conversion as typed keys, so surrogate pairs are treated alike on both paths.
    AppendTypedText(*input, event.characters);
}

void PlayerAppDelegate::DidChangeComposition(const PlatformEvent& event)
{
    if (!m_DidStart || GetInputManagerPtr() == nullptr)
        return;
    // Empty marked text means that the composition has ended, so the mark is removed.
    if (event.markedText.empty())
        m_UnicodeInputView.unmarkText();
    else
        m_UnicodeInputView.setMarkedText(event.markedText);
}

void PlayerAppDelegate::WindowDidResize(std::uint32_t)
{
    // A resize that arrives before there is a desktop screen manager is ignored.
    if (ScreenManagerOSXStandalone* screen = GetStandaloneScreenManagerPtr())
        screen->WindowDidResize();
}

void PlayerAppDelegate::WindowDidChangeState()
{
    if (ScreenManagerOSXStandalone* screen = GetStandaloneScreenManagerPtr())
        screen->WindowDidChangeState();
}
