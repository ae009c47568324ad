/*
 * Runs agents against a loaded mesh, its manager and its crowd, and checks what each call leaves
 * behind. Most tests load a mesh, create an agent on it, drive it by setters, its Transform or
 * manager frames, then read the outcome from the agent or from the crowd's own record. Order
 * matters: an agent made before the mesh is loaded, too far from it or outside play mode is
 * registered with the manager but stays out of the crowd. The later tests swap the grid for small
 * hand-built meshes whose corner or gap makes the expected path exact.
 */
#include "Runtime/AI/Internal/Components/AgentTransformWriteBack.h"
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/Tests/NavComponentTestFixture.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"
#include "Runtime/AI/Internal/NavMeshHit.h"
#include "Runtime/AI/Internal/NavMeshPath.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <functional>

namespace
{
    using navtest::ComponentFixture;

    // Both messages are searched for inside the captured log, so the wording has to match the
    // logged text exactly, while other output around it does no harm.
    const char kNoMesh[] = "Failed to create agent because there is no valid NavMesh";
    const char kTooFar[] = "Failed to create agent because it is not close enough to the NavMesh";

    // Builds the start of the expected message, quotes included: NotPlaced("Stop") begins with
    // "Stop" in double quotes. Callers compare it as a prefix, so the log may go on after it.
    std::string NotPlaced(const char* operation)
    {
        return std::string("\"") + operation + "\" can only be called on an active agent that has been placed on a NavMesh.";
    }

    // Reads the crowd's copy of the agent, which shows whether a setter got past the component.
    // The lookup result is dereferenced unchecked, so the agent has to be in the crowd when this
    // is called.
    const dtCrowdAgent& CrowdAgent(const NavMeshAgent& agent)
    {
        return *GetNavMeshManager().GetCrowd()->getAgent(agent.GetAgentHandle());
    }

    bool Contains(logtest::LogCapture& log, const std::string& text)
    {
        return log.Text().find(text) != std::string::npos;
    }

    // An L of three squares: up the left side (x 0..2, z 0..8, then z 8..10,
    // both area 0), then along the top (x 2..10, z 8..10) in area 3. A walk
    // from the lower left to the upper right turns at (2, 8).
    NavMeshData* MakeCornerData(navtest::NavDataFixture& fixture)
    {
        NavTileBuilder builder(0, 0, 10.0F);
        builder.AddSquare(0.0F, 0.0F, 2.0F, 8.0F);
        builder.AddSquare(0.0F, 8.0F, 2.0F, 10.0F);
        const int top = builder.AddSquare(2.0F, 8.0F, 10.0F, 10.0F);
        // The polygon flag is one bit shifted by the area index, so area 3 gets the value 8. Area
        // masks are tested against that bit: ~(1 << 3) shuts this square out and leaves area 0
        // open.
        builder.Polygon(top).area = 3;
        builder.Polygon(top).flags = 1u << 3;
        builder.ConnectPolygons(true);
        return fixture.MakeData({builder.Build()});
    }

    // Two squares apart, x 0..4 and x 6..10: only a link crosses the gap.
    NavMeshData* MakeGapData(navtest::NavDataFixture& fixture)
    {
        NavTileBuilder builder(0, 0, 10.0F);
        builder.AddSquare(0.0F, 0.0F, 4.0F, 10.0F);
        builder.AddSquare(6.0F, 0.0F, 10.0F, 10.0F);
        // The squares share no edge, since x 4..6 is empty, so connecting polygons joins nothing
        // here and a route from left to right needs an off-mesh link.
        builder.ConnectPolygons(true);
        return fixture.MakeData({builder.Build()});
    }
}

SUITE(NavMeshAgentTests)
{
    TEST_FIXTURE(ComponentFixture, Setters_ClampAndTheCrowdGetsTheConvertedBlock)
    {
        LoadGrid();
        NavMeshAgent& agent = New<NavMeshAgent>(Vector3f(5.0F, 0.0F, 5.0F));
        REQUIRE CHECK(agent.InCrowdSystem());

        struct Case
        {
            int priority;
            int stored;
            // The crowd's value is 99 minus the stored one, so the scale is turned round: 150 is
            // clamped to 99 and reaches the crowd as 0, while 50 arrives as 49.
            int crowd;
        } cases[] = {{150, 99, 0}, {-3, 0, 99}, {50, 50, 49}, {0, 0, 99}};
        for (const Case& c : cases)
        {
            agent.SetAvoidancePriority(c.priority);
            CHECK_EQUAL(c.stored, agent.GetAvoidancePriority());
            CHECK_EQUAL(c.crowd, (int)CrowdAgent(agent).params.avoidancePriority);
        }

        // Speed is held between 0 and 1e15, so a huge finite value is cut to the upper bound.
        agent.SetSpeed(-1.0F);
        CHECK_EQUAL(0.0F, agent.GetSpeed());
        agent.SetSpeed(1e20F);
        CHECK_EQUAL(1e15F, agent.GetSpeed());
        agent.SetAcceleration(-1.0F);
        CHECK_EQUAL(0.0F, agent.GetAcceleration());
        // NaN compares false with everything, so a clamp can easily let it through; here it has to
        // come out as 0.
        agent.SetStoppingDistance(std::nanf(""));
        CHECK_EQUAL(0.0F, agent.GetStoppingDistance());
        // Unlike speed, the radius has a floor above zero, and the crowd must receive that same
        // floor.
        agent.SetRadius(0.0F);
        CHECK_EQUAL(0.00001F, agent.GetRadius());
        CHECK_EQUAL(0.00001F, CrowdAgent(agent).params.radius);

        agent.SetRadius(0.5F);
        agent.SetAutoBraking(false);
        agent.SetObstacleAvoidanceType(0);
        // Auto braking and obstacle avoidance each lose their flag, and comparing the whole word
        // also catches a flag that was left on by mistake.
        CHECK_EQUAL((int)(kUpdateAutoTraverseOffMeshLinks | kUpdateAutoRepath), (int)CrowdAgent(agent).params.updateFlags);
    }

    TEST_FIXTURE(ComponentFixture, ScaledSize_UsesAbsoluteScale_AndZeroScaleGivesTheFloor)
    {
        LoadGrid();
        NavMeshAgent& agent = New<NavMeshAgent>(Vector3f(5.0F, 0.0F, 5.0F));
        Transform& transform = TransformOf(agent);
        transform.SetLocalScale(Vector3f(-2.0F, 3.0F, 1.0F));
        // No agent setter runs after the scale change, so the Transform's change alone must
        // refresh the crowd. The mirrored x scale of -2 counts as 2 and gives a positive radius,
        // and the y scale of 3 stretches the height to 6.
        CHECK_CLOSE(1.0F, CrowdAgent(agent).params.radius, 1e-5F);
        CHECK_CLOSE(6.0F, CrowdAgent(agent).params.height, 1e-5F);
        transform.SetLocalScale(Vector3f(0.0F, 0.0F, 0.0F));
        // A zero scale would multiply both sizes to zero, so the floor has to be applied after
        // scaling. The block is requested from the agent itself here, not read from the crowd.
        CHECK_EQUAL(0.00001F, agent.FillAgentParams().radius);
        CHECK_EQUAL(0.00001F, agent.FillAgentParams().height);
    }

    TEST_FIXTURE(ComponentFixture, Joining_WarnsWithoutMeshOrWhenTooFar_AndStaysOutOfPlayMode)
    {
        {
            logtest::LogCapture log;
            NavMeshAgent& agent = New<NavMeshAgent>(Vector3f(5.0F, 0.0F, 5.0F));
            CHECK(!agent.InCrowdSystem());
            CHECK(Contains(log, kNoMesh));
            // Registration with the manager is separate from crowd membership: the agent has a
            // manager index although the crowd refused it.
            CHECK(agent.GetManagerIndex() != -1);
        }
        LoadGrid();
        {
            logtest::LogCapture log;
            NavMeshAgent& far = New<NavMeshAgent>(Vector3f(40.0F, 0.0F, 40.0F));
            CHECK(!far.InCrowdSystem());
            // A handle index of -1 marks an agent without a place in the crowd.
            CHECK_EQUAL(-1, far.GetAgentHandle().index);
            CHECK(Contains(log, kTooFar));
            // Warping next to the mesh retries.
            CHECK(far.Warp(Vector3f(5.0F, 0.0F, 5.0F)));
        }
        {
            // The grid is loaded and the position is good, so only the play state keeps this agent
            // out, and that must happen without a warning.
            SetIsWorldPlaying(false);
            logtest::LogCapture log;
            NavMeshAgent& idle = New<NavMeshAgent>(Vector3f(5.0F, 0.0F, 5.0F));
            CHECK(!idle.InCrowdSystem());
            CHECK_EQUAL(0u, log.Count());
        }
    }

    TEST_FIXTURE(ComponentFixture, MeshCleanupAndReload_TakeAgentsOutAndBackIn)
    {
        LoadGrid();
        NavMeshAgent& agent = New<NavMeshAgent>(Vector3f(5.0F, 0.0F, 5.0F));
        REQUIRE CHECK(agent.InCrowdSystem());
        // Unloading empties the crowd but keeps the agent's manager index. That registration lets
        // the following load take the agent back without any call on the agent.
        UnloadAll();
        CHECK(!agent.InCrowdSystem());
        CHECK(agent.GetManagerIndex() != -1);
        LoadGrid();
        CHECK(agent.InCrowdSystem());
    }

    TEST_FIXTURE(ComponentFixture, StillAgent_RewritesAPureYaw_FromTheTransform)
    {
        LoadGrid();
        NavMeshAgent& agent = New<NavMeshAgent>(Vector3f(5.0F, 0.0F, 5.0F));
        Transform& transform = TransformOf(agent);
        // Yaw 0.5 with some pitch: a frame without motion drops the pitch.
        transform.SetRotation(EulerToQuaternion(Vector3f(0.3F, 0.5F, 0.0F)));
        // The switch goes off and on after the Transform was turned, and the yaw of 0.5 is still
        // expected below, so the agent's heading has to be picked up from the Transform.
        agent.SetUpdateRotation(false);
        agent.SetUpdateRotation(true);
        Transform* written = nullptr;
        const int mask = agent.UpdateTransformGetMessageMask(1.0F / 30.0F, &written);
        // Both bits are reported although the agent did not move, so standing still is no reason
        // to skip the write.
        CHECK_EQUAL(::kPositionChanged | ::kRotationChanged, mask);
        CHECK(written == &transform);
        const Quaternionf rotation = transform.GetRotation();
        CHECK_CLOSE(0.0F, rotation.x, 1e-5F);
        CHECK_CLOSE(0.0F, rotation.z, 1e-5F);
        // A pure yaw has x and z at zero and y at sin(yaw / 2), here sin(0.25), about 0.247. The
        // absolute value is taken because a quaternion and its negation are the same rotation.
        CHECK_CLOSE(std::sin(0.25F), std::fabs(rotation.y), 1e-4F);
    }

    TEST_FIXTURE(ComponentFixture, OperationsOutsideTheCrowd_LogTheirMessage_AndReturnNeutral)
    {
        // Outside play mode an agent stays out of the crowd silently, so the operations below meet
        // an unplaced agent.
        SetIsWorldPlaying(false);
        NavMeshAgent& agent = New<NavMeshAgent>(Vector3f(5.0F, 0.0F, 5.0F));
        NavMeshPath path;
        NavMeshHit hit;
        struct Case
        {
            const char* operation;
            std::function<bool()> call; // true when the neutral result came back
        } cases[] = {
            {"SetDestination", [&] { return !agent.SetDestination(Vector3f(1.0F, 0.0F, 1.0F)); }},
            {"GetRemainingDistance", [&] { return agent.GetRemainingDistance() == Vector3f::infinity; }},
            {"CalculatePolygonPath", [&] { return agent.CalculatePolygonPath(Vector3f::zero, &path) == 0; }},
            {"SetPath", [&] { return !agent.SetPath(&path); }},
            {"ResetPath", [&] { agent.ResetPath(); return true; }},
            {"DistanceToEdge", [&] { return !agent.DistanceToEdge(&hit); }},
            {"Raycast", [&] { return !agent.Raycast(Vector3f::zero, &hit); }},
            {"SamplePathPosition", [&] { return !agent.SamplePathPosition(-1, 1.0F, &hit); }},
            {"Move", [&] { agent.Move(Vector3f(1.0F, 0.0F, 0.0F)); return true; }},
            {"Stop", [&] { agent.Stop(); return true; }},
            {"Resume", [&] { agent.Resume(); return true; }},
            {"CompleteOffMeshLink", [&] { agent.CompleteOffMeshLink(); return true; }},
            {"SetAreaCost", [&] { agent.SetAreaCost(3, 2.0F); return true; }},
            {"GetAreaCost", [&] { return agent.GetAreaCost(3) == 0.0F; }},
        };
        // Each case gets its own capture, so a message from one operation can't satisfy the next.
        // Operations without a result return true from their lambda, which leaves the message as
        // their only check.
        for (const Case& c : cases)
        {
            logtest::LogCapture log;
            CHECK(c.call());
            // If nothing was logged, substr(0, n) yields an empty string rather than throwing, and
            // the comparison fails normally.
            CHECK_EQUAL(NotPlaced(c.operation), log.Text().substr(0, NotPlaced(c.operation).size()));
        }

        // Plain queries differ from the operations above: they return their neutral value and log
        // nothing. The destination is infinite on all axes and the steering target is the agent's
        // own position.
        logtest::LogCapture quiet;
        CHECK(agent.GetDestination() == Vector3f(Vector3f::infinity, Vector3f::infinity, Vector3f::infinity));
        CHECK_EQUAL((int)kPathInvalid, agent.GetPathStatus());
        CHECK(!agent.HasPath() && !agent.PathPending() && !agent.IsOnOffMeshLink());
        CHECK(agent.GetVelocity() == Vector3f::zero);
        CHECK(agent.GetSteeringTarget() == TransformOf(agent).GetPosition());
        CHECK_EQUAL(0u, quiet.Count());
    }

    TEST_FIXTURE(ComponentFixture, AreaCostsAndSampling_OnTheMesh)
    {
        LoadGrid();
        NavMeshAgent& agent = New<NavMeshAgent>(Vector3f(5.0F, 0.0F, 5.0F));
        REQUIRE CHECK(agent.InCrowdSystem());
        {
            logtest::LogCapture log;
            // Area indices run from 0 to 31. Index 32 returns 0 and is reported, while 31, used
            // next, is the last one accepted.
            CHECK_EQUAL(0.0F, agent.GetAreaCost(32));
            CHECK(Contains(log, "Area index out of bounds"));
        }
        agent.SetAreaCost(31, 4.0F);
        CHECK_EQUAL(4.0F, agent.GetAreaCost(31));

        NavMeshHit hit;
        // False means the walk was not cut short. With a distance of 0 it ends where it began, so
        // the hit holds the ground position with distance 0 and no hit mark.
        CHECK(!agent.SamplePathPosition(-1, 0.0F, &hit));
        CHECK(hit.position == agent.GetGroundPosition());
        CHECK_EQUAL(0.0F, hit.distance);
        CHECK_EQUAL(0, hit.hit);
    }

    TEST_FIXTURE(ComponentFixture, Paths_InvalidOnesResetAndValidOnesAreTaken)
    {
        LoadGrid();
        NavMeshAgent& agent = New<NavMeshAgent>(Vector3f(1.0F, 0.0F, 1.0F));
        REQUIRE CHECK(agent.InCrowdSystem());
        NavMeshPath path;
        // A NaN target must be refused with a polygon count of 0 instead of entering the path
        // search.
        CHECK_EQUAL(0, agent.CalculatePolygonPath(Vector3f(std::nanf(""), 0.0F, 1.0F), &path));
        CHECK(agent.CalculatePolygonPath(Vector3f(9.0F, 0.0F, 9.0F), &path) > 1);
        CHECK(agent.SetPath(&path));
        CHECK(agent.IsPathValid());
        CHECK(agent.HasPath());
        NavMeshPath copy;
        agent.CopyPath(&copy);
        CHECK_EQUAL(path.GetPolygonCount(), copy.GetPolygonCount());

        path.SetStatus(kPathInvalid);
        // A refused path also costs the agent the valid one it took earlier, so callers can't rely
        // on the old path surviving a failed SetPath.
        CHECK(!agent.SetPath(&path));
        CHECK(!agent.HasPath());
    }

    TEST_FIXTURE(ComponentFixture, ManagerFrames_WalkTheAgentAndItsTransform_NoJobWithZeroTime)
    {
        LoadGrid();
        NavMeshAgent& agent = New<NavMeshAgent>(Vector3f(1.0F, 0.0F, 1.0F));
        agent.SetBaseOffset(0.5F);
        REQUIRE CHECK(agent.SetDestination(Vector3f(8.0F, 0.0F, 8.0F)));
        Transform& transform = TransformOf(agent);

        // The count is kept outside the fixture and may already be above zero, so it is compared
        // with this reading and not with a fixed number.
        const int before = GetAgentTransformWriteBackCount();
        manager.UpdateFrame(0.0F);
        CHECK_EQUAL(before, GetAgentTransformWriteBackCount());
        CHECK_CLOSE(1.0F, transform.GetPosition().x, 1e-4F);

        // 150 frames of 1/30 s give 5 seconds for a straight walk of about 9.9 units.
        for (int frame = 0; frame < 150; ++frame)
            manager.UpdateFrame(1.0F / 30.0F);
        CHECK(GetAgentTransformWriteBackCount() > before);
        const Vector3f position = transform.GetPosition();
        CHECK_CLOSE(8.0F, position.x, 0.2F);
        CHECK_CLOSE(8.0F, position.z, 0.2F);
        // The mesh lies at y 0, so the height left on the Transform is the base offset alone.
        CHECK_CLOSE(0.5F, position.y, 1e-3F);
        // Facing the walk's direction (+x +z), as a pure yaw.
        CHECK_CLOSE(0.785F, QuaternionToEuler(transform.GetRotation()).y, 0.1F);

        // A script move reaches the crowd.
        transform.SetPosition(Vector3f(3.0F, 0.5F, 3.0F));
        // No frame runs after the move, so the Transform change must reach the crowd at once. Only
        // x is compared, as the base offset concerns height.
        CHECK_CLOSE(3.0F, agent.GetGroundPosition().x, 1e-3F);
    }

    TEST_FIXTURE(ComponentFixture, SamplePathPosition_WalksTheCornersAndStopsWhereTheMaskExcludesTheWay)
    {
        REQUIRE CHECK(manager.LoadData(MakeCornerData(*this)));
        NavMeshAgent& agent = New<NavMeshAgent>(Vector3f(1.0F, 0.0F, 1.0F));
        REQUIRE CHECK(agent.InCrowdSystem());
        // Standing still, with its path and corners planned.
        agent.SetSpeed(0.0F);
        REQUIRE CHECK(agent.SetDestination(Vector3f(9.0F, 0.0F, 9.0F)));
        // The frames let the requested path and its corners be worked out before they are read.
        // With a speed of 0 the start stays put meanwhile.
        for (int frame = 0; frame < 5; ++frame)
            manager.UpdateFrame(1.0F / 30.0F);
        REQUIRE CHECK(agent.HasPath());
        const Vector3f start = agent.GetGroundPosition();
        const Vector3f corner = agent.GetSteeringTarget();
        CHECK_CLOSE(2.0F, corner.x, 1e-3F);
        CHECK_CLOSE(8.0F, corner.z, 1e-3F);
        // From about (1, 1) to (2, 8) this is the square root of 50, roughly 7.07.
        const float firstLeg = Magnitude(corner - start);

        // One unit past the corner, along the second leg.
        NavMeshHit hit;
        CHECK(!agent.SamplePathPosition(-1, firstLeg + 1.0F, &hit));
        CHECK_CLOSE(firstLeg + 1.0F, hit.distance, 1e-3F);
        // The second leg runs from (2, 8) to (9, 9), so one unit along it ends near (2.99, 8.14).
        const Vector3f along = Normalize(Vector3f(9.0F, 0.0F, 9.0F) - corner);
        CHECK(CompareApproximately(corner + along, hit.position, 1e-2F));
        // Short of the corner the first leg is cut.
        CHECK(!agent.SamplePathPosition(-1, 2.0F, &hit));
        CHECK(CompareApproximately(start + Normalize(corner - start) * 2.0F, hit.position, 1e-2F));

        // Area 3 left out: the walk is stopped where the way enters it.
        CHECK(agent.SamplePathPosition(~(1 << 3), firstLeg + 1.0F, &hit));
        // True reports a walk that was stopped, and the distance is the part covered, not the part
        // asked for. The corner lies on the edge of the area 3 square, so the whole first leg
        // still counts.
        CHECK_CLOSE(firstLeg, hit.distance, 1e-2F);
        CHECK(CompareApproximately(corner, hit.position, 1e-2F));
        // The agent's own area left out: it is stopped where it stands.
        CHECK(agent.SamplePathPosition(~1, firstLeg + 1.0F, &hit));
        CHECK_EQUAL(0.0F, hit.distance);
        // This mark tells being blocked on the spot from merely asking for a distance of 0, which
        // leaves it at 0.
        CHECK_EQUAL(1, hit.hit);
        CHECK(CompareApproximately(start, hit.position, 1e-3F));
    }

    TEST_FIXTURE(ComponentFixture, ActivateCurrentOffMeshLink_TurnsTheLinkOffAndOnAgainWhileTheAgentIsOnIt)
    {
        REQUIRE CHECK(manager.LoadData(MakeGapData(*this)));
        OffMeshLink& link = NewLink(Vector3f(3.0F, 0.0F, 5.0F), Vector3f(7.0F, 0.0F, 5.0F));
        REQUIRE CHECK(link.GetConnection() != 0);

        NavMeshAgent& agent = New<NavMeshAgent>(Vector3f(1.0F, 0.0F, 5.0F));
        // Without automatic traversal the agent waits on the link, so it is still there for the
        // calls that follow.
        agent.SetAutoTraverseOffMeshLink(false);
        REQUIRE CHECK(agent.SetDestination(Vector3f(9.0F, 0.0F, 5.0F)));
        // Not on the link yet: nothing changes.
        agent.ActivateCurrentOffMeshLink(false);
        CHECK(link.GetActivated());
        // The loop ends as soon as the link is reached; 90 frames, or 3 seconds, only bound the
        // wait.
        for (int frame = 0; frame < 90 && !agent.IsOnOffMeshLink(); ++frame)
            manager.UpdateFrame(1.0F / 30.0F);
        REQUIRE CHECK(agent.IsOnOffMeshLink());

        // Off through the link the agent stands on, on again through the one it remembered.
        agent.ActivateCurrentOffMeshLink(false);
        CHECK(!link.GetActivated());
        // A frame without time lets the manager handle the switched-off link without moving the
        // agent, which must still count as being on it.
        manager.UpdateFrame(0.0F);
        REQUIRE CHECK(agent.IsOnOffMeshLink());
        agent.ActivateCurrentOffMeshLink(true);
        CHECK(link.GetActivated());
    }
}
