#pragma once
// The memory snapshot a host asks for: every live engine object with its
// name, size, class, flags and references, and the table of native classes,
// as a sectioned little-endian byte stream. The player has no managed heap
// to describe and writes those sections empty.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class Object;

namespace MemorySnapshots
{
    enum : uint32_t
    {
        kSnapshotMagicBytes = 0xFABCED01u,
        kSnapshotFormatVersion = 2,
        kSnapshotHeapMagicBytes = 0x9111DAAAu,
        kSnapshotStacksMagicBytes = 0x147358AAu,
        kSnapshotMetadataMagicBytes = 0x4891AEFDu,
        kSnapshotGCHandlesMagicBytes = 0x3456132Cu,
        kSnapshotNativeTypesMagicBytes = 0x78514753u,
        kSnapshotNativeObjectsMagicBytes = 0x6173FAFEu,
        kSnapshotRuntimeInfoMagicBytes = 0x0183EFACu,
        kSnapshotTailMagicBytes = 0x865EEAAFu
    };

    enum NativeObjectFlags
    {
        kDontDestroyOnLoad = 1,
        kPersistent = 2,
        kManager = 4
    };

    struct NativeType
    {
        int32_t classID;
        int32_t baseClassID;  // -1 for a root class
        std::string name;
    };

    struct NativeObject
    {
        std::string name;
        int32_t instanceID;
        uint32_t size;
        uint32_t classID;
        uint32_t hideFlags;
        uint32_t flags;
        int32_t managedObjectIndex;  // -1: no wrapper in the handle list
        std::vector<uint32_t> references;
    };

    // Captures the live objects and appends the stream to out.
    void CaptureMemorySnapshot(std::vector<unsigned char>& out);
    // The writer: the empty managed sections, the two native sections, six
    // zero runtime words and the tail.
    void SerializeSnapshot(const std::vector<NativeType>& types, const std::vector<NativeObject>& objects, std::vector<unsigned char>& out);
    // Bits of kDontDestroyOnLoad, kPersistent and kManager.
    uint32_t FlagsOf(const Object& object, const std::set<int>& dontDestroyOnLoad);
}
