#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/FNVHash.h"
#include <cstring>

InputAxis::InputAxis() : InputAxis(NorvoStr()) {}

InputAxis::InputAxis(const NorvoStr& name)
    : m_NameHash(0),
      m_PositiveButton(0),
      m_NegativeButton(0),
      m_AltPositiveButton(0),
      m_AltNegativeButton(0),
      m_JoyNum(0),
      m_Type(kKeyOrButton),
      m_Value(0.0f),
      m_RawValue(0.0f),
      m_Axis(0),
      m_Gravity(0.0f),
      m_Dead(0.001f),
      m_Sensitivity(0.1f),
      m_Snap(false),
      m_Invert(false)
{
    SetName(name);
}

void InputAxis::SetName(const NorvoStr& name)
{
    if (&name != &m_Name)
        m_Name = name;
    m_NameHash = FNVHash(m_Name.c_str());
}

bool InputAxis::HasName(std::uint32_t hash, const char* name, size_t length) const
{
    return m_NameHash == hash && m_Name.size() == length && std::memcmp(m_Name.data(), name, length) == 0;
}

void InputAxis::MakeAnalogKey(int positive, int negative, int altPositive, int altNegative)
{
    m_PositiveButton = positive;
    m_NegativeButton = negative;
    m_AltPositiveButton = altPositive;
    m_AltNegativeButton = altNegative;
    m_Type = kKeyOrButton;
    m_Sensitivity = 3.0f;
    m_Gravity = 3.0f;
    m_Snap = true;
}

void InputAxis::MakeButton(int positive, int altPositive)
{
    m_PositiveButton = positive;
    m_AltPositiveButton = altPositive;
    m_NegativeButton = 0;
    m_AltNegativeButton = 0;
    m_Type = kKeyOrButton;
    m_Sensitivity = 1000.0f;
    m_Gravity = 1000.0f;
    m_Snap = false;
}

void InputAxis::MakeMouse(int axis)
{
    m_Type = kMouseMovement;
    m_Axis = axis;
    m_Dead = 0.0f;
    m_Sensitivity = 0.1f;
}

void InputAxis::MakeJoystick(int axis)
{
    m_Type = kJoystickAxis;
    m_Axis = axis;
    m_Sensitivity = 1.0f;
    m_Dead = 0.19f;
    m_Gravity = 0.0f;
    m_Snap = false;
    m_Invert = false;
}

void InputAxis::DoGravity(float deltaTime)
{
    if (m_Gravity == 0.0f)
        return;
    if (m_Value > 0.0f)
    {
        m_Value -= m_Gravity * deltaTime;
        if (m_Value < 0.0f)
            m_Value = 0.0f;
    }
    else if (m_Value < 0.0f)
    {
        m_Value += m_Gravity * deltaTime;
        if (m_Value > 0.0f)
            m_Value = 0.0f;
    }
}

void InputAxis::UpdateKeyAxis(const InputManager& input, float deltaTime)
{
    m_RawValue = 0.0f;
    const bool positive = input.IsKeyActive(m_PositiveButton) || input.IsKeyActive(m_AltPositiveButton);
    const bool negative = input.IsKeyActive(m_NegativeButton) || input.IsKeyActive(m_AltNegativeButton);
    if (positive && negative)
        return;
    if (positive)
    {
        if (m_Snap && m_Value < 0.0f)
            m_Value = 0.0f;
        else
        {
            m_Value += m_Sensitivity * deltaTime;
            if (m_Value < 0.0f)
                m_Value += m_Gravity * deltaTime;
        }
        if (m_Value >= 1.0f)
            m_Value = 1.0f;
        m_RawValue = 1.0f;
    }
    else if (negative)
    {
        if (m_Snap && m_Value > 0.0f)
            m_Value = 0.0f;
        else
        {
            m_Value -= m_Sensitivity * deltaTime;
            if (m_Value > 0.0f)
                m_Value -= m_Gravity * deltaTime;
        }
        if (m_Value <= -1.0f)
            m_Value = -1.0f;
        m_RawValue = -1.0f;
    }
    else
        DoGravity(deltaTime);
}

void InputAxis::Update()
{
    const InputManager& input = GetInputManager();
    if (m_Invert)
        m_Value = -m_Value;

    switch (m_Type)
    {
        case kJoystickAxis:
        {
            m_RawValue = input.GetJoystickPosition(m_JoyNum, m_Axis);
            const float x = m_RawValue * m_Sensitivity;
            if (x > 1.0f)
                m_Value = 1.0f;
            else if (x < -1.0f)
                m_Value = -1.0f;
            else if (-m_Dead < x && x < m_Dead)
                m_Value = 0.0f;
            else if (x > 0.0f)
                m_Value = (x - m_Dead) / (1.0f - m_Dead);
            else
                m_Value = -((-x - m_Dead) / (1.0f - m_Dead));
            break;
        }
        case kMouseMovement:
        {
            const InputManager::MouseDelta& delta = input.GetMouseDelta();
            float movement;
            switch (m_Axis)
            {
                case 0: movement = delta.x; break;
                case 1: movement = delta.y; break;
                case 3: movement = delta.scrollX; break;
                default: movement = delta.scrollY; break;
            }
            m_RawValue = movement;
            m_Value = movement * m_Sensitivity;
            break;
        }
        case kKeyOrButton:
            UpdateKeyAxis(input, GetTimeManager().GetDeltaTime());
            break;
        default:
            break;
    }

    if (m_Invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

NorvoStr InputAxis::GetDescriptiveName(bool negative) const
{
    if (negative)
    {
        if (!m_DescriptiveNegativeName.empty())
            return m_DescriptiveNegativeName;
        if (!m_DescriptiveName.empty())
            return m_DescriptiveName + " (-)";
        return m_Name + " (-)";
    }
    if (!m_DescriptiveName.empty())
    {
        if (m_NegativeButton == 0 || !m_DescriptiveNegativeName.empty())
            return m_DescriptiveName;
        return m_DescriptiveName + " (+)";
    }
    if (m_NegativeButton == 0)
        return m_Name;
    return m_Name + " (+)";
}
