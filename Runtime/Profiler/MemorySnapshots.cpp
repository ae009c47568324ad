/*
 * Gathers the live engine objects, their references and the native class table into plain records,
 * then writes them as one byte stream. CaptureMemorySnapshot does the collecting and asks FlagsOf
 * for each object's bits; SerializeSnapshot knows nothing of the engine and turns the finished
 * records into words and texts. Both append to the caller's buffer and never clear it.
 */
#include "Runtime/Profiler/MemorySnapshots.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
    // Shifting the value makes the lowest byte come first whatever the host's byte order:
    // 0xFABCED01 goes out as 01 ED BC FA.
    void PutWord(std::vector<unsigned char>& out, uint32_t value)
    {
        out.push_back(uint8_t(value));
        out.push_back(uint8_t(value >> 8));
        out.push_back(uint8_t(value >> 16));
        out.push_back(uint8_t(value >> 24));
    }

    // No length is written, so a reader finds the end by the zero. The text itself must therefore
    // hold no zero byte.
    void PutText(std::vector<unsigned char>& out, const std::string& text)
    {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }
}

namespace MemorySnapshots
{
    // The bits add up independently: a persistent manager that is not in the set gets 2 + 4 = 6.
    uint32_t FlagsOf(const Object& object, const std::set<int>& dontDestroyOnLoad)
    {
        uint32_t flags = 0;
        if (dontDestroyOnLoad.count(object.GetInstanceID()) != 0)
            flags |= kDontDestroyOnLoad;
        if (object.IsPersistent())
            flags |= kPersistent;
        // Managers are recognised by address, so an empty slot can't match. One hit settles the
        // bit and ends the search.
        for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
            if (GetManagerPtrFromContext(slot) == &object)
            {
                flags |= kManager;
                break;
            }
        return flags;
    }

    void SerializeSnapshot(const std::vector<NativeType>& types, const std::vector<NativeObject>& objects, std::vector<unsigned char>& out)
    {
        // Sections carry no byte length, so a reader has to walk them in exactly this order.
        // Without types and objects the stream takes 8 + 4 * 8 + 8 + 8 + 28 + 4 = 88 bytes.
        PutWord(out, kSnapshotMagicBytes);
        PutWord(out, kSnapshotFormatVersion);
        // Heap sections, stacks, managed types and handles: none here.
        for (uint32_t magic : {uint32_t(kSnapshotHeapMagicBytes), uint32_t(kSnapshotStacksMagicBytes), uint32_t(kSnapshotMetadataMagicBytes),
                               uint32_t(kSnapshotGCHandlesMagicBytes)})
        {
            PutWord(out, magic);
            PutWord(out, 0);
        }
        PutWord(out, kSnapshotNativeTypesMagicBytes);
        PutWord(out, uint32_t(types.size()));
        for (const NativeType& type : types)
        {
            PutWord(out, uint32_t(type.classID));
            PutWord(out, uint32_t(type.baseClassID));
            PutText(out, type.name);
        }
        PutWord(out, kSnapshotNativeObjectsMagicBytes);
        PutWord(out, uint32_t(objects.size()));
        for (const NativeObject& object : objects)
        {
            // The name is followed by seven words, 28 bytes, of which the last tells how many
            // reference words come next.
            PutText(out, object.name);
            PutWord(out, uint32_t(object.instanceID));
            PutWord(out, object.size);
            PutWord(out, object.classID);
            PutWord(out, object.hideFlags);
            PutWord(out, object.flags);
            PutWord(out, uint32_t(object.managedObjectIndex));
            PutWord(out, uint32_t(object.references.size()));
            for (uint32_t reference : object.references)
                PutWord(out, reference);
        }
        PutWord(out, kSnapshotRuntimeInfoMagicBytes);
        for (int word = 0; word < 6; ++word)
            PutWord(out, 0);
        PutWord(out, kSnapshotTailMagicBytes);
    }

    void CaptureMemorySnapshot(std::vector<unsigned char>& out)
    {
        dynamic_array<Object*> live;
        dynamic_array<const char*> groupNames;
        dynamic_array<unsigned int> counts;
        dynamic_array<unsigned int> references;
        CalculateAllObjectReferences(live, groupNames, counts, references);
        std::set<int> dontDestroyOnLoad;
        if (RuntimeSceneManager* scenes = GetSceneManager())
            scenes->CollectDontDestroyOnLoadObjects(dontDestroyOnLoad);

        std::vector<NativeObject> objects;
        objects.reserve(live.size());
        // One cursor runs through the flat reference list for all objects together. With counts 2,
        // 0 and 1, the first object takes entries 0 and 1, the second none and the third entry 2,
        // so the objects must be visited in their original order.
        size_t position = 0;
        for (size_t i = 0; i < live.size(); ++i)
        {
            const Object& object = *live[i];
            NativeObject record;
            record.name = object.GetName();
            record.instanceID = object.GetInstanceID();
            record.size = uint32_t(object.GetRuntimeMemorySize());
            record.classID = uint32_t(object.GetClassID());
            record.hideFlags = uint32_t(object.GetHideFlags());
            record.flags = FlagsOf(object, dontDestroyOnLoad);
            // No handle list is captured, so no wrapper has a position in it.
            record.managedObjectIndex = -1;
            // An object without a count gets no references, and the loop also stops at the end of
            // the list, so short arrays give fewer references instead of a read past the end.
            const size_t count = i < counts.size() ? counts[i] : 0;
            for (size_t k = 0; k < count && position < references.size(); ++k)
                record.references.push_back(references[position++]);
            objects.push_back(std::move(record));
        }

        std::vector<NativeType> types;
        // Ids without a registered class are skipped. The table's positions therefore differ from
        // the ids, which is why each entry stores its own.
        for (int classID = 0; classID < kClassIDCount; ++classID)
            if (const Object::RTTI* type = Object::ClassIDToRTTI(ClassIDType(classID)))
                types.push_back(NativeType{classID, type->base != nullptr ? int32_t(type->base->classID) : -1,
                                           type->className != nullptr ? type->className : ""});
        SerializeSnapshot(types, objects, out);
    }
}
