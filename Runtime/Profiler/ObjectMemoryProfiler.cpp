/*
 * Builds a memory report as a stream of 32-bit words. TakeMemorySnapshot gathers live objects,
 * named reference groups and allocation roots into one list of entries and hands it to
 * WriteReport, which writes the reference table, the entries, three fixed totals and an end
 * marker. GetLoadedObjectReason supplies the reason code for each live object. Objects must come
 * first and the named groups right after them, because the counts from
 * CalculateAllObjectReferences are indexed in that same order.
 */
#include "Runtime/Profiler/ObjectMemoryProfiler.h"
#include "PlatformDependent/OSX/SystemInfo.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Profiler/ProfilerWordStream.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
    const int32_t kEndMarker = int32_t(0xAFAFAFAFu);
    const int kReportGameObjectClassID = 1;
    const int kReportComponentClassID = 2;
    const int kHideAndDontSaveBit = 32;

    // Clamps to the range of a signed word: 3221225472 bytes become 2147483647 rather than
    // wrapping to a negative size, and a negative value becomes 0.
    int32_t Saturated(int64_t value) { return value < 0 ? 0 : value > INT32_MAX ? INT32_MAX : int32_t(value); }

    // An entry carries no length of its own, so a reader has to take four words and then two texts
    // in exactly this order to find the next entry.
    void WriteEntry(ProfilerWordStream& out, int32_t instanceID, int32_t size, int32_t referenceCount, int32_t reason, const std::string& name,
                    const std::string& typeName)
    {
        out.push_back(instanceID);
        out.push_back(size);
        out.push_back(referenceCount);
        out.push_back(reason);
        WriteString(out, name.c_str());
        WriteString(out, typeName.c_str());
    }
}

namespace ObjectMemoryProfiler
{
    // The first match wins. A hidden object from a built-in resource path is reported as built-in,
    // and a hidden asset as hidden, whether or not it has a scripting wrapper.
    int GetLoadedObjectReason(Object* object)
    {
        const bool persistent = object->IsPersistent();
        if (persistent)
            if (PersistentManager* persistence = GetPersistentManagerPtr())
                if (IsBuiltinResourcePath(persistence->GetPathName(object->GetInstanceID())))
                    return kBuiltinResource;
        if ((object->GetHideFlags() & kHideAndDontSaveBit) != 0)
            return kHideAndDontSave;
        const bool hasWrapper = object->GetCachedScriptingObject() != nullptr;
        if (persistent)
            return hasWrapper ? kAssetWithScript : kAsset;
        if (int(object->GetClassID()) == kReportGameObjectClassID)
            return kSceneObject;
        // A component that has no GameObject falls through to the non-persistent codes below.
        if (object->IsDerivedFrom(kReportComponentClassID) && static_cast<Norvo::Component*>(object)->GetGameObjectPtr() != nullptr)
            return kSceneObject;
        return hasWrapper ? kNonPersistentWithScript : kNonPersistent;
    }

    void WriteReport(const std::vector<uint32_t>& references, const std::vector<Entry>& entries, uint32_t executableBytes,
                     int64_t managedUsed, int64_t managedReserved, std::vector<int32_t>& out)
    {
        // Words are appended; out is not cleared first, so the caller should pass an empty vector.
        out.push_back(1);
        out.push_back(2);
        out.push_back(int32_t(references.size()));
        for (uint32_t reference : references)
            out.push_back(int32_t(reference));
        // The 3 stands for the fixed entries written after the loop. Adding or removing one there
        // means changing it here, or a reader misses the end marker.
        out.push_back(int32_t(entries.size() + 3));
        for (const Entry& entry : entries)
            WriteEntry(out, entry.instanceID, entry.size, entry.referenceCount, entry.reason, entry.name, entry.typeName);
        WriteEntry(out, 0, int32_t(executableBytes), 0, kNotAnObject, "", "System.ExecutableAndDlls");
        WriteEntry(out, 0, Saturated(managedUsed), 0, kNotAnObject, "", "ManagedHeap.UsedSize");
        // With 5000 reserved and 1000 used this writes 4000; if used exceeds reserved, it writes
        // 0.
        WriteEntry(out, 0, Saturated(managedReserved - managedUsed), 0, kNotAnObject, "", "ManagedHeap.ReservedUnusedSize");
        out.push_back(kEndMarker);
    }

    void TakeMemorySnapshot(std::vector<int32_t>& out)
    {
        dynamic_array<Object*> live;
        dynamic_array<const char*> groupNames;
        dynamic_array<unsigned int> counts;
        dynamic_array<unsigned int> flat;
        CalculateAllObjectReferences(live, groupNames, counts, flat);

        std::vector<Entry> entries;
        entries.reserve(live.size() + groupNames.size());
        for (size_t i = 0; i < live.size(); ++i)
        {
            Object* object = live[i];
            const bool isScript = int(object->GetClassID()) == kMonoBehaviourClassID;
            entries.push_back(Entry{object->GetInstanceID(), Saturated(int64_t(object->GetRuntimeMemorySize())),
                                    int32_t(i < counts.size() ? counts[i] : 0), GetLoadedObjectReason(object),
                                    isScript ? static_cast<MonoBehaviour*>(object)->GetScriptFullClassName() : std::string(object->GetName()),
                                    object->GetClassName()});
        }
        for (size_t k = 0; k < groupNames.size(); ++k)
        {
            // Group counts follow the object counts: with 100 live objects, group 2 reads
            // counts[102]. An index past the end counts as 0.
            const size_t at = live.size() + k;
            entries.push_back(Entry{0, 0, int32_t(at < counts.size() ? counts[at] : 0), kNotAnObject, groupNames[k] ? groupNames[k] : "", ""});
        }
        // Names are copies: the roots may end on other threads meanwhile.
        std::vector<MemoryProfiler::RootAllocationInfo> roots;
        if (MemoryProfiler::s_MemoryProfiler != nullptr)
            MemoryProfiler::s_MemoryProfiler->GetRootAllocationInfos(roots);
        for (const MemoryProfiler::RootAllocationInfo& root : roots)
            entries.push_back(Entry{0, Saturated(int64_t(root.memorySize)), 0, kNotAnObject, root.objectName, root.areaName});

        const std::vector<uint32_t> references(flat.begin(), flat.end());
        const int executableMB = systeminfo::GetExecutableSizeMB();
        // Megabytes to bytes, so 3 becomes 3145728. A negative size is replaced by 0 before the
        // cast, which would otherwise make it a huge unsigned number.
        WriteReport(references, entries, uint32_t(executableMB > 0 ? executableMB : 0) << 20, scripting_gc_get_used_size(),
                    scripting_gc_get_heap_size(), out);
    }
}
