// Lookups in the object table against std::unordered_map<int, Object*> with
// the same contents: 100k live objects made by code, then 1M lookups in
// random order, half for live objects and half for file objects that are not
// loaded (positive IDs), as dereferencing references does; then the same
// look-ups confined to 2048 keys, whose lines stay in the cache. Prints
//   bench object-table-lookup[-cached]: <unordered_map time / ours> (±<spread>; ours <ns/op>, unordered_map <ns/op>)
#include "Benchmarks/BenchLine.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
    const int kLiveObjects = 100000;
    const int kLookups = 1000000;

    volatile uintptr_t gSink;

    // One pass over the keys, in nanoseconds per lookup.
    template<class Lookup>
    double NanosecondsPerLookup(const std::vector<int>& keys, Lookup lookup)
    {
        uintptr_t sum = 0;
        auto start = std::chrono::steady_clock::now();
        for (int key : keys)
            sum += uintptr_t(lookup(key));
        std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        gSink = sum;
        return elapsed.count() / double(keys.size());
    }

    // The two take turns round by round, so that load from other processes
    // falls on both alike.
    void Compare(const char* name, const std::vector<int>& keys, const std::unordered_map<int, Object*>& peer)
    {
        const BenchRounds rounds = MeasureBenchRounds(
            kMinBenchRounds, [&] { return NanosecondsPerLookup(keys, [](int key) { return Object::IDToPointer(key); }); },
            [&] {
                return NanosecondsPerLookup(keys, [&](int key) {
                    std::unordered_map<int, Object*>::const_iterator found = peer.find(key);
                    return found != peer.end() ? found->second : nullptr;
                });
            });
        PrintBenchRounds(name, BenchSense::kLowerIsBetter, "ns/op", rounds, "unordered_map");
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    RegisterClass_EditorExtension();
    Object::InitializeAllClasses();

    std::vector<Object*> objects;
    std::unordered_map<int, Object*> peer;
    objects.reserve(kLiveObjects);
    for (int i = 0; i < kLiveObjects; ++i)
    {
        Object* object = Object::Produce(EditorExtension::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
        objects.push_back(object);
        peer[object->GetInstanceID()] = object;
    }

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pickLive(0, kLiveObjects - 1);
    std::uniform_int_distribution<int> pickFileObject(1, 2 * kLiveObjects);
    std::vector<int> keys;
    keys.reserve(kLookups);
    for (int i = 0; i < kLookups; ++i)
        keys.push_back(i % 2 ? objects[size_t(pickLive(random))]->GetInstanceID() : pickFileObject(random));
    std::shuffle(keys.begin(), keys.end(), random);

    size_t oursHits = 0, peerHits = 0;
    for (int key : keys)
    {
        oursHits += Object::IDToPointer(key) != nullptr;
        peerHits += peer.count(key);
    }
    if (oursHits != peerHits)
    {
        PrintBenchFailure("object-table-lookup", "ours %zu hits, unordered_map %zu hits", oursHits, peerHits);
        return 1;
    }

    Compare("object-table-lookup", keys, peer);
    // The same look-ups on 2048 of the keys: both tables' lines in the
    // cache, so that what is left is the work per look-up.
    std::vector<int> cachedKeys(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        cachedKeys[i] = keys[i % 2048];
    Compare("object-table-lookup-cached", cachedKeys, peer);

    for (Object* object : objects)
        DestroySingleObject(object);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return 0;
}
