// Throughput of the engine's hashes against their reference peers: CRC-32
// against zlib's crc32 (the same results are required), MurmurHash3 and
// SpookyHash against plain memcpy bandwidth. Prints one line per case:
//   bench <name>: <ours / peer> (±<spread>; ours <MB/s>, <peer> <MB/s>)
#include "Benchmarks/BenchLine.h"
#include "External/MurmurHash/MurmurHash3.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/SpookyV2.h"
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>
#include <zlib.h>

namespace
{
    // Keeps results alive so the optimiser cannot drop the hashing.
    volatile uint64_t gSink;

    struct Candidate
    {
        std::function<void()> pass;
        double best = 0;  // megabytes per second
        std::vector<double> rounds{};  // each round's rate
    };

    // Runs every candidate in turn, several rounds, keeping each round's
    // rate: interleaving spreads any load from other processes evenly.
    void Measure(size_t bytes, int passes, std::vector<Candidate*> candidates)
    {
        for (int round = 0; round < kMinBenchRounds; ++round)
            for (Candidate* c : candidates)
            {
                auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < passes; ++i)
                    c->pass();
                std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
                double rate = double(bytes) * passes / elapsed.count() / 1e6;
                c->rounds.push_back(rate);
                if (rate > c->best)
                    c->best = rate;
            }
    }

    void Report(const char* name, const Candidate& ours, const char* peerName, const Candidate& peer)
    {
        PrintBenchRounds(name, BenchSense::kHigherIsBetter, "MB/s", PairRounds(ours.rounds, peer.rounds), peerName);
    }

    bool CompareCRC(const char* name, const std::vector<uint8_t>& data, int passes)
    {
        uint32_t ours = CRCDone(CRCFeed(CRCBegin(), data.data(), data.size()));
        uint32_t zlib = uint32_t(crc32_z(0, data.data(), data.size()));
        if (ours != zlib)
        {
            PrintBenchFailure(name, "ours 0x%08X, zlib 0x%08X", ours, zlib);
            return false;
        }
        Candidate oursCRC{[&] { gSink = CRCDone(CRCFeed(CRCBegin(), data.data(), data.size())); }};
        Candidate zlibCRC{[&] { gSink = crc32_z(0, data.data(), data.size()); }};
        Measure(data.size(), passes, {&oursCRC, &zlibCRC});
        Report(name, oursCRC, "zlib", zlibCRC);
        return true;
    }
}

int main()
{
    const size_t kLarge = 64u << 20;
    std::vector<uint8_t> large(kLarge);
    uint32_t state = 0x9E3779B9u;
    for (uint8_t& b : large)
    {
        state = state * 1664525u + 1013904223u;
        b = uint8_t(state >> 24);
    }
    std::vector<uint8_t> small(large.begin(), large.begin() + (64 << 10));
    std::vector<uint8_t> copy(kLarge);

    bool ok = CompareCRC("crc32-64KiB", small, 500);
    ok = CompareCRC("crc32-64MiB", large, 1) && ok;

    Candidate copyPass{[&] {
        std::memcpy(copy.data(), large.data(), kLarge);
        gSink = copy[kLarge / 2];
    }};
    Candidate murmur{[&] {
        uint64_t out[2];
        MurmurHash3_x64_128(large.data(), int(kLarge), 0, out);
        gSink = out[0];
    }};
    Candidate spooky{[&] {
        uint64_t h1 = 0, h2 = 0;
        SpookyHash::Hash128(large.data(), kLarge, &h1, &h2);
        gSink = h1;
    }};
    Measure(kLarge, 1, {&copyPass, &murmur, &spooky});
    Report("murmur3-x64-128-64MiB", murmur, "memcpy", copyPass);
    Report("spooky128-64MiB", spooky, "memcpy", copyPass);
    return ok ? 0 : 1;
}
