#pragma once
// The hook tables of docs/HOOKS.md as the start-up check reads them: one
// row per hook slot ("## Hook slots") and per setter hook ("## Setter
// hooks"), each with its fields and what installs it. The same rules as
// scripts/check-hook-map.sh: a record or field is installed by the units the
// row names, "built in: <why>" (its neutral or starting record is the sound
// behaviour here) or "pending" (PendingInstalls.h).
#include <string>
#include <vector>

namespace startupprobe
{
    enum class InstallMark
    {
        kInstalled,
        kBuiltIn,
        kPending
    };

    struct MappedField
    {
        std::string name;
        // kInstalled: by the units of the row.
        InstallMark mark = InstallMark::kInstalled;
        std::string reason;
    };

    struct MappedRecord
    {
        std::string name;
        InstallMark mark = InstallMark::kInstalled;
        // The row's last cell: the installing units, or the built-in reason.
        std::string installedBy;
        // Empty for a record of one function or one interface ("-").
        std::vector<MappedField> fields;
    };

    // False, with the file or the row that is wrong in error, when the file
    // cannot be read, a table is missing or a row is malformed.
    bool ReadHookMap(const std::string& path, std::vector<MappedRecord>& records, std::string& error);
    // One row's cells after the name: the fields and the installers.
    bool ParseMappedRecord(const std::string& name, const std::string& fields, const std::string& installedBy,
                           MappedRecord& record, std::string& error);
}
