#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Application/PlayerLoop.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

// A bouncy ball, a spun box and a walking character as a game's scripts
// set them up, through the player's own frames (one fixed step each).
namespace PlayerFramePhysicsTuningTestsDetail
{
    using namespace startupprobe;

    struct TuningFixture
    {
        TuningFixture() : scripts(LoadProbeAssembly("frameScripts")) {}
        ~TuningFixture()
        {
            if (scripts != nullptr)
            {
                Call("Clear");
                CallStatic(scripts, "FrameProbe", "FrameLog", "Take", nullptr);
            }
        }

        std::string Call(const char* method, const char* argument = nullptr)
        {
            return CallStatic(scripts, "FrameProbe", "TuningScenes", method, argument);
        }

        // Builds the scene and runs the player's frames: "" when built.
        std::string PlayFrames(const char* buildScene, int frames, const char* argument = nullptr)
        {
            const std::string built = Call(buildScene, argument);
            if (built != "ok")
                return "no scene: " + built;
            for (int i = 0; i < frames; ++i)
                PlayerLoop(true, true, nullptr);
            return "";
        }

        MonoImage* scripts;
    };

    // "Ball0.25:0.250 0.251 ..." as each peak within 5 % of the drop ("kept"),
    // else the peaks themselves; ten peaks at least.
    std::string PeaksKept(const std::string& balls)
    {
        std::istringstream words(balls);
        std::string verdict, word, ball;
        double drop = 0;
        int peaks = 0;
        bool kept = true;
        const auto close = [&] {
            if (!ball.empty())
                verdict += (verdict.empty() ? "" : " ") + ball + (kept && peaks >= 10 ? ":kept" : ":lost");
        };
        while (words >> word)
        {
            const size_t colon = word.find(':');
            double peak = 0;
            if (colon != std::string::npos)
            {
                close();
                ball = word.substr(0, colon);
                drop = std::atof(ball.c_str() + 4);
                peaks = 0;
                kept = true;
                peak = std::atof(word.c_str() + colon + 1);
            }
            else
                peak = std::atof(word.c_str());
            if (peaks++ < 10)
                kept = kept && std::abs(peak - drop) <= 0.05 * drop;
        }
        close();
        return verdict;
    }
}

SUITE(PlayerFramePhysicsTuningTests)
{
    using namespace PlayerFramePhysicsTuningTestsDetail;

    // Bounciness 1 at the maximum combine: ten bounces back to the drop
    // height, from 0.25 m and from 1 m, at the game's fixed step.
    TEST_FIXTURE(TuningFixture, BouncyBall_KeepsItsDropHeightForTenBounces)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("", PlayFrames("BuildBouncingBalls", 520, "0.25 1"));
        const std::string peaks = Call("Peaks"), verdict = PeaksKept(peaks), expected = "Ball0.25:kept Ball1:kept";
        CHECK_EQUAL(expected, verdict == expected ? verdict : verdict + " (" + peaks + ")");
    }

    // AddTorque(0, 0, 500), and a push of 50 at the top's edge, in each force
    // mode: no step reads more than the default cap of 7 rad/s.
    TEST_FIXTURE(TuningFixture, SpunBoxes_NeverReadFasterThanTheCap)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("", PlayFrames("BuildSpunBoxes", 10));
        CHECK_EQUAL("Force:7.00 Acceleration:7.00 Impulse:7.00 VelocityChange:7.00 PushedByForce:7.00 "
                    "PushedByAcceleration:7.00 PushedByImpulse:7.00 PushedByVelocityChange:7.00",
                    Call("FastestSpins"));
    }

    // The default controller climbs the steps within its 0.3 step offset at
    // a walk and at a run, and stops at the 0.4 m one.
    TEST_FIXTURE(TuningFixture, Walkers_ClimbTheStepsWithinTheirOffset)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("", PlayFrames("BuildStepWalkers", 150, "1.5 6"));
        CHECK_EQUAL("Walker1.5/0.10:climbed Walker1.5/0.20:climbed Walker1.5/0.25:climbed Walker1.5/0.40:stopped "
                    "Walker6/0.10:climbed Walker6/0.20:climbed Walker6/0.25:climbed Walker6/0.40:stopped",
                    Call("Walks"));
    }

    // A floor turned to ice by a script (dynamic and static friction 0.4 to
    // 0.2 on the shared material in place), and back the other way: the
    // very next step brakes the sliding box by the new value, and so do the
    // steps after it.
    TEST_FIXTURE(TuningFixture, FrictionSetInPlace_BrakesTheNextStepByTheNewValue)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("", PlayFrames("BuildIcingFloors", 15, "0.4>0.2 0.2>0.4"));
        const std::string felt = Call("FrictionsFelt");
        std::istringstream words(felt);
        std::string verdict, word;
        double next = 0, after = 0;
        while (words >> word >> next >> after)
        {
            const size_t colon = word.find(':'), arrow = word.find('>');
            if (colon == std::string::npos || arrow == std::string::npos || arrow > colon)
                break;
            const double from = std::atof(word.c_str() + 6), to = std::atof(word.c_str() + arrow + 1);
            const double before = std::atof(word.c_str() + colon + 1);
            const bool asSet = std::abs(before - from) < 0.05 && std::abs(next - to) < 0.08 &&
                               std::abs(after - to) < 0.05;
            verdict += (verdict.empty() ? "" : " ") + word.substr(0, colon) + (asSet ? ":as set" : ":not as set");
        }
        const std::string expected = "Slider0.4>0.2:as set Slider0.2>0.4:as set";
        CHECK_EQUAL(expected, verdict == expected ? verdict : verdict + " (" + felt + ")");
    }
}
