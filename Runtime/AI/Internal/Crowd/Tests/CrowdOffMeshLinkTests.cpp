/*
 * Checks how agents start, wait for and finish the crossing of an off-mesh link between two
 * islands. The trigger turns a walker near the link's start into a crossing agent, fills in its
 * animation and marks the link occupied, while a second agent at the start has to wait. The
 * movement update then advances the animation to its end, after which the agent walks on and the
 * link is free again. Agent state, the animation's polygon reference and the occupied mark belong
 * together, so a test that begins a crossing by hand sets all three.
 */
#include "Runtime/AI/Internal/Crowd/CrowdSteering.h"
#include "Runtime/AI/Internal/Crowd/Tests/CrowdTestFixture.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>

namespace
{
    // Two 4 x 4 islands (x 0..4 and 10..14, z 0..4) joined by a one-way link
    // from (3.5, 2) to (10.5, 2).
    struct LinkFixture
    {
        LinkFixture() : holder(NavTestParams(20.0F, 0.2F, 1.0F, 0.5F))
        {
            link = crowdtest::AddLinkedIslands(holder, &tile);
            heights.Init(0.5F, 0.2F);
            // The chain stops at the first failure, so the crowd is initialised before it receives
            // the mesh, and neither step runs without a link.
            initialised = link != 0 && crowd.init(4) && crowd.setNavMesh(holder.mesh, &heights, 1.0F, 4096);
        }

        dtCrowdAgent& Agent(const dtCrowdHandle& handle) { return *crowd.getAgent(handle); }

        dtCrowdHandle AddWalker(float x, float z, uint8_t updateFlags = kUpdateAutoTraverseOffMeshLinks)
        {
            dtCrowdAgentParams params = crowdtest::AgentParams();
            // This replaces the whole flag set, so passing 0 also turns automatic traversal off.
            params.updateFlags = updateFlags;
            const float position[3] = {x, 0.0F, z};
            dtCrowdHandle handle;
            crowd.addAgent(handle, position, &params);
            // Polygon 0 of the tile is the near island and polygon 1 the far one; the link is a
            // corridor entry of its own between them.
            const dtRef path[3] = {tile | 0, link, tile | 1};
            const float target[3] = {13.0F, 0.0F, 2.0F};
            Agent(handle).corridor.setCorridor(target, crowd.getNavMeshQuery(), path, 3, false);
            Agent(handle).state = kAgentStateWalking;
            return handle;
        }

        void Trigger(float dt)
        {
            crowd.UpdateActiveAgentIDs();
            // Corners are refreshed from the positions the test has just set, before the trigger
            // runs on them.
            UpdateAgentCorners(crowdtest::AllAgents(crowd), crowd.getAgentFilter(0), gMTNavMeshQuery[0]);
            crowd.TriggerOffMeshLinks(dt);
        }

        // Members are destroyed in reverse order, so the crowd goes first, while the height query
        // and mesh it was set up with still exist.
        NavTestMesh holder;
        dtRef tile = 0;
        dtRef link = 0;
        HeightMeshQuery heights;
        dtCrowd crowd;
        bool initialised = false;
    };
}

SUITE(CrowdOffMeshLinkTests)
{
    TEST_FIXTURE(LinkFixture, Trigger_FirstInActiveOrderCrossesAndTheSecondWaits)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle first = AddWalker(3.0F, 1.6F);
        // Both agents stand about 0.64 from the link's start at (3.5, 2), 0.5 along x and 0.4
        // along z, so distance favours neither and the active order decides.
        const dtCrowdHandle second = AddWalker(3.0F, 2.4F);
        Trigger(0.1F);
        CHECK_EQUAL((int)kAgentStateOffMeshLink, (int)Agent(first).state);
        CHECK_EQUAL(link, crowd.getAgentAnimation(first)->polyRef);
        // The animation's end is the link's length, 10.5 - 3.5 = 7, without the walk up to its
        // start.
        CHECK_CLOSE(7.0F, crowd.getAgentAnimation(first)->tmax, 1e-3F);
        CHECK_EQUAL(0, Agent(first).cornerCount);
        CHECK(crowd.IsRefOccupied(link));
        CHECK_EQUAL((int)kAgentStateWaitingForOffMeshLink, (int)Agent(second).state);
        CHECK_EQUAL(0u, crowd.getAgentAnimation(second)->polyRef);
    }

    TEST_FIXTURE(LinkFixture, Trigger_AWaiterAwayFromTheStartWalksAgain)
    {
        REQUIRE CHECK(initialised);
        // The agent is 2.5 short of the link's start, too far to cross, so it stops waiting and
        // claims nothing.
        const dtCrowdHandle walker = AddWalker(1.0F, 2.0F);
        Agent(walker).state = kAgentStateWaitingForOffMeshLink;
        Trigger(0.1F);
        CHECK_EQUAL((int)kAgentStateWalking, (int)Agent(walker).state);
        CHECK(!crowd.IsRefOccupied(link));
    }

    TEST_FIXTURE(LinkFixture, Traversal_CarriesTheAgentAcrossAndFreesTheLink)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle walker = AddWalker(3.0F, 2.0F);
        Trigger(0.1F);
        REQUIRE CHECK_EQUAL((int)kAgentStateOffMeshLink, (int)Agent(walker).state);
        // Ten steps of 0.7 cover the 7 units. An eleventh is accepted because rounding in the
        // summed steps can leave the tenth just short.
        int updates = 0;
        // The cap of 100 turns a crossing that does not end into a failed check instead of a hang.
        while (Agent(walker).state == kAgentStateOffMeshLink && updates < 100)
        {
            crowd.UpdateOffMeshLinkMovement(0.1F);
            ++updates;
            // The last update ends the crossing, so the velocity is compared only while the agent
            // is still on the link. It reads 3.5, half the rate at which the crossing advances.
            if (Agent(walker).state == kAgentStateOffMeshLink)
                CHECK_CLOSE(3.5F, Agent(walker).velocity[0], 1e-4F);
        }
        // 7 units at twice the speed, 0.7 a step.
        CHECK(updates >= 10 && updates <= 11);
        CHECK_EQUAL((int)kAgentStateWalking, (int)Agent(walker).state);
        CHECK(!crowd.IsRefOccupied(link));
        // The far island begins at x = 10, so this holds wherever on it the agent has landed.
        CHECK(Agent(walker).position[0] >= 10.0F);
        CHECK_EQUAL(tile | 1, Agent(walker).corridor.getFirstPoly());
    }

    TEST_FIXTURE(LinkFixture, Traversal_WaitsForItsOwnerOrWhileStopped)
    {
        REQUIRE CHECK(initialised);
        // With no update flags the crossing is left to the caller: updates change neither t nor
        // the velocity until completeOffMeshLink is called.
        const dtCrowdHandle manual = AddWalker(3.0F, 1.6F, 0);
        Trigger(0.1F);
        REQUIRE CHECK_EQUAL((int)kAgentStateOffMeshLink, (int)Agent(manual).state);
        dtVset(Agent(manual).velocity, 1.0F, 0.0F, 0.5F);
        crowd.UpdateOffMeshLinkMovement(0.1F);
        CHECK_EQUAL((int)kAgentStateOffMeshLink, (int)Agent(manual).state);
        CHECK_EQUAL(0.0F, crowd.getAgentAnimation(manual)->t);
        CHECK_EQUAL(0.5F, Agent(manual).velocity[2]);
        // Completing frees the link, which the second agent below needs in order to cross and not
        // wait.
        crowd.completeOffMeshLink(manual.index, true);
        CHECK(!crowd.IsRefOccupied(link));

        const dtCrowdHandle stopped = AddWalker(3.0F, 2.4F);
        Trigger(0.1F);
        REQUIRE CHECK_EQUAL((int)kAgentStateOffMeshLink, (int)Agent(stopped).state);
        crowd.stopExplicit(stopped, true);
        // This agent does traverse automatically, so it is the stop alone that holds t at 0.
        crowd.UpdateOffMeshLinkMovement(0.1F);
        CHECK_EQUAL(0.0F, crowd.getAgentAnimation(stopped)->t);
    }

    TEST_FIXTURE(LinkFixture, Traversal_OfAZeroLengthLinkCompletesAtOnce)
    {
        REQUIRE CHECK(initialised);
        const dtCrowdHandle walker = AddWalker(2.0F, 2.0F);
        dtCrowdAgentAnimation& anim = *crowd.getAgentAnimation(walker);
        const float spot[3] = {2.0F, 0.0F, 2.0F};
        dtVcopy(anim.initPosition, spot);
        dtVcopy(anim.startPosition, spot);
        dtVcopy(anim.endPosition, spot);
        anim.t = 0.0F;
        // With t and tmax both 0, a fraction t / tmax would be 0 / 0, which is NaN. The finite
        // checks at the end would catch it in the position or velocity.
        anim.tmax = 0.0F;
        // The reference, the occupied mark and the state are set here as Trigger would leave them,
        // because no walk leads up to this crossing.
        crowd.setAgentAnimationPolyRef(walker, link);
        crowd.OccupyRef(link);
        Agent(walker).corridor.reset(tile | 0, spot);
        Agent(walker).state = kAgentStateOffMeshLink;
        // Trigger, which normally rebuilds the active ids, is not used here, so the update would
        // miss the agent without this call.
        crowd.UpdateActiveAgentIDs();
        crowd.UpdateOffMeshLinkMovement(0.1F);
        CHECK_EQUAL((int)kAgentStateWalking, (int)Agent(walker).state);
        CHECK(!crowd.IsRefOccupied(link));
        const float* p = Agent(walker).position;
        CHECK(std::isfinite(p[0]) && std::isfinite(p[2]));
        CHECK_CLOSE(2.0F, p[0], 1e-4F);
        CHECK(std::isfinite(Agent(walker).velocity[0]));
    }
}
