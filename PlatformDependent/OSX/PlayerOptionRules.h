#pragma once
// The options the player takes, and the check of its command line against
// them: an argument it does not take is named once at the start and the
// player goes on (an option it does not have is left to the game's scripts,
// which read their own through Application.GetValueForARGV). "-help" prints
// the options and ends the process with exit code 0.
#include "Runtime/Utilities/OptionCheck.h"
#include <vector>

const std::vector<OptionRule>& PlayerOptionRules();

// Logs a line for each argument not taken; with -help, prints the options
// and exits. Call once the log file is set up.
void CheckPlayerArguments();
