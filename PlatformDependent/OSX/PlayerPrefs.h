#pragma once
// The game's own preferences, kept in the game's user defaults. Every
// key has its at signs turned into underscores, so "a@b" and "a_b" are one
// entry. A value is seen only by the getter of its kind; a boolean stored by
// the platform reads as the integer 0 or 1. Keys that are not valid UTF-8 are
// never stored (setters return false, getters give the default). A damaged
// preferences file is kept aside with one line in the log (PreferencesStore.h).
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Hook.h"
#include <string>

class UserDefaults;

// The game's own domain, from its settings: "" before they are loaded, or
// where the executable's own domain is the game's (a bundle's identifier).
// Installed by the player's start-up. The first preference used once it
// names one opens that domain for the rest of the run; on the game's first
// run there (no file yet), it starts from the keys of the domain every game
// shared before (the executable's), which keeps them for the others.
using PlayerPrefsDomainSource = std::string (*)();
extern HookSlot<PlayerPrefsDomainSource> gPlayerPrefsDomainHook;

class PlayerPrefs
{
public:
    static bool SetInt(const core::string& key, int value);
    static bool SetFloat(const core::string& key, float value);
    static bool SetString(const core::string& key, const core::string& value);
    // The default when the key is absent, holds no integer, or holds one
    // beyond 32 bits.
    static int GetInt(const core::string& key, int defaultValue = 0);
    static float GetFloat(const core::string& key, float defaultValue = 0.0f);
    static core::string GetString(const core::string& key, const core::string& defaultValue = core::string());
    // Any kind, registered defaults included.
    static bool HasKey(const core::string& key);
    static void DeleteKey(const core::string& key);
    // Every visible key is removed from the application's domain; registered
    // defaults stay.
    static void DeleteAll();
    // Writes pending changes out now (they are also written at exit), merged
    // into what other players of the domain stored meanwhile. False when they
    // could not be written: the first such failure is logged, naming the file.
    static bool Sync();

    // The store itself, for the screen selector's registered defaults and
    // boolean values.
    static UserDefaults& GetUserDefaults();
    // The key as stored.
    static std::string GetPreferencesKey(const core::string& key);

    // The domain of the store ("" = the application's default domain). Tests
    // point it at a domain of their own.
    static void SetDomainForTests(const core::string& domain);
};
