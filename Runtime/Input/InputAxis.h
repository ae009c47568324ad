#pragma once
// One named virtual control of the game: a key pair driving a smoothed value
// in -1..1, a button, a mouse channel or a joystick axis with a dead zone.
// The input manager keeps a list of them and updates each once per frame.
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>

class InputManager;

class InputAxis
{
public:
    DECLARE_SERIALIZE(InputAxis)

    enum Type
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2
    };

    InputAxis();
    explicit InputAxis(const NorvoStr& name);
    virtual ~InputAxis() = default;
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;

    // Presets of the default axes.
    void MakeAnalogKey(int positive, int negative, int altPositive, int altNegative);
    void MakeButton(int positive, int altPositive);
    void MakeMouse(int axis);
    void MakeJoystick(int axis);

    // One frame, driven by the input manager's state and the scripts' delta time.
    virtual void Update();
    // The rest step of a key axis with neither direction pressed.
    void DoGravity(float deltaTime);

    // The raw value for key axes, the value for every other type.
    float GetValueRaw() const { return m_Type == kKeyOrButton ? m_RawValue : m_Value; }
    float GetValue() const { return m_Value; }
    float GetRawValueField() const { return m_RawValue; }
    void SetValue(float value) { m_Value = value; }
    void SetRawValue(float value) { m_RawValue = value; }
    void ResetValue() { m_Value = m_RawValue = 0.0f; }

    // How the screen selector shows one direction of the control.
    NorvoStr GetDescriptiveName(bool negative) const;

    const NorvoStr& GetName() const { return m_Name; }
    void SetName(const NorvoStr& name);
    std::uint32_t GetNameHash() const { return m_NameHash; }
    // Hash first, then length and bytes.
    bool HasName(std::uint32_t hash, const char* name, size_t length) const;

    const NorvoStr& GetDescriptiveName() const { return m_DescriptiveName; }
    const NorvoStr& GetDescriptiveNegativeName() const { return m_DescriptiveNegativeName; }
    void SetDescriptiveName(const NorvoStr& name) { m_DescriptiveName = name; }
    void SetDescriptiveNegativeName(const NorvoStr& name) { m_DescriptiveNegativeName = name; }

    int GetPositiveButton() const { return m_PositiveButton; }
    int GetNegativeButton() const { return m_NegativeButton; }
    int GetAltPositiveButton() const { return m_AltPositiveButton; }
    int GetAltNegativeButton() const { return m_AltNegativeButton; }
    void SetPositiveButton(int key) { m_PositiveButton = key; }
    void SetNegativeButton(int key) { m_NegativeButton = key; }
    void SetAltPositiveButton(int key) { m_AltPositiveButton = key; }
    void SetAltNegativeButton(int key) { m_AltNegativeButton = key; }

    int GetJoystickNumber() const { return m_JoyNum; }
    void SetJoystickNumber(int joystick) { m_JoyNum = joystick; }
    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    int GetAxis() const { return m_Axis; }
    void SetAxis(int axis) { m_Axis = axis; }
    float GetGravity() const { return m_Gravity; }
    void SetGravity(float gravity) { m_Gravity = gravity; }
    float GetDeadZone() const { return m_Dead; }
    void SetDeadZone(float dead) { m_Dead = dead; }
    float GetSensitivity() const { return m_Sensitivity; }
    void SetSensitivity(float sensitivity) { m_Sensitivity = sensitivity; }
    bool GetSnap() const { return m_Snap; }
    void SetSnap(bool snap) { m_Snap = snap; }
    bool GetInvert() const { return m_Invert; }
    void SetInvert(bool invert) { m_Invert = invert; }

private:
    // Stored as a key name; a safe read without the field keeps the key.
    template<class TransferFunction>
    void TransferKey(TransferFunction& transfer, int& key, const char* name);
    void UpdateKeyAxis(const InputManager& input, float deltaTime);

    NorvoStr m_Name;
    std::uint32_t m_NameHash;
    NorvoStr m_DescriptiveName;
    NorvoStr m_DescriptiveNegativeName;
    int m_PositiveButton;
    int m_NegativeButton;
    int m_AltPositiveButton;
    int m_AltNegativeButton;
    int m_JoyNum;
    int m_Type;
    float m_Value;
    float m_RawValue;
    int m_Axis;
    float m_Gravity;
    float m_Dead;
    float m_Sensitivity;
    bool m_Snap;
    bool m_Invert;
};

#include "Runtime/Input/KeyNames.h"

namespace input_detail
{
    const TransferMetaFlags kAxisFieldFlags = TransferMetaFlags(0x800);
}

template<class TransferFunction>
void InputAxis::TransferKey(TransferFunction& transfer, int& key, const char* name)
{
    NorvoStr keyName;
    if (!transfer.IsReading())
        keyName = KeyToString(key);
    transfer.Transfer(keyName, name, input_detail::kAxisFieldFlags);
    if (transfer.IsReading() && transfer.DidReadLastProperty())
        key = StringToKey(keyName.c_str());
}

template<class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Name);
    // Also the only work of the reference remap pass.
    SetName(m_Name);
    transfer.Transfer(m_DescriptiveName, "descriptiveName");
    transfer.Transfer(m_DescriptiveNegativeName, "descriptiveNegativeName");
    TransferKey(transfer, m_NegativeButton, "negativeButton");
    TransferKey(transfer, m_PositiveButton, "positiveButton");
    TransferKey(transfer, m_AltNegativeButton, "altNegativeButton");
    TransferKey(transfer, m_AltPositiveButton, "altPositiveButton");
    transfer.Transfer(m_Gravity, "gravity");
    transfer.Transfer(m_Dead, "dead");
    transfer.Transfer(m_Sensitivity, "sensitivity", input_detail::kAxisFieldFlags);
    transfer.Transfer(m_Snap, "snap");
    transfer.Transfer(m_Invert, "invert");
    transfer.Align();
    transfer.Transfer(m_Type, "type", input_detail::kAxisFieldFlags);
    transfer.Transfer(m_Axis, "axis");
    transfer.Transfer(m_JoyNum, "joyNum");
}
