// Connection records of the playable graph: 10,000 cycles of two playables'
// records taken, connected, disconnected and given back through the
// director's connection pool, against the same records and port arrays taken
// from glibc's malloc and given back with free.
//   bench director-connections: <peer / ours> (±<spread>; ours <ms> ms, malloc <ms> ms)
#include "Benchmarks/RoundComparison.h"
#include "Runtime/Director/Core/ConnectionPool.h"

#include <cstdlib>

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

    DirectorConnectionPool g_Pool;

    // What making, connecting, disconnecting and destroying two playables
    // does with their records.
    void PooledCycles()
    {
        for (int i = 0; i < kCycles; ++i)
        {
            ConnectionList* source = g_Pool.Allocate(0);
            ConnectionList* destination = g_Pool.Allocate(0);
            source->m_Outputs.push_back(PlayableConnection{0.0f, nullptr});
            destination->m_Outputs.push_back(PlayableConnection{0.0f, nullptr});
            if (destination->m_Inputs.size() + 1 >= destination->m_Inputs.capacity())
                destination = g_Pool.SwitchBucket(destination);
            destination->m_Inputs.push_back(PlayableConnection{1.0f, reinterpret_cast<Playable*>(source)});
            source->m_Outputs[0].playable = reinterpret_cast<Playable*>(destination);
            source->m_Outputs[0].playable = nullptr;
            destination->m_Inputs[0].playable = nullptr;
            g_Sink = g_Sink + unsigned(destination->m_Inputs.size());
            g_Pool.Free(destination);
            g_Pool.Free(source);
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
    MeasureRounds(7, ours, peer);
    ReportRounds("director-connections", ours, "malloc", peer);
    g_Pool.ClearUnsafe();
    return 0;
}
