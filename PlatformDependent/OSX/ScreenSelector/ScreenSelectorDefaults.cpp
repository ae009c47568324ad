/*
 * Reads numeric user defaults with a fallback for missing or non-numeric values, and registers the
 * start values that the dialog falls back on. The keys are those the screen selector saves under.
 */
#include "PlatformDependent/OSX/ScreenSelector/ScreenSelectorDefaults.h"
#include "Platform/Foundation/UserDefaults.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "PlatformDependent/OSX/ScreenSelector/ScreenSelector.h"
#include "Runtime/Misc/PlayerSettings.h"
#include <climits>

bool ReadDefaultsBoolean(const std::string& key)
{
    PreferenceValue value;
    if (!PlayerPrefs::GetUserDefaults().Get(key, value))
        return false;
    // A flag may be held as an integer or a floating-point number, and any non-zero value counts
    // as true.
    if (value.IsInteger())
        return value.GetInteger() != 0;
    return value.IsFloatingPoint() && value.GetDouble() != 0.0;
}

int ReadDefaultsInteger(const std::string& key)
{
    PreferenceValue value;
    if (!PlayerPrefs::GetUserDefaults().Get(key, value))
        return 0;
    long long number = 0;
    if (value.IsInteger())
        number = value.GetInteger();
    else if (value.IsFloatingPoint())
        number = (long long)value.GetDouble();
    // Limits the value instead of letting the cast wrap: 5000000000 becomes INT_MAX.
    if (number < INT_MIN || number > INT_MAX)
        return number < 0 ? INT_MIN : INT_MAX;
    return int(number);
}

void RegisterScreenSelectorDefaults(const PlayerSettings& settings, int currentQualityLevel)
{
    PreferenceDictionary defaults;
    defaults[kScreenSelectorWidthKey] = PreferenceValue::Int(settings.defaultScreenWidth);
    defaults[kScreenSelectorHeightKey] = PreferenceValue::Int(settings.defaultScreenHeight);
    defaults[kScreenSelectorFullscreenKey] = PreferenceValue::Int(settings.defaultIsFullScreen ? 1 : 0);
    defaults[kScreenSelectorQualityKey] = PreferenceValue::Int(currentQualityLevel);
    // Setting 1 registers the Alt option as off and setting 2 as on, until the user saves a choice
    // of their own.
    defaults[kScreenSelectorPressAltKey] = PreferenceValue::Boolean(settings.displayResolutionDialog != 1);
    PlayerPrefs::GetUserDefaults().RegisterDefaults(defaults);
}
