#pragma once
// Compares the records the player's start-up left with what the map says of
// them: a record or field the map says a unit installs must be filled, one
// marked "built in" may be either, and one of the pending list either. Every
// record read here needs its row, with the same fields, and every row its
// record.
#include "PlatformDependent/OSX/StartupProbe/HookMapTable.h"
#include "PlatformDependent/OSX/StartupProbe/InstalledRecords.h"
#include <string>
#include <vector>

namespace startupprobe
{
    struct SeamCheckResult
    {
        // One line per record or field: "filled", "built in" or "pending".
        std::vector<std::string> lines;
        // Each names the record or field and what is wrong.
        std::vector<std::string> problems;
    };

    SeamCheckResult CheckInstalledAgainstMap(const std::vector<InstalledRecord>& installed,
                                             const std::vector<MappedRecord>& mapped,
                                             const std::vector<std::string>& pending);
}
