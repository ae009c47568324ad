// The internal calls of NorvoEngine.Caching: forwards to the current bundle
// cache and the list of every cache; version queries by URL alone are not
// kept and answer "none".
#include "Runtime/Bindings/BindingsUtility.h"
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

    unsigned char Caching_CUSTOM_CleanCache()
    {
        CheckMainThread("CleanCache");
        return ToBool(CurrentCache().CleanCache());
    }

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

    std::int64_t Caching_Get_Custom_PropSpaceFree()
    {
        CheckMainThread("get_spaceFree");
        return GetCachingManager().GetCachingDiskSpaceFree();
    }

    std::int64_t Caching_Get_Custom_PropMaximumAvailableDiskSpace()
    {
        CheckMainThread("get_maximumAvailableDiskSpace");
        return GetCachingManager().GetMaximumDiskSpaceAvailable();
    }

    void Caching_Set_Custom_PropMaximumAvailableDiskSpace(std::int64_t bytes)
    {
        CheckMainThread("set_maximumAvailableDiskSpace");
        GetCachingManager().SetMaximumDiskSpaceAvailable(bytes);
    }

    std::int64_t Caching_Get_Custom_PropSpaceOccupied()
    {
        CheckMainThread("get_spaceOccupied");
        return GetCachingManager().GetCachingDiskSpaceUsed();
    }

    std::int64_t Caching_Get_Custom_PropSpaceAvailable()
    {
        CheckMainThread("get_spaceAvailable");
        return GetCachingManager().GetCachingDiskSpaceFree();
    }

    std::int64_t Caching_Get_Custom_PropSpaceUsed()
    {
        CheckMainThread("get_spaceUsed");
        return GetCachingManager().GetCachingDiskSpaceUsed();
    }

    int Caching_Get_Custom_PropExpirationDelay()
    {
        CheckMainThread("get_expirationDelay");
        return GetCachingManager().GetExpirationDelay();
    }

    void Caching_Set_Custom_PropExpirationDelay(int seconds)
    {
        CheckMainThread("set_expirationDelay");
        CurrentCache().SetExpirationDelay(seconds);
    }

    unsigned char Caching_Get_Custom_PropEnabled()
    {
        CheckMainThread("get_enabled");
        return ToBool(GetCachingManager().GetEnabled());
    }

    void Caching_Set_Custom_PropEnabled(unsigned char enabled)
    {
        CheckMainThread("set_enabled");
        GetCachingManager().SetEnabled(enabled != 0);
    }

    unsigned char Caching_Get_Custom_PropCompressionEnabled()
    {
        CheckMainThread("get_compressionEnabled");
        return ToBool(GetCachingManager().GetCompressionEnabled());
    }

    void Caching_Set_Custom_PropCompressionEnabled(unsigned char enabled)
    {
        CheckMainThread("set_compressionEnabled");
        GetCachingManager().SetCompressionEnabled(enabled != 0);
    }

    unsigned char Caching_Get_Custom_PropReady()
    {
        CheckMainThread("get_ready");
        return ToBool(GetCachingManager().GetIsReady());
    }

    const char* const kNames[] = {
        "NorvoEngine.Caching::CleanCache",
        "NorvoEngine.Caching::CleanNamedCache",
        "NorvoEngine.Caching::DeleteFromCache",
        "NorvoEngine.Caching::GetVersionFromCache",
        "NorvoEngine.Caching::INTERNAL_CALL_IsVersionCached",
        "NorvoEngine.Caching::INTERNAL_CALL_MarkAsUsed",
        "NorvoEngine.Caching::get_index",
        "NorvoEngine.Caching::get_spaceFree",
        "NorvoEngine.Caching::get_maximumAvailableDiskSpace",
        "NorvoEngine.Caching::set_maximumAvailableDiskSpace",
        "NorvoEngine.Caching::get_spaceOccupied",
        "NorvoEngine.Caching::get_spaceAvailable",
        "NorvoEngine.Caching::get_spaceUsed",
        "NorvoEngine.Caching::get_expirationDelay",
        "NorvoEngine.Caching::set_expirationDelay",
        "NorvoEngine.Caching::get_enabled",
        "NorvoEngine.Caching::set_enabled",
        "NorvoEngine.Caching::get_compressionEnabled",
        "NorvoEngine.Caching::set_compressionEnabled",
        "NorvoEngine.Caching::get_ready",
    };
    const void* const kFunctions[] = {
        reinterpret_cast<const void*>(&Caching_CUSTOM_CleanCache),
        reinterpret_cast<const void*>(&Caching_CUSTOM_CleanNamedCache),
        reinterpret_cast<const void*>(&Caching_CUSTOM_DeleteFromCache),
        reinterpret_cast<const void*>(&Caching_CUSTOM_GetVersionFromCache),
        reinterpret_cast<const void*>(&Caching_CUSTOM_INTERNAL_CALL_IsVersionCached),
        reinterpret_cast<const void*>(&Caching_CUSTOM_INTERNAL_CALL_MarkAsUsed),
        reinterpret_cast<const void*>(&Caching_Get_Custom_PropIndex),
        reinterpret_cast<const void*>(&Caching_Get_Custom_PropSpaceFree),
        reinterpret_cast<const void*>(&Caching_Get_Custom_PropMaximumAvailableDiskSpace),
        reinterpret_cast<const void*>(&Caching_Set_Custom_PropMaximumAvailableDiskSpace),
        reinterpret_cast<const void*>(&Caching_Get_Custom_PropSpaceOccupied),
        reinterpret_cast<const void*>(&Caching_Get_Custom_PropSpaceAvailable),
        reinterpret_cast<const void*>(&Caching_Get_Custom_PropSpaceUsed),
        reinterpret_cast<const void*>(&Caching_Get_Custom_PropExpirationDelay),
        reinterpret_cast<const void*>(&Caching_Set_Custom_PropExpirationDelay),
        reinterpret_cast<const void*>(&Caching_Get_Custom_PropEnabled),
        reinterpret_cast<const void*>(&Caching_Set_Custom_PropEnabled),
        reinterpret_cast<const void*>(&Caching_Get_Custom_PropCompressionEnabled),
        reinterpret_cast<const void*>(&Caching_Set_Custom_PropCompressionEnabled),
        reinterpret_cast<const void*>(&Caching_Get_Custom_PropReady),
    };
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == sizeof(kFunctions) / sizeof(kFunctions[0]), "one function per name");
}

void ExportCachingBindings()
{
    for (size_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i)
        scripting_add_internal_call(kNames[i], kFunctions[i]);
}
