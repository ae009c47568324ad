/*
 * Turns key downs and key ups into queued GUI events, with typed text split into a key event and
 * character events. keyDown builds the event and lets the interpreter call back into insertText,
 * setMarkedText or doCommandBySelector; the flags those calls leave then decide whether the event
 * itself is still queued. The flags are reset before each interpretation, so they speak of the
 * current key down alone. The composition is held as UTF-8 in the input manager and as UTF-16 in
 * the view, and unmarkText clears both.
 */
#include "PlatformDependent/OSX/Input/UnicodeInputView.h"
#include "PlatformDependent/OSX/Input/PluginEventConversion.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/UTF8.h"
#include <SDL2/SDL.h>

namespace
{
    // SDL hands a key down the text typed with it, or the composition it
    // changed; keys that type nothing printable are commands.
    class SDLTextInterpreter : public TextInterpreter
    {
    public:
        void InterpretKeyEvent(UnicodeInputView& view, const PlatformEvent& event) override
        {
            // A composition change goes before any characters. No key event is generated here, so
            // InterpretKeyDown still queues the key, without its character.
            if (event.hasMarkedText)
            {
                view.setMarkedText(event.markedText);
                return;
            }
            // Only the first unit decides: "a" is text, while "\r" (0x0D), delete and an empty
            // string are commands.
            const bool typesText = !event.characters.empty() && event.characters[0] >= 0x20 &&
                                   event.characters[0] != 0x7F;
            if (typesText)
                view.insertText(event.characters);
            else
                view.doCommandBySelector();
        }
    };

    class SDLTextInputPlatform : public TextInputPlatform
    {
    public:
        void SetCandidateRect(float x, float y, float width, float height) override
        {
            SDL_Rect rect = {int(x), int(y), int(width), int(height)};
            SDL_SetTextInputRect(&rect);
        }
        void AbandonComposition() override { SDL_ClearComposition(); }
    };

    SDLTextInterpreter gSDLInterpreter;
    SDLTextInputPlatform gSDLPlatform;
}

// The view, interpreter and platform are referred to, not owned, so they must outlive this object.
UnicodeInputView::UnicodeInputView(const InputView& view, TextInterpreter* interpreter, TextInputPlatform* platform)
    : m_View(view),
      m_Interpreter(interpreter != nullptr ? interpreter : &gSDLInterpreter),
      m_Platform(platform != nullptr ? platform : &gSDLPlatform)
{
}

void UnicodeInputView::keyDown(const PlatformEvent& event)
{
    InputEvent k = MakeInputEvent(event, &m_View, true);
    // insertText receives only text and takes the key code from here, so this must be set before
    // interpretation.
    m_KeyCode = k.keycode;
    InterpretKeyDown(event, k);
    // Text inserted after this key down (one SDL sends alone, a
    // composition committed on focus loss) is no press of this key.
    m_KeyCode = 0;
}

void UnicodeInputView::InterpretKeyDown(const PlatformEvent& event, InputEvent& k)
{
    gKeyEventHandledByInputManager = false;
    m_DidGenerateKeyEvent = false;
    gKeyEventHandledByCarbon = false;

    InputManager* input = GetInputManagerPtr();
    if (input != nullptr && input->GetEnableIMEComposition())
    {
        m_KeyEventNotHandledByInputManager = false;
        m_Interpreter->InterpretKeyEvent(*this, event);
    }
    else
        m_KeyEventNotHandledByInputManager = true;

    if (gKeyEventHandledByCarbon)
        return;
    // The interpreter took the key: its text, if any, has gone through insertText, so the
    // character must not be queued again.
    if (!m_KeyEventNotHandledByInputManager)
    {
        const bool backspaceOrPlain = k.keycode == 8 || !(k.modifiers & InputEvent::kFunctionKey);
        // A backspace that edited the composition is queued with code 0, so it does not read as a
        // backspace. It then also passes by the commit below, which would end the composition.
        if (k.keycode == 8 && gKeyEventHandledByInputManager)
            k.keycode = 0;
        k.character = 0;
        // insertText has already queued this press; going on would queue it twice.
        if (m_DidGenerateKeyEvent || !backspaceOrPlain)
            return;
    }
    if (k.keycode == 8 || k.keycode == 27)
        abandonMarkedText();
    handleInputEventLikeWindows(k);
}

void UnicodeInputView::keyUp(const PlatformEvent& event)
{
    InputEvent k = MakeInputEvent(event, &m_View, true);
    handleInputEventLikeWindows(k);
}

bool UnicodeInputView::sendInputEvent(const InputEvent& event)
{
    GetGUIEventManager().QueueEvent(event);
    return true;
}

// Splits a key down that has both code and character: (97, 'a') becomes (97, 0), then (0, 'a').
// Key ups and command keys lose their character instead. The caller's event is changed.
bool UnicodeInputView::handleInputEventLikeWindows(InputEvent& event)
{
    const bool keyEvent = event.type == InputEvent::kKeyDown || event.type == InputEvent::kKeyUp;
    if (keyEvent && event.character != 0)
    {
        const bool command = (event.modifiers & InputEvent::kCommand) != 0;
        if (event.type == InputEvent::kKeyDown && event.keycode != 0 && !command)
        {
            InputEvent keyPart = event;
            keyPart.character = 0;
            sendInputEvent(keyPart);
            event.keycode = 0;
        }
        else if (event.type == InputEvent::kKeyUp || command)
            event.character = 0;
    }
    return sendInputEvent(event);
}

void UnicodeInputView::insertText(const std::u16string& text)
{
    InputEvent key;
    key.Init(0);
    key.type = InputEvent::kKeyDown;
    key.keycode = std::uint16_t(m_KeyCode);
    sendInputEvent(key);
    // One event for each UTF-16 unit, so a character outside the basic plane arrives as two.
    for (char16_t unit : text)
    {
        m_DidGenerateKeyEvent = true;
        InputEvent character;
        character.Init(0);
        character.type = InputEvent::kKeyDown;
        character.character = std::uint16_t(unit);
        sendInputEvent(character);
    }
    unmarkText();
}

void UnicodeInputView::setMarkedText(const std::u16string& text)
{
    gKeyEventHandledByInputManager = true;
    std::string utf8;
    if (InputManager* input = GetInputManagerPtr())
        if (ConvertUTF16toUTF8(reinterpret_cast<const UTF16*>(text.data()), int(text.size()), utf8))
            input->SetCompositionString(NorvoStr(utf8.c_str()));
    m_MarkedText = text;
    m_HasMarkedText = true;

    // The candidate window follows the composition, below its line.
    const TextRect rect = firstRectForCharacterRange();
    // The rectangle is in screen coordinates with y upwards, so the origin is taken off and y
    // flipped: at height 600, a window y of 565 becomes 35.
    Vector2f windowOrigin;
    m_View.GetWindowOrigin(windowOrigin);
    const Vector2f inWindow(rect.origin.x - windowOrigin.x, rect.origin.y - windowOrigin.y);
    m_Platform->SetCandidateRect(inWindow.x, m_View.GetFrameHeight() - inWindow.y, 0.0f, 0.0f);
}

void UnicodeInputView::unmarkText()
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetCompositionString(NorvoStr());
    m_MarkedText.clear();
    m_HasMarkedText = false;
}

// Asks the input manager, not the view's own copy, so a composition cleared there counts as gone.
bool UnicodeInputView::hasMarkedText() const
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr && !input->GetCompositionString().empty();
}

void UnicodeInputView::doCommandBySelector()
{
    // Makes InterpretKeyDown queue the key as it came, character included.
    m_KeyEventNotHandledByInputManager = true;
}

TextRect UnicodeInputView::firstRectForCharacterRange() const
{
    InputManager* input = GetInputManagerPtr();
    const Vector2f cursor = input != nullptr ? input->GetCompositionCursorPos() : Vector2f();
    const Vector2f inWindow =
        m_View.ConvertToWindow(Vector2f(cursor.x, m_View.GetFrameHeight() - kCandidateLineHeight - cursor.y));
    Vector2f origin;
    if (!m_View.GetWindowOrigin(origin))
        origin = Vector2f();
    TextRect rect;
    rect.origin = Vector2f(inWindow.x + origin.x, inWindow.y + origin.y);
    return rect;
}

void UnicodeInputView::abandonMarkedText()
{
    if (m_HasMarkedText && !m_MarkedText.empty())
    {
        // insertText takes a reference and ends by clearing m_MarkedText, so it is given a copy.
        const std::u16string text = m_MarkedText;
        insertText(text);
    }
    // Done even when nothing was composed, and then no event is queued.
    m_Platform->AbandonComposition();
    unmarkText();
}

bool UnicodeInputView::becomeFirstResponder()
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    return true;
}

bool UnicodeInputView::resignFirstResponder()
{
    abandonMarkedText();
    return true;
}
