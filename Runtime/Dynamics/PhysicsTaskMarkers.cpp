/*
 * Hands out one profiler marker per task name from a fixed table that is searched and extended
 * under a mutex; entries are never moved or removed, so a returned pointer stays valid and can be
 * used without the lock.
 */
#include "Runtime/Dynamics/PhysicsTaskMarkers.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Threads/Mutex.h"
#include <cstring>

namespace
{
    const char kPhysicsTaskMarkerPrefix[] = "PhysX.";
    constexpr size_t kPrefixLength = sizeof(kPhysicsTaskMarkerPrefix) - 1;
    constexpr size_t kMaxTaskNameLength = 127;
    // The layer's tasks have a handful of fixed names; the bound only guards
    // against a name built per task.
    constexpr size_t kMaxTaskMarkers = 64;

    struct TaskMarker
    {
        char name[kPrefixLength + kMaxTaskNameLength + 1];
        ProfilerInformation information{name, kGroupPhysics, false};
    };

    TaskMarker gTaskMarkers[kMaxTaskMarkers];
    size_t gTaskMarkerCount = 0;
    Mutex gTaskMarkerMutex;
}

ProfilerInformation* PhysicsTaskMarker(const char* taskName)
{
    if (taskName == nullptr)
        return nullptr;
    const size_t length = strnlen(taskName, kMaxTaskNameLength);
    Mutex::AutoLock lock(gTaskMarkerMutex);
    for (size_t i = 0; i < gTaskMarkerCount; ++i)
    {
        const char* known = gTaskMarkers[i].name + kPrefixLength;
        // The second test rejects longer names that merely begin the same way: "Scene.simulat"
        // matches 13 characters of a stored "Scene.simulate", but the next stored character is 'e'
        // and not the terminator.
        if (std::strncmp(known, taskName, length) == 0 && known[length] == '\0')
            return &gTaskMarkers[i].information;
    }
    if (gTaskMarkerCount == kMaxTaskMarkers)
        return nullptr;
    TaskMarker& marker = gTaskMarkers[gTaskMarkerCount++];
    std::memcpy(marker.name, kPhysicsTaskMarkerPrefix, kPrefixLength);
    std::memcpy(marker.name + kPrefixLength, taskName, length);
    marker.name[kPrefixLength + length] = '\0';
    return &marker.information;
}
