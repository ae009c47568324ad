#pragma once
// Fixed facts about the platform this player is built for, and conversions
// between the engine's system-language numbers, language codes and names.
// The platform layer's own queries (processor, memory, the user's language)
// use the same numbers.

enum RuntimePlatform
{
    kRuntimePlatformOSXEditor = 0,
    kRuntimePlatformThisPlayer = 1,
    kRuntimePlatformWindowsPlayer = 2,
    kRuntimePlatformLinuxPlayer = 13,
};

enum SystemLanguage
{
    kSystemLanguageSerboCroatian = 31,
    kSystemLanguageChineseSimplified = 40,
    kSystemLanguageChineseTraditional = 41,
    kSystemLanguageUnknown = 42,
};

namespace systeminfo
{
    int GetRuntimePlatform();
    const char* GetRuntimePlatformString();
    // "Unknown" for numbers without a platform.
    const char* GetRuntimePlatformString(int platform);
    bool IsPlatformStandalone(int platform);
    bool IsPlatformWebPlayer(int platform);

    bool SupportsAccelerometer();
    bool SupportsLocationService();
    bool SupportsVibration();

    // The first known two-letter code found anywhere in the text, in a fixed
    // order; case-sensitive. kSystemLanguageUnknown when none occurs.
    int ISOToSystemLanguage(const char* code);
    // Empty for the two scripts of Chinese, unknown and out-of-range numbers.
    const char* GetSystemLanguageCulture(int language);
    const char* GetSystemLanguageString(int language);
}
