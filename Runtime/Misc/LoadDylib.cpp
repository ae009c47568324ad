#include "Runtime/Misc/LoadDylib.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include <cstdarg>
#include <dlfcn.h>
#include <map>

namespace
{
    typedef std::pair<const core::string, void*> LoadedEntry;
    typedef std::map<core::string, void*, std::less<core::string>, stl_allocator<LoadedEntry, kMemDefaultId>> LoadedMap;

    // Engine code binds to libraries from several threads.
    Mutex gLoadedLock;
    LoadedMap* gLoaded = nullptr;

    // Caller holds gLoadedLock.
    LoadedMap& GetLoadedMap()
    {
        if (gLoaded == nullptr)
            gLoaded = NORVO_NEW(LoadedMap, kMemDefault)();
        return *gLoaded;
    }

    void InitializeLoadDylib(void*)
    {
        Mutex::AutoLock lock(gLoadedLock);
        GetLoadedMap();
    }

    // Frees the map only: libraries still open stay open.
    void CleanupLoadDylib(void*)
    {
        Mutex::AutoLock lock(gLoadedLock);
        NORVO_DELETE(gLoaded, kMemDefault);
    }

    RegisterRuntimeInitializeAndCleanup s_LoadDylibRegistration(InitializeLoadDylib, CleanupLoadDylib, 0);

    void* FindOrOpen(const core::string& path, int openFlags)
    {
        Mutex::AutoLock lock(gLoadedLock);
        LoadedMap& loaded = GetLoadedMap();
        LoadedMap::iterator found = loaded.find(path);
        if (found != loaded.end())
            return found->second;
        void* handle = dlopen(path.c_str(), openFlags);
        if (handle != nullptr)
            loaded.insert(LoadedEntry(path, handle));
        return handle;
    }
}

core::string GetPathWithPlatformSpecificDllExtension(const core::string& path)
{
    core::string result(path);
    result.append(".so");
    return result;
}

void* LoadDynamicLibrary(const core::string& path)
{
    return FindOrOpen(path, RTLD_NOW);
}

void* GetLoadedLibrary(const core::string& path)
{
    return FindOrOpen(path, RTLD_NOW | RTLD_NOLOAD);
}

void* LookupSymbol(void* handle, const char* name)
{
    const char* reason = "no library";
    if (handle != nullptr)
    {
        dlerror();
        void* symbol = dlsym(handle, name);
        if (symbol != nullptr)
            return symbol;
        reason = dlerror();
        if (reason == nullptr)
            reason = "symbol has a null address";
    }
    ErrorString(Format("Could not load symbol %s : %s\n", name, reason).c_str());
    return nullptr;
}

void* LoadAndLookupSymbol(const core::string& path, const char* name)
{
    void* handle = LoadDynamicLibrary(path);
    return handle != nullptr ? LookupSymbol(handle, name) : nullptr;
}

bool LoadAndLookupSymbols(const char* path, ...)
{
    const core::string libraryPath(path);
    va_list pairs;
    va_start(pairs, path);
    bool all = true;
    while (const char* name = va_arg(pairs, const char*))
    {
        void** out = va_arg(pairs, void**);
        *out = LoadAndLookupSymbol(libraryPath, name);
        if (*out == nullptr)
        {
            all = false;
            break;
        }
    }
    va_end(pairs);
    return all;
}

void UnloadDynamicLibrary(void* handle)
{
    Mutex::AutoLock lock(gLoadedLock);
    LoadedMap& loaded = GetLoadedMap();
    for (LoadedMap::iterator it = loaded.begin(); it != loaded.end(); ++it)
    {
        if (it->second != handle)
            continue;
        dlclose(handle);
        loaded.erase(it);
        return;
    }
}

void UnloadDynamicLibrary(const core::string& path)
{
    Mutex::AutoLock lock(gLoadedLock);
    LoadedMap& loaded = GetLoadedMap();
    LoadedMap::iterator found = loaded.find(path);
    if (found == loaded.end())
        return;
    if (found->second != nullptr)
        dlclose(found->second);
    loaded.erase(found);
}
