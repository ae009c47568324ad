#pragma once
// The platform data is built for, as stored in files. Only the numbers are
// part of the format; -2 means no particular target (what the player writes).
#include <cstdint>

enum BuildTargetPlatform : std::int32_t
{
    kBuildNoTargetPlatform = -2
};

// The target a writer writes for; class code may consult it.
struct BuildTargetSelection
{
    BuildTargetPlatform platform;
    std::int32_t subTarget;

    static BuildTargetSelection NoTarget() { return BuildTargetSelection{kBuildNoTargetPlatform, 0}; }
};

// What the build pipeline hands writers; the player has nothing to say in them.
struct BuildUsageTag
{
};

struct GlobalBuildData
{
};
