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
        MonoString* name;
        int bytesUsed;
        int expires;
    };

    Cache& CurrentCache() { return GetCachingManager().GetCurrentCache(); }
    template<auto Getter>
    using CachingGet = Get<Getter, &GetCachingManager>;
    template<auto Setter>
    using CachingSet = Set<Setter, &GetCachingManager>;
    template<auto Member>
    using CacheInvoke = Invoke<Member, &CurrentCache>;
    template<auto Setter>
    using CacheSet = Set<Setter, &CurrentCache>;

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

    int Caching_CUSTOM_GetVersionFromCache(MonoString*)
    {
        CheckMainThread("GetVersionFromCache");
        return -1;
    }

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
        if (klass == nullptr)
            return nullptr;
        const uint32_t elementSize = scripting_class_array_element_size(klass);
        MonoArray* array = scripting_array_new(klass, elementSize, uint32_t(caches.size()));
        for (size_t i = 0; i < caches.size(); ++i)
        {
            Cache& cache = *caches[i];
            ScriptCacheIndex* element = static_cast<ScriptCacheIndex*>(scripting_array_element_ptr(array, uint32_t(i), elementSize));
            const std::string& name = cache.GetName();
            scripting_gc_wbarrier_set_arrayref(array, &element->name,
                                               reinterpret_cast<MonoObject*>(scripting_string_new(name.data(), uint32_t(name.size()))));
            element->bytesUsed = int(std::uint32_t(std::uint64_t(cache.GetCachingDiskSpaceUsed())));
            element->expires = cache.GetExpirationTime();
        }
        return array;
    }

#define CACHING_ENTRY(member, function) NORVO_ICALL("NorvoEngine.Caching::" member, function)
#define CACHING_ROW(member, call) NORVO_ICALL_OF("NorvoEngine.Caching::" member, call)
    const ICallEntry s_CachingICalls[] = {
        CACHING_ROW("CleanCache", CacheInvoke<&Cache::CleanCache>),
        CACHING_ENTRY("CleanNamedCache", Caching_CUSTOM_CleanNamedCache),
        CACHING_ENTRY("DeleteFromCache", Caching_CUSTOM_DeleteFromCache),
        CACHING_ENTRY("GetVersionFromCache", Caching_CUSTOM_GetVersionFromCache),
        CACHING_ENTRY("INTERNAL_CALL_IsVersionCached", Caching_CUSTOM_INTERNAL_CALL_IsVersionCached),
        CACHING_ENTRY("INTERNAL_CALL_MarkAsUsed", Caching_CUSTOM_INTERNAL_CALL_MarkAsUsed),
        CACHING_ENTRY("get_index", Caching_Get_Custom_PropIndex),
        CACHING_ROW("get_spaceFree", CachingGet<&CachingManager::GetCachingDiskSpaceFree>),
        CACHING_ROW("get_maximumAvailableDiskSpace", CachingGet<&CachingManager::GetMaximumDiskSpaceAvailable>),
        CACHING_ROW("set_maximumAvailableDiskSpace", CachingSet<&CachingManager::SetMaximumDiskSpaceAvailable>),
        CACHING_ROW("get_spaceOccupied", CachingGet<&CachingManager::GetCachingDiskSpaceUsed>),
        CACHING_ROW("get_spaceAvailable", CachingGet<&CachingManager::GetCachingDiskSpaceFree>),
        CACHING_ROW("get_spaceUsed", CachingGet<&CachingManager::GetCachingDiskSpaceUsed>),
        CACHING_ROW("get_expirationDelay", CachingGet<&CachingManager::GetExpirationDelay>),
        CACHING_ROW("set_expirationDelay", CacheSet<&Cache::SetExpirationDelay>),
        CACHING_ROW("get_enabled", CachingGet<&CachingManager::GetEnabled>),
        CACHING_ROW("set_enabled", CachingSet<&CachingManager::SetEnabled>),
        CACHING_ROW("get_compressionEnabled", CachingGet<&CachingManager::GetCompressionEnabled>),
        CACHING_ROW("set_compressionEnabled", CachingSet<&CachingManager::SetCompressionEnabled>),
        CACHING_ROW("get_ready", CachingGet<&CachingManager::GetIsReady>),
    };
#undef CACHING_ENTRY
#undef CACHING_ROW
}

void ExportCachingBindings()
{
    RegisterICalls(s_CachingICalls);
}
