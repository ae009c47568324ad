#include "PlatformDependent/OSX/ScreenOptions.h"
#include "Runtime/Utilities/OptionCheck.h"
#include "Runtime/Misc/UTF8.h"
#include "Platform/Foundation/UserDefaults.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <climits>
#include <cstring>

namespace
{
    struct ScreenOption
    {
        const char* option;
        const char* preferenceKey;
        int minimum;
        // What a message calls the value; null for an option that takes any.
        const char* what;
        bool isSize;
    };

    const char* const kWidthKey = "Screenmanager Resolution Width";
    const char* const kHeightKey = "Screenmanager Resolution Height";

    const ScreenOption kScreenOptions[] = {
        {"screen-fullscreen", "Screenmanager Is Fullscreen mode", INT_MIN, nullptr, false},
        {"screen-width", kWidthKey, 300, "width", true},
        {"screen-height", kHeightKey, 200, "height", true},
        {"screen-quality", "NorvoGraphicsQuality", 1, "quality level", false}};

    // The back buffer is a render target of the device: a window larger
    // than its largest one cannot be drawn. 0 when no device tells.
    int LargestScreenSize()
    {
        return GetGraphicsCaps().maxRenderTextureSize;
    }

    // A size stored by an earlier run that the device cannot give would
    // keep every later window from opening; the game's default size is
    // taken instead.
    void ForgetStoredSizeBeyond(int largest)
    {
        if (!PlayerPrefs::HasKey(kWidthKey) && !PlayerPrefs::HasKey(kHeightKey))
            return;
        const int width = PlayerPrefs::GetInt(kWidthKey, 1);
        const int height = PlayerPrefs::GetInt(kHeightKey, 1);
        const bool tooLarge = largest > 0 && (width > largest || height > largest);
        if (!tooLarge && width > 0 && height > 0)
            return;
        const std::string file = PlayerPrefs::GetUserDefaults().GetStore().GetFilePath();
        if (tooLarge)
            printf_console(
                "Ignoring the stored window size %d x %d (%s): larger than %d, the largest the graphics device "
                "draws; the game's default size is used\n",
                width, height, file.c_str(), largest);
        else
            printf_console("Ignoring the stored window size %d x %d (%s): no window has that size; the game's default "
                           "size is used\n",
                           width, height, file.c_str());
        PlayerPrefs::DeleteKey(kWidthKey);
        PlayerPrefs::DeleteKey(kHeightKey);
    }

    // The highest quality level the game has; -1 when no settings tell.
    int HighestQualityLevel()
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        return quality != nullptr && !quality->GetQualitySettings().empty()
                   ? int(quality->GetQualitySettings().size()) - 1
                   : -1;
    }

    void ApplyOption(const ScreenOption& option, int largest)
    {
        if (!HasARGV(option.option))
            return;
        // A negative number after a size reads as an option of its own; it
        // is named all the same. The full-screen switch keeps any value.
        const std::string value = option.what != nullptr ? GetValueTextForARGV(option.option)
                                                         : GetFirstValueForARGV(option.option);
        if (value.empty())
        {
            printf_console("Ignoring -%s: it has no value\n", option.option);
            return;
        }
        // A mode, a size or a level is a whole number: "600.5" is refused, not cut to 600.
        int number = 0;
        const bool whole = ParseWholeNumber(value, number);
        const std::string shown = ShownArgument(value);
        // Digits beyond the range of a whole number are a size too large,
        // not one too small.
        const size_t digitsFrom = value[0] == '+' ? 1 : 0;
        const bool beyondRange = !whole && value.size() > digitsFrom &&
                                 value.find_first_not_of("0123456789", digitsFrom) == std::string::npos;
        if (beyondRange && option.isSize && largest > 0)
            printf_console("Ignoring -%s %s: larger than %d, the largest the graphics device draws\n", option.option,
                           shown.c_str(), largest);
        else if (beyondRange && option.what != nullptr)
            printf_console("Ignoring -%s %s: larger than %d, the largest whole number the %s may be\n", option.option,
                           shown.c_str(), INT_MAX, option.what);
        else if (!whole && option.what == nullptr)
            printf_console("Ignoring -%s %s: the full-screen mode is a whole number (0 for a window, 1 for full "
                           "screen)\n",
                           option.option, shown.c_str());
        else if (!whole || number < option.minimum)
            printf_console("Ignoring -%s %s: the %s is a whole number of at least %d\n", option.option, shown.c_str(),
                           option.what, option.minimum);
        else if (option.isSize && largest > 0 && number > largest)
            printf_console("Ignoring -%s %s: larger than %d, the largest the graphics device draws\n", option.option,
                           shown.c_str(), largest);
        else if (std::strcmp(option.preferenceKey, QualitySettings::kPreferenceKey) == 0 &&
                 HighestQualityLevel() >= 0 && number > HighestQualityLevel())
            printf_console("Ignoring -%s %s: the game's quality levels go up to %d\n", option.option, shown.c_str(),
                           HighestQualityLevel());
        else
            PlayerPrefs::SetInt(option.preferenceKey, number);
    }
}

void ApplyScreenOptionsToPreferences()
{
    const int largest = LargestScreenSize();
    ForgetStoredSizeBeyond(largest);
    for (const ScreenOption& option : kScreenOptions)
        ApplyOption(option, largest);
}

void NameScreenOptionsOfNoWindow()
{
    for (const ScreenOption& option : kScreenOptions)
        if (HasARGV(option.option))
            printf_console("Ignoring -%s: a batch run has no window and stores no screen option\n", option.option);
}
