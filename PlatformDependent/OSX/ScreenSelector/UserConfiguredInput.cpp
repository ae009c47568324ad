/*
 * Saves redefined input axes as string preferences and puts them back into the input manager's
 * axes. Each preference name is a prefix joined to the axis name, so loading and storing must use
 * the same prefixes, and an axis that is renamed no longer finds its values. Keys travel as names
 * and joystick settings as decimal text.
 */
#include "PlatformDependent/OSX/ScreenSelector/UserConfiguredInput.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Utilities/Word.h"

// The axis name follows with nothing between: for an axis Fire1 this gives "__Input Key PosFire1",
// while the joystick prefixes bring their own space. Changing a prefix orphans the values already
// saved.
const char* const kInputKeyPosPrefix = "__Input Key Pos";
const char* const kInputKeyNegPrefix = "__Input Key Neg";
const char* const kInputKeyAltPosPrefix = "__Input Key Alt Pos";
const char* const kInputKeyAltNegPrefix = "__Input Key Alt Neg";
const char* const kInputJoystickNumberPrefix = "__Input Joystick Number ";
const char* const kInputJoystickAxisPrefix = "__Input Joystick Axis ";

namespace
{
    std::string StoredText(const char* prefix, const InputAxis& axis)
    {
        return PlayerPrefs::GetString(core::string(prefix) + axis.GetName().c_str(), core::string()).c_str();
    }

    void StoreText(const char* prefix, const InputAxis& axis, const std::string& value)
    {
        PlayerPrefs::SetString(core::string(prefix) + axis.GetName().c_str(), core::string(value.c_str()));
    }

    // A stored key replaces the slot only when its name is in the table.
    void ApplyStoredKey(const char* prefix, InputAxis& axis, void (InputAxis::*set)(int))
    {
        // Zero stands for no key here, so a stored name that yields zero keeps the axis's present
        // key.
        const int key = StringToKey(StoredText(prefix, axis).c_str());
        if (key != 0)
            (axis.*set)(key);
    }

    void ApplyStoredNumber(const char* prefix, InputAxis& axis, void (InputAxis::*set)(int))
    {
        const std::string text = StoredText(prefix, axis);
        // Checked before converting, so text such as "abc" is not turned into a number and set.
        if (IsStringNumber(text))
            (axis.*set)(StringToInt(text));
    }
}

void LoadUserConfiguredInput(InputManager& input)
{
    for (InputAxis& axis : input.GetAxes())
    {
        // Only the settings that fit the axis's type are read; an axis of another type is left as
        // it is.
        if (axis.GetType() == InputAxis::kJoystickAxis)
        {
            ApplyStoredNumber(kInputJoystickNumberPrefix, axis, &InputAxis::SetJoystickNumber);
            ApplyStoredNumber(kInputJoystickAxisPrefix, axis, &InputAxis::SetAxis);
        }
        else if (axis.GetType() == InputAxis::kKeyOrButton)
        {
            ApplyStoredKey(kInputKeyPosPrefix, axis, &InputAxis::SetPositiveButton);
            ApplyStoredKey(kInputKeyNegPrefix, axis, &InputAxis::SetNegativeButton);
            ApplyStoredKey(kInputKeyAltPosPrefix, axis, &InputAxis::SetAltPositiveButton);
            ApplyStoredKey(kInputKeyAltNegPrefix, axis, &InputAxis::SetAltNegativeButton);
        }
    }
}

void LoadUserConfiguredInput()
{
    if (InputManager* input = GetInputManagerPtr())
        LoadUserConfiguredInput(*input);
}

void StoreUserConfiguredKeys(const InputAxis& axis)
{
    StoreText(kInputKeyPosPrefix, axis, KeyToString(axis.GetPositiveButton()));
    StoreText(kInputKeyNegPrefix, axis, KeyToString(axis.GetNegativeButton()));
    StoreText(kInputKeyAltPosPrefix, axis, KeyToString(axis.GetAltPositiveButton()));
    StoreText(kInputKeyAltNegPrefix, axis, KeyToString(axis.GetAltNegativeButton()));
}

void StoreUserConfiguredJoystickAxis(const InputAxis& axis)
{
    StoreText(kInputJoystickNumberPrefix, axis, Format("%d", axis.GetJoystickNumber()));
    StoreText(kInputJoystickAxisPrefix, axis, Format("%d", axis.GetAxis()));
}
