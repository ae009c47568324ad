#pragma once
// The game's virtual input axes and the per-frame state of keys, mouse,
// joysticks and typed text. The platform layer writes raw state as events
// arrive; ProcessInput folds the joystick rows and advances the axes once per
// frame; scripts and the GUI read; InputEndFrame drops what lasts one frame.
// Also carries the flag that ends the player. Lives in manager-context slot 1.
// Main thread only.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/QuitRequest.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_bitset.h"
#include <vector>

class InputManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager, 13)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kJoystickRowCount = 12,
        kJoystickAxisCount = 28
    };

    enum IMECompositionMode
    {
        kIMECompositionAuto = 0,
        kIMECompositionOn = 1,
        kIMECompositionOff = 2
    };

    // The current frame's mouse movement and scrolling, in the platform
    // layer's units.
    struct MouseDelta
    {
        float x = 0.0f;
        float y = 0.0f;
        float scrollX = 0.0f;
        float scrollY = 0.0f;
    };

    typedef std::vector<InputAxis, stl_allocator<InputAxis, kMemInputId> > Axes;

    InputManager(MemLabelId label, ObjectCreationMode mode);
    ~InputManager() override;
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    // Acts as ResetInputAxes.
    void CheckConsistency() override;

    // The default axes, without and with the GUI's three.
    void MakeDefault();
    void AddGUIAxes();

    // Queries by axis name; a name no axis has reads as false or 0.
    bool GetButton(const char* name) const;
    bool GetButtonDown(const char* name) const;
    bool GetButtonUp(const char* name) const;
    float GetAxis(const char* name) const;
    float GetAxisRaw(const char* name) const;
    bool HasAxisOrButton(const char* name) const;

    bool GetKey(int code) const { return m_CurrentKeyState.test(size_t(code)); }
    bool GetKeyDown(int code) const { return m_ThisFrameKeyDown.test(size_t(code)); }
    bool GetKeyUp(int code) const { return m_ThisFrameKeyUp.test(size_t(code)); }
    // Held or pressed this frame: what drives buttons and key axes.
    bool IsKeyActive(int code) const { return GetKey(code) || GetKeyDown(code); }
    bool GetAnyKey() const { return m_CurrentKeyState.any() || m_ThisFrameKeyDown.any(); }
    bool GetAnyKeyThisFrame() const { return m_ThisFrameKeyDown.any(); }
    // The lowest key pressed this frame, joystick buttons by their numbered
    // joystick's code; false, code untouched, when none was.
    bool ConfigureButton(int& code) const;

    // Codes outside 1..569 are ignored: platform code passes 0 for keys it
    // cannot map, and no bit may stand for "no key".
    void SetKeyState(int code, bool down);

    // Row 0 combines the joysticks, rows 1 to 11 are joysticks 1 to 11.
    // Indices outside the rows read 0 and are not stored.
    float GetJoystickPosition(int joystick, int axis) const;
    void SetJoystickPosition(int joystick, int axis, float value);
    static NorvoStr GetJoystickButtonName(int joystick, int button);

    const MouseDelta& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(float x, float y)
    {
        m_MouseDelta.x = x;
        m_MouseDelta.y = y;
    }
    // The whole delta: a source that sends no wheel leaves no scroll.
    void SetMouseDelta(const MouseDelta& delta) { m_MouseDelta = delta; }
    void AddMouseScroll(float x, float y)
    {
        m_MouseDelta.scrollX += x;
        m_MouseDelta.scrollY += y;
    }
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }

    const NorvoStr& GetInputString() const { return m_InputString; }
    NorvoStr& GetInputString() { return m_InputString; }
    const NorvoStr& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const NorvoStr& text) { m_CompositionString = text; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }

    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool value) { m_TextFieldInput = value; }
    bool GetEatKeyPressOnTextFieldFocus() const { return m_EatKeyPressOnTextFieldFocus; }
    void SetEatKeyPressOnTextFieldFocus(bool value) { m_EatKeyPressOnTextFieldFocus = value; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    bool GetEnableIMEComposition() const;
    bool GetIMEIsSelected() const { return m_IMEIsSelected; }
    void SetIMEIsSelected(bool value) { m_IMEIsSelected = value; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool value) { m_SimulateMouseWithTouches = value; }

    // The flag that ends the player: set by a quit request, cleared again
    // by a script that refuses it. The process's one quit request
    // (QuitRequest.h), which no manager of its own keeps a copy of.
    bool ShouldQuit() const { return QuitRequest::IsSet(); }
    void QuitApplication() { QuitRequest::Set(); }
    void CancelQuitApplication() { QuitRequest::Clear(); }

    // Once per frame, while the world plays: folds the joysticks into row 0,
    // then updates every axis in list order.
    void ProcessInput();
    // Clears what lasts one frame; held keys, joysticks, mouse position and
    // composition stay.
    void InputEndFrame();
    // Everything back to rest: axis values, all key state, joysticks, mouse delta.
    void ResetInputAxes();

    Axes& GetAxes() { return m_Axes; }
    const Axes& GetAxes() const { return m_Axes; }

private:
    template<class Function>
    void ForEachAxisNamed(const char* name, Function function) const;
    template<class Reader>
    float GetLargestAxisValue(const char* name, Reader reader) const;

    Axes m_Axes;
    dynamic_bitset m_CurrentKeyState;
    dynamic_bitset m_ThisFrameKeyDown;
    dynamic_bitset m_ThisFrameKeyUp;
    MouseDelta m_MouseDelta;
    Vector2f m_MousePosition;
    float m_JoystickPos[kJoystickRowCount][kJoystickAxisCount];
    NorvoStr m_InputString;
    NorvoStr m_CompositionString;
    Vector2f m_CompositionCursorPos;
    bool m_TextFieldInput;
    bool m_EatKeyPressOnTextFieldFocus;
    int m_IMECompositionMode;
    bool m_IMEIsSelected;
    bool m_SimulateMouseWithTouches;
};

// The manager in slot 1; it must exist.
InputManager& GetInputManager();
// Null before it exists.
InputManager* GetInputManagerPtr();

// Stores the register hook.
void RegisterClass_InputManager();
