#pragma once
// The per-class cache of command queues, one per cached transfer kind, built
// once by whichever thread first needs it and installed without a lock by a
// compare-and-swap on the class's script cache. Never changed once installed.
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationCommand.h"

struct MonoScriptCache;
class AllowNameConversions;

struct CachedSerializationEntry
{
    TransferRequestSignature signature;
    SerializationCommandArray commands;
    // Some command may allocate managed objects or run managed code.
    bool mayAllocate;
};

struct CachedSerializationData
{
    enum { kMaxEntries = 9 };

    CachedSerializationData();

    AllowNameConversions* allowNameConversions;
    int entryCount;
    CachedSerializationEntry entries[kMaxEntries];

    // Appends an entry; false (nothing added) when the cache is full.
    bool AddEntry(TransferRequestSignature signature, const SerializationCommandArray& commands);
};

struct SerializationScriptingClasses;

// Builds the class's queue with build and adds it to the cache under the
// signature; the depth-limit report carries over from and to the flag.
void AddSerializationQueueToCache(MonoClass* klass, const SerializationScriptingClasses& classes, TransferRequestSignature signature,
                                  SerializationQueueBuildFunction build, CachedSerializationData& cache, bool& depthLimitReported);

// Called after the built-in queues; appends its own entries.
typedef void (*SerializationCacheBuilder)(MonoClass* klass, CachedSerializationData& cache, bool& depthLimitReported);

// The queue of the signature, building and installing the class's cache on
// first use. Null for a null script cache or a signature that is not cached.
const SerializationCommandArray* FindCommandsInCache(MonoScriptCache* scriptCache, TransferRequestSignature signature,
                                                     bool& depthLimitReported);
// The same as its whole entry.
const CachedSerializationEntry* FindEntryInCache(MonoScriptCache* scriptCache, TransferRequestSignature signature,
                                                 bool& depthLimitReported);
CachedSerializationData* BuildSerializationCacheFor(MonoClass* klass, bool& depthLimitReported);
void DeleteCachedSerializationData(CachedSerializationData* cache);

// Adding a builder already present changes nothing.
void RegisterSerializationCacheBuilder(SerializationCacheBuilder builder);
void UnregisterSerializationCacheBuilder(SerializationCacheBuilder builder);
