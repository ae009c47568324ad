/*
 * Builds its texts from uname and gethostname, falling back to a fixed name or an empty string
 * when the call fails.
 */
#include "Platform/POSIX/SystemDescription.h"
#include <sys/utsname.h>
#include <unistd.h>

namespace systeminfo
{
    std::string GetOperatingSystem()
    {
        utsname u;
        if (uname(&u) != 0)
            return "Linux";
        return std::string(u.sysname) + " " + u.release;
    }

    std::string GetDeviceModel()
    {
        utsname u;
        return uname(&u) == 0 ? std::string(u.machine) : std::string();
    }

    std::string GetDeviceName()
    {
        // The last byte stays zero, so the name is terminated even at 255 bytes.
        char name[256] = {};
        if (gethostname(name, sizeof(name) - 1) != 0)
            return std::string();
        return name;
    }
}
