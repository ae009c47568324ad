#pragma once
// A file the probe's command line names, for its suites.
#include <string>

namespace startupprobe
{
    // The value of -<option> as a path: the player has entered its own
    // folder by the time the suites run, so a relative path is taken from the
    // folder the probe was launched in. Empty when the option is absent.
    std::string ProbeOptionPath(const char* option);
}
