#include "PlatformDependent/OSX/ScreenOptions.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/Word.h"
#include <climits>

namespace
{
    struct ScreenOption
    {
        const char* option;
        const char* preferenceKey;
        int minimum;
    };

    const ScreenOption kScreenOptions[] = {
        {"screen-fullscreen", "Screenmanager Is Fullscreen mode", INT_MIN},
        {"screen-width", "Screenmanager Resolution Width", 300},
        {"screen-height", "Screenmanager Resolution Height", 200},
        {"screen-quality", "NorvoGraphicsQuality", 1}};
}

void ApplyScreenOptionsToPreferences()
{
    for (const ScreenOption& option : kScreenOptions)
    {
        const std::string value = GetFirstValueForARGV(option.option);
        if (value.empty())
            continue;
        const int number = StringToInt(value);
        if (number >= option.minimum)
            PlayerPrefs::SetInt(option.preferenceKey, number);
    }
}
