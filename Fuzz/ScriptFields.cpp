// Stored script fields read into a script instance whose class has every
// kind of number, math-value, string, array and list field. The first byte
// picks the reader (streamed, streamed byte-swapped, or by name against the
// class's own type tree); the rest is the stored data.
#include "Fuzz/FuzzTarget.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptClassIdentifier.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferScriptingObject.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

namespace
{
    // Prepares one script class, its transfer cache and a type tree once per process, then fills a
    // new instance of that class for each input. The class and cache steer every transfer, while
    // the tree serves only the by-name reader, as the description of the stored data. Startup can
    // stop early and leave members null, so the entry point checks the tree before it makes an
    // instance.
    struct ScriptRuntime
    {
        MonoClass* klass = nullptr;
        MonoScriptCache* cache = nullptr;
        // Assigned after klass and cache, so a tree that is not null shows that startup got past
        // both.
        TypeTree* tree = nullptr;
    };

    // The static's initialiser runs on the first call only. A failed start is kept as well: later
    // calls return the same incomplete runtime and do not try again.
    const ScriptRuntime& Start()
    {
        static ScriptRuntime runtime = [] {
            ScriptRuntime started;
            fuzz::StartRuntime();
            InitializeObjectModel();
            if (scriptingtest::StartTestRuntime().domain == nullptr)
                return started;
            // Kept for the whole run: the runtime cannot start twice.
            new scriptmanagertest::DataFolder(scriptmanagertest::kValidGameAssembly);
            auto* scope = new scriptmanagertest::ManagerScope(scriptmanagertest::StandardAssemblyNames());
            scope->Reload();
            started.klass = scriptmanagertest::GameClass("", "FuzzFields");
            if (started.klass == nullptr)
                return started;
            started.cache = CreateMonoScriptCache(BuildScriptClassId(started.klass), started.klass, 2, nullptr);
            InitializeStdConverters();
            started.tree = new TypeTree(kMemTypeTree);
            MonoObject* instance = mono_object_new(mono_domain_get(), started.klass);
            // The proxy walks the class's fields with the same transfer function the readers use
            // and records them in the tree, so the tree follows the class without a hand-written
            // list.
            ProxyTransfer proxy(*started.tree, kNoTransferInstructionFlags, nullptr, 0);
            proxy.BeginTransfer("Base", "MonoBehaviour", nullptr, kNoTransferFlags);
            TransferScriptingObject(proxy, instance, started.klass, started.cache);
            proxy.EndTransfer();
            return started;
        }();
        return runtime;
    }

    // Reads the fields back to back with no names to check, so a wrong length early in the data
    // shifts everything after it. Swapping is fixed at compile time here, whereas ReadByName takes
    // it as a flag.
    template<bool kSwap>
    void ReadStreamed(const ScriptRuntime& runtime, MonoObject* instance, const dynamic_array<std::uint8_t>& data)
    {
        MemoryCacheReader source(data);
        StreamedBinaryRead<kSwap> reader;
        CachedReader& cache = reader.Init(kNoTransferInstructionFlags, kMemTempAlloc);
        cache.InitRead(source, 0, data.size());
        TransferScriptingObject(reader, instance, runtime.klass, runtime.cache);
        cache.End();
    }

    void ReadByName(const ScriptRuntime& runtime, MonoObject* instance, const dynamic_array<std::uint8_t>& data, bool swapped)
    {
        MemoryCacheReader source(data);
        SafeBinaryRead reader;
        CachedReader& cache = reader.Init(runtime.tree->Root(), 0, data.size(), swapped ? kInstrSwapBytes : kNoTransferInstructionFlags,
                                          kMemTempAlloc);
        cache.InitRead(source, 0, data.size());
        // The name and type must match the root that Start gave the tree. If the root is not
        // found, both the transfer and its EndTransfer are skipped, but the cache is still ended.
        if (reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true) != SafeBinaryRead::kNotFound)
        {
            TransferScriptingObject(reader, instance, runtime.klass, runtime.cache);
            reader.EndTransfer();
        }
        cache.End();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const ScriptRuntime& runtime = Start();
    // An empty input has no byte to pick a reader with. A single byte is enough: the reader then
    // runs on empty data.
    if (runtime.tree == nullptr || size == 0)
        return 0;
    dynamic_array<std::uint8_t> stored(kMemTempAlloc);
    stored.assign(data + 1, data + size);
    MonoObject* instance = mono_object_new(mono_domain_get(), runtime.klass);
    // The pinned handle keeps the collector from freeing or moving the instance while a reader
    // writes into it.
    const std::uint32_t handle = mono_gchandle_new(instance, true);
    // The remainder maps every byte to a reader: 6 % 4 is 2, by name without swapping.
    switch (data[0] % 4)
    {
        case 0: ReadStreamed<false>(runtime, instance, stored); break;
        case 1: ReadStreamed<true>(runtime, instance, stored); break;
        case 2: ReadByName(runtime, instance, stored, false); break;
        default: ReadByName(runtime, instance, stored, true); break;
    }
    mono_gchandle_free(handle);
    return 0;
}
