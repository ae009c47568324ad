#pragma once
// The options the test host takes, and the check of its command line against
// them: an argument it does not take, a share that is no share, or a share
// with nothing to share out ends the host with exit code 2 and a line that
// names it; "-help" prints the options and ends with exit code 0.
#include "Runtime/Utilities/OptionCheck.h"
#include <vector>

const std::vector<OptionRule>& NativeTestHostOptionRules();

// Call after SetupArgv; returns only when the command line is one to run.
void CheckNativeTestHostArguments();
