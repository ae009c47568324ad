/*
 * Reads and writes user-wide text settings through a store object made anew for each call, so
 * nothing is cached here. The boolean functions go through the text ones.
 */
#include "Runtime/Utilities/GlobalPreferences.h"
#include "Platform/Foundation/PreferencesStore.h"

const char* const kPrefsAppID = "com.norvo3d.Norvo";

namespace
{
    PreferencesStore GlobalStore() { return PreferencesStore(kPrefsAppID); }
}

std::string GetGlobalPreference(const char* key)
{
    std::string value;
    // A null key is treated as the empty key. The value stays empty if the store does not fill it.
    GlobalStore().GetString(key != nullptr ? key : "", value);
    return value;
}

bool GetGlobalBoolPreference(const char* key, bool defaultValue)
{
    const std::string value = GetGlobalPreference(key);
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    return defaultValue;
}

void SetGlobalPreference(const char* key, const std::string& value)
{
    GlobalStore().SetString(key != nullptr ? key : "", value);
}

void SetGlobalBoolPreference(const char* key, bool value)
{
    SetGlobalPreference(key, value ? "yes" : "no");
}
