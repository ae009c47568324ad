#pragma once
// The modules' records in the profiler's per-frame statistics. Each record
// is a fixed count of 32-bit words: its own fields first, the rest zero.
#include <cstdint>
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
