// Lookups in the object table against std::unordered_map<int, Object*> with
// the same contents: 100k live objects made by code, then 1M lookups in
// random order, half for live objects and half for file objects that are not
// loaded (positive IDs), as dereferencing references does. Prints
//   bench object-table-lookup: <unordered_map time / ours> (ours <ns/op>, unordered_map <ns/op>)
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

    // Best of several passes over the same keys.
    template<class Lookup>
    double BestNanosecondsPerLookup(const std::vector<int>& keys, Lookup lookup)
    {
        double best = 1e30;
        for (int round = 0; round < 7; ++round)
        {
            uintptr_t sum = 0;
            auto start = std::chrono::steady_clock::now();
            for (int key : keys)
                sum += uintptr_t(lookup(key));
            std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
            gSink = sum;
            best = std::min(best, elapsed.count() / double(keys.size()));
        }
        return best;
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

    double ours = BestNanosecondsPerLookup(keys, [](int key) { return Object::IDToPointer(key); });
    double unorderedMap = BestNanosecondsPerLookup(keys, [&](int key) {
        std::unordered_map<int, Object*>::const_iterator found = peer.find(key);
        return found != peer.end() ? found->second : nullptr;
    });
    PrintBenchComparison("object-table-lookup", BenchSense::kLowerIsBetter, "ns/op", ours, "unordered_map", unorderedMap);

    for (Object* object : objects)
        DestroySingleObject(object);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return 0;
}
