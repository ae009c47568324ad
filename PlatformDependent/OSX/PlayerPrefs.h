#pragma once
// The game's own preferences, kept in the application's user defaults.
#include "Runtime/Core/Containers/String.h"

class PlayerPrefs
{
public:
    // The default when the key is absent or holds no integer.
    static int GetInt(const core::string& key, int defaultValue = 0);
    static bool SetInt(const core::string& key, int value);
    static bool HasKey(const core::string& key);
    static void DeleteKey(const core::string& key);
    // Writes the preferences out.
    static void Sync();

    // The domain of the store ("" = the application's default domain). Tests
    // point it at a domain of their own.
    static void SetDomainForTests(const core::string& domain);
};
