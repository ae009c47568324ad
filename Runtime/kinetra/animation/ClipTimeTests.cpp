/*
 * Runs ComputeClipTime over a table of inputs and compares the returned time, the normalized time
 * and the cycle, including the cycle's sign.
 */
#include "Runtime/kinetra/animation/ClipMuscle.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <limits>

using namespace kinetra::animation;

SUITE(KinetraClipTime)
{
TEST(ComputeClipTime_Cases)
{
    struct Case
    {
        float normalizedTime, startTime, stopTime, cycleOffset;
        bool loop;
        float direction;
        bool timeIsNegative;
        float clipTime, normalizedClipTime, cycle;
        bool negativeCycle;
    };
    // Over 0 to 2, input 1.7 loops to 0.7 and time 1.4 in cycle 1; without a loop it stops at 1
    // and time 2. Reversed, 0.25 over 1 to 3 becomes 0.75 and time 2.5.
    const Case cases[] = {
        {0.25f, 1.0f, 3.0f, 0.0f, false, 1.0f, false, 1.5f, 0.25f, 0.0f, false},
        {0.25f, 1.0f, 3.0f, 0.0f, false, -1.0f, false, 2.5f, 0.75f, 0.0f, false},
        // A negative zero direction reverses too.
        {0.25f, 1.0f, 3.0f, 0.0f, false, -0.0f, false, 2.5f, 0.75f, 0.0f, false},
        {1.7f, 0.0f, 2.0f, 0.0f, true, 1.0f, false, 1.4f, 0.7f, 1.0f, false},
        {1.7f, 0.0f, 2.0f, 0.0f, false, 1.0f, false, 2.0f, 1.0f, 1.0f, false},
        {-0.25f, 0.0f, 1.0f, 0.0f, true, 1.0f, true, 0.75f, 0.75f, 0.0f, true},
        {-0.25f, 0.0f, 1.0f, 0.0f, true, 1.0f, false, -0.25f, -0.25f, 0.0f, true},
        {0.75f, 0.0f, 1.0f, 0.5f, true, 1.0f, false, 0.25f, 0.25f, 1.0f, false},
        // Without a loop the cycle offset leaves the time alone.
        {0.75f, 0.0f, 1.0f, 0.5f, false, 1.0f, false, 0.75f, 0.75f, 1.0f, false},
        {-2.5f, 0.0f, 4.0f, 0.0f, false, 1.0f, true, 0.0f, 0.0f, -2.0f, true},
    };
    for (const Case& c : cases)
    {
        // No row expects -9, so an output that is not written fails its check.
        float normalized = -9.0f, cycle = -9.0f;
        const float t = ComputeClipTime(c.normalizedTime, c.startTime, c.stopTime, c.cycleOffset, c.loop, c.direction,
                                        normalized, cycle, c.timeIsNegative);
        CHECK_CLOSE(c.clipTime, t, 1e-6f);
        CHECK_CLOSE(c.normalizedClipTime, normalized, 1e-6f);
        CHECK_EQUAL(c.cycle, cycle);
        // The equality check above treats 0 and -0 as equal, so the sign bit is compared
        // separately; input -0.25 expects a negative zero cycle.
        CHECK_EQUAL(c.negativeCycle, std::signbit(cycle));
    }
}
}
