#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Application/PlayerLoop.h"
#include <UnitTest++/UnitTest++.h>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// How a game's bodies come to rest through the player's own frames: the
// probe's scripts build them, each frame is one fixed step of 0.02 s.
namespace PlayerFrameRestTestsDetail
{
    using namespace startupprobe;

    // The wake counter's 0.4 s in frames, the step that puts the island to
    // sleep, and the frame whose script first reads it.
    constexpr int kLatestSleepFrame = 20 + 1 + 1;

    struct FrameRestFixture
    {
        FrameRestFixture() : scripts(LoadProbeAssembly("frameScripts")) {}
        ~FrameRestFixture()
        {
            if (scripts != nullptr)
            {
                Call("RestScenes", "Clear");
                Call("FrameLog", "Take");
            }
        }

        std::string Call(const char* className, const char* method, const char* argument = nullptr)
        {
            return CallStatic(scripts, "FrameProbe", className, method, argument);
        }

        // Builds the scene and runs the player's frames; what the scripts
        // logged, or "no scene: ..." when the build failed.
        std::string PlayFrames(const char* buildScene, int frames, const char* argument = nullptr)
        {
            const std::string built = Call("RestScenes", buildScene, argument);
            if (built != "ok")
                return "no scene: " + built;
            for (int i = 0; i < frames; ++i)
                PlayerLoop(true, true, nullptr);
            return Call("FrameLog", "Take");
        }

        MonoImage* scripts;
    };

    // One watched body's summary (RestWatch.Summary).
    struct Watched
    {
        std::string name;
        int firstAsleep = -1; // -1: never
        bool stillAsleep = false;
        int mostPoints = 0;
        bool pointsUnder = false;
        int speedAt5 = 0; // mm/s
        bool upright = false;
    };

    std::vector<Watched> ParseReport(const std::string& report)
    {
        std::vector<Watched> bodies;
        std::istringstream in(report);
        std::string head, points, speed, pose;
        while (in >> head >> points >> speed >> pose)
        {
            Watched w;
            const size_t colon = head.find(':');
            w.name = head.substr(0, colon);
            const std::string sleep = head.substr(colon + 1);
            w.firstAsleep = sleep.rfind("awake", 0) == 0 ? -1 : std::atoi(sleep.c_str());
            w.stillAsleep = w.firstAsleep >= 0 && sleep.find(",woke") == std::string::npos;
            w.mostPoints = std::atoi(points.c_str());
            w.pointsUnder = points.find(":under") != std::string::npos;
            w.speedAt5 = std::atoi(speed.c_str());
            w.upright = pose == "upright";
            bodies.push_back(w);
        }
        return bodies;
    }
    // The scene's watched bodies, played for the frames, all fell asleep by
    // the latest frame, stayed asleep and never heard they left the floor.
    void CheckSceneSleeps(FrameRestFixture& fixture, const char* buildScene, int frames, size_t count, int latestFrame)
    {
        REQUIRE CHECK(fixture.scripts != nullptr);
        REQUIRE CHECK_EQUAL("", fixture.PlayFrames(buildScene, frames));
        const std::vector<Watched> bodies = ParseReport(fixture.Call("RestScenes", "Report"));
        CHECK_EQUAL(count, bodies.size());
        for (const Watched& body : bodies)
        {
            CHECK_EQUAL(body.name + " asleep", body.name + (body.stillAsleep ? " asleep" : " awake"));
            CHECK(body.firstAsleep >= 0 && body.firstAsleep <= latestFrame);
        }
        CHECK_EQUAL("", fixture.Call("RestScenes", "Exits"));
    }
}

SUITE(PlayerFrameRestTests)
{
    using namespace PlayerFrameRestTestsDetail;

    // Balls of radius 0.028 to 0.5 m with drag 0.3 and angular drag 1.5,
    // rolled at 1.2 m/s on a box floor and on the plane primitive, slow as
    // their drag says (under 0.1 m/s at 5 s), sleep within 10 s and stay
    // asleep; every collision message gives one point, under the ball.
    TEST_FIXTURE(FrameRestFixture, RolledBalls_SlowAndSleep_WithOnePointUnderThem)
    {
        REQUIRE CHECK(scripts != nullptr);
        for (const char* floor : {"box", "plane"})
        {
            REQUIRE CHECK_EQUAL("", PlayFrames("BuildRolledBalls", 500, floor));
            const std::vector<Watched> balls = ParseReport(Call("RestScenes", "Report"));
            CHECK_EQUAL(5u, balls.size());
            for (const Watched& ball : balls)
            {
                const std::string label = std::string(floor) + " " + ball.name;
                CHECK_EQUAL(label + " asleep", label + (ball.stillAsleep ? " asleep" : " awake"));
                CHECK_EQUAL(label + " 1 point under", label + " " + std::to_string(ball.mostPoints) +
                                                          (ball.pointsUnder ? " point under" : " point off"));
                CHECK(ball.speedAt5 < 100);
            }
            Call("RestScenes", "Clear");
        }
    }

    // Pins stood on a floor sleep once the wake counter of 0.4 s has run
    // out, before anything topples them, and stay standing on it: asleep,
    // none hears it left the floor.
    TEST_FIXTURE(FrameRestFixture, StandingPins_SleepWithinTheWakeCounter_AndStand)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("", PlayFrames("BuildStandingPins", 150));
        const std::vector<Watched> pins = ParseReport(Call("RestScenes", "Report"));
        CHECK_EQUAL(5u, pins.size());
        for (const Watched& pin : pins)
        {
            CHECK_EQUAL(pin.name + " asleep", pin.name + (pin.stillAsleep ? " asleep" : " awake"));
            CHECK(pin.firstAsleep >= 0 && pin.firstAsleep <= kLatestSleepFrame);
            CHECK_EQUAL(pin.name + " upright", pin.name + (pin.upright ? " upright" : " turned"));
        }
        // Asleep, they still stand on the floor.
        CHECK_EQUAL("", Call("RestScenes", "Exits"));
    }

    // A ragdoll of seven bodies on character joints laid on the floor, its
    // arms 0.4 kg, sleeps as one within two seconds and stays asleep on it.
    TEST_FIXTURE(FrameRestFixture, RagdollOnTheFloor_Sleeps)
    {
        CheckSceneSleeps(*this, "BuildRagdoll", 600, 7, 100);
    }

    // Bodies whose script writes their collider's size with the value it
    // has at every step rest as untouched ones do: asleep within the wake
    // counter, still asleep, never off the floor.
    TEST_FIXTURE(FrameRestFixture, SizesRewrittenEveryStep_LeaveTheBodiesToSleep)
    {
        CheckSceneSleeps(*this, "BuildResizedBodies", 100, 3, kLatestSleepFrame);
    }

    // A script's sleep calls: a new body takes the project's threshold, it
    // sleeps within the wake counter, `WakeUp` wakes it at once and it
    // sleeps again as the counter runs out; with a threshold of 0 it stays awake.
    TEST_FIXTURE(FrameRestFixture, SleepCalls_AsAScriptMakesThem)
    {
        REQUIRE CHECK(scripts != nullptr);
        std::istringstream log(PlayFrames("BuildRestingBox", 151));
        std::vector<std::string> entries;
        for (std::string entry; log >> entry;)
            entries.push_back(entry);
        REQUIRE CHECK_EQUAL(5u, entries.size());
        CHECK_EQUAL("threshold:0.005,0.005@1", entries[0]);
        const int asleep = std::atoi(entries[1].substr(entries[1].find('@') + 1).c_str());
        CHECK_EQUAL("asleep@" + std::to_string(asleep), entries[1]);
        CHECK(asleep <= kLatestSleepFrame);
        CHECK_EQUAL("woken@" + std::to_string(asleep), entries[2]);
        // Woken in the frame's script, before its step: the counter runs as at the start.
        CHECK_EQUAL("asleep-again@" + std::to_string(asleep + 21), entries[3]);
        CHECK_EQUAL("awake-with-threshold-0.000@150", entries[4]);
    }
}
