#include "Runtime/Misc/SystemInfo.h"
#include <cstring>

namespace
{
    const char* const kRuntimePlatformNames[] = {
        "OSXEditor", "ZEZIvover", "WindowsPlayer", "OSXWebPlayer", "OSXDashboardPlayer", "WindowsWebPlayer",
        nullptr, "WindowsEditor", "iPhonePlayer", "PS3Player", "XenonPlayer", "AndroidPlayer",
        nullptr, "LinuxPlayer", "LinuxWebPlayer", nullptr, "LinuxEditor", "WebGL",
        "MetroPlayerX86", "MetroPlayerX64", "MetroPlayerARM", "WP8Player", "BlackBerryPlayer", "TizenPlayer",
        nullptr, nullptr, nullptr, nullptr, "SamsungTVPlayer", nullptr, "WiiUPlayer", "tvOSPlayer",
    };
    const int kRuntimePlatformCount = sizeof(kRuntimePlatformNames) / sizeof(kRuntimePlatformNames[0]);
    static_assert(kRuntimePlatformCount == 32, "platforms 0 to 31");

    struct LanguageEntry
    {
        const char* code;
        const char* name;
    };

    // Indexed by the system-language number; also the search order of codes,
    // except that Serbo-Croatian is searched as "sr" and Chinese by script.
    const LanguageEntry kLanguages[] = {
        {"af", "Afrikaans"}, {"ar", "Arabic"}, {"eu", "Basque"}, {"be", "Belarusian"}, {"bg", "Bulgarian"},
        {"ca", "Catalan"}, {"zh", "Chinese"}, {"cs", "Czech"}, {"da", "Danish"}, {"nl", "Dutch"},
        {"en", "English"}, {"et", "Estonian"}, {"fo", "Faroese"}, {"fi", "Finnish"}, {"fr", "French"},
        {"de", "German"}, {"el", "Greek"}, {"he", "Hebrew"}, {"hu", "Hungarian"}, {"is", "Icelandic"},
        {"id", "Indonesian"}, {"it", "Italian"}, {"ja", "Japanese"}, {"ko", "Korean"}, {"lv", "Latvian"},
        {"lt", "Lithuanian"}, {"no", "Norwegian"}, {"pl", "Polish"}, {"pt", "Portuguese"}, {"ro", "Romanian"},
        {"ru", "Russian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"}, {"es", "Spanish"},
        {"sv", "Swedish"}, {"th", "Thai"}, {"tr", "Turkish"}, {"uk", "Ukrainian"}, {"vi", "Vietnamese"},
    };
    const int kLanguageCount = sizeof(kLanguages) / sizeof(kLanguages[0]);
    static_assert(kLanguageCount == 40, "languages 0 to 39");
    const int kChineseLanguage = 6;

    bool Contains(const char* text, const char* part)
    {
        return strstr(text, part) != nullptr;
    }
}

namespace systeminfo
{
    int GetRuntimePlatform()
    {
        return kRuntimePlatformThisPlayer;
    }

    const char* GetRuntimePlatformString()
    {
        return GetRuntimePlatformString(GetRuntimePlatform());
    }

    const char* GetRuntimePlatformString(int platform)
    {
        if (platform < 0 || platform >= kRuntimePlatformCount || kRuntimePlatformNames[platform] == nullptr)
            return "Unknown";
        return kRuntimePlatformNames[platform];
    }

    bool IsPlatformStandalone(int platform)
    {
        return platform == 1 || platform == 2 || platform == 13;
    }

    bool IsPlatformWebPlayer(int platform)
    {
        return platform == 3 || platform == 4 || platform == 5;
    }

    bool SupportsAccelerometer() { return false; }
    bool SupportsLocationService() { return false; }
    bool SupportsVibration() { return false; }

    int ISOToSystemLanguage(const char* code)
    {
        if (code == nullptr)
            return kSystemLanguageUnknown;
        for (int language = 0; language < kLanguageCount; ++language)
        {
            const char* searched = language == kSystemLanguageSerboCroatian ? "sr" : kLanguages[language].code;
            if (!Contains(code, searched))
                continue;
            if (language != kChineseLanguage)
                return language;
            if (Contains(code, "hans"))
                return kSystemLanguageChineseSimplified;
            if (Contains(code, "hant"))
                return kSystemLanguageChineseTraditional;
            return kChineseLanguage;
        }
        return kSystemLanguageUnknown;
    }

    const char* GetSystemLanguageCulture(int language)
    {
        return language >= 0 && language < kLanguageCount ? kLanguages[language].code : "";
    }

    const char* GetSystemLanguageString(int language)
    {
        return language >= 0 && language < kLanguageCount ? kLanguages[language].name : "";
    }
}
