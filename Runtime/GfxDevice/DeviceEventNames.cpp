/*
 * Stores each different name once, under a lock, in a set that only grows, and hands out the
 * address of the stored text.
 */
#include "Runtime/GfxDevice/DeviceEventNames.h"
#include <mutex>
#include <unordered_set>

namespace
{
    std::mutex gNamesLock;

    // A set's elements stay where they are when it grows.
    std::unordered_set<std::string>& Names()
    {
        // Never deleted, so no destructor at exit can free a name that another thread still reads.
        static std::unordered_set<std::string>* names = new std::unordered_set<std::string>();
        return *names;
    }
}

const char* LastingDeviceEventName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(gNamesLock);
    std::unordered_set<std::string>& names = Names();
    auto found = names.find(name);
    if (found != names.end())
        return found->c_str();
    if (names.size() >= kMaxLastingDeviceEventNames)
        return kUnlistedDeviceEventName;
    return names.insert(name).first->c_str();
}
