#pragma once
// Text settings that belong to the machine's user rather than to one game,
// shared by every game built with the engine. Booleans are the texts "yes"
// and "no".
#include <string>

// The preferences domain of these settings.
extern const char* const kPrefsAppID;

// The stored text; empty when there is none.
std::string GetGlobalPreference(const char* key);
// True for exactly "yes", false for exactly "no", defaultValue otherwise.
bool GetGlobalBoolPreference(const char* key, bool defaultValue);
// Stored on disk at once; a failed write is not reported.
void SetGlobalPreference(const char* key, const std::string& value);
void SetGlobalBoolPreference(const char* key, bool value);
