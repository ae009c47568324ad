#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Application/PlayerLoop.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// What a game's joints and collision handlers do through the player's own
// frames: the probe's scripts build bodies far from the game's, and each
// frame is one fixed step of the game's clock.
namespace PlayerFramePhysicsTestsDetail
{
    using namespace startupprobe;

    struct FramePhysicsFixture
    {
        FramePhysicsFixture() : scripts(LoadProbeAssembly("frameScripts")) {}
        ~FramePhysicsFixture()
        {
            if (scripts != nullptr)
            {
                Call("PhysicsScenes", "Clear");
                Call("FrameLog", "Take");
            }
        }

        std::string Call(const char* className, const char* method, const char* argument = nullptr)
        {
            return CallStatic(scripts, "FrameProbe", className, method, argument);
        }

        // Builds the scene, runs the player's frames and answers what the
        // scripts logged ("no scene: ..." when the build failed).
        std::string PlayFrames(const char* buildScene, int frames, const char* argument = nullptr)
        {
            const std::string built = Call("PhysicsScenes", buildScene, argument);
            if (built != "ok")
                return "no scene: " + built;
            for (int i = 0; i < frames; ++i)
                PlayerLoop(true, true, nullptr);
            return Call("FrameLog", "Take");
        }

        MonoImage* scripts;
    };

    // The entries of a log without their frames: which frame a body lands
    // or a joint breaks in is the solver's, who heard what is the test's.
    std::string WithoutFrames(const std::string& log)
    {
        std::string entries;
        for (size_t at = 0; at < log.size();)
        {
            const size_t end = std::min(log.find(' ', at), log.size());
            const std::string entry = log.substr(at, end - at);
            entries += std::string(entries.empty() ? "" : " ") + entry.substr(0, entry.find('@'));
            at = end + 1;
        }
        return entries;
    }
}

SUITE(PlayerFramePhysicsTests)
{
    using namespace PlayerFramePhysicsTestsDetail;

    // A bridge of fixed joints holds its planks within a centimetre of where
    // they were built, from its first step on, at the bodies' default solver
    // iterations ("0") and at more, over four seconds of its clock.
    TEST_FIXTURE(FramePhysicsFixture, BridgeOfFixedJoints_HoldsWithinACentimetre)
    {
        REQUIRE CHECK(scripts != nullptr);
        for (const char* iterations : {"0", "20"})
        {
            REQUIRE CHECK_EQUAL("", PlayFrames("BuildFixedBridge", 200, iterations));
            const std::string sag = Call("BridgeSag", "Sag");
            const std::string verdict = std::atof(sag.c_str()) <= 10.0 ? "held" : "sagged " + sag + " mm";
            CHECK_EQUAL(std::string(iterations) + ": held", std::string(iterations) + ": " + verdict);
            Call("PhysicsScenes", "Clear");
        }
    }

    // A 2-D hinge's break torque holds either way: a wheel stopped by the
    // upper limit and one stopped by the lower limit both break it.
    TEST_FIXTURE(FramePhysicsFixture, HingeStoppedEitherWay_BreaksOnTheTorquesSize)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("broke:Forwards broke:Backwards", WithoutFrames(PlayFrames("BuildStoppedWheels2D", 10)));
    }

    // A pooled bolt that meets two blocks in one step and goes back to its
    // pool (deactivated) in its first collision message hears no more: not
    // the other block's enter, nor a stay, in 3-D or in 2-D.
    TEST_FIXTURE(FramePhysicsFixture, BoltPooledInItsFirstCollisionMessage_HearsNoMore)
    {
        REQUIRE CHECK(scripts != nullptr);
        struct Case
        {
            const char* dimensions;
            const char* message;
        };
        for (const Case& c : {Case{"3D", "enter"}, Case{"2D", "enter2D"}})
        {
            REQUIRE CHECK_EQUAL("", PlayFrames("BuildPooledBolts", 40, c.dimensions));
            std::string expected;
            for (int bolt = 0; bolt < 4; ++bolt)
                expected += std::string(expected.empty() ? "" : " ") + "Bolt" + std::to_string(bolt) + ":" + c.message;
            CHECK_EQUAL(std::string(c.dimensions) + " " + expected,
                        std::string(c.dimensions) + " " + WithoutFrames(Call("PhysicsScenes", "BoltHits")));
            Call("PhysicsScenes", "Clear");
        }
    }

    // Balls of radius 0.05 at 60 m/s meet a static rail 5 cm thick in their
    // second fixed step: after ten, the discrete one has flown through and
    // the two on continuous detection lie at its face.
    TEST_FIXTURE(FramePhysicsFixture, FastBallsOnContinuousDetection_StopAtAThinRail)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("", PlayFrames("BuildBallsAtARail", 10));
        CHECK_EQUAL("Ball0:passed Ball1:front Ball2:front", Call("PhysicsScenes", "BodySides", "0.1"));
    }

    // Balls at 20 and 40 m/s on continuous dynamic detection, 10 cm aside
    // of a bumper ball, glance off its surface: neither ends a step more
    // than a centimetre inside it (70 and 80 mm before).
    TEST_FIXTURE(FramePhysicsFixture, FastBallsGlancingOffABumper_StayOutsideIt)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("", PlayFrames("BuildBallsAtABumper", 12));
        CHECK_EQUAL("Ball0:outside Ball1:outside", Call("PhysicsScenes", "BumperDepths"));
    }

    // Pucks on continuous dynamic detection, bouncy and frictionless, held
    // to their plane, driven into wedges of two bouncy frictionless walls
    // both met within a step, leave no faster than they came (x1.34 and x1.15
    // before) and are struck back out.
    TEST_FIXTURE(FramePhysicsFixture, FastPucksInAWedgeOfBouncyWalls_LeaveNoFasterThanTheyCame)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("", PlayFrames("BuildPucksInWedges", 20));
        CHECK_EQUAL("Puck0:kept,back Puck1:kept,back", Call("PhysicsScenes", "PuckSpeeds"));
    }

    // Cubes at 120 m/s on either continuous mode hear what the 10 m/s cube
    // on discrete detection hears: one enter, on the first shield's face,
    // whose normal points back along their way; none flies through.
    TEST_FIXTURE(FramePhysicsFixture, FastCubesOnContinuousDetection_EnterTheShieldsFace)
    {
        REQUIRE CHECK(scripts != nullptr);
        std::string log = WithoutFrames(PlayFrames("BuildCubesAtShields", 10));
        std::vector<std::string> entries;
        for (size_t at = 0; at < log.size();)
        {
            const size_t end = std::min(log.find(' ', at), log.size());
            entries.push_back(log.substr(at, end - at));
            at = end + 1;
        }
        std::sort(entries.begin(), entries.end());
        std::string sorted;
        for (const std::string& entry : entries)
            sorted += (sorted.empty() ? "" : " ") + entry;
        CHECK_EQUAL("enter:Cube0:(0.0,0.0,-1.0) enter:Cube1:(0.0,0.0,-1.0) enter:Cube2:(0.0,0.0,-1.0)", sorted);
        CHECK_EQUAL("Cube0:front Cube1:front Cube2:front", Call("PhysicsScenes", "BodySides", "0.6"));
    }
}
