/*
 * Exercises the velocity sampler by feeding it hand-placed obstacles and comparing the result with
 * values that can be worked out on paper. The fixture resets the query for an agent at the origin;
 * a test then adds circles, segments, capsules or a box and either reads the stored lists back or
 * asks for a velocity. The penalty test goes one level lower: it calls prepare() and then scores
 * single candidates with processSample(). Obstacles belong to the query, so a test that needs a
 * new agent radius or an empty segment list calls reset() again before adding more.
 */
#include "Runtime/AI/Internal/Crowd/ObstacleAvoidance.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
    const float kOrigin[3] = {0, 0, 0};
    const float kStill[3] = {0, 0, 0};
    const float kUp[3] = {0, 1, 0};

    // Only the pattern varies between tests; the weights are fixed. The 0.7 bias is the factor
    // that reappears in the expected first centre of the test without refinement passes.
    dtObstacleAvoidanceParams AvoidanceParams(uint8_t directions, uint8_t rings, uint8_t passes)
    {
        dtObstacleAvoidanceParams p;
        p.desiredVelocityBias = 0.7F;
        p.desiredVelocityWeight = 0.2F;
        p.currentVelocityWeight = 0.1F;
        p.impactTimeWeight = 2.0F;
        p.sampleDirections = directions;
        p.sampleRings = rings;
        p.refineIterations = passes;
        return p;
    }

    struct AvoidanceFixture
    {
        // The second argument is the agent's radius. It counts towards the distance at which a
        // circle is hit, which is why the penalty test resets with 0 to keep its arithmetic bare.
        AvoidanceFixture() { query.reset(kOrigin, 0.5F, 2.0F); }
        dtObstacleAvoidanceQuery query;
    };

    // A capsule lying along x through the agent's height band.
    const float kCapsuleCentre[3] = {3, 1, 0};
    const float kCapsuleExtents[3] = {0.5F, 2.0F, 0.5F};
    const float kAlongX[3] = {1, 0, 0};
}

SUITE(ObstacleAvoidanceTests)
{
    // With nothing to avoid, the return value is 0 samples and the desired velocity comes back
    // exactly, including its y of 0.25. The next test shows that y becomes 0 once an obstacle is
    // present.
    TEST_FIXTURE(AvoidanceFixture, NoCirclesOrSegments_PassesTheDesiredVelocityThrough)
    {
        const float desired[3] = {1, 0.25F, 2};
        float chosen[3];
        const dtObstacleAvoidanceParams params = AvoidanceParams(7, 3, 3);
        CHECK_EQUAL(0, query.sampleVelocityAdaptive(kStill, desired, 0.5F, 2.0F, 3.0F, chosen, 2.0F, &params, nullptr));
        CHECK_EQUAL(1.0F, chosen[0]);
        CHECK_EQUAL(0.25F, chosen[1]);
        CHECK_EQUAL(2.0F, chosen[2]);
    }

    TEST_FIXTURE(AvoidanceFixture, SpeedZeroOrNoRefinement_SampleNothing)
    {
        const float far[3] = {20, 0, 20};
        // One distant circle is enough to leave the pass-through path, so the two early results
        // below come from the zero speed and the zero pass count rather than from an empty list.
        query.addCircle(far, 0.5F, 1.0F, kStill, kStill);
        const float desired[3] = {1, 0.25F, 2};
        // The nines make sure that the zero velocity is really written and not merely left over.
        float chosen[3] = {9, 9, 9};
        const dtObstacleAvoidanceParams params = AvoidanceParams(7, 3, 3);
        CHECK_EQUAL(0, query.sampleVelocityAdaptive(kStill, desired, 0.5F, 2.0F, 0.0F, chosen, 2.0F, &params, nullptr));
        CHECK_EQUAL(0.0F, chosen[0]);
        CHECK_EQUAL(0.0F, chosen[1]);
        CHECK_EQUAL(0.0F, chosen[2]);

        // No passes: the first centre, 0.7 vd plus the small sideways term.
        const dtObstacleAvoidanceParams none = AvoidanceParams(7, 3, 0);
        CHECK_EQUAL(0, query.sampleVelocityAdaptive(kStill, desired, 0.5F, 2.0F, 3.0F, chosen, 2.0F, &none, nullptr));
        CHECK_CLOSE(0.7F * 1 + 0.04F * 2, chosen[0], 1e-6F);
        CHECK_EQUAL(0.0F, chosen[1]);
        CHECK_CLOSE(0.7F * 2 - 0.04F * 1, chosen[2], 1e-6F);
    }

    TEST_FIXTURE(AvoidanceFixture, Sampling_CountsClampedPatterns)
    {
        const float far[3] = {20, 0, 20};
        query.addCircle(far, 0.5F, 1.0F, kStill, kStill);
        const float desired[3] = {0.1F, 0, 0};
        // The expected counts include clamping: 20 directions and 9 rings act as 7 and 3, giving
        // (1 + 21) x 3 = 66, while 0 and 0 act as 1 and 1, giving (1 + 1) x 1 = 2. Within the
        // limits, 5 and 2 over two passes give 11 x 2 = 22.
        struct Case
        {
            uint8_t directions, rings, passes;
            int scored;
        };
        // Every candidate stays below the speed limit here, so all are scored:
        // (1 + directions x rings) per pass.
        const Case cases[] = {{7, 3, 3, 66}, {20, 9, 3, 66}, {0, 0, 1, 2}, {5, 2, 2, 22}};
        // Holds the choice made with 7 directions and 3 rings. That case must stay ahead of the 20
        // x 9 one, which has to reproduce the same velocity exactly.
        float clamped[3] = {0, 0, 0};
        for (const Case& c : cases)
        {
            const dtObstacleAvoidanceParams params = AvoidanceParams(c.directions, c.rings, c.passes);
            float chosen[3];
            CHECK_EQUAL(c.scored, query.sampleVelocityAdaptive(kStill, desired, 0.5F, 2.0F, 10.0F, chosen, 2.0F, &params, nullptr));
            if (c.directions == 7)
                clamped[0] = chosen[0], clamped[2] = chosen[2];
            if (c.directions == 20)
            {
                CHECK_EQUAL(clamped[0], chosen[0]);
                CHECK_EQUAL(clamped[2], chosen[2]);
            }
        }
    }

    TEST_FIXTURE(AvoidanceFixture, Sampling_SteersAroundACircleAhead)
    {
        const float ahead[3] = {2, 0, 0};
        // The two radii of 0.5 leave a gap of 1 to a centre 2 units away, so the desired speed of
        // 2 would close it in half a second.
        query.addCircle(ahead, 0.5F, 1.0F, kStill, kStill);
        const float desired[3] = {2, 0, 0};
        const dtObstacleAvoidanceParams params = AvoidanceParams(7, 3, 3);
        float chosen[3];
        CHECK(query.sampleVelocityAdaptive(kStill, desired, 0.5F, 2.0F, 2.0F, chosen, 2.0F, &params, nullptr) > 0);
        // Straight on hits within the horizon; the choice turns aside.
        CHECK(chosen[2] * chosen[2] > 0.1F);
    }

    TEST_FIXTURE(AvoidanceFixture, Lists_IgnoreThe105thObstacle)
    {
        const float at[3] = {5, 0, 0};
        // The direction from a to b matters. Reversed, this segment would face away from the agent
        // and not be stored, as the touch test shows.
        const float a[3] = {-1, 0, 1}, b[3] = {1, 0, 1};
        for (int i = 0; i < 105; ++i)
        {
            query.addCircle(at, 0.5F, 1.0F, kStill, kStill);
            query.addBoundarySegment(a, b);
        }
        CHECK_EQUAL(104, query.getCircleCount());
        CHECK_EQUAL(104, query.getSegmentCount());
        query.reset(kOrigin, 0.5F, 2.0F);
        for (int i = 0; i < 105; ++i)
            query.addCapsule(kCapsuleCentre, kCapsuleExtents, kAlongX, kStill);
        CHECK_EQUAL(104, query.getCapsuleCount());
        CHECK_EQUAL(104, query.getCircleCount());
    }

    TEST_FIXTURE(AvoidanceFixture, Segments_TouchWithinFiveHundredthsOnEitherSide)
    {
        struct Case
        {
            float z;
            bool reversed;
            int count;
            bool touch;
        };
        // The limit lies between 0.04 and 0.06. A touching segment is kept whichever way it runs;
        // beyond that distance only the one running left to right, seen from the agent, is kept.
        const Case cases[] = {
            {0.04F, false, 1, true},
            {0.04F, true, 1, true},
            {0.06F, false, 1, false},
            // Facing away and not touching: the agent is behind it.
            {0.06F, true, 0, false},
        };
        for (const Case& c : cases)
        {
            query.reset(kOrigin, 0.5F, 2.0F);
            const float left[3] = {-1, 0, c.z}, right[3] = {1, 0, c.z};
            if (c.reversed)
                query.addBoundarySegment(right, left);
            else
                query.addBoundarySegment(left, right);
            // Stops the test on a wrong count, so getSegment(0) is not read from an empty list.
            REQUIRE CHECK_EQUAL(c.count, query.getSegmentCount());
            if (c.count == 1)
                CHECK_EQUAL(c.touch, query.getSegment(0).touch);
        }
    }

    TEST_FIXTURE(AvoidanceFixture, Penalty_TouchingSegmentAndInsideCircle)
    {
        dtObstacleAvoidanceParams params = AvoidanceParams(7, 3, 3);
        // With both velocity weights at zero, the penalty is the impact term alone: 1 / (t /
        // horizon + 0.1), with a horizon of 2.
        params.desiredVelocityWeight = 0.0F;
        params.currentVelocityWeight = 0.0F;
        params.impactTimeWeight = 1.0F;
        const float zero2[2] = {0, 0};

        // Touching wall along +x just above the agent.
        const float left[3] = {-1, 0, 0.04F}, right[3] = {1, 0, 0.04F};
        query.addBoundarySegment(left, right);
        query.prepare(kOrigin, kStill, 0, 0, 2.0F, 2.0F, &params);
        const float into[2] = {0, 1}, away[2] = {0, -1};
        // Toward the wall (cross <= 0) the impact is now: 1 / (0 + 0.1).
        CHECK_CLOSE(10.0F, query.processSample(into, zero2, zero2, zero2, 0), 1e-4F);
        // Moving away finds no impact, so the time stays at the full horizon: 2 / 2 + 0.1 = 1.1.
        CHECK_CLOSE(1.0F / 1.1F, query.processSample(away, zero2, zero2, zero2, 0), 1e-4F);

        // Inside a circle: entry -0.5, exit 1.5, scored as -2 t / t2 = 2/3.
        query.reset(kOrigin, 0.0F, 2.0F);
        const float centre[3] = {0.5F, 0, 0};
        query.addCircle(centre, 1.0F, 1.0F, kStill, kStill);
        query.prepare(kOrigin, kStill, 0, 0, 2.0F, 2.0F, &params);
        const float east[2] = {1, 0};
        // The scored time of 2/3 over the horizon of 2 is 1/3, so the penalty is 1 / 0.4333, about
        // 2.31.
        CHECK_CLOSE(1.0F / (2.0F / 3.0F / 2.0F + 0.1F), query.processSample(east, zero2, zero2, zero2, 0), 1e-4F);
    }

    TEST_FIXTURE(AvoidanceFixture, Boxes_AddCapsulesAndCirclesOnTheFacingSide)
    {
        // A 2 x 2 box centred 3 units east: only its west face sees the agent.
        const float centre[3] = {3, 1, 0};
        // Taller than the agent's band, so its vertical edges cross both heights.
        const float half[3] = {1, 2, 1};
        const float x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
        query.addBox(centre, half, x, kUp, z, kStill);
        CHECK_EQUAL(1, query.getCapsuleCount());
        CHECK_EQUAL(2, query.getCircleCount());
        // The box spans x from 2 to 4, so both ends of the stored capsule must lie on the near
        // face at x = 2.
        const dtObstacleCapsule& face = query.getCapsule(0);
        CHECK_EQUAL(2.0F, face.p0[0]);
        CHECK_EQUAL(2.0F, face.p1[0]);
        CHECK_EQUAL(0.5F, face.radius);
    }
}
