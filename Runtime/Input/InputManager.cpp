#include "Runtime/Input/InputManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Utilities/FNVHash.h"
#include "Runtime/Utilities/Word.h"
#include <cmath>
#include <cstring>

InputManager::InputManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_CurrentKeyState(kKeyCodeCount, kMemDefault),
      m_ThisFrameKeyDown(kKeyCodeCount, kMemDefault), m_ThisFrameKeyUp(kKeyCodeCount, kMemDefault),
      m_TextFieldInput(false), m_EatKeyPressOnTextFieldFocus(true), m_IMECompositionMode(kIMECompositionAuto),
      m_IMEIsSelected(false), m_SimulateMouseWithTouches(true)
{
    std::memset(m_JoystickPos, 0, sizeof(m_JoystickPos));
    MakeDefault();
}

InputManager::~InputManager()
{
    ThreadedCleanup();
}

Object* InputManager::PRODUCE(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<InputManager>(label, mode);
}

void InputManager::RegisterClass()
{
    if (Object::ClassIDToRTTI(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(InputManager)), &PRODUCE, false,
                          false);
}

void InputManager::InitializeClass()
{
    SetupKeyNameMapping();
}

// The key name index is static data of the process: nothing to free.
void InputManager::CleanupClass() {}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(InputManager)

InputManager& GetInputManager()
{
    return static_cast<InputManager&>(GetManagerFromContext(ManagerContext::kInputManager));
}

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetManagerPtrFromContext(ManagerContext::kInputManager));
}

template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes", input_detail::kAxisFieldFlags);
    // Settings from before the GUI axes existed get them.
    if (transfer.IsVersionSmallerOrEqual(1))
        AddGUIAxes();
}

IMPLEMENT_OBJECT_SERIALIZE(InputManager)

void InputManager::Reset()
{
    Super::Reset();
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefault();
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    ResetInputAxes();
}

namespace
{
    InputAxis MakeAxis(const char* name)
    {
        return InputAxis(NorvoStr(name));
    }

    InputAxis AnalogKeyAxis(const char* name, const char* positive, const char* negative, const char* altPositive,
                            const char* altNegative)
    {
        InputAxis axis = MakeAxis(name);
        axis.MakeAnalogKey(StringToKey(positive), StringToKey(negative), StringToKey(altPositive),
                           StringToKey(altNegative));
        return axis;
    }

    InputAxis ButtonAxis(const char* name, const char* positive, const char* altPositive)
    {
        InputAxis axis = MakeAxis(name);
        axis.MakeButton(StringToKey(positive), StringToKey(altPositive));
        return axis;
    }

    InputAxis MouseAxis(const char* name, int channel)
    {
        InputAxis axis = MakeAxis(name);
        axis.MakeMouse(channel);
        return axis;
    }

    InputAxis JoystickAxis(const char* name, int channel, bool invert)
    {
        InputAxis axis = MakeAxis(name);
        axis.MakeJoystick(channel);
        axis.SetInvert(invert);
        return axis;
    }
}

void InputManager::MakeDefault()
{
    m_Axes.push_back(AnalogKeyAxis("Horizontal", "right", "left", "d", "a"));
    m_Axes.push_back(AnalogKeyAxis("Vertical", "up", "down", "w", "s"));
    m_Axes.push_back(ButtonAxis("Fire1", "left ctrl", "mouse 0"));
    m_Axes.push_back(ButtonAxis("Fire2", "left alt", "mouse 1"));
    m_Axes.push_back(ButtonAxis("Fire3", "left shift", "mouse 2"));
    m_Axes.push_back(ButtonAxis("Jump", "space", ""));
    m_Axes.push_back(MouseAxis("Mouse X", 0));
    m_Axes.push_back(MouseAxis("Mouse Y", 1));
    m_Axes.push_back(MouseAxis("Mouse ScrollWheel", 2));
    m_Axes.push_back(JoystickAxis("Horizontal", 0, false));
    m_Axes.push_back(JoystickAxis("Vertical", 1, true));
    m_Axes.push_back(ButtonAxis("Fire1", "joystick button 0", ""));
    m_Axes.push_back(ButtonAxis("Fire2", "joystick button 1", ""));
    m_Axes.push_back(ButtonAxis("Fire3", "joystick button 2", ""));
    m_Axes.push_back(ButtonAxis("Jump", "joystick button 3", ""));
    AddGUIAxes();
}

void InputManager::AddGUIAxes()
{
    m_Axes.push_back(ButtonAxis("Submit", "return", "joystick button 0"));
    m_Axes.push_back(ButtonAxis("Submit", "enter", "space"));
    m_Axes.push_back(ButtonAxis("Cancel", "escape", "joystick button 1"));
}

template<class Function>
void InputManager::ForEachAxisNamed(const char* name, Function function) const
{
    const std::uint32_t hash = FNVHash(name);
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.HasName(hash, name, length))
            function(axis);
    }
}

namespace
{
    bool AnyKey(const InputAxis& axis, bool (InputManager::*test)(int) const, const InputManager& input)
    {
        return (input.*test)(axis.GetPositiveButton()) || (input.*test)(axis.GetNegativeButton()) ||
               (input.*test)(axis.GetAltPositiveButton()) || (input.*test)(axis.GetAltNegativeButton());
    }
}

bool InputManager::GetButton(const char* name) const
{
    bool result = false;
    ForEachAxisNamed(name, [&](const InputAxis& axis) { result = result || AnyKey(axis, &InputManager::IsKeyActive, *this); });
    return result;
}

bool InputManager::GetButtonDown(const char* name) const
{
    bool result = false;
    ForEachAxisNamed(name, [&](const InputAxis& axis) {
        result = result || (axis.GetType() == InputAxis::kKeyOrButton && AnyKey(axis, &InputManager::GetKeyDown, *this));
    });
    return result;
}

bool InputManager::GetButtonUp(const char* name) const
{
    bool result = false;
    ForEachAxisNamed(name, [&](const InputAxis& axis) {
        result = result || (axis.GetType() == InputAxis::kKeyOrButton && AnyKey(axis, &InputManager::GetKeyUp, *this));
    });
    return result;
}

template<class Reader>
float InputManager::GetLargestAxisValue(const char* name, Reader reader) const
{
    float result = 0.0f;
    ForEachAxisNamed(name, [&](const InputAxis& axis) {
        const float value = reader(axis);
        if (std::fabs(value) > std::fabs(result))
            result = value;
    });
    return result;
}

float InputManager::GetAxis(const char* name) const
{
    return GetLargestAxisValue(name, [](const InputAxis& axis) { return axis.GetValue(); });
}

float InputManager::GetAxisRaw(const char* name) const
{
    return GetLargestAxisValue(name, [](const InputAxis& axis) { return axis.GetValueRaw(); });
}

bool InputManager::HasAxisOrButton(const char* name) const
{
    bool result = false;
    ForEachAxisNamed(name, [&](const InputAxis&) { result = true; });
    return result;
}

bool InputManager::ConfigureButton(int& code) const
{
    // The any-joystick codes are skipped so a button is reported with its
    // joystick's number.
    for (int key = 0; key < kKeyCodeCount; ++key)
    {
        if (key == kFirstJoystickButtonKey)
            key = kFirstNumberedJoystickButtonKey;
        if (m_ThisFrameKeyDown.test(size_t(key)))
        {
            code = key;
            return true;
        }
    }
    return false;
}

void InputManager::SetKeyState(int code, bool down)
{
    if (code < 1 || code >= kKeyCodeCount)
        return;
    const size_t bit = size_t(code);
    if (down)
    {
        if (!m_CurrentKeyState.test(bit))
            m_ThisFrameKeyDown.set(bit);
        m_CurrentKeyState.set(bit);
    }
    else
    {
        if (m_CurrentKeyState.test(bit))
            m_ThisFrameKeyUp.set(bit);
        m_CurrentKeyState.reset(bit);
    }
}

float InputManager::GetJoystickPosition(int joystick, int axis) const
{
    if (unsigned(joystick) >= unsigned(kJoystickRowCount) || unsigned(axis) >= unsigned(kJoystickAxisCount))
        return 0.0f;
    return m_JoystickPos[joystick][axis];
}

void InputManager::SetJoystickPosition(int joystick, int axis, float value)
{
    if (unsigned(joystick) >= unsigned(kJoystickRowCount) || unsigned(axis) >= unsigned(kJoystickAxisCount))
        return;
    m_JoystickPos[joystick][axis] = value;
}

NorvoStr InputManager::GetJoystickButtonName(int joystick, int button)
{
    if (joystick == 0)
        return NorvoStr(Format("joystick button %d", button));
    return NorvoStr(Format("joystick %d button %d", joystick, button));
}

bool InputManager::GetEnableIMEComposition() const
{
    if (m_IMECompositionMode == kIMECompositionAuto)
        return m_TextFieldInput;
    return m_IMECompositionMode == kIMECompositionOn;
}

void InputManager::ProcessInput()
{
    float* combined = m_JoystickPos[0];
    std::memset(combined, 0, sizeof(m_JoystickPos[0]));
    for (int row = 1; row < kJoystickRowCount; ++row)
    {
        for (int axis = 0; axis < kJoystickAxisCount; ++axis)
        {
            if (std::fabs(m_JoystickPos[row][axis]) > std::fabs(combined[axis]))
                combined[axis] = m_JoystickPos[row][axis];
        }
    }
    for (InputAxis& axis : m_Axes)
        axis.Update();
}

void InputManager::InputEndFrame()
{
    m_ThisFrameKeyDown.clear();
    m_ThisFrameKeyUp.clear();
    m_MouseDelta = MouseDelta();
    m_InputString.clear();
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.ResetValue();
    m_CurrentKeyState.clear();
    m_ThisFrameKeyDown.clear();
    m_ThisFrameKeyUp.clear();
    std::memset(m_JoystickPos, 0, sizeof(m_JoystickPos));
    m_MouseDelta = MouseDelta();
}
