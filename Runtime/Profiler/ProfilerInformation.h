#pragma once
// A named profiler marker, usually a static built at start-up, opened and
// closed around timed work.
#include <cstdint>

// The area a marker's samples are sorted into.
typedef uint16_t ProfilerGroup;
enum ProfilerGroupValues
{
    kGroupRender = 0,
    kGroupScripts = 1,
    kGroupGUI = 2,
    kGroupPhysics = 3,
    kGroupAnimation = 4,
    kGroupAI = 5,
    kGroupAudio = 6,
    kGroupParticles = 7,
    kGroupLighting = 8,
    kGroupNetwork = 9,
    kGroupLoading = 10,
    kGroupOther = 11,
    kGroupGC = 12,
    kGroupWaitForFrame = 13,
    kGroupOverhead = 14,
    kGroupPlayerLoop = 15
};

struct ProfilerInformation
{
    // isWarning: every sample of the marker is reported as a warning.
    ProfilerInformation(const char* name, ProfilerGroup group, bool isWarning = false)
        : name(name), group(group), flags(0), isWarning(isWarning)
    {
    }

    const char* name;
    ProfilerGroup group;
    uint8_t flags;
    bool isWarning;
};
