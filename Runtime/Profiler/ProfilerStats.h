#pragma once
// The statistics records the modules fill for the profiler, each with the
// word count the profiler streams.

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
