/*
 * Builds, installs and searches the command queues kept for each script class. A lookup loads the
 * class's cache pointer; when it is null, the thread builds a whole cache, first the built-in
 * transfer kinds and then the registered builders, and tries to install it with one atomic
 * exchange. The list of builders is the only state here under a lock, while finished caches are
 * read without one.
 */
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/CachedSerializationData.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationCommandQueueBuilder.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationScriptingClasses.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferKinds.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferScriptingObject.h"
#include "Runtime/Threads/Mutex.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace
{
    // Changed only when a module starts or stops; read under the lock.
    Mutex& BuildersLock()
    {
        // Made on first use, so a registration that runs during static initialization finds it
        // ready.
        static Mutex lock;
        return lock;
    }

    // The reference is to the shared list itself, so callers hold BuildersLock for as long as they
    // use it.
    std::vector<SerializationCacheBuilder>& Builders()
    {
        static std::vector<SerializationCacheBuilder> builders;
        return builders;
    }

    // Ties a transfer type's signature to the build function of the same type, so that the two
    // cannot be mismatched at a call.
    template<class TF>
    void AddBuiltInQueue(MonoClass* klass, const SerializationScriptingClasses& classes, CachedSerializationData& cache,
                         bool& depthLimitReported)
    {
        AddSerializationQueueToCache(klass, classes, TransferKindTraits<TF>::kSignature, &BuildSerializationCommandQueueFor<TF>, cache,
                                     depthLimitReported);
    }
}

void AddSerializationQueueToCache(MonoClass* klass, const SerializationScriptingClasses& classes, TransferRequestSignature signature,
                                  SerializationQueueBuildFunction build, CachedSerializationData& cache, bool& depthLimitReported)
{
    SerializationCommandQueueBuilder builder;
    // Passing the flag in keeps a class from logging the depth limit again for each of its queues.
    builder.depthLimitReported = depthLimitReported;
    BuildSerializationCommandQueueArgs args{klass, klass, &classes, 0, signature};
    build(args, builder, false);
    cache.AddEntry(signature, builder.commands);
    depthLimitReported = depthLimitReported || builder.depthLimitReported;
}

CachedSerializationData::CachedSerializationData() : allowNameConversions(nullptr), entryCount(0) {}

bool CachedSerializationData::AddEntry(TransferRequestSignature signature, const SerializationCommandArray& commands)
{
    // Keeps the index below within 0 to 8, as the array has kMaxEntries, nine, places.
    if (entryCount >= kMaxEntries)
        return false;
    CachedSerializationEntry& entry = entries[entryCount++];
    entry.signature = signature;
    entry.commands = SerializationCommandArray(commands, kMemDynamicArray);
    // Worked out once here, so that users of the entry need not walk its commands again.
    entry.mayAllocate = SerializationCommandsMayAllocate(entry.commands.data(), int(entry.commands.size()));
    return true;
}

CachedSerializationData* BuildSerializationCacheFor(MonoClass* klass, bool& depthLimitReported)
{
    CachedSerializationData* cache = NORVO_NEW(CachedSerializationData, kMemMono)();
    const SerializationScriptingClasses classes = LookUpSerializationScriptingClasses();
    // The five built-in kinds take five of the nine entries, which leaves four for the registered
    // builders.
    AddBuiltInQueue<StreamedBinaryRead<false>>(klass, classes, *cache, depthLimitReported);
    AddBuiltInQueue<StreamedBinaryWrite<false>>(klass, classes, *cache, depthLimitReported);
    AddBuiltInQueue<ProxyTransfer>(klass, classes, *cache, depthLimitReported);
    AddBuiltInQueue<RemapPPtrTransfer>(klass, classes, *cache, depthLimitReported);
    AddBuiltInQueue<SafeBinaryRead>(klass, classes, *cache, depthLimitReported);
    // The list is copied under the lock and the builders run after it is released, so a long build
    // holds up no registration, and a builder may itself register or unregister without a
    // deadlock.
    std::vector<SerializationCacheBuilder> builders;
    {
        Mutex::AutoLock lock(BuildersLock());
        builders = Builders();
    }
    for (SerializationCacheBuilder builder : builders)
        builder(klass, *cache, depthLimitReported);
    return cache;
}

void DeleteCachedSerializationData(CachedSerializationData* cache)
{
    if (cache == nullptr)
        return;
    // Entries from entryCount on were never filled. The commands are freed before the cache that
    // holds them.
    for (int i = 0; i < cache->entryCount; ++i)
        cache->entries[i].commands.clear_and_free();
    NORVO_DELETE(cache, kMemMono);
}

const SerializationCommandArray* FindCommandsInCache(MonoScriptCache* scriptCache, TransferRequestSignature signature,
                                                     bool& depthLimitReported)
{
    const CachedSerializationEntry* entry = FindEntryInCache(scriptCache, signature, depthLimitReported);
    return entry != nullptr ? &entry->commands : nullptr;
}

const CachedSerializationEntry* FindEntryInCache(MonoScriptCache* scriptCache, TransferRequestSignature signature,
                                                 bool& depthLimitReported)
{
    if (scriptCache == nullptr)
        return nullptr;
    // The field is a plain pointer, accessed atomically through this reference. The acquire load
    // pairs with the exchange below: a thread that sees the pointer also sees the finished entries
    // behind it.
    std::atomic_ref<CachedSerializationData*> installed(scriptCache->serializationCache);
    CachedSerializationData* cache = installed.load(std::memory_order_acquire);
    while (cache == nullptr)
    {
        CachedSerializationData* built = BuildSerializationCacheFor(scriptCache->klass, depthLimitReported);
        CachedSerializationData* expected = nullptr;
        // Succeeds only while the field is still null. If threads A and B both build and A
        // installs first, B's exchange fails and puts A's pointer in expected; B then deletes its
        // own cache and uses A's. Either way cache is no longer null and the loop ends.
        if (installed.compare_exchange_strong(expected, built, std::memory_order_seq_cst))
            cache = built;
        else
        {
            // Another thread installed its cache first.
            DeleteCachedSerializationData(built);
            cache = expected;
        }
    }
    // The result points into the installed cache, so it is valid only as long as that cache is.
    for (int i = 0; i < cache->entryCount; ++i)
        if (cache->entries[i].signature == signature)
            return &cache->entries[i];
    return nullptr;
}

// Affects only caches built afterwards; a cache already installed is not extended.
void RegisterSerializationCacheBuilder(SerializationCacheBuilder builder)
{
    Mutex::AutoLock lock(BuildersLock());
    std::vector<SerializationCacheBuilder>& builders = Builders();
    if (std::find(builders.begin(), builders.end(), builder) == builders.end())
        builders.push_back(builder);
}

void UnregisterSerializationCacheBuilder(SerializationCacheBuilder builder)
{
    Mutex::AutoLock lock(BuildersLock());
    std::vector<SerializationCacheBuilder>& builders = Builders();
    // A builder that is not in the list leaves it unchanged.
    builders.erase(std::remove(builders.begin(), builders.end(), builder), builders.end());
}
