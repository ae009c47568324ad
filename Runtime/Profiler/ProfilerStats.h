#pragma once
// The modules' records in the profiler's per-frame statistics. Each record
// is a fixed count of 32-bit words: its own fields first, the rest zero.
#include <cstdint>
#include <vector>

class ProfilerStreamReader;
// 13 words: the five world counts, the rest 0.
struct PhysicsStats
{
    int activeRigidbodies = 0;
    int sleepingRigidbodies = 0;
    int numberOfStaticColliders = 0;
    int numberOfDynamicColliders = 0;
    int numberOfContacts = 0;
    int reserved[8] = {};
};
static_assert(sizeof(PhysicsStats) == 13 * 4, "the profiler streams 13 words");

// The 2D physics world: counts, and the last step's timings in nanoseconds.
struct Physics2DStats
{
    int32_t totalBodyCount = 0;
    int32_t activeBodyCount = 0;
    int32_t sleepingBodyCount = 0;
    int32_t dynamicBodyCount = 0;
    int32_t kinematicBodyCount = 0;
    int32_t discreteBodyCount = 0;
    int32_t continuousBodyCount = 0;
    int32_t jointCount = 0;
    int32_t contactCount = 0;
    int32_t activeShapeCount = 0;
    int32_t sleepingShapeCount = 0;
    int32_t stepTime = 0;
    int32_t collideTime = 0;
    int32_t solveTime = 0;
    int32_t solveInitTime = 0;
    int32_t solveVelocityTime = 0;
    int32_t solvePositionTime = 0;
    int32_t broadphaseTime = 0;
    int32_t solveTOITime = 0;
    int32_t reserved[8] = {};
    int32_t staticShapeCount = 0;
};
static_assert(sizeof(Physics2DStats) == 28 * sizeof(int32_t), "the record streams as 28 words");

// The audio module's frame: 35 counts, CPU tenths of a percent and memory
// bytes, then 8 words left 0. Word 14 is written by nobody.
struct AudioStats
{
    int32_t activeSources = 0;
    int32_t registeredPlayingSources = 0;
    int32_t audioSourcesInactive = 0;
    int32_t audioClipCount = 0;
    int32_t channelInstanceCount = 0;
    int32_t channelCount = 0;
    int32_t soundHandleCount = 0;
    int32_t soundInstanceCount = 0;
    int32_t soundsLoading = 0;
    int32_t soundsLoaded = 0;
    int32_t soundsDisposed = 0;
    int32_t soundsDisposedPending = 0;
    int32_t channelWeakPtrCount = 0;
    int32_t soundWeakPtrCount = 0;
    int32_t unused14 = 0;
    int32_t weakSharedDataCount = 0;
    int32_t channelInstanceSharedDataCount = 0;
    int32_t soundInstanceSharedDataCount = 0;
    int32_t kitChannelsPlaying = 0;
    int32_t kitOpenFiles = 0;
    int32_t totalCPU = 0;
    int32_t dspCPU = 0;
    int32_t streamCPU = 0;
    int32_t otherCPU = 0;
    int32_t totalMemory = 0;
    int32_t streamMemory = 0;
    int32_t sampleMemory = 0;
    int32_t channelMemory = 0;
    int32_t dspMemory = 0;
    int32_t extraDSPMemory = 0;
    int32_t codecMemory = 0;
    int32_t recordMemory = 0;
    int32_t reverbMemory = 0;
    int32_t audioDataMemory = 0;
    int32_t otherMemory = 0;
    int32_t reserved[8] = {};
};
static_assert(sizeof(AudioStats) == 43 * sizeof(int32_t), "the record streams as 43 words");

// The transport's packet counts by statistic id: word k is the incoming
// plus the outgoing count of id k (k < 11), the rest 0.
struct NetworkOperationStats
{
    int32_t words[19] = {};
};
static_assert(sizeof(NetworkOperationStats) == 19 * sizeof(int32_t), "the record streams as 19 words");

// One connection's rates and round trip, and a few packet counts; words 0, 1,
// 8 and 12-19 are left as they are.
struct NetworkMessageStats
{
    int32_t words[20] = {};
};
static_assert(sizeof(NetworkMessageStats) == 20 * sizeof(int32_t), "the record streams as 20 words");

// One channel group or channel of the audio snapshot: 16 words.
struct AudioProfilerInfo
{
    int32_t assetInstanceId = 0;
    int32_t objectInstanceId = 0;
    int32_t assetNameOffset = 0;
    int32_t objectNameOffset = 0;
    int32_t parentId = 0;
    int32_t uniqueId = 0;
    int32_t flags = 0;
    int32_t playCount = 0;
    float distanceToListener = 0.0f;
    float volume = 0.0f;
    float audibility = 0.0f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float time = 0.0f;
    float duration = 0.0f;
    float frequencyOrPitch = 0.0f;
};
static_assert(sizeof(AudioProfilerInfo) == 64, "a snapshot record is 64 bytes");

// The frame's memory figures. Byte totals travel in kibibytes; class counts
// as (class ID, count) pairs.
struct MemoryStats
{
    enum
    {
        kByteTotalWords = 15,
        kCountWords = 14,
        kMemoryManagerWords = 16,
        // Class IDs below this; a longer class table in a stream is refused.
        kClassCountLimit = 327
    };
    uint32_t byteTotals[kByteTotalWords] = {};  // used / reserved per area, virtual, two words left 0
    uint32_t counts[kCountWords] = {};  // textures ... total objects
    uint32_t gcAllocationCount = 0;  // not streamed
    uint32_t gcAllocationBytes = 0;  // not streamed
    uint32_t memoryManagerCounters[kMemoryManagerWords] = {};
    std::vector<int32_t> classCount;

    void Serialize(std::vector<int32_t>& stream) const;
    bool Deserialize(ProfilerStreamReader& reader);
};

// 47 words: rendering counts of the frame (set-pass calls first).
struct DrawStats
{
    int32_t words[47] = {};
};

// Three words: word 1 is the bytes the recorders' method-name allocators handed out.
struct DebugStats
{
    int32_t reservedWord0 = 0;
    int32_t profilerMethodMemory = 0;
    int32_t reservedWord2 = 0;
};
static_assert(sizeof(DebugStats) == 3 * 4, "the record streams as 3 words");

// Everything a frame record carries besides its samples. A new record starts
// zeroed; a part whose module is missing keeps what it held.
struct AllProfilerStats
{
    MemoryStats memoryStats;
    DrawStats drawStats;
    PhysicsStats physicsStats;
    Physics2DStats physics2DStats;
    NetworkOperationStats networkOperationStats;
    NetworkMessageStats networkMessageStats;
    DebugStats debugStats;
    AudioStats audioStats;
    int32_t reservedBlock0[15] = {};
    int32_t reservedBlock1[15] = {};

    void Serialize(std::vector<int32_t>& stream) const;
    bool Deserialize(ProfilerStreamReader& reader);
};
