// The internal calls of NorvoEngine.Caching: forwards to the current bundle
// cache and the list of every cache; version queries by URL alone are not
// kept and answer "none".
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

using namespace bindings;

namespace
{
    // The script value NorvoEngine.CacheIndex.
    struct ScriptCacheIndex
    {
        // The element is written in place through a cast pointer, so the order and sizes of these
        // fields have to match the script struct. This one is a managed reference, which is why it
        // is stored through the write barrier, while the two ints are plain assignments.
        MonoString* name;
        int bytesUsed;
        int expires;
    };

    // Looks the cache up again on each use. The table passes this function itself as the accessor,
    // so CleanCache and set_expirationDelay act on whichever cache is current at the time of the
    // call, not at registration.
    Cache& CurrentCache()
    {
        return GetCachingManager().GetCurrentCache();
    }

    // Goes through the manager, which resolves the name, whereas the unnamed CleanCache entry in
    // the table acts directly on the current cache.
    unsigned char Caching_CUSTOM_CleanNamedCache(MonoString* name)
    {
        CheckMainThread("CleanNamedCache");
        return ToBool(GetCachingManager().CleanCache(Utf8(name)));
    }

    unsigned char Caching_CUSTOM_DeleteFromCache(MonoString*)
    {
        CheckMainThread("DeleteFromCache");
        return 0;
    }

    // Answers -1 for "no version", whatever the URL. DeleteFromCache is its counterpart and
    // answers false.
    int Caching_CUSTOM_GetVersionFromCache(MonoString*)
    {
        CheckMainThread("GetVersionFromCache");
        return -1;
    }

    // The hash arrives as a pointer to the script's value and is dereferenced here, so the native
    // side has to be handed a real Hash128.
    unsigned char Caching_CUSTOM_INTERNAL_CALL_IsVersionCached(MonoString* url, Hash128* hash)
    {
        CheckMainThread("INTERNAL_CALL_IsVersionCached");
        return ToBool(GetCachingManager().IsCached(Utf8(url), *hash));
    }

    unsigned char Caching_CUSTOM_INTERNAL_CALL_MarkAsUsed(MonoString* url, Hash128* hash)
    {
        CheckMainThread("INTERNAL_CALL_MarkAsUsed");
        return ToBool(GetCachingManager().MarkAsUsed(Utf8(url), *hash));
    }

    MonoArray* Caching_Get_Custom_PropIndex()
    {
        CheckMainThread("get_index");
        const GlobalCachingManager::CacheList& caches = GetGlobalCachingManager().GetCacheIndices();
        MonoClass* klass = GetCoreScriptingClasses().cacheIndex;
        // Without the script class no array can be typed, so the script gets null here, not an
        // empty array. An empty cache list gives an array of length 0.
        if (klass == nullptr)
            return nullptr;
        // The elements are structs stored inline, so the stride comes from the class. The same
        // size must be used for the allocation and for the element addresses below, or the writes
        // would land between elements.
        const uint32_t elementSize = scripting_class_array_element_size(klass);
        MonoArray* array = scripting_array_new(klass, elementSize, uint32_t(caches.size()));
        for (size_t i = 0; i < caches.size(); ++i)
        {
            Cache& cache = *caches[i];
            ScriptCacheIndex* element = static_cast<ScriptCacheIndex*>(scripting_array_element_ptr(array, uint32_t(i), elementSize));
            const std::string& name = cache.GetName();
            // The new string is stored into an object on the managed heap, so the collector has to
            // be told of the reference. A plain assignment could leave the string unseen and let
            // it be freed while the array still points to it.
            scripting_gc_wbarrier_set_arrayref(array, &element->name,
                                               reinterpret_cast<MonoObject*>(scripting_string_new(name.data(), uint32_t(name.size()))));
            // Keeps the low 32 bits of the byte count: 4 GiB + 5 bytes is reported as 5, and 3 GiB
            // comes out as -1073741824.
            element->bytesUsed = int(std::uint32_t(std::uint64_t(cache.GetCachingDiskSpaceUsed())));
            element->expires = cache.GetExpirationTime();
        }
        return array;
    }

    // Pairs script method names with native functions. spaceFree and spaceAvailable share one
    // getter, as do spaceOccupied and spaceUsed, so the members of a pair agree. expirationDelay
    // is read through the manager but written to the current cache.
    const ICallEntry s_CachingICalls[] = {
        NORVO_ICALL_OF("NorvoEngine.Caching::CleanCache", Invoke<&Cache::CleanCache, &CurrentCache>),
        NORVO_ICALL("NorvoEngine.Caching::CleanNamedCache", Caching_CUSTOM_CleanNamedCache),
        NORVO_ICALL("NorvoEngine.Caching::DeleteFromCache", Caching_CUSTOM_DeleteFromCache),
        NORVO_ICALL("NorvoEngine.Caching::GetVersionFromCache", Caching_CUSTOM_GetVersionFromCache),
        NORVO_ICALL("NorvoEngine.Caching::INTERNAL_CALL_IsVersionCached", Caching_CUSTOM_INTERNAL_CALL_IsVersionCached),
        NORVO_ICALL("NorvoEngine.Caching::INTERNAL_CALL_MarkAsUsed", Caching_CUSTOM_INTERNAL_CALL_MarkAsUsed),
        NORVO_ICALL("NorvoEngine.Caching::get_index", Caching_Get_Custom_PropIndex),
        NORVO_ICALL_OF("NorvoEngine.Caching::get_spaceFree",
                       Get<&CachingManager::GetCachingDiskSpaceFree, &GetCachingManager>),
        NORVO_ICALL_OF("NorvoEngine.Caching::get_maximumAvailableDiskSpace",
                       Get<&CachingManager::GetMaximumDiskSpaceAvailable, &GetCachingManager>),
        NORVO_ICALL_OF("NorvoEngine.Caching::set_maximumAvailableDiskSpace",
                       Set<&CachingManager::SetMaximumDiskSpaceAvailable, &GetCachingManager>),
        NORVO_ICALL_OF("NorvoEngine.Caching::get_spaceOccupied",
                       Get<&CachingManager::GetCachingDiskSpaceUsed, &GetCachingManager>),
        NORVO_ICALL_OF("NorvoEngine.Caching::get_spaceAvailable",
                       Get<&CachingManager::GetCachingDiskSpaceFree, &GetCachingManager>),
        NORVO_ICALL_OF("NorvoEngine.Caching::get_spaceUsed",
                       Get<&CachingManager::GetCachingDiskSpaceUsed, &GetCachingManager>),
        NORVO_ICALL_OF("NorvoEngine.Caching::get_expirationDelay",
                       Get<&CachingManager::GetExpirationDelay, &GetCachingManager>),
        NORVO_ICALL_OF("NorvoEngine.Caching::set_expirationDelay", Set<&Cache::SetExpirationDelay, &CurrentCache>),
        NORVO_ICALL_OF("NorvoEngine.Caching::get_enabled", Get<&CachingManager::GetEnabled, &GetCachingManager>),
        NORVO_ICALL_OF("NorvoEngine.Caching::set_enabled", Set<&CachingManager::SetEnabled, &GetCachingManager>),
        NORVO_ICALL_OF("NorvoEngine.Caching::get_compressionEnabled",
                       Get<&CachingManager::GetCompressionEnabled, &GetCachingManager>),
        NORVO_ICALL_OF("NorvoEngine.Caching::set_compressionEnabled",
                       Set<&CachingManager::SetCompressionEnabled, &GetCachingManager>),
        NORVO_ICALL_OF("NorvoEngine.Caching::get_ready", Get<&CachingManager::GetIsReady, &GetCachingManager>),
    };
}

// Until this has run, the names in the table are not bound to their native functions.
void ExportCachingBindings()
{
    RegisterICalls(s_CachingICalls);
}
