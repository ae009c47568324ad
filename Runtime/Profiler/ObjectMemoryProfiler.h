#pragma once
// The object memory report a host asks for: every loaded object with its
// size, why it is loaded and what it references, then the memory no object
// owns (named roots, allocation roots, the executable, the managed heap), as
// a stream of 32-bit words ending in 0xAFAFAFAF.
#include <cstdint>
#include <string>
#include <vector>

class Object;

namespace ObjectMemoryProfiler
{
    enum LoadedReason
    {
        kSceneObject = 0,
        kBuiltinResource = 1,
        kHideAndDontSave = 2,
        kNonPersistent = 5,
        kNonPersistentWithScript = 6,
        kAsset = 8,
        kAssetWithScript = 9,
        kNotAnObject = 10
    };

    // One entry as written after the reference table.
    struct Entry
    {
        int32_t instanceID;
        int32_t size;
        int32_t referenceCount;
        int32_t reason;
        std::string name;
        std::string typeName;
    };

    void TakeMemorySnapshot(std::vector<int32_t>& out);
    int GetLoadedObjectReason(Object* object);
    // The writer: 1, 2, the reference table, the entries, the three fixed
    // entries and the end marker.
    void WriteReport(const std::vector<uint32_t>& references, const std::vector<Entry>& entries, uint32_t executableBytes,
                     int64_t managedUsed, int64_t managedReserved, std::vector<int32_t>& out);
}
