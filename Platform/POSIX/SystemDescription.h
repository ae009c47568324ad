#pragma once
// Texts describing the machine the player runs on.
#include <string>

namespace systeminfo
{
    std::string GetOperatingSystem();
    std::string GetDeviceModel();
    std::string GetDeviceName();
}
