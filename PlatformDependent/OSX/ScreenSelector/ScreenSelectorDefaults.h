#pragma once
// The screen selector's direct reads of the user defaults (registered
// defaults included), and the defaults it registers at start.
#include <string>

class PlayerSettings;

// False when absent or not a number.
bool ReadDefaultsBoolean(const std::string& key);
// 0 when absent or not a number.
int ReadDefaultsInteger(const std::string& key);

void RegisterScreenSelectorDefaults(const PlayerSettings& settings, int currentQualityLevel);
