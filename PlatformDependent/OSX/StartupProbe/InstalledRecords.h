#pragma once
// Every hook slot and setter hook of the map, read as the player left it:
// whether the record is there and, for a record of several functions, which
// of them. Each struct record lists all its fields; a static_assert on the
// record's size fails the build when a field is added without its line here.
#include <string>
#include <vector>

namespace startupprobe
{
    struct InstalledField
    {
        const char* name;
        // Set, and not the field of the record the slot starts with.
        bool filled;
    };

    struct InstalledRecord
    {
        std::string name;
        // False for a record this check cannot read; its map row must say
        // "built in".
        bool readable = true;
        // Another function or interface than the one the slot starts with
        // is there; for a struct, any field differs from its starting one.
        bool filled = false;
        // Empty for a record of one function or one interface.
        std::vector<InstalledField> fields;
    };

    // Main thread, between the player's start-up and its shutdown.
    std::vector<InstalledRecord> ReadInstalledRecords();
}
