#include <UnitTest++/UnitTest++.h>
#include "Runtime/AI/Bindings/NavMeshBindings.h"
#include "Runtime/AI/Bindings/Tests/NavBindingsTestFixture.h"
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/Tests/NavDataTestSupport.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>
#include <vector>

using namespace runtimebindingstest;

namespace
{
    void ExportAgentAndPathCalls()
    {
        ExportNavMeshAgentBindings();
        ExportNavMeshPathBindings();
        ExportOffMeshLinkBindings();
    }

    struct AgentBindingsFixture : navbindingstest::SceneBindingsFixture
    {
        AgentBindingsFixture() : SceneBindingsFixture(&ExportAgentAndPathCalls, "NavMeshAgentProbe") {}

        NavMeshAgent& NewAgent(const Vector3f& position) { return NewComponent<NavMeshAgent>(position); }

        static MonoObject* Wrap(NavMeshAgent& agent) { return Scripting::ScriptingWrapperFor(&agent); }
    };

    const dtCrowdAgent& CrowdAgentOf(const NavMeshAgent& agent)
    {
        return *GetNavMeshManager().GetCrowd()->getAgent(agent.GetAgentHandle());
    }
}

SUITE(NavMeshAgentBindingsTests)
{
    TEST_FIXTURE(AgentBindingsFixture, EveryDeclaredCallResolves)
    {
        std::string unresolved;
        int resolved = 0;
        CHECK_EQUAL(68, bindingstest::CountInternalCalls("NorvoEngine", "NavMeshAgent", &unresolved, &resolved));
        CHECK_EQUAL(68, resolved);
        CHECK_EQUAL("", unresolved);
    }

    // Getters read the fields, setters go through the members: the clamps
    // apply and the crowd gets the new block.
    TEST_FIXTURE(AgentBindingsFixture, Properties_SetThroughTheMembers)
    {
        LoadTile();
        NavMeshAgent& agent = NewAgent(Vector3f(5.0F, 0.0F, 5.0F));
        REQUIRE CHECK(agent.InCrowdSystem());
        struct Case
        {
            const char* property;
            float value;
            const char* expected;
        };
        const Case cases[] = {
            {"speed", 5.0F, "5000"},
            {"angularSpeed", 90.0F, "90000"},
            {"acceleration", -2.0F, "0"},
            {"stoppingDistance", 0.5F, "500"},
            {"radius", 0.0F, "0"},
            {"radius", 0.25F, "250"},
            {"height", 3.0F, "3000"},
            {"baseOffset", 0.25F, "250"},
            {"avoidancePriority", 150.0F, "99"},
            {"obstacleAvoidanceType", 2.0F, "MedQualityObstacleAvoidance"},
            {"autoBraking", 0.0F, "False"},
            {"autoRepath", 0.0F, "False"},
            {"autoTraverseOffMeshLink", 0.0F, "False"},
            {"updateRotation", 0.0F, "False"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Probe("Value", Obj(Wrap(agent)), Str(c.property), Float(c.value)));

        const dtCrowdAgentParams& params = CrowdAgentOf(agent).params;
        CHECK_EQUAL(5.0F, params.maxSpeed);
        CHECK_EQUAL(0.0F, params.maxAcceleration);
        CHECK_CLOSE(3.0F, params.height, 1e-5F);
        CHECK_CLOSE(0.25F, params.radius, 1e-5F);
        CHECK_EQUAL(2, (int)params.obstacleAvoidanceType);
        CHECK(!agent.GetAutoBraking() && !agent.GetUpdateRotation());
    }

    TEST_FIXTURE(AgentBindingsFixture, BothNames_ShareOneMaskAndOneCost)
    {
        LoadTile();
        NavMeshAgent& agent = NewAgent(Vector3f(5.0F, 0.0F, 5.0F));
        CHECK_EQUAL("5 9 2500 1500", Probe("Masks", Obj(Wrap(agent))));
        CHECK_EQUAL(9u, agent.GetAreaMask());
        CHECK_EQUAL(2.5F, agent.GetAreaCost(3));
    }

    // Only the flag: neither the transform nor the crowd position moves.
    TEST_FIXTURE(AgentBindingsFixture, UpdatePosition_ChangesOnlyTheFlag)
    {
        LoadTile();
        NavMeshAgent& agent = NewAgent(Vector3f(5.0F, 0.0F, 5.0F));
        agent.Move(Vector3f(1.0F, 0.0F, 0.0F));
        const Vector3f crowd = agent.GetPosition();
        const Vector3f transform = agent.GetGameObjectPtr()->GetTransformPtr()->GetPosition();
        CHECK_EQUAL("False", Probe("Value", Obj(Wrap(agent)), Str("updatePosition"), Float(0.0F)));
        CHECK(!agent.GetUpdatePosition());
        CHECK(agent.GetPosition() == crowd);
        CHECK(agent.GetGameObjectPtr()->GetTransformPtr()->GetPosition() == transform);
        CHECK_EQUAL("True", Probe("Value", Obj(Wrap(agent)), Str("updatePosition"), Float(1.0F)));
        CHECK(agent.GetGameObjectPtr()->GetTransformPtr()->GetPosition() == transform);
    }

    TEST_FIXTURE(AgentBindingsFixture, Motion_WarpMoveAndDestination)
    {
        LoadTile();
        NavMeshAgent& agent = NewAgent(Vector3f(1.0F, 0.0F, 1.0F));
        // A new destination reads back at once, before any crowd update.
        logtest::LogCapture log;
        CHECK_EQUAL("True True 5000,0,5000 | 6000,0,5000 | True 8000,0,8000 2000,0,3000 | False", Probe("Motion", Obj(Wrap(agent))));
        CHECK(log.Text().find("Failed to create agent because it is not close enough to the NavMesh") != std::string::npos);
    }

    TEST_FIXTURE(AgentBindingsFixture, Paths_CalculateSetCopyAndReset)
    {
        LoadTile();
        NavMeshAgent& agent = NewAgent(Vector3f(1.0F, 0.0F, 1.0F));
        CHECK_EQUAL("True PathComplete 2 | True True PathComplete 9000,0,9000 2 | False",
                    Probe("Paths", Obj(Wrap(agent)), Float(9.0F), Float(9.0F)));
        // Far off the tile nothing is found; the invalid path is refused and
        // the agent keeps standing where it is.
        CHECK_EQUAL("False PathInvalid 0 | False False PathComplete 1000,0,1000 1 | False",
                    Probe("Paths", Obj(Wrap(agent)), Float(30.0F), Float(9.0F)));
    }

    TEST_FIXTURE(AgentBindingsFixture, Queries_UseTheAgentsPosition)
    {
        LoadTile();
        NavMeshAgent& agent = NewAgent(Vector3f(5.0F, 0.0F, 5.0F));
        CHECK_EQUAL("True 5000 | True 10000,0,5000 | False 8000,0,5000", Probe("Queries", Obj(Wrap(agent))));
    }

    // A link from tile (0, 0) to tile (3, 0): first the next link on the
    // path, then the one the agent waits on, both naming the component.
    TEST_FIXTURE(AgentBindingsFixture, OffMeshLinkData_ReturnedByValue)
    {
        REQUIRE CHECK(GetNavMeshManager().LoadData(
            navtest::FillData(NewTestObject<NavMeshData>(true), {navtest::GridTile(0, 0), navtest::GridTile(3, 0)})));
        OffMeshLink& link = NewComponent<OffMeshLink>(Vector3f::zero);
        link.SetAutoUpdatePositions(true);
        link.SetStartTransform(NewObject(Vector3f(8.0F, 0.0F, 5.0F)).GetTransformPtr());
        link.SetEndTransform(NewObject(Vector3f(32.0F, 0.0F, 5.0F)).GetTransformPtr());
        GetNavMeshManager().UpdateFrame(1.0F / 30.0F);
        REQUIRE CHECK(link.GetConnection() != 0);

        NavMeshAgent& agent = NewAgent(Vector3f(2.0F, 0.0F, 5.0F));
        agent.SetAutoTraverseOffMeshLink(false);
        REQUIRE CHECK(agent.SetDestination(Vector3f(36.0F, 0.0F, 5.0F)));
        GetNavMeshManager().UpdateFrame(1.0F / 30.0F);
        MonoObject* linkObject = Scripting::ScriptingWrapperFor(&link);
        CHECK_EQUAL("False | False False LinkTypeManual 0,0,0 0,0,0 False | True True LinkTypeManual 8000,0,5000 32000,0,5000 True",
                    Probe("Links", Obj(Wrap(agent)), Obj(linkObject)));

        for (int frame = 0; frame < 300 && !agent.IsOnOffMeshLink(); ++frame)
            GetNavMeshManager().UpdateFrame(1.0F / 30.0F);
        REQUIRE CHECK(agent.IsOnOffMeshLink());
        const std::string onLink = Probe("Links", Obj(Wrap(agent)), Obj(linkObject));
        CHECK_EQUAL("True | True True LinkTypeManual 8000,0,5000 32000,0,5000 True", onLink.substr(0, onLink.find(" | ", 10)));
        CHECK_EQUAL("False 32000,0,5000", Probe("CompleteLink", Obj(Wrap(agent))));
    }

    // The update that places a braking agent on the end of its path also
    // ends its motion: the velocity a script reads then is zero, not the
    // last step into the end over the update's time.
    TEST_FIXTURE(AgentBindingsFixture, ArrivingAgent_ReadsZeroVelocityInTheUpdateThatPlacesIt)
    {
        LoadTile();
        NavMeshAgent& agent = NewAgent(Vector3f(2.0F, 0.0F, 5.0F));
        REQUIRE CHECK(agent.GetAutoBraking());
        REQUIRE CHECK(agent.SetDestination(Vector3f(8.0F, 0.0F, 5.0F)));
        std::string seen;
        for (int frame = 0; frame < 300; ++frame)
        {
            GetNavMeshManager().UpdateFrame(1.0F / 30.0F);
            seen = Probe("Motion2D", Obj(Wrap(agent)));
            if (seen.compare(0, 11, "8000,0,5000") == 0)
                break;
        }
        CHECK_EQUAL("8000,0,5000 0,0,0", seen);
    }

    // A missing path object raises before the agent is looked at, also for
    // a destroyed agent; with a path the destroyed agent raises for itself.
    TEST_FIXTURE(AgentBindingsFixture, PathCalls_NullPathRaisesBeforeTheAgent)
    {
        LoadTile();
        NavMeshAgent& doomed = NewAgent(Vector3f(1.0F, 0.0F, 1.0F));
        MonoObject* destroyed = Wrap(doomed);
        DestroyObjectHighLevel(&doomed);
        MonoObject* live = Wrap(NewAgent(Vector3f(1.0F, 0.0F, 1.0F)));
        struct Case
        {
            const char* call;
            MonoObject* agent;
            bool withPath;
            const char* expected;
        };
        const Case cases[] = {
            {"SetPath", live, false, "System.NullReferenceException: GetRef"},
            {"CopyPathTo", live, false, "System.NullReferenceException: GetRef"},
            {"CalculatePathInternal", live, false, "System.NullReferenceException: GetRef"},
            {"SetPath", destroyed, false, "System.NullReferenceException: GetRef"},
            {"CopyPathTo", destroyed, false, "System.NullReferenceException: GetRef"},
            {"CalculatePathInternal", destroyed, false, "System.NullReferenceException: GetRef"},
            {"SetPath", destroyed, true, "System.NullReferenceException: "},
            {"CopyPathTo", destroyed, true, "System.NullReferenceException: "},
            {"CalculatePathInternal", destroyed, true, "System.NullReferenceException: "},
            {"CalculatePathInternal", live, true, "True"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Probe("PathCall", Obj(c.agent), Str(c.call), Bool(c.withPath)));
        CHECK_EQUAL("System.NullReferenceException:  | System.NullReferenceException: ", Probe("Destroyed", Obj(destroyed)));
    }

    // Out of play mode the agent never joins: the members log and answer
    // their neutral values; the end of a path is at infinity.
    TEST_FIXTURE(AgentBindingsFixture, OutsideTheCrowd_NeutralAnswers)
    {
        LoadTile();
        SetIsWorldPlaying(false);
        NavMeshAgent& agent = NewAgent(Vector3f(5.0F, 0.0F, 5.0F));
        logtest::LogCapture log;
        CHECK_EQUAL("False False PathInvalid inf inf,inf,inf False False False", Probe("Outside", Obj(Wrap(agent))));
        CHECK(log.Text().find("\"Stop\" can only be called on an active agent that has been placed on a NavMesh.") != std::string::npos);
    }

    TEST_FIXTURE(AgentBindingsFixture, OffMainThread_RaisesWithTheFixedText_AndChangesNothing)
    {
        LoadTile();
        NavMeshAgent& agent = NewAgent(Vector3f(5.0F, 0.0F, 5.0F));
        logtest::LogCapture log;
        const std::string text = "set_speed can only be called from the main thread.\nConstructors and field initializers will be "
                                 "executed from the loading thread when loading a scene.\nDon't use this function in the "
                                 "constructor or field initializers, instead move initialization code to the Awake or Start "
                                 "function.";
        CHECK_EQUAL("ArgumentException: " + text + " | 3500", Probe("SpeedOffMainThread", Obj(Wrap(agent))));
        CHECK(log.Text().find(text) != std::string::npos);
        CHECK_EQUAL(3.5F, agent.GetSpeed());
    }
}
