#pragma once
// Window events as the immediate-mode GUI's input events. Positions are in
// game-view pixels with the origin at the view's bottom-left corner.
#include "Platform/AppKit/PlatformEvent.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Misc/InputEvent.h"
#include <string>

// The view an event is converted against.
class InputView
{
public:
    virtual ~InputView() {}
    virtual float GetFrameHeight() const = 0;
    // A window point (top-left origin, as events carry it) in the view's
    // coordinates (bottom-left origin).
    virtual Vector2f ConvertFromWindow(const Vector2f& windowPoint) const = 0;
    // A view point in window coordinates (bottom-left origin).
    virtual Vector2f ConvertToWindow(const Vector2f& viewPoint) const = 0;
    // The window's frame origin on the screen; false without a window.
    virtual bool GetWindowOrigin(Vector2f& origin) const = 0;
};

// A view that fills a window's content, which lies at `windowOrigin`.
class WindowContentView : public InputView
{
public:
    WindowContentView(float height, bool hasWindow = false, Vector2f windowOrigin = Vector2f())
        : m_Height(height), m_HasWindow(hasWindow), m_WindowOrigin(windowOrigin)
    {
    }
    float GetFrameHeight() const override { return m_Height; }
    Vector2f ConvertFromWindow(const Vector2f& p) const override { return Vector2f(p.x, m_Height - p.y); }
    Vector2f ConvertToWindow(const Vector2f& p) const override { return p; }
    bool GetWindowOrigin(Vector2f& origin) const override
    {
        origin = m_WindowOrigin;
        return m_HasWindow;
    }
    void SetFrameHeight(float height) { m_Height = height; }

private:
    float m_Height;
    bool m_HasWindow;
    Vector2f m_WindowOrigin;
};

// The device-independent modifier flags of an event as input-event modifiers.
int ConvertCocoaModifierFlags(std::uint32_t flags);

// Converts against a view, or without one (the input manager's mouse
// position, flipped against the screen height). A mouse-down above the
// view's top edge is ignored when ignoreAbove is set.
void InitInputEvent(InputEvent& out, const PlatformEvent& event, const InputView* view, bool ignoreAbove);
InputEvent MakeInputEvent(const PlatformEvent& event, const InputView* view = nullptr, bool ignoreAbove = true);

// The first unit of the characters as the character, the mapped key code,
// then the key-event normalisation.
void ProcessCocoaKeyInput(InputEvent& event, const std::u16string& characters, int keyCode);
// The input manager's mouse position, (0, 0) before it exists.
Vector2f GetMousePositionFromInputManager();
void GetImmediateMousePosition(InputEvent& event, const InputView* view);
InputEvent RepaintEvent(const InputView* view);
InputEvent CommandStringEvent(const char* command, bool execute, const InputView* view);

// Divides a key event with both a character and a key code so the GUI sees
// them apart: the key part is queued at once, the character part stays.
void HandleKeyEventsLikeWindows(InputEvent& event);

// The system clipboard's text; empty when it holds none. Without a display
// the player's own clipboard stands in for it.
std::string GetCopyBuffer();
// Puts the text up to its first zero byte on the clipboard.
void SetCopyBuffer(const std::string& text);
