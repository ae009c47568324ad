#pragma once
// The view through which keys reach the immediate-mode GUI as key and
// character events, and through which input methods compose text: typed
// text arrives through insertText, compositions through setMarkedText, keys
// the text system turns into commands through doCommandBySelector. The
// composition is kept in the input manager, where the GUI draws it.
#include "PlatformDependent/OSX/Input/EventConversion.h"
#include <string>

class UnicodeInputView;

// The platform's text interpretation of a key down: calls back into the
// view before it returns.
class TextInterpreter
{
public:
    virtual ~TextInterpreter() {}
    virtual void InterpretKeyEvent(UnicodeInputView& view, const PlatformEvent& event) = 0;
};

// What the view tells the platform's input method.
class TextInputPlatform
{
public:
    virtual ~TextInputPlatform() {}
    // Where the candidate window goes, in window coordinates (top-left origin).
    virtual void SetCandidateRect(float x, float y, float width, float height) = 0;
    virtual void AbandonComposition() = 0;
};

struct TextRect
{
    Vector2f origin;
    Vector2f size;
};

class UnicodeInputView
{
public:
    static constexpr float kCandidateLineHeight = 15.0f;

    // Null interpreter and platform: SDL's, whose key downs carry the text
    // or composition that followed them.
    explicit UnicodeInputView(const InputView& view, TextInterpreter* interpreter = nullptr,
                              TextInputPlatform* platform = nullptr);

    void keyDown(const PlatformEvent& event);
    void keyUp(const PlatformEvent& event);

    bool sendInputEvent(const InputEvent& event);
    bool handleInputEventLikeWindows(InputEvent& event);

    void insertText(const std::u16string& text);
    void setMarkedText(const std::u16string& text);
    void unmarkText();
    bool hasMarkedText() const;
    void doCommandBySelector();
    TextRect firstRectForCharacterRange() const;
    void abandonMarkedText();

    bool acceptsFirstResponder() const { return true; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    void windowDidResignKey() { abandonMarkedText(); }

    const InputView& GetView() const { return m_View; }

private:
    void InterpretKeyDown(const PlatformEvent& event, InputEvent& k);

    const InputView& m_View;
    TextInterpreter* m_Interpreter;
    TextInputPlatform* m_Platform;
    bool m_KeyEventNotHandledByInputManager = false;
    bool m_DidGenerateKeyEvent = false;
    // The key code of the key down being interpreted, 0 between key downs.
    int m_KeyCode = 0;
    bool m_HasMarkedText = false;
    std::u16string m_MarkedText;
};
