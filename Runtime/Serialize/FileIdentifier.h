#pragma once
// One entry of a serialized file's list of other files its references point
// into. The type and the GUID are kept as stored; loading uses the path.
#include "Runtime/Utilities/NorvoGUID.h"
#include <cstdint>
#include <string>

struct FileIdentifier
{
    std::string pathName;
    std::int32_t type = 0;
    NorvoGUID guid;
};
