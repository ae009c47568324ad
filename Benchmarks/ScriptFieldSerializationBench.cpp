// Streamed write, then read, of 10,000 script instances with 10 float fields
// each (100,000 fields, 400 KB) through their class's cached command queues,
// against memcpy of the same 400 KB in the same run. Each side is timed 21
// times; the medians are printed:
//   bench script-fields: <serializer time / memcpy time> (serializer <n> fields/s, memcpy <n> fields/s)
// Target: the serializer within 20 times the memcpy time.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/MedianTiming.h"
#include "Benchmarks/ScriptBenchGame.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptClassIdentifier.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferScriptingObject.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

namespace
{
    const int kObjects = 10000;
    const int kFieldsPerObject = 10;
    const int kRounds = 21;
}

int main()
{
    if (!StartScriptBenchRuntime("script-fields"))
        return 1;
    {
        using namespace scriptmanagertest;
        // Declared inside the inner block, so the test game is torn down at the closing brace,
        // before CleanupObjectModel runs.
        ScriptBenchGame game;
        MonoClass* klass = GameClass("", "TenFloats");
        // One cache serves the write and the read of all instances, so both directions work from
        // the same class description. It is released once, after the last round.
        MonoScriptCache* cache = CreateMonoScriptCache(BuildScriptClassId(klass), klass, 2, nullptr);

        std::vector<MonoObject*> instances;
        std::vector<uint32_t> handles;
        for (int i = 0; i < kObjects; ++i)
        {
            MonoObject* instance = mono_object_new(mono_domain_get(), klass);
            // The vectors live in native memory, where the collector does not look for references.
            // A pinned handle keeps the instance alive and at one address, so the raw pointer
            // stored beside it stays valid through all rounds.
            handles.push_back(mono_gchandle_new(instance, true));
            instances.push_back(instance);
        }

        const size_t bytes = size_t(kObjects) * kFieldsPerObject * sizeof(float);
        dynamic_array<std::uint8_t> stream(kMemTempAlloc);
        // Room for the full 400,000 bytes (10,000 * 10 * 4) is taken before the clock starts.
        stream.reserve(bytes);
        // Both buffers are filled here, so their pages are already touched when the first memcpy
        // is timed.
        std::vector<std::uint8_t> source(bytes, 1), destination(bytes);

        std::vector<double> serializerTimes, memcpyTimes;
        for (int round = 0; round < kRounds; ++round)
        {
            auto start = std::chrono::steady_clock::now();
            // Empties the stream, so the size read later is that of one round and not a running
            // total.
            stream.resize_uninitialized(0);
            {
                MemoryCacheWriter sink(stream);
                StreamedBinaryWrite<false> writer;
                CachedWriter& cached = writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget());
                cached.InitWrite(sink);
                for (MonoObject* instance : instances)
                    TransferScriptingObject(writer, instance, klass, cache);
                // Writing has to be completed before the next block takes stream.size() as the end
                // of its read range.
                cached.CompleteWriting();
            }
            {
                MemoryCacheReader sourceCache(stream);
                StreamedBinaryRead<false> reader;
                CachedReader& cached = reader.Init(kNoTransferInstructionFlags, kMemDefault);
                cached.InitRead(sourceCache, 0, stream.size());
                for (MonoObject* instance : instances)
                    TransferScriptingObject(reader, instance, klass, cache);
                cached.End();
            }
            serializerTimes.push_back(SecondsSince(start));

            // Two copies, there and back, stand against the write and the read of the serializer
            // side.
            start = std::chrono::steady_clock::now();
            std::memcpy(destination.data(), source.data(), bytes);
            std::memcpy(source.data(), destination.data(), bytes);
            memcpyTimes.push_back(SecondsSince(start));
        }
        // The stream still holds the last round's output. Equality means the floats are packed
        // with no header or padding per object.
        if (stream.size() != bytes)
            PrintBenchFailure("script-fields", "wrote %zu bytes, expected %zu", stream.size(), bytes);
        const double fields = double(kObjects) * kFieldsPerObject;
        BenchRounds rates;
        // A field that is written and read back counts once: a round of 2 ms gives 100,000 / 0.002
        // = 50,000,000 fields/s.
        for (size_t i = 0; i < serializerTimes.size(); ++i)
            rates.Add(fields / serializerTimes[i], fields / memcpyTimes[i]);
        PrintBenchRounds("script-fields", BenchSense::kHigherIsBetter, "fields/s", rates, "memcpy");

        // The handles go while the script runtime is still up; after this the instances are no
        // longer protected from collection.
        for (uint32_t handle : handles)
            mono_gchandle_free(handle);
        cache->Release();
    }
    CleanupObjectModel();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return 0;
}
