// Connection records of the playable graph: 10,000 cycles of two playables
// made, connected, disconnected and destroyed, their records coming from the
// director's pool, against the same records and port arrays taken from
// glibc's malloc and given back with free.
//   bench director-connections: <peer / ours> (ours <ms> ms, malloc <ms> ms)
#include "Benchmarks/BestTimeComparison.h"
#include "Runtime/Director/Core/Playable.h"

#include <cstdlib>
#include <new>

namespace
{
    const int kCycles = 10000;

    // The peer's record: the same two port arrays, reserved for four ports.
    struct MallocRecord
    {
        PlayableConnection* inputs;
        PlayableConnection* outputs;
        unsigned inputCount;
        unsigned outputCount;
    };

    MallocRecord* NewRecord()
    {
        MallocRecord* record = static_cast<MallocRecord*>(std::malloc(sizeof(MallocRecord)));
        record->inputs = static_cast<PlayableConnection*>(std::malloc(4 * sizeof(PlayableConnection)));
        record->outputs = static_cast<PlayableConnection*>(std::malloc(4 * sizeof(PlayableConnection)));
        record->inputCount = 0;
        record->outputs[0] = PlayableConnection{0.0f, nullptr};
        record->outputCount = 1;
        return record;
    }

    void FreeRecord(MallocRecord* record)
    {
        std::free(record->inputs);
        std::free(record->outputs);
        std::free(record);
    }

    volatile unsigned g_Sink = 0;

    void PooledCycles()
    {
        alignas(Playable) unsigned char storage[2][sizeof(Playable)];
        for (int i = 0; i < kCycles; ++i)
        {
            Playable* source = new (storage[0]) Playable();
            Playable* destination = new (storage[1]) Playable();
            Playable::Connect(source, destination, -1, -1);
            Playable::Disconnect(destination, 0);
            g_Sink = g_Sink + unsigned(destination->GetInputs().size());
            destination->~Playable();
            source->~Playable();
        }
    }

    void MallocCycles()
    {
        for (int i = 0; i < kCycles; ++i)
        {
            MallocRecord* source = NewRecord();
            MallocRecord* destination = NewRecord();
            destination->inputs[destination->inputCount++] = PlayableConnection{1.0f, reinterpret_cast<Playable*>(source)};
            source->outputs[0].playable = reinterpret_cast<Playable*>(destination);
            source->outputs[0].playable = nullptr;
            destination->inputs[0].playable = nullptr;
            g_Sink = g_Sink + destination->inputCount;
            FreeRecord(destination);
            FreeRecord(source);
        }
    }
}

int main()
{
    // The pool fills its first records on the first cycles, as in a running player.
    PooledCycles();
    BenchCandidate ours{&PooledCycles};
    BenchCandidate peer{&MallocCycles};
    MeasureBestOf(1, ours, peer);
    ReportBestTimes("director-connections", ours, "malloc", peer);
    return 0;
}
