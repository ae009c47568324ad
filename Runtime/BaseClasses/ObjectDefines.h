#pragma once
// Small types every object class and its callers share.
#include <cstdint>

// Class IDs are stored in serialized files next to each object, so their
// values are part of the file format. -1 means no class.
typedef int ClassIDType;
enum : ClassIDType
{
    kUndefinedClassID = -1,
    // Script components. Code below the script runtime tells them apart by
    // this ID, as it cannot see the class.
    kMonoBehaviourClassID = 114,
    // Registered IDs lie below this; the derived-class bit table has as many
    // classes per dimension.
    kClassIDCount = 327
};

// How an object is being created; passed to every constructor and factory.
enum ObjectCreationMode
{
    // Main thread: the ID is entered into the object table under the
    // object-creation lock.
    kObjectCreationMainThread = 0,
    // Loading thread: the object stays out of the table until integration.
    kObjectCreationLoadingThread = 1,
    // As the main thread, but the caller already holds the lock.
    kObjectCreationCallerHoldsLock = 2
};

// Bit set telling AwakeFromLoad why it runs.
enum AwakeFromLoadMode
{
    kAwakeDefault = 0,
    kAwakeLoadedFromFile = 1,
    kAwakeLoadedOnThread = 2,
    kAwakeCreatedByCode = 4,
    kAwakeActivated = 8
};

// The persistent manager awakens what it loaded with both bits.
inline constexpr AwakeFromLoadMode kAwakeLoadedFromFileOnThread = AwakeFromLoadMode(kAwakeLoadedFromFile | kAwakeLoadedOnThread);

// Transfer kinds, one virtual redirect each on Object.
class ProxyTransfer;
class SafeBinaryRead;
class RemapPPtrTransfer;
template<bool kSwap> class StreamedBinaryRead;
template<bool kSwap> class StreamedBinaryWrite;
