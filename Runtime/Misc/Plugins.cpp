/*
 * Turns a plug-in name into a loaded library with its entry points called at the right moments.
 * FindAndLoadNorvoPlugin resolves the name through a cached map and opens the file, then hands it
 * to RegisterPlugin, which RegisterPluginOpenedAt also uses for libraries already in the process.
 * From there the registry list is the shared state: device events, render markers and audio
 * queries walk it without a lock. UnloadAllPlugins takes the list away, closes the libraries and
 * clears the name cache, after which names can be resolved and loaded again.
 */
#include "Runtime/Misc/Plugins.h"
#include "PlatformDependent/OSX/PluginExecutable.h"
#include "Runtime/Misc/PluginGraphicsDevice.h"
#include "Runtime/PluginInterface/PluginInterface.h"
#include "Runtime/PluginInterface/PluginInterfaceGraphics.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include <atomic>
#include <dlfcn.h>
#include <map>

namespace
{
    // Plug-ins register on whichever thread loads them while the render
    // thread walks the registry for markers. Records are appended to a list
    // and never move or change once published, so walkers take no lock and
    // no lock is held while a plug-in runs.
    struct PluginRecord
    {
        void* handle;
        NorvoPluginFunctions functions;
        // The one field written after publication: it goes from null to the following record once,
        // when that record is appended.
        std::atomic<PluginRecord*> next;
    };

    class NorvoPluginRegistry
    {
    public:
        // False when the handle is already registered.
        bool Add(void* handle, const NorvoPluginFunctions& functions)
        {
            // Held across both the duplicate search and the append, so two threads adding the same
            // handle cannot both find it absent.
            Mutex::AutoLock lock(m_WriteLock);
            for (PluginRecord* record = First(); record != nullptr; record = Next(record))
                if (record->handle == handle)
                    return false;
            PluginRecord* record = NORVO_NEW(PluginRecord, kMemDefault);
            record->handle = handle;
            record->functions = functions;
            record->next.store(nullptr, std::memory_order_relaxed);
            // The link to fill is the last record's next, or the head when the list is empty.
            // Adding A and then B stores A in m_Head, then B in A's next.
            std::atomic<PluginRecord*>& link = m_Tail != nullptr ? m_Tail->next : m_Head;
            // The release store publishes the record: a walker that loads this pointer with
            // acquire also sees the handle, functions and null next written above. Those writes
            // must stay before it.
            link.store(record, std::memory_order_release);
            m_Tail = record;
            // Raised after the link is stored, so a thread that reads a count of 2 can already
            // reach index 1 through At, as long as no DetachAll intervenes.
            m_Count.fetch_add(1, std::memory_order_release);
            return true;
        }

        PluginRecord* First() const { return m_Head.load(std::memory_order_acquire); }
        static PluginRecord* Next(const PluginRecord* record) { return record->next.load(std::memory_order_acquire); }
        int Count() const { return m_Count.load(std::memory_order_acquire); }

        PluginRecord* At(int index) const
        {
            // A negative index gives null at once, and one past the end runs off the list: with
            // two records, At(2) steps from the first to the second to null.
            PluginRecord* record = index >= 0 ? First() : nullptr;
            for (; record != nullptr && index > 0; --index)
                record = Next(record);
            return record;
        }

        // Empties the registry and hands the records to the caller, who frees
        // them with FreeRecords.
        PluginRecord* DetachAll()
        {
            Mutex::AutoLock lock(m_WriteLock);
            // Only the head is cut off. The links between the records stay intact, so the caller
            // can still walk the chain with Next.
            PluginRecord* first = m_Head.exchange(nullptr, std::memory_order_acq_rel);
            // Without this reset the next Add would link its record behind a detached one and the
            // head would stay null.
            m_Tail = nullptr;
            m_Count.store(0, std::memory_order_release);
            return first;
        }

        static void FreeRecords(PluginRecord* record)
        {
            while (record != nullptr)
            {
                PluginRecord* next = Next(record);
                NORVO_DELETE(record, kMemDefault);
                record = next;
            }
        }

    private:
        Mutex m_WriteLock;
        std::atomic<PluginRecord*> m_Head{nullptr};
        // A plain pointer is enough because it is read and written only under m_WriteLock; walkers
        // never look at it.
        PluginRecord* m_Tail = nullptr;
        std::atomic<int> m_Count{0};
    };

    NorvoPluginRegistry s_PluginRegistry;

    // Resolved names. A map keeps its nodes in place, so the paths handed out
    // stay valid while other names are added.
    namespace PluginPathNameContainer
    {
        typedef std::pair<const core::string, core::string> PathEntry;
        typedef std::map<core::string, core::string, std::less<core::string>, stl_allocator<PathEntry, kMemDefaultId>>
            PathNameMap;

        Mutex gPathNameMapLock;
        PathNameMap* gPathNameMap = nullptr;

        // Caller holds gPathNameMapLock.
        PathNameMap& GetMap()
        {
            // Created on demand, so a lookup that comes before InitializePlugins still has a map.
            if (gPathNameMap == nullptr)
                gPathNameMap = NORVO_NEW(PathNameMap, kMemDefault)();
            return *gPathNameMap;
        }
    }

    void InitializePlugins(void*)
    {
        Mutex::AutoLock lock(PluginPathNameContainer::gPathNameMapLock);
        PluginPathNameContainer::GetMap();
    }

    void CleanupPlugins(void*)
    {
        // Plug-ins stay loaded until the process ends; only the records go.
        NorvoPluginRegistry::FreeRecords(s_PluginRegistry.DetachAll());
        Mutex::AutoLock lock(PluginPathNameContainer::gPathNameMapLock);
        NORVO_DELETE(PluginPathNameContainer::gPathNameMap, kMemDefault);
    }

    RegisterRuntimeInitializeAndCleanup s_PluginsRegistration(InitializePlugins, CleanupPlugins, 0);

    core::string FindInApplicationBundle(const char* name)
    {
        const std::string path = FindPluginExecutable(name);
        return core::string(path.c_str(), path.size());
    }

    // Names come from stored settings and script imports: one that is empty,
    // "." or "..", or holds a separator or a NUL, would reach outside the
    // plug-in folder, so it is never searched for.
    bool IsPlainPluginName(const core::string& name)
    {
        if (name.size() == 0 || name == ".." || name == ".")
            return false;
        // Goes by size() and not by the terminator, so a NUL inside the name is seen. The finder
        // takes a C string and would otherwise search for just the part before it.
        for (size_t i = 0; i < name.size(); ++i)
        {
            const char c = name.c_str()[i];
            if (c == '/' || c == '\\' || c == '\0')
                return false;
        }
        return true;
    }

    // Runs a plug-in entry with the real device owned by this thread.
    class ScopedDeviceOwnership
    {
    public:
        // Keeps the device only when this scope has to acquire it. A thread that already owns the
        // device leaves m_Device null, so the destructor does not release ownership an outer scope
        // still relies on.
        explicit ScopedDeviceOwnership(IPluginGraphicsDevice* device)
            : m_Device(device != nullptr && !device->IsRealGfxDeviceThreadOwner() ? device : nullptr)
        {
            if (m_Device != nullptr)
                m_Device->AcquireThreadOwnership();
        }
        ~ScopedDeviceOwnership()
        {
            if (m_Device != nullptr)
                m_Device->ReleaseThreadOwnership();
        }
        ScopedDeviceOwnership(const ScopedDeviceOwnership&) = delete;
        ScopedDeviceOwnership& operator=(const ScopedDeviceOwnership&) = delete;

    private:
        IPluginGraphicsDevice* m_Device;
    };

    // Back ends whose cached state a plug-in's own GL calls invalidate.
    bool RendererSharesStateWithPlugins(int renderer)
    {
        return renderer == kNorvoGfxRendererOpenGLES20 || renderer == kNorvoGfxRendererOpenGLES3 ||
               renderer == kNorvoGfxRendererOpenGLCore;
    }

    template<class Func>
    Func LookupEntryPoint(void* handle, const char* name)
    {
        return reinterpret_cast<Func>(dlsym(handle, name));
    }

    // The struct has no default values, so each field must be assigned here; dlsym gives null for
    // a missing symbol. A new entry point needs a line here and a test in HasAnEntryPoint.
    NorvoPluginFunctions LookupEntryPoints(void* library)
    {
        NorvoPluginFunctions functions;
        functions.setGraphicsDevice = LookupEntryPoint<NorvoSetGraphicsDeviceFunc>(library, "NorvoSetGraphicsDevice");
        functions.renderEvent = LookupEntryPoint<NorvoRenderEventFunc>(library, "NorvoRenderEvent");
        functions.getAudioEffectDefinitions = LookupEntryPoint<NorvoGetAudioEffectDefinitionsFunc>(
            library, "NorvoGetAudioEffectDefinitions");
        functions.pluginLoad = LookupEntryPoint<NorvoPluginLoadFunc>(library, "NorvoPluginLoad");
        functions.pluginUnload = LookupEntryPoint<NorvoPluginUnloadFunc>(library, "NorvoPluginUnload");
        return functions;
    }

    bool HasAnEntryPoint(const NorvoPluginFunctions& functions)
    {
        return functions.setGraphicsDevice != nullptr || functions.renderEvent != nullptr ||
               functions.getAudioEffectDefinitions != nullptr || functions.pluginLoad != nullptr ||
               functions.pluginUnload != nullptr;
    }
}

// Constant initialization puts the slots in place before any dynamic initializer runs, so one in
// another source file can install a hook without it being overwritten later.
constinit HookSlot<PluginsBeforeUnloadHook> gPluginsBeforeUnloadHook;
constinit HookSlot<PluginExecutableFinder> gPluginExecutableFinderHook(&FindInApplicationBundle);
constinit HookSlot<PreloadedPluginNamesSource> gPreloadedPluginNamesHook;

const char* FindAndLoadNorvoPlugin(const core::string& name, void** handle)
{
    const char* resolved;
    bool found;
    {
        // Covers the search and the insertion, and is released before the library is opened,
        // because plug-in code runs from then on and may ask for another plug-in. The installed
        // finder does run under this lock.
        Mutex::AutoLock lock(PluginPathNameContainer::gPathNameMapLock);
        PluginPathNameContainer::PathNameMap& map = PluginPathNameContainer::GetMap();
        PluginPathNameContainer::PathNameMap::iterator entry = map.find(name);
        if (entry == map.end())
        {
            // A rejected name is stored as its own path, the same result as a failed search.
            // Failures are cached too: a file that appears later is not found until
            // UnloadAllPlugins clears the map.
            core::string path = IsPlainPluginName(name) ? gPluginExecutableFinderHook.Get()(name.c_str()) : name;
            entry = map.insert(PluginPathNameContainer::PathEntry(name, path)).first;
        }
        resolved = entry->second.c_str();
        // A path equal to the name means nothing was found: "Foo" mapped to "Foo" is not opened,
        // while "Foo" mapped to a longer path ending in Foo is.
        found = entry->second.size() != 0 && !(entry->second == name);
    }
    if (!found)
        return resolved;

    // RTLD_NOW binds undefined functions at once, so a missing dependency fails here with a
    // message and not in the middle of a later plug-in call.
    void* library = dlopen(resolved, RTLD_NOW);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        ErrorString(Format("Couldn't open %s, error: %s", resolved, reason != nullptr ? reason : "").c_str());
        return resolved;
    }

    // When the library is already registered, dlopen returns the same handle and the registry
    // refuses it, so the load entry does not run twice. The caller still receives the handle and
    // path.
    RegisterPlugin(library, LookupEntryPoints(library));
    if (handle != nullptr)
        *handle = library;
    return resolved;
}

bool RegisterPluginOpenedAt(const char* path)
{
    // dlopen takes a null path to mean the main program, which must not be registered as a
    // plug-in.
    if (path == nullptr || path[0] == '\0')
        return false;
    // The reference taken here is the registry's, given back at the unload.
    void* library = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        return false;
    const NorvoPluginFunctions functions = LookupEntryPoints(library);
    if (HasAnEntryPoint(functions) && RegisterPlugin(library, functions))
        return true;
    // Reached for a library without entry points and for one already registered. Only the
    // reference taken above is dropped; whoever loaded the library keeps theirs.
    dlclose(library);
    return false;
}

const char* FindAndLoadNorvoPlugin(const char* name, void** handle)
{
    // The returned pointer leads into the map's entry, not into this temporary string, so it
    // outlives the call.
    return FindAndLoadNorvoPlugin(core::string(name != nullptr ? name : ""), handle);
}

const char* FindAndLoadNorvoPluginMonoWrapper(const char* name)
{
    return FindAndLoadNorvoPlugin(name, nullptr);
}

bool RegisterPlugin(void* handle, const NorvoPluginFunctions& functions)
{
    if (!s_PluginRegistry.Add(handle, functions))
        return false;

    // In the registry before the load entry runs, so events broadcast
    // meanwhile reach the plug-in.
    if (functions.pluginLoad != nullptr)
    {
        IPluginGraphicsDevice* const device = gPluginGraphicsDeviceHook.Get();
        ScopedDeviceOwnership ownership(device);
        functions.pluginLoad(GetNorvoInterfaces());
        if (device != nullptr && RendererSharesStateWithPlugins(device->GetRenderer()))
            device->InvalidateState();
    }

    // Read again because the device may have come or gone while the load entry ran. Only the new
    // plug-in is told here; without a device it hears of one later through
    // PluginsSetGraphicsDevice.
    IPluginGraphicsDevice* const device = gPluginGraphicsDeviceHook.Get();
    if (device != nullptr && functions.setGraphicsDevice != nullptr)
    {
        ScopedDeviceOwnership ownership(device);
        functions.setGraphicsDevice(device->GetNativeGfxDevice(), device->GetRenderer(),
                                    kNorvoGfxDeviceEventInitialize);
    }
    return true;
}

void PluginsInitializePreloadedPlugins()
{
    const PreloadedPluginNamesSource source = gPreloadedPluginNamesHook.Get();
    dynamic_array<core::string> names;
    if (source == nullptr || !source(names))
        return;
    for (const core::string& name : names)
    {
        FindAndLoadNorvoPlugin(name, nullptr);
        // This goes to the whole registry, not just the plug-in loaded above: with names A and B,
        // A receives the event twice.
        PluginsSetGraphicsDevice(nullptr, kNorvoGfxRendererNull, kNorvoGfxDeviceEventInitialize);
    }
}

void PluginsSetGraphicsDevice(void* device, int renderer, int eventType)
{
    // Set before the broadcast, so callbacks and plug-ins run with the new renderer in place.
    // Other event types leave it unchanged.
    if (eventType == kNorvoGfxDeviceEventInitialize)
        SetNorvoGraphicsRenderer(static_cast<NorvoGfxRenderer>(renderer));
    GlobalCallbacks::Get().graphicsDeviceEvent.Invoke(eventType);
    for (PluginRecord* record = s_PluginRegistry.First(); record != nullptr; record = NorvoPluginRegistry::Next(record))
        if (record->functions.setGraphicsDevice != nullptr)
            record->functions.setGraphicsDevice(device, renderer, eventType);
}

void PluginsRenderMarker(int eventID)
{
    IPluginGraphicsDevice* const device = gPluginGraphicsDeviceHook.Get();
    if (device == nullptr)
        return;
    for (PluginRecord* record = s_PluginRegistry.First(); record != nullptr; record = NorvoPluginRegistry::Next(record))
    {
        if (record->functions.renderEvent == nullptr)
            continue;
        device->BeforePluginRender();
        record->functions.renderEvent(eventID);
        device->AfterPluginRender();
    }
}

int PluginsGetCount()
{
    return s_PluginRegistry.Count();
}

int GetAudioEffectDefinitions(int index, NorvoAudioEffectDefinition*** definitions)
{
    PluginRecord* record = s_PluginRegistry.At(index);
    if (record == nullptr || record->functions.getAudioEffectDefinitions == nullptr)
        return 0;
    return record->functions.getAudioEffectDefinitions(definitions);
}

void UnloadAllPlugins()
{
    if (PluginsBeforeUnloadHook hook = gPluginsBeforeUnloadHook.Get())
        hook();
    // Detached before any unload entry runs, so a plug-in that causes a registry walk while
    // unloading finds it empty.
    PluginRecord* records = s_PluginRegistry.DetachAll();
    for (PluginRecord* record = records; record != nullptr; record = NorvoPluginRegistry::Next(record))
    {
        if (record->functions.pluginUnload != nullptr)
            record->functions.pluginUnload();
        // Must follow the unload entry, whose code may be gone afterwards. The record is the
        // registry's own memory, so the loop can still read its next link.
        dlclose(record->handle);
    }
    NorvoPluginRegistry::FreeRecords(records);

    // Clearing ends the life of every path FindAndLoadNorvoPlugin has returned.
    Mutex::AutoLock lock(PluginPathNameContainer::gPathNameMapLock);
    if (PluginPathNameContainer::gPathNameMap != nullptr)
        PluginPathNameContainer::gPathNameMap->clear();
}
